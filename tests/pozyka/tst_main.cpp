/*
 * Drives the loan program's windows through Qt Test. Each test builds a LoanFixture database and
 * fills it with contract and guarantor rows, then a RecordingMessages that captures message boxes,
 * and only then a PozykaProgram, which opens Form1 connected to that database. The helpers in the
 * anonymous namespace build rows with fixed filler fields, click cells of Form1's grid and read
 * Label1 to Label23. In those labels, 1 to 10 hold a guarantor's values, 11 to 20 their captions
 * and 23 the monthly payment. Most tests click a contract, then check the guarantor and payment
 * shown and that no box was raised.
 */
#include "loanfixture.h"
#include "pozykatest.h"
#include "recordingmessages.h"

#include "dbctrls/datasource.h"
#include "dbctrls/dbgrid.h"
#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

#include "bank.h"
#include "core/formatsettings.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// Builds a contract row of 17 fields. The number is repeated in the first name and in the passport
// "ПС"+number, and the last field is the payment that label 23 shows after a click on this
// contract.
QStringList contract(const QString &number, const QString &surname, const QString &payment)
{
    return {number, surname, "Ім'я " + number, "По батькові", "Гроші,Гривні", "12", "12", "1000", "01.01.2025",
            "ПС" + number, "Київ", "Хрещатик", "1", "2", "044", "", payment};
}

// Builds a guarantor row of 11 fields whose passport is "ПП"+surname. The region stays empty
// unless given, which clickLookups uses to show that a region set in the data reaches label 4.
QStringList guarantorRow(const QString &number, const QString &surname, const QString &region = QString())
{
    return {number, surname, "Ольга", "Петрівна", region, "Луцьк", "Лесі Українки", "1", "3", "0332", "ПП" + surname};
}

QModelIndex cell(int row, int column)
{
    return Form1->DBGrid1->model()->index(row, column);
}

// Scrolls the cell into view first, because anyColumnTakesNumber narrows the window until some
// columns lie outside the viewport. It then clicks the centre of the cell's visual rectangle.
void clickCell(int row, int column)
{
    TDBGrid *grid = Form1->DBGrid1;
    grid->scrollTo(cell(row, column));
    const QRect r = grid->visualRect(cell(row, column));
    QVERIFY(r.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Finds the label by its object name "LabelN" anywhere among Form1's children.
QLabel *label(int n)
{
    return Form1->findChild<QLabel *>(QStringLiteral("Label%1").arg(n));
}

// Gives the texts of labels 1 to 10, the guarantor values, in order, ready to compare with
// placeholders or with a guarantorRow.
QStringList valueLabels()
{
    QStringList texts;
    for (int i = 1; i <= 10; ++i)
        texts << label(i)->text();
    return texts;
}

// Label1 to Label21 share one visibility after a click; -1 when they differ.
int blockVisible()
{
    // isHidden reads each label's own flag, so this works even when an ancestor is not shown. For
    // example, with Label1 shown, first is true, and any label whose isHidden() is true then
    // matches first and gives -1.
    const bool first = !label(1)->isHidden();
    for (int i = 2; i <= 21; ++i)
        if (label(i)->isHidden() == first)
            return -1;
    return first ? 1 : 0;
}

// These are the texts labels 1 to 10 carry before any look-up has filled them.
const QStringList placeholders = {"Label1", "Label2", "Label3", "Label4", "Label5",
                                  "Label6", "Label7", "Label8", "Label9", "Label10"};

} // namespace

// Each test slot builds its own fixture, program and recorder, and they are released when the slot
// returns.
class TestMain : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so each PozykaProgram starts from PozykaProgram::resetReferences.
    void init() { PozykaProgram::resetReferences(); }
    void window();
    void menu_data();
    void menu();
    void guarantorBlock();
    void list();
    void emptyList();
    void clickLookups_data();
    void clickLookups();
    void anyColumnTakesNumber();
    void hiddenLabelsKeepTexts();
    void clickRules();
    void reloadKeepsBlock();
    void logos_data();
    void logos();
    void missingField();
    void commandsOnlySetVisible();
    void rateWindow();
    void demoPaymentIsTheEntryForms_data();
    void demoPaymentIsTheEntryForms();
};

