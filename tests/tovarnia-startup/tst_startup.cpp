/*
 * Drives the program's start-up in-process against a sample warehouse from WarehouseFixture, while
 * RecordingMessages records every message box so that none blocks. Some tests call CreateForms on
 * a local TApplication to check which forms it builds, in what order, and which button or menu
 * item shows which window. The others run the whole of ProgramMain and check its exit code, the
 * boxes shown and how far form creation got. The global form pointers are cleared around each
 * test, so a null pointer afterwards means that form was never created. The failure cases break
 * the alias file, the database file or its folder before the run.
 */
#include "ProgramMain.h"

#include "Sell.h"
#include "about.h"
#include "buy.h"
#include "contracts.h"
#include "contragents.h"
#include "dates.h"
#include "goods.h"
#include "groups.h"
#include "main.h"
#include "organisation.h"
#include "statbuy.h"
#include "statsell.h"
#include "store.h"

#include "app/application.h"
#include "localsql/aliases.h"
#include "otherprogram.h"
#include "recordingmessages.h"
#include "warehousefixture.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets every global form pointer to null. The checks on f_Contragents and f_organisation after a
// failed start depend on these pointers starting at null, since only form creation sets them
// again.
void resetReferences()
{
    MainForm = nullptr;
    f_Contragents = nullptr;
    f_organisation = nullptr;
    f_Groups = nullptr;
    f_Contracts = nullptr;
    f_Goods = nullptr;
    f_About = nullptr;
    f_Store = nullptr;
    f_Buy = nullptr;
    f_Sell = nullptr;
    f_StatBuy = nullptr;
    f_dates = nullptr;
    f_StatSell = nullptr;
}

// Collects the object names of the shown forms in the order TApplication::forms() lists them.
// creationOrder shows this is creation order, so MainForm comes first whenever it is visible.
QStringList visibleWindows()
{
    QStringList names;
    for (TForm *f : TApplication::instance()->forms())
        if (f->isVisible())
            names << f->objectName();
    return names;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // init runs before each test function and each data row, and cleanup runs after, so no pointer
    // left by one run reaches the next.
    void init() { resetReferences(); }
    void cleanup() { resetReferences(); }
    void creationOrder();
    void commands_data();
    void commands();
    void normalEnd();
    void failedStart_data();
    void failedStart();
    void fileThatIsNoWarehouse_data();
    void fileThatIsNoWarehouse();
    void walFileInAReadOnlyFolder();

private:
    // Gives argc 1 and a null-terminated argv that names the program. m_name holds the eight
    // letters plus the terminating zero.
    int m_argc = 1;
    char m_name[9] = "tovarnia";
    char *m_argv[2] = {m_name, nullptr};
};

void TestStartup::creationOrder()
{
    WarehouseFixture db;
    db.fillSample();
    RecordingMessages boxes;
    TApplication application(m_argc, m_argv);
    CreateForms(application);
    // The joined box texts become the failure message, so an unexpected box shows what it said.
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QStringList names;
    for (TForm *f : application.forms())
        names << f->objectName();
    QCOMPARE(names, (QStringList{"MainForm", "f_Contragents", "f_organisation", "f_Groups", "f_Contracts", "f_Goods",
                                 "f_About", "f_Store", "f_Buy", "f_Sell", "f_StatBuy", "f_dates", "f_StatSell"}));
    QCOMPARE(application.mainForm(), MainForm);
    QVERIFY(visibleWindows().isEmpty());   // every form hidden until the loop shows the main window
}

void TestStartup::commands_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("window");
    QTest::newRow("butt_Store") << "butt_Store" << "f_Store";
    QTest::newRow("butt_Buy") << "butt_Buy" << "f_Buy";
    QTest::newRow("butt_Sell") << "butt_Sell" << "f_Sell";
    QTest::newRow("butt_StatisticsBuy") << "butt_StatisticsBuy" << "f_StatBuy";
    QTest::newRow("butt_StatisticsSell") << "butt_StatisticsSell" << "f_StatSell";
    QTest::newRow("cat_Contragents") << "cat_Contragents" << "f_Contragents";
    QTest::newRow("cat_Organisation") << "cat_Organisation" << "f_organisation";
    QTest::newRow("cat_GroupsOfNomenclature") << "cat_GroupsOfNomenclature" << "f_Groups";
    QTest::newRow("cat_Nomenclature") << "cat_Nomenclature" << "f_Goods";
    QTest::newRow("cat_Contracts") << "cat_Contracts" << "f_Contracts";
    QTest::newRow("g_Store") << "g_Store" << "f_Store";
    QTest::newRow("g_StatBuy") << "g_StatBuy" << "f_StatBuy";
    QTest::newRow("g_StatSell") << "g_StatSell" << "f_StatSell";
    QTest::newRow("op_Buy") << "op_Buy" << "f_Buy";
    QTest::newRow("op_Sell") << "op_Sell" << "f_Sell";
    QTest::newRow("About1") << "About1" << "f_About";
}

