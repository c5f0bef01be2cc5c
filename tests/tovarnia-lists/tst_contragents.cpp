/*
 * Tests the counterparty window and the requisites window against a warehouse file of their own.
 * Each test starts from a fresh fixture with six Contragent rows and a trigger that refuses one
 * name, creates the main, counterparty and requisites forms, and fails at once if any message box
 * came up. Helpers drive the real widgets: radio items are clicked only when they change, and
 * cells are reached by key or mouse. Results are read back from the database itself, so a grid
 * that only looks right still fails. RunCounter counts how many times the query is opened, so each
 * selection change is shown to run its statement once.
 */
#include "contragents.h"
#include "main.h"
#include "organisation.h"

#include "listhelpers.h"
#include "recordingmessages.h"
#include "warehousefixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {
// The statement the query holds under "всі, всі"; statements_data appends its WHERE clauses to it,
// and the comparisons are exact, so its spacing and column order must match the window's text.
const QString allColumns =
    QStringLiteral("SELECT Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU FROM Contragent");

// Takes the list by value and sorts the copy, so that only the set of names in the grid is
// compared and not their order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Counts the statements a query runs (each open).
struct RunCounter {
    // A run is counted when a state change lands in Browse while the dataset was inactive before
    // it; wasActive is refreshed after every change. A close then open counts once (inactive, then
    // Browse), while Edit back to Browse on an open query counts nothing.
    explicit RunCounter(TDataSet *data)
    {
        link = QObject::connect(data, &TDataSet::stateChanged, [this, data] {
            if (data->State() == TDataSetState::Browse && !wasActive)
                ++opens;
            wasActive = data->Active();
        });
        // Taken from the query as it is now, so a query that is already open is not counted until
        // it closes and opens again.
        wasActive = data->Active();
    }
    // The lambda captures this and the connection has no context object, so it is dropped here;
    // otherwise a state change after the test's counter went out of scope would reach a dead
    // object.
    ~RunCounter() { QObject::disconnect(link); }
    QMetaObject::Connection link;
    bool wasActive = false;
    int opens = 0;
};
} // namespace

// The counterparty window on a warehouse with suppliers and clients of both
// legal forms: the nine statements, the live grid and navigator writing to
// Contragent, and the requisites window.
class TestContragents : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row.
    void init();
    void cleanup();

    void afterCreation();
    void statements_data();
    void statements();
    void clickOnSelectedItemRunsNothing();
    void hidingKeepsState();
    void editInCell();
    void pickListSupplierStoredAsSixLetters();
    void wideCharacterAtTheWidth();
    void insertWithNavigator();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void unpostedRowDiscardedOnSelection_data();
    void unpostedRowDiscardedOnSelection();
    void refusedPostKeepsEditing();
    void pickListCellTypedOver_data();
    void pickListCellTypedOver();
    void keysRightAfterClickOnCurrentCell();
    void editorTakesAtMostColumnWidth_data();
    void editorTakesAtMostColumnWidth();
    void requisites();

private:
    // Clicks only the groups whose item differs; see the definition.
    void select(int kind, int form);
    int rowOf(const QString &name) const;
    void typeIntoCell(int row, int column, const QString &text);
    void clickCell(int row, int column);
    // Reads one column of the named row straight from the database, bypassing the window.
    QString stored(const QString &column, const QString &name) const;

    // Static: needs only the group, not the fixture.
    static void clickItem(TRadioGroup *group, int item);

    // Reset in cleanup after the forms are destroyed.
    std::unique_ptr<WarehouseFixture> m_db;
    std::unique_ptr<RecordingMessages> m_boxes;
};

