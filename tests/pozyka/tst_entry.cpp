/*
 * Drives the loan program's contract-entry form Form2, and the guarantor windows it opens, through
 * simulated clicks and typing. It then checks the widgets, the rows stored in MAIN and por, the
 * main window's contract list and every recorded message box. Most tests build a LoanFixture
 * database, then a RecordingMessages recorder, then a PozykaProgram, and init resets the program's
 * references before every test. Small helpers type a Contract or Guarantor into the numbered
 * edits, open forms and read Form1's query back. Cases that depend on where the database runs are
 * free functions shared by TestEntry (embedded) and TestEntryServer (server), and main runs both
 * classes.
 */
#include "firebirdtest.h"
#include "loanfixture.h"
#include "pozykatest.h"
#include "recordingmessages.h"

#include <cerrno>
#include <cstring>

#include "core/formatsettings.h"
#include "dbctrls/datasource.h"
#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The column order matches the expected row in contractSaved, so one QStringList compares a whole
// stored contract; typekr holds both kind combos and sumasplat the computed monthly payment.
const QString contractColumns = QStringLiteral(
    "N, FAM, NAME, POB, typekr, STAVKA, termin, kred, dataof, PASPORT, PLASE, STREET, BUD, KV, TEL, banktype, sumasplat");
// Guarantor rows in por take N from the entry form at save time; obl is never filled by any form
// in these cases and comes back empty.
const QString guarantorColumns = QStringLiteral("N, fam, name, pob, obl, plase, street, bud, kv, tel, pasport");

// Default contract typed by fill; tests override single fields such as rate, term or amount to
// reach each parsing and arithmetic case.
struct Contract {
    QString number = QStringLiteral("К-17/24");
    QString surname = QStringLiteral("Ґудзь");
    QString name = QStringLiteral("Євгенія");
    QString patronymic = QStringLiteral("Їжаківна");
    // The decimal comma parses only under the uk_UA settings that the saving tests load; under
    // en_US the same text is refused.
    QString rate = QStringLiteral("12,5");
    QString term = QStringLiteral("12");
    QString amount = QStringLiteral("1000");
    // Stored exactly as typed with no box in contractSaved, so the form saves this field as plain
    // text without checking it as a date.
    QString date = QStringLiteral("31 лютого 24");
    QString passport = QStringLiteral("МК 123456");
    QString city = QStringLiteral("Біла Церква");
    QString street = QStringLiteral("Ярослава Мудрого");
    QString house = QStringLiteral("3а");
    QString flat = QStringLiteral("17");
    QString phone = QStringLiteral("+380 44 123-45-67");
};

// Edit5 takes the rate, Edit6 the term and Edit7 the amount, matching STAVKA, termin and kred in
// contractColumns; Edit15 and Edit16 (pledge) are left alone.
void fill(TForm2 *f, const Contract &c)
{
    typeInto(f->Edit1, c.number);
    typeInto(f->Edit2, c.surname);
    typeInto(f->Edit3, c.name);
    typeInto(f->Edit4, c.patronymic);
    typeInto(f->Edit5, c.rate);
    typeInto(f->Edit6, c.term);
    typeInto(f->Edit7, c.amount);
    typeInto(f->Edit8, c.date);
    typeInto(f->Edit9, c.passport);
    typeInto(f->Edit10, c.city);
    typeInto(f->Edit11, c.street);
    typeInto(f->Edit12, c.house);
    typeInto(f->Edit13, c.flat);
    typeInto(f->Edit14, c.phone);
}

struct Guarantor {
    QString surname, name, patronymic, passport, city, street, house, flat, phone;
};

// Touches only the edits a guarantor window keeps; Edit1 and Edit5 to Edit8 do not exist there, as
// guarantorForm checks, so typing into them would fail.
void fill(TForm2 *f, const Guarantor &g)
{
    typeInto(f->Edit2, g.surname);
    typeInto(f->Edit3, g.name);
    typeInto(f->Edit4, g.patronymic);
    typeInto(f->Edit9, g.passport);
    typeInto(f->Edit10, g.city);
    typeInto(f->Edit11, g.street);
    typeInto(f->Edit12, g.house);
    typeInto(f->Edit13, g.flat);
    typeInto(f->Edit14, g.phone);
}

// All guarantors share every field except the surname, which is what the tests compare to tell
// rows from different windows apart.
Guarantor guarantor(const QString &surname)
{
    return {surname, QStringLiteral("Олена"), QStringLiteral("Іванівна"), QStringLiteral("ПП 000111"),
            QStringLiteral("Київ"), QStringLiteral("Хрещатик"), QStringLiteral("1"), QStringLiteral("2"),
            QStringLiteral("0441112233")};
}

// The user opens the entry form from the main window.
void openEntryForm()
{
    // Button1 of the main window shows Form2; the check fails the calling test at once if it did
    // not.
    click(Form1->Button1);
    QVERIFY(Form2->isVisible());
}

TForm2 *pressPoruchitel()
{
    // Item 1 of the radio group shows Button2, which is hidden otherwise, so the click on it only
    // works after this pick.
    click(Form2->RadioGroup1->button(1));
    click(Form2->Button2);
    // GuarantorForm always points at the newest guarantor window; each press of Button2 makes a
    // new one, so callers must read it right after the press they mean.
    return GuarantorForm;
}

