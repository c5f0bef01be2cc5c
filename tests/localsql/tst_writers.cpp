// Other writers of the warehouse file while the program's results are open:
// another process (the sqlite3 shell) writes without waiting, every result
// keeps the tables as they were when its statement ran, live posts change
// exactly their row, and writers wait a short while for one another.
#include "core/formatsettings.h"
#include "localsql/query.h"
#include "otherprogram.h"
#include "warehousefixture.h"

#include <QtTest>
#include <memory>

namespace {

std::unique_ptr<TQuery> query(const QStringList &lines, const QString &name = QStringLiteral("Query1"))
{
    auto q = std::make_unique<TQuery>();
    q->setObjectName(name);
    q->SetDatabaseName(QStringLiteral("zapasy"));
    for (const QString &l : lines)
        q->SQL().Add(l);
    return q;
}

QStringList rest(TQuery &q, const QString &field)
{
    QStringList out;
    for (; !q.Eof(); q.Next())
        out << q.FieldByName(field)->AsString();
    return out;
}

const QStringList statBuy = {
    QStringLiteral("SELECT Income.ID, Income.Data, Contragent.Name,Goods.Name, "), QStringLiteral("IncomeComp.QuantityInc,"),
    QStringLiteral("IncomeComp.PricePurch, IncomeComp.QuantityInc*IncomeComp.PricePurch"),
    QStringLiteral("FROM  Income, IncomeComp, Goods, Contragent"), QStringLiteral("WHERE Income.ID=IncomeComp.IncomeID "),
    QStringLiteral("AND IncomeComp.GoodsID=Goods.ID"), QStringLiteral("AND Income.ContrID=Contragent.ID")};

const QString contragents = QStringLiteral("SELECT Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU FROM Contragent");

} // namespace

class TstWriters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fileIsInWalMode();
    void fileHeldInRollbackModeAtOpen();
    void otherProgramWritesWhileResultsAreHalfRead_data();
    void otherProgramWritesWhileResultsAreHalfRead();
    void finishedResultsGiveTheirSnapshotBack();
    void resultKeepsItsSnapshot_data();
    void resultKeepsItsSnapshot();
    void liveScanMeetsEachRowOnce();
    void postWritesOnlyChangedColumns();
    void writeOfAGoneRowIsRefused_data();
    void writeOfAGoneRowIsRefused();
    void writersWaitForEachOther_data();
    void writersWaitForEachOther();
    void dateTimeBounds_data();
    void dateTimeBounds();

private:
    std::unique_ptr<WarehouseFixture> m_db;
};

void TstWriters::init()
{
    app::FormatSettings::load(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    m_db = std::make_unique<WarehouseFixture>();
    m_db->fillSample();
    // Enough lines that no result below is read to its end by opening it.
    m_db->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
        " INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz)"
        " SELECT 1 + i % 2, 101 + i % 4, i, 1, 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
        " INSERT INTO Contragent (Name, ContrType, Organiz) SELECT 'Клієнт ' || (1000 + i), 'Клієнт', 'фіз.' FROM n;"));
}

void TstWriters::cleanup()
{
    m_db.reset();
}

