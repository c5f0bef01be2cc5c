// bench_startup [--db PATH] [--runs N]
// The program's start-up (every window created, as ProgramMain does, its
// fifteen statements run) on a warehouse of 100,000 goods and 1,000,000
// receipt lines (PATH; made when missing), against
//   the fifteen statements' first rows straight through the SQLite C API
//   (prepared, bound, stepped once each, on a connection of their own), plus
//   the time to create the windows: the same start-up on an empty warehouse.
// Memory: resident set size after start-up on the large warehouse against
// the same start-up on the demo warehouse, and over 200 keystrokes in the
// nomenclature window's name filter after it.
// Each start-up runs in a process of its own (the program starts once).
// BENCH_EACH=1: after each start-up every statement runs once more, ours
// against the raw first row, one line each on standard error.
#include "ProgramMain.h"
#include "goods.h"

#include "app/application.h"
#include "../largewarehouse.h"
#include "demodata.h"
#include "localsql/aliases.h"
#include "localsql/connection.h"
#include "localsql/query.h"
#include "schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// VmRSS, and of it the anonymous and the file-backed part, in MB.
struct Rss {
    // Each field stays zero when its line is missing from the status file or the file cannot be
    // opened.
    double total = 0, anon = 0, file = 0;
};

// Reads /proc/self/status, squeezes each line's runs of blanks to one space and takes the second
// word as kB, divided by 1024: "VmRSS:    51200 kB" gives 50.0 MB. Returns all zeros if the file
// cannot be opened.
Rss rss()
{
    QFile f(QStringLiteral("/proc/self/status"));
    Rss r;
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        // Lines with fewer than two words, such as the empty one after the last newline, are
        // skipped.
        if (parts.size() < 2)
            continue;
        const double mb = parts.at(1).toDouble() / 1024.0;
        if (parts.at(0) == "VmRSS:")
            r.total = mb;
        else if (parts.at(0) == "RssAnon:")
            r.anon = mb;
        else if (parts.at(0) == "RssFile:")
            r.file = mb;
    }
    return r;
}