void TestStartup::commands()
{
    QFETCH(QString, control);
    QFETCH(QString, window);
    WarehouseFixture db;
    db.fillSample();
    RecordingMessages boxes;
    TApplication application(m_argc, m_argv);
    CreateForms(application);
    MainForm->show();
    // Each control is looked up first as a push button and then as a menu QAction. A name found as
    // neither fails the row at the QVERIFY.
    if (auto *button = MainForm->findChild<QPushButton *>(control)) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        auto *item = MainForm->findChild<QAction *>(control);
        QVERIFY(item);
        item->trigger();
    }
    // Exactly two windows must be visible: the main form and the one the control opens. For
    // example, op_Buy leaves only MainForm and f_Buy shown, as butt_Buy does.
    QCOMPARE(visibleWindows(), (QStringList{"MainForm", window}));
    QVERIFY(boxes.boxes.isEmpty());
    // The command must not have ended the application.
    QVERIFY(!application.terminated());
}

void TestStartup::normalEnd()
{
    WarehouseFixture db;
    db.fillSample();
    RecordingMessages boxes;
    QStringList seen;
    // A zero-interval single shot fires only once ProgramMain's event loop runs, so it sees the
    // windows as the loop first shows them. seen is taken before any click.
    QTimer::singleShot(0, [&] {
        seen = visibleWindows();
        MainForm->findChild<QPushButton *>(QStringLiteral("butt_Store"))->click();
        MainForm->findChild<QPushButton *>(QStringLiteral("butt_Exit"))->click();   // other windows open: ends anyway
    });
    // ProgramMain builds its own application object and returns only after butt_Exit ends the
    // loop.
    const int code = ProgramMain(m_argc, m_argv);
    QCOMPARE(code, 0);
    QCOMPARE(seen, QStringList{"MainForm"});   // the loop shows the main window only
    QVERIFY(boxes.boxes.isEmpty());
}

void TestStartup::failedStart_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("message");   // %A the alias file, %D the database file
    QTest::newRow("alias not defined") << "alias" << "Query1: Alias 'zapasy' is not defined (aliases file: %A)";
    QTest::newRow("database file missing") << "file" << "Query1: Database file '%D' of alias 'zapasy' not found";
    QTest::newRow("table missing") << "table" << "Query1: Table does not exist: Contragent";
    // Opening it would wait for a writer.
    QTest::newRow("alias file a FIFO") << "fifo" << "Query1: The alias file '%A' is not a regular file";
}

