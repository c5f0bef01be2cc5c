#include "firebirdtest.h"
#include "loanfixture.h"
#include "pozykatest.h"
#include "recordingmessages.h"

#include "LoanSettings.h"
#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <locale.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bank.h"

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

// The C library's text for an error number under a locale; empty when the
// locale is not on the machine.
QString osText(int error, const QByteArray &localeName)
{
    const locale_t locale = ::newlocale(LC_ALL_MASK, localeName.constData(), locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return QString();
    const QString text = QString::fromUtf8(::strerror_l(error, locale));
    ::freelocale(locale);
    return text;
}

const char *const startAndReportOption = "--start-and-report";

// Ends the message loop when the program has not ended by itself within ten seconds.
struct Watchdog {
    QTimer timer;
    bool hung = false;

    Watchdog()
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            hung = true;
            QCoreApplication::quit();
        });
        timer.start(10000);
    }
};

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
    void failedStartText_data();
    void failedStartText();

private:
    ProgramArguments m_program;
};

void TestStartup::creationOrder()
{
    LoanFixture db;
    RecordingMessages boxes;
    TApplication application(m_program.argc, m_program.argv);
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
    QCOMPARE(ProgramMain(m_program.argc, m_program.argv), 0);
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
    const Watchdog watchdog;
    QCOMPARE(ProgramMain(m_program.argc, m_program.argv), 0);
    QVERIFY(!watchdog.hung);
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
    const Watchdog watchdog;
    QCOMPARE(ProgramMain(m_program.argc, m_program.argv), 0);
    QVERIFY(!watchdog.hung);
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
    QTest::newRow("password file readable by others") << "settings";
    QTest::newRow("settings file that is a FIFO") << "fifo";
}

namespace {

// A connection that fails while the main window loads: the unhandled-failure
// box, exit code 1, no later window created and none shown. Embedded in
// TestStartup, against the server in TestStartupServer.
void failedStartCase()
{
    QFETCH(QString, where);
    const bool server = where == "password" || where == "serverpath" || where == "emptypassword";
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
        qputenv("POZYKA_DATABASE", (fbtest::serverPrefix() + db.directory() + "/nowhere/BANK.dbe").toUtf8());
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
    } else if (where == "fifo") {
        qputenv("XDG_CONFIG_HOME", db.directory().toUtf8());
        qunsetenv("POZYKA_PASSWORD");
        QVERIFY(QDir().mkpath(QFileInfo(LoanSettings::settingsFile()).absolutePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(LoanSettings::settingsFile()).constData(), 0600), 0);
    }
    RecordingMessages boxes;
    bool shown = false;
    QTimer::singleShot(0, [&] { shown = true; QCoreApplication::quit(); });
    QElapsedTimer clock;
    clock.start();
    ProgramArguments program;
    const int code = ProgramMain(program.argc, program.argv);
    QCOMPARE(code, 1);
    QVERIFY(clock.elapsed() < 30000);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().kind, QStringLiteral("unhandled"));
    QCOMPARE(boxes.boxes.first().caption, where == "settings" || where == "fifo" ? QStringLiteral("EDatabaseError")
                                                                                 : QStringLiteral("EIBInterBaseError"));
    QVERIFY(!boxes.boxes.first().text.isEmpty());
    if (!secret.isEmpty())
        QVERIFY(!boxes.boxes.first().text.contains(secret));
    QVERIFY(Form1 != nullptr);
    QVERIFY(Form2 == nullptr && Form3 == nullptr && Form4 == nullptr);
    QVERIFY(!shown);   // the message loop never ran
    QCoreApplication::processEvents();
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace

void TestStartup::failedStart()
{
    failedStartCase();
}