// Both events go through sendEvent, so the edit has handled the key, and any query it starts,
// before the call returns; Backspace is sent with empty text.
void key(QWidget *w, int k, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// The child: one start-up on the alias, its figures on standard output.
int child(int argc, char **argv, bool keys)
{
    TApplication application(argc, argv);
    // Only CreateForms is timed; building the application object is not counted.
    QElapsedTimer t;
    t.start();
    CreateForms(application);
    const double startMs = double(t.nsecsElapsed()) / 1e6;
    // A failed start-up returns before the "start" line is printed, so the parent's figures for
    // this run stay zero.
    if (application.failed())
        return 1;
    // Memory is sampled before the raw connection is opened and the statements are replayed, so
    // neither counts towards it.
    const Rss after = rss();

    // The statements as they ran, each on a raw connection's first row.
    std::vector<std::pair<QByteArray, QStringList>> statements;
    // Collects every query of every window whose translated SQL is not empty, with its parameter
    // values as text as they stand after start-up.
    for (TForm *form : application.forms())
        for (TQuery *q : form->findChildren<TQuery *>())
            if (!q->translatedSql().isEmpty()) {
                QStringList values;
                for (int i = 0; i < q->Params().Count(); ++i)
                    values << q->Params().Items(i)->AsString();
                statements.push_back({q->translatedSql(), values});
            }
    const QString path = localsql::AliasRegistry::lookup(QStringLiteral("zapasy"));
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    localsql::registerFunctions(raw);
    double rawMs = 0;
    // Each statement is prepared, its values bound as text in order, stepped once for its first
    // row and finalized; rawMs sums them all, preparation included.
    for (const auto &[sql, values] : statements) {
        QElapsedTimer r;
        r.start();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &st, nullptr);
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values.at(i).toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_finalize(st);
        rawMs += double(r.nsecsElapsed()) / 1e6;
    }
    if (qEnvironmentVariableIsSet("BENCH_EACH")) {
        for (TForm *form : application.forms())
            for (TQuery *q : form->findChildren<TQuery *>()) {
                if (q->translatedSql().isEmpty())
                    continue;
                QElapsedTimer e;
                // The query is closed before the timer starts, so only Open is measured against
                // the raw prepare and first step.
                q->Close();
                e.start();
                q->Open();
                const double ours = double(e.nsecsElapsed()) / 1e6;
                e.restart();
                sqlite3_stmt *st = nullptr;
                // A length of -1 makes SQLite read the statement up to its terminating NUL.
                sqlite3_prepare_v2(raw, q->translatedSql().constData(), -1, &st, nullptr);
                for (int i = 0; i < q->Params().Count(); ++i) {
                    const QByteArray v = q->Params().Items(i)->AsString().toUtf8();
                    sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                }
                sqlite3_step(st);
                sqlite3_finalize(st);
                // These lines go to standard error, which the parent forwards to its own, so they
                // never mix with the standard output it parses.
                std::fprintf(stderr, "%-14s %-8s ours %8.3f raw %8.3f  %s\n", qPrintable(form->objectName()),
                             qPrintable(q->objectName()), ours, double(e.nsecsElapsed()) / 1e6,
                             q->translatedSql().left(60).constData());
            }
    }
    sqlite3_close(raw);

    // runChild reads this line by word position: 1 start, 3 raw, 7 rss, 9 anon, 11 file, twelve
    // words in all.
    std::printf("start %.3f raw %.3f statements %zu rss %.1f anon %.1f file %.1f\n", startMs, rawMs,
                statements.size(), after.total, after.anon, after.file);
    if (keys) {
        f_Goods->showForm();
        QApplication::processEvents();
        f_Goods->cb_Name->click();
        const QStringList words = {QStringLiteral("сік"), QStringLiteral("молоко"), QStringLiteral("тм"),
                                   QStringLiteral("крупа"), QStringLiteral("вода")};
        int n = 0;
        // The count is checked only between whole words; the five words give 3+6+2+5+4 = 20
        // letters, 40 keys per pass typed and erased, so five passes end exactly at 200.
        while (n < 200)
            for (const QString &w : words) {
                for (const QChar c : w) {
                    key(f_Goods->Edit1, Qt::Key_unknown, QString(c));
                    QApplication::processEvents();
                    // Every 50th key prints a line starting with "keys", which runChild keeps as
                    // it is.
                    if (++n % 50 == 0)
                        std::printf("keys %d rss %.1f anon %.1f\n", n, rss().total, rss().anon);
                }
                for (int i = 0; i < w.size(); ++i) {
                    key(f_Goods->Edit1, Qt::Key_Backspace, QString());
                    QApplication::processEvents();
                    if (++n % 50 == 0)
                        std::printf("keys %d rss %.1f anon %.1f\n", n, rss().total, rss().anon);
                }
            }
    }
    // Flushes the figures into the parent's pipe before the application object is destroyed on
    // return.
    std::fflush(stdout);
    return 0;
}

// One child's parsed figures; keys holds its "keys" lines unchanged.
struct Figures {
    double start = 0, raw = 0, rss = 0, anon = 0, file = 0;
    QStringList keys;
};

