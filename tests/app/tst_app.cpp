/*
 * Tests the application layer the loan client runs on. It covers how failure messages and titles
 * are shown, how start-up reacts when a form's load step or creation handler throws, when hiding
 * or closing windows ends the program, and when the radio group, date picker and combo box report
 * user choices. Most tests record message boxes through RecordingMessages. The title test reruns
 * this executable under other names so that realBoxes checks the real boxes with that title. A
 * JPEG decode check ends the set.
 */
#include "app/application.h"
#include "app/bind.h"
#include "app/controls.h"
#include "core/exceptions.h"
#include "core/formatsettings.h"
#include "app/jpeg.h"
#include "recordingmessages.h"

#include <QAbstractItemView>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

namespace {

// A form whose definition marks one component active; the step may fail.
class ProbeForm : public TForm {
public:
    // Registers one load step and one creation handler, each appending to log before it may throw,
    // so a test reads from log which of them ran and how far.
    explicit ProbeForm(bool failLoad = false, bool failCreate = false)
    {
        activeAtLoad([this, failLoad] {
            log << QStringLiteral("load");
            if (failLoad)
                throw EDatabaseError(QStringLiteral("Alias 'zapasy' is not defined"));
        });
        // "created" is logged only when the handler does not throw, so FormB's log ends at
        // "create".
        setOnCreate([this, failCreate] {
            log << QStringLiteral("create");
            if (failCreate)
                throw EDatabaseError(QStringLiteral("Table 'GoodGroups' does not exist"));
            log << QStringLiteral("created");
        });
    }
    QStringList log;
};

// One type per outcome, each with a default constructor: FormA succeeds, FormB fails in its
// creation handler and FormC fails in its load step.
struct FormA : ProbeForm { FormA() : ProbeForm(false, false) {} };
struct FormB : ProbeForm { FormB() : ProbeForm(false, true) {} };
struct FormC : ProbeForm { FormC() : ProbeForm(true, false) {} };

// Handlers in the QObject* sender form that app::bind connects: one throws a library exception,
// one throws a standard one, and one records the sender.
class Thrower : public QObject {
public:
    void failDatabase(QObject *) { throw EDatabaseError(QStringLiteral("Cannot open file")); }
    void failStd(QObject *) { throw std::runtime_error("bad state!"); }
    void ok(QObject *sender) { seen = sender; }
    QObject *seen = nullptr;
};

} // namespace

class TestApp : public QObject {
    Q_OBJECT
private slots:
    void fullStop_data();
    void fullStop();
    void title_data();
    void title();
    void realBoxes();
    void boundHandlerFailureShowsErrorBox();
    void boundHandlerGetsSender();
    void startupStopsAtLoadFailure();
    void creationHandlerFailureDoesNotStopStartup();
    void windowRule();
    void lastWindowEndsProgramOnceMainIsHidden();
    void windowWithoutOwnerKeepsProgramGoing();
    void radioGroupRaisesOnlyOnUserPick();
    void pickerKeepsTimeOfDay();
    void comboSelectsOnlyOnPick_data();
    void comboSelectsOnlyOnPick();
    void jpegDecodes();

private:
    // argc and argv are kept as members so they outlive each TApplication built from them;
    // "tst_app" is 7 characters plus the terminator, which fills m_name's 8.
    int m_argc = 1;
    char m_name[8] = "tst_app";
    char *m_argv[2] = {m_name, nullptr};
};

// The rows fit one rule: a full stop is added only when the last character sorts after '.'.
// Letters of any script, digits, '/' and ':' get one, while a blank, '!', ')', ',', '-', a quote
// and '.' itself do not, and an empty message stays empty.
void TestApp::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Invalid value" << "Invalid value.";
    QTest::newRow("cyrillic") << "Помилка" << "Помилка.";
    QTest::newRow("digit") << "code 42" << "code 42.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("blank") << "Trailing " << "Trailing ";
    QTest::newRow("exclamation") << "Stop!" << "Stop!";
    QTest::newRow("parenthesis") << "(see log)" << "(see log)";
    QTest::newRow("comma") << "a," << "a,";
    QTest::newRow("minus") << "a-" << "a-";
    QTest::newRow("slash sorts after") << "a/" << "a/.";
    QTest::newRow("colon sorts after") << "a:" << "a:.";
    QTest::newRow("quote") << "'abc' is not a valid integer value" << "'abc' is not a valid integer value.";
    QTest::newRow("ends in quote") << "name 'x'" << "name 'x'";
    QTest::newRow("empty") << "" << "";
}

void TestApp::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(app::withFullStop(message), shown);
}

