#pragma once

// The benchmarks' large warehouse: made at path unless a file is there.

#include "demodata.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>

inline void ensureLargeWarehouse(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    std::printf("making %s (100,000 goods, 1,000,000 receipt lines) ...\n", qPrintable(path));
    std::fflush(stdout);
    warehouse::createWarehouse(path, warehouse::DemoOptions::large());
}