// Checks the state right after start-up: connection parameters taken from the fixture, the default
// transaction, which query is active, the read-only grid, the ADD button below the grid, and the
// two hidden logos.
void TestMain::window()
{
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(Form1->objectName(), QStringLiteral("Form1"));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(Form1->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(program.application->mainForm(), Form1);
    QCOMPARE(Form3->windowTitle(), QStringLiteral("Form3"));
    QVERIFY(Form3->findChildren<QWidget *>().isEmpty());
    QVERIFY(!Form2->isVisible() && !Form3->isVisible() && !Form4->isVisible());

    QVERIFY(Form1->IBDatabase1->Connected());
    QCOMPARE(Form1->IBDatabase1->DatabaseName(), db.path());
    QCOMPARE(Form1->IBDatabase1->Params(),
             (QStringList{"user_name=sysdba", "password=" + db.password(), "lc_ctype=WIN1251"}));
    QCOMPARE(Form1->IBDatabase1->SQLDialect(), 3);
    QVERIFY(!Form1->IBDatabase1->LoginPrompt());
    QCOMPARE(Form1->IBDatabase1->DefaultTransaction(), Form1->IBTransaction1);
    QVERIFY(Form1->IBTransaction1->InTransaction());
    QVERIFY(Form1->IBQuery1->Active());
    QVERIFY(!Form1->IBQuery2->Active());
    // IBQuery2 holds this text but stays inactive until a grid click runs a look-up, which
    // clickLookups checks.
    QCOMPARE(Form1->IBQuery2->SQL().Text(), QStringLiteral("select * from MAIN\r\n"));
    QCOMPARE(Form1->DataSource1->DataSet(), Form1->IBQuery1);
    QCOMPARE(Form1->DBGrid1->DataSource(), Form1->DataSource1);
    QVERIFY(Form1->DBGrid1->ReadOnly());
    QCOMPARE(Form1->DBGrid1->Columns().Count(), 0);

    QCOMPARE(Form1->Button1->text(), QStringLiteral("ADD"));
    QVERIFY(Form1->Button1->font().pointSizeF() > Form1->font().pointSizeF());
    QVERIFY(Form1->Button1->width() > Form1->DBGrid1->width() / 2);
    QVERIFY(Form1->Button1->y() > Form1->DBGrid1->geometry().bottom());

    // The logos: hidden, one top-left corner, the second larger and above the first.
    QVERIFY(Form1->Image1->isHidden() && Form1->Image2->isHidden());
    QCOMPARE(Form1->Image1->pos(), Form1->Image2->pos());
    QVERIFY(!Form1->Image1->pixmap().isNull() && !Form1->Image2->pixmap().isNull());
    QCOMPARE(Form1->Image1->size(), Form1->Image1->pixmap().size());
    QCOMPARE(Form1->Image2->size(), Form1->Image2->pixmap().size());
    QVERIFY(Form1->Image2->width() > Form1->Image1->width() && Form1->Image2->height() > Form1->Image1->height());
    // Among siblings, a later child is drawn on top, so Image2 covers Image1.
    const QObjectList stack = Form1->Image1->parentWidget()->children();
    QVERIFY(stack.indexOf(Form1->Image2) > stack.indexOf(Form1->Image1));
}

// Each row gives a top-level action's object name, its caption, and the names and captions of its
// items. The double spaces inside captions are part of the expected text.
void TestMain::menu_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("N1") << "N1" << "Договори по оформленню  крудиту" << QStringList{"N7", "N8", "N9"}
                        << QStringList{"Кредит  на  готівку", "Кредит  на  автомобіль", "Іпотека"};
    QTest::newRow("N2") << "N2" << "Документи" << QStringList{"N13"} << QStringList{"Операції  за  сьогодні"};
    QTest::newRow("N3") << "N3" << "Звіти" << QStringList{"N14"} << QStringList{"Не  виплачені  кредити"};
    QTest::newRow("N4") << "N4" << "Справочнік" << QStringList{"N15"}
                        << QStringList{"Перелік  документів для  кредиту"};
    QTest::newRow("N5") << "N5" << "Сервіс" << QStringList{"N16"} << QStringList{"Курс  НБУ"};
    QTest::newRow("N6") << "N6" << "Вибір  банку" << QStringList{"N10", "N11"}
                        << QStringList{"Зорник  БАНК", "Озерний  БАНК"};
    QTest::newRow("EXIT1") << "EXIT1" << "EXIT" << QStringList{"N12"} << QStringList{"ВИХІД"};
}

