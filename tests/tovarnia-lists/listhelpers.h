#pragma once

#include "dataset/dataset.h"
#include "formtest.h"

#include <QStringList>

// Every value of one field of a dataset, read from first to last; the
// cursor ends on the last row.
inline QStringList fieldValues(TDataSet *data, const QString &field)
{
    QStringList out;
    data->First();
    while (!data->Eof()) {
        out << data->FieldByName(field)->AsString();
        data->Next();
    }
    return out;
}
