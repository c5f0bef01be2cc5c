#include "loanfixture.h"
#include "pozykatest.h"
#include "recordingmessages.h"

#include "LoanSettings.h"
#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTimer>

namespace {

QStringList visibleWindows()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<TForm *>(w))
            names << w->objectName();
    names.sort();
    return names;
}

// A loopback port on which nothing listens: bound once by the system's choice, then released.
quint16 freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace

// The program's own start-up and end, run in this process with message boxes recorded.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() { PozykaProgram::resetReferences(); }
    void cleanup() { PozykaProgram::resetReferences(); }
    void creationOrder();
    void closingMainWindowEnds();
    void exitHidesMainWindow();
    void exitWithOpenWindowsRunsOn();
    void failedStart_data();
    void failedStart();

private:
    int m_argc = 1;
    char m_name[7] = "pozyka";
    char *m_argv[2] = {m_name, nullptr};
};

void TestStartup::creationOrder()
{
    LoanFixture db;
    RecordingMessages boxes;
    TApplication application(m_argc, m_argv);
    CreateForms(application);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QStringList names;
    for (TForm *f : application.forms())
        names << f->objectName();
    QCOMPARE(names, (QStringList{"Form1", "Form2", "Form3", "Form4"}));
    QCOMPARE(application.mainForm(), Form1);
    QVERIFY(Form1->IBDatabase1->Connected());
    QVERIFY(Form1->IBTransaction1->InTransaction());
    QVERIFY(Form1->IBQuery1->Active());
    QVERIFY(!Form2->IBDatabase1->Connected());
    QVERIFY(!Form2->IBTransaction1->InTransaction());
    QVERIFY(visibleWindows().isEmpty());
    QCOMPARE(db.otherAttachments(), 1);
}

void TestStartup::closingMainWindowEnds()
{
    LoanFixture db;
    RecordingMessages boxes;
    QStringList seen;
    QTimer::singleShot(0, [&] {
        seen = visibleWindows();
        Form1->Button1->click();   // another window open: closing the main window ends anyway
        Form1->close();
    });
    QCOMPARE(ProgramMain(m_argc, m_argv), 0);
    QCOMPARE(seen, QStringList{"Form1"});
    QVERIFY(boxes.boxes.isEmpty());
}

// "ВИХІД" with no other window open: nothing is left on the screen, and the program ends.
void TestStartup::exitHidesMainWindow()
{
    LoanFixture db;
    RecordingMessages boxes;
    bool hidden = false;
    QTimer::singleShot(0, [&] {
        Form1->findChild<QAction *>(QStringLiteral("N12"))->trigger();
        hidden = !Form1->isVisible();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool hung = false;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        hung = true;
        QCoreApplication::quit();
    });
    watchdog.start(10000);
    QCOMPARE(ProgramMain(m_argc, m_argv), 0);
    QVERIFY(!hung);
    QVERIFY(hidden);
    QVERIFY(boxes.boxes.isEmpty());
}

// "ВИХІД" with the entry form, a guarantor form and the rate window open: they
// stay in use, and the program ends when the last of them goes.
void TestStartup::exitWithOpenWindowsRunsOn()
{
    LoanFixture db;
    RecordingMessages boxes;
    QStringList afterExit, afterSave, afterRates;
    bool running = false;
    QTimer::singleShot(0, [&] {
        Form1->Button1->click();
        Form2->RadioGroup1->button(1)->click();
        Form2->Button2->click();
        Form1->findChild<QAction *>(QStringLiteral("N16"))->trigger();
        Form1->findChild<QAction *>(QStringLiteral("N12"))->trigger();
        afterExit = visibleWindows();
        // The entry form still saves; the list of the hidden main window is reloaded.
        Form2->Edit1->setText(QStringLiteral("1"));
        Form2->Edit5->setText(QStringLiteral("0"));
        Form2->Edit6->setText(QStringLiteral("1"));
        Form2->Edit7->setText(QStringLiteral("5"));
        Form2->Button1->click();
        afterSave = visibleWindows();
        GuarantorForm->Edit2->setText(QStringLiteral("Останній"));
        GuarantorForm->Button3->click();
        afterRates = visibleWindows();
        QTimer::singleShot(50, [&] {
            running = true;
            Form4->close();
        });
    });
    QTimer watchdog;
    bool hung = false;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        hung = true;
        QCoreApplication::quit();
    });
    watchdog.start(10000);
    QCOMPARE(ProgramMain(m_argc, m_argv), 0);
    QVERIFY(!hung);
    QCOMPARE(afterExit, (QStringList{"Form2", "Form4", "GuarantorForm"}));
    QCOMPARE(afterSave, (QStringList{"Form4", "GuarantorForm"}));
    QCOMPARE(afterRates, QStringList{"Form4"});
    QVERIFY(running);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(db.rows(QStringLiteral("select N, sumasplat from MAIN")), (QList<QStringList>{{"1", "5"}}));
    QCOMPARE(db.rows(QStringLiteral("select N, fam from por")), (QList<QStringList>{{"1", "Останній"}}));
}