void TstWriters::fileIsInWalMode()
{
    auto q = query({QStringLiteral("SELECT TypeName FROM GoodGroups")});
    q->Open();
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

// Another program reads the file in rollback mode when the program opens it:
// the switch to WAL is not waited for; the program reads and writes through
// one connection until the file is in WAL mode.
void TstWriters::fileHeldInRollbackModeAtOpen()
{
    other::Session reader(m_db->databasePath(), "BEGIN;\nSELECT count(*) FROM Goods;\n.shell sleep 1\nCOMMIT;\n");
    QTRY_VERIFY(other::locked(m_db->databasePath(), true));

    QElapsedTimer opening;
    opening.start();
    auto stats = query(statBuy);
    stats->Open();
    QVERIFY(opening.elapsed() < 1000);   // the busy timeout was not waited out
    QVERIFY(reader.finish());
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));

    auto live = query({contragents}, QStringLiteral("Query2"));
    live->SetRequestLive(true);
    live->Open();
    live->Edit();
    live->FieldByName("Phone")->SetAsString(QStringLiteral("666"));
    live->Post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Phone = '666'")).toInt(), 1);
    QVERIFY(rest(*stats, "ID").size() > 100);

    // Later another program switches the file to WAL and writes while the
    // program reads: the program's next post goes through a connection of
    // its own, not the one whose reading began before that write.
    live->Close();
    stats->Close();
    QCOMPARE(other::run(m_db->databasePath(), QStringLiteral("PRAGMA journal_mode = WAL")).code, 0);
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    stats->Open();
    live->Open();
    QCOMPARE(other::run(m_db->databasePath(), QStringLiteral("UPDATE Goods SET Unit = 'кг' WHERE ID = 101")).code, 0);
    live->Edit();
    live->FieldByName("Phone")->SetAsString(QStringLiteral("667"));
    live->Post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Phone = '667'")).toInt(), 1);
}

void TstWriters::otherProgramWritesWhileResultsAreHalfRead_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    QTest::newRow("GoodGroups") << "INSERT INTO GoodGroups (ID, TypeName) VALUES (7, 'Нова група')"
                                << "SELECT TypeName FROM GoodGroups WHERE ID = 7" << "Нова група";
    QTest::newRow("Goods") << "UPDATE Goods SET Name = 'Сік грушевий' WHERE ID = 101"
                           << "SELECT Name FROM Goods WHERE ID = 101" << "Сік грушевий";
    QTest::newRow("Income") << "DELETE FROM Income WHERE ID = 3" << "SELECT count(*) FROM Income" << "2";
    QTest::newRow("IncomeComp") << "UPDATE IncomeComp SET QuantityRealiz = QuantityInc WHERE GoodsID = 102"
                                << "SELECT count(*) FROM IncomeComp WHERE GoodsID = 102 AND QuantityRealiz < QuantityInc"
                                << "0";
    QTest::newRow("Realiz") << "INSERT INTO Realiz (ID, Data, ContrID) VALUES (3, '2008-06-20', 3)"
                            << "SELECT count(*) FROM Realiz" << "3";
    QTest::newRow("RealizComp") << "DELETE FROM RealizComp WHERE GoodsID = 999" << "SELECT count(*) FROM RealizComp"
                                << "3";
    QTest::newRow("Contragent") << "UPDATE Contragent SET Phone = '111' WHERE ID = 3"
                                << "SELECT Phone FROM Contragent WHERE ID = 3" << "111";
    QTest::newRow("Contract") << "INSERT INTO Contract (NContr, ContrID, Data1, Data2) VALUES ('Д-9', 4, '2008-01-01', '2008-02-01')"
                              << "SELECT count(*) FROM Contract" << "4";
}

void TstWriters::otherProgramWritesWhileResultsAreHalfRead()
{
    QFETCH(QString, sql);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    // Results over every table, none read to its end.
    const QList<QStringList> statements = {
        statBuy,
        {QStringLiteral("SELECT Goods.ID, Goods.Name, Goods.Unit,  "),
         QStringLiteral("IncomeComp.QuantityInc, IncomeComp.PricePurch, IncomeComp.QuantityInc*IncomeComp.PricePurch"),
         QStringLiteral("FROM Goods, IncomeComp"), QStringLiteral("WHERE IncomeComp.GoodsID=Goods.ID")},
        {QStringLiteral("SELECT R.ID, C.Quantity FROM Realiz R, RealizComp C WHERE R.ID=C.RealizID")},
        {QStringLiteral("SELECT T.ID, G.TypeName FROM Goods T, GoodGroups G WHERE T.GroupID = G.ID")},
        {QStringLiteral("SELECT Contract.NContr, Contragent.Name FROM Contragent, Contract WHERE Contract.ContrID=Contragent.ID")},
        {QStringLiteral("SELECT SUM(QuantityInc*PricePurch)"), QStringLiteral("FROM IncomeComp")},
    };
    std::vector<std::unique_ptr<TQuery>> open;
    for (const QStringList &lines : statements) {
        open.push_back(query(lines, QStringLiteral("Query%1").arg(open.size() + 1)));
        open.back()->Open();
    }
    auto live = query({contragents}, QStringLiteral("Live"));
    live->SetRequestLive(true);
    live->Open();
    live->fetchMore(5);
    QVERIFY(!live->allFetched());

    const other::Result r = other::run(m_db->databasePath(), sql);
    QVERIFY2(r.code == 0, qPrintable(r.error));
    QCOMPARE(m_db->scalar(check).toString(), expected);
}