// The database refuses the commit of the first transaction that holds a row
// under the contract number, once: a commit trigger raises an exception with
// a Ukrainian text, counted down on a sequence, which no transaction undoes.
void refuseCommitOnce(LoanFixture &db, const QString &number)
{
    // Sequences keep their value outside transactions, so the decrement done by the trigger
    // survives the rollback the exception causes and only the first matching commit is refused.
    db.exec(QStringLiteral("create sequence commit_faults"));
    db.exec(QStringLiteral("alter sequence commit_faults restart with 1"));
    db.exec(QStringLiteral("create exception commit_refused 'Фіксацію відхилено'"));
    // The number is pasted between quotes into the trigger text, so it must not contain an
    // apostrophe for the statement to stay valid.
    db.exec(QStringLiteral("create trigger refuse_commit_once on transaction commit as\n"
                           "  declare variable armed bigint;\n"
                           "begin\n"
                           "  if (exists (select 1 from MAIN where N = '%1') or exists (select 1 from por where N = '%1')) then\n"
                           "  begin\n"
                           "    armed = gen_id(commit_faults, 0);\n"
                           "    if (armed > 0) then\n"
                           "    begin\n"
                           "      armed = gen_id(commit_faults, -1);\n"
                           "      exception commit_refused;\n"
                           "    end\n"
                           "  end\n"
                           "end")
                .arg(number));
}

// Walks the main window's query from its first row to Eof, collecting N, so the result follows the
// query's current data and leaves its cursor at the end.
QStringList listNumbers()
{
    QStringList numbers;
    TIBQuery *q = Form1->IBQuery1;
    for (q->First(); !q->Eof(); q->Next())
        numbers << q->FieldByName(QStringLiteral("N"))->AsString();
    return numbers;
}

} // namespace

class TestEntry : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before every test function of this class, so each test starts from freshly
    // reset program references.
    void init() { PozykaProgram::resetReferences(); }
    void initialState();
    void tabOrder();
    void radioGroup_data();
    void radioGroup();
    void contractSaved();
    void typedComboTexts();
    void sameEntryTwice();
    void refusedSave_data();
    void refusedSave();
    void saveFails_data();
    void saveFails();
    void queuedClicksStoreOnce_data();
    void queuedClicksStoreOnce();
    void commitRefused_data();
    void commitRefused();
    void reloadFailsAfterCommit();
    void guarantorForm();
    void guarantorNumberAtThatMoment();
    void olderGuarantorFormSavesItsOwnFields();
    void pledgeAfterGuarantorKeepsForms();
    void connectionsPerForm();
};

// Checks the form as created, before any click: design texts, fonts, hidden pledge and guarantor
// controls, and an unconnected database set up from the fixture.
void TestEntry::initialState()
{
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    TForm2 *f = Form2;
    QVERIFY(f);
    QCOMPARE(f->objectName(), QStringLiteral("Form2"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Form2"));
    QVERIFY(!f->isVisible());
    QVERIFY(!f->font().bold());

    const QList<QPair<QString, QString>> labels = {
        {"Label1", "Номер  договору"}, {"Label2", "Фамілія"},     {"Label3", "Імя"},        {"Label4", "По  батькові"},
        {"Label5", "Тип кредиту"},     {"Label6", "Проценти  (%)"}, {"Label7", "Термін"},    {"Label8", "Сума"},
        {"Label9", "Дата оформлення"}, {"Label10", "№ паспорту"}, {"Label11", "Місто"},     {"Label12", "Вулиця"},
        {"Label13", "Будинок"},        {"Label14", "квартира"},   {"Label15", "tel"},       {"Label16", "БАНК"},
        {"Label17", "Застава"},        {"Label18", "Ціна  застави"}};
    for (const auto &l : labels) {
        auto *label = f->findChild<QLabel *>(l.first);
        QVERIFY2(label, qPrintable(l.first));
        QCOMPARE(label->text(), l.second);
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
        // Only the pledge labels start hidden; the radio group shows them later.
        QCOMPARE(label->isHidden(), l.first == "Label17" || l.first == "Label18");
    }
    for (int i = 1; i <= 16; ++i) {
        auto *edit = f->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i));
        QVERIFY(edit);
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!edit->isReadOnly());
        QVERIFY(edit->font().bold());
        // Edits 15 and 16 are the pledge fields, hidden like their labels until "Застава" is
        // picked.
        QCOMPARE(edit->isHidden(), i >= 15);
    }
    QCOMPARE(f->ComboBox1->currentText(), QStringLiteral("Гроші"));
    QCOMPARE(f->ComboBox2->currentText(), QStringLiteral("Гривні"));
    QCOMPARE(f->ComboBox3->currentText(), QString());
    // Index -1 means no bank is chosen, which later saves an empty banktype.
    QCOMPARE(f->ComboBox3->currentIndex(), -1);
    const QList<QPair<QComboBox *, QStringList>> combos = {
        {f->ComboBox1, {"Гроші", "Машина", "Іпотека"}},
        {f->ComboBox2, {"Гривні", "Долари", "Євро"}},
        {f->ComboBox3, {"Зорник  БАНК", "о - з  БАНК"}}};
    for (const auto &c : combos) {
        QVERIFY(c.first->isEditable());
        QStringList items;
        for (int i = 0; i < c.first->count(); ++i)
            items << c.first->itemText(i);
        QCOMPARE(items, c.second);
    }
    QCOMPARE(f->RadioGroup1->title(), QString());
    QCOMPARE(f->RadioGroup1->items(), (QStringList{"Застава", "Поручитель"}));
    // No item is selected at start, so neither Button2 nor the pledge fields are visible before
    // the user picks.
    QCOMPARE(f->RadioGroup1->itemIndex(), -1);
    QCOMPARE(f->Button1->text(), QStringLiteral("ADD"));
    QCOMPARE(f->Button2->text(), QStringLiteral("poruchitel"));
    QCOMPARE(f->Button3->text(), QStringLiteral("ADD"));
    QVERIFY(!f->Button1->isHidden());
    QVERIFY(f->Button2->isHidden());
    QVERIFY(f->Button3->isHidden());
    // The guarantor window shows Button3 where the entry form shows Button1, so both "ADD" buttons
    // sit on the same spot.
    QCOMPARE(f->Button3->geometry(), f->Button1->geometry());
    // The connection opens only on the first save, which connectionsPerForm counts through the
    // server's attachments.
    QVERIFY(!f->IBDatabase1->Connected());
    QVERIFY(!f->IBTransaction1->InTransaction());
    QVERIFY(!f->IBQuery1->Active());
    QCOMPARE(f->IBQuery1->SQL().Text(), QStringLiteral("select * from MAIN\r\n"));
    QCOMPARE(f->IBDatabase1->DatabaseName(), db.path());
    // Credentials come from the fixture, and the WIN1251 character set is why a character outside
    // it fails a save in saveFails.
    QCOMPARE(f->IBDatabase1->Params(),
             (QStringList{"user_name=sysdba", "password=" + db.password(), "lc_ctype=WIN1251"}));
    QCOMPARE(f->IBDatabase1->SQLDialect(), 3);
    QVERIFY(!f->IBDatabase1->LoginPrompt());
    QVERIFY(f->IBTransaction1->Params().isEmpty());
    QVERIFY(boxes.boxes.isEmpty());
}

