/*
 * Qt Test cases drive the nomenclature, stock and goods-group windows of the warehouse program
 * through their widgets, against a database built afresh for each test. init fills eleven goods,
 * four groups and twelve receipt lines, creates the main and three list windows, then forgets the
 * message boxes and statement runs seen so far, so each case sees only its own effects. setFilter
 * is the common way into a window's filter: it unticks both boxes, sets the texts and ticks again.
 * Checks then read the query's SQL lines, parameters, rows, run counts and the recorded message
 * boxes.
 */
#include "goods.h"
#include "groups.h"
#include "main.h"
#include "store.h"

#include "listhelpers.h"
#include "otherprogram.h"
#include "recordingmessages.h"
#include "statementruns.h"
#include "warehousestatements.h"
#include "warehousefixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
using namespace statements;

// Takes the list by value and sorts the copy, so comparisons do not depend on the order in which
// rows arrive.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

// Lets QStringList pointers travel inside QVariant, as Qt's metatype system needs.
Q_DECLARE_METATYPE(QStringList *)

// The nomenclature, stock and goods-group windows on a warehouse of a few
// goods: filters, statements and their parameters, the group combo boxes,
// the read-only navigators and the buttons between the windows.
class TestGoodsLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void unfilteredAfterCreation();
    void groupComboFilledOnce();
    void tabOrder();
    void filter_data();
    void filter();
    void stockRowsPerReceiptLine();
    void pickedGroupIsTheParameter();
    void typedGroupRunsNothing();
    void enterOnTypedGroupRunsNothing_data();
    void enterOnTypedGroupRunsNothing();
    void everyFilterActionRuns_data();
    void everyFilterActionRuns();
    void writeBetweenOpenAndRefreshRunsAgain();
    void untickingReturnsToBase();
    void showingRunsNoQuery();
    void buttonsBetweenWindows();
    void navigatorOnReadOnlyList();
    void navigatorOnEmptyList();
    void failedRebuildLeavesListClosed();

private:
    void setFilter(TForm *form, bool group, const QString &groupText, bool name, const QString &nameText);
    TQuery *query(TForm *form) const;
    QStringList ids(TForm *form) const;

    // Recreated in every init and released in cleanup, after all the windows whose queries read it
    // have been deleted.
    std::unique_ptr<WarehouseFixture> m_db;
    // Lives for the whole run; init empties it before building the windows, so each test sees only
    // its own message boxes.
    std::unique_ptr<RecordingMessages> m_boxes;
};

void TestGoodsLists::initTestCase()
{
    // Called once for the whole run, before any window exists; init clears the counts for each
    // test.
    runs::install();
    m_boxes = std::make_unique<RecordingMessages>();
}

// Each test starts on a database and windows of its own, as a start-up leaves them.
void TestGoodsLists::init()
{
    // Emptied before the fixture and windows are built, so the check after creation catches any
    // box that start-up shows.
    m_boxes->boxes.clear();
    // The data must exist before the windows are created, because their queries are already open
    // right after creation (unfilteredAfterCreation checks Active).
    m_db = std::make_unique<WarehouseFixture>();
    // Two groups share a name; goods 106 has no group row; goods 999 of a
    // receipt line does not exist; 109 has three lines in stock, one negative.
    m_db->exec(QStringLiteral(
        "INSERT INTO GoodGroups (ID, TypeName) VALUES (1, 'Напої'), (2, 'Бакалія'), (3, 'Побутова хімія'), (4, 'Напої');"
        "INSERT INTO Goods (ID, GroupID, Name, Unit, PricePurch, PriceRealiz) VALUES"
        " (101, 1, 'Сік яблучний', 'л', 20.5, 27),"
        " (102, 1, 'Вода мінеральна', 'пляш.', 8, 11.25),"
        " (103, 2, 'Цукор', 'кг', 18, 23),"
        " (104, 2, 'Борошно пшеничне', 'кг', 12.4, 16),"
        " (105, 3, 'Мило господарське', 'шт.', 9, 13),"
        " (106, 9, 'Товар без групи', 'шт.', 1, 2),"
        " (107, 4, 'Кава \"Арабіка\" 100%', 'уп.', 95, 120),"
        " (108, 2, 'РИС_круглий', 'кг', 30, 38),"
        " (109, 2, 'Олія', 'л', 45, 52),"
        " (110, 3, 'Пральний порошок', 'уп.', 60, 75),"
        " (111, 2, 'Чай ''Липовий''', 'уп.', 22, 29);"
        "INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz) VALUES"
        " (1, 101, 100, 20.5, 40), (1, 103, 50, 18, 50), (2, 102, 200, 8, 10), (3, 104, 30, 12.4, 0),"
        " (3, 999, 10, 5, 0), (2, 109, 10, 44, 5), (3, 109, 7, 45, 0), (3, 109, 12, 46, 3), (3, 109, 5, 45, 8),"
        " (3, 110, 20, 60, 20), (2, 107, 3, 95, 1), (2, 106, 4, 1, 0);"));

    // MainForm is created first and the list windows after it; cleanup deletes them in the reverse
    // order.
    createForm(MainForm);
    createForm(f_Groups);
    createForm(f_Goods);
    createForm(f_Store);
    // Start-up must show no message box; on failure the recorded texts are printed one per line.
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    m_boxes->boxes.clear();
    // Statements run while the windows were created are forgotten, so runs::count in a test counts
    // only that test's runs.
    runs::clear();
}

