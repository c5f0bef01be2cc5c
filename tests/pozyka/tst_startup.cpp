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
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <locale.h>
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

// This test program run as the program's start-up (startAndReport) in a
// child process with env: how it ended, the report it printed, its errors.
struct StartReport {
    bool finished = false;   // ended by itself, within the time
    int code = -1;
    QJsonObject report;
    QByteArray errors;

    QJsonArray boxes() const { return report.value(QStringLiteral("boxes")).toArray(); }
};

StartReport startInChild(const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(startAndReportOption)});
    StartReport r;
    r.finished = child.waitForFinished(30000) && child.exitStatus() == QProcess::NormalExit;
    r.code = child.exitCode();
    r.errors = child.readAllStandardError();
    r.report = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    return r;
}
const char *const runOnCommandsOption = "--run-on-commands";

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
    void passwordWordsStayInTheMessage_data();
    void passwordWordsStayInTheMessage();
    void settingsFile_data();
    void settingsFile();
    void ignoredInterruptStaysIgnored();
    void signalDuringConnectionAttempt_data();
    void signalDuringConnectionAttempt();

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
    const fbtest::ClosedLoopbackPort closed;
    const QString ioError = QStringLiteral("I/O error during \"open\" operation for file \"%1\"\n"
                                           "Error while trying to open file\n")
                            + QString::fromLocal8Bit(std::strerror(ENOENT));
    const QString loginRefused = QStringLiteral("Your user name and password are not defined. Ask your database "
                                                "administrator to set up a Firebird login.");
    QString expected;
    if (where == "path") {
        const QString path = db.directory() + "/nowhere/BANK.dbe";
        qputenv("POZYKA_DATABASE", path.toUtf8());
        expected = ioError.arg(path);
    } else if (where == "noserver") {
        QVERIFY(closed.port() != 0);
        qputenv("POZYKA_DATABASE", QStringLiteral("127.0.0.1/%1:%2").arg(closed.port()).arg(db.path()).toUtf8());
        expected = QStringLiteral("Unable to complete network request to host \"127.0.0.1\".\n"
                                  "Failed to establish a connection.");
    } else if (where == "password") {
        qputenv("POZYKA_PASSWORD", (QStringLiteral("wrong-") + db.password()).toUtf8());
        expected = loginRefused;
    } else if (where == "serverpath") {
        const QString path = db.directory() + "/nowhere/BANK.dbe";
        qputenv("POZYKA_DATABASE", (fbtest::serverPrefix() + path).toUtf8());
        expected = ioError.arg(path);
    } else if (where == "emptypassword") {
        qputenv("POZYKA_PASSWORD", QByteArray());
        expected = loginRefused;
    } else if (where == "settings") {
        qputenv("XDG_CONFIG_HOME", db.directory().toUtf8());
        qunsetenv("POZYKA_PASSWORD");
        LoanSettings::store(db.path(), db.password());
        QFile::setPermissions(LoanSettings::settingsFile(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                  | QFileDevice::ReadOther);
        expected = QStringLiteral("The settings file %1 holds the database password but other users can read it; "
                                  "make it readable by its owner only (chmod 600)")
                       .arg(LoanSettings::settingsFile());
    } else if (where == "fifo") {
        qputenv("XDG_CONFIG_HOME", db.directory().toUtf8());
        qunsetenv("POZYKA_PASSWORD");
        QVERIFY(QDir().mkpath(QFileInfo(LoanSettings::settingsFile()).absolutePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(LoanSettings::settingsFile()).constData(), 0600), 0);
        expected = QStringLiteral("The settings file %1 is not a regular file").arg(LoanSettings::settingsFile());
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
    QCOMPARE(boxes.boxes.first().text, expected);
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
    const StartReport child = startInChild(env);
    QVERIFY(child.finished);
    QVERIFY2(child.code == 1, child.errors.constData());
    const QJsonArray boxes = child.boxes();
    QCOMPARE(boxes.size(), 1);
    const QJsonObject box = boxes.first().toObject();
    QCOMPARE(box.value(QStringLiteral("kind")).toString(), QStringLiteral("unhandled"));
    QCOMPARE(box.value(QStringLiteral("caption")).toString(), QStringLiteral("EIBInterBaseError"));
    QCOMPARE(box.value(QStringLiteral("text")).toString(),
             QStringLiteral("I/O error during \"open\" operation for file \"") + path
                 + QStringLiteral("\"\nError while trying to open file\n") + os);
}

// Passwords that are words of the client library's message: the box is the
// one that a neutral password gives, whole.
void TestStartup::passwordWordsStayInTheMessage_data()
{
    QTest::addColumn<QString>("password");
    for (const char *word : {"open", "BANK", "I", "O", "file", "error", "nosuch", "dbe"})
        QTest::newRow(word) << QString::fromLatin1(word);
}

void TestStartup::passwordWordsStayInTheMessage()
{
    QFETCH(QString, password);
    LoanFixture db;
    const QString path = db.directory() + QStringLiteral("/nosuch/BANK.dbe");
    qputenv("POZYKA_DATABASE", path.toUtf8());
    const auto boxWith = [](const QString &pw) {
        qputenv("POZYKA_PASSWORD", pw.toUtf8());
        RecordingMessages boxes;
        ProgramArguments program;
        const int code = ProgramMain(program.argc, program.argv);
        PozykaProgram::resetReferences();
        return QString::number(code) + QLatin1Char(' ') + boxes.texts().join(QLatin1Char('\n'));
    };
    const QString neutral = boxWith(QStringLiteral("Kx7-neutral"));
    QCOMPARE(neutral, QStringLiteral("1 unhandled: I/O error during \"open\" operation for file \"") + path
                          + QStringLiteral("\"\nError while trying to open file\n")
                          + QString::fromLocal8Bit(std::strerror(ENOENT)));
    QCOMPARE(boxWith(password), neutral);
}

namespace {

const uid_t nobody = 65534;

// A loan database with one contract under the given number.
void makeBankWith(const QString &path, const QString &number)
{
    bank::createBank(path, QString());
    fbtest::Connection c(path, QString());
    c.run(QStringLiteral("insert into MAIN (N) values (:N)"), {number});
    c.tr.Commit();
}

// Gives the tree to the user nobody, as whom the child runs when the test runs as root.
void giveToNobody(const QString &path)
{
    if (::geteuid() != 0)
        return;
    QVERIFY(::lchown(QFile::encodeName(path).constData(), nobody, nobody) == 0);
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        for (const QFileInfo &entry :
             QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            giveToNobody(entry.filePath());
}

} // namespace

// The settings file as the user wrote it, read by the real start-up in a
// process of its own (as nobody when the test runs as root): a path and a
// password with signs that other formats read as syntax come through as
// written; a file that cannot be read, or that is not the user's alone, is
// the start-up's error box naming it, never the default database.
void TestStartup::settingsFile_data()
{
    QTest::addColumn<QString>("folder");     // of the database that the file names
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("broken");     // how the file is spoilt; empty when it is sound
    QTest::addColumn<QString>("error");      // the box's text, %1 the settings file
    QTest::newRow("comma") << "a,b" << "pass,word" << "" << "";
    QTest::newRow("semicolon") << "a;b" << "pass;word" << "" << "";
    QTest::newRow("backslash") << "a\\b" << "pass\\word\\" << "" << "";
    QTest::newRow("double quotes") << "\"a\"" << "\"password\"" << "" << "";
    QTest::newRow("outer blanks") << " a " << "  pass word " << "" << "";
    const QString cannotRead = QStringLiteral("The settings file %1 cannot be read: ");
    QTest::newRow("unreadable") << "a" << "pw" << "mode 000" << cannotRead + "Permission denied";
    QTest::newRow("dangling link") << "a" << "pw" << "dangling" << cannotRead + "No such file or directory";
    QTest::newRow("link loop") << "a" << "pw" << "loop" << cannotRead + "Too many levels of symbolic links";
    const QString othersWrite = QStringLiteral("The settings file %1 can be written by other users; make it "
                                               "writable by its owner only (chmod 600)");
    QTest::newRow("group-writable") << "a" << "pw" << "mode 620" << othersWrite;
    QTest::newRow("writable by others") << "a" << "pw" << "mode 602" << othersWrite;
    QTest::newRow("owned by another user") << "a" << "pw" << "other owner"
                                           << "The settings file %1 belongs to another user; it must be your own";
}

void TestStartup::settingsFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, password);
    QFETCH(QString, broken);
    QFETCH(QString, error);
    if (broken == "other owner" && ::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
    const QString path = dir.filePath(folder + QStringLiteral("/BANK.dbe"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    makeBankWith(path, QStringLiteral("settings"));
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/pozyka")));
    makeBankWith(data + QStringLiteral("/pozyka/BANK.dbe"), QStringLiteral("default"));
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString file = config + QStringLiteral("/pozyka/pozyka.ini");
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    const QString written = file + (broken == "dangling" || broken == "loop" ? QStringLiteral(".real") : QString());
    {
        QFile f(written);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("[database]\npath=") + path + QStringLiteral("\npassword=") + password
                 + QStringLiteral("\n"))
                    .toUtf8());
    }
    const QString lock = dir.filePath(QStringLiteral("lock"));
    QVERIFY(QDir().mkpath(lock));
    QFile::setPermissions(lock, QFileDevice::Permissions(0x7777));
    for (const QString &tree : QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        giveToNobody(dir.filePath(tree));
    const QByteArray name = QFile::encodeName(file);
    mode_t mode = 0600;
    if (broken == "mode 000")
        mode = 0;
    else if (broken == "mode 620")
        mode = 0620;
    else if (broken == "mode 602")
        mode = 0602;
    else if (broken == "other owner")
        mode = 0644;   // readable, so that only its owner is wrong
    QCOMPARE(::chmod(QFile::encodeName(written).constData(), mode), 0);
    if (broken == "dangling") {
        QVERIFY(QFile::link(file + QStringLiteral(".gone"), file));
    } else if (broken == "loop") {
        QVERIFY(QFile::link(file + QStringLiteral(".loop"), file));
        QVERIFY(QFile::link(file, file + QStringLiteral(".loop")));
    } else if (broken == "other owner") {
        QCOMPARE(::chown(name.constData(), 0, 0), 0);
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("POZYKA_DATABASE"));
    env.remove(QStringLiteral("POZYKA_PASSWORD"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    const StartReport child = startInChild(env);
    QVERIFY(child.finished);
    const QJsonObject &report = child.report;
    const QJsonArray boxes = child.boxes();
    if (error.isEmpty()) {
        QVERIFY2(child.code == 0, child.errors.constData());
        QCOMPARE(boxes.size(), 0);
        QCOMPARE(report.value(QStringLiteral("database")).toString(), path);
        QCOMPARE(report.value(QStringLiteral("password")).toString(), password);
        QCOMPARE(report.value(QStringLiteral("contracts")).toArray(), QJsonArray{QStringLiteral("settings")});
    } else {
        QVERIFY2(child.code == 1, child.errors.constData());
        QCOMPARE(boxes.size(), 1);
        const QJsonObject box = boxes.first().toObject();
        QCOMPARE(box.value(QStringLiteral("kind")).toString(), QStringLiteral("unhandled"));
        QCOMPARE(box.value(QStringLiteral("caption")).toString(), QStringLiteral("EDatabaseError"));
        QCOMPARE(box.value(QStringLiteral("text")).toString(), error.arg(file));
        QVERIFY(!report.contains(QStringLiteral("contracts")));   // no database was opened
    }
}

namespace {

// Reads the child's output until a line that starts with the text, or the time is up.
bool waitForLine(QProcess &child, QByteArray &seen, const QByteArray &line, int milliseconds = 30000)
{
    QDeadlineTimer deadline(milliseconds);
    for (;;) {
        seen += child.readAllStandardOutput();
        if (seen.startsWith(line) || seen.contains("\n" + line))
            return true;
        if (deadline.hasExpired() || child.state() == QProcess::NotRunning)
            return false;
        child.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

// Started with SIGINT ignored, as "pozyka &" from a script starts it: SIGINT
// changes nothing, and a later save is stored. path and password name the
// database; it is looked at after the program has ended, since the embedded
// engine lets one process at a time have the file.
void ignoredInterruptCase(const QString &path, const QString &password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("POZYKA_DATABASE"), path);
    env.insert(QStringLiteral("POZYKA_PASSWORD"), password);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setChildProcessModifier([] { ::signal(SIGINT, SIG_IGN); });
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(runOnCommandsOption)});
    QByteArray seen;
    QVERIFY2(waitForLine(child, seen, "ready"), seen.constData());
    QCOMPARE(::kill(pid_t(child.processId()), SIGINT), 0);
    child.write("save\n");
    QVERIFY2(waitForLine(child, seen, "saved"), seen.constData());
    child.write("quit\n");
    QVERIFY(child.waitForFinished(30000));
    seen += child.readAllStandardOutput();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(seen.contains("saved, boxes: 0\n"), seen.constData());
    QVERIFY2(seen.contains("SIGINT ignored\n"), seen.constData());
    fbtest::Connection c(path, password);
    QCOMPARE(c.rows(QStringLiteral("select N, sumasplat from MAIN")), (QList<QStringList>{{"1", "5"}}));
    c.tr.Commit();
}

} // namespace

void TestStartup::ignoredInterruptStaysIgnored()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BANK.dbe"));
    bank::createBank(path, QString());
    ignoredInterruptCase(path, QString());
}

void TestStartup::signalDuringConnectionAttempt_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// The start-up waits for a server that accepts and never answers: the signal
// ends the program at once, as it ends any other.
void TestStartup::signalDuringConnectionAttempt()
{
    QFETCH(int, signal);
    fbtest::SilentListener listener;
    QVERIFY(listener.port() != 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("POZYKA_DATABASE"), QStringLiteral("127.0.0.1/%1:/nowhere/BANK.dbe").arg(listener.port()));
    env.insert(QStringLiteral("POZYKA_PASSWORD"), QStringLiteral("pw"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(startAndReportOption)});
    QVERIFY(child.waitForStarted());
    QVERIFY2(listener.waitForRequest(30000), "the program did not try to connect");
    QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
    const bool ended = child.waitForFinished(1000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(ended, "the signal did not end the program within a second");
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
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
    void ignoredInterruptStaysIgnored()
    {
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));   // the server writes here
        const QString path = fbtest::serverPrefix() + dir.filePath(QStringLiteral("BANK.dbe"));
        bank::createBank(path, fbtest::serverPassword());
        ignoredInterruptCase(path, fbtest::serverPassword());
    }
};

// Child of the start-up tests: the program's start-up with its boxes
// recorded, and, when its connection opened, the database, the password it
// passes and the contracts listed, as JSON on standard output. The message
// loop does not run. As root it first becomes the user nobody.
static int startAndReport()
{
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
        std::perror("cannot become nobody");
        return 3;
    }
    RecordingMessages boxes;
    ProgramArguments program;
    QJsonObject out;
    int code = 0;
    {
        TApplication application(program.argc, program.argv);
        CreateForms(application);
        if (Form1 && Form1->IBDatabase1->Connected()) {
            out.insert(QStringLiteral("database"), Form1->IBDatabase1->DatabaseName());
            out.insert(QStringLiteral("password"), Form1->IBDatabase1->paramValue(QStringLiteral("password")));
            QJsonArray numbers;
            for (Form1->IBQuery1->First(); !Form1->IBQuery1->Eof(); Form1->IBQuery1->Next())
                numbers.append(Form1->IBQuery1->FieldByName(QStringLiteral("N"))->AsString());
            out.insert(QStringLiteral("contracts"), numbers);
        } else {
            code = application.run();
        }
    }
    QJsonArray list;
    for (const RecordingMessages::Box &b : boxes.boxes)
        list.append(QJsonObject{{QStringLiteral("kind"), b.kind},
                                {QStringLiteral("caption"), b.caption},
                                {QStringLiteral("text"), b.text}});
    out.insert(QStringLiteral("boxes"), list);
    const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return code;
}