void TestEntry::tabOrder()
{
    LoanFixture db;
    PozykaProgram program;
    // Tab goes to the amount (Edit7) before the term (Edit6), so the focus order does not follow
    // the edit numbers.
    const QStringList expected = {"Edit1", "Edit2", "Edit3", "Edit4", "ComboBox1", "ComboBox2", "Edit5", "Edit7",
                                  "Edit6", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14",
                                  "ComboBox3", "RadioGroup1", "Button1", "Button2", "Edit15", "Edit16", "Button3"};
    QCOMPARE(focusChain(Form2, expected), expected);
}

void TestEntry::radioGroup_data()
{
    // Each row lists the radio items clicked in order and whether Button2 and the pledge controls
    // should then be visible.
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<bool>("poruchitel");
    QTest::addColumn<bool>("pledge");
    QTest::newRow("nothing chosen") << QList<int>{} << false << false;
    QTest::newRow("pledge") << QList<int>{0} << false << true;
    QTest::newRow("guarantor") << QList<int>{1} << true << false;
    // The last pick decides: choosing the pledge after the guarantor hides Button2 again.
    QTest::newRow("guarantor then pledge") << QList<int>{1, 0} << false << true;
    QTest::newRow("pledge then guarantor") << QList<int>{0, 1} << true << false;
    QTest::newRow("guarantor twice") << QList<int>{1, 1} << true << false;
}

void TestEntry::radioGroup()
{
    QFETCH(QList<int>, picks);
    QFETCH(bool, poruchitel);
    QFETCH(bool, pledge);
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    openEntryForm();
    // Every pick is a real click, so each one runs the group's change handling in turn.
    for (int item : picks)
        click(Form2->RadioGroup1->button(item));
    QCOMPARE(Form2->Button2->isVisible(), poruchitel);
    QCOMPARE(Form2->Label17->isVisible(), pledge);
    QCOMPARE(Form2->Edit15->isVisible(), pledge);
    QCOMPARE(Form2->Label18->isVisible(), pledge);
    QCOMPARE(Form2->Edit16->isVisible(), pledge);
    QVERIFY(Form2->Button1->isVisible());
    QVERIFY(!Form2->Button3->isVisible());
    QVERIFY(boxes.boxes.isEmpty());
}

void TestEntry::contractSaved()
{
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    // The uk_UA settings make the comma the decimal separator, which the rate "12,5" needs.
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    openEntryForm();
    Contract c;
    fill(Form2, c);
    click(Form2->Button1);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));

    // 1000 + 12,5% over a year, in 12 months: 1125 / 12 = 93.75
    const QList<QStringList> rows = db.rows("select " + contractColumns + " from MAIN");
    QCOMPARE(rows.size(), 1);
    // typekr joins the two kind combos with a comma, banktype is empty because no bank was picked,
    // and the payment 93.75 is stored rounded as "94".
    QCOMPARE(rows.first(), (QStringList{c.number, c.surname, c.name, c.patronymic, "Гроші,Гривні", "12,5", "12",
                                        "1000", c.date, c.passport, c.city, c.street, c.house, c.flat, c.phone, "",
                                        "94"}));
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isVisible());
    // After a save the main window's query is reopened, so the new contract shows in its list.
    QCOMPARE(listNumbers(), QStringList{c.number});
    QVERIFY(Form1->IBQuery1->Active());
    QCOMPARE(Form1->IBQuery1->SQL().Text(),
             QStringLiteral("select N, FAM, NAME, POB, PLASE, STREET, BUD, KV, TEL, PASPORT from MAIN\r\n"));
    // The transaction stays, committed with its context retained.
    QVERIFY(Form2->IBTransaction1->InTransaction());
    // The form's connection stays open after the save, ready for the next one.
    QVERIFY(Form2->IBDatabase1->Connected());
    // The fields are not cleared: the next showing holds the previous entry.
    openEntryForm();
    QCOMPARE(Form2->Edit2->text(), c.surname);
    QCOMPARE(Form2->Edit7->text(), c.amount);
}

void TestEntry::typedComboTexts()
{
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    // Under en_US the full stop is the decimal separator, so "7.5" and "1.2E3" (1200) parse.
    app::FormatSettings::load(QLocale(QStringLiteral("en_US")));
    openEntryForm();
    Contract c;
    c.rate = QStringLiteral(" 7.5 ");   // blanks around a number are taken, and stored as typed
    c.amount = QStringLiteral("1.2E3");
    // Leading blanks are accepted in the term; it yields the same 108 that a term of 12 gives,
    // while refusedSave shows a trailing blank is refused.
    c.term = QStringLiteral("  $C");
    fill(Form2, c);
    // Picked items and typed texts.
    Form2->ComboBox1->setFocus();
    // Down arrow moves the first combo from its first item to the second.
    QTest::keyClick(Form2->ComboBox1, Qt::Key_Down);   // "Машина"
    QCOMPARE(Form2->ComboBox1->currentText(), QStringLiteral("Машина"));
    // The trailing blank typed into the currency combo is kept in the stored typekr.
    typeInto(Form2->ComboBox2->lineEdit(), QStringLiteral("Злоті "));
    typeInto(Form2->ComboBox3->lineEdit(), QStringLiteral("Мій  банк"));
    click(Form2->Button1);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    const QList<QStringList> rows = db.rows("select typekr, STAVKA, termin, kred, banktype, sumasplat from MAIN");
    QCOMPARE(rows.size(), 1);
    // 1200 + 7.5% for one year over 12 months = 107.5, to the even 108
    QCOMPARE(rows.first(), (QStringList{"Машина,Злоті ", " 7.5 ", "  $C", "1.2E3", "Мій  банк", "108"}));
    QCOMPARE(Form2->ComboBox3->count(), 2);   // typing adds no item
}