void TestMain::menu()
{
    QFETCH(QString, top);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    QMenuBar *bar = Form1->MainMenu1;
    QStringList order;
    for (QAction *a : bar->actions())
        order << a->objectName();
    QCOMPARE(order, (QStringList{"N1", "N2", "N3", "N4", "N5", "N6", "EXIT1"}));
    auto *topItem = Form1->findChild<QAction *>(top);
    QVERIFY(topItem);
    QCOMPARE(topItem->text(), caption);
    QVERIFY(topItem->isEnabled() && topItem->isVisible());
    QStringList names, texts;
    for (QAction *a : topItem->menu()->actions()) {
        names << a->objectName();
        texts << a->text();
        QVERIFY(a->isEnabled() && a->isVisible());
    }
    QCOMPARE(names, items);
    QCOMPARE(texts, captions);
    // Items without an action change nothing.
    for (const QString &name : items) {
        if (QStringList{"N7", "N8", "N9", "N13", "N14", "N15"}.contains(name)) {
            Form1->findChild<QAction *>(name)->trigger();
            QVERIFY(Form1->isVisible());
            QVERIFY(!Form2->isVisible() && !Form3->isVisible() && !Form4->isVisible());
        }
    }
    QVERIFY(boxes.boxes.isEmpty());
}

// Checks the fixed captions, the empty payment label, and the layout: each value label sits on its
// caption's line to its right, inside Bevel1.
void TestMain::guarantorBlock()
{
    LoanFixture db;
    PozykaProgram program;
    const QList<QPair<int, QString>> captions = {{11, "Фамілія"},  {12, "імя"},      {13, "Побатькові"},
                                                 {14, "Область"},  {15, "Місто"},    {16, "Вулиця"},
                                                 {17, "Будинок"},  {18, "Квартира"}, {19, "Тклефон"},
                                                 {20, "№ папорта"}, {21, "Поручитель"}, {22, "Місячний внесок"}};
    for (const auto &c : captions)
        QCOMPARE(label(c.first)->text(), c.second);
    QCOMPARE(valueLabels(), placeholders);
    QCOMPARE(label(23)->text(), QString());
    QCOMPARE(blockVisible(), 1);
    QVERIFY(label(22)->isVisible() && label(23)->isVisible() && Form1->Bevel1->isVisible());
    QCOMPARE(Form1->Bevel1->frameShape(), QFrame::Box);
    // Each value label stands to the right of its caption, in three columns of three and one pair.
    for (int i = 1; i <= 10; ++i) {
        QCOMPARE(label(i)->y(), label(i + 10)->y());
        QVERIFY(label(i)->x() > label(i + 10)->x());
        QVERIFY(Form1->Bevel1->geometry().contains(label(i)->geometry()));
    }
    // Caption columns start at labels 11, 14 and 17. Label 20 reuses the second column on a lower
    // line, which makes three columns of three plus one.
    QVERIFY(label(11)->x() < label(14)->x() && label(14)->x() < label(17)->x());
    QCOMPARE(label(20)->x(), label(14)->x());
    QVERIFY(label(20)->y() > label(16)->y());
    QVERIFY(label(22)->y() > Form1->Bevel1->geometry().bottom());
    QVERIFY(label(23)->x() > label(22)->x());
    QVERIFY(Form1->Bevel1->x() > Form1->Image1->x());
}

