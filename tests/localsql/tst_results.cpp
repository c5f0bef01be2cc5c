// Results of the query dataset: sums as SQLite 3.43 and later add them,
// the values of a row as their kinds, Refresh without a change in the file,
// and half-read results while another program fills the WAL.
#include "core/formatsettings.h"
#include "localsql/connection.h"
#include "localsql/query.h"
#include "otherprogram.h"
#include "statementruns.h"
#include "warehousefixture.h"

#include <QDate>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <sqlite3.h>

namespace {

std::unique_ptr<TQuery> query(const QString &sql)
{
    auto q = std::make_unique<TQuery>();
    q->setObjectName(QStringLiteral("Query1"));
    q->SetDatabaseName(QStringLiteral("zapasy"));
    q->SQL().Add(sql);
    return q;
}

// The events that a dataset sends, in order.
QStringList recordEvents(TDataSet *ds, QObject *context, QStringList *out)
{
    QObject::connect(ds, &TDataSet::dataSetChanged, context, [out] { *out << "dataSetChanged"; });
    QObject::connect(ds, &TDataSet::stateChanged, context, [out] { *out << "stateChanged"; });
    QObject::connect(ds, &TDataSet::currentChanged, context, [out](int row) { *out << QStringLiteral("current %1").arg(row); });
    return *out;
}

} // namespace

class TstResults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sumAddsWithCompensation_data();
    void sumAddsWithCompensation();
    void sumAndTotalOnAnyConnection_data();
    void sumAndTotalOnAnyConnection();

    void valuesKeepTheirKinds();
    void manyRowsReadBackWhole();

    void refreshWithoutChangeKeepsTheResult();
    void refreshAfterAWriteRunsAgain_data();
    void refreshAfterAWriteRunsAgain();
    void refreshAfterTheFileWasReplacedReadsTheNewFile();

    void halfReadResultsLetTheWalStartOver();

private:
    std::unique_ptr<WarehouseFixture> m_db;
};

void TstResults::initTestCase()
{
    runs::install();
}

void TstResults::init()
{
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    m_db = std::make_unique<WarehouseFixture>();
    runs::clear();
}

void TstResults::cleanup()
{
    runs::clear();
    m_db.reset();
}

// The lines' values as stored: quantity and price. The expected sum is the
// exact decimal sum, worked out by hand.
void TstResults::sumAddsWithCompensation_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QVariant>("sum");
    QTest::addColumn<QString>("text");
    QTest::newRow("ten tenths") << "(1, 0.1),(1, 0.1),(1, 0.1),(1, 0.1),(1, 0.1),(1, 0.1),(1, 0.1),(1, 0.1),(1, 0.1),(1, 0.1)"
                                << QVariant(1.0) << "1";
    QTest::newRow("prices in kopiykas") << "(3, 19.99),(7, 0.07),(1, 1000000.01),(2, 0.35),(11, 4.19)"
                                        << QVariant(1000107.26) << "1000107,26";
    QTest::newRow("a large value cancelled") << "(1, 1e100),(1, 1.0),(1, -1e100)" << QVariant(1.0) << "1";
    QTest::newRow("integers, in a real field") << "(2, 3),(4, 5)" << QVariant(26.0) << "26";
    QTest::newRow("nulls are left out") << "(NULL, 1.5),(2, NULL),(1, 0.25)" << QVariant(0.25) << "0,25";
    QTest::newRow("only nulls") << "(NULL, 1.5),(2, NULL)" << QVariant() << "";
    QTest::newRow("no lines") << "" << QVariant() << "";
}

void TstResults::sumAddsWithCompensation()
{
    QFETCH(QString, lines);
    QFETCH(QVariant, sum);
    QFETCH(QString, text);
    if (!lines.isEmpty())
        m_db->exec("INSERT INTO IncomeComp (QuantityInc, PricePurch) VALUES " + lines);
    auto q = query(QStringLiteral("SELECT SUM(QuantityInc*PricePurch) FROM IncomeComp"));
    q->Open();
    TField *total = q->FieldByName(QStringLiteral("SUM OF  QuantityInc * Pri"));
    QCOMPARE(total->Value().isNull(), sum.isNull());
    if (!sum.isNull()) {
        QCOMPARE(total->Value().typeId(), sum.typeId());
        QCOMPARE(total->Value(), sum);   // exactly, no tail
    }
    QCOMPARE(total->AsString(), text);
}