void TestEntry::sameEntryTwice()
{
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    openEntryForm();
    Contract c;
    // The expected payment -100 equals 1200 / -12, so a negative term is accepted and a rate of 0
    // adds nothing.
    c.term = QStringLiteral("-12");
    c.rate = QStringLiteral("0");
    c.amount = QStringLiteral("1200");
    fill(Form2, c);
    // Index 1 selects the second bank, which the stored banktype shows.
    Form2->ComboBox3->setCurrentIndex(1);
    click(Form2->Button1);
    openEntryForm();
    // The form kept its texts, so pressing "ADD" again with no changes stores an identical second
    // contract.
    click(Form2->Button1);
    QVERIFY(boxes.boxes.isEmpty());
    const QList<QStringList> rows = db.rows("select N, banktype, sumasplat from MAIN");
    // Nothing keeps the contract number unique: two rows with the same N are stored and both
    // appear in the list.
    QCOMPARE(rows, (QList<QStringList>{{c.number, "о - з  БАНК", "-100"}, {c.number, "о - з  БАНК", "-100"}}));
    QCOMPARE(listNumbers(), (QStringList{c.number, c.number}));
}

void TestEntry::refusedSave_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("message");

    // Amount, rate and term are each checked before anything is stored; the first bad one decides
    // the message, amount first, then rate, then term.
    QTest::newRow("empty amount") << "uk_UA" << "" << "12" << "12" << "'' is not a valid floating point value.";
    QTest::newRow("full stop where the comma is the separator")
        << "uk_UA" << "1000.5" << "12" << "12" << "'1000.5' is not a valid floating point value.";
    QTest::newRow("comma where the full stop is the separator")
        << "en_US" << "1000,5" << "12" << "12" << "'1000,5' is not a valid floating point value.";
    QTest::newRow("thousands separator") << "en_US" << "1,000" << "12" << "12"
                                         << "'1,000' is not a valid floating point value.";
    QTest::newRow("bad rate") << "uk_UA" << "1000" << "12%" << "12" << "'12%' is not a valid floating point value.";
    QTest::newRow("bad amount hides bad rate and term")
        << "uk_UA" << "x" << "y" << "z" << "'x' is not a valid floating point value.";
    QTest::newRow("bad rate hides bad term") << "uk_UA" << "1" << "y" << "z" << "'y' is not a valid floating point value.";
    // Blanks around the amount and the rate are accepted, but a blank after the term makes it an
    // invalid integer.
    QTest::newRow("term with a blank after") << "uk_UA" << "1000 " << " 12 " << "12 "
                                             << "'12 ' is not a valid integer value.";
    QTest::newRow("empty term") << "uk_UA" << "1000" << "12" << "" << "'' is not a valid integer value.";
    QTest::newRow("fractional term") << "uk_UA" << "1000" << "12" << "1,5" << "'1,5' is not a valid integer value.";
    // With the fields parsed, the payment divides by the term: 1000 over 0 gives a division by
    // zero.
    QTest::newRow("term 0") << "uk_UA" << "1000" << "12" << "0" << "Floating point division by zero.";
    // With amount 0 and term 0 the division is 0 by 0, reported as an invalid operation rather
    // than a division by zero.
    QTest::newRow("term 0, amount 0") << "uk_UA" << "0" << "12" << "0" << "Invalid floating point operation.";
    // Both numbers parse, but the payment built from an amount of 1E4930 and a rate of 1E10
    // exceeds the floating range.
    QTest::newRow("overflow") << "en_US" << "1E4930" << "1E10" << "12" << "Floating point overflow.";
    // 3000000000 over one month at rate 0 gives a payment of 3000000000, above 2147483647, so it
    // cannot be stored as a 32-bit value.
    QTest::newRow("payment beyond 32 bits")
        << "uk_UA" << "3000000000" << "0" << "1"
        << "The monthly payment is outside the range from -2147483648 to 2147483647.";
}

void TestEntry::refusedSave()
{
    QFETCH(QString, locale);
    QFETCH(QString, amount);
    QFETCH(QString, rate);
    QFETCH(QString, term);
    QFETCH(QString, message);
    LoanFixture db;
    // A stored contract lets the test show that a refused save leaves the list and the table
    // exactly as they were.
    db.addContract({"1", "Стара", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "5"});
    RecordingMessages boxes;
    PozykaProgram program;
    // The row's locale decides which decimal separator counts, as in the separator rows.
    app::FormatSettings::load(QLocale(locale));
    openEntryForm();
    Contract c;
    c.amount = amount;
    c.rate = rate;
    c.term = term;
    fill(Form2, c);
    click(Form2->Button1);

    // texts() pairs each box's kind with its text, so exactly one error box must appear with
    // exactly this message.
    QCOMPARE(boxes.texts(), QStringList{"error: " + message});
    // The program is built as "Tst_Pozyka_Entry": the caption keeps the first
    // letter as stored and writes the rest in lower case.
    QCOMPARE(boxes.boxes.first().caption, QStringLiteral("Tst_pozyka_entry"));
    // The refused save stored nothing; only the prepared contract "1" is in MAIN.
    QCOMPARE(db.rows("select N from MAIN"), QList<QStringList>{{"1"}});
    QVERIFY(Form2->isVisible());
    // All three number fields keep the text the user typed, so the mistake can be corrected in
    // place.
    QCOMPARE(Form2->Edit7->text(), amount);
    QCOMPARE(Form2->Edit5->text(), rate);
    QCOMPARE(Form2->Edit6->text(), term);
    QCOMPARE(Form2->Edit2->text(), c.surname);
    // Nothing reached the database: the form's connection was never opened.
    QVERIFY(!Form2->IBDatabase1->Connected());
    QCOMPARE(listNumbers(), QStringList{"1"});
}