void TestGoodsLists::cleanup()
{
    // Deleted in the reverse order of creation. The globals are then set to null, so nothing can
    // reach a deleted window between tests.
    delete f_Store;
    delete f_Goods;
    delete f_Groups;
    delete MainForm;
    f_Store = nullptr;
    f_Goods = nullptr;
    f_Groups = nullptr;
    MainForm = nullptr;
    // The database goes last, after every query that held it open is gone.
    m_db.reset();
}

void TestGoodsLists::cleanupTestCase()
{
    m_boxes.reset();
}

TQuery *TestGoodsLists::query(TForm *form) const
{
    // Every list window names its main query Query1, so the helpers work on any TForm without
    // knowing its concrete type.
    return form->findChild<TQuery *>(QStringLiteral("Query1"));
}

QStringList TestGoodsLists::ids(TForm *form) const
{
    // The ID column of every row of Query1. Comparisons sort it first when the row order does not
    // matter.
    return fieldValues(query(form), QStringLiteral("ID"));
}

// Sets the filter controls as a user does: ticks with the mouse, types, picks.
void TestGoodsLists::setFilter(TForm *form, bool group, const QString &groupText, bool name, const QString &nameText)
{
    // Both list windows use these same object names for their filter controls.
    auto *cbGroup = form->findChild<QCheckBox *>(QStringLiteral("cb_Group"));
    auto *cbName = form->findChild<QCheckBox *>(QStringLiteral("cb_Name"));
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    auto *edit = form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    // Start from both unticked, so that each case builds its statement afresh.
    if (cbGroup->isChecked())
        QTest::mouseClick(cbGroup, Qt::LeftButton);
    if (cbName->isChecked())
        QTest::mouseClick(cbName, Qt::LeftButton);
    // Only the combo's edit text is set and no item is chosen; typedGroupRunsNothing shows that
    // the group parameter takes this text when the statement is next built.
    combo->setEditText(groupText);
    // A change of the edit's text runs the statement even with both unticked.
    edit->setText(nameText + QLatin1Char(' '));
    // Setting the text with a trailing space first forces a real change. Example: an empty edit
    // and nameText "" would otherwise emit nothing, and no statement would run.
    edit->setText(nameText);
    // The boxes are ticked only after both texts are in place, so the last statement built uses
    // the final texts.
    if (group)
        QTest::mouseClick(cbGroup, Qt::LeftButton);
    if (name)
        QTest::mouseClick(cbName, Qt::LeftButton);
}

void TestGoodsLists::unfilteredAfterCreation()
{
    // Names, titles, sizes and the groups window's position as created; none of the three windows
    // is visible yet.
    QCOMPARE(f_Goods->objectName(), QStringLiteral("f_Goods"));
    QCOMPARE(f_Goods->windowTitle(), QStringLiteral("Номенклатура"));
    QCOMPARE(f_Goods->size(), QSize(706, 370));
    QCOMPARE(f_Store->windowTitle(), QStringLiteral("Товар в наявності"));
    QCOMPARE(f_Store->size(), QSize(706, 366));
    QCOMPARE(f_Groups->windowTitle(), QStringLiteral("Групи товару"));
    QCOMPARE(f_Groups->size(), QSize(368, 325));
    QCOMPARE(f_Groups->pos(), QPoint(627, 360));
    QVERIFY(!f_Goods->isVisible() && !f_Store->isVisible() && !f_Groups->isVisible());

    // Stored statements, as the definitions hold them.
    QCOMPARE(f_Goods->Query1->SQL().lines(), goodsStored);
    QCOMPARE(f_Store->Query1->SQL().lines(), storeStored);
    QCOMPARE(f_Groups->Query1->SQL().lines(), QStringList({goodsGroups}));
    // Each main query is open on the zapasy database, read-only, checks its parameters and stands
    // on the first record (RecNo 0).
    for (TQuery *q : {f_Goods->Query1, f_Store->Query1, f_Groups->Query1}) {
        QCOMPARE(q->DatabaseName(), QStringLiteral("zapasy"));
        QVERIFY(q->Active());
        QVERIFY(!q->CanModify());
        QVERIFY(!q->RequestLive());
        QVERIFY(q->ParamCheck());
        QCOMPARE(q->RecNo(), 0);
    }
    // Query2 holds the group-name statement; groupComboFilledOnce checks the items it yields.
    QCOMPARE(f_Goods->Query2->SQL().lines(), QStringList({groupNames}));

    // Every goods item with a group; 106 has none.
    QCOMPARE(sorted(ids(f_Goods)),
             QStringList({"101", "102", "103", "104", "105", "107", "108", "109", "110", "111"}));
    // Every group row, duplicates included.
    QCOMPARE(sorted(fieldValues(f_Groups->Query1, "TypeName")),
             QStringList({"Бакалія", "Напої", "Напої", "Побутова хімія"}));

    QCOMPARE(gridTitles(f_Goods->DBGrid1),
             QStringList({"Артикул", "Категорія", "Назва", "Один. вим.", "Ціна закуп.", "Ціна прод."}));
    QCOMPARE(gridTitles(f_Store->DBGrid1),
             QStringList({"Артикул", "Категорія", "Назва", "Кількість", "Один. вим.", "Ціна закуп.", "Ціна реаліз."}));
    QCOMPARE(gridTitles(f_Groups->DBGrid1), QStringList({"Категорія"}));
    // Ten grid rows, one for each of the ten IDs above, so the grid shows every row of the query.
    QCOMPARE(gridColumn(f_Goods->DBGrid1, 0).size(), 10);

    // The filter controls start empty and unticked.
    for (TForm *form : {static_cast<TForm *>(f_Goods), static_cast<TForm *>(f_Store)}) {
        QVERIFY(!form->findChild<QCheckBox *>("cb_Group")->isChecked());
        QVERIFY(!form->findChild<QCheckBox *>("cb_Name")->isChecked());
        QVERIFY(form->findChild<QLineEdit *>("Edit1")->text().isEmpty());
    }
    // The two group boxes differ only by a trailing space and the name boxes carry different
    // captions; all are compared exactly.
    QCOMPARE(f_Goods->gb_Selection->title(), QStringLiteral("Вибірка за значенням "));
    QCOMPARE(f_Store->gb_Selection->title(), QStringLiteral("Вибірка за значенням"));
    QCOMPARE(f_Goods->cb_Name->text(), QStringLiteral("Назва:"));
    QCOMPARE(f_Store->cb_Name->text(), QStringLiteral("Найменування:"));
}

