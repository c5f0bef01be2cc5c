// The warehouse database tools: schema and demo data, make_warehouse and
// scripts/demo-tovarnia.
#include "core/formatsettings.h"
#include "demodata.h"
#include "localsql/aliases.h"
#include "localsql/query.h"
#include "schema.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

QList<QStringList> rows(const QString &db, const QString &sql)
{
    // The false flag is passed as the test code passes it elsewhere; the whole result set is read
    // before the function returns.
    const warehouse::SqliteFile file(db, false);
    sqlite3 *h = file.handle();
    sqlite3_stmt *st = nullptr;
    QList<QStringList> out;
    // Each row becomes one list of column texts. A NULL column comes back from sqlite3_column_text
    // as a null pointer and becomes a null QString. If the statement fails to prepare, the error
    // is logged and an empty list is returned, so callers see it as no rows.
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList r;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                r << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            out << r;
        }
    } else {
        qWarning() << sqlite3_errmsg(h);
    }
    sqlite3_finalize(st);
    return out;
}

// Returns the first column of the first row, or a null QString when there is none. A failing query
// therefore compares unequal to any count, such as "0".
QString one(const QString &db, const QString &sql)
{
    const auto r = rows(db, sql);
    return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
}

} // namespace

class TstWarehouseTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void demoData();
    void demoDataThroughTheAlias();
    void refusesAnExistingFile();
    void makeWarehouseCommand();
    void demoScriptIsIdempotent();

private:
    // m_dir and the database in it are shared by every slot. refusesAnExistingFile relies on
    // initTestCase having already made m_db.
    QTemporaryDir m_dir;
    QString m_db;
};

void TstWarehouseTools::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = m_dir.filePath("demo.sqlite");
    warehouse::DemoOptions o;
    o.goods = 50;
    o.receiptLines = 400;
    // The counts are the ones demoData expects: 50 goods and 400 receipt lines.
    warehouse::createWarehouse(m_db, o);
}

void TstWarehouseTools::demoData()
{
    QCOMPARE(one(m_db, "SELECT count(*) FROM Goods"), QStringLiteral("50"));
    QCOMPARE(one(m_db, "SELECT count(*) FROM IncomeComp"), QStringLiteral("400"));
    QCOMPARE(one(m_db, "SELECT count(*) FROM RealizComp"), QStringLiteral("240"));
    QVERIFY(one(m_db, "SELECT count(*) FROM GoodGroups").toInt() >= 5);
    QVERIFY(one(m_db, "SELECT count(*) FROM Contract").toInt() >= 10);

    // Suppliers and clients of both legal forms.
    QCOMPARE(rows(m_db, "SELECT DISTINCT ContrType, Organiz FROM Contragent ORDER BY 1, 2"),
             (QList<QStringList>{{"Клієнт", "фіз."}, {"Клієнт", "юр."}, {"Постач", "фіз."}, {"Постач", "юр."}}));
    QCOMPARE(one(m_db, "SELECT type FROM pragma_table_info('Contragent') WHERE name = 'ContrType'"),
             QStringLiteral("VARCHAR(6)"));
    // Receipts come from suppliers, sales go to clients.
    QCOMPARE(one(m_db, "SELECT count(*) FROM Income I, Contragent K WHERE I.ContrID = K.ID AND K.ContrType <> 'Постач'"),
             QStringLiteral("0"));
    QCOMPARE(one(m_db, "SELECT count(*) FROM Realiz R, Contragent K WHERE R.ContrID = K.ID AND K.ContrType <> 'Клієнт'"),
             QStringLiteral("0"));
    // Sold-out lines and lines in stock.
    QVERIFY(one(m_db, "SELECT count(*) FROM IncomeComp WHERE QuantityRealiz = QuantityInc").toInt() > 0);
    QVERIFY(one(m_db, "SELECT count(*) FROM IncomeComp WHERE QuantityRealiz < QuantityInc").toInt() > 0);
    // Dates as ISO text over several years.
    QCOMPARE(one(m_db, "SELECT count(*) FROM Income WHERE date(Data) IS NOT Data"), QStringLiteral("0"));
    QCOMPARE(one(m_db, "SELECT count(*) FROM Contract WHERE date(Data1) IS NOT Data1 OR date(Data2) IS NOT Data2"),
             QStringLiteral("0"));
    // The first four characters are the year. Subtracting them as numbers gives the span, e.g.
    // 2009 - 2005 = 4.
    QVERIFY(one(m_db, "SELECT max(substr(Data, 1, 4)) - min(substr(Data, 1, 4)) FROM Income").toInt() >= 3);
    // Ukrainian names.
    QVERIFY(one(m_db, "SELECT count(*) FROM Goods WHERE Name LIKE '%Сік%'").toInt() > 0);
    // Other programs may write while the client reads.
    QCOMPARE(one(m_db, "PRAGMA journal_mode"), QStringLiteral("wal"));
}