// sum() and total() as SQLite documents them, on a connection of the
// engine's: integers exact with an overflow error, NULLs left out.
void TstResults::sumAndTotalOnAnyConnection_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("sum");     // the result's kind and value (17 digits), or the error
    QTest::addColumn<QString>("total");
    QTest::newRow("ten tenths") << "(0.1),(0.1),(0.1),(0.1),(0.1),(0.1),(0.1),(0.1),(0.1),(0.1)" << "real 1" << "real 1";
    QTest::newRow("integers") << "(1),(2),(NULL),(4)" << "integer 7" << "real 7";
    QTest::newRow("integer overflow") << "(9223372036854775807),(1)" << "error: integer overflow"
                                      << "real 9.2233720368547758e+18";
    QTest::newRow("overflow, then a real") << "(9223372036854775807),(1),(0.5)" << "real 9.2233720368547758e+18"
                                           << "real 9.2233720368547758e+18";
    QTest::newRow("only nulls") << "(NULL),(NULL)" << "null" << "real 0";
    QTest::newRow("text as a number") << "('1.25'),(2)" << "real 3.25" << "real 3.25";
}

void TstResults::sumAndTotalOnAnyConnection()
{
    QFETCH(QString, values);
    QFETCH(QString, sum);
    QFETCH(QString, total);
    localsql::Connection conn(m_db->databasePath());
    conn.exec("CREATE TEMP TABLE v (x)");
    conn.exec(("INSERT INTO v VALUES " + values).toUtf8().constData());
    auto result = [&](const char *sql) {
        localsql::Statement st(conn.handle(), sql);
        if (sqlite3_step(st.get()) != SQLITE_ROW)
            return "error: " + conn.lastError();
        switch (sqlite3_column_type(st.get(), 0)) {
        case SQLITE_INTEGER:
            return "integer " + QString::number(sqlite3_column_int64(st.get(), 0));
        case SQLITE_FLOAT:
            return "real " + QString::number(sqlite3_column_double(st.get(), 0), 'g', 17);
        case SQLITE_NULL:
            return QStringLiteral("null");
        default:
            return QStringLiteral("text");
        }
    };
    QCOMPARE(result("SELECT sum(x) FROM v"), sum);
    QCOMPARE(result("SELECT total(x) FROM v"), total);
    // As a window function too.
    QCOMPARE(result("SELECT sum(x) OVER () FROM v LIMIT 1"), sum);
}

// Each value comes back as its kind: whole numbers as 64-bit integers,
// reals as doubles, texts whole (an empty text is not NULL), dates as dates.
void TstResults::valuesKeepTheirKinds()
{
    const QString longText = QString(300, QChar(0x0436)) + QStringLiteral("😀");
    m_db->exec(QStringLiteral("INSERT INTO Income (ID, Data, ContrID) VALUES"
                              " (9007199254740993, '2008-06-07', -2147483649), (2, '2008-02-30', NULL), (3, NULL, 0)"));
    m_db->exec(QStringLiteral("INSERT INTO Goods (ID, Name, Unit, PricePurch) VALUES (1, '%1', '', 20.5), (2, NULL, 'кг', -0.0)")
                   .arg(longText));
    auto q = query(QStringLiteral("SELECT ID, Data, ContrID FROM Income"));
    q->Open();   // in the order of ID
    QCOMPARE(q->Fields(1)->Value(), QVariant(QStringLiteral("2008-02-30")));   // no such day: the text
    QVERIFY(q->Fields(2)->Value().isNull());
    q->Next();
    QVERIFY(q->Fields(1)->IsNull());
    QCOMPARE(q->Fields(2)->Value(), QVariant(qlonglong(0)));
    q->Next();
    QCOMPARE(q->Fields(0)->Value(), QVariant(qlonglong(9007199254740993LL)));
    QCOMPARE(q->Fields(0)->Value().typeId(), QMetaType::LongLong);
    QCOMPARE(q->Fields(1)->Value(), QVariant(QDate(2008, 6, 7)));
    QCOMPARE(q->Fields(2)->Value(), QVariant(qlonglong(-2147483649LL)));

    auto g = query(QStringLiteral("SELECT Name, Unit, PricePurch FROM Goods"));
    g->Open();
    QCOMPARE(g->Fields(0)->Value(), QVariant(longText));
    QCOMPARE(g->Fields(1)->Value().typeId(), QMetaType::QString);
    QVERIFY(!g->Fields(1)->IsNull());
    QCOMPARE(g->Fields(1)->AsString(), QString());
    QCOMPARE(g->Fields(2)->Value(), QVariant(20.5));
    g->Next();
    QVERIFY(g->Fields(0)->IsNull());
    QCOMPARE(g->Fields(1)->Value(), QVariant(QStringLiteral("кг")));
    QCOMPARE(g->Fields(2)->Value().typeId(), QMetaType::Double);
}