void TestGoodsLists::groupComboFilledOnce()
{
    // Groups 1 and 4 are both named Напої, yet each combo holds it once: three distinct names,
    // none current, text editable.
    for (QComboBox *combo : {f_Goods->ComboBox1, f_Store->ComboBox1}) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(sorted(items), QStringList({"Бакалія", "Напої", "Побутова хімія"}));
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(combo->currentText().isEmpty());
        QVERIFY(combo->isEditable());
    }
}

void TestGoodsLists::tabOrder()
{
    // focusChain gets the expected names, and its result must equal the same list, so Tab must
    // follow it. Edit1 and ComboBox1 swap places between the goods and stock windows.
    const QStringList goods = {"DBGrid1", "DBNavigator1", "cb_Group", "cb_Name", "Edit1", "ComboBox1",
                               "butt_Groups", "butt_AvailGoods", "butt_Exit"};
    QCOMPARE(focusChain(f_Goods, goods), goods);
    const QStringList store = {"DBGrid1", "DBNavigator1", "cb_Group", "cb_Name", "ComboBox1", "Edit1",
                               "butt_Groups", "butt_Goods", "butt_Exit"};
    QCOMPARE(focusChain(f_Store, store), store);
    const QStringList groups = {"DBGrid1", "DBNavigator1", "Button1"};
    QCOMPARE(focusChain(f_Groups, groups), groups);
}