void TstWarehouseTools::demoDataThroughTheAlias()
{
    const QString ini = m_dir.filePath("aliases.ini");
    // The alias is written to a private ini file, and LOCALSQL_ALIASES points the query layer at
    // that file, so "zapasy" resolves to m_db.
    localsql::AliasRegistry::registerAlias("zapasy", m_db, ini);
    qputenv("LOCALSQL_ALIASES", ini.toLocal8Bit());
    app::FormatSettings::load(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    TQuery q;
    q.setObjectName("Query1");
    q.SetDatabaseName("zapasy");
    q.SQL().Add("SELECT  T.ID, G.TypeName, T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz "
                "FROM Goods T, GoodGroups G, IncomeComp Q WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND "
                "(Q.QuantityInc-Q.QuantityRealiz) > 0");
    // The parameter text is in upper case while the stored name is "Сік", so the match must ignore
    // Cyrillic case.
    q.SQL().SetText(q.SQL().Text() + " AND lower(T.Name) LIKE lower(:ChooseName)");
    q.ParamByName("ChooseName")->SetAsString("%СІК%");
    q.Open();
    QVERIFY(!q.Eof());
    QVERIFY(q.FieldByName("Name")->AsString().contains(QStringLiteral("Сік")));
    // The unnamed expression column is reached by this name.
    QVERIFY(q.FieldByName("QuantityInc - QuantityRea")->AsString().toDouble() > 0);
    q.Close();

    // SQLite reads a double-quoted word that names no column as a string literal, so this matches
    // the text Постач.
    q.SQL().SetText("SELECT Name FROM Contragent WHERE ContrType=\"Постач\"");
    q.Open();
    QVERIFY(!q.Eof());
}

void TstWarehouseTools::refusesAnExistingFile()
{
    const QString before = one(m_db, "SELECT count(*) FROM Goods");
    try {
        warehouse::createWarehouse(m_db, warehouse::DemoOptions());
        QFAIL("no exception");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("'%1' exists already").arg(m_db));
    }
    // The failed call must leave the existing file untouched, with its row count unchanged.
    QCOMPARE(one(m_db, "SELECT count(*) FROM Goods"), before);
}

void TstWarehouseTools::makeWarehouseCommand()
{
    const QString tool = qEnvironmentVariable("MAKE_WAREHOUSE");
    QVERIFY(QFileInfo(tool).isExecutable());
    const QString db = m_dir.filePath("cmd/zapasy.sqlite");
    const QString ini = m_dir.filePath("cmd/cfg/aliases.ini");
    // Only cmd is made here. The cfg folder is not, so the alias lookup below passes only if the
    // tool creates the ini's folder itself.
    QDir().mkpath(m_dir.filePath("cmd"));

    QProcess p;
    p.start(tool, {"--db", db, "--aliases", ini, "--goods", "12", "--receipt-lines", "30"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(one(db, "SELECT count(*) FROM IncomeComp"), QStringLiteral("30"));
    QCOMPARE(localsql::AliasRegistry::lookup("zapasy", ini), db);

    // A second run on the same path must stop with exit code 1 and the "exists already" message.
    p.start(tool, {"--db", db, "--aliases", ini});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().contains("exists already"));

    // A non-numeric count must give exit code 2 before any file is created.
    p.start(tool, {"--db", m_dir.filePath("cmd/other.sqlite"), "--goods", "many"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(!QFile::exists(m_dir.filePath("cmd/other.sqlite")));
}

void TstWarehouseTools::demoScriptIsIdempotent()
{
    const QString script = qEnvironmentVariable("PROJECT_ROOT") + "/scripts/demo-tovarnia";
    const QString data = m_dir.filePath("data");
    QProcess p;
    // The script takes the build root and the data folder as its two arguments.
    p.start("bash", {script, qEnvironmentVariable("BUILD_ROOT"), data});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    const QString db = data + "/zapasy.sqlite";
    QVERIFY(QFile::exists(db));
    QCOMPARE(localsql::AliasRegistry::lookup("zapasy", data + "/aliases.ini"), db);
    QFile env(data + "/env");
    QVERIFY(env.open(QIODevice::ReadOnly));
    QCOMPARE(env.readAll().trimmed(), ("export LOCALSQL_ALIASES=" + data + "/aliases.ini").toUtf8());
    env.close();

    // A second run keeps the database as it is.
    const QString marker = one(db, "SELECT count(*) FROM Goods");
    // One row is removed between runs. If the second run rebuilt or refilled the database, the
    // count would not be N - 1 afterwards.
    warehouse::SqliteFile(db, false).exec(QStringLiteral("DELETE FROM Goods WHERE ID = 1"));
    p.start("bash", {script, qEnvironmentVariable("BUILD_ROOT"), data});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(one(db, "SELECT count(*) FROM Goods").toInt(), marker.toInt() - 1);
    QCOMPARE(localsql::AliasRegistry::lookup("zapasy", data + "/aliases.ini"), db);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstWarehouseTools)
#include "tst_warehouse_tools.moc"