// A result read to its end (a one-row total, a short list) holds no snapshot:
// another program's checkpoint can take the whole log back into the file.
// A result still being read keeps its snapshot, and the checkpoint stops short.
void TstWriters::finishedResultsGiveTheirSnapshotBack()
{
    auto total = query({QStringLiteral("SELECT SUM(QuantityInc*PricePurch)"), QStringLiteral("FROM IncomeComp")});
    total->Open();
    auto groups = query({QStringLiteral("SELECT TypeName FROM GoodGroups")}, QStringLiteral("Query2"));
    groups->Open();
    QCOMPARE(rest(*groups, "TypeName").size(), 4);
    QVERIFY(!total->Eof());
    // Another program writes, then takes its log back (busy: 1 when a reader stops it).
    auto checkpoint = [this] {
        m_db->exec(QStringLiteral("UPDATE Goods SET PricePurch = PricePurch + 1 WHERE ID = 101"));
        return m_db->scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).toString();
    };
    QCOMPARE(checkpoint(), QStringLiteral("0"));

    auto stats = query(statBuy, QStringLiteral("Query3"));
    stats->Open();
    QVERIFY(!stats->allFetched());
    QCOMPARE(checkpoint(), QStringLiteral("1"));
    stats->Close();
    QCOMPARE(checkpoint(), QStringLiteral("0"));
}

void TstWriters::resultKeepsItsSnapshot_data()
{
    QTest::addColumn<bool>("ownPost");
    QTest::newRow("another program") << false;
    QTest::newRow("the program's own live result") << true;
}

