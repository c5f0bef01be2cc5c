// bench_localsql [--db PATH] [--runs N] [--only NAME] [--raw-cache]
// Every window statement of the warehouse client through TQuery against the
// same SQLite SQL stepped straight through the C API on the same file:
// open + first 30 rows, and the whole result. Then the memory of the
// million-row join with 30 rows read against an empty result.
// Without --db a database with 100,000 goods and 1,000,000 receipt lines is
// made in a temporary folder (kept with --db PATH when PATH does not exist).
#include "core/formatsettings.h"
#include "../largewarehouse.h"
#include "demodata.h"
#include "localsql/aliases.h"
#include "localsql/connection.h"
#include "localsql/query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ctime>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

// One window statement as the window builds it: its SQL lines, the conditions added to the end of
// the text, and named parameters with their texts.
struct Case {
    const char *name;
    QStringList lines;                          // SQL lines
    QStringList appended;                       // conditions appended to the text
    std::vector<std::pair<QString, QString>> params;
};

// Returns resident memory in MB. The second field of /proc/self/statm counts resident pages and is
// multiplied by the page size. For example, 25600 pages of 4096 bytes give 100.0. Returns 0 when
// the file cannot be read.
double rssMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Each appended condition is joined to the whole text so far, not added as a line of its own.
// Parameters are set after all the text is in place, so every placeholder is already known when
// ParamByName looks it up.
void build(TQuery &q, const Case &c)
{
    q.Close();
    q.SQL().Clear();
    for (const QString &l : c.lines)
        q.SQL().Add(l);
    for (const QString &a : c.appended)
        q.SQL().SetText(q.SQL().Text() + a);
    for (const auto &p : c.params)
        q.ParamByName(p.first)->SetAsString(p.second);
}