Figures runChild(const QString &self, const QString &db, const QString &dir, bool keys)
{
    // One alias file per database base name, "large.sqlite" giving "aliases-large.ini", registered
    // under "zapasy" with the absolute path; the child finds it through LOCALSQL_ALIASES.
    const QString aliases = dir + QStringLiteral("/aliases-") + QFileInfo(db).baseName() + QStringLiteral(".ini");
    localsql::AliasRegistry::registerAlias(QStringLiteral("zapasy"), QFileInfo(db).absoluteFilePath(), aliases);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCALSQL_ALIASES"), aliases);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(self, {keys ? QStringLiteral("--child-keys") : QStringLiteral("--child")});
    // Waits with no time limit; output is read only after the child has exited.
    p.waitForFinished(-1);
    Figures f;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        // A line with fewer than twelve words is ignored, leaving the figures at zero.
        if (w.value(0) == "start" && w.size() >= 12) {
            f.start = w.at(1).toDouble();
            f.raw = w.at(3).toDouble();
            f.rss = w.at(7).toDouble();
            f.anon = w.at(9).toDouble();
            f.file = w.at(11).toDouble();
        } else if (w.value(0) == "keys") {
            f.keys << QString::fromUtf8(line);
        }
    }
    // A failed child is only reported; its figures are still returned.
    if (p.exitCode() != 0)
        std::fprintf(stderr, "start-up on %s failed\n", qPrintable(db));
    return f;
}

// For an even count the upper middle is taken: {1, 2, 3, 4} gives v[2] = 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // A child is recognised before any application object exists, since child builds its own
    // TApplication and a process holds only one.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--child") == 0 || qstrcmp(argv[i], "--child-keys") == 0) {
            // Passes argc 1 so TApplication sees only the program name, not the child flag.
            int one = 1;
            return child(one, argv, qstrcmp(argv[i], "--child-keys") == 0);
        }

    QCoreApplication app(argc, argv);
    QString large;
    int runs = 5;
    const QStringList args = app.arguments();
    // Arguments are read in pairs; an unknown flag skips its pair and a trailing odd argument is
    // ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--db"))
            large = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = qMax(1, args[i + 1].toInt());
    }
    QTemporaryDir dir;
    if (large.isEmpty())
        large = dir.filePath(QStringLiteral("large.sqlite"));
    // The large warehouse is made only when missing, in the temporary directory unless --db names
    // a path.
    ensureLargeWarehouse(large);
    const QString demo = dir.filePath(QStringLiteral("demo.sqlite"));
    warehouse::createWarehouse(demo, warehouse::DemoOptions());
    const QString empty = dir.filePath(QStringLiteral("empty.sqlite"));
    {
        // The empty warehouse holds only the schema in WAL mode; the block closes it before any
        // child opens it.
        const warehouse::SqliteFile db(empty, true);
        warehouse::createSchema(db);
        db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    }

    const QString self = app.applicationFilePath();
    std::vector<double> start, raw, windows;
    // Empty and large start-ups take turns within each run, each in a fresh process.
    for (int i = 0; i < runs; ++i) {
        const Figures e = runChild(self, empty, dir.path(), false);
        const Figures l = runChild(self, large, dir.path(), false);
        windows.push_back(e.start);
        start.push_back(l.start);
        raw.push_back(l.raw);
    }
    // Floor is the raw first rows plus bare window creation: start 650 ms, raw 300 ms and windows
    // 200 ms give floor 500 ms and ratio 1.30.
    const double floor = median(raw) + median(windows);
    std::printf("start-up on 1,000,000 receipt lines: %.1f ms (median of %d); floor %.1f ms = statements' first rows "
                "%.1f ms + windows %.1f ms (start-up on an empty warehouse); ratio %.2f (target 1.3)\n",
                median(start), runs, floor, median(raw), median(windows), floor > 0 ? median(start) / floor : 0.0);

    // Memory compares the demo start-up without keys against the large one, whose child then also
    // types its 200 keys.
    const Figures d = runChild(self, demo, dir.path(), false);
    const Figures l = runChild(self, large, dir.path(), true);
    std::printf("memory after start-up: demo warehouse %.1f MB RSS (anonymous %.1f, file %.1f); large %.1f MB "
                "(anonymous %.1f, file %.1f): %+.1f MB (target 64)\n",
                d.rss, d.anon, d.file, l.rss, l.anon, l.file, l.rss - d.rss);
    // Prints the large run's "keys" lines with their RSS after each 50 keys.
    for (const QString &k : l.keys)
        std::printf("  %s\n", qPrintable(k));
    return 0;
}