// A case that runs embedded in TestEntry and against the server in
// TestEntryServer is a function of where the database is.
namespace {

// Shared rows for commitRefused in both classes: one refusal on the contract form, one on a
// guarantor window.
void commitRefusedRows()
{
    QTest::addColumn<bool>("ofGuarantor");
    QTest::newRow("contract") << false;
    QTest::newRow("guarantor") << true;
}

// The insert goes through but its commit is refused: the box shows the
// database's text, nothing stays behind in the form's transaction, the form
// keeps its texts, and the next "ADD" stores the row once.
void commitRefusedCase(LoanFixture::Where where)
{
    // Selects which window's "ADD" is pressed and which table, MAIN or por, is expected to receive
    // the row.
    QFETCH(bool, ofGuarantor);
    LoanFixture db(where);
    const QString number = QStringLiteral("К-13");
    // Arms the trigger before the program starts, so the first commit of a row numbered К-13 is
    // the one refused.
    refuseCommitOnce(db, number);
    RecordingMessages boxes;
    PozykaProgram program;
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    openEntryForm();
    Contract c;
    c.number = number;
    fill(Form2, c);
    TForm2 *form = Form2;
    if (ofGuarantor) {
        form = pressPoruchitel();
        fill(form, guarantor(QStringLiteral("Поручко")));
    }
    // The entry form saves with Button1 and a guarantor window with Button3.
    QPushButton *add = ofGuarantor ? form->Button3 : form->Button1;
    const QString table = ofGuarantor ? QStringLiteral("por") : QStringLiteral("MAIN");

    // First press: the insert succeeds inside the transaction, the commit trigger raises, and the
    // box carries the exception name and its text.
    click(add);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().kind, QStringLiteral("error"));
    QVERIFY2(boxes.boxes.first().text.contains(QStringLiteral("COMMIT_REFUSED\nФіксацію відхилено")),
             qPrintable(boxes.boxes.first().text));
    QVERIFY(form->isVisible());
    QCOMPARE(form->Edit2->text(), ofGuarantor ? QStringLiteral("Поручко") : c.surname);
    // The refused commit leaves no open transaction, so the inserted row is gone and the count
    // below is 0.
    QVERIFY(!form->IBTransaction1->InTransaction());
    QCOMPARE(db.rows("select count(*) from " + table), QList<QStringList>{{"0"}});
    QVERIFY(listNumbers().isEmpty());

    // Second press: the sequence is already counted down, so the commit passes and no new box is
    // added.
    click(add);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(db.rows("select N, fam from " + table),
             (QList<QStringList>{{number, ofGuarantor ? QStringLiteral("Поручко") : c.surname}}));
    QVERIFY(!form->isVisible());
    // After a successful save the transaction is in progress again, as after any save in
    // contractSaved.
    QVERIFY(form->IBTransaction1->InTransaction());
    if (ofGuarantor) {
        QVERIFY(Form2->isVisible());
        // A guarantor save touches only por; the entry form stays open and no contract is stored.
        QCOMPARE(db.rows(QStringLiteral("select count(*) from MAIN")), QList<QStringList>{{"0"}});
    } else {
        QCOMPARE(listNumbers(), QStringList{number});
    }
}

} // namespace

// The commit goes through, then the main window's list cannot be read again
// (its attachment was ended): the contract is a saved one, the box says so and
// the form goes as after any save. "ADD" on both windows again is a second contract.
void TestEntry::reloadFailsAfterCommit()
{
    // The commit succeeds but reloading the main window's list fails, so the box must say the
    // contract was saved.
    LoanFixture db;
    db.addContract({"1", "Стара", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "5"});
    RecordingMessages boxes;
    PozykaProgram program;
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    QCOMPARE(listNumbers(), QStringList{"1"});
    openEntryForm();
    Contract c;
    c.number = QStringLiteral("2");
    fill(Form2, c);
    // Only the main window is attached before the first save, because the entry form connects only
    // when it saves.
    QCOMPARE(db.otherAttachments(), 1);   // the main window's
    // Deleting rows from mon$attachments ends those attachments; this removes every user
    // attachment but the fixture's own, here only the main window's.
    db.exec(QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection "
                           "and mon$system_flag = 0"));

    // The save opens the form's own new attachment, so the insert and commit succeed even though
    // the main window's one is gone.
    click(Form2->Button1);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().kind, QStringLiteral("error"));
    const QString saved = QStringLiteral("The contract is saved, but the list of contracts could not be reloaded:\n");
    QVERIFY2(boxes.boxes.first().text.startsWith(saved), qPrintable(boxes.boxes.first().text));
    // The database's own reason for the failed reload follows the fixed text, so the box is longer
    // than it.
    QVERIFY(boxes.boxes.first().text.size() > saved.size());
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isVisible());
    // The list query stays closed after the failed reload.
    QVERIFY(!Form1->IBQuery1->Active());
    QCOMPARE(db.rows(QStringLiteral("select N, FAM from MAIN")), (QList<QStringList>{{"1", "Стара"}, {"2", c.surname}}));
    // The form keeps its fields after this save too, which is why the next press stores contract
    // "2" again.
    QCOMPARE(Form2->Edit1->text(), c.number);

    openEntryForm();
    click(Form2->Button1);
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(boxes.boxes.last().text.startsWith(saved));
    QVERIFY(!Form2->isVisible());
    // The main window's attachment is still ended, so the second save gives the same box and MAIN
    // holds "2" twice.
    QCOMPARE(db.rows(QStringLiteral("select N from MAIN")), (QList<QStringList>{{"1"}, {"2"}, {"2"}}));
}