// Child of ignoredInterruptStaysIgnored: the program as a user runs it,
// driven by lines on standard input. It writes "ready" when its message loop
// runs; "save" stores a contract through the entry form and answers "saved"
// with the number of boxes shown; "quit" ends it, after which it writes what
// SIGINT does in it.
static int runOnCommands()
{
    RecordingMessages boxes;
    ProgramArguments program;
    TApplication application(program.argc, program.argv);
    CreateForms(application);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QByteArray line;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c = 0;
        if (::read(0, &c, 1) != 1) {
            input.setEnabled(false);
            return;
        }
        if (c != '\n') {
            line += c;
            return;
        }
        if (line == "save") {
            Form1->Button1->click();
            Form2->Edit1->setText(QStringLiteral("1"));
            Form2->Edit5->setText(QStringLiteral("0"));
            Form2->Edit6->setText(QStringLiteral("1"));
            Form2->Edit7->setText(QStringLiteral("5"));
            Form2->Button1->click();
            std::printf("saved, boxes: %d\n", int(boxes.boxes.size()));
        } else if (line == "quit") {
            QCoreApplication::quit();
        }
        std::fflush(stdout);
        line.clear();
    });
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    const int code = application.run();
    struct sigaction action {};
    ::sigaction(SIGINT, nullptr, &action);
    std::printf("SIGINT %s\n", action.sa_handler == SIG_IGN   ? "ignored"
                               : action.sa_handler == SIG_DFL ? "default"
                                                              : "handled");
    return code;
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], startAndReportOption) == 0)
        return startAndReport();
    if (argc == 2 && std::strcmp(argv[1], runOnCommandsOption) == 0)
        return runOnCommands();
    return fbtest::runCases<QApplication, TestStartup, TestStartupServer>(argc, argv);
}

#include "tst_startup.moc"