// The title is the file name without its extension, with the first character kept as it is and the
// rest lowercased: "pOZYKA" becomes "pozyka" and "TOVARNIA.exe" becomes "Tovarnia".
void TestApp::title_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::newRow("capitals inside") << "TovArnia" << "Tovarnia";
    QTest::newRow("small first letter") << "pOZYKA" << "pozyka";
    QTest::newRow("extension") << "TOVARNIA.exe" << "Tovarnia";
}

// The title as the boxes show it, from the executable's file name: this
// program copied under another name runs realBoxes with that title.
void TestApp::title()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(executable);
    // The copy is this test executable itself, so only its file name differs.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs on the offscreen platform, so it needs no display, and it learns the expected
    // title through EXPECTED_TITLE.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("EXPECTED_TITLE"), title);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // QtTest runs only the slot named on the command line.
    p.start(copy, {QStringLiteral("realBoxes")});
    QVERIFY(p.waitForFinished(60000));
    // Output is merged, so a failing child's messages appear in the failure report.
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
}

// The error box of a failing handler and the box of a failure at start-up,
// as the user sees them; the title is "tst_app" unless title() says otherwise.
void TestApp::realBoxes()
{
    // When the test runs directly, the title is the test's own name.
    const QString title = qEnvironmentVariableIsSet("EXPECTED_TITLE") ? qEnvironmentVariable("EXPECTED_TITLE")
                                                                       : QStringLiteral("tst_app");
    QCOMPARE(app::applicationTitle(), title);
    {
        Thrower t;
        QPushButton button(QStringLiteral("go"));
        app::bind(&button, &QPushButton::clicked, &t, &Thrower::failDatabase);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        // Created before the click with Return as its key; the box that the click opens is then
        // checked through answer.box.
        BoxAnswer answer(Qt::Key_Return);
        QTest::mouseClick(&button, Qt::LeftButton);
        const BoxAnswer::Shown &b = answer.box;
        QVERIFY(b.seen);
        QVERIFY(b.answered);
        QCOMPARE(b.further, 0);
        QCOMPARE(b.caption, title);
        // The message gains a full stop, as in fullStop.
        QCOMPARE(b.text, QStringLiteral("Cannot open file."));
        QCOMPARE(b.icon, QMessageBox::Critical);
        QCOMPARE(b.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    {
        FormA *first = nullptr;
        FormC *failing = nullptr;
        FormA *later = nullptr;
        // Start-up with a failing load step: the real box has its own caption and names the
        // exception class and the module, which is the title, before the message.
        TApplication application(m_argc, m_argv);
        BoxAnswer answer(Qt::Key_Return);
        application.createForm(first);
        application.createForm(failing);
        application.createForm(later);
        const BoxAnswer::Shown &b = answer.box;
        QVERIFY(b.seen);
        QVERIFY(b.answered);
        QCOMPARE(b.further, 0);
        QCOMPARE(b.caption, QStringLiteral("Application Error"));
        QCOMPARE(b.text, QStringLiteral("Exception EDatabaseError in module %1.\nAlias 'zapasy' is not defined.").arg(title));
        QCOMPARE(b.icon, QMessageBox::Critical);
        QCOMPARE(b.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(b.modality, Qt::ApplicationModal);
        // No form after the failing one is created, run returns 1 and the main window is never
        // shown.
        QVERIFY(!later);
        QCOMPARE(application.run(), 1);
        QVERIFY(!first->isVisible());
    }
}

void TestApp::boundHandlerFailureShowsErrorBox()
{
    RecordingMessages boxes;
    Thrower t;
    QPushButton a, b;
    app::bind(&a, &QPushButton::clicked, &t, &Thrower::failDatabase);
    app::bind(&b, &QPushButton::clicked, &t, &Thrower::failStd);
    a.click();
    b.click();
    // Each throwing handler yields one error box, and the click itself returns normally.
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes[0].kind, QStringLiteral("error"));
    QCOMPARE(boxes.boxes[0].caption, app::applicationTitle());
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Cannot open file."));
    // A standard exception's text is shown as it is; "bad state!" ends in '!' and so gets no full
    // stop.
    QCOMPARE(boxes.boxes[1].text, QStringLiteral("bad state!"));
}

void TestApp::boundHandlerGetsSender()
{
    Thrower t;
    QPushButton a;
    app::bind(&a, &QPushButton::clicked, &t, &Thrower::ok);
    a.click();
    // The bound handler receives the emitting button as its sender.
    QCOMPARE(t.seen, &a);
}

void TestApp::startupStopsAtLoadFailure()
{
    RecordingMessages boxes;
    FormA *first = nullptr;
    FormC *failing = nullptr;
    FormA *later = nullptr;
    {
        TApplication application(m_argc, m_argv);
        application.createForm(first);
        // FormC's load step throws here. The pointer is still set, but its creation handler never
        // runs, and the next createForm leaves later null.
        application.createForm(failing);
        application.createForm(later);
        QVERIFY(first);
        QVERIFY(failing);
        QVERIFY(!later);   // no form after the failing one
        QCOMPARE(failing->log, QStringList{QStringLiteral("load")});   // no creation handler
        QCOMPARE(boxes.count("unhandled"), 1);
        // The recorded start-up failure has the kind "unhandled", the exception class as its
        // caption and the bare message, without the full stop that a handler error gets.
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("EDatabaseError"));
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("Alias 'zapasy' is not defined"));
        QVERIFY(!first->isVisible());
        // A failed start-up returns exit code 1 from run without showing the main window.
        QCOMPARE(application.run(), 1);
        QVERIFY(!first->isVisible());   // the main window is never shown
    }
}