void TestGoodsLists::filter_data()
{
    // Each row names the window, the state and text of both boxes, and the sorted IDs expected.
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("groupText");
    QTest::addColumn<bool>("name");
    QTest::addColumn<QString>("nameText");
    QTest::addColumn<QStringList>("expected");

    const QStringList goods = {"101", "102", "103", "104", "105", "107", "108", "109", "110", "111"};
    // Both texts are set but both boxes are unticked, so the texts must not filter and all ten
    // goods remain.
    QTest::newRow("goods: none") << "goods" << false << "Напої" << false << "сік" << goods;
    QTest::newRow("goods: group, same name in two groups") << "goods" << true << "Напої" << false << ""
                                                           << QStringList({"101", "102", "107"});
    // A ticked group with empty text matches no group, so the list is empty rather than
    // unfiltered.
    QTest::newRow("goods: group, empty text") << "goods" << true << "" << false << "" << QStringList();
    QTest::newRow("goods: group, unknown") << "goods" << true << "Овочі" << false << "" << QStringList();
    // The parameter becomes "%" + "" + "%" = "%%", which matches every name.
    QTest::newRow("goods: name, empty edit is %%") << "goods" << false << "" << true << "" << goods;
    // "сІК" finds "Сік яблучний": case is folded for Cyrillic letters too.
    QTest::newRow("goods: name, Cyrillic case folded") << "goods" << false << "" << true << "сІК" << QStringList({"101"});
    QTest::newRow("goods: name, upper-case stored") << "goods" << false << "" << true << "рис" << QStringList({"108"});
    // Parameter "%к%й%": "Сік яблучний" and "РИС_круглий" each have к before й; no other name
    // does.
    QTest::newRow("goods: name, % typed is a wildcard") << "goods" << false << "" << true << "к%й"
                                                        << QStringList({"101", "108"});
    // Parameter "%ц_к%": _ stands for the у of "Цукор".
    QTest::newRow("goods: name, _ typed is a wildcard") << "goods" << false << "" << true << "ц_к" << QStringList({"103"});
    // Quotes reach the parameter as plain characters, whether double or, below, single.
    QTest::newRow("goods: name, double quotes are text") << "goods" << false << "" << true << "\"арабіка\""
                                                         << QStringList({"107"});
    QTest::newRow("goods: name, single quotes are text") << "goods" << false << "" << true << "'Липовий'"
                                                         << QStringList({"111"});
    QTest::newRow("goods: name, no match") << "goods" << false << "" << true << "хліб" << QStringList();
    // Бакалія holds 103, 104, 108, 109 and 111. "РИС_круглий" has no о, while "Олія" matches
    // through case folding, which leaves 103, 104, 109 and 111.
    QTest::newRow("goods: both") << "goods" << true << "Бакалія" << true << "о" << QStringList({"103", "104", "109", "111"});
    // "%" gives "%%%", which matches every name, so only the group limits: groups 1 and 4 give
    // 101, 102 and 107.
    QTest::newRow("goods: both, group keeps its value") << "goods" << true << "Напої" << true << "%"
                                                        << QStringList({"101", "102", "107"});

    const QStringList stock = {"101", "102", "104", "107", "109", "109", "109"};
    QTest::newRow("stock: none") << "store" << false << "" << false << "" << stock;
    QTest::newRow("stock: group") << "store" << true << "Бакалія" << false << "" << QStringList({"104", "109", "109", "109"});
    QTest::newRow("stock: group, same name in two groups") << "store" << true << "Напої" << false << ""
                                                           << QStringList({"101", "102", "107"});
    QTest::newRow("stock: group, empty text") << "store" << true << "" << false << "" << QStringList();
    QTest::newRow("stock: name, empty edit") << "store" << false << "" << true << "" << stock;
    QTest::newRow("stock: name") << "store" << false << "" << true << "ОЛІ" << QStringList({"109", "109", "109"});
    // The typed % is a wildcard in the stock window too, and the quotes are text.
    QTest::newRow("stock: name, quotes") << "store" << false << "" << true << "\"Арабіка\" 100%" << QStringList({"107"});
    QTest::newRow("stock: both") << "store" << true << "Напої" << true << "вода" << QStringList({"102"});
    // Пральний порошок (110) was received 20 and sold 20, so no line remains.
    QTest::newRow("stock: sold out item") << "store" << false << "" << true << "порошок" << QStringList();
}

// The statement, its parameters in order and the rows, in both windows.
void TestGoodsLists::filter()
{
    QFETCH(QString, window);
    QFETCH(bool, group);
    QFETCH(QString, groupText);
    QFETCH(bool, name);
    QFETCH(QString, nameText);
    QFETCH(QStringList, expected);

    // Any window value other than "goods" selects the stock window.
    TForm *form = window == QLatin1String("goods") ? static_cast<TForm *>(f_Goods) : static_cast<TForm *>(f_Store);
    setFilter(form, group, groupText, name, nameText);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));

    // Expected statement: the window's base lines, then the group condition, then the name
    // condition, each only when its box is ticked.
    QStringList lines = {window == QLatin1String("goods") ? goodsBase : storeBase};
    if (group)
        lines << groupCondition;
    if (name)
        lines << nameCondition;
    TQuery *q = query(form);
    QCOMPARE(q->SQL().lines(), lines);
    // One parameter per ticked box: ChooseGroup at index 0, then ChooseName after it.
    QCOMPARE(q->Params().Count(), int(group) + int(name));
    if (group) {
        QCOMPARE(q->Params().Items(0)->Name(), QStringLiteral("ChooseGroup"));
        QCOMPARE(q->Params().Items(0)->AsString(), groupText);
    }
    if (name) {
        QCOMPARE(q->Params().Items(group ? 1 : 0)->Name(), QStringLiteral("ChooseName"));
        // The typed name is wrapped in % on both sides, e.g. "сік" becomes "%сік%".
        QCOMPARE(q->Params().Items(group ? 1 : 0)->AsString(), "%" + nameText + "%");
    }
    QVERIFY(q->Active());
    // RecNo is 0 on the first row and -1 when the result is empty.
    QCOMPARE(q->RecNo(), expected.isEmpty() ? -1 : 0);
    QCOMPARE(sorted(ids(form)), expected);
}

void TestGoodsLists::stockRowsPerReceiptLine()
{
    setFilter(f_Store, false, "", true, "олія");
    // One row per line with a remainder: the sold-out and the negative lines are absent.
    QCOMPARE(sorted(fieldValues(f_Store->Query1, "QuantityInc - QuantityRea")), QStringList({"5", "7", "9"}));
    // The three remaining lines were bought at 44, 45 and 46, yet every row shows 45, the price of
    // goods 109, so this column comes from the goods, not the receipt line.
    QCOMPARE(sorted(fieldValues(f_Store->Query1, "PricePurch")), QStringList({"45", "45", "45"}));
    // Grid column 3 (Кількість) shows the remainders; column 6 (Ціна реаліз.) shows the goods'
    // price of 52.
    const QStringList shown = gridColumn(f_Store->DBGrid1, 3);
    QCOMPARE(sorted(shown), QStringList({"5", "7", "9"}));
    QCOMPARE(sorted(gridColumn(f_Store->DBGrid1, 6)), QStringList({"52", "52", "52"}));
}