// Every test on a database and windows of its own.
void TestContragents::init()
{
    // Made before the fixture and the forms, so that a box raised while they are being set up is
    // recorded and caught by the check at the end of init.
    m_boxes = std::make_unique<RecordingMessages>();
    m_db = std::make_unique<WarehouseFixture>();
    // Two suppliers and two clients, one of each legal form in both, plus a row with no type or
    // form that only "всі, всі" lists, and a "Дилер" that only the type-free statements list. The
    // stored supplier type is "Постач", without the dot that the pick list shows.
    m_db->exec(QStringLiteral(
        "INSERT INTO Contragent (ID, Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU) VALUES"
        " (1, 'ТОВ \"Дніпро-Постач\"', 'Постач', 'юр.', 'м. Дніпро, вул. Робоча, 12', '056-111-22-33',"
        "  'р/р 26001234 у Зорник  БАНКу', '123456789012', '12345678'),"
        " (2, 'ФОП Коваль І. П.', 'Постач', 'фіз.', 'м. Київ, вул. Лісова, 3', '044-222-33-44',"
        "  'р/р 26007777 в Озерний  БАНКу', '234567890123', NULL),"
        " (3, 'ПП \"Зоря\"', 'Клієнт', 'юр.', 'м. Львів, пл. Ринок, 1', '032-333-44-55',"
        "  'р/р 26009999 в Зорник  БАНКу', '345678901234', '23456789'),"
        " (4, 'Мельник Олена', 'Клієнт', 'фіз.', 'м. Полтава, вул. Садова, 8', '050-444-55-66',"
        "  NULL, '456789012345', NULL),"
        " (5, 'Без типу', NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (6, 'Дилер Схід', 'Дилер', 'юр.', NULL, NULL, NULL, NULL, NULL);"));
    // The table refuses one name, so that a post can fail.
    m_db->exec("CREATE TRIGGER refuse BEFORE UPDATE ON Contragent WHEN NEW.Name = 'Відмова' "
               "BEGIN SELECT RAISE(ABORT, 'name refused'); END;");
    // The counterparty window is later shown through the main form's cat_Contragents action, so
    // the main form is created as well.
    createForm(MainForm);
    createForm(f_Contragents);
    createForm(f_organisation);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
}

// The forms go before the database fixture, in the reverse of the order init creates them.
void TestContragents::cleanup()
{
    destroyForm(f_organisation);
    destroyForm(f_Contragents);
    destroyForm(MainForm);
    m_db.reset();
    m_boxes.reset();
}