void TestApp::creationHandlerFailureDoesNotStopStartup()
{
    RecordingMessages boxes;
    FormA *first = nullptr;
    FormB *second = nullptr;
    FormA *third = nullptr;
    TApplication application(m_argc, m_argv);
    // FormB's creation handler throws after logging "create"; start-up reports it as a handler
    // error with a full stop and goes on to the third form.
    application.createForm(first);
    application.createForm(second);
    application.createForm(third);
    QVERIFY(third);
    QCOMPARE(second->log, (QStringList{"load", "create"}));
    QCOMPARE(third->log, (QStringList{"load", "create", "created"}));
    QCOMPARE(boxes.count("error"), 1);
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Table 'GoodGroups' does not exist."));
    // The first created form stays the main form. createForm shows none of the forms, and a
    // creation failure does not mark the application failed.
    QCOMPARE(application.mainForm(), first);
    for (TForm *f : std::initializer_list<TForm *>{first, second, third})
        QVERIFY(!f->isVisible());
    QVERIFY(!application.failed());
}

void TestApp::windowRule()
{
    FormA *mainForm = nullptr;
    FormA *other = nullptr;
    TApplication application(m_argc, m_argv);
    application.createForm(mainForm);
    application.createForm(other);
    mainForm->show();

    // A child widget shows that closeForm only hides the form: its text survives the next
    // showForm.
    auto *edit = new QPushButton(QStringLiteral("state"), other);
    other->showForm();
    QVERIFY(other->isVisible());
    other->showForm();   // already visible: only to the front
    QVERIFY(other->isVisible());
    edit->setText(QStringLiteral("kept"));
    other->closeForm();
    QVERIFY(!other->isVisible());
    QVERIFY(!application.terminated());
    other->showForm();
    QCOMPARE(edit->text(), QStringLiteral("kept"));

    mainForm->closeForm();   // ends the program even with another window open
    QVERIFY(application.terminated());
}

void TestApp::lastWindowEndsProgramOnceMainIsHidden()
{
    // The program ends once the main window is hidden and no other window stays visible, whichever
    // of them hides last. processEvents lets each hide be handled before terminated() is read.
    FormA *mainForm = nullptr;
    FormA *first = nullptr;
    FormA *second = nullptr;
    TApplication application(m_argc, m_argv);
    application.createForm(mainForm);
    application.createForm(first);
    application.createForm(second);
    mainForm->show();
    first->showForm();
    second->showForm();

    first->hide();   // the main window is visible: nothing ends
    QCoreApplication::processEvents();
    QVERIFY(!application.terminated());

    mainForm->hide();
    QCoreApplication::processEvents();
    QVERIFY(!application.terminated());   // another window is still open

    second->setVisible(false);   // hidden by a command, not closed
    QCoreApplication::processEvents();
    QVERIFY(application.terminated());
}

// A window that the program made without an owner after start-up (as the
// loan client's guarantor entry form) counts as one of its windows.
void TestApp::windowWithoutOwnerKeepsProgramGoing()
{
    FormA *mainForm = nullptr;
    TApplication application(m_argc, m_argv);
    application.createForm(mainForm);
    mainForm->show();
    // A plain stack form that is never passed to createForm.
    FormA loose;
    loose.showForm();

    mainForm->hide();
    QCoreApplication::processEvents();
    QVERIFY(!application.terminated());

    loose.closeForm();
    QCoreApplication::processEvents();
    QVERIFY(application.terminated());
}