void TestGoodsLists::pickedGroupIsTheParameter()
{
    // The group box is ticked with empty text, so the list starts empty; the pick below must set
    // the text and run the statement again with it.
    setFilter(f_Goods, true, "", false, "");
    QVERIFY(f_Goods->Query1->IsEmpty());
    QComboBox *combo = f_Goods->ComboBox1;
    const int index = combo->findText(QStringLiteral("Побутова хімія"));
    QVERIFY(index >= 0);
    // The popup is opened and the item's cell clicked with the mouse, as a user picks; QTRY waits
    // for the popup to appear and to close.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    const QRect rect = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(combo->currentText(), QStringLiteral("Побутова хімія"));
    QCOMPARE(f_Goods->Query1->ParamByName("ChooseGroup")->AsString(), QStringLiteral("Побутова хімія"));
    // 105 and 110 are the goods of group 3.
    QCOMPARE(sorted(ids(f_Goods)), QStringList({"105", "110"}));
}

void TestGoodsLists::typedGroupRunsNothing()
{
    setFilter(f_Goods, true, "Бакалія", false, "");
    // The spy counts the query's state changes; typing into the combo must cause none.
    QSignalSpy runs(f_Goods->Query1, &TDataSet::stateChanged);
    QComboBox *combo = f_Goods->ComboBox1;
    combo->setFocus();
    combo->lineEdit()->selectAll();
    typeText(combo, QStringLiteral("Напої"));
    QCOMPARE(combo->currentText(), QStringLiteral("Напої"));
    QCOMPARE(runs.count(), 0);
    QCOMPARE(combo->count(), 3);   // nothing typed becomes an item
    QCOMPARE(f_Goods->Query1->ParamByName("ChooseGroup")->AsString(), QStringLiteral("Бакалія"));
    // The next filter action takes the typed text.
    typeText(f_Goods->Edit1, QStringLiteral("x"));
    QVERIFY(runs.count() > 0);
    QCOMPARE(f_Goods->Query1->ParamByName("ChooseGroup")->AsString(), QStringLiteral("Напої"));
}

void TestGoodsLists::enterOnTypedGroupRunsNothing_data()
{
    // For each window, three ways to finish typing: Return, keypad Enter, or focus moving to
    // Edit1.
    QTest::addColumn<bool>("store");
    QTest::addColumn<QString>("finish");
    for (bool store : {false, true}) {
        const char *window = store ? "stock" : "nomenclature";
        QTest::newRow(qPrintable(QStringLiteral("%1, Enter").arg(window))) << store << "Enter";
        QTest::newRow(qPrintable(QStringLiteral("%1, keypad Enter").arg(window))) << store << "keypad Enter";
        QTest::newRow(qPrintable(QStringLiteral("%1, focus to Edit1").arg(window))) << store << "leave";
    }
}

// The keys take the road of a real keyboard: to the focus widget, the combo
// box, which hands them on to its line edit. A typed name equal to an item is
// still only typed text.
void TestGoodsLists::enterOnTypedGroupRunsNothing()
{
    QFETCH(bool, store);
    QFETCH(QString, finish);
    TForm *form = store ? static_cast<TForm *>(f_Store) : static_cast<TForm *>(f_Goods);
    auto *combo = form->findChild<QComboBox *>("ComboBox1");
    combo->setCurrentIndex(-1);   // no item chosen, as after start-up
    setFilter(form, true, "Бакалія", false, "");
    TQuery *q = query(form);
    const QStringList before = ids(form);
    // The window is shown and made active so that keys go through the real focus widget, as from a
    // keyboard.
    form->showForm();
    QVERIFY(QTest::qWaitForWindowActive(form));
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QSignalSpy runs(q, &TDataSet::stateChanged);
    typeText(QApplication::focusWidget(), QStringLiteral("Напої"));
    if (finish == "Enter")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else if (finish == "keypad Enter")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    else
        form->findChild<QLineEdit *>("Edit1")->setFocus();
    // Finishing the text must neither run a statement nor show a box.
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(combo->currentText(), QStringLiteral("Напої"));
    // The index stays -1 even though Напої is an item: finishing neither selects it nor adds it.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(runs.count(), 0);
    QCOMPARE(q->ParamByName("ChooseGroup")->AsString(), QStringLiteral("Бакалія"));
    // Same rows in the same order, because the query was not run again.
    QCOMPARE(ids(form), before);
    form->closeForm();
}

void TestGoodsLists::everyFilterActionRuns_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("keystroke, name unticked") << "key";
    QTest::newRow("pick, group unticked") << "pick";
    QTest::newRow("tick group") << "group";
    QTest::newRow("tick name") << "name";
}