// Clicks an item's round indicator, as a user does.
void TestContragents::clickItem(TRadioGroup *group, int item)
{
    // The point six pixels from the left edge, at half the height, lands on the indicator and not
    // on the caption text.
    QAbstractButton *b = group->button(item);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Picks the items with the mouse, as a user does; a picked item that is
// already selected raises nothing.
void TestContragents::select(int kind, int form)
{
    // A click on the item that is already selected runs nothing, so each group that changes costs
    // exactly one open; statements relies on this count.
    if (f_Contragents->RadioGroup1->itemIndex() != kind)
        clickItem(f_Contragents->RadioGroup1, kind);
    if (f_Contragents->RadioGroup2->itemIndex() != form)
        clickItem(f_Contragents->RadioGroup2, form);
}

int TestContragents::rowOf(const QString &name) const
{
    // Index in the grid's first column, as the grid shows it; -1 when the name is absent.
    // deleteAsksFirst checks that this index equals the query's RecNo.
    return gridColumn(f_Contragents->DBGrid1, 0).indexOf(name);
}

QString TestContragents::stored(const QString &column, const QString &name) const
{
    // The name is put inside single quotes as it stands; the names used here contain double quotes
    // but no single ones. Passing "COUNT(*)" as the column gives the row count as text, "0" for a
    // name that is gone.
    const QList<QStringList> r =
        m_db->rows(QStringLiteral("SELECT %1 FROM Contragent WHERE Name = '%2'").arg(column, name));
    // Anything other than one row gives "<n rows>", so a failed comparison shows how many rows
    // matched.
    return r.size() == 1 ? r.first().first() : QStringLiteral("<%1 rows>").arg(r.size());
}

// Makes a cell current and types into it; the typing starts the editing.
void TestContragents::typeIntoCell(int row, int column, const QString &text)
{
    TDBGrid *grid = f_Contragents->DBGrid1;
    grid->setFocus();
    // The cell is made current without a click; no Enter is pressed, so the caller decides whether
    // to post.
    grid->setCurrentIndex(grid->model()->index(row, column));
    // The first key opens the cell editor, which takes the rest.
    typeText(grid, text.left(1));
    // Only the first character goes to the grid itself; the editor it opens then has the focus.
    typeText(QApplication::focusWidget(), text.mid(1));
}

void TestContragents::clickCell(int row, int column)
{
    TDBGrid *grid = f_Contragents->DBGrid1;
    // A real mouse click at the cell's centre in viewport coordinates; on a cell that is already
    // current, a second click starts editing (keysRightAfterClickOnCurrentCell).
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
}

void TestContragents::afterCreation()
{
    QCOMPARE(f_Contragents->objectName(), QStringLiteral("f_Contragents"));
    QCOMPARE(f_Contragents->windowTitle(), QStringLiteral("Контрагенти"));
    // Created hidden, as at start-up, yet its query is already open and live on the zapasy alias.
    QVERIFY(!f_Contragents->isVisible());
    TQuery *q = f_Contragents->Query1;
    QCOMPARE(q->SQL().lines(), QStringList({allColumns}));
    QCOMPARE(q->DatabaseName(), QStringLiteral("zapasy"));
    QVERIFY(q->RequestLive());
    QVERIFY(q->Active());
    QVERIFY(q->CanModify());
    QCOMPARE(f_Contragents->DataSource1->DataSet(), static_cast<TDataSet *>(q));
    QVERIFY(f_Contragents->DataSource1->AutoEdit());

    QCOMPARE(f_Contragents->RadioGroup1->title(), QStringLiteral("Вибірка"));
    QCOMPARE(f_Contragents->RadioGroup1->items(), QStringList({"всі", "постачальники", "клієнти"}));
    QCOMPARE(f_Contragents->RadioGroup2->items(), QStringList({"всі", "юридичні особи", "фізичні особи"}));
    QCOMPARE(f_Contragents->RadioGroup1->itemIndex(), 0);
    QCOMPARE(f_Contragents->RadioGroup2->itemIndex(), 0);

    QCOMPARE(gridTitles(f_Contragents->DBGrid1),
             QStringList({"Назва/Ім'я", "Тип", "Форма", "Адреса", "Тел.", "Банк. реквізити", "ІНН", "ЄДРПОУ"}));
    TDataSetModel *model = f_Contragents->DBGrid1->dataModel();
    // The pick lists are sorted and show "Постач." with a dot, while the stored value has none
    // (pickListSupplierStoredAsSixLetters).
    QCOMPARE(model->columnPickList(1), QStringList({"Клієнт", "Постач."}));
    QCOMPARE(model->columnPickList(2), QStringList({"фіз.", "юр."}));
    // The other six columns are plain text cells with no pick list.
    for (int c : {0, 3, 4, 5, 6, 7})
        QVERIFY(model->columnPickList(c).isEmpty());
    QVERIFY(!f_Contragents->DBGrid1->ReadOnly());
    QCOMPARE(sorted(gridColumn(f_Contragents->DBGrid1, 0)),
             sorted({"ТОВ \"Дніпро-Постач\"", "ФОП Коваль І. П.", "ПП \"Зоря\"", "Мельник Олена", "Без типу",
                     "Дилер Схід"}));
    QCOMPARE(f_Contragents->DBNavigator1->VisibleButtons(), TDBNavigator::allButtons());
    const QStringList order = {"DBGrid1", "DBNavigator1", "butt_Exit", "RadioGroup1", "RadioGroup2"};
    // focusChain gives the names in the order Tab reaches them; equality means the tab order is
    // exactly this.
    QCOMPARE(focusChain(f_Contragents, order), order);
}

void TestContragents::statements_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("names");

    // Kind 0 adds no ContrType condition and form 0 no Organiz condition; with both set they are
    // joined by AND, type first.
    const QString s = allColumns;
    const QStringList all = {"ТОВ \"Дніпро-Постач\"", "ФОП Коваль І. П.", "ПП \"Зоря\"", "Мельник Олена", "Без типу",
                             "Дилер Схід"};
    // Only this row lists "Без типу", whose type and form are NULL.
    QTest::newRow("all, all") << 0 << 0 << s << all;
    // "Дилер Схід" is legal, so it shows whenever the type is not filtered and the form is legal
    // or any.
    QTest::newRow("all, legal") << 0 << 1 << s + " WHERE Organiz=\"юр.\""
                                << QStringList({"ТОВ \"Дніпро-Постач\"", "ПП \"Зоря\"", "Дилер Схід"});
    QTest::newRow("all, natural") << 0 << 2 << s + " WHERE Organiz=\"фіз.\""
                                  << QStringList({"ФОП Коваль І. П.", "Мельник Олена"});
    QTest::newRow("suppliers, all") << 1 << 0 << s + " WHERE ContrType=\"Постач\""
                                    << QStringList({"ТОВ \"Дніпро-Постач\"", "ФОП Коваль І. П."});
    QTest::newRow("suppliers, legal") << 1 << 1 << s + " WHERE ContrType=\"Постач\" AND Organiz=\"юр.\""
                                      << QStringList({"ТОВ \"Дніпро-Постач\""});
    QTest::newRow("suppliers, natural") << 1 << 2 << s + " WHERE ContrType=\"Постач\" AND Organiz=\"фіз.\""
                                        << QStringList({"ФОП Коваль І. П."});
    QTest::newRow("clients, all") << 2 << 0 << s + " WHERE ContrType=\"Клієнт\""
                                  << QStringList({"ПП \"Зоря\"", "Мельник Олена"});
    QTest::newRow("clients, legal") << 2 << 1 << s + " WHERE ContrType=\"Клієнт\" AND Organiz=\"юр.\""
                                    << QStringList({"ПП \"Зоря\""});
    QTest::newRow("clients, natural") << 2 << 2 << s + " WHERE ContrType=\"Клієнт\" AND Organiz=\"фіз.\""
                                      << QStringList({"Мельник Олена"});
}

