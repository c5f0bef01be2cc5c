// Opening the loan client's contract list to its first screenful (30 rows)
// over 100,000 contracts: through TIBQuery against the same select fetched
// straight through the client library, and the memory that costs over an
// empty list. bench_ibx [contracts] [rounds]
#include "bank.h"
#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"
#include "rawclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

static const char *const kList =
    "select N, FAM, NAME, POB, PLASE, STREET, BUD, KV, TEL, PASPORT from MAIN";

// Returns the resident set size in KB, read from the VmRSS line of /proc/self/status. For example,
// "VmRSS:   51234 kB" loses its six-character label, is trimmed, and its first word gives 51234.
// Returns -1 when the file cannot be opened or has no such line.
static long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

using rawclient::check;

// The same work through the C API: prepare, execute, fetch 30 rows, free.
struct Raw {
    // One attachment with a read-only, read committed transaction, held for the whole run so that
    // opening the list never pays for attaching.
    rawclient::Attachment a;
    explicit Raw(const QByteArray &path) : a(path, true) {}
    // Each call allocates, prepares in dialect 3 and drops its own statement, so every timing
    // includes the prepare, as reopening the query does. The description area is sized for 10
    // columns. Each described column gets its own 264-byte slot at offset i*264 and its own null
    // indicator. Fetching stops after 30 rows, or earlier when isc_dsql_fetch returns non-zero at
    // the end of the result.
    int open30()
    {
        ISC_STATUS_ARRAY st;
        isc_stmt_handle stmt = 0;
        check(st, isc_dsql_allocate_statement(st, &a.db, &stmt));
        std::vector<char> daBuf(XSQLDA_LENGTH(10));
        auto *da = reinterpret_cast<XSQLDA *>(daBuf.data());
        da->version = SQLDA_VERSION1;
        da->sqln = 10;
        check(st, isc_dsql_prepare(st, &a.tr, &stmt, 0, kList, 3, da));
        std::vector<char> data(10 * 264);
        std::vector<short> ind(10);
        for (int i = 0; i < da->sqld; ++i) {
            da->sqlvar[i].sqldata = data.data() + i * 264;
            da->sqlvar[i].sqlind = &ind[size_t(i)];
        }
        check(st, isc_dsql_execute(st, &a.tr, &stmt, 1, nullptr));
        int rows = 0;
        while (rows < 30 && isc_dsql_fetch(st, &stmt, 1, da) == 0)
            ++rows;
        isc_dsql_free_statement(st, &stmt, DSQL_drop);
        return rows;
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The defaults are 100,000 contracts and 300 rounds, and atoi turns text that is not a number
    // into 0.
    const int contracts = argc > 1 ? atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 300;
    QTemporaryDir dir;
    const QString bigPath = dir.filePath(QStringLiteral("BANK.dbe"));
    const QString emptyPath = dir.filePath(QStringLiteral("EMPTY.dbe"));
    QElapsedTimer t;
    t.start();
    bank::createBank(bigPath, QString());
    bank::addContracts(bigPath, QString(), contracts);
    // This second database is made without contracts and is the baseline of the memory figures.
    bank::createBank(emptyPath, QString());
    std::printf("made %d contracts in %.1f s\n", contracts, t.elapsed() / 1000.0);

    // The transaction's read_committed, rec_version and read match the raw attachment's reading
    // transaction, so both sides read under the same isolation.
    auto setUp = [](TIBDatabase &db, TIBTransaction &tr, TIBQuery &q, const QString &path) {
        db.setObjectName(QStringLiteral("IBDatabase1"));
        tr.setObjectName(QStringLiteral("IBTransaction1"));
        q.setObjectName(QStringLiteral("IBQuery1"));
        db.SetDatabaseName(path);
        db.Params() = bank::connectionParams(QString());
        db.SetDefaultTransaction(&tr);
        tr.SetDefaultDatabase(&db);
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version") << QStringLiteral("read");
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
    };
    // What the main window does: close, set the statement, open, and the grid
    // asks for its first screenful.
    auto openList = [](TIBQuery &q) {
        q.Close();
        q.SQL().Clear();
        q.SQL().Add(QString::fromLatin1(kList));
        q.Open();
        // Asks only for the rows still missing to 30. With none after Open it asks for 30.
        q.fetchMore(30 - q.rowCount());
        return q.rowCount();
    };
    // What painting those rows then reads.
    auto readTexts = [](TIBQuery &q) {
        // Sums the length of every cell's text. The totals go into chars, which is printed, so the
        // reading keeps a use.
        qsizetype chars = 0;
        for (int r = 0; r < q.rowCount(); ++r)
            for (int c = 0; c < q.FieldCount(); ++c)
                chars += q.rowText(r, c).size();
        return chars;
    };

    // Memory: an empty list first, then the full one to its first screen.
    TIBDatabase emptyDb;
    TIBTransaction emptyTr;
    TIBQuery emptyQ;
    setUp(emptyDb, emptyTr, emptyQ, emptyPath);
    openList(emptyQ);
    // The raw attachment and one raw opening come before the empty reading, so their memory is in
    // the baseline and the difference is the full list's alone.
    Raw raw(bigPath.toUtf8());
    raw.open30();
    const long rssEmpty = rssKb();

    TIBDatabase db;
    TIBTransaction tr;
    TIBQuery q;
    setUp(db, tr, q, bigPath);
    // Fewer than 30 rows means too few contracts were made, and the figures would not be of a
    // first screenful.
    if (openList(q) != 30) {
        std::fprintf(stderr, "expected 30 rows\n");
        return 1;
    }
    const long rssFull = rssKb();

    std::vector<double> viaQuery;
    std::vector<double> viaApi;
    std::vector<double> reading;
    qsizetype chars = 0;
    // Each round times the TIBQuery reopening, the reading of its texts and the raw opening, one
    // after the other, in ms.
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer e;
        e.start();
        openList(q);
        viaQuery.push_back(e.nsecsElapsed() / 1e6);
        e.restart();
        chars += readTexts(q);
        reading.push_back(e.nsecsElapsed() / 1e6);
        e.restart();
        raw.open30();
        viaApi.push_back(e.nsecsElapsed() / 1e6);
    }
    const double mq = rawclient::median(viaQuery);
    const double ma = rawclient::median(viaApi);
    const double mr = rawclient::median(reading);
    // Five more reopenings after the timed ones, so the last memory reading follows rounds + 5
    // reopenings of one query.
    for (int i = 0; i < 5; ++i)
        openList(q);
    const long rssAfter = rssKb();
    std::printf("first 30 rows of %d contracts, median of %d rounds:\n", contracts, rounds);
    std::printf("  TIBQuery            %8.3f ms\n", mq);
    std::printf("  client library      %8.3f ms\n", ma);
    // Above 1 means TIBQuery took longer. For example, 1.2 ms against 1.0 ms prints 1.20.
    std::printf("  ratio               %8.2f (target <= 1.30)\n", mq / ma);
    std::printf("  then reading the %d cells as text: %.3f ms (%lld characters in all rounds)\n",
                30 * q.FieldCount(), mr, static_cast<long long>(chars));
    std::printf("memory: empty list %ld KB, full list to 30 rows %ld KB (+%ld KB), after %d reopenings %ld KB "
                "(target: within 20 MB)\n",
                rssEmpty, rssFull, rssFull - rssEmpty, rounds + 5, rssAfter);
    return 0;
}