void TestApp::radioGroupRaisesOnlyOnUserPick()
{
    TRadioGroup group;
    group.setItems({QStringLiteral("всі"), QStringLiteral("постачальники"), QStringLiteral("клієнти")});
    int clicks = 0;
    QObject::connect(&group, &TRadioGroup::clicked, [&] { ++clicks; });
    // Setting the index in code raises nothing; only a click that changes the choice raises
    // clicked, once, and moves itemIndex.
    group.setItemIndex(0);
    QCOMPARE(clicks, 0);
    // Shown so that the buttons take mouse clicks.
    group.show();
    QTest::mouseClick(group.button(0), Qt::LeftButton);   // already chosen
    QCOMPARE(clicks, 0);
    QTest::mouseClick(group.button(2), Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QCOMPARE(group.itemIndex(), 2);
}

void TestApp::pickerKeepsTimeOfDay()
{
    // The Ukrainian short date format gives day.month.year, so 7 June 2008 shows as 07.06.2008.
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    TDateTimePicker picker;
    picker.setDisplayFormat(app::FormatSettings::shortDateFormat());
    picker.setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(18, 24, 38)));
    QCOMPARE(picker.text(), QStringLiteral("07.06.2008"));
    // setDateOnly changes the date and keeps 18:24:38.
    picker.setDateOnly(QDate(2026, 1, 2));
    QCOMPARE(picker.dateTimeValue(), QDateTime(QDate(2026, 1, 2), QTime(18, 24, 38)));
    // The C locale is loaded back so that later tests see the default formats.
    app::FormatSettings::load(QLocale::c());
}

// Each action is a list of steps separated by ", ". picks is how often selected must fire, and
// text is the box's text afterwards. Typing, Enter and leaving never fire it: "Мол" completes to
// "Молочні" and "Овочі" stays as typed. Only a mouse pick or Down fires it, and Down from no
// choice moves to item 0, "Молочні".
void TestApp::comboSelectsOnlyOnPick_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("picks");
    QTest::addColumn<QString>("text");
    QTest::newRow("typed item text, Enter") << "type Крупи, Enter" << 0 << "Крупи";
    QTest::newRow("typed item text, keypad Enter") << "type Крупи, keypad Enter" << 0 << "Крупи";
    QTest::newRow("typed item text, Enter to the line edit") << "type Крупи, Enter to line edit" << 0 << "Крупи";
    QTest::newRow("typed item text, focus leaves") << "type Крупи, leave" << 0 << "Крупи";
    QTest::newRow("completed text, Enter") << "type Мол, Enter" << 0 << "Молочні";
    QTest::newRow("other text, Enter") << "type Овочі, Enter" << 0 << "Овочі";
    QTest::newRow("pick with the mouse") << "click item 1" << 1 << "Крупи";
    QTest::newRow("pick with Down") << "Down" << 1 << "Молочні";
}

// Keys go where a real keyboard sends them: to the focus widget, the box,
// which hands them on to its line edit.
void TestApp::comboSelectsOnlyOnPick()
{
    QFETCH(QString, action);
    QFETCH(int, picks);
    QFETCH(QString, text);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new TComboBox;
    auto *other = new QLineEdit;
    layout->addWidget(box);
    layout->addWidget(other);
    int raised = 0;
    QObject::connect(box, &TComboBox::selected, [&] { ++raised; });
    box->appendItem(QStringLiteral("Молочні"));   // filling the list chooses nothing
    box->appendItem(QStringLiteral("Крупи"));
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(raised, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    // Checked so that keys sent to focusWidget() below land on the box.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));

    const QStringList steps = action.split(QStringLiteral(", "));
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("type "))) {
            for (const QChar ch : step.mid(5)) {
                // Each character is sent as text with Key_unknown, so only its text drives the
                // box, as typed input would.
                QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), {});
                QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), {});
            }
        } else if (step == QLatin1String("Enter")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (step == QLatin1String("keypad Enter")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        } else if (step == QLatin1String("Enter to line edit")) {
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        } else if (step == QLatin1String("leave")) {
            other->setFocus();
        } else if (step == QLatin1String("Down")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        } else if (step == QLatin1String("click item 1")) {
            // Opens the list and clicks the centre of row 1, "Крупи"; QTRY waits for the popup to
            // open and then to close.
            box->showPopup();
            QAbstractItemView *view = box->view();
            QTRY_VERIFY(view->isVisible());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
            QTRY_VERIFY(!view->isVisible());
        }
    }
    QCOMPARE(raised, picks);
    QCOMPARE(box->currentText(), text);
    QCOMPARE(box->count(), 2);   // nothing typed becomes an item
}

void TestApp::jpegDecodes()
{
    // PICTURE_FILE names the sample picture, which must decode to 286 × 205 pixels, while bytes
    // that are no JPEG make decodeJpeg throw Exception.
    QFile file(QStringLiteral(PICTURE_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QImage image = app::decodeJpeg(file.readAll());
    QCOMPARE(image.size(), QSize(286, 205));
    QVERIFY_THROWS_EXCEPTION(Exception, app::decodeJpeg(QByteArray("not a picture")));
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