void TestContragents::statements()
{
    QFETCH(int, kind);
    QFETCH(int, form);
    QFETCH(QString, statement);
    QFETCH(QStringList, names);

    TQuery *q = f_Contragents->Query1;
    RunCounter runs(q);
    select(kind, form);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    // One statement per change of selection.
    QCOMPARE(runs.opens, int(kind != 0) + int(form != 0));
    QCOMPARE(q->SQL().lines(), QStringList({statement}));
    QVERIFY(q->Active());
    // Every filtered statement keeps the query live, so the grid can still write.
    QVERIFY(q->CanModify());   // live under every selection
    // After each run the cursor is on the first row.
    QCOMPARE(q->RecNo(), 0);
    QCOMPARE(sorted(gridColumn(f_Contragents->DBGrid1, 0)), sorted(names));
}

void TestContragents::clickOnSelectedItemRunsNothing()
{
    select(1, 2);
    TQuery *q = f_Contragents->Query1;
    const QStringList lines = q->SQL().lines();
    RunCounter runs(q);
    // Both items are the selected ones already, so neither click may open the query or touch its
    // text.
    clickItem(f_Contragents->RadioGroup1, 1);
    clickItem(f_Contragents->RadioGroup2, 2);
    QCOMPARE(runs.opens, 0);
    QCOMPARE(q->SQL().lines(), lines);
    // Back to "всі" in both: the stored statement again, every row.
    select(0, 0);
    QCOMPARE(runs.opens, 2);
    QCOMPARE(q->SQL().lines(), QStringList({allColumns}));
    QCOMPARE(gridColumn(f_Contragents->DBGrid1, 0).size(), 6);
}