// Thousands of rows with texts that repeat down a column (units), texts
// that do not (names, some longer than 255 bytes), whole and fractional
// prices and NULLs: every value reads back as stored.
void TstResults::manyRowsReadBackWhole()
{
    const QStringList units = {"кг", "шт.", "л"};
    auto name = [](int i) {
        return i % 7 == 0 ? QStringLiteral("Товар %1 ").arg(i) + QString(200, QChar(0x0457)) : QStringLiteral("Товар %1").arg(i);
    };
    QStringList rows;
    for (int i = 1; i <= 3000; ++i)
        rows << QStringLiteral("(%1, '%2', %3, %4)")
                    .arg(i)
                    .arg(name(i))
                    .arg(i % 11 == 0 ? QStringLiteral("NULL") : "'" + units.at(i % 3) + "'")
                    .arg(i % 2 ? QString::number(i) : QStringLiteral("%1.25").arg(i));
    m_db->exec("INSERT INTO Goods (ID, Name, Unit, PricePurch) VALUES " + rows.join(','));
    auto q = query(QStringLiteral("SELECT ID, Name, Unit, PricePurch FROM Goods"));
    q->Open();
    q->Last();
    QCOMPARE(q->RecNo(), 2999);
    int i = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        ++i;
        QCOMPARE(q->Fields(0)->Value(), QVariant(qlonglong(i)));
        QCOMPARE(q->Fields(1)->AsString(), name(i));
        if (i % 11 == 0)
            QVERIFY(q->Fields(2)->IsNull());
        else
            QCOMPARE(q->Fields(2)->Value(), QVariant(units.at(i % 3)));
        QCOMPARE(q->Fields(3)->Value(), QVariant(i % 2 ? double(i) : i + 0.25));
    }
    QCOMPARE(i, 3000);
}

// Nothing committed between Open and Refresh: the statement runs once, the
// rows stay, the first row is current and the controls hear what an open
// tells them.
void TstResults::refreshWithoutChangeKeepsTheResult()
{
    // A file in WAL mode, as the warehouse tool makes it: a rollback-mode
    // file's first statement is stepped once more before the switch to WAL.
    m_db->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    m_db->exec(QStringLiteral("INSERT INTO GoodGroups (ID, TypeName) VALUES (1, 'Напої'), (2, 'Бакалія'), (3, 'Чай')"));
    auto q = query(QStringLiteral("SELECT TypeName FROM GoodGroups WHERE TypeName <> :Skip"));
    q->ParamByName(QStringLiteral("Skip"))->SetAsString(QStringLiteral("Чай"));
    QObject context;
    QStringList events;
    recordEvents(q.get(), &context, &events);
    q->Open();
    const QStringList openEvents = events;
    QCOMPARE(openEvents, (QStringList{"dataSetChanged", "stateChanged", "current 0"}));
    q->Next();
    events.clear();
    q->Refresh();
    QCOMPARE(events, openEvents);
    QCOMPARE(runs::count(q->translatedSql()), 1);
    QCOMPARE(q->RecNo(), 0);
    QVERIFY(q->Bof());
    QStringList names;
    for (; !q->Eof(); q->Next())
        names << q->FieldByName(QStringLiteral("TypeName"))->AsString();
    QCOMPARE(names, (QStringList{"Напої", "Бакалія"}));

    // A parameter changed while open runs the statement with its new value.
    q->ParamByName(QStringLiteral("Skip"))->SetAsString(QStringLiteral("Напої"));
    q->Refresh();
    QCOMPARE(runs::count(q->translatedSql()), 2);
    QCOMPARE(q->FieldByName(QStringLiteral("TypeName"))->AsString(), QStringLiteral("Бакалія"));
}

// A change committed between Open and Refresh by another program, or by
// the program's own live result, makes Refresh run the statement again.
void TstResults::refreshAfterAWriteRunsAgain_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("another program") << "shell";
    QTest::newRow("a live result of this program") << "live";
    QTest::newRow("another program, result half read") << "shell, half read";
}

void TstResults::refreshAfterAWriteRunsAgain()
{
    QFETCH(QString, writer);
    // A file in WAL mode, as the warehouse tool makes it: a rollback-mode
    // file's first statement is stepped once more before the switch to WAL.
    m_db->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    QString rows;
    for (int i = 1; i <= 300; ++i)
        rows += QStringLiteral("%1(%2, 'Група %2')").arg(i > 1 ? "," : "").arg(i);
    m_db->exec("INSERT INTO GoodGroups (ID, TypeName) VALUES " + rows);
    auto q = query(QStringLiteral("SELECT TypeName FROM GoodGroups"));
    q->Open();
    if (!writer.contains("half read"))
        q->Last();
    QCOMPARE(q->FieldByName("TypeName")->AsString(), writer.contains("half read") ? "Група 1" : "Група 300");

    if (writer.startsWith("shell")) {
        const other::Result r = other::run(m_db->databasePath(), "UPDATE GoodGroups SET TypeName = 'Нова' WHERE ID = 1;");
        QVERIFY2(r.code == 0, qPrintable(r.error));
    } else {
        auto live = query(QStringLiteral("SELECT ID, TypeName FROM GoodGroups"));
        live->SetRequestLive(true);
        live->Open();
        live->Edit();
        live->FieldByName("TypeName")->SetAsString("Нова");
        live->Post();
    }
    q->Refresh();
    QCOMPARE(runs::count(q->translatedSql()), 2);
    QCOMPARE(q->RecNo(), 0);
    QCOMPARE(q->FieldByName("TypeName")->AsString(), QStringLiteral("Нова"));
}