void TestStartup::failedStart_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("wrong path") << "path";
    QTest::newRow("no server answers") << "noserver";
    QTest::newRow("server refuses the password") << "password";
    QTest::newRow("server: wrong path") << "serverpath";
    QTest::newRow("server: empty password") << "emptypassword";
    QTest::newRow("password file readable by others") << "settings";
}

// A connection that fails while the main window loads: the unhandled-failure
// box, exit code 1, no later window created and none shown.
void TestStartup::failedStart()
{
    QFETCH(QString, where);
    const bool server = where == "password" || where == "serverpath" || where == "emptypassword";
    if (server && LoanFixture::serverPrefix().isEmpty())
        QSKIP("no Firebird server (FB_TEST_SERVER unset)");
    LoanFixture db(server ? LoanFixture::Where::Server : LoanFixture::Where::Embedded);
    QString secret = db.password();
    if (where == "path") {
        qputenv("POZYKA_DATABASE", (db.directory() + "/nowhere/BANK.dbe").toUtf8());
    } else if (where == "noserver") {
        const quint16 port = freeLoopbackPort();
        QVERIFY(port != 0);
        qputenv("POZYKA_DATABASE", QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(db.path()).toUtf8());
    } else if (where == "password") {
        secret = QStringLiteral("wrong-") + db.password();
        qputenv("POZYKA_PASSWORD", secret.toUtf8());
    } else if (where == "serverpath") {
        qputenv("POZYKA_DATABASE", (LoanFixture::serverPrefix() + db.directory() + "/nowhere/BANK.dbe").toUtf8());
    } else if (where == "emptypassword") {
        qputenv("POZYKA_PASSWORD", QByteArray());
        secret.clear();
    } else if (where == "settings") {
        qputenv("XDG_CONFIG_HOME", db.directory().toUtf8());
        qunsetenv("POZYKA_PASSWORD");
        LoanSettings::store(db.path(), db.password());
        QFile::setPermissions(LoanSettings::settingsFile(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                  | QFileDevice::ReadOther);
    }
    RecordingMessages boxes;
    bool shown = false;
    QTimer::singleShot(0, [&] { shown = true; QCoreApplication::quit(); });
    QElapsedTimer clock;
    clock.start();
    const int code = ProgramMain(m_argc, m_argv);
    QCOMPARE(code, 1);
    QVERIFY(clock.elapsed() < 30000);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().kind, QStringLiteral("unhandled"));
    QCOMPARE(boxes.boxes.first().caption,
             where == "settings" ? QStringLiteral("EDatabaseError") : QStringLiteral("EIBInterBaseError"));
    QVERIFY(!boxes.boxes.first().text.isEmpty());
    if (!secret.isEmpty())
        QVERIFY(!boxes.boxes.first().text.contains(secret));
    QVERIFY(Form1 != nullptr);
    QVERIFY(Form2 == nullptr && Form3 == nullptr && Form4 == nullptr);
    QVERIFY(!shown);   // the message loop never ran
    QCoreApplication::processEvents();
    qunsetenv("XDG_CONFIG_HOME");
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