void TestContragents::hidingKeepsState()
{
    // Clients selected and the cursor moved to the second row, so the check can tell whether the
    // state survived.
    select(2, 0);
    f_Contragents->Query1->Next();
    RunCounter runs(f_Contragents->Query1);
    MainForm->cat_Contragents->trigger();
    QVERIFY(f_Contragents->isVisible());
    // The exit button hides the window; the counter shows that showing it again does not reopen
    // the query.
    f_Contragents->butt_Exit->click();
    QVERIFY(!f_Contragents->isVisible());
    MainForm->cat_Contragents->trigger();
    QVERIFY(f_Contragents->isVisible());
    QCOMPARE(runs.opens, 0);
    QCOMPARE(f_Contragents->RadioGroup1->itemIndex(), 2);
    // Still on the second row and the clients statement, so nothing was reset when the window was
    // hidden.
    QCOMPARE(f_Contragents->Query1->RecNo(), 1);
    QCOMPARE(f_Contragents->Query1->SQL().lines(), QStringList({allColumns + " WHERE ContrType=\"Клієнт\""}));
    f_Contragents->closeForm();
}

void TestContragents::editInCell()
{
    f_Contragents->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    const int row = rowOf("Мельник Олена");
    QVERIFY(row >= 0);
    // Column 4 is Phone; typing puts the dataset into Edit before anything is posted.
    typeIntoCell(row, 4, "067-123-45-67");
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Browse);
    QCOMPARE(stored("Phone", "Мельник Олена"), QStringLiteral("067-123-45-67"));
    // The ID is unchanged, so the edit updated the row in place rather than adding one.
    QCOMPARE(stored("ID", "Мельник Олена"), QStringLiteral("4"));
    f_Contragents->closeForm();
}

// A character outside the Basic Multilingual Plane (one key, two UTF-16
// units) typed as the last that the column takes: the column counts it once,
// and it is stored whole, never half of it.
void TestContragents::wideCharacterAtTheWidth()
{
    f_Contragents->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    const int row = rowOf("Дилер Схід");
    // Three characters of the four the column takes, so the wide character comes fourth.
    typeIntoCell(row, 2, QStringLiteral("абв"));   // Organiz holds four characters
    const QString wide = QStringLiteral("\U0001F600");
    // There is no key code for it, so the press and release carry it only as text, two UTF-16
    // units in one event.
    QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_unknown, wide, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_unknown, wide, Qt::NoModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(stored("Organiz", "Дилер Схід"), QStringLiteral("абв") + wide);

    // Pasted over the cell, a longer text is cut after the fourth character.
    QGuiApplication::clipboard()->setText(QStringLiteral("гд") + wide + wide + QStringLiteral("е"));
    clickCell(row, 2);
    // Select all first, so that the paste replaces the cell's text instead of adding to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(focusedEditorText(), QStringLiteral("гд") + wide + wide);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(stored("Organiz", "Дилер Схід"), QStringLiteral("гд") + wide + wide);
    f_Contragents->closeForm();
}

void TestContragents::pickListSupplierStoredAsSixLetters()
{
    f_Contragents->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    TDBGrid *grid = f_Contragents->DBGrid1;
    const int row = rowOf("Дилер Схід");
    QVERIFY(row >= 0);
    grid->setFocus();
    const QModelIndex cell = grid->model()->index(row, 1);
    grid->setCurrentIndex(cell);
    // F2 opens the cell's editor; for a pick-list column it is a combo box inside the grid's
    // viewport.
    QTest::keyClick(grid, Qt::Key_F2);
    auto *combo = grid->viewport()->findChild<QComboBox *>();
    QVERIFY(combo);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    QCOMPARE(offered, QStringList({"Клієнт", "Постач."}));
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    // Item 1 is "Постач.", picked with the mouse from the open list.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(combo->currentText(), QStringLiteral("Постач."));
    QTest::keyClick(combo, Qt::Key_Return);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Browse);
    // Stored without the dot, which is the value the supplier statements test for.
    QCOMPARE(stored("ContrType", "Дилер Схід"), QStringLiteral("Постач"));
    // So the supplier statements list it.
    select(1, 1);
    QVERIFY(gridColumn(grid, 0).contains("Дилер Схід"));
    f_Contragents->closeForm();
}