// Steps a statement through the C API, reading every column of every row.
qint64 rawRun(sqlite3 *db, const QByteArray &sql, const std::vector<std::pair<QString, QString>> &params, int limit)
{
    // A failed prepare ends the benchmark, since the timings would otherwise compare nothing.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw prepare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    // Parameters are bound by position, i+1, so a case's params must follow the order of its
    // placeholders. SQLITE_TRANSIENT makes SQLite copy each text, because v is destroyed at the
    // end of every iteration.
    for (size_t i = 0; i < params.size(); ++i) {
        const QByteArray v = params[i].second.toUtf8();
        sqlite3_bind_text(st, int(i) + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    qint64 rows = 0;
    // Volatile, so every column read counts and the reads cannot be dropped. The result itself is
    // never used.
    volatile qint64 sink = 0;
    const int cols = sqlite3_column_count(st);
    // A negative limit reads the whole result, and 30 reads at most a first screenful.
    while ((limit < 0 || rows < limit) && sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: sink = sink + sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: sink = sink + qint64(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT: sink = sink + sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0); break;
            default: break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// Opens the window's query as the window does (rebuilt, then opened) and
// reads the first `limit` rows as a grid shows them, or every row with Next.
// Closing (freeing the rows) is left to the caller, outside the timing.
qint64 oursRun(TQuery &q, const Case &c, int limit)
{
    // The query is closed before the rebuild, so every run opens a fresh result, as the window
    // does.
    q.Close();
    build(q, c);
    q.Open();
    qint64 rows = 0;
    if (limit < 0) {
        while (!q.Eof()) {
            ++rows;
            q.Next();
        }
    } else {
        // A grid's first screenful: fetch 30 rows and read their values.
        q.fetchMore(limit - q.rowCount());
        volatile int sink = 0;
        for (int r = 0; r < q.rowCount() && r < limit; ++r, ++rows)
            for (int col = 0; col < q.FieldCount(); ++col)
                sink = sink + q.rowValue(r, col).isNull();
    }
    return rows;
}

// Every value of every row of the engine's result against the raw
// statement's, stepped side by side: NULL, integers, reals (a real field
// holds SQLite's integers as reals), texts as UTF-8, dates as their ISO text.
// Empty when they agree, else the first difference.
QString compareRows(TQuery &q, sqlite3 *db, const QByteArray &sql, const std::vector<std::pair<QString, QString>> &params)
{
    // A prepare failure is reported as a difference rather than ending the run, so the case is
    // counted among the mismatches.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return QStringLiteral("raw prepare: ") + QString::fromUtf8(sqlite3_errmsg(db));
    for (size_t i = 0; i < params.size(); ++i) {
        const QByteArray v = params[i].second.toUtf8();
        sqlite3_bind_text(st, int(i) + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    QString diff;
    qint64 row = 0;
    // The engine's cursor and the raw statement advance together. The loop ends at the first
    // difference or when both run out at the same row.
    for (q.First(); diff.isEmpty(); q.Next(), ++row) {
        const bool ours = !q.Eof();
        const bool theirs = sqlite3_step(st) == SQLITE_ROW;
        // One side has a row the other lacks. The message names the side that ended first.
        if (ours != theirs) {
            diff = QStringLiteral("row %1: %2").arg(row).arg(ours ? "raw SQLite ends" : "TQuery ends");
            break;
        }
        if (!ours)
            break;
        for (int c = 0; c < q.FieldCount() && diff.isEmpty(); ++c) {
            const QVariant v = q.Fields(c)->Value();
            bool same = false;
            QString raw;
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                same = v.isNull();
                raw = QStringLiteral("NULL");
                break;
            case SQLITE_INTEGER:
                // An integer matches either a LongLong of the same value or a Double equal to it,
                // since a real field holds integers as reals.
                same = (v.typeId() == QMetaType::LongLong && v.toLongLong() == sqlite3_column_int64(st, c))
                    || (v.typeId() == QMetaType::Double && v.toDouble() == double(sqlite3_column_int64(st, c)));
                raw = QString::number(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                same = v.typeId() == QMetaType::Double && v.toDouble() == sqlite3_column_double(st, c);
                raw = QString::number(sqlite3_column_double(st, c), 'g', 17);
                break;
            default:
                // Every other type is compared as UTF-8 text. A QDate is compared by its ISO text,
                // for example 2008-06-07, and a null value never matches text.
                raw = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
                same = !v.isNull() && (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString()) == raw;
                break;
            }
            if (!same)
                diff = QStringLiteral("row %1, column %2: TQuery %3 (%4), raw SQLite %5")
                           .arg(row).arg(c).arg(v.toString(), QString::fromLatin1(v.typeName()), raw);
        }
    }
    sqlite3_finalize(st);
    return diff;
}

// Medians of one variant's runs, in ms.
struct Timing {
    double wall = 0;   // ms, median
    double cpu = 0;    // ms of this thread's processor time, median
};

// This thread's processor time in ms. For example, 2 s and 500,000,000 ns give 2500.0.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Runs the raw and the engine's variant in turns (which goes first
// alternates), so that a busy machine weighs on both alike; medians.
std::pair<Timing, Timing> compare(int runs, const std::function<void()> &raw, const std::function<void()> &ours,
                                  const std::function<void()> &afterOurs = {})
{
    // Index 0 holds the raw variant's times and index 1 the engine's.
    std::vector<double> wall[2], cpu[2];
    auto once = [&](int which) {
        QElapsedTimer e;
        const double c0 = threadCpuMs();
        e.start();
        (which == 0 ? raw : ours)();
        wall[which].push_back(e.nsecsElapsed() / 1e6);
        cpu[which].push_back(threadCpuMs() - c0);
        // The follow-up runs after the engine's time is taken, so closing its result stays outside
        // the timing.
        if (which == 1 && afterOurs)
            afterOurs();
    };
    // Each round runs both variants, with even rounds starting raw-first and odd rounds
    // ours-first. For example, runs=2 gives raw, ours, ours, raw.
    for (int i = 0; i < runs; ++i) {
        once(i % 2);
        once(1 - i % 2);
    }
    auto median = [](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        // An odd count takes the middle value, and an even count averages the two middle ones. For
        // example, {1, 2, 4, 9} gives 3.
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    return {Timing{median(wall[0]), median(cpu[0])}, Timing{median(wall[1]), median(cpu[1])}};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString dbPath;
    int runs = 3;
    QString only;
    bool rawLikeEngine = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // Any unknown argument, or a flag missing its value, prints the usage and exits with 2.
        if (a == QLatin1String("--db") && i + 1 < argc)
            dbPath = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--raw-cache"))
            rawLikeEngine = true;
        else if (a == QLatin1String("--only") && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--runs") && i + 1 < argc)
            runs = qMax(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else {
            std::fprintf(stderr, "usage: bench_localsql [--db PATH] [--runs N] [--only NAME] [--raw-cache]\n");
            return 2;
        }
    }
    // The temporary folder always holds the aliases file. It holds the database only when --db is
    // not given.
    QTemporaryDir tmp;
    if (dbPath.isEmpty())
        dbPath = tmp.filePath(QStringLiteral("zapasy.sqlite"));
    ensureLargeWarehouse(dbPath);
    const QString aliases = tmp.filePath(QStringLiteral("aliases.ini"));
    // The engine's queries find the file through the alias zapasy, registered in that aliases
    // file, which LOCALSQL_ALIASES points to.
    localsql::AliasRegistry::registerAlias(QStringLiteral("zapasy"), QFileInfo(dbPath).absoluteFilePath(), aliases);
    qputenv("LOCALSQL_ALIASES", aliases.toLocal8Bit());
    app::FormatSettings::load(QLocale(QLocale::Ukrainian, QLocale::Ukraine));

    const QString buyBase = QStringLiteral(
        "SELECT I.ID, I.Data, K.Name,G.Name, C.QuantityInc, C.PricePurch, C.QuantityInc*C.PricePurch FROM  Income I, "
        "IncomeComp C, Goods G, Contragent K WHERE I.ID=C.IncomeID AND C.GoodsID=G.ID AND I.ContrID=K.ID");
    const QString sellBase = QStringLiteral(
        "SELECT R.ID, R.Data, K.Name,G.Name, C.Quantity, C.PriceRealiz, C.Quantity*C.PriceRealiz FROM  Realiz R, "
        "RealizComp C, Goods G, Contragent K WHERE R.ID=C.RealizID AND C.GoodsID=G.ID AND R.ContrID=K.ID");
    const QString goodsBase = QStringLiteral(
        "SELECT T.ID, G.TypeName, T.Name, T.Unit, T.PricePurch, T.PriceRealiz FROM Goods T, GoodGroups G WHERE T.GroupID = G.ID");
    const QString storeBase = QStringLiteral(
        "SELECT  T.ID, G.TypeName, T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz FROM "
        "Goods T, GoodGroups G, IncomeComp Q WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND (Q.QuantityInc-Q.QuantityRealiz) > 0");
    const QString contractBase = QStringLiteral(
        "SELECT Contract.NContr, Contragent.Name, Contract.Data1, Contract.Data2, Contract.Info FROM Contragent, "
        "Contract WHERE Contract.ContrID=Contragent.ID");

    // Cases with parameters give them in the order of their placeholders, which rawRun and
    // compareRows rely on when binding by position.
    const std::vector<Case> cases = {
        {"contragents", {"SELECT Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU FROM Contragent"}, {}, {}},
        {"contragents supplier+legal",
         {"SELECT Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU FROM Contragent WHERE ContrType=\"Постач\" AND Organiz=\"юр.\""}, {}, {}},
        {"goods stored", {"SELECT T.ID, G.TypeName, T.Name, T.Unit, T.PricePurch, T.PriceRealiz ", "FROM Goods T, GoodGroups G  ", "WHERE  T.GroupID=G.ID"}, {}, {}},
        {"goods group", {goodsBase}, {" AND G.TypeName = :ChooseGroup"}, {{"ChooseGroup", "Консерви"}}},
        {"goods name", {goodsBase}, {" AND lower(T.Name) LIKE lower(:ChooseName)"}, {{"ChooseName", "%ГАЛИЧ%"}}},
        {"goods group+name", {goodsBase}, {" AND G.TypeName = :ChooseGroup", " AND lower(T.Name) LIKE lower(:ChooseName)"},
         {{"ChooseGroup", "Напої"}, {"ChooseName", "%сік%"}}},
        {"goods group list", {"SELECT DISTINCT GoodGroups.TypeName FROM GoodGroups"}, {}, {}},
        {"groups", {"SELECT TypeName FROM GoodGroups"}, {}, {}},
        {"store stored", {"SELECT  T.ID, G.TypeName,", " T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz ",
                          "FROM Goods T, GoodGroups G, IncomeComp Q ", "WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND (Q.QuantityInc-Q.QuantityRealiz) > 0"}, {}, {}},
        {"store group+name", {storeBase}, {" AND G.TypeName = :ChooseGroup", " AND lower(T.Name) LIKE lower(:ChooseName)"},
         {{"ChooseGroup", "Бакалія"}, {"ChooseName", "%круп%"}}},
        {"buy lines", {"SELECT Goods.ID, Goods.Name, Goods.Unit,  ", "IncomeComp.QuantityInc, IncomeComp.PricePurch, IncomeComp.QuantityInc*IncomeComp.PricePurch",
                       "FROM Goods, IncomeComp", "WHERE IncomeComp.GoodsID=Goods.ID"}, {}, {}},
        {"buy total", {"SELECT SUM(QuantityInc*PricePurch)", "FROM IncomeComp"}, {}, {}},
        {"buy suppliers", {"SELECT Name FROM Contragent WHERE ContrType=\"Постач\""}, {}, {}},
        {"sell lines", {"SELECT Goods.ID, Goods.Name, Goods.Unit,  ", "RealizComp.Quantity, RealizComp.PriceRealiz, RealizComp.Quantity*RealizComp.PriceRealiz",
                        "FROM Goods, RealizComp", "WHERE RealizComp.GoodsID=Goods.ID"}, {}, {}},
        {"sell total", {"SELECT SUM(Quantity*PriceRealiz)", "FROM RealizComp"}, {}, {}},
        {"sell clients", {"SELECT Name FROM Contragent WHERE ContrType=\"Клієнт\""}, {}, {}},
        {"statbuy stored", {"SELECT Income.ID, Income.Data, Contragent.Name,Goods.Name, ", "IncomeComp.QuantityInc,",
                            "IncomeComp.PricePurch, IncomeComp.QuantityInc*IncomeComp.PricePurch", "FROM  Income, IncomeComp, Goods, Contragent",
                            "WHERE Income.ID=IncomeComp.IncomeID ", "AND IncomeComp.GoodsID=Goods.ID", "AND Income.ContrID=Contragent.ID"}, {}, {}},
        {"statbuy dates", {buyBase}, {" AND I.Data>=\"01.01.2008\"", " AND I.Data<=\"31.12.2008\""}, {}},
        {"statsell stored", {"SELECT Realiz.ID, Realiz.Data, Contragent.Name, Goods.Name, ", "RealizComp.Quantity,",
                             "RealizComp.PriceRealiz, RealizComp.Quantity*RealizComp.PriceRealiz", "FROM  Realiz, RealizComp, Goods, Contragent",
                             "WHERE Realiz.ID=RealizComp.RealizID ", "AND RealizComp.GoodsID=Goods.ID", "AND Realiz.ContrID=Contragent.ID", "ORDER BY Realiz.ID"}, {}, {}},
        {"statsell dates", {sellBase}, {" AND R.Data>=\"07.06.2008\""}, {}},
        {"contracts stored", {"SELECT Contract.NContr, Contragent.Name, Contract.Data1, Contract.Data2, Contract.Info", "FROM Contragent, Contract",
                              "WHERE Contract.ContrID=Contragent.ID"}, {}, {}},
        {"contracts dates", {contractBase}, {" AND Contract.Data1>=\"01.01.2007\"", " AND Contract.Data2<=\"31.12.2009\""}, {}},
    };

    // Memory first, in a fresh heap: an empty result, then the million-row join with 30 rows read.
    {
        // cases[16] is "statbuy stored", the four-table join over the receipt lines. The appended
        // Income.ID < 0 holds for no row, so it opens the same join with an empty result.
        Case empty = cases[16];
        empty.appended = {" AND Income.ID < 0"};
        TQuery e;
        e.setObjectName(QStringLiteral("Query1"));
        e.SetDatabaseName(QStringLiteral("zapasy"));
        build(e, empty);
        e.Open();
        // The baseline is taken after the empty result is open, so the difference counts only the
        // second query's rows and their cursor.
        const double base = rssMb();
        TQuery q;
        q.setObjectName(QStringLiteral("Query2"));
        q.SetDatabaseName(QStringLiteral("zapasy"));
        build(q, cases[16]);
        q.Open();
        q.fetchMore(29);
        const double after = rssMb();
        std::printf("memory: empty result open %.1f MB RSS; million-row join with %d rows read %.1f MB (+%.1f MB, target < 20)\n",
                    base, q.rowCount(), after, after - base);
        QElapsedTimer t;
        t.start();
        // Reading to the end gives the memory per row: the growth over the baseline in bytes
        // divided by the rows held. qMax keeps the divisor at least 1.
        q.Last();
        const double whole = rssMb();
        std::printf("        the same read to its last row (%d rows) in %lld ms: %.1f MB (+%.1f MB, %.0f bytes a row)\n\n",
                    q.rowCount(), t.elapsed(), whole, whole - base, (whole - base) * 1048576.0 / qMax(1, q.rowCount()));
    }

    // The program keeps its other queries open, and with them the connection.
    TQuery holder;
    // The holder lives to the end of main, across every case's query, each of which is made and
    // destroyed inside the loop.
    holder.setObjectName(QStringLiteral("holder"));
    holder.SetDatabaseName(QStringLiteral("zapasy"));
    holder.SQL().Add(QStringLiteral("SELECT TypeName FROM GoodGroups"));
    holder.Open();

    sqlite3 *raw = nullptr;
    // The raw side opens the same file read-only, on a connection of its own.
    if (sqlite3_open_v2(QFileInfo(dbPath).absoluteFilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(dbPath));
        return 1;
    }
    // The same functions as the engine's connection, so both give the same rows.
    localsql::registerFunctions(raw);
    // The engine is given LIKE that tells case apart, so the raw connection is set the same way,
    // or the name filters could match other rows.
    sqlite3_exec(raw, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    // --raw-cache: the raw connection gets the engine's page cache too.
    if (rawLikeEngine)
        sqlite3_exec(raw, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    std::printf("raw connection: %s page cache\n", rawLikeEngine ? "the engine's 32 MB" : "SQLite's default 2 MB");

    // Ratios are of processor time (steadier on a busy machine); wall times in ms beside them.
    std::printf("%-28s %8s | %8s %8s %6s %6s | %8s %8s %6s %6s\n", "statement", "rows", "raw 30", "ours 30", "cpu x",
                "wall x", "raw all", "ours all", "cpu x", "wall x");
    double worstFirst = 0, worstAll = 0, worstFirstWall = 0, worstAllWall = 0;
    int mismatches = 0;
    for (const Case &c : cases) {
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        TQuery q;
        q.setObjectName(QStringLiteral("Query1"));
        q.SetDatabaseName(QStringLiteral("zapasy"));
        // The warm-up run also makes the engine translate the statement. translatedSql then gives
        // the exact SQL the raw side steps.
        oursRun(q, c, 30);   // warm-up, and the SQLite SQL it runs
        const QByteArray sql = q.translatedSql();
        // Each case lists its parameters in the order of their placeholders.
        const auto &bound = c.params;
        qint64 rows = 0, ourRows = 0;
        // The first-screenful comparison gets seven times the runs, since each of its runs is
        // short.
        const auto [raw30, our30] = compare(runs * 7, [&] { rawRun(raw, sql, bound, 30); }, [&] { oursRun(q, c, 30); });
        // rows and ourRows keep the counts of the last whole-result runs, which are compared just
        // below.
        const auto [rawAll, ourAll] = compare(runs, [&] { rows = rawRun(raw, sql, bound, -1); },
                                              [&] { ourRows = oursRun(q, c, -1); }, [&] { q.Close(); });
        if (ourRows != rows) {
            std::printf("!! %s: TQuery read %lld rows, raw %lld\n", c.name, ourRows, rows);
            mismatches++;
        }
        {
            // The rows are compared on a freshly built and opened query, since the timing runs
            // leave it closed.
            q.Close();
            build(q, c);
            q.Open();
            const QString diff = compareRows(q, raw, sql, bound);
            q.Close();
            if (!diff.isEmpty()) {
                std::printf("!! %s: TQuery's rows differ from raw SQLite's: %s\n", c.name, qPrintable(diff));
                mismatches++;
            }
        }
        // A raw time of 0 gives a ratio of 0 instead of a division by zero.
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        const double r30 = ratio(our30.cpu, raw30.cpu), rAll = ratio(ourAll.cpu, rawAll.cpu);
        const double w30 = ratio(our30.wall, raw30.wall), wAll = ratio(ourAll.wall, rawAll.wall);
        // The worst ratio is the largest over the cases that ran, and starts at 0 when --only
        // matches none.
        worstFirst = std::max(worstFirst, r30);
        worstAll = std::max(worstAll, rAll);
        worstFirstWall = std::max(worstFirstWall, w30);
        worstAllWall = std::max(worstAllWall, wAll);
        std::printf("%-28s %8lld | %8.3f %8.3f %6.2f %6.2f | %8.1f %8.1f %6.2f %6.2f\n", c.name, rows, raw30.wall,
                    our30.wall, r30, w30, rawAll.wall, ourAll.wall, rAll, wAll);
        std::fflush(stdout);
    }
    std::printf("\nworst ratio, processor time: first 30 rows %.2f (target 1.3), whole result %.2f (target 1.3)\n",
                worstFirst, worstAll);
    std::printf("worst ratio, wall time:      first 30 rows %.2f, whole result %.2f\n", worstFirstWall, worstAllWall);
    sqlite3_close(raw);
    // The exit code is 1 when any statement's row count or values differed, so a script can tell.
    if (mismatches) {
        std::printf("%d statements gave other rows than raw SQLite\n", mismatches);
        return 1;
    }
    return 0;
}