// Another program moves a changed copy over the file and writes nothing
// else: Refresh reads the new file, though the old one's version stands.
void TstResults::refreshAfterTheFileWasReplacedReadsTheNewFile()
{
    m_db->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    m_db->exec(QStringLiteral("INSERT INTO GoodGroups (ID, TypeName) VALUES (1, 'Напої')"));
    auto q = query(QStringLiteral("SELECT TypeName FROM GoodGroups"));
    q->Open();
    QCOMPARE(q->FieldByName("TypeName")->AsString(), QStringLiteral("Напої"));

    const QString path = m_db->databasePath();
    const QString copy = m_db->dir() + QStringLiteral("/copy.sqlite");
    QCOMPARE(other::run(path, QStringLiteral(".backup '%1'").arg(copy)).code, 0);
    QCOMPARE(other::run(copy, QStringLiteral("PRAGMA journal_mode = DELETE; UPDATE GoodGroups SET TypeName = 'Соки'")).code, 0);
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(copy, path));

    q->Refresh();
    QCOMPARE(q->FieldByName("TypeName")->AsString(), QStringLiteral("Соки"));
}

// Results left half read while another program commits many transactions:
// the -wal file stays bounded, and the rows read later are those of the
// result's own snapshot.
void TstResults::halfReadResultsLetTheWalStartOver()
{
    // 20,000 receipt lines, each with a text of its own (the supplier).
    m_db->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
        " INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz)"
        " SELECT i, i % 97, i, i * 0.01, 0 FROM n"));
    auto lines = query(QStringLiteral("SELECT IncomeID, GoodsID, QuantityInc, PricePurch FROM IncomeComp"));
    auto total = query(QStringLiteral("SELECT SUM(QuantityInc*PricePurch) FROM IncomeComp"));
    lines->Open();
    total->Open();
    QVERIFY(localsql::Database::open(m_db->databasePath())->walMode());
    lines->MoveBy(99);
    QCOMPARE(lines->FieldByName("IncomeID")->AsString(), QStringLiteral("100"));

    // 1,500 transactions of 500 lines, as many as the -wal file takes where
    // no checkpoint can complete.
    QTemporaryFile script;
    QVERIFY(script.open());
    for (int t = 0; t < 1500; ++t)
        script.write(QStringLiteral("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
                                    " INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz)"
                                    " SELECT %1, i, 1, 1.5, 0 FROM n; COMMIT;\n")
                         .arg(100000 + t)
                         .toUtf8());
    script.write(".print done\n");
    script.close();
    QProcess shell;
    shell.setStandardInputFile(script.fileName());
    shell.start(QStringLiteral("sqlite3"), {m_db->databasePath()});
    qint64 largest = 0;
    const QString wal = m_db->databasePath() + "-wal";
    QDeadlineTimer deadline(120000);
    // The program waits for input meanwhile, as at its main window.
    while (shell.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        largest = qMax(largest, QFileInfo(wal).size());
    }
    QCOMPARE(shell.exitCode(), 0);
    QVERIFY(QString::fromUtf8(shell.readAllStandardOutput()).contains("done"));
    largest = qMax(largest, QFileInfo(wal).size());
    QVERIFY2(largest < 16 * 1024 * 1024, qPrintable(QString::number(largest)));

    // The rest of the result is the table as it was when it ran: 20,000 lines.
    QCOMPARE(m_db->scalar("SELECT count(*) FROM IncomeComp").toInt(), 770000);
    int count = 100;
    qlonglong idSum = 0;
    for (lines->Next(); !lines->Eof(); lines->Next()) {
        ++count;
        idSum += lines->FieldByName("IncomeID")->Value().toLongLong();
        QCOMPARE(lines->FieldByName("QuantityInc")->Value().toLongLong(),
                 lines->FieldByName("IncomeID")->Value().toLongLong());
    }
    QCOMPARE(count, 20000);
    QCOMPARE(idSum, qlonglong(20000) * 20001 / 2 - qlonglong(100) * 101 / 2);
    QCOMPARE(lines->RecNo(), 19999);
}

QTEST_GUILESS_MAIN(TstResults)
#include "tst_results.moc"