void TestStartup::failedStartText_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("password");
    // One-letter passwords whose letter stands in the messages' words.
    QTest::newRow("uk_UA, missing file") << QByteArray("uk_UA.UTF-8") << false << QStringLiteral("о");
    QTest::newRow("uk_UA, unreadable file") << QByteArray("uk_UA.UTF-8") << true << QStringLiteral("і");
    QTest::newRow("en_US, missing file") << QByteArray("en_US.UTF-8") << false << QStringLiteral("e");
    QTest::newRow("en_US, unreadable file") << QByteArray("en_US.UTF-8") << true << QStringLiteral("r");
}

// The database file cannot be opened: the box holds the client library's
// text whole and readable, the file name (UTF-8) and the operating system's
// text (in the locale's UTF-8) included, and no letter of it is masked. The
// program runs in a process of its own, started as a user under that locale.
void TestStartup::failedStartText()
{
    QFETCH(QByteArray, locale);
    QFETCH(bool, unreadable);
    QFETCH(QString, password);
    const QString os = osText(unreadable ? EACCES : ENOENT, locale);
    QVERIFY2(!os.isEmpty(), "the locale is missing; scripts/common.sh generates it");
    if (locale.startsWith("uk"))
        QVERIFY2(os.contains(QRegularExpression(QStringLiteral("[а-яіїєґ]"))),
                 qPrintable("the C library's messages are not in Ukrainian: " + os));

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Кредити"));
    const QString path = folder + QStringLiteral("/BANK.dbe");
    // As root the program runs as nobody, for whom a file can be unreadable:
    // the folders must let it through, and the engine's lock files must be its own.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
    if (unreadable) {
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
        bank::createBank(path, password);
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    }
    const QString lock = dir.filePath(QStringLiteral("lock"));
    QVERIFY(QDir().mkpath(lock));
    QFile::setPermissions(lock, QFileDevice::Permissions(0x7777));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    env.insert(QStringLiteral("POZYKA_DATABASE"), path);
    env.insert(QStringLiteral("POZYKA_PASSWORD"), password);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(startAndReportOption)});
    QVERIFY(child.waitForFinished(30000));
    const QByteArray errors = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 1, errors.constData());
    const QJsonArray boxes = QJsonDocument::fromJson(child.readAllStandardOutput()).array();
    QCOMPARE(boxes.size(), 1);
    const QJsonObject box = boxes.first().toObject();
    QCOMPARE(box.value(QStringLiteral("kind")).toString(), QStringLiteral("unhandled"));
    QCOMPARE(box.value(QStringLiteral("caption")).toString(), QStringLiteral("EIBInterBaseError"));
    QCOMPARE(box.value(QStringLiteral("text")).toString(),
             QStringLiteral("I/O error during \"open\" operation for file \"") + path
                 + QStringLiteral("\"\nError while trying to open file\n") + os);
}

// The failures of start-up that the server decides, against the loopback server.
class TestStartupServer : public QObject {
    Q_OBJECT
private slots:
    void init() { PozykaProgram::resetReferences(); }
    void cleanup() { PozykaProgram::resetReferences(); }
    void failedStart_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("server refuses the password") << "password";
        QTest::newRow("server: wrong path") << "serverpath";
        QTest::newRow("server: empty password") << "emptypassword";
    }
    void failedStart() { failedStartCase(); }
};

// Child of failedStartText: the program's start-up with its boxes recorded and
// written to standard output. As root it first becomes the user nobody.
static int startAndReport()
{
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        std::perror("cannot become nobody");
        return 3;
    }
    RecordingMessages boxes;
    ProgramArguments program;
    const int code = ProgramMain(program.argc, program.argv);
    QJsonArray out;
    for (const RecordingMessages::Box &b : boxes.boxes)
        out.append(QJsonObject{{QStringLiteral("kind"), b.kind},
                               {QStringLiteral("caption"), b.caption},
                               {QStringLiteral("text"), b.text}});
    const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return code;
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], startAndReportOption) == 0)
        return startAndReport();
    return fbtest::runCases<QApplication, TestStartup, TestStartupServer>(argc, argv);
}

#include "tst_startup.moc"