void TestGoodsLists::everyFilterActionRuns()
{
    QFETCH(QString, action);
    for (TForm *form : {static_cast<TForm *>(f_Goods), static_cast<TForm *>(f_Store)}) {
        setFilter(form, false, "", false, "");
        TQuery *q = query(form);
        // Starting on the last row lets the check below see the cursor return to the first row
        // after the run.
        q->Last();
        QVERIFY(q->RecNo() > 0);
        QSignalSpy changed(q, &TDataSet::dataSetChanged);
        // Cleared after setFilter, so the count below belongs only to this action.
        runs::clear();
        if (action == "key") {
            QTest::keyClick(form->findChild<QLineEdit *>("Edit1"), Qt::Key_A);
        } else if (action == "pick") {
            auto *combo = form->findChild<QComboBox *>("ComboBox1");
            combo->setFocus();
            const int before = combo->currentIndex();
            // From index -1, Down picks item 0; Up is used only when the current item is already
            // the last.
            QTest::keyClick(combo, before + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);   // the keyboard picks
            QVERIFY(combo->currentIndex() != before);
            QCOMPARE(combo->currentText(), combo->itemText(combo->currentIndex()));
        } else {
            QTest::mouseClick(form->findChild<QCheckBox *>(action == "group" ? "cb_Group" : "cb_Name"), Qt::LeftButton);
        }
        // Closed, opened and refreshed: the rows were replaced three times,
        // and the statement ran once, nothing having changed in between.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(runs::count(q->translatedSql()), 1);
        // After the run the cursor is on the first row, or at -1 when nothing matched.
        QCOMPARE(q->RecNo(), q->IsEmpty() ? -1 : 0);
    }
}

// Another program commits a change while the keystroke's statement gives
// its first row: the Refresh after the Open runs the statement again and the
// list shows the change.
void TestGoodsLists::writeBetweenOpenAndRefreshRunsAgain()
{
    for (TForm *form : {static_cast<TForm *>(f_Goods), static_cast<TForm *>(f_Store)}) {
        setFilter(form, false, "", false, "");
        TQuery *q = query(form);
        // Taken before the keystroke; with both boxes unticked the keystroke's statement has the
        // same text.
        const QByteArray sql = q->translatedSql();
        const QStringList before = ids(form);
        const QString db = m_db->databasePath();
        const bool goods = form == f_Goods;
        runs::clear();
        // Makes the hook write only once, on its first call for this statement.
        bool wrote = false;
        // The hook is called from inside the running statement, between its Open and the Refresh
        // that follows.
        runs::state().onRow = [&](const QByteArray &ran) {
            if (ran != sql || wrote)
                return;
            wrote = true;
            // The change is committed through a separate program on the same database file. For
            // the stock window, goods 120 also gets a receipt line with remainder 5, so it can
            // appear there.
            const other::Result r = other::run(
                db, goods ? QStringLiteral("INSERT INTO Goods (ID, GroupID, Name, Unit) VALUES (120, 2, 'Нове', 'кг');")
                          : QStringLiteral("INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz)"
                                           " VALUES (9, 120, 5, 1, 0);"
                                           "INSERT INTO Goods (ID, GroupID, Name, Unit) VALUES (120, 2, 'Нове', 'кг');"));
            QVERIFY2(r.code == 0, qPrintable(r.error));
        };
        QTest::keyClick(form->findChild<QLineEdit *>("Edit1"), Qt::Key_A);   // the name unticked: every row
        // Removed before the checks so that later statements are not intercepted.
        runs::state().onRow = nullptr;
        QVERIFY(wrote);
        // Two runs of the same text: the Open and the Refresh.
        QCOMPARE(runs::count(sql), 2);
        QCOMPARE(sorted(ids(form)), sorted(before + QStringList{"120"}));
        // The new rows are removed and the list is run again, so the next window starts from the
        // fixture's data.
        m_db->exec("DELETE FROM Goods WHERE ID = 120; DELETE FROM IncomeComp WHERE IncomeID = 9;");
        setFilter(form, false, "", false, "");
    }
}

void TestGoodsLists::untickingReturnsToBase()
{
    // Both ticked: Напої and "сік" leave only 101.
    setFilter(f_Goods, true, "Напої", true, "сік");
    QCOMPARE(ids(f_Goods), QStringList({"101"}));
    // Unticking with the mouse rebuilds the statement each time; after both it is the base alone,
    // with no parameters.
    QTest::mouseClick(f_Goods->cb_Group, Qt::LeftButton);
    QTest::mouseClick(f_Goods->cb_Name, Qt::LeftButton);
    QCOMPARE(f_Goods->Query1->SQL().lines(), QStringList({goodsBase}));
    QCOMPARE(f_Goods->Query1->Params().Count(), 0);
    QCOMPARE(ids(f_Goods).size(), 10);
}

