/*
 * Runs each list window through one scenario. The fixture database is filled once with goods,
 * receipts and contracts. Each data row first checks its count against SQLite directly, then opens
 * one window, scrolls its grid to the last column and rebuilds the list by a group pick, a typed
 * name or a box click. It then compares the rows the grid's model holds with that count, both
 * before and after scrolling down, and reads the navigator's buttons with the first and then the
 * last row current. cleanup destroys the four forms and clears the recorded message boxes, so each
 * row builds its window anew over the same data.
 */
#include "contracts.h"
#include "goods.h"
#include "statbuy.h"
#include "store.h"

#include "core/formatsettings.h"
#include "dbctrls/dbgrid.h"
#include "dbctrls/dbnavigator.h"
#include "formtest.h"
#include "localsql/query.h"
#include "recordingmessages.h"
#include "warehousefixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

// Lists rebuilt while their grid is scrolled to its last column: every row
// of a result that fits the viewport is there at once, a longer result fills
// the viewport, and the navigator agrees with what is shown.
class TestGridRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void rebuiltWhileScrolledRight_data();
    void rebuiltWhileScrolledRight();

private:
    // Created and filled once in initTestCase and shared by every data row, so no row may change
    // the data the later rows count.
    std::unique_ptr<WarehouseFixture> m_db;
    // Collects message boxes raised during a row; a row fails if any appeared while its list was
    // rebuilt, and cleanup empties it.
    RecordingMessages m_boxes;
};

namespace {

// Goods 101-108 of "Напої", 201-240 of "Бакалія". Receipt 1 (1 June 2008)
// holds a line of each "Бакалія" item, receipt 2 (10 June) one of each
// "Напої" item; every line has a remainder. Contracts: 6 starting on or
// before 7 June 2008, 30 after.
void fill(const WarehouseFixture &db)
{
    // The statements are gathered here and sent as one exec call, joined with ";\n".
    QStringList sql;
    sql << "INSERT INTO GoodGroups (ID, TypeName) VALUES (1, 'Напої'), (2, 'Бакалія')";
    sql << "INSERT INTO Contragent (ID, Name, ContrType, Organiz) VALUES (1, 'ТОВ Дніпро', 'Постач', 'юр.')";
    sql << "INSERT INTO Income (ID, Data, ContrID) VALUES (1, '2008-06-01', 1), (2, '2008-06-10', 1)";
    // Eight drinks, IDs 101 to 108, each with a receipt-2 line of 10 in and 1 sold, which leaves a
    // remainder of 9.
    for (int i = 1; i <= 8; ++i) {
        sql << QStringLiteral("INSERT INTO Goods (ID, GroupID, Name, Unit, PricePurch, PriceRealiz) VALUES "
                              "(%1, 1, 'Напій газований номер %2', 'пляш.', 10, 12)")
                   .arg(100 + i)
                   .arg(i);
        sql << QStringLiteral("INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz) "
                              "VALUES (2, %1, 10, 10, 1)")
                   .arg(100 + i);
    }
    // Forty groceries, IDs 201 to 240, each with a receipt-1 line of 5 and none sold; with the
    // drinks that makes 48 receipt lines.
    for (int i = 1; i <= 40; ++i) {
        sql << QStringLiteral("INSERT INTO Goods (ID, GroupID, Name, Unit, PricePurch, PriceRealiz) VALUES "
                              "(%1, 2, 'Крупа гречана ядриця номер %2', 'кг', 20, 25)")
                   .arg(200 + i)
                   .arg(i);
        sql << QStringLiteral("INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz) "
                              "VALUES (1, %1, 5, 20, 0)")
                   .arg(200 + i);
    }
    // Contracts Д-1 to Д-6 start on 2008-06-01 to 2008-06-06, which the "0%1" form gives only
    // because i is one digit; Д-7 to Д-36 start on 2008-07-01, so 6 start on or before 7 June.
    for (int i = 1; i <= 36; ++i)
        sql << QStringLiteral("INSERT INTO Contract (NContr, ContrID, Data1, Data2, Info) VALUES "
                              "('Д-%1', 1, '%2', '2009-12-31', 'Поставка за договором номер %1')")
                   .arg(i)
                   .arg(i <= 6 ? QStringLiteral("2008-06-0%1").arg(i) : QStringLiteral("2008-07-01"));
    db.exec(sql.join(QStringLiteral(";\n")));
}

// Numbers first to last inclusive, as text, because the grid's cells are compared as strings;
// range(101, 108) gives the eight drink IDs, and first > last gives an empty list.
QStringList range(int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QString::number(i);
    return out;
}

// Contract numbers in the same form as fill inserts them, so contractNumbers(1, 6) gives Д-1 to
// Д-6.
QStringList contractNumbers(int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QStringLiteral("Д-%1").arg(i);
    return out;
}

// Clicks near the left edge at half height, as a user clicks the box itself; each call toggles the
// box once.
void clickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Picks an item of a combo box's drop-down with the mouse.
void pick(QComboBox *combo, const QString &text)
{
    // Fails here if the text is missing, since findText gives -1 then.
    const int index = combo->findText(text);
    QVERIFY(index >= 0);
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    // visualRect is relative to the view's viewport, so the click is sent there, at the centre of
    // the item's rectangle.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(index, 0)).center());
    // Waits for the drop-down to close, then checks that the click selected the wanted item.
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(combo->currentText(), text);
}

} // namespace