// The grid shows only the ten titled columns of the query, not all 17 contract fields, with one
// row for each contract added.
void TestMain::list()
{
    LoanFixture db;
    db.addContract(contract("1", "Гайовий", "93"));
    db.addContract(contract("2", "Мирошниченко", "500"));
    RecordingMessages boxes;
    PozykaProgram program;
    QAbstractItemModel *m = Form1->DBGrid1->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"N", "FAM", "NAME", "POB", "PLASE", "STREET", "BUD", "KV", "TEL", "PASPORT"}));
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("Гайовий"));
    QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(m->index(1, 9).data().toString(), QStringLiteral("ПС2"));
    QVERIFY(boxes.boxes.isEmpty());
}

// The fixture holds only a guarantor with an empty number, yet the grid shows one row. Clicking it
// finds that guarantor by the empty number and clears the payment label that was set to "old".
void TestMain::emptyList()
{
    LoanFixture db;
    db.addGuarantor(guarantorRow("", "Безномерний"));
    RecordingMessages boxes;
    PozykaProgram program;
    QCOMPARE(Form1->DBGrid1->model()->rowCount(), 1);   // one empty row
    label(23)->setText(QStringLiteral("old"));
    clickCell(0, 2);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(blockVisible(), 1);
    QCOMPARE(label(1)->text(), QStringLiteral("Безномерний"));
    QCOMPARE(label(23)->text(), QString());
}

// Contract 6's guarantor has an empty surname and counts as none, so the block is hidden. Of
// contract 2's two guarantors, the first added is shown. Number 5 belongs to two contracts, and
// the block stays hidden with payment 582 from the first of them.
void TestMain::clickLookups_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("payment");
    const QStringList first = {"Савчук", "Ольга", "Петрівна", "", "Луцьк", "Лесі Українки", "1", "3", "0332", "ППСавчук"};
    QTest::newRow("without guarantor") << "3" << 0 << placeholders << "498";
    QTest::newRow("empty surname") << "6" << 0 << placeholders << "6523";
    QTest::newRow("with guarantors: the first") << "2" << 1 << first << "500";
    QTest::newRow("two contracts, one number") << "5" << 0 << placeholders << "582";
    QStringList region = {"Щербак", "Ольга", "Петрівна", "Поділля", "Луцьк", "Лесі Українки", "1", "3", "0332", "ППЩербак"};
    QTest::newRow("region set elsewhere") << "4" << 1 << region << "1412";
}

void TestMain::clickLookups()
{
    QFETCH(QString, number);
    QFETCH(int, visible);
    QFETCH(QStringList, labels);
    QFETCH(QString, payment);
    LoanFixture db;
    db.addContract(contract("1", "Перший", "93"));
    db.addContract(contract("2", "Другий", "500"));
    db.addContract(contract("3", "Третій", "498"));
    db.addContract(contract("4", "Четвертий", "1412"));
    db.addContract(contract("5", "П'ятий", "582"));
    db.addContract(contract("5", "П'ятий", "542"));
    db.addContract(contract("6", "Шостий", "6523"));
    db.addGuarantor(guarantorRow("2", "Савчук"));
    db.addGuarantor(guarantorRow("2", "Тищенко"));
    db.addGuarantor(guarantorRow("4", "Щербак", "Поділля"));
    db.addGuarantor(guarantorRow("6", ""));
    RecordingMessages boxes;
    PozykaProgram program;
    // Takes the first row with the number, so for "5" it is the contract whose payment is 582.
    int row = -1;
    for (int r = 0; r < Form1->DBGrid1->model()->rowCount(); ++r)
        if (cell(r, 0).data().toString() == number) {
            row = r;
            break;
        }
    QVERIFY(row >= 0);
    // Column 3 is never the current cell after start-up, which is cell (0,0), so the click runs
    // the look-up.
    clickCell(row, 3);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(blockVisible(), visible);
    QCOMPARE(valueLabels(), labels);
    QCOMPARE(label(23)->text(), payment);
    // Label 22 and Bevel1 stay visible even when the value labels are hidden.
    QVERIFY(!label(22)->isHidden() && !Form1->Bevel1->isHidden());
    QVERIFY(Form1->IBQuery2->Active());
}

