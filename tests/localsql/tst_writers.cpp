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
    void postOfAChangedRowIsRefused_data();
    void postOfAChangedRowIsRefused();
    void untouchedValuesKeepTheirBytes();
    void halfReadResultKeepsTheFileSound_data();
    void halfReadResultKeepsTheFileSound();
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
    other::Session reader(m_db->databasePath());
    QVERIFY(reader.run("BEGIN;\nSELECT count(*) FROM Goods;"));

    // The reader holds its lock until it is told: the switch cannot happen,
    // and waiting the busy timeout (2 s) for it would show.
    QElapsedTimer opening;
    opening.start();
    auto stats = query(statBuy);
    stats->Open();
    QVERIFY2(opening.elapsed() < 1000, qPrintable(QString::number(opening.elapsed())));
    QVERIFY(reader.run("COMMIT;"));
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

// Another program changes the row that the result read, or puts another
// row in its place (the same rowid): an update or delete of the row as the
// grid shows it is refused, and the table stays as the other program left it.
void TstWriters::postOfAChangedRowIsRefused_data()
{
    QTest::addColumn<bool>("plainId");   // ID a plain INTEGER: VACUUM renumbers the rowids
    QTest::addColumn<QString>("name");   // the row the user works on
    QTest::addColumn<QString>("other");  // what the other program does after the result read it
    QTest::addColumn<bool>("remove");
    const QString last = QStringLiteral("Клієнт 1200");
    const QString reuse = QStringLiteral("DELETE FROM Contragent WHERE ID = (SELECT max(ID) FROM Contragent);"
                                         "INSERT INTO Contragent (Name, ContrType, Organiz) VALUES ('Новий', 'Клієнт', 'юр.');");
    const QString vacuum = QStringLiteral("DELETE FROM Contragent WHERE ID = 3; VACUUM;");
    for (bool remove : {false, true}) {
        const char *what = remove ? "delete" : "edit";
        QTest::addRow("%s: row deleted", what) << false << "Мельник Олена"
                                               << "DELETE FROM Contragent WHERE ID = 4" << remove;
        QTest::addRow("%s: rowid taken by a new row", what) << false << last << reuse << remove;
        QTest::addRow("%s: rowids renumbered by VACUUM", what) << true << "Мельник Олена" << vacuum << remove;
        QTest::addRow("%s: another column changed", what)
            << false << "Мельник Олена" << "UPDATE Contragent SET Adress = 'нова адреса' WHERE ID = 4" << remove;
        QTest::addRow("%s: the edited cell changed", what)
            << false << "Мельник Олена" << "UPDATE Contragent SET Phone = '050-000' WHERE ID = 4" << remove;
        QTest::addRow("%s: NULL became empty", what)
            << false << "Мельник Олена" << "UPDATE Contragent SET Bank = '' WHERE ID = 4" << remove;
        QTest::addRow("%s: a number by a hair", what)
            << false << "Мельник Олена" << "UPDATE Contragent SET INN = 456789012345.0000001 WHERE ID = 4" << remove;
    }
}

void TstWriters::postOfAChangedRowIsRefused()
{
    QFETCH(bool, plainId);
    QFETCH(QString, name);
    QFETCH(QString, other);
    QFETCH(bool, remove);
    if (plainId)
        m_db->exec(QStringLiteral(
            "ALTER TABLE Contragent RENAME TO Old; CREATE TABLE Contragent (ID INTEGER, Name VARCHAR(60), "
            "ContrType VARCHAR(6), Organiz VARCHAR(4), Adress VARCHAR(80), Phone VARCHAR(30), Bank VARCHAR(80), "
            "INN VARCHAR(12), EDRPOU VARCHAR(10)); INSERT INTO Contragent SELECT * FROM Old ORDER BY ID; DROP TABLE Old;"));
    m_db->exec(QStringLiteral("UPDATE Contragent SET INN = 456789012345 WHERE ID = 4"));   // a number, not a text
    auto q = query({contragents});
    q->SetRequestLive(true);
    q->Open();
    q->Last();
    for (q->First(); !q->Eof() && q->FieldByName("Name")->AsString() != name;)
        q->Next();
    QCOMPARE(q->FieldByName("Name")->AsString(), name);

    const other::Result r = other::run(m_db->databasePath(), other);
    QVERIFY2(r.code == 0, qPrintable(r.error));
    const QString dump = QStringLiteral("SELECT rowid, quote(ID), quote(Name), quote(ContrType), quote(Organiz), "
                                        "quote(Adress), quote(Phone), quote(Bank), quote(INN), quote(EDRPOU) "
                                        "FROM Contragent ORDER BY rowid");
    const QList<QStringList> before = m_db->rows(dump);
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
    QCOMPARE(m_db->rows(dump), before);                   // nothing written
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    // Refreshed, the row shows as it now is, and a post goes in.
    if (!remove)
        q->Cancel();
    q->Refresh();
    q->Last();
    q->Edit();
    q->FieldByName("Phone")->SetAsString(QStringLiteral("445"));
    q->Post();
    QCOMPARE(m_db->rows(QStringLiteral("SELECT Name FROM Contragent WHERE Phone = '445'")),
             (QList<QStringList>{{q->FieldByName("Name")->AsString()}}));
}