// What breaks a save, and how the user or the database puts it right.
enum class Breaks { InsertRefused, NoConnection, OutsideWin1251, ConnectionLost };
// Registers Breaks with Qt's meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Breaks)

namespace {

// serverOnly leaves only the lost-connection row, the one case TestEntryServer repeats against the
// server; the other rows run only embedded.
void saveFailsRows(bool serverOnly)
{
    QTest::addColumn<Breaks>("breaks");
    QTest::addColumn<QString>("message");   // the box's text; %1 the database path
    if (!serverOnly) {
        QTest::newRow("the server refuses the insert")
            << Breaks::InsertRefused
            << "Operation violates CHECK constraint NO_X on view or table MAIN\nAt trigger 'CHECK_1'";
        // The message names the missing path through %1 and ends with the system's text for a
        // missing file, taken from strerror(ENOENT).
        QTest::newRow("the connection cannot be opened")
            << Breaks::NoConnection
            << QStringLiteral("I/O error during \"open\" operation for file \"%1\"\nError while trying to open file\n")
                   + QString::fromLocal8Bit(std::strerror(ENOENT)) + QLatin1Char('.');
        QTest::newRow("a character outside Windows-1251")
            << Breaks::OutsideWin1251
            << "IBQuery1: parameter FAM: the character 'Ω' (U+03A9) cannot be written in the character set WIN1251.";
    }
    // Added in both runs; the database reports the killed attachment as a shutdown.
    QTest::newRow("the connection is lost") << Breaks::ConnectionLost << "connection shutdown.";
}

// A save that fails shows the whole message; nothing is stored, the form
// stays with its texts and the list as it was. Put right, the next "ADD"
// stores the contract once.
void saveFailsCase(LoanFixture::Where where)
{
    // Each row breaks the second save in one way, checks that nothing changed, then repairs the
    // cause and saves again.
    QFETCH(Breaks, breaks);
    QFETCH(QString, message);
    LoanFixture db(where);
    // The check constraint lets the server refuse a contract numbered X while accepting any other
    // number.
    db.exec(QStringLiteral("alter table MAIN add constraint no_x check (N <> 'X')"));
    RecordingMessages boxes;
    PozykaProgram program;
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    openEntryForm();
    Contract c;
    c.number = QStringLiteral("1");
    fill(Form2, c);
    click(Form2->Button1);   // a first contract, through the form's connection
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    openEntryForm();
    // The second contract's number; the InsertRefused case then replaces it with the refused X.
    typeInto(Form2->Edit1, QStringLiteral("2"));
    // A path inside the fixture directory that does not exist, so opening it fails with the
    // missing-file error.
    const QString missing = db.directory() + QStringLiteral("/missing/BANK.dbe");
    switch (breaks) {
    case Breaks::InsertRefused:
        typeInto(Form2->Edit1, QStringLiteral("X"));
        break;
    case Breaks::NoConnection:
        // Closing first lets the database name be changed, so the next save tries to connect to
        // the missing file.
        Form2->IBDatabase1->Close();
        Form2->IBDatabase1->SetDatabaseName(missing);
        break;
    case Breaks::OutsideWin1251:
        typeInto(Form2->Edit2, QStringLiteral("Ωмега"));
        break;
    case Breaks::ConnectionLost:
        // The newest attachment is the entry form's.
        db.exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = "
                               "(select max(mon$attachment_id) from mon$attachments "
                               "where mon$attachment_id <> current_connection and mon$system_flag = 0)"));
        break;
    }
    // Captured after the break is set up, so the check after the failed save compares against the
    // texts actually in the form.
    const QString number = Form2->Edit1->text();
    const QString surname = Form2->Edit2->text();
    click(Form2->Button1);
    // Only the NoConnection message holds %1, which becomes the missing path.
    QCOMPARE(boxes.texts(), QStringList{"error: " + message.arg(missing)});
    QVERIFY(Form2->isVisible());
    QCOMPARE(Form2->Edit1->text(), number);
    QCOMPARE(Form2->Edit2->text(), surname);
    QCOMPARE(db.rows("select N from MAIN"), QList<QStringList>{{"1"}});
    QCOMPARE(listNumbers(), QStringList{"1"});

    // Puts right what broke: a valid number, the right database file, or a surname in
    // Windows-1251.
    switch (breaks) {
    case Breaks::InsertRefused:
        typeInto(Form2->Edit1, QStringLiteral("2"));
        break;
    case Breaks::NoConnection:
        Form2->IBDatabase1->SetDatabaseName(db.path());
        break;
    case Breaks::OutsideWin1251:
        typeInto(Form2->Edit2, c.surname);
        break;
    // Nothing to repair: the next save succeeds without help, so the form reconnects after the
    // lost attachment.
    case Breaks::ConnectionLost:
        break;
    }
    // The repaired save stores contract "2" once, reloads the list and hides the form, without
    // another box.
    click(Form2->Button1);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(db.rows("select N, FAM from MAIN"), (QList<QStringList>{{"1", c.surname}, {"2", c.surname}}));
    QCOMPARE(listNumbers(), (QStringList{"1", "2"}));
    QVERIFY(!Form2->isVisible());
}

// Clicks on "ADD" that wait in the queue while the program is busy.
void postClicks(QWidget *button, int count)
{
    // The click lands at the button's centre, given both in the button's coordinates and on the
    // screen, as a mouse event needs both.
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    for (int i = 0; i < count; ++i) {
        // Posted events wait in the queue until the event loop runs, so all clicks are delivered
        // one after another without a chance to act in between.
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        // The release reports no buttons still held, as a real release does, which completes the
        // click.
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    }
}

} // namespace