void TestGoodsLists::showingRunsNoQuery()
{
    // Filtered states and a moved cursor that showing the windows must leave untouched.
    setFilter(f_Goods, true, "Бакалія", true, "о");
    setFilter(f_Store, false, "", true, "вода");
    const QStringList goodsLines = f_Goods->Query1->SQL().lines();
    // RecNo becomes 2 and must still be 2 after the windows are shown and hidden.
    f_Goods->Query1->MoveBy(2);

    QSignalSpy goodsRuns(f_Goods->Query1, &TDataSet::stateChanged);
    QSignalSpy storeRuns(f_Store->Query1, &TDataSet::stateChanged);
    QSignalSpy groupRuns(f_Groups->Query1, &TDataSet::stateChanged);

    // The main window's menu actions and button, and the goods window's exit, only show or hide;
    // none may run a statement.
    MainForm->cat_Nomenclature->trigger();
    QVERIFY(f_Goods->isVisible());
    MainForm->butt_Store->click();
    QVERIFY(f_Store->isVisible());
    MainForm->cat_GroupsOfNomenclature->trigger();
    QVERIFY(f_Groups->isVisible());
    f_Goods->butt_Exit->click();
    QVERIFY(!f_Goods->isVisible());
    MainForm->cat_Nomenclature->trigger();
    MainForm->cat_Nomenclature->trigger();   // already visible: only to the front
    QVERIFY(f_Goods->isVisible());

    QCOMPARE(goodsRuns.count(), 0);
    QCOMPARE(storeRuns.count(), 0);
    QCOMPARE(groupRuns.count(), 0);
    QCOMPARE(f_Goods->Query1->SQL().lines(), goodsLines);
    QCOMPARE(f_Goods->Query1->RecNo(), 2);
    QVERIFY(f_Goods->cb_Group->isChecked() && f_Goods->cb_Name->isChecked());
    QCOMPARE(f_Goods->ComboBox1->currentText(), QStringLiteral("Бакалія"));
    QCOMPARE(f_Goods->Edit1->text(), QStringLiteral("о"));
    QCOMPARE(f_Store->Edit1->text(), QStringLiteral("вода"));
    QCOMPARE(ids(f_Store), QStringList({"102"}));

    f_Goods->closeForm();
    f_Store->closeForm();
    f_Groups->closeForm();
}

void TestGoodsLists::buttonsBetweenWindows()
{
    // Each button shows the window it names, and exit hides only its own window.
    f_Goods->showForm();
    f_Goods->butt_Groups->click();
    QVERIFY(f_Groups->isVisible());
    f_Goods->butt_AvailGoods->click();
    QVERIFY(f_Store->isVisible());
    f_Store->butt_Exit->click();
    QVERIFY(!f_Store->isVisible());
    f_Goods->butt_Exit->click();
    QVERIFY(!f_Goods->isVisible());

    f_Store->showForm();
    f_Store->butt_Goods->click();
    QVERIFY(f_Goods->isVisible());
    f_Store->butt_Groups->click();
    // "Вихід" of the groups window hides it; the windows that showed it stay.
    f_Groups->Button1->click();
    QVERIFY(!f_Groups->isVisible());
    QVERIFY(f_Store->isVisible() && f_Goods->isVisible());
    f_Goods->closeForm();
    f_Store->closeForm();
    // No window switch shows any message box.
    QCOMPARE(m_boxes->boxes.size(), 0);
}

namespace {
using Btn = TDBNavigator::TNavigateBtn;
// Every navigator button kind; shown and enabled walk them in this order.
const Btn allButtons[] = {TDBNavigator::nbFirst, TDBNavigator::nbPrior,  TDBNavigator::nbNext,
                          TDBNavigator::nbLast,  TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                          TDBNavigator::nbEdit,  TDBNavigator::nbPost,   TDBNavigator::nbCancel,
                          TDBNavigator::nbRefresh};

// The buttons shown and the buttons enabled, as sets.
TDBNavigator::TButtonSet shown(TDBNavigator *nav)
{
    // isVisibleTo(nav) gives the same answer whether or not the window itself is shown.
    TDBNavigator::TButtonSet set;
    for (Btn b : allButtons)
        if (nav->button(b)->isVisibleTo(nav))
            set |= b;
    return set;
}
// A hidden button never counts as enabled, even if it is enabled itself.
TDBNavigator::TButtonSet enabled(TDBNavigator *nav)
{
    TDBNavigator::TButtonSet set;
    for (Btn b : allButtons)
        if (nav->button(b)->isVisibleTo(nav) && nav->button(b)->isEnabled())
            set |= b;
    return set;
}
// The four movement buttons; on the goods and stock windows only these and Refresh are shown.
const TDBNavigator::TButtonSet moves =
    TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext | TDBNavigator::nbLast;
} // namespace