// The user changes one cell of a row whose other values do not fit their
// fields (another program stored them): only that cell is written, and the
// others keep their stored bytes. The same row is posted twice in a row.
void TstWriters::untouchedValuesKeepTheirBytes()
{
    const QString address = QString(QStringLiteral("вул. Довга, ")).repeated(8) + QStringLiteral("буд");   // 99 characters
    QCOMPARE(address.size(), 99);
    const QString bytes = QStringLiteral("SELECT hex(Adress), hex(ContrType), hex(Bank), typeof(INN) FROM Contragent WHERE ID = 4");
    m_db->exec(QStringLiteral("UPDATE Contragent SET Adress = '%1', ContrType = 'Постач.', Bank = x'd0a0' || 'зайві байти', "
                              "INN = 456789012345 WHERE ID = 4")
                   .arg(address));
    const QList<QStringList> stored = m_db->rows(bytes);
    auto q = query({contragents + " WHERE Name=\"Мельник Олена\""});
    q->SetRequestLive(true);
    q->Open();
    QCOMPARE(q->FieldByName("Adress")->AsString(), address);   // shown whole
    for (const QString &phone : {QStringLiteral("050-1"), QStringLiteral("050-2")}) {
        q->Edit();
        q->FieldByName("Phone")->SetAsString(phone);
        q->Post();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT Phone FROM Contragent WHERE ID = 4")).toString(), phone);
        QCOMPARE(m_db->rows(bytes), stored);
    }
    // A cell the user types into is cut to its field as typed.
    q->Edit();
    q->FieldByName("Adress")->SetAsString(address);
    q->FieldByName("Adress")->SetAsString(address + QStringLiteral("!"));
    q->Post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Adress FROM Contragent WHERE ID = 4")).toString(), address.left(80));
}

// In rollback mode a result still being read keeps its shared lock: another
// program's write is refused ("database is locked") rather than let through
// under the program's reading; in WAL mode it goes in beside it. Either way
// the program's posts leave a sound file.
void TstWriters::halfReadResultKeepsTheFileSound_data()
{
    QTest::addColumn<bool>("rollback");
    QTest::newRow("rollback mode") << true;
    QTest::newRow("WAL mode") << false;
}

void TstWriters::halfReadResultKeepsTheFileSound()
{
    QFETCH(bool, rollback);
    m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                              " INSERT INTO Contragent (Name, ContrType, Organiz, Phone) SELECT 'Додатковий ' || i, 'Клієнт', 'юр.', i FROM n;"));
    if (rollback)
        m_db->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    // Another program holds the file at the program's first open, which
    // keeps it in rollback mode for this run.
    other::Session holder(m_db->databasePath());
    if (rollback)
        QVERIFY(holder.run("BEGIN;\nSELECT count(*) FROM Goods;"));
    auto stats = query(statBuy);
    stats->Open();
    QVERIFY(holder.run(rollback ? "COMMIT;" : "SELECT 1;"));
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
             rollback ? QStringLiteral("delete") : QStringLiteral("wal"));

    auto live = query({contragents}, QStringLiteral("Query2"));
    live->SetRequestLive(true);
    live->Open();
    live->fetchMore(100);
    QVERIFY(!live->allFetched() && !stats->allFetched());

    const other::Result r = other::run(m_db->databasePath(),
                                       QStringLiteral("BEGIN EXCLUSIVE; UPDATE Contragent SET Phone = 'чужий' WHERE ID > 200; COMMIT;"));
    if (rollback) {
        QVERIFY(r.code != 0);
        QVERIFY2(r.error.contains(QStringLiteral("database is locked")), qPrintable(r.error));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Phone = 'чужий'")).toInt(), 0);
    } else {
        QVERIFY2(r.code == 0, qPrintable(r.error));
    }
    // Posts through the half-read result, the last row among them.
    live->Edit();
    live->FieldByName("Phone")->SetAsString(QStringLiteral("перший"));
    live->Post();
    live->Last();
    live->Edit();
    live->FieldByName("Phone")->SetAsString(QStringLiteral("останній"));
    if (rollback) {
        live->Post();
    } else {
        // The other program changed that row after the result read it.
        QVERIFY_THROWS_EXCEPTION(EDBEngineError, live->Post());
        live->Cancel();
    }
    QVERIFY(rest(*stats, "ID").size() > 100);
    stats->Close();
    live->Close();
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Phone IN ('перший', 'останній')")).toInt(),
             rollback ? 2 : 1);
    QCOMPARE(other::run(m_db->databasePath(), QStringLiteral("UPDATE Contragent SET Phone = 'потім' WHERE ID = 1")).code, 0);
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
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
    // The other program tells when it took the write lock and when it is
    // about to let it go, each moment on the clock the post is measured by.
    other::Session writer(m_db->databasePath());
    writer.send("BEGIN IMMEDIATE;\nUPDATE GoodGroups SET TypeName = TypeName;\nSELECT 'locked', " + other::nowSql()
                + ";\n.shell sleep " + QByteArray::number(held) + "\nSELECT 'releasing', " + other::nowSql() + ";\nCOMMIT;");
    const QString lockedLine = writer.waitFor(QStringLiteral("locked|"));
    QVERIFY(!lockedLine.isNull());
    const qint64 lockedAt = lockedLine.section('|', 1).toLongLong();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    try {
        q->Post();
        QVERIFY(posted);
    } catch (const EDBEngineError &e) {
        QVERIFY2(!posted, qPrintable(e.message()));
        QCOMPARE(e.message(), QStringLiteral("Query1: database is locked"));
        QCOMPARE(q->State(), TDataSetState::Edit);
    }
    const qint64 ended = QDateTime::currentMSecsSinceEpoch();
    const QString releasingLine = writer.waitFor(QStringLiteral("releasing|"));
    QVERIFY(!releasingLine.isNull());
    const qint64 releasedAt = releasingLine.section('|', 1).toLongLong();
    // The post began while the lock was held, so it met the lock.
    QVERIFY2(lockedAt <= started + 5 && started < releasedAt,
             qPrintable(QStringLiteral("locked %1, post %2, released %3").arg(lockedAt).arg(started).arg(releasedAt)));
    if (posted) {
        // It waited for the lock and went in once it was free.
        QVERIFY2(ended >= releasedAt, qPrintable(QStringLiteral("post ended %1, released %2").arg(ended).arg(releasedAt)));
    } else {
        // It gave up after the busy timeout (2 s), the lock still held.
        QVERIFY2(ended < releasedAt && ended - started >= 1900,
                 qPrintable(QStringLiteral("post %1 to %2, released %3").arg(started).arg(ended).arg(releasedAt)));
        q->Post();   // the other program is done: the row in editing goes in now
    }
    QCOMPARE(q->State(), TDataSetState::Browse);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Phone = '555'")).toInt(), 1);
}