void TestContragents::insertWithNavigator()
{
    f_Contragents->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    TDBNavigator *nav = f_Contragents->DBNavigator1;
    TDBGrid *grid = f_Contragents->DBGrid1;
    QVERIFY(nav->button(TDBNavigator::nbInsert)->isEnabled());
    // In Browse there is nothing to post; Insert turns the button on.
    QVERIFY(!nav->button(TDBNavigator::nbPost)->isEnabled());
    QTest::mouseClick(nav->button(TDBNavigator::nbInsert), Qt::LeftButton);
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Insert);
    QVERIFY(nav->button(TDBNavigator::nbPost)->isEnabled());
    // The new row's position, used to put the focus on its first cell.
    const int row = f_Contragents->Query1->RecNo();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 0));
    const QStringList values = {"ТОВ \"Нове\"", "Клієнт", "юр.", "м. Суми, вул. Нова, 5", "0542-55-66-77",
                                "р/р 26001111", "567890123456", "34567890"};
    // One value per column, eight in all: the first character opens the editor, the rest goes into
    // it, and Tab moves on to the next column.
    for (int c = 0; c < values.size(); ++c) {
        typeText(QApplication::focusWidget(), values.at(c).left(1));
        typeText(QApplication::focusWidget(), values.at(c).mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QTest::mouseClick(nav->button(TDBNavigator::nbPost), Qt::LeftButton);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Browse);
    const QList<QStringList> r = m_db->rows(
        "SELECT Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU, ID FROM Contragent WHERE Name = 'ТОВ \"Нове\"'");
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.first().mid(0, 8), values);
    // No ID was typed; the table fills it in.
    QVERIFY(!r.first().at(8).isNull());   // the table gives the key
    f_Contragents->closeForm();
}

void TestContragents::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("navigator");
    QTest::addColumn<bool>("clickOk");   // else Enter, which takes the default button
    QTest::addColumn<bool>("deleted");
    QTest::newRow("navigator, Enter") << true << false << false;
    QTest::newRow("navigator, OK") << true << true << true;
    QTest::newRow("grid Ctrl+Del, Enter") << false << false << false;
    QTest::newRow("grid Ctrl+Del, OK") << false << true << true;
}

// The platform's confirmation as the user sees it: the real box, Cancel its
// default button, so that Enter keeps the row.
void TestContragents::deleteAsksFirst()
{
    QFETCH(bool, navigator);
    QFETCH(bool, clickOk);
    QFETCH(bool, deleted);
    // With the recorder gone the confirmation comes up as a real box, which BoxAnswer answers.
    m_boxes.reset();
    // Each way of deleting works on a different row, so neither depends on the other.
    const QString name = navigator ? QStringLiteral("Без типу") : QStringLiteral("ФОП Коваль І. П.");
    f_Contragents->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    TDBGrid *grid = f_Contragents->DBGrid1;
    const int row = rowOf(name);
    QVERIFY(row >= 0);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 0));
    QCOMPARE(f_Contragents->Query1->RecNo(), row);
    // Created before the click that raises the box, so it is waiting when the box appears; Enter
    // takes the default button, which is Cancel.
    std::unique_ptr<BoxAnswer> answer = clickOk ? std::make_unique<BoxAnswer>(QMessageBox::Ok)
                                                : std::make_unique<BoxAnswer>(Qt::Key_Return);
    if (navigator)
        QTest::mouseClick(f_Contragents->DBNavigator1->button(TDBNavigator::nbDelete), Qt::LeftButton);
    else
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    const BoxAnswer::Shown &b = answer->box;
    QVERIFY(b.seen);
    QVERIFY(b.answered);
    // No further box came up after the confirmation.
    QCOMPARE(b.further, 0);
    QCOMPARE(b.caption, QStringLiteral("tst_contragents"));
    QCOMPARE(b.text, QStringLiteral("Delete record?"));
    QCOMPARE(b.icon, QMessageBox::Question);
    QCOMPARE(b.buttons, QMessageBox::StandardButtons(QMessageBox::Ok | QMessageBox::Cancel));
    QCOMPARE(b.defaultButton, QMessageBox::Cancel);
    const int left = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Contragent WHERE Name = '%1'").arg(name)).toInt();
    QCOMPARE(left, deleted ? 0 : 1);
    QCOMPARE(gridColumn(grid, 0).contains(name), !deleted);
    // Six rows were seeded; one deletion leaves five.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Contragent")).toInt(), deleted ? 5 : 6);
    f_Contragents->closeForm();
}