// The embedded run takes every break, including those the embedded engine decides itself.
void TestEntry::saveFails_data()
{
    saveFailsRows(false);
}

void TestEntry::saveFails()
{
    saveFailsCase(LoanFixture::Where::Embedded);
}

// The same double click is tried on the contract form and on a guarantor window.
void TestEntry::queuedClicksStoreOnce_data()
{
    QTest::addColumn<bool>("ofGuarantor");
    QTest::newRow("contract form") << false;
    QTest::newRow("guarantor form") << true;
}

// Two clicks on "ADD" queued before the event loop runs, as a double click
// while the program is busy: the first saves and hides the form, the second
// reaches a hidden form and stores nothing. Shown again, the form saves again.
void TestEntry::queuedClicksStoreOnce()
{
    QFETCH(bool, ofGuarantor);
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    openEntryForm();
    Contract c;
    c.number = QStringLiteral("1");
    fill(Form2, c);
    TForm2 *form = Form2;
    if (ofGuarantor) {
        form = pressPoruchitel();
        fill(form, guarantor(QStringLiteral("Двічі")));
    }
    QPushButton *add = ofGuarantor ? form->Button3 : form->Button1;
    const QString table = ofGuarantor ? QStringLiteral("por") : QStringLiteral("MAIN");
    // Two press-and-release pairs are queued before anything runs, as a double click during a busy
    // moment would be.
    postClicks(add, 2);
    // Delivers all four queued events in one pass.
    QCoreApplication::processEvents();
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    // Only one row is stored in the table of the form that was clicked.
    QCOMPARE(db.rows("select N from " + table), QList<QStringList>{{"1"}});
    QVERIFY(!form->isVisible());
    // The contract form can be shown again and saves normally, which shows that the stray second
    // click left no state that blocks a save.
    if (!ofGuarantor) {
        openEntryForm();
        click(Form2->Button1);
        QCOMPARE(db.rows("select N from MAIN"), (QList<QStringList>{{"1"}, {"1"}}));
    }
}

// A guarantor window is a separate top-level copy of the entry form with the contract-only
// controls removed.
void TestEntry::guarantorForm()
{
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    openEntryForm();
    typeInto(Form2->Edit2, QStringLiteral("Позичальник"));
    // Edit2 of the entry form is typed first to show that the guarantor window starts empty and
    // copies nothing.
    TForm2 *g = pressPoruchitel();
    QVERIFY(g);
    QVERIFY(g != Form2);
    // The window has no parent, so it is independent of Form2 and of the main window.
    QCOMPARE(g->parent(), nullptr);
    QVERIFY(g->isWindow());
    QVERIFY(g->isVisible());
    QVERIFY(Form2->isVisible());
    QCOMPARE(g->windowTitle(), QStringLiteral("Form2"));
    // The new window opens at the same place and size as the entry form.
    QCOMPARE(g->geometry(), Form2->geometry());
    // The controls that only a contract needs are gone.
    for (const char *name : {"Edit1", "Label1", "Label5", "ComboBox1", "ComboBox2", "ComboBox3", "Label6", "Edit5",
                             "Edit6", "Edit7", "Edit8", "Label7", "Label8", "Label9", "Label16", "RadioGroup1",
                             "Button2"})
        QVERIFY2(!g->findChild<QWidget *>(QString::fromLatin1(name)), name);
    // The removed controls also leave their member pointers null, so code reaching them through
    // the form sees null.
    QVERIFY(!g->Edit1 && !g->RadioGroup1 && !g->Button2 && !g->ComboBox3);
    // Nothing is copied from the contract-entry form.
    QVERIFY(g->Edit2->text().isEmpty());
    QVERIFY(g->Button3->isVisible());
    QVERIFY(!g->Button1->isVisible());
    QVERIFY(!g->Edit15->isVisible() && !g->Edit16->isVisible());
    // The guarantor window has its own database component, connected only when it saves.
    QVERIFY(!g->IBDatabase1->Connected());

    // Tab reaches the visible fields in this order.
    const QStringList visibleChain = {"Edit2", "Edit3", "Edit4", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13",
                                      "Edit14", "Button3"};
    QCOMPARE(focusChain(g, visibleChain), visibleChain);

    Guarantor who = guarantor(QStringLiteral("Поручко"));
    fill(g, who);
    click(g->Button3);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    // N is empty because the entry form's number field was never typed; obl is never filled.
    QCOMPARE(db.rows("select " + guarantorColumns + " from por"),
             (QList<QStringList>{{"", who.surname, who.name, who.patronymic, "", who.city, who.street, who.house,
                                  who.flat, who.phone, who.passport}}));
    QVERIFY(!g->isVisible());
    // Saving a guarantor hides only its own window; the entry form stays and no contract is
    // stored.
    QVERIFY(Form2->isVisible());
    QVERIFY(db.rows("select N from MAIN").isEmpty());
}

// Both guarantor windows take the number from the entry form when each saves, not when it was
// opened.
void TestEntry::guarantorNumberAtThatMoment()
{
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    openEntryForm();
    Contract c;
    c.number = QStringLiteral("A-1");
    fill(Form2, c);
    TForm2 *first = pressPoruchitel();
    click(Form2->Button2);
    TForm2 *second = GuarantorForm;
    // Typed after both windows were opened and before either saved; both stored rows show "A-2",
    // not "A-1".
    typeInto(Form2->Edit1, QStringLiteral("A-2"));   // changed after both presses
    fill(first, guarantor(QStringLiteral("Перший")));
    click(first->Button3);

    // The hidden entry form still holds "A-2", and the second guarantor saved afterwards reads it
    // from there.
    click(Form2->Button1);   // saves A-2 and hides the entry form, which still holds A-2
    QVERIFY(!Form2->isVisible());
    fill(second, guarantor(QStringLiteral("Другий")));
    click(second->Button3);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(db.rows("select N, fam from por"), (QList<QStringList>{{"A-2", "Перший"}, {"A-2", "Другий"}}));
    QCOMPARE(db.rows("select N from MAIN"), QList<QStringList>{{"A-2"}});
}

