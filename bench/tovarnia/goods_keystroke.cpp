// bench_goods_keystroke [--goods N] [--keys N] [--db PATH]
// Environment: BENCH_WORDS="w1 w2" (the words typed and erased), BENCH_VERBOSE
// (one line per key), BENCH_NO_FLOOR, BENCH_COMMON_ONLY (for profiling).
//
// With "Назва:" ticked, each keystroke in the nomenclature window's name edit
// closes, rebuilds, opens and refreshes its query; the time runs until the
// first screenful of the grid is painted (offscreen). The floor is the same
// statement, with the same parameter values, prepared, bound and stepped to
// its first 30 rows straight through the SQLite C API on a connection of its
// own (with the engine's lower() registered, as the engine does).
// Memory: resident set size after a warm-up and after every further 50 keys.
#include "goods.h"
#include "groups.h"
#include "store.h"

#include "demodata.h"
#include "localsql/aliases.h"
#include "localsql/connection.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLong() * 4 : -1;
}

struct Stats {
    std::vector<double> ms;
    double median() const { return at(0.5); }
    double p90() const { return at(0.9); }
    double at(double q) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v[size_t(q * double(v.size() - 1))];
    }
    double mean() const
    {
        double s = 0;
        for (double x : ms)
            s += x;
        return ms.empty() ? 0 : s / double(ms.size());
    }
};

// The same statement and values through the C API, first 30 rows.
class Floor {
public:
    explicit Floor(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
        localsql::registerFunctions(m_db);
        sqlite3_exec(m_db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    }
    ~Floor() { sqlite3_close(m_db); }

    double run(const QByteArray &sql, const TParams &params)
    {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            qFatal("prepare: %s", sqlite3_errmsg(m_db));
        for (int i = 0; i < params.Count(); ++i) {
            const QByteArray v = params.Items(i)->AsString().toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        int rows = 0;
        while (rows < 30 && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                m_sink += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
            ++rows;
        }
        sqlite3_finalize(st);
        return double(t.nsecsElapsed()) / 1e6;
    }
    long long sink() const { return m_sink; }

private:
    sqlite3 *m_db = nullptr;
    long long m_sink = 0;
};

// How long a keystroke may take until the grid repaints.
constexpr int paintLimitMs = 20000;

void key(QWidget *w, int k, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Counts the grid's paint events and times the last one.
class PaintWatch : public QObject {
public:
    int count = 0;
    double lastMs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || inside)
            return false;
        inside = true;
        QElapsedTimer t;
        t.start();
        QCoreApplication::sendEvent(watched, event);
        lastMs = double(t.nsecsElapsed()) / 1e6;
        inside = false;
        ++count;
        return true;
    }

private:
    bool inside = false;
};

// A keystroke script: words typed letter by letter, then erased.
struct Stroke {
    int key;
    QString text;
};
std::vector<Stroke> script(const QStringList &words, int count)
{
    std::vector<Stroke> out;
    while (int(out.size()) < count) {
        for (const QString &w : words) {
            for (const QChar c : w)
                out.push_back({Qt::Key_unknown, QString(c)});
            for (int i = 0; i < w.size(); ++i)
                out.push_back({Qt::Key_Backspace, QString()});
        }
    }
    out.resize(size_t(count));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int goods = 100000;
    int keys = 200;
    QString dbPath;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--goods")
            goods = args[i + 1].toInt();
        else if (args[i] == "--keys")
            keys = args[i + 1].toInt();
        else if (args[i] == "--db")
            dbPath = args[i + 1];
    }

    QTemporaryDir dir;
    if (dbPath.isEmpty()) {
        dbPath = dir.filePath(QStringLiteral("zapasy.sqlite"));
        warehouse::DemoOptions o;
        o.goods = goods;
        o.receiptLines = 2000;
        QElapsedTimer t;
        t.start();
        warehouse::createWarehouse(dbPath, o);
        std::printf("warehouse of %d goods made in %.1f s\n", goods, double(t.elapsed()) / 1000);
    }
    const QString aliases = dir.filePath(QStringLiteral("aliases.ini"));
    localsql::AliasRegistry::registerAlias(QStringLiteral("zapasy"), dbPath, aliases);
    qputenv("LOCALSQL_ALIASES", aliases.toLocal8Bit());

    f_Groups = new Tf_Groups;
    f_Groups->runLoadSteps();
    f_Goods = new Tf_Goods;
    f_Goods->runLoadSteps();
    f_Goods->runCreateHandler();
    f_Goods->showForm();
    QApplication::processEvents();
    f_Goods->cb_Name->click();
    f_Goods->Edit1->setFocus();
    QApplication::processEvents();

    Floor floor(dbPath);
    TDBGrid *grid = f_Goods->DBGrid1;

