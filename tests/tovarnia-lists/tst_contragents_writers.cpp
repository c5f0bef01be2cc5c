// The program among other writers of its warehouse file: every window open
// while another program writes every table, the counterparty grid over an
// index that a rename moves through, a post of a row that is gone, a post
// that waits for another writer, and two tovarnia processes posting in turn.
#include "ProgramMain.h"

#include "Sell.h"
#include "buy.h"
#include "contracts.h"
#include "goods.h"
#include "groups.h"
#include "main.h"
#include "statbuy.h"
#include "statsell.h"
#include "store.h"

#include "app/application.h"
#include "gridhands.h"
#include "recordingmessages.h"
#include "otherprogram.h"
#include "warehousefixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {

// A second tovarnia on the same file, driven line by line.
class SecondProgram {
public:
    SecondProgram()
    {
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start(qEnvironmentVariable("GRID_DRIVER"), {});
    }
    ~SecondProgram()
    {
        if (m_p.state() == QProcess::Running) {
            m_p.write("quit\n");
            if (!m_p.waitForFinished(10000))
                m_p.kill();
        }
    }
    QString answer()
    {
        while (!m_p.canReadLine() && m_p.waitForReadyRead(20000)) {
        }
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    QString send(const QStringList &fields)
    {
        m_p.write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        return answer();
    }

private:
    QProcess m_p;
};

void clickRadio(TRadioGroup *group, int item)
{
    QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
    QTest::mouseClick(buttons.at(item), Qt::LeftButton);
}

} // namespace

class TestContragentsWriters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyWindowOpenWhileAnotherProgramWrites();
    void liveGridOverKindNameIndex();
    void navigatorRefreshSeesOtherWrites();
    void postOfARowAnotherProgramDeleted();
    void postWaitsForAnotherWriter();
    void twoProgramsPostInTurn();

private:
    void start();
    QStringList names() const;

    std::unique_ptr<WarehouseFixture> m_db;
    std::unique_ptr<RecordingMessages> m_boxes;
    std::unique_ptr<TApplication> m_app;
    int m_argc = 1;
    char m_name[9] = "tovarnia";
    char *m_argv[2] = {m_name, nullptr};
};

void TestContragentsWriters::init()
{
    m_db = std::make_unique<WarehouseFixture>();
    m_db->fillSample();
    // 304 clients and 300 receipt lines: more than any grid reads at first.
    m_db->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 302)"
        " INSERT INTO Contragent (Name, ContrType, Organiz, Phone) SELECT 'Клієнт ' || (1000 + i), 'Клієнт', 'фіз.', i FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
        " INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz)"
        " SELECT 1 + i % 2, 101 + i % 4, i, 1, 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
        " INSERT INTO RealizComp (RealizID, GoodsID, Quantity, PriceRealiz) SELECT 1 + i % 2, 101 + i % 4, 1, i FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
        " INSERT INTO Goods (ID, GroupID, Name, Unit) SELECT 200 + i, 1 + i % 3, 'Товар ' || i, 'шт.' FROM n;"));
    m_boxes = std::make_unique<RecordingMessages>();
}

void TestContragentsWriters::cleanup()
{
    m_app.reset();
    m_boxes.reset();
    m_db.reset();
}

void TestContragentsWriters::start()
{
    m_app = std::make_unique<TApplication>(m_argc, m_argv);
    CreateForms(*m_app);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    MainForm->show();
}

QStringList TestContragentsWriters::names() const
{
    return gridColumn(f_Contragents->DBGrid1, 0);
}