void TstWriters::resultKeepsItsSnapshot()
{
    QFETCH(bool, ownPost);
    auto stats = query(statBuy);
    stats->Open();
    QVERIFY(!stats->allFetched());
    const QString supplier = stats->FieldByName("Name")->AsString();
    const int total = m_db->scalar(QStringLiteral("SELECT count(*) FROM IncomeComp C, Income I, Goods G, Contragent K "
                                                  "WHERE I.ID = C.IncomeID AND C.GoodsID = G.ID AND I.ContrID = K.ID"))
                          .toInt();

    if (ownPost) {
        auto live = query({contragents}, QStringLiteral("Query2"));
        live->SetRequestLive(true);
        live->Open();
        while (live->FieldByName("Name")->AsString() != supplier)
            live->Next();
        live->Edit();
        live->FieldByName("Name")->SetAsString(QStringLiteral("Перейменований"));
        live->Post();
    } else {
        const other::Result r = other::run(m_db->databasePath(),
                              QStringLiteral("UPDATE Contragent SET Name = 'Перейменований' WHERE Name = '%1';"
                                             "DELETE FROM IncomeComp WHERE rowid IN (SELECT rowid FROM IncomeComp WHERE GoodsID < 999 LIMIT 20);")
                                  .arg(QString(supplier).replace('\'', "''")));
        QVERIFY2(r.code == 0, qPrintable(r.error));
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Name = 'Перейменований'")).toInt(), 1);

    // Rows read after the change agree with the rows read before it.
    QStringList ids, names;
    for (; !stats->Eof(); stats->Next()) {
        names << stats->FieldByName("Name")->AsString();
        ids << stats->FieldByName("ID")->AsString();
    }
    QCOMPARE(names.size(), total);
    QVERIFY(!names.contains(QStringLiteral("Перейменований")));
    QVERIFY(names.contains(supplier));

    // The statement run again sees every committed change.
    stats->Close();
    stats->Open();
    QStringList after;
    for (; !stats->Eof(); stats->Next())
        after << stats->FieldByName("Name")->AsString();
    QVERIFY(after.contains(QStringLiteral("Перейменований")));
    QVERIFY(!after.contains(supplier));
    QCOMPARE(after.size(), ownPost ? total : total - 20);
}

void TstWriters::liveScanMeetsEachRowOnce()
{
    // The scan follows the index; a renamed row moves to its end.
    m_db->exec(QStringLiteral("CREATE INDEX ContragentKindName ON Contragent (ContrType, Name)"));
    const int clients = m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE ContrType = 'Клієнт'")).toInt();
    auto q = query({contragents + " WHERE ContrType=\"Клієнт\""});
    q->SetRequestLive(true);
    q->Open();
    const QString first = q->FieldByName("Name")->AsString();
    q->Edit();
    q->FieldByName("Name")->SetAsString(QStringLiteral("ЯЯЯ останній"));
    q->Post();
    QCOMPARE(q->FieldByName("Name")->AsString(), QStringLiteral("ЯЯЯ останній"));   // shown at once
    q->Next();
    q->Edit();
    q->FieldByName("Phone")->SetAsString(QStringLiteral("222"));
    q->Post();

    q->First();
    const QStringList names = rest(*q, "Name");
    QCOMPARE(names.size(), clients);
    QCOMPARE(names.count(QStringLiteral("ЯЯЯ останній")), 1);
    QVERIFY(!names.contains(first));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Phone = '222'")).toInt(), 1);
}

void TstWriters::postWritesOnlyChangedColumns()
{
    auto q = query({contragents + " WHERE ContrType=\"Клієнт\""});
    q->SetRequestLive(true);
    q->Open();
    const QString name = q->FieldByName("Name")->AsString();
    // Another program changes the address of the row this result has read.
    const other::Result r = other::run(m_db->databasePath(),
                          QStringLiteral("UPDATE Contragent SET Adress = 'нова адреса' WHERE Name = '%1'")
                              .arg(QString(name).replace('\'', "''")));
    QVERIFY2(r.code == 0, qPrintable(r.error));
    q->Edit();
    q->FieldByName("Phone")->SetAsString(QStringLiteral("333"));
    q->Post();
    QCOMPARE(m_db->rows(QStringLiteral("SELECT Adress, Phone FROM Contragent WHERE Phone = '333'")),
             (QList<QStringList>{{"нова адреса", "333"}}));
}

void TstWriters::writeOfAGoneRowIsRefused_data()
{
    QTest::addColumn<bool>("remove");
    QTest::newRow("edit") << false;
    QTest::newRow("delete") << true;
}

void TstWriters::writeOfAGoneRowIsRefused()
{
    QFETCH(bool, remove);
    auto q = query({contragents + " WHERE ContrType=\"Клієнт\""});
    q->SetRequestLive(true);
    q->Open();
    const QString name = q->FieldByName("Name")->AsString();
    const int before = m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent")).toInt();
    const other::Result r = other::run(m_db->databasePath(),
                          QStringLiteral("DELETE FROM Contragent WHERE Name = '%1'").arg(QString(name).replace('\'', "''")));
    QVERIFY2(r.code == 0, qPrintable(r.error));
    try {
        if (remove) {
            q->Delete();
        } else {
            q->Edit();
            q->FieldByName("Phone")->SetAsString(QStringLiteral("444"));
            q->Post();
        }
        QFAIL("no exception");
    } catch (const EDBEngineError &e) {
        QCOMPARE(e.message(), QStringLiteral("Query1: Record not found or changed by another user"));
    }
    QCOMPARE(q->State(), remove ? TDataSetState::Browse : TDataSetState::Edit);
    QCOMPARE(q->FieldByName("Name")->AsString(), name);   // the row is still shown
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent")).toInt(), before - 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Phone = '444'")).toInt(), 0);
}

void TstWriters::writersWaitForEachOther_data()
{
    QTest::addColumn<double>("held");
    QTest::addColumn<bool>("posted");
    QTest::newRow("lock held shortly: the post waits") << 0.5 << true;
    QTest::newRow("lock held past the timeout: refused") << 4.0 << false;
}