// Clicks contracts 10, 20 and 30, whose payments are 1, 2 and 3, so row r must show r+1. The row
// comes from column%3 with 0 mapped to 2, so columns 9, 5, 1, 0 and 7 give rows 2, 2, 1, 2 and 1.
void TestMain::anyColumnTakesNumber()
{
    LoanFixture db;
    db.addContract(contract("10", "А", "1"));
    db.addContract(contract("20", "Б", "2"));
    db.addContract(contract("30", "В", "3"));
    RecordingMessages boxes;
    PozykaProgram program;
    Form1->resize(360, Form1->height());   // the first column scrolls out of view
    for (int column : {9, 5, 1, 0, 7}) {
        const int row = column % 3 == 0 ? 2 : column % 3;
        // Clicking the current cell runs nothing, which clickRules shows, so that case is skipped
        // rather than expected to update.
        if (cell(row, column) == Form1->DBGrid1->currentIndex())
            continue;
        clickCell(row, column);
        QCOMPARE(label(23)->text(), QString::number(row + 1));
        QCOMPARE(Form1->DBGrid1->SelectedIndex(), column);
        QCOMPARE(Form1->DBGrid1->currentIndex(), cell(row, column));
        // The clicked cell is in view after the round trip through the first column.
        const QRect shown = Form1->DBGrid1->viewport()->rect();
        const QRect r = Form1->DBGrid1->visualRect(cell(row, column));
        // The cell must start inside the viewport, and it must end inside it unless it is wider
        // than the viewport.
        QVERIFY2(shown.left() <= r.left() && (r.right() <= shown.right() || r.width() > shown.width()),
                 qPrintable(QStringLiteral("column %1").arg(column)));
    }
    QVERIFY(boxes.boxes.isEmpty());
}

// Contract 2 has no guarantor, so clicking it hides the block but leaves Перший's texts in place
// while the payment still changes. Clicking contract 3 then shows Третій's values.
void TestMain::hiddenLabelsKeepTexts()
{
    LoanFixture db;
    db.addContract(contract("1", "А", "10"));
    db.addContract(contract("2", "Б", "20"));
    db.addContract(contract("3", "В", "30"));
    db.addGuarantor(guarantorRow("1", "Перший"));
    db.addGuarantor(guarantorRow("3", "Третій"));
    RecordingMessages boxes;
    PozykaProgram program;
    clickCell(0, 1);
    QCOMPARE(label(1)->text(), QStringLiteral("Перший"));
    clickCell(1, 1);
    QCOMPARE(blockVisible(), 0);
    QCOMPARE(label(1)->text(), QStringLiteral("Перший"));
    QCOMPARE(label(10)->text(), QStringLiteral("ПППерший"));
    QCOMPARE(label(23)->text(), QStringLiteral("20"));
    clickCell(2, 1);
    QCOMPARE(blockVisible(), 1);
    QCOMPARE(valueLabels(), (QStringList{"Третій", "Ольга", "Петрівна", "", "Луцьк", "Лесі Українки", "1", "3",
                                         "0332", "ППТретій"}));
    QVERIFY(boxes.boxes.isEmpty());
}