void TestContragentsWriters::everyWindowOpenWhileAnotherProgramWrites()
{
    start();
    // Every window shown from the main window, its grid scrolled a page down.
    for (const char *item : {"cat_Contragents", "cat_GroupsOfNomenclature", "cat_Nomenclature", "cat_Contracts",
                             "g_Store", "op_Buy", "op_Sell", "g_StatBuy", "g_StatSell"})
        MainForm->findChild<QAction *>(QString::fromLatin1(item))->trigger();
    for (TDBGrid *grid : {f_Contragents->DBGrid1, f_Groups->DBGrid1, f_Goods->DBGrid1, f_Contracts->DBGrid1,
                          f_Store->DBGrid1, f_Buy->DBGrid1, f_Sell->DBGrid1, f_StatBuy->DBGrid1, f_StatSell->DBGrid1}) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_PageDown);
    }
    QVERIFY(!f_StatBuy->Query1->allFetched());
    const QString supplier = f_StatBuy->Query1->FieldByName("Name")->AsString();
    // The group names as start-up read them: the sample's four groups.
    const QStringList groups = {"Напої", "Бакалія", "Побутова хімія", "Напої"};
    const QStringList groupNames = {"Напої", "Бакалія", "Побутова хімія"};

    // Another program writes every table at once, without waiting.
    const other::Result written = other::run(m_db->databasePath(),
                      QStringLiteral("INSERT INTO GoodGroups (ID, TypeName) VALUES (7, 'Нова група');"
                                     "INSERT INTO Goods (ID, GroupID, Name, Unit) VALUES (900, 7, 'Товар нової групи', 'шт.');"
                                     "UPDATE Goods SET Name = 'Змінений товар' WHERE ID = 201;"
                                     "UPDATE Contragent SET Name = 'Змінений постачальник' WHERE Name = '%1';"
                                     "DELETE FROM Income WHERE ID = 3;"
                                     "UPDATE IncomeComp SET QuantityRealiz = QuantityInc WHERE GoodsID = 102;"
                                     "INSERT INTO Realiz (ID, Data, ContrID) VALUES (3, '2008-06-20', 3);"
                                     "DELETE FROM RealizComp WHERE GoodsID = 999;"
                                     "INSERT INTO Contract (NContr, ContrID, Data1, Data2) VALUES ('Д-9', 4, '2008-01-01', '2008-02-01');")
                          .arg(QString(supplier).replace('\'', "''")));
    QVERIFY2(written.code == 0 && written.error.isEmpty(), qPrintable(written.error));

    // Rows read later agree with the rows read before.
    const QStringList suppliers = gridColumn(f_StatBuy->DBGrid1, 2);
    QVERIFY(suppliers.contains(supplier));
    QVERIFY(!suppliers.contains(QStringLiteral("Змінений постачальник")));
    QVERIFY(!gridColumn(f_Goods->DBGrid1, 2).contains(QStringLiteral("Змінений товар")));

    // The statement run again sees the change: a name typed in the filter,
    // a tick of a date box.
    QTest::mouseClick(f_Goods->cb_Name, Qt::LeftButton);
    typeText(f_Goods->Edit1, QStringLiteral("Змінений"));
    QCOMPARE(gridColumn(f_Goods->DBGrid1, 2), QStringList{"Змінений товар"});
    QTest::mouseClick(f_StatBuy->cb_From, Qt::LeftButton);
    QTest::mouseClick(f_StatBuy->cb_From, Qt::LeftButton);
    QVERIFY(gridColumn(f_StatBuy->DBGrid1, 2).contains(QStringLiteral("Змінений постачальник")));

    // The group added while the program runs: its goods show from the next
    // filter action on, the group itself neither in the groups window nor in
    // the combo boxes.
    QTest::mouseClick(f_Goods->cb_Name, Qt::LeftButton);
    const QList<QStringList> goods = gridRows(f_Goods->DBGrid1);
    QVERIFY(goods.contains(QStringList{"900", "Нова група", "Товар нової групи", "шт.", "", ""}));
    QCOMPARE(gridColumn(f_Groups->DBGrid1, 0), groups);
    QCOMPARE(comboItems(f_Goods->ComboBox1), groupNames);
    QCOMPARE(comboItems(f_Store->ComboBox1), groupNames);
    QTest::mouseClick(f_Goods->butt_Groups, Qt::LeftButton);
    QCOMPARE(gridColumn(f_Groups->DBGrid1, 0), groups);
    QVERIFY(m_boxes->boxes.isEmpty());

    // After the next start they list it.
    m_app.reset();
    start();
    QCOMPARE(gridColumn(f_Groups->DBGrid1, 0), groups + QStringList{"Нова група"});
    QCOMPARE(comboItems(f_Goods->ComboBox1), groupNames + QStringList{"Нова група"});
    QCOMPARE(comboItems(f_Store->ComboBox1), groupNames + QStringList{"Нова група"});
}