void TestGridRows::initTestCase()
{
    // Loaded before any form exists, so every window formats dates and numbers by the Ukrainian
    // locale.
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    m_db = std::make_unique<WarehouseFixture>();
    fill(*m_db);
}

void TestGridRows::cleanupTestCase()
{
    m_db.reset();
}

void TestGridRows::cleanup()
{
    // Destroys all four forms, whichever one this row created, so the next row starts from a new
    // window.
    destroyForm(f_Goods);
    destroyForm(f_Store);
    destroyForm(f_StatBuy);
    destroyForm(f_Contracts);
    m_boxes.boxes.clear();
}

void TestGridRows::rebuiltWhileScrolledRight_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("keyColumn");        // the column compared with the statement's rows
    QTest::addColumn<QStringList>("expected");   // the statement's rows, that column; empty: see count
    QTest::addColumn<int>("count");            // rows of the statement
    QTest::addColumn<QString>("counting");     // the same count, straight from SQLite

    // The count must match both the SQL in the last column and the grid's model; an empty expected
    // list means that only the count is checked.
    QTest::newRow("nomenclature, group picked") << "goods" << "group Напої" << 0 << range(101, 108) << 8
                                                << "SELECT COUNT(*) FROM Goods WHERE GroupID = 1";
    QTest::newRow("nomenclature, long group") << "goods" << "group Бакалія" << 0 << QStringList() << 40
                                              << "SELECT COUNT(*) FROM Goods WHERE GroupID = 2";
    QTest::newRow("stock, name typed") << "store" << "name напій" << 0 << range(101, 108) << 8
                                       << "SELECT COUNT(*) FROM IncomeComp WHERE GoodsID < 200";
    QTest::newRow("purchases, from ticked") << "statbuy" << "tick from" << 3 << QStringList() << 8
                                            << "SELECT COUNT(*) FROM IncomeComp WHERE IncomeID = 2";
    // The box is clicked once before the grid scrolls and once after it, so the rebuild under test
    // is the second click; 48 is every receipt line, 40 plus 8.
    QTest::newRow("purchases, from unticked") << "statbuy" << "untick from" << 3 << QStringList() << 48
                                              << "SELECT COUNT(*) FROM IncomeComp";
    QTest::newRow("contracts, to ticked") << "contracts" << "tick to" << 0 << contractNumbers(1, 6) << 6
                                          << "SELECT COUNT(*) FROM Contract WHERE Data1 <= '2008-06-07'";
}

