// bench_wal_windows [--windows] [--rows N] [--txns N]
// Another program (the sqlite3 shell) inserts N receipt lines (750,000) in
// N transactions (1,500) while the program waits for input: at its main
// window, or with --windows every window shown and its grid scrolled half
// way. Prints the largest -wal size seen (bound 16 MB) and the resident
// memory against its figure before the writes (bound +64 MB).
#include "ProgramMain.h"

#include "app/application.h"
#include "dbctrls/dbgrid.h"
#include "demodata.h"
#include "localsql/aliases.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>

namespace {

// Resident set size in MB: the VmRSS line of /proc/self/status gives a count in kB, so its second
// whitespace-separated field is divided by 1024. It returns 0 when the file cannot be read or has
// no such line.
double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.simplified().split(' ').value(1).toDouble() / 1024.0;
    return 0;
}

// Keeps the event loop turning for ms milliseconds, each pass handling events for at most 20 ms,
// so that posted paints and timers of the shown windows run before anything is measured.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The warehouse is made and its alias registered and exported before the application object
    // and its forms are created.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("zapasy.sqlite"));
    const QString aliases = dir.filePath(QStringLiteral("aliases.ini"));
    warehouse::createWarehouse(db, warehouse::DemoOptions());
    localsql::AliasRegistry::registerAlias(QStringLiteral("zapasy"), db, aliases);
    qputenv("LOCALSQL_ALIASES", aliases.toLocal8Bit());

    TApplication application(argc, argv);
    bool windows = false;
    int rows = 750000, txns = 1500;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--windows")
            windows = true;
        else if (args[i] == "--rows" && i + 1 < args.size())
            rows = args[++i].toInt();
        else if (args[i] == "--txns" && i + 1 < args.size())
            txns = args[++i].toInt();
    }
    CreateForms(application);
    if (application.failed())
        return 1;
    application.mainForm()->show();
    // Lets the main window's first showing run its events, so the later memory baseline already
    // includes it.
    settle(300);
    if (windows) {
        for (TForm *form : application.forms())
            if (form != application.mainForm())
                form->showForm();
        settle(300);
        for (TForm *form : application.forms())
            for (TDBGrid *grid : form->findChildren<TDBGrid *>()) {
                QScrollBar *bar = grid->verticalScrollBar();
                // Half of the scroll range. It is set a second time after settle(50) because rows
                // fetched in between enlarge the maximum.
                bar->setValue(bar->maximum() / 2);
                settle(50);
                bar->setValue(bar->maximum() / 2);   // the rows fetched meanwhile moved the middle
            }
        settle(300);
    }
    // The baseline for the +64 MB bound.
    const double before = rssMb();

    QTemporaryFile script;
    script.open();
    // Rows per transaction by integer division: 750,000 / 1,500 gives 500.
    const int per = rows / txns;
    // Each script line is one transaction. Its recursive CTE yields k = 1..per and inserts that
    // many IncomeComp rows, with GoodsID cycling through 1..80 (1 + k % 80).
    for (int t = 0; t < txns; ++t)
        script.write(QStringLiteral("BEGIN; WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1)"
                                    " INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz)"
                                    " SELECT 1, 1 + k % 80, k, 1.25, 0 FROM n; COMMIT;\n")
                         .arg(per)
                         .toUtf8());
    script.close();
    QProcess shell;
    // The sqlite3 shell reads the whole script from standard input, so the writes come from a
    // separate process with its own connection.
    shell.setStandardInputFile(script.fileName());
    QElapsedTimer t;
    t.start();
    shell.start(QStringLiteral("sqlite3"), {db});
    qint64 largest = 0;
    const QString wal = db + QStringLiteral("-wal");
    // Polls while the shell runs: up to 5 ms of events, then a sample of the -wal file's size,
    // which is 0 while the file does not exist.
    while (shell.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        largest = qMax(largest, QFileInfo(wal).size());
    }
    const qint64 ms = t.elapsed();
    // One last sample after the shell has exited, in case the file grew after the final poll.
    largest = qMax(largest, QFileInfo(wal).size());
    // Half a second of events before the second RSS reading.
    settle(500);
    const double after = rssMb();
    std::printf("%s: %d rows in %d transactions by another program in %lld ms: largest -wal %.1f MB (bound 16); "
                "RSS %.1f MB before, %.1f MB after (%+.1f MB, bound 64)\n",
                windows ? "every window shown, grids half scrolled" : "idle at the main window", rows, txns, ms,
                double(largest) / 1048576.0, before, after, after - before);
    // Exits with 0 only when the shell exited with 0, the -wal stayed under 16 MiB and RSS grew by
    // less than 64 MB.
    return shell.exitCode() == 0 && largest < 16 * 1048576LL && after - before < 64 ? 0 : 1;
}