void TestContragentsWriters::liveGridOverKindNameIndex()
{
    m_db->exec(QStringLiteral("CREATE INDEX ContragentKindName ON Contragent (ContrType, Name)"));
    const int clients = m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE ContrType = 'Клієнт'")).toInt();
    QCOMPARE(clients, 304);
    start();
    MainForm->findChild<QAction *>(QStringLiteral("cat_Contragents"))->trigger();
    clickRadio(f_Contragents->RadioGroup1, 2);   // "клієнти"
    const QString first = f_Contragents->DBGrid1->model()->index(0, 0).data().toString();

    // The first client renamed so that the index puts it last.
    gridhands::typeIntoRow(0, 0, QStringLiteral("Яковенко"));
    QCOMPARE(f_Contragents->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("Яковенко"));
    QStringList listed = names();
    QCOMPARE(listed.size(), clients);
    QCOMPARE(listed.count(QStringLiteral("Яковенко")), 1);
    QVERIFY(!listed.contains(first));
    QCOMPARE(listed.removeDuplicates(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Name = 'Яковенко'")).toInt(), 1);
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestContragentsWriters::navigatorRefreshSeesOtherWrites()
{
    start();
    MainForm->findChild<QAction *>(QStringLiteral("cat_Contragents"))->trigger();
    const QStringList suppliers = comboItems(f_Buy->ComboBox1);
    const QStringList clients = comboItems(f_Sell->ComboBox1);
    QCOMPARE(suppliers, (QStringList{"ТОВ \"Дніпро-Постач\"", "ФОП Коваль І. П."}));
    QCOMPARE(clients.mid(0, 2), (QStringList{"ПП \"Зоря\"", "Мельник Олена"}));
    QCOMPARE(clients.size(), 304);
    QCOMPARE(other::run(m_db->databasePath(),
                        QStringLiteral("INSERT INTO Contragent (Name, ContrType) VALUES ('Новий постачальник', 'Постач');"
                                       "INSERT INTO Contragent (Name, ContrType) VALUES ('Новий клієнт', 'Клієнт');"
                                       "UPDATE Contragent SET Phone = '777' WHERE Name = 'ПП \"Зоря\"'"))
                 .code,
             0);
    QVERIFY(!names().contains(QStringLiteral("Новий постачальник")));
    QTest::mouseClick(f_Contragents->DBNavigator1->findChild<QToolButton *>(QStringLiteral("nbRefresh")), Qt::LeftButton);
    QVERIFY(names().contains(QStringLiteral("Новий постачальник")));
    QVERIFY(names().contains(QStringLiteral("Новий клієнт")));
    const int row = gridhands::rowOf(QStringLiteral("ПП \"Зоря\""));
    QCOMPARE(f_Contragents->DBGrid1->model()->index(row, 4).data().toString(), QStringLiteral("777"));
    // A client renamed in the counterparty window.
    gridhands::typeIntoRow(row, 0, QStringLiteral("Зоря-нова"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Name = 'Зоря-нова'")).toInt(), 1);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));

    // The supplier and client lists stay as start-up read them ...
    QCOMPARE(comboItems(f_Buy->ComboBox1), suppliers);
    QCOMPARE(comboItems(f_Sell->ComboBox1), clients);
    // ... until the next start.
    m_app.reset();
    start();
    QCOMPARE(comboItems(f_Buy->ComboBox1), suppliers + QStringList{"Новий постачальник"});
    QStringList renamed = clients;
    renamed[0] = QStringLiteral("Зоря-нова");
    QCOMPARE(comboItems(f_Sell->ComboBox1), renamed + QStringList{"Новий клієнт"});
}

void TestContragentsWriters::postOfARowAnotherProgramDeleted()
{
    start();
    MainForm->findChild<QAction *>(QStringLiteral("cat_Contragents"))->trigger();
    const int row = gridhands::rowOf(QStringLiteral("Мельник Олена"));
    QVERIFY(row >= 0);
    QCOMPARE(other::run(m_db->databasePath(), QStringLiteral("DELETE FROM Contragent WHERE Name = 'Мельник Олена'")).code, 0);

    gridhands::typeIntoRow(row, 4, QStringLiteral("050-999"));
    QCOMPARE(m_boxes->texts(), QStringList{"error: Query1: Record not found or changed by another user."});
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Edit);   // nothing reported as saved
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Phone = '050-999'")).toInt(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Name = 'Мельник Олена'")).toInt(), 0);
}

void TestContragentsWriters::postWaitsForAnotherWriter()
{
    start();
    MainForm->findChild<QAction *>(QStringLiteral("cat_Contragents"))->trigger();
    // Another program keeps the write lock past the busy timeout.
    other::Session writer(m_db->databasePath());
    QVERIFY(writer.run("BEGIN IMMEDIATE;\nUPDATE GoodGroups SET TypeName = TypeName;"));

    const int row = gridhands::rowOf(QStringLiteral("ПП \"Зоря\""));
    gridhands::typeIntoRow(row, 4, QStringLiteral("032-000"));
    QCOMPARE(m_boxes->texts(), QStringList{"error: Query1: database is locked."});
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Edit);
    QVERIFY(writer.run("COMMIT;"));

    // The other program is done: Enter posts the row still in editing.
    m_boxes->boxes.clear();
    QTest::keyClick(f_Contragents->DBGrid1, Qt::Key_Return);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Browse);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Phone FROM Contragent WHERE Name = 'ПП \"Зоря\"'")).toString(),
             QStringLiteral("032-000"));
}

