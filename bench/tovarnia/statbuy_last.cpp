// bench_statbuy_last [--db PATH] [--runs N] [--once]
// The purchase statistics on a warehouse of 1,000,000 receipt lines (PATH;
// made when missing): the navigator's last-row button clicked, the time
// until the grid has painted the last rows, against the window's statement
// read whole straight through the SQLite C API with every value taken as
// text (sqlite3_column_text), on a connection of its own. Memory: resident
// set size growth over the click (target under 160 MB). Each run creates
// the window anew; the raw and the window's runs take turns.
// --once: one click, then exit 0 (for a run under `ulimit -v`, see
// last_under_ulimit.sh).
#include "buy.h"
#include "statbuy.h"

#include "../largewarehouse.h"
#include "demodata.h"
#include "localsql/aliases.h"
#include "localsql/connection.h"
#include "localsql/query.h"
#include "dbctrls/dbnavigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A line of /proc/self/status in MB ("VmRSS:", "VmPeak:").
double statusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.simplified().split(' ').value(1).toDouble() / 1024.0;
    return 0;
}

double rssMb()
{
    return statusMb("VmRSS:");
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Every row, every value as text.
double rawWhole(sqlite3 *db, const QByteArray &sql, long long *rows)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        qFatal("prepare: %s", sqlite3_errmsg(db));
    volatile long long sink = 0;
    long long n = 0;
    const int cols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c)
            sink = sink + (sqlite3_column_text(st, c) ? sqlite3_column_bytes(st, c) : 0);
        ++n;
    }
    sqlite3_finalize(st);
    *rows = n;
    return double(t.nsecsElapsed()) / 1e6;
}

struct Click {
    double ms = 0;
    double growthMb = 0;
    int rows = 0;
    QByteArray sql;
};

Click clickLast()
{
    f_StatBuy = new Tf_StatBuy;
    f_StatBuy->runLoadSteps();
    f_StatBuy->runCreateHandler();
    f_StatBuy->showForm();
    QApplication::processEvents();
    const double before = rssMb();
    QToolButton *last = f_StatBuy->DBNavigator1->button(TDBNavigator::nbLast);
    QElapsedTimer t;
    t.start();
    last->click();
    QApplication::processEvents();   // the grid paints the last rows
    Click c;
    c.ms = double(t.nsecsElapsed()) / 1e6;
    c.growthMb = rssMb() - before;
    c.rows = f_StatBuy->Query1->rowCount();
    c.sql = f_StatBuy->Query1->translatedSql();
    delete f_StatBuy;
    f_StatBuy = nullptr;
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString dbPath;
    int runs = 3;
    bool once = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--db" && i + 1 < args.size())
            dbPath = args[++i];
        else if (args[i] == "--runs" && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else if (args[i] == "--once")
            once = true;
    }
    QTemporaryDir dir;
    if (dbPath.isEmpty())
        dbPath = dir.filePath(QStringLiteral("zapasy.sqlite"));
    ensureLargeWarehouse(dbPath);
    const QString aliases = dir.filePath(QStringLiteral("aliases.ini"));
    localsql::AliasRegistry::registerAlias(QStringLiteral("zapasy"), QFileInfo(dbPath).absoluteFilePath(), aliases);
    qputenv("LOCALSQL_ALIASES", aliases.toLocal8Bit());

    if (once) {
        const Click c = clickLast();
        std::printf("last row reached: %d rows in %.0f ms, RSS %+.1f MB, address space at most %.0f MB\n", c.rows, c.ms,
                    c.growthMb, statusMb("VmPeak:"));
        return 0;
    }

    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(dbPath));
    localsql::registerFunctions(raw);

    std::vector<double> ours, theirs, growth;
    long long rawRows = 0;
    int ourRows = 0;
    QByteArray sql;
    for (int i = 0; i < runs; ++i) {
        auto runOurs = [&] {
            const Click c = clickLast();
            ours.push_back(c.ms);
            growth.push_back(c.growthMb);
            ourRows = c.rows;
            sql = c.sql;
        };
        if (i % 2 == 0 || sql.isEmpty()) {
            runOurs();
            theirs.push_back(rawWhole(raw, sql, &rawRows));
        } else {
            theirs.push_back(rawWhole(raw, sql, &rawRows));
            runOurs();
        }
    }
    sqlite3_close(raw);
    const double ratio = median(theirs) > 0 ? median(ours) / median(theirs) : 0;
    std::printf("purchase statistics, last row: %d rows in %.0f ms (median of %d) | raw SQLite, every value as text: "
                "%lld rows in %.0f ms | ratio %.2f (target 1.1) | RSS growth %.1f MB (first run; target < 160)\n",
                ourRows, median(ours), runs, rawRows, median(theirs), ratio, growth.front());
    if (ourRows != rawRows) {
        std::printf("!! the window read %d rows, raw SQLite %lld\n", ourRows, rawRows);
        return 1;
    }
    return 0;
}