// Only a release over a data cell that was not current runs the look-ups.
void TestMain::clickRules()
{
    // Clicks on the current cell, on the title row and on the indicator column all leave IBQuery2
    // inactive and label 23 empty, and so does moving the current row with the keyboard.
    LoanFixture db;
    db.addContract(contract("1", "А", "10"));
    db.addContract(contract("2", "Б", "20"));
    RecordingMessages boxes;
    PozykaProgram program;
    TDBGrid *grid = Form1->DBGrid1;
    // Right after start-up the first cell is current: a click there runs nothing.
    QCOMPARE(grid->currentIndex(), cell(0, 0));
    clickCell(0, 0);
    QVERIFY(!Form1->IBQuery2->Active());
    QCOMPARE(label(23)->text(), QString());
    // The title row and the indicator column.
    QHeaderView *titles = grid->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(titles->sectionViewportPosition(2) + 4, titles->height() / 2));
    QHeaderView *indicator = grid->verticalHeader();
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(indicator->width() / 2, indicator->sectionViewportPosition(1) + 4));
    QVERIFY(!Form1->IBQuery2->Active());
    QCOMPARE(label(23)->text(), QString());
    // The keyboard moves the current row without a look-up.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 1);
    QVERIFY(!Form1->IBQuery2->Active());
    // A cell that is not current does.
    clickCell(0, 1);
    QCOMPARE(label(23)->text(), QStringLiteral("10"));
    label(23)->setText(QStringLiteral("marker"));
    clickCell(0, 1);   // now current: nothing
    QCOMPARE(label(23)->text(), QStringLiteral("marker"));
    QVERIFY(boxes.boxes.isEmpty());
}