void TestContragentsWriters::twoProgramsPostInTurn()
{
    // In rollback mode each program's half-read results would hold off the
    // other's writes; whether the first start switched the file before the
    // second opened it is a race, so the file starts in WAL mode here.
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA journal_mode = WAL")).toString(), QStringLiteral("wal"));
    SecondProgram a, b;
    QCOMPARE(a.answer(), QStringLiteral("ready"));
    QCOMPARE(b.answer(), QStringLiteral("ready"));
    // Both hold their results open; each posts in turn.
    QCOMPARE(a.send({"edit", "ПП \"Зоря\"", "0", "Зоря-А"}), QStringLiteral("ok"));
    QCOMPARE(b.send({"edit", "Мельник Олена", "0", "Мельник-Б"}), QStringLiteral("ok"));
    QCOMPARE(a.send({"edit", "ТОВ \"Дніпро-Постач\"", "4", "056-000"}), QStringLiteral("ok"));
    QCOMPARE(b.send({"insert", "Новий клієнт"}), QStringLiteral("ok"));
    QCOMPARE(b.send({"delete", "ФОП Коваль І. П."}), QStringLiteral("ok"));
    // A still shows the row as it read it, before B's new name: its phone
    // edit is refused, and B's name stays.
    QCOMPARE(a.send({"edit", "Мельник Олена", "4", "050-000"}),
             QStringLiteral("error Query1: Record not found or changed by another user."));

    QCOMPARE(m_db->rows(QStringLiteral("SELECT Name, Phone FROM Contragent WHERE ID <= 4 ORDER BY ID")),
             (QList<QStringList>{{"ТОВ \"Дніпро-Постач\"", "056-000"}, {"Зоря-А", "032-333-44-55"},
                                 {"Мельник-Б", "050-444-55-66"}}));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Name = 'Новий клієнт'")).toInt(), 1);
}

QTEST_MAIN(TestContragentsWriters)
#include "tst_contragents_writers.moc"