void TestStartup::failedStart()
{
    QFETCH(QString, breakage);
    QFETCH(QString, message);
    WarehouseFixture db;
    db.fillSample();
    // Puts the fixture's real paths into the placeholders; for example, the "file" row expects the
    // database path inside the quotes.
    message.replace(QLatin1String("%A"), db.aliasesPath()).replace(QLatin1String("%D"), db.databasePath());
    if (breakage == QLatin1String("alias")) {
        // Truncating the alias file to zero bytes leaves the file present but without the alias.
        QFile aliases(db.aliasesPath());
        QVERIFY(aliases.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (breakage == QLatin1String("fifo")) {
        QVERIFY(QFile::remove(db.aliasesPath()));
        // Replaces the alias file with a named pipe of the same name, readable and writable by the
        // owner only.
        QCOMPARE(::mkfifo(QFile::encodeName(db.aliasesPath()).constData(), 0600), 0);
    } else if (breakage == QLatin1String("file")) {
        QVERIFY(QFile::remove(db.databasePath()));
    } else {
        // Every other row drops the table named in the "table" row's message; f_Contragents, the
        // second form, is the one that fails on it.
        db.exec(QStringLiteral("DROP TABLE Contragent"));
    }
    RecordingMessages boxes;
    bool loopRan = false;
    // Queued before ProgramMain, this runs only if an event loop starts. It captures loopRan by
    // reference, which is why the processEvents at the end lets it fire while loopRan still
    // exists.
    QTimer::singleShot(0, [&] {
        loopRan = true;
        QCoreApplication::quit();
    });
    const int code = ProgramMain(m_argc, m_argv);
    // Whatever the breakage, the run ends with code 1 and exactly one box, whose text is the error
    // prefixed with "unhandled: ".
    QCOMPARE(code, 1);
    QVERIFY(!loopRan);   // no main window, no message loop
    QCOMPARE(boxes.texts(), QStringList{"unhandled: " + message});
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("EDBEngineError"));
    QVERIFY(f_Contragents);          // the failing form, second in order
    QVERIFY(!f_organisation);        // nothing after it
    // The ! applies to QFile::exists alone, so the database must be absent exactly in the "file"
    // row. In that row the start-up must not recreate the removed file, and in the other rows the
    // file stays where it was.
    QVERIFY(!QFile::exists(db.databasePath()) == (breakage == QLatin1String("file")));   // never created
    // Let the timer of this row fire before the next row starts.
    QCoreApplication::processEvents();
}

// The alias names a file that is not a warehouse: the start-up ends with
// the error box and exit code 1, and the file keeps its bytes and its
// journal mode.
void TestStartup::fileThatIsNoWarehouse_data()
{
    // The rows come from the other helper; the test reads them as kind, used as the file's suffix,
    // and message, the expected error text.
    other::addNotWarehouseRows();
}

void TestStartup::fileThatIsNoWarehouse()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    WarehouseFixture db;
    db.fillSample();
    // Takes the fixture database out of WAL mode, so its file stands alone with no -wal or -shm
    // beside it when makeNotWarehouse is given its path.
    db.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    const QString path = db.dir() + QStringLiteral("/file.") + kind;
    QVERIFY(other::makeNotWarehouse(kind, path, db.databasePath()));
    // Points alias zapasy at the non-warehouse file, so the start-up opens that file instead of
    // the fixture database.
    localsql::AliasRegistry::registerAlias("zapasy", path, db.aliasesPath());
    // A snapshot taken before the run; comparing it afterwards shows the failed start-up left the
    // file unchanged.
    const QString before = other::fileState(path);
    RecordingMessages boxes;
    const int code = ProgramMain(m_argc, m_argv);
    QCOMPARE(code, 1);
    QCOMPARE(boxes.texts(), QStringList{"unhandled: " + message});
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("EDBEngineError"));
    QVERIFY(!f_organisation);
    QCOMPARE(other::fileState(path), before);
    // No WAL file appears either, so the start-up did not switch the file's journal mode.
    QVERIFY(!QFile::exists(path + "-wal"));
}

// A WAL-mode warehouse in a folder the user cannot write, without its -shm
// beside it: the box says so rather than that something was written.
void TestStartup::walFileInAReadOnlyFolder()
{
    WarehouseFixture db;
    db.fillSample();
    // After the switch, the next line confirms no -shm exists yet, so the start-up would have to
    // create one to open the file.
    db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    QVERIFY(!QFile::exists(db.databasePath() + "-shm"));
    const QByteArray dir = QFile::encodeName(db.dir());
    // Read and execute only: files inside can still be opened, but nothing new can be created in
    // the folder.
    QCOMPARE(::chmod(dir.constData(), 0555), 0);
    // Root writes anywhere: the start-up runs as another user.
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::seteuid(65534), 0);
    RecordingMessages boxes;
    const int code = ProgramMain(m_argc, m_argv);
    // Root is restored before the folder's mode, because the unprivileged effective user could not
    // chmod a folder it does not own. Both are restored before any check on the outcome, so a
    // failed check still leaves the folder writable for the fixture.
    if (root)
        QCOMPARE(::seteuid(0), 0);
    QCOMPARE(::chmod(dir.constData(), 0700), 0);
    QCOMPARE(code, 1);
    // Exactly one box is expected, and its text names the database path.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("unhandled: Query1: Database file '%1' is in WAL mode and its folder "
                                                       "must be writable: the file's -shm index can neither be found nor "
                                                       "made beside it").arg(db.databasePath())});
}

// Generates main(), which creates the test object and runs each private slot, with init and
// cleanup around every test function and data row.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