void TstWriters::dateTimeBounds_data()
{
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<QStringList>("ids");
    // Receipts 2, 5, 6, 7, 8, 9 and 10 are dated at midnight of 7 June 2008,
    // 1 and 11 before it, 3, 4 and 12 after it (see dateTimeBounds).
    const QStringList midnight = {"10", "2", "5", "6", "7", "8", "9"};
    QTest::newRow("from the day") << QStringList{" AND I.Data>=\"07.06.2008\""}
                                  << QStringList{"10", "12", "2", "3", "4", "5", "6", "7", "8", "9"};
    QTest::newRow("up to the day") << QStringList{" AND I.Data<=\"07.06.2008\""}
                                   << QStringList{"1", "10", "11", "2", "5", "6", "7", "8", "9"};
    QTest::newRow("one day") << QStringList{" AND I.Data>=\"07.06.2008\"", " AND I.Data<=\"07.06.2008\""} << midnight;
    QTest::newRow("after the day") << QStringList{" AND I.Data>\"07.06.2008\""} << QStringList{"12", "3", "4"};
    QTest::newRow("before the day") << QStringList{" AND I.Data<\"07.06.2008\""} << QStringList{"1", "11"};
    QTest::newRow("at midnight") << QStringList{" AND I.Data=\"07.06.2008\""} << midnight;
    QTest::newRow("not at midnight") << QStringList{" AND I.Data<>\"07.06.2008\""}
                                     << QStringList{"1", "11", "12", "3", "4"};
    QTest::newRow("date on the left") << QStringList{" AND \"07.06.2008\"<=I.Data"}
                                      << QStringList{"10", "12", "2", "3", "4", "5", "6", "7", "8", "9"};
}

void TstWriters::dateTimeBounds()
{
    QFETCH(QStringList, conditions);
    QFETCH(QStringList, ids);
    // Receipts dated as date-times in each text form that SQLite's date
    // functions read: with a blank or a "T", minutes only, seconds,
    // fractions; a bare date is midnight too.
    m_db->exec(QStringLiteral(
        "DROP TABLE Income; CREATE TABLE Income (ID INTEGER PRIMARY KEY, Data DATETIME, ContrID INTEGER);"
        "INSERT INTO Income VALUES (1, '2008-06-06 23:59:59', 1), (2, '2008-06-07 00:00:00', 1),"
        " (3, '2008-06-07 10:30:00', 2), (4, '2008-06-08 00:00:00', 2), (5, '2008-06-07', 1),"
        " (6, '2008-06-07T00:00', 1), (7, '2008-06-07T00:00:00', 1), (8, '2008-06-07T00:00:00.000', 1),"
        " (9, '2008-06-07 00:00', 1), (10, '2008-06-07 00:00:00.000', 1), (11, '2008-06-06T23:59:59.999', 1),"
        " (12, '2008-06-07T00:00:00.001', 2);"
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