void TestGoodsLists::navigatorOnReadOnlyList()
{
    setFilter(f_Goods, false, "", false, "");
    setFilter(f_Store, false, "", false, "");
    // The goods and stock navigators show only moves and Refresh; the groups navigator shows every
    // button.
    QCOMPARE(shown(f_Goods->DBNavigator1), moves | TDBNavigator::nbRefresh);
    QCOMPARE(shown(f_Store->DBNavigator1), moves | TDBNavigator::nbRefresh);
    QCOMPARE(shown(f_Groups->DBNavigator1), TDBNavigator::allButtons());
    QVERIFY(f_Goods->DBNavigator1->Flat());
    QVERIFY(f_Store->DBNavigator1->Flat());

    for (TDBNavigator *nav : {f_Goods->DBNavigator1, f_Store->DBNavigator1, f_Groups->DBNavigator1}) {
        TDataSet *data = nav->DataSource()->DataSet();
        // On the first row only Next and Last are enabled; after one Next all four moves are; on
        // the last row only First and Prior.
        data->First();
        QCOMPARE(enabled(nav), TDBNavigator::nbNext | TDBNavigator::nbLast);
        QTest::mouseClick(nav->button(TDBNavigator::nbNext), Qt::LeftButton);
        QCOMPARE(data->RecNo(), 1);
        QCOMPARE(enabled(nav), moves);
        QTest::mouseClick(nav->button(TDBNavigator::nbLast), Qt::LeftButton);
        QVERIFY(data->RecNo() > 1);
        QCOMPARE(enabled(nav), TDBNavigator::nbFirst | TDBNavigator::nbPrior);
        // The grid follows the navigator.
        auto *grid = nav->parentWidget()->findChild<TDBGrid *>(QStringLiteral("DBGrid1"));
        // The grid's current row index equals the query's 0-based RecNo.
        QCOMPARE(grid->currentIndex().row(), data->RecNo());
        QTest::mouseClick(nav->button(TDBNavigator::nbFirst), Qt::LeftButton);
        QCOMPARE(data->RecNo(), 0);
        QCOMPARE(grid->currentIndex().row(), 0);
    }
    // Typing into a read-only grid changes nothing.
    f_Goods->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Goods));
    // Focus on the Name cell of the first row; the keys and Return must neither start editing nor
    // change the value.
    f_Goods->DBGrid1->setFocus();
    f_Goods->DBGrid1->setCurrentIndex(f_Goods->DBGrid1->model()->index(0, 2));
    const QString name = f_Goods->Query1->FieldByName("Name")->AsString();
    QTest::keyClicks(f_Goods->DBGrid1, "xyz");
    QTest::keyClick(f_Goods->DBGrid1, Qt::Key_Return);
    QCOMPARE(f_Goods->Query1->State(), TDataSetState::Browse);
    QCOMPARE(f_Goods->Query1->FieldByName("Name")->AsString(), name);
    f_Goods->closeForm();
    QCOMPARE(m_boxes->boxes.size(), 0);
}

void TestGoodsLists::navigatorOnEmptyList()
{
    // Two ways to an empty list: the group ticked with empty text, and a name that matches
    // nothing.
    setFilter(f_Goods, true, "", false, "");
    setFilter(f_Store, false, "", true, "немає такого");
    for (TForm *form : {static_cast<TForm *>(f_Goods), static_cast<TForm *>(f_Store)}) {
        QVERIFY(query(form)->Active());
        QVERIFY(query(form)->IsEmpty());
        auto *nav = form->findChild<TDBNavigator *>(QStringLiteral("DBNavigator1"));
        // No button is enabled, Refresh included, since the expected set is empty.
        QCOMPARE(enabled(nav), TDBNavigator::TButtonSet());
        // An empty list still shows one empty row.
        auto *grid = form->findChild<TDBGrid *>(QStringLiteral("DBGrid1"));
        QCOMPARE(grid->model()->rowCount(), 1);
        QVERIFY(grid->model()->data(grid->model()->index(0, 0)).toString().isEmpty());
    }
}

void TestGoodsLists::failedRebuildLeavesListClosed()
{
    setFilter(f_Goods, false, "", false, "");
    // Lists that are read no further hold the file; the table goes away while none is open.
    f_Goods->Query1->Close();
    f_Store->Query1->Close();
    f_Groups->Query1->Close();
    // The renamed table makes the group statement fail when the box is ticked.
    m_db->exec(QStringLiteral("ALTER TABLE GoodGroups RENAME TO GoodGroupsAway"));
    QTest::mouseClick(f_Goods->cb_Group, Qt::LeftButton);
    // Restored before the other two lists reopen, so only the goods window's rebuild fails.
    m_db->exec(QStringLiteral("ALTER TABLE GoodGroupsAway RENAME TO GoodGroups"));
    f_Store->Query1->Open();
    f_Groups->Query1->Open();
    // Exactly one error box, and its text names the missing table.
    QCOMPARE(m_boxes->count("error"), 1);
    QVERIFY2(m_boxes->boxes.first().text.contains("GoodGroups"), qPrintable(m_boxes->texts().join('\n')));
    QVERIFY(!f_Goods->Query1->Active());
    // The query stays closed but keeps the failed statement's lines, base plus group condition.
    QCOMPARE(f_Goods->Query1->SQL().lines(), QStringList({goodsBase, groupCondition}));
    // The next action starts again from the base statement.
    QTest::mouseClick(f_Goods->cb_Group, Qt::LeftButton);
    QVERIFY(f_Goods->Query1->Active());
    QCOMPARE(ids(f_Goods).size(), 10);
    // Still one error box: the second rebuild succeeds without showing another.
    QCOMPARE(m_boxes->count("error"), 1);
}

// QTEST_MAIN creates the application and runs each private slot, with init and cleanup around
// every test; the .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGoodsLists)
#include "tst_goodslists.moc"