// The reload after a save leaves the guarantor block and the payment alone.
void TestMain::reloadKeepsBlock()
{
    // The ADD button opens Form2, and the four edits save contract 2 with payment 7. The grid
    // reloads with two rows, while labels 1 and 23 keep what the earlier click showed.
    LoanFixture db;
    db.addContract(contract("1", "А", "10"));
    db.addGuarantor(guarantorRow("1", "Перший"));
    RecordingMessages boxes;
    PozykaProgram program;
    clickCell(0, 2);
    QCOMPARE(label(23)->text(), QStringLiteral("10"));
    click(Form1->Button1);
    typeInto(Form2->Edit1, QStringLiteral("2"));
    typeInto(Form2->Edit5, QStringLiteral("0"));
    typeInto(Form2->Edit6, QStringLiteral("1"));
    typeInto(Form2->Edit7, QStringLiteral("7"));
    click(Form2->Button1);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QCOMPARE(Form1->DBGrid1->model()->rowCount(), 2);
    QCOMPARE(cell(1, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(label(23)->text(), QStringLiteral("10"));
    QCOMPARE(label(1)->text(), QStringLiteral("Перший"));
    // A guarantor saved afterwards is found by the next click on its contract.
    click(Form1->Button1);
    click(Form2->RadioGroup1->button(1));
    click(Form2->Button2);
    typeInto(GuarantorForm->Edit2, QStringLiteral("Новий"));
    click(GuarantorForm->Button3);
    clickCell(1, 3);
    QCOMPARE(label(1)->text(), QStringLiteral("Новий"));
    QCOMPARE(label(23)->text(), QStringLiteral("7"));
    QVERIFY(boxes.boxes.isEmpty());
}

void TestMain::logos_data()
{
    QTest::addColumn<QString>("picks");   // Z: "Зорник  БАНК", O: "Озерний  БАНК"
    QTest::addColumn<bool>("image1");
    QTest::addColumn<bool>("image2");
    // Each letter triggers N10 for Z or N11 for O. Picking a bank while both logos show leaves
    // only that bank's logo, and otherwise it adds its own logo. So ZOZ goes from (1,0) to (1,1)
    // and then to (1,0).
    QTest::newRow("start") << "" << false << false;
    QTest::newRow("none, Z") << "Z" << true << false;
    QTest::newRow("none, O") << "O" << false << true;
    QTest::newRow("first, Z") << "ZZ" << true << false;
    QTest::newRow("first, O") << "ZO" << true << true;
    QTest::newRow("second, Z") << "OZ" << true << true;
    QTest::newRow("second, O") << "OO" << false << true;
    QTest::newRow("both, Z") << "ZOZ" << true << false;
    QTest::newRow("both, O") << "ZOO" << false << true;
    QTest::newRow("second showing: first bank twice") << "OZZ" << true << false;
}

// Checks the logo visibility reached after applying the picks in order from the start-up state.
void TestMain::logos()
{
    QFETCH(QString, picks);
    QFETCH(bool, image1);
    QFETCH(bool, image2);
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    for (const QChar pick : picks)
        Form1->findChild<QAction *>(pick == QLatin1Char('Z') ? "N10" : "N11")->trigger();
    QCOMPARE(Form1->Image1->isVisible(), image1);
    QCOMPARE(Form1->Image2->isVisible(), image2);
    QVERIFY(boxes.boxes.isEmpty());
}

// A por table without obl fails at reading that column; what was done before stays.
void TestMain::missingField()
{
    // Dropping obl and adding a guarantor for contract 2 makes the look-up fail partway through
    // that guarantor.
    LoanFixture db;
    db.addContract(contract("1", "А", "10"));
    db.addContract(contract("2", "Б", "20"));
    db.exec(QStringLiteral("alter table por drop obl"));
    db.exec(QStringLiteral("insert into por (N, fam, name, pob, plase, street, bud, kv, tel, pasport) "
                           "values ('2', 'Другий', 'Ім', 'По', 'Місто', 'Вул', '1', '2', '3', 'ПП')"));
    RecordingMessages boxes;
    PozykaProgram program;
    label(23)->setText(QStringLiteral("earlier"));
    clickCell(1, 1);
    // The error is reported once through a recorded box. Labels 1 to 3 are already filled, labels
    // 4 to 10 keep their placeholders, and the payment keeps "earlier", so the payment is written
    // after the guarantor fields.
    QCOMPARE(boxes.texts(), QStringList{"error: IBQuery2: Field 'obl' not found."});
    QCOMPARE(blockVisible(), 1);
    QCOMPARE(valueLabels(), (QStringList{"Другий", "Ім", "По", "Label4", "Label5", "Label6", "Label7", "Label8",
                                         "Label9", "Label10"}));
    QCOMPARE(label(23)->text(), QStringLiteral("earlier"));
}

// ADD and N16 only make Form2 and Form4 visible. A second ADD while Form2 is already showing
// leaves Form1 active, and closing Form4 neither ends the program nor hides Form1.
void TestMain::commandsOnlySetVisible()
{
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    click(Form1->Button1);
    QVERIFY(Form2->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    click(Form1->Button1);   // already visible: not brought forward
    QCoreApplication::processEvents();
    QVERIFY(Form2->isVisible());
    QCOMPARE(QApplication::activeWindow(), Form1);
    Form1->findChild<QAction *>("N16")->trigger();
    QVERIFY(Form4->isVisible());
    Form4->close();          // closing a secondary window hides it
    QVERIFY(!Form4->isVisible());
    QVERIFY(Form1->isVisible());
    QVERIFY(!program.application->terminated());
    QVERIFY(boxes.boxes.isEmpty());
}

// Compares Form4's texts, fonts and layout with fixed values.
void TestMain::rateWindow()
{
    LoanFixture db;
    RecordingMessages boxes;
    PozykaProgram program;
    Form1->findChild<QAction *>("N16")->trigger();
    TForm4 *f = Form4;
    QCOMPARE(f->objectName(), QStringLiteral("Form4"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Form4"));
    QCOMPARE(f->Label4->text(), QStringLiteral("К У Р С И    В А Л Ю Т"));
    QVERIFY(f->Label4->font().bold());
    QVERIFY(f->Label4->font().pointSizeF() > f->Label1->font().pointSizeF());
    const QList<QPair<QLabel *, QString>> rows = {{f->Label1, "Долар"}, {f->Label2, "Євро"}, {f->Label3, "Рубль"}};
    for (const auto &r : rows) {
        QCOMPARE(r.first->text(), r.second);
        QVERIFY(r.first->font().bold());
    }
    QCOMPARE(f->Edit1->text(), QStringLiteral("4,95"));
    QCOMPARE(f->Edit2->text(), QStringLiteral("7,86"));
    QCOMPARE(f->Edit3->text(), QStringLiteral("0,24"));
    QVERIFY(f->Edit1->x() > f->Label1->x() && f->Edit1->y() < f->Edit2->y() && f->Edit2->y() < f->Edit3->y());
    QCOMPARE(f->Button1->text(), QStringLiteral("Витановити  нові  курси"));
    QVERIFY(f->Button1->y() > f->Edit3->y());
    // The texture covers the client area from its corner and is cut off; it lies under everything.
    QCOMPARE(f->Image2->pos(), QPoint(0, 0));
    QVERIFY(f->Image2->width() > f->width() && f->Image2->height() > f->height());
    // Index 0 among the children puts the texture at the bottom of the stacking order.
    QCOMPARE(f->children().indexOf(f->Image2), 0);
    QVERIFY(!f->Image1->pixmap().isNull());
    QVERIFY(f->Image1->x() < f->Label1->x());
    const QStringList tabs = {"Edit1", "Edit2", "Edit3", "Button1"};
    // Tab moves through the three rate edits and then the button.
    QCOMPARE(focusChain(f, tabs), tabs);

    // The edited text survives close and reopen, because closing only hides Form4 and the button
    // saves nothing.
    typeInto(f->Edit1, QStringLiteral("41,5"));
    click(f->Button1);   // no action
    f->close();
    Form1->findChild<QAction *>("N16")->trigger();
    QCOMPARE(f->Edit1->text(), QStringLiteral("41,5"));
    QVERIFY(boxes.boxes.isEmpty());
}

void TestMain::demoPaymentIsTheEntryForms_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("payment");   // worked out by hand
    // 20000 + 18 % of it over 12 months: 23600 / 12 = 1966.67
    QTest::newRow("contract 1") << "1" << "1967";
    // 300000 + 11 % of it for 5 years: 465000 / 60 = 7750
    QTest::newRow("contract 6") << "6" << "7750";
}

// The payment that the main window shows for a demo contract is the one that
// the entry form stores for the same terms.
void TestMain::demoPaymentIsTheEntryForms()
{
    QFETCH(QString, number);
    QFETCH(QString, payment);
    LoanFixture db;
    // Fills the fixture with the demo contracts, then reads the rate, term and amount of one of
    // them.
    bank::addDemo(db.path(), db.password());
    const QList<QStringList> terms =
        db.rows(QStringLiteral("select STAVKA, termin, kred from MAIN where N = :p0"), {number});
    // One row only, so the grid search below can match a single row.
    QCOMPARE(terms.size(), 1);
    RecordingMessages boxes;
    PozykaProgram program;
    // Loaded before any click, so both the payment label and the entry form's save run under
    // Ukrainian number formats.
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    int row = -1;
    for (int r = 0; r < Form1->DBGrid1->model()->rowCount(); ++r)
        if (cell(r, 0).data().toString() == number)
            row = r;
    QVERIFY(row >= 0);
    clickCell(row, 1);
    QCOMPARE(label(23)->text(), payment);

    // Enters the demo contract's rate, term and amount under the number "entered" through Form2.
    click(Form1->Button1);
    typeInto(Form2->Edit1, QStringLiteral("entered"));
    typeInto(Form2->Edit5, terms.first().at(0));
    typeInto(Form2->Edit6, terms.first().at(1));
    typeInto(Form2->Edit7, terms.first().at(2));
    click(Form2->Button1);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    // The payment stored for the new contract must equal the text the main window showed for the
    // demo contract.
    QCOMPARE(db.rows(QStringLiteral("select sumasplat from MAIN where N = 'entered'")),
             QList<QStringList>{{label(23)->text()}});
}

// The tests use widgets, so they run under a full GUI application.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