// Each guarantor entry form saves its own fields and hides itself.
void TestEntry::olderGuarantorFormSavesItsOwnFields()
{
    // Two guarantor windows open at once stay independent: each saves its own texts and connects
    // only when it saves.
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    openEntryForm();
    typeInto(Form2->Edit1, QStringLiteral("77"));
    TForm2 *older = pressPoruchitel();
    click(Form2->Button2);
    TForm2 *newer = GuarantorForm;
    QVERIFY(newer != older);
    fill(older, guarantor(QStringLiteral("Старший")));
    fill(newer, guarantor(QStringLiteral("Молодший")));

    // Saving the older window neither changes nor connects the newer one.
    click(older->Button3);
    QVERIFY(!older->isVisible());
    QVERIFY(newer->isVisible());
    QCOMPARE(newer->Edit2->text(), QStringLiteral("Молодший"));
    QVERIFY(older->IBDatabase1->Connected());
    QVERIFY(!newer->IBDatabase1->Connected());
    click(newer->Button3);
    QVERIFY(!newer->isVisible());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(db.rows("select N, fam from por"), (QList<QStringList>{{"77", "Старший"}, {"77", "Молодший"}}));
    // The global still points at the newest window after the older one saved.
    QCOMPARE(GuarantorForm, newer);
}

// Switching to the pledge after opening a guarantor window hides Button2 but leaves that window
// open and able to save.
void TestEntry::pledgeAfterGuarantorKeepsForms()
{
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    openEntryForm();
    typeInto(Form2->Edit1, QStringLiteral("9"));
    TForm2 *g = pressPoruchitel();
    click(Form2->RadioGroup1->button(0));
    QVERIFY(!Form2->Button2->isVisible());
    QVERIFY(Form2->Edit15->isVisible());
    QVERIFY(g->isVisible());
    fill(g, guarantor(QStringLiteral("Застава")));
    click(g->Button3);
    QVERIFY(boxes.boxes.isEmpty());
    // The guarantor row still takes the entry form's number "9".
    QCOMPARE(db.rows("select N, fam from por"), (QList<QStringList>{{"9", "Застава"}}));
}

namespace {

// One connection for the main window, and one more for each form that has
// saved, all to the one database file.
void connectionsPerFormCase(LoanFixture::Where where)
{
    // Counts server attachments other than the fixture's to see which forms have connected.
    LoanFixture db(where);
    RecordingMessages boxes;
    PozykaProgram program;
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    QCOMPARE(db.otherAttachments(), 1);   // the main window's
    openEntryForm();
    fill(Form2, Contract());
    // This window is filled and saved later; the next press opens a second one that never saves.
    TForm2 *saving = pressPoruchitel();
    TForm2 *idle = nullptr;
    click(Form2->Button2);
    idle = GuarantorForm;
    fill(idle, guarantor(QStringLiteral("Ніколи")));
    // Filling forms opens nothing; connections start only on save.
    QCOMPARE(db.otherAttachments(), 1);   // no entry form has saved yet

    click(Form2->Button1);
    // The entry form's first save adds its own attachment.
    QCOMPARE(db.otherAttachments(), 2);
    openEntryForm();
    // The form's connection stays open after a save, so a second save reuses it and the count
    // stays at 2.
    click(Form2->Button1);   // the same connection again
    QCOMPARE(db.otherAttachments(), 2);
    fill(saving, guarantor(QStringLiteral("Зберіг")));
    click(saving->Button3);
    // The guarantor window's save opens a third attachment of its own.
    QCOMPARE(db.otherAttachments(), 3);
    QVERIFY(!idle->IBDatabase1->Connected());
    QVERIFY(!idle->IBTransaction1->InTransaction());
    QVERIFY(saving->IBDatabase1->Connected());
    // Each window has its own database component, so the guarantor's connection is separate from
    // the entry form's.
    QVERIFY(saving->IBDatabase1 != Form2->IBDatabase1);
    QVERIFY(boxes.boxes.isEmpty());
    // The two entry-form saves store two contracts, and only the guarantor window that saved has a
    // row in por.
    QCOMPARE(db.rows("select count(*) from MAIN"), QList<QStringList>{{"2"}});
    QCOMPARE(db.rows("select fam from por"), QList<QStringList>{{"Зберіг"}});
}

} // namespace

// Uses the shared rows, so the embedded and server runs cover the same cases.
void TestEntry::commitRefused_data()
{
    commitRefusedRows();
}

// Runs the refused commit on the embedded database.
void TestEntry::commitRefused()
{
    commitRefusedCase(LoanFixture::Where::Embedded);
}

// Counts attachments on the embedded database.
void TestEntry::connectionsPerForm()
{
    connectionsPerFormCase(LoanFixture::Where::Embedded);
}

// The cases that the server decides, against the loopback server.
class TestEntryServer : public QObject {
    Q_OBJECT
private slots:
    // Resets the program's references before each server test, as TestEntry does.
    void init() { PozykaProgram::resetReferences(); }
    void commitRefused_data() { commitRefusedRows(); }
    void commitRefused() { commitRefusedCase(LoanFixture::Where::Server); }
    // True keeps only the lost-connection row, the case the server decides.
    void saveFails_data() { saveFailsRows(true); }
    // Repeats the lost-connection save against the server.
    void saveFails() { saveFailsCase(LoanFixture::Where::Server); }
    void connectionsPerForm() { connectionsPerFormCase(LoanFixture::Where::Server); }
};

int main(int argc, char **argv)
{
    // Hands the command line to fbtest::runCases with QApplication and both test classes as
    // template arguments; its result becomes the exit code.
    return fbtest::runCases<QApplication, TestEntry, TestEntryServer>(argc, argv);
}
#include "tst_entry.moc"