    PaintWatch paints;
    grid->viewport()->installEventFilter(&paints);
    Stats parts[3];
    auto measure = [&](const std::vector<Stroke> &strokes, Stats &form, Stats &base, bool memory) {
        long warm = 0;
        for (size_t i = 0; i < strokes.size(); ++i) {
            QElapsedTimer t;
            t.start();
            const int paintsBefore = paints.count;
            key(f_Goods->Edit1, strokes[i].key, strokes[i].text);
            const qint64 tKey = t.nsecsElapsed();
            // The posted layout and update requests: the window repaints, the grid with it.
            QDeadlineTimer limit(paintLimitMs);
            while (paints.count == paintsBefore && !limit.hasExpired())
                QApplication::processEvents();
            if (paints.count == paintsBefore) {
                std::fprintf(stderr, "no repaint of the grid within %d ms after key %zu\n", paintLimitMs, i);
                std::exit(1);
            }
            form.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            parts[0].ms.push_back(double(tKey) / 1e6);
            parts[1].ms.push_back(double(t.nsecsElapsed() - tKey) / 1e6);
            parts[2].ms.push_back(paints.lastMs);
            if (!qEnvironmentVariableIsSet("BENCH_NO_FLOOR"))
                base.ms.push_back(floor.run(f_Goods->Query1->translatedSql(), f_Goods->Query1->Params()));
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::printf("  key %zu \"%s\": %d rows read, %.3f ms, floor %.3f ms\n", i,
                            qPrintable(f_Goods->Edit1->text()), f_Goods->Query1->rowCount(), form.ms.back(),
                            base.ms.empty() ? 0.0 : base.ms.back());
            if (memory && i == 19)
                warm = residentKiB();
            if (memory && (i + 1) % 50 == 0)
                std::printf("  after %3zu keys: RSS %ld KiB (%+ld KiB since key 20), edit \"%s\"\n", i + 1,
                            residentKiB(), residentKiB() - warm, qPrintable(f_Goods->Edit1->text()));
        }
    };
    auto report = [](const char *title, const Stats &form, const Stats &base) {
        std::printf("%s: keystroke median %.3f ms, p90 %.3f ms, mean %.3f ms | SQLite first 30 rows median %.3f ms, "
                    "p90 %.3f ms, mean %.3f ms | ratio of medians %.2f, of means %.2f\n",
                    title, form.median(), form.p90(), form.mean(), base.median(), base.p90(), base.mean(),
                    base.median() > 0 ? form.median() / base.median() : 0.0,
                    base.mean() > 0 ? form.mean() / base.mean() : 0.0);
        // Per keystroke, split by how long the statement itself takes to its first rows.
        Stats quick, slow;
        for (size_t i = 0; i < base.ms.size() && i < form.ms.size(); ++i)
            (base.ms[i] < 10 ? quick : slow).ms.push_back(form.ms[i] / base.ms[i]);
        std::printf("  per-key ratio: median %.2f over %zu keys whose statement takes < 10 ms, median %.2f over %zu "
                    "keys whose statement takes >= 10 ms\n",
                    quick.median(), quick.ms.size(), slow.median(), slow.ms.size());
    };

    std::printf("statement: %s\n", f_Goods->Query1->translatedSql().constData());
    {
        Stats form, base;
        const QStringList words = qEnvironmentVariableIsSet("BENCH_WORDS")
                                      ? qEnvironmentVariable("BENCH_WORDS").split(QLatin1Char(' '))
                                      : QStringList({QStringLiteral("сік"), QStringLiteral("молоко"), QStringLiteral("тм"),
                                                     QStringLiteral("крупа"), QStringLiteral("вода")});
        measure(script(words, keys),
                form, base, true);
        report("common words", form, base);
        std::printf("  of which: close, rebuild, open, refresh %.3f ms; events until the grid is painted %.3f ms, of them the grid's paint %.3f ms (medians)\n",
                    parts[0].median(), parts[1].median(), parts[2].median());
        for (Stats &p : parts)
            p.ms.clear();
    }
    if (!qEnvironmentVariableIsSet("BENCH_COMMON_ONLY")) {
        // Texts that few names hold: the engine reads most of the table before its first row.
        Stats form, base;
        measure(script({QStringLiteral("арт. 99"), QStringLiteral("zzz")}, 40), form, base, false);
        report("rare texts  ", form, base);
        std::printf("  of which: close, rebuild, open, refresh %.3f ms; events until the grid is painted %.3f ms, of them the grid's paint %.3f ms (medians)\n",
                    parts[0].median(), parts[1].median(), parts[2].median());
    }
    if (!qEnvironmentVariableIsSet("BENCH_COMMON_ONLY")) {
        // The keys 9, 9, 9, 7, 1: "9" to "99971", each key's time until the
        // grid is painted, summed, against the same five statements' first
        // 30 rows through SQLite, twice each (as an open and a refresh of
        // them would); the target is 0.8 of that. Medians over the rounds.
        const QString typed = QStringLiteral("99971");
        Stats sums, floors;
        const int rounds = 7;
        for (int round = 0; round < rounds; ++round) {
            Stats form, base;
            std::vector<Stroke> five;
            for (const QChar c : typed)
                five.push_back({Qt::Key_unknown, QString(c)});
            measure(five, form, base, false);
            double sum = 0, floorSum = 0;
            for (double x : form.ms)
                sum += x;
            for (double x : base.ms)
                floorSum += 2 * x;
            sums.ms.push_back(sum);
            floors.ms.push_back(floorSum);
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::printf("  round %d: keys %.1f ms, SQLite twice %.1f ms\n", round, sum, floorSum);
            Stats none[2];
            std::vector<Stroke> erase(size_t(typed.size()), Stroke{Qt::Key_Backspace, QString()});
            measure(erase, none[0], none[1], false);
            for (Stats &p : parts)
                p.ms.clear();
        }
        const double ratio = floors.median() > 0 ? sums.median() / floors.median() : 0.0;
        std::printf("keys \"9\" .. \"99971\": summed %.1f ms (median of %d) | SQLite first 30 rows twice each %.1f ms | "
                    "ratio %.2f (target 0.8)\n",
                    sums.median(), rounds, floors.median(), ratio);
    }
    std::printf("(checksum %lld)\n", floor.sink());

    delete f_Goods;
    delete f_Groups;
    return 0;
}