void TestContragents::unpostedRowDiscardedOnSelection_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::newRow("edited row") << false;
    QTest::newRow("inserted row") << true;
}

void TestContragents::unpostedRowDiscardedOnSelection()
{
    QFETCH(bool, inserting);
    f_Contragents->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    const int before = m_db->scalar("SELECT COUNT(*) FROM Contragent").toInt();
    const QString phone = stored("Phone", "ПП \"Зоря\"");
    if (inserting) {
        QTest::mouseClick(f_Contragents->DBNavigator1->button(TDBNavigator::nbInsert), Qt::LeftButton);
        // The inserted row's own position, so the name goes into the new row.
        typeIntoCell(f_Contragents->Query1->RecNo(), 0, "Не записаний");
        QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Insert);
    } else {
        typeIntoCell(rowOf("ПП \"Зоря\""), 4, "000");
        QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Edit);
    }
    // Changing the form selection while a row is unposted.
    clickItem(f_Contragents->RadioGroup2, 1);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Browse);
    // Neither the edit nor the insert reached the table: the count, the phone and the absence of
    // the new name all show it.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Contragent").toInt(), before);
    QCOMPARE(stored("Phone", "ПП \"Зоря\""), phone);
    QCOMPARE(stored("COUNT(*)", "Не записаний"), QStringLiteral("0"));
    f_Contragents->closeForm();
}

void TestContragents::refusedPostKeepsEditing()
{
    f_Contragents->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    const int row = rowOf("ПП \"Зоря\"");
    // The trigger in init refuses this name, so the post on Enter fails.
    typeIntoCell(row, 0, "Відмова");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Exactly one error box, carrying the trigger's message.
    QCOMPARE(m_boxes->count("error"), 1);
    QVERIFY2(m_boxes->boxes.first().text.contains("name refused"), qPrintable(m_boxes->texts().join('\n')));
    // The failed post leaves the row in Edit with the typed name, while the table still holds the
    // old one.
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Edit);
    QCOMPARE(f_Contragents->Query1->FieldByName("Name")->AsString(), QStringLiteral("Відмова"));
    QCOMPARE(stored("COUNT(*)", "ПП \"Зоря\""), QStringLiteral("1"));
    // Escape cancels the edit and brings the field back to the stored name.
    QTest::keyClick(f_Contragents->DBGrid1, Qt::Key_Escape);
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Browse);
    QCOMPARE(f_Contragents->Query1->FieldByName("Name")->AsString(), QStringLiteral("ПП \"Зоря\""));
    f_Contragents->closeForm();
}

void TestContragents::pickListCellTypedOver_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("form");
    // The typed "Постач" has no dot, so it equals the value that the supplier statements select;
    // kind 1 then lists the row.
    QTest::newRow("\"Постач\" over \"Клієнт\"") << 1 << "Постач" << 1 << 0;
    // The typed "юр." matches the legal-form statement, form 1.
    QTest::newRow("\"юр.\" over \"фіз.\"") << 2 << "юр." << 0 << 1;
}

// Typed over, a pick-list cell takes the typed text, as a plain cell does,
// and the statements of the window then select the row by it.
void TestContragents::pickListCellTypedOver()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(int, form);
    const QString field = column == 1 ? QStringLiteral("ContrType") : QStringLiteral("Organiz");
    f_Contragents->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    const int row = rowOf("Мельник Олена");
    QVERIFY(row >= 0);
    // The stored value must differ first, so that the later comparison shows that a write really
    // happened.
    QVERIFY(stored(field, "Мельник Олена") != typed);
    clickCell(row, column);
    typeText(typed);
    QCOMPARE(focusedEditorText(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Browse);
    QCOMPARE(stored(field, "Мельник Олена"), typed);
    select(kind, form);
    QVERIFY(gridColumn(f_Contragents->DBGrid1, 0).contains("Мельник Олена"));
    f_Contragents->closeForm();
}