void TestGridRows::rebuiltWhileScrolledRight()
{
    QFETCH(QString, window);
    QFETCH(QString, action);
    QFETCH(int, keyColumn);
    QFETCH(QStringList, expected);
    QFETCH(int, count);
    QFETCH(QString, counting);
    // The fixture is checked first, so a mismatch here points at the data, not at the window.
    QCOMPARE(m_db->scalar(counting).toInt(), count);

    TForm *form = nullptr;
    TDBGrid *grid = nullptr;
    TDBNavigator *nav = nullptr;
    QCheckBox *box = nullptr;
    // Only statbuy and contracts set box; any window name other than the first three opens the
    // contracts window.
    if (window == "goods") {
        form = createForm(f_Goods);
        grid = f_Goods->DBGrid1;
        nav = f_Goods->DBNavigator1;
    } else if (window == "store") {
        form = createForm(f_Store);
        grid = f_Store->DBGrid1;
        nav = f_Store->DBNavigator1;
    } else if (window == "statbuy") {
        form = createForm(f_StatBuy);
        grid = f_StatBuy->DBGrid1;
        nav = f_StatBuy->DBNavigator1;
        box = f_StatBuy->cb_From;
    } else {
        form = createForm(f_Contracts);
        grid = f_Contracts->DBGrid1;
        nav = f_Contracts->DBNavigator1;
        box = f_Contracts->cb_To1;
    }
    form->showForm();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    if (action == "untick from")
        clickBox(box);

    // A click on a cell of the third column, then End: the grid scrolls to
    // its last column and the first leaves the view.
    const QModelIndex cell = grid->model()->index(0, 2);
    // The click makes row 0, column 2 current; End then moves along that row to the last column,
    // and row 0 is checked again after the rebuild.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClick(grid, Qt::Key_End);
    const int last = grid->model()->columnCount() - 1;
    QCOMPARE(grid->currentIndex().column(), last);
    // Passes only when column 0's right edge is at or left of the viewport's left edge, so the
    // grid really is scrolled sideways.
    QVERIFY2(grid->columnViewportPosition(0) + grid->columnWidth(0) <= 0, "the first column is still in view");

    // mid(6) drops "group " and mid(5) drops "name ", leaving the group to pick or the text to
    // type.
    if (action.startsWith("group ")) {
        auto *f = static_cast<Tf_Goods *>(form);
        clickBox(f->cb_Group);
        pick(f->ComboBox1, action.mid(6));
    } else if (action.startsWith("name ")) {
        auto *f = static_cast<Tf_Store *>(form);
        clickBox(f->cb_Name);
        f->Edit1->setFocus();
        typeText(f->Edit1, action.mid(5));
    } else {
        clickBox(box);
    }
    // Any message box during the rebuild fails the row, with the boxes' texts as the failure
    // message.
    QVERIFY2(m_boxes.boxes.isEmpty(), qPrintable(m_boxes.texts().join('\n')));
    QCoreApplication::processEvents();   // whatever the view defers to the event loop

    // Rows that the viewport has room for.
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    // Integer division drops a partial row: for example, a 300-pixel viewport with 30-pixel rows
    // gives 10.
    const int fit = grid->viewport()->height() / rowHeight;
    // The fit must lie strictly between 8 and 40, so that the 8-row results fit and the 40- and
    // 48-row results do not; otherwise the two branches below would not test what the rows claim.
    QVERIFY(fit > 8 && fit < 40);
    QAbstractItemModel *model = grid->model();
    const int shown = model->rowCount();   // as the grid holds them, nothing fetched here
    if (count <= fit) {
        QCOMPARE(shown, count);
        QStringList keys;
        for (int r = 0; r < shown; ++r) {
            keys << model->index(r, keyColumn).data().toString();
            // The bottom of each row must lie within the viewport, so every row of a short result
            // is in view at once.
            QVERIFY(grid->rowViewportPosition(r) + grid->rowHeight(r) <= grid->viewport()->height());
        }
        if (!expected.isEmpty()) {
            // Both lists are sorted, so the comparison ignores the order in which the grid lists
            // them.
            keys.sort();
            expected.sort();
            QCOMPARE(keys, expected);
        }
    } else {
        // A long result must at least fill the viewport and never hold more rows than the
        // statement gives.
        QVERIFY2(shown >= fit, qPrintable(QStringLiteral("%1 rows of %2").arg(shown).arg(count)));
        QVERIFY(shown <= count);
    }
    // The first row is current: the navigator goes forward only.
    auto enabled = [nav](TDBNavigator::TNavigateBtn b) { return nav->button(b)->isEnabled(); };
    QVERIFY(!enabled(TDBNavigator::nbFirst) && !enabled(TDBNavigator::nbPrior));
    QVERIFY(enabled(TDBNavigator::nbNext) && enabled(TDBNavigator::nbLast));
    QCOMPARE(grid->currentIndex().row(), 0);

    // Scrolling down reads the rest as it comes into view.
    for (int i = 0; i < count && model->rowCount() < count; ++i)
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QCOMPARE(model->rowCount(), count);

    // nbLast must make row count - 1 current, and the model must not grow past count afterwards.
    QTest::mouseClick(nav->button(TDBNavigator::nbLast), Qt::LeftButton);
    QCOMPARE(grid->currentIndex().row(), count - 1);
    QVERIFY(!enabled(TDBNavigator::nbNext) && !enabled(TDBNavigator::nbLast));
    QVERIFY(enabled(TDBNavigator::nbFirst) && enabled(TDBNavigator::nbPrior));
    QCOMPARE(model->rowCount(), count);
}

QTEST_MAIN(TestGridRows)
#include "tst_gridrows.moc"