void TstWriters::writersWaitForEachOther()
{
    QFETCH(double, held);
    QFETCH(bool, posted);
    auto q = query({contragents});
    q->SetRequestLive(true);
    q->Open();
    q->Edit();
    q->FieldByName("Phone")->SetAsString(QStringLiteral("555"));
    {
        other::Session writer(m_db->databasePath(),
                              QStringLiteral("BEGIN IMMEDIATE;\nUPDATE GoodGroups SET TypeName = TypeName;\n"
                                             ".shell sleep %1\nCOMMIT;\n")
                                  .arg(held)
                                  .toUtf8());
        QTRY_VERIFY(other::locked(m_db->databasePath()));
        try {
            q->Post();
            QVERIFY(posted);
        } catch (const EDBEngineError &e) {
            QVERIFY2(!posted, qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("Query1: database is locked"));
            QCOMPARE(q->State(), TDataSetState::Edit);
        }
    }
    if (!posted)
        q->Post();   // the other program is done: the row in editing goes in now
    QCOMPARE(q->State(), TDataSetState::Browse);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Phone = '555'")).toInt(), 1);
}

void TstWriters::dateTimeBounds_data()
{
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("from the day") << QStringList{" AND I.Data>=\"07.06.2008\""} << QStringList{"2", "3", "4", "5"};
    QTest::newRow("up to the day") << QStringList{" AND I.Data<=\"07.06.2008\""} << QStringList{"1", "2", "5"};
    QTest::newRow("one day") << QStringList{" AND I.Data>=\"07.06.2008\"", " AND I.Data<=\"07.06.2008\""}
                             << QStringList{"2", "5"};
    QTest::newRow("after the day") << QStringList{" AND I.Data>\"07.06.2008\""} << QStringList{"3", "4"};
    QTest::newRow("before the day") << QStringList{" AND I.Data<\"07.06.2008\""} << QStringList{"1"};
    QTest::newRow("at midnight") << QStringList{" AND I.Data=\"07.06.2008\""} << QStringList{"2", "5"};
    QTest::newRow("not at midnight") << QStringList{" AND I.Data<>\"07.06.2008\""} << QStringList{"1", "3", "4"};
    QTest::newRow("date on the left") << QStringList{" AND \"07.06.2008\"<=I.Data"} << QStringList{"2", "3", "4", "5"};
}

void TstWriters::dateTimeBounds()
{
    QFETCH(QStringList, conditions);
    QFETCH(QStringList, ids);
    // Receipts dated as date-times: the engine writes "yyyy-MM-dd HH:mm:ss";
    // a bare date is midnight too.
    m_db->exec(QStringLiteral(
        "DROP TABLE Income; CREATE TABLE Income (ID INTEGER PRIMARY KEY, Data DATETIME, ContrID INTEGER);"
        "INSERT INTO Income VALUES (1, '2008-06-06 23:59:59', 1), (2, '2008-06-07 00:00:00', 1),"
        " (3, '2008-06-07 10:30:00', 2), (4, '2008-06-08 00:00:00', 2), (5, '2008-06-07', 1);"
        "DELETE FROM IncomeComp; INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz)"
        " SELECT ID, 101, 1, 1, 0 FROM Income;"));
    auto q = query({QStringLiteral("SELECT I.ID, I.Data, K.Name,G.Name, C.QuantityInc, C.PricePurch, C.QuantityInc*C.PricePurch "
                                   "FROM  Income I, IncomeComp C, Goods G, Contragent K WHERE I.ID=C.IncomeID AND "
                                   "C.GoodsID=G.ID AND I.ContrID=K.ID")});
    for (const QString &c : conditions)
        q->SQL().SetText(q->SQL().Text() + c);
    q->Open();
    QStringList got = rest(*q, "ID");
    got.sort();
    QCOMPARE(got, ids);
}

QTEST_GUILESS_MAIN(TstWriters)
#include "tst_writers.moc"