// A click on the cell that is current already, and keys typed at once: they
// all go into the cell.
void TestContragents::keysRightAfterClickOnCurrentCell()
{
    f_Contragents->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    TDBGrid *grid = f_Contragents->DBGrid1;
    grid->setFocus();
    const int row = rowOf("ТОВ \"Дніпро-Постач\"");
    QVERIFY(row >= 0);
    // The first click only makes the cell current.
    clickCell(row, 4);
    QCOMPARE(grid->currentIndex(), grid->model()->index(row, 4));
    // The second click on the current cell, then typing at once: no key may be lost while the
    // editor opens.
    clickCell(row, 4);   // now the current cell
    typeText("056-999-88-77");
    QCOMPARE(focusedEditorText(), QStringLiteral("056-999-88-77"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(stored("Phone", "ТОВ \"Дніпро-Постач\""), QStringLiteral("056-999-88-77"));
    f_Contragents->closeForm();
}

void TestContragents::editorTakesAtMostColumnWidth_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Organiz holds 4 characters, Phone 30 (tools/warehouse/schema.cpp).
    QTest::newRow("pick-list column") << 2 << "юридична" << "юрид";
    // The first thirty characters are kept, up to and including the space after the second comma.
    QTest::newRow("plain column") << 4 << "0-800-500-100, 0-800-500-101, 0-800" << "0-800-500-100, 0-800-500-101, ";
}

// The cell editor takes no more characters than the column is declared to
// hold, so what the user sees is what is stored.
void TestContragents::editorTakesAtMostColumnWidth()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    const QString field = column == 2 ? QStringLiteral("Organiz") : QStringLiteral("Phone");
    f_Contragents->showForm();
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    const int row = rowOf("Дилер Схід");
    QVERIFY(row >= 0);
    clickCell(row, column);
    typeText(typed);
    // The editor already holds no more than the column takes, before anything is posted.
    QCOMPARE(focusedEditorText(), kept);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(stored(field, "Дилер Схід"), kept);
    f_Contragents->closeForm();
}

void TestContragents::requisites()
{
    QCOMPARE(f_organisation->objectName(), QStringLiteral("f_organisation"));
    QCOMPARE(f_organisation->windowTitle(), QStringLiteral("Наші реквізити"));
    const QStringList captions = {"Назва організації:", "Юр. адреса:", "Телефони:", "Банківські реквізити:", "ІНН",
                                  "Код за ЕДРПОУ"};
    MainForm->cat_Organisation->trigger();
    QVERIFY(QTest::qWaitForWindowActive(f_organisation));
    // Label1 to Label6 and Edit1 to Edit6 pair up with the captions in order.
    for (int i = 1; i <= 6; ++i) {
        auto *label = f_organisation->findChild<QLabel *>(QStringLiteral("Label%1").arg(i));
        auto *edit = f_organisation->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i));
        QVERIFY(label && edit);
        QCOMPARE(label->text(), captions.at(i - 1));
        QVERIFY(edit->isReadOnly());
        QVERIFY(!edit->text().isEmpty());
        const QString text = edit->text();
        edit->setFocus();
        // Letters, Backspace and Delete must all leave a read-only field unchanged.
        QTest::keyClicks(edit, "abc");
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), text);
    }
    QCOMPARE(f_organisation->butt_Cancel->text(), QStringLiteral("ОК"));
    const QStringList order = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "butt_Cancel"};
    QCOMPARE(focusChain(f_organisation, order), order);
    // The button captioned "ОК" closes the window.
    f_organisation->butt_Cancel->click();
    QVERIFY(!f_organisation->isVisible());
}

// Qt Test runs init and cleanup around each test function, once for each row of its data function.
QTEST_MAIN(TestContragents)
#include "tst_contragents.moc"
