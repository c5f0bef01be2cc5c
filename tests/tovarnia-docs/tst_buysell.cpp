/*
 * Checks the receipt window f_Buy and the sale window f_Sell against one warehouse filled by
 * docs::fillDocuments. The tests cover their layout, the lines and the total that the grid and
 * edits show, the counterparty list, and that browsing, picking a name or showing a window again
 * never re-runs the line query. Most tests are data-driven through a "which" column that create()
 * maps to a window. init() reloads the Ukrainian format settings before each test, and cleanup()
 * destroys both windows, so each test builds a fresh one. Tests that need an empty or broken
 * database declare their own WarehouseFixture and destroy the window themselves before that
 * fixture goes out of scope.
 */
#include "Sell.h"
#include "buy.h"
#include "goods.h"
#include "store.h"

#include "core/formatsettings.h"
#include "docshelpers.h"
#include "localsql/query.h"
#include "recordingmessages.h"

#include "dbctrls/dbedit.h"
#include "dbctrls/dbnavigator.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// The goods receipt and sale views on a warehouse with documents.
class TestBuySell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void window_data();
    void window();
    void tabOrder_data();
    void tabOrder();
    void lines_data();
    void lines();
    void counterpartyList_data();
    void counterpartyList();
    void emptyDocuments_data();
    void emptyDocuments();
    void currentLineFollowsGrid_data();
    void currentLineFollowsGrid();
    void pickingClientChangesNothing();
    void closeAndShowAgain_data();
    void closeAndShowAgain();
    void otherWindowButtons();
    void nameListFailureKeepsStartUpGoing();

private:
    TForm *create(const QString &which);
    void addColumns();

    std::unique_ptr<WarehouseFixture> m_db;
};

void TestBuySell::initTestCase()
{
    // The windows open their queries as soon as they are created, so the filled fixture must exist
    // before any create().
    m_db = std::make_unique<WarehouseFixture>();
    docs::fillDocuments(*m_db);
}

void TestBuySell::cleanupTestCase()
{
    // The goods and stock windows are made only by otherWindowButtons and live until here. Every
    // window is destroyed before the fixture is reset.
    destroyForm(f_Buy);
    destroyForm(f_Sell);
    destroyForm(f_Goods);
    destroyForm(f_Store);
    m_db.reset();
}

void TestBuySell::init()
{
    // lines() switches the format settings to its own row's locale and never switches them back,
    // so each test starts again from uk_UA here.
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
}

void TestBuySell::cleanup()
{
    // Only these two windows are rebuilt per test; f_Goods and f_Store are left to
    // cleanupTestCase.
    destroyForm(f_Buy);
    destroyForm(f_Sell);
}

TForm *TestBuySell::create(const QString &which)
{
    // Any value other than "buy" gives the sale window.
    if (which == QLatin1String("buy"))
        return createForm(f_Buy);
    return createForm(f_Sell);
}

// Both windows are checked by one table; the columns name the window.
void TestBuySell::addColumns()
{
    // Every data table starts with this column, so create() can pick the window from the first
    // fetched value.
    QTest::addColumn<QString>("which");
}

void TestBuySell::window_data()
{
    addColumns();
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QString>("checkCaption");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("buttonCaption");
    QTest::addColumn<QStringList>("titles");
    // The two windows differ in width: 533 for the receipt window against 530 for the sale window.
    QTest::newRow("receipt") << "buy" << "f_Buy" << "Прихід товару" << QSize(533, 346) << "Постачальник"
                             << "butt_Goods" << "Товар"
                             << QStringList{"Артикул", "Назва", "Облік", "Кількість", "Ціна", "Вартість"};
    QTest::newRow("sale") << "sell" << "f_Sell" << "Реалізація товару" << QSize(530, 346) << "Клієнт"
                          << "butt_Store" << "Склад"
                          << QStringList{"Артикул", "Назва товару", "Облік", "Кількість", "Ціна", "Вартість"};
}

void TestBuySell::window()
{
    QFETCH(QString, which);
    QFETCH(QString, reference);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(QString, checkCaption);
    QFETCH(QString, buttonName);
    QFETCH(QString, buttonCaption);
    QFETCH(QStringList, titles);

    TForm *f = create(which);
    // Size, minimum and maximum are all equal, so the window cannot be resized. It stays hidden
    // until showForm().
    QCOMPARE(f->objectName(), reference);
    QCOMPARE(f->windowTitle(), caption);
    QVERIFY(!f->isVisible());
    QCOMPARE(f->size(), client);
    QCOMPARE(f->minimumSize(), client);
    QCOMPARE(f->maximumSize(), client);
    QVERIFY(f->isWindow());

    auto *check = f->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    QVERIFY(check);
    QCOMPARE(check->text(), checkCaption);
    QVERIFY(!check->isEnabled());
    QVERIFY(!check->isChecked());

    auto *picker = f->findChild<TDateTimePicker *>(QStringLiteral("DateTimePicker1"));
    QVERIFY(picker);
    QVERIFY(!picker->isEnabled());
    // The picker holds a fixed stored date and time, but under uk_UA its text shows only the day
    // as dd.MM.yyyy.
    QCOMPARE(picker->dateTimeValue(), QDateTime(QDate(2008, 6, 7), QTime(16, 14, 53)));
    QCOMPARE(picker->text(), QStringLiteral("07.06.2008"));

    auto *combo = f->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    QVERIFY(combo);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->currentText(), QString());

    const QStringList labels = {"Артикул:", "Дата:", "Разом:"};
    QCOMPARE(f->findChild<QLabel *>(QStringLiteral("Label1"))->text(), labels[0]);
    QCOMPARE(f->findChild<QLabel *>(QStringLiteral("Label2"))->text(), labels[1]);
    QCOMPARE(f->findChild<QLabel *>(QStringLiteral("Label3"))->text(), labels[2]);
    QCOMPARE(f->findChild<QPushButton *>(buttonName)->text(), buttonCaption);
    QCOMPARE(f->findChild<QPushButton *>(QStringLiteral("butt_Exit"))->text(), QStringLiteral("Вихід"));

    auto *grid = f->findChild<TDBGrid *>(QStringLiteral("DBGrid1"));
    QVERIFY(grid);
    QCOMPARE(gridTitles(grid), titles);

    for (const char *name : {"Query1", "Query2", "Query3"}) {
        auto *q = f->findChild<TQuery *>(QLatin1String(name));
        QVERIFY2(q, name);
        QCOMPARE(q->DatabaseName(), QStringLiteral("zapasy"));
        QVERIFY2(q->Active(), name);   // the lines and the total from the definition, the names from OnCreate
    }
    for (const char *name : {"DataSource1", "DataSource2", "DataSource3"})
        QVERIFY2(f->findChild<TDataSource *>(QLatin1String(name)), name);
    for (const char *name : {"DBEdit1", "DBEdit2"})
        QVERIFY2(f->findChild<TDBEdit *>(QLatin1String(name)), name);
    auto *nav = f->findChild<TDBNavigator *>(QStringLiteral("DBNavigator1"));
    QVERIFY(nav);
    QVERIFY(nav->Flat());
    QCOMPARE(nav->VisibleButtons(), TDBNavigator::allButtons());

    // Joins and sums: read-only; the sale lines hold changes in a cache that changes nothing.
    auto *lines = f->findChild<TQuery *>(QStringLiteral("Query1"));
    // The join and sum queries cannot be edited. Only the sale window turns CachedUpdates on.
    QVERIFY(!lines->CanModify());
    QCOMPARE(lines->CachedUpdates(), which == QLatin1String("sell"));
    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                   TDBNavigator::nbCancel, TDBNavigator::nbRefresh})
        QVERIFY(!nav->button(b)->isEnabled());
    // The lines query starts on its first row, so Prior is off while Next is on because more rows
    // follow.
    QVERIFY(nav->button(TDBNavigator::nbNext)->isEnabled());
    QVERIFY(!nav->button(TDBNavigator::nbPrior)->isEnabled());
}

void TestBuySell::tabOrder_data()
{
    addColumns();
    QTest::addColumn<QStringList>("order");
    // The two windows place the combo box and the check box at different points in the tab order.
    QTest::newRow("receipt") << "buy"
                             << QStringList{"DBGrid1",   "DBNavigator1", "DateTimePicker1", "butt_Goods", "butt_Exit",
                                            "DBEdit1",   "CheckBox1",    "ComboBox1",       "DBEdit2"};
    QTest::newRow("sale") << "sell"
                          << QStringList{"DBGrid1",   "DBNavigator1", "ComboBox1", "DateTimePicker1", "butt_Store",
                                         "butt_Exit", "DBEdit1",      "DBEdit2",   "CheckBox1"};
}

void TestBuySell::tabOrder()
{
    QFETCH(QString, which);
    QFETCH(QStringList, order);
    TForm *f = create(which);
    QCOMPARE(focusChain(f, order), order);
}

void TestBuySell::lines_data()
{
    addColumns();
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("total");
    // The line of goods item 999 is missing from the lines but counted in the total.
    for (const QString &l : {QStringLiteral("uk_UA"), QStringLiteral("en_US")}) {
        // Total worked out: the five shown lines give 372 + 2050 + 1600 + 900 + 210 = 5132, and
        // the line for goods item 999 adds 10 × 5 = 50, giving 5182.
        QTest::addRow("receipt %s", qPrintable(l))
            << "buy" << l
            << QList<QStringList>{
                   {"103", "Цукор", "кг", "30", docs::num(l, "12.4"), "372"},
                   {"101", "Сік яблучний", "л", "100", docs::num(l, "20.5"), "2050"},
                   {"102", "Вода мінеральна", "пляш.", "200", "8", "1600"},
                   {"103", "Цукор", "кг", "50", "18", "900"},
                   {"101", "Сік яблучний", "л", "10", "21", "210"},
               }
            << "5182";
        // Sale total: 135 + 1150 + 23 + 112.5 + 55 = 1475.5, plus 1 × 1 for goods item 999, giving
        // 1476.5. Whole numbers show no decimals, so only fractional values go through docs::num.
        QTest::addRow("sale %s", qPrintable(l))
            << "sell" << l
            << QList<QStringList>{
                   {"101", "Сік яблучний", "л", "5", "27", "135"},
                   {"103", "Цукор", "кг", "50", "23", "1150"},
                   {"103", "Цукор", "кг", "1", "23", "23"},
                   {"102", "Вода мінеральна", "пляш.", "10", docs::num(l, "11.25"), docs::num(l, "112.5")},
                   {"101", "Сік яблучний", "л", "2", docs::num(l, "27.5"), "55"},
               }
            << docs::num(l, "1476.5");
    }
}

void TestBuySell::lines()
{
    QFETCH(QString, which);
    QFETCH(QString, locale);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, total);
    // This row's locale is loaded before creation, because the grid formats its numbers when the
    // window builds it.
    app::FormatSettings::load(QLocale(locale));
    TForm *f = create(which);
    auto *grid = f->findChild<TDBGrid *>(QStringLiteral("DBGrid1"));
    // Both sides are sorted because the tests do not fix the order of the lines.
    QCOMPARE(docs::sorted(gridRows(grid)), docs::sorted(rows));
    QCOMPARE(f->findChild<TDBEdit *>(QStringLiteral("DBEdit2"))->text(), total);
    // The article number of the first line.
    QCOMPARE(f->findChild<TDBEdit *>(QStringLiteral("DBEdit1"))->text(), gridRows(grid).first().first());
}

void TestBuySell::counterpartyList_data()
{
    addColumns();
    QTest::addColumn<QStringList>("names");
    // Repeated and empty names come as they stand; "Постач." is no supplier.
    QTest::newRow("suppliers") << "buy" << QStringList{"ТОВ Дніпро", "ФОП Коваль", "ТОВ Дніпро", ""};
    QTest::newRow("clients") << "sell" << QStringList{"ПП Зоря", "Мельник Олена", "ПП Зоря"};
}

void TestBuySell::counterpartyList()
{
    QFETCH(QString, which);
    QFETCH(QStringList, names);
    TForm *f = create(which);
    auto *combo = f->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // Both lists are sorted, because only which names appear is checked, not their order.
    std::sort(items.begin(), items.end());
    std::sort(names.begin(), names.end());
    QCOMPARE(items, names);
    QCOMPARE(combo->currentText(), QString());

    // A name typed and confirmed with Enter is not added to the list.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Nova"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    // The count is unchanged after Enter, so the typed "Nova" was not inserted.
    QCOMPARE(combo->count(), names.size());
    combo->setEditText(QString());

    // The list query stays open at its end with the single-line statement.
    auto *q = f->findChild<TQuery *>(which == QLatin1String("buy") ? QStringLiteral("Query2") : QStringLiteral("Query3"));
    QVERIFY(q->Active());
    QVERIFY(q->Eof());
    QCOMPARE(q->SQL().lines(),
             QStringList{which == QLatin1String("buy") ? QStringLiteral("SELECT Name FROM Contragent WHERE ContrType=\"Постач\"")
                                                       : QStringLiteral("SELECT Name FROM Contragent WHERE ContrType=\"Клієнт\"")});

}

void TestBuySell::emptyDocuments_data()
{
    addColumns();
    QTest::newRow("receipt") << "buy";
    QTest::newRow("sale") << "sell";
}

void TestBuySell::emptyDocuments()
{
    QFETCH(QString, which);
    // Declared locally, so for this test the windows read a database with no rows.
    WarehouseFixture empty;   // takes the alias for this test
    TForm *f = create(which);
    auto *grid = f->findChild<TDBGrid *>(QStringLiteral("DBGrid1"));
    QVERIFY(gridRows(grid).isEmpty());
    // A sum over no lines is null: shown empty, not 0.
    QCOMPARE(f->findChild<TDBEdit *>(QStringLiteral("DBEdit2"))->text(), QString());
    QCOMPARE(f->findChild<TDBEdit *>(QStringLiteral("DBEdit1"))->text(), QString());
    auto *nav = f->findChild<TDBNavigator *>(QStringLiteral("DBNavigator1"));
    const QList<QAbstractButton *> buttons = nav->findChildren<QAbstractButton *>();
    // All ten navigator buttons exist, and on an empty result every one of them is off.
    QCOMPARE(buttons.size(), 10);
    for (QAbstractButton *b : buttons)
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QCOMPARE(f->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->count(), 0);
    // The window is destroyed here, while the empty fixture still exists; cleanup() would only
    // reach it after the fixture is gone.
    if (which == QLatin1String("buy"))
        destroyForm(f_Buy);
    else
        destroyForm(f_Sell);
}

void TestBuySell::currentLineFollowsGrid_data()
{
    // Reuses the one-column table of emptyDocuments_data, so the same two windows run.
    emptyDocuments_data();
}

void TestBuySell::currentLineFollowsGrid()
{
    QFETCH(QString, which);
    TForm *f = create(which);
    // The window must be shown and exposed before grid->visualRect gives points that mouse clicks
    // can hit.
    f->showForm();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    auto *grid = f->findChild<TDBGrid *>(QStringLiteral("DBGrid1"));
    auto *edit1 = f->findChild<TDBEdit *>(QStringLiteral("DBEdit1"));
    auto *edit2 = f->findChild<TDBEdit *>(QStringLiteral("DBEdit2"));
    const QString total = edit2->text();
    const QList<QStringList> rows = gridRows(grid);
    QVERIFY(rows.size() >= 4);

    // Rows are visited out of order (3, then 1, then 4) so that moving back as well as forward is
    // checked. The total does not depend on the current line, so it stays the same each time.
    for (int r : {3, 1, 4}) {
        const QRect cell = grid->visualRect(grid->model()->index(r, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(edit1->text(), rows.at(r).at(0));
        QCOMPARE(edit2->text(), total);
    }

    // The navigator's first and next buttons move the same line.
    auto *nav = f->findChild<TDBNavigator *>(QStringLiteral("DBNavigator1"));
    nav->BtnClick(TDBNavigator::nbFirst);
    QCOMPARE(edit1->text(), rows.at(0).at(0));
    nav->BtnClick(TDBNavigator::nbNext);
    QCOMPARE(edit1->text(), rows.at(1).at(0));
    QCOMPARE(edit2->text(), total);

    // Typing into the article number changes no line.
    edit1->setFocus();
    QTest::keyClicks(edit1, QStringLiteral("77"));
    auto *q = f->findChild<TQuery *>(QStringLiteral("Query1"));
    // Typing into the bound edit must not put the lines query into an edit state.
    QCOMPARE(q->State(), TDataSetState::Browse);
    QCOMPARE(gridRows(grid), rows);
    f->closeForm();
}

void TestBuySell::pickingClientChangesNothing()
{
    RecordingMessages boxes;
    createForm(f_Sell);
    f_Sell->showForm();
    QVERIFY(QTest::qWaitForWindowExposed(f_Sell));
    const QList<QStringList> rows = gridRows(f_Sell->DBGrid1);
    const QStringList sql = f_Sell->Query1->SQL().lines();
    const QString total = f_Sell->DBEdit2->text();
    const QString article = f_Sell->DBEdit1->text();
    // opens counts dataSetChanged from the lines query, so any reopen or refresh caused by picking
    // a client would raise it above 0.
    int opens = 0;
    connect(f_Sell->Query1, &TDataSet::dataSetChanged, this, [&] { ++opens; });

    QSignalSpy picked(f_Sell->ComboBox1, &QComboBox::activated);
    f_Sell->ComboBox1->setFocus();
    QTest::keyClick(f_Sell->ComboBox1, Qt::Key_Down);
    QTest::keyClick(f_Sell->ComboBox1, Qt::Key_Down);
    // Each Down press emits activated, and after two presses the second item is current.
    QCOMPARE(picked.count(), 2);
    QCOMPARE(f_Sell->ComboBox1->currentIndex(), 1);
    QTest::keyClicks(f_Sell->ComboBox1, QStringLiteral("Zor"));

    QCOMPARE(opens, 0);
    QCOMPARE(gridRows(f_Sell->DBGrid1), rows);
    QCOMPARE(f_Sell->Query1->SQL().lines(), sql);
    QCOMPARE(f_Sell->DBEdit2->text(), total);
    QCOMPARE(f_Sell->DBEdit1->text(), article);
    // No box of any kind may appear while a client is picked.
    QVERIFY(boxes.boxes.isEmpty());
    f_Sell->closeForm();
}

void TestBuySell::closeAndShowAgain_data()
{
    emptyDocuments_data();
}

void TestBuySell::closeAndShowAgain()
{
    QFETCH(QString, which);
    TForm *f = create(which);
    f->showForm();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    auto *grid = f->findChild<TDBGrid *>(QStringLiteral("DBGrid1"));
    auto *combo = f->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    auto *edit1 = f->findChild<TDBEdit *>(QStringLiteral("DBEdit1"));
    auto *edit2 = f->findChild<TDBEdit *>(QStringLiteral("DBEdit2"));
    QVERIFY(QTest::qWaitForWindowExposed(f));
    const QList<QStringList> rows = gridRows(grid);
    // Selects row 2 and sets the combo to its second item, so that there is state to find again
    // after the window is shown once more.
    const QRect cell = grid->visualRect(grid->model()->index(2, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    combo->setCurrentIndex(1);
    QCOMPARE(edit1->text(), rows.at(2).at(0));
    const QString article = edit1->text();
    const QString total = edit2->text();
    const QString picked = combo->currentText();

    auto *q = f->findChild<TQuery *>(QStringLiteral("Query1"));
    int runs = 0;
    connect(q, &TDataSet::dataSetChanged, this, [&] { ++runs; });
    // Exit only hides the window: the same widgets are read afterwards, and they keep their state.
    QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("butt_Exit")), Qt::LeftButton);
    QVERIFY(!f->isVisible());
    f->showForm();
    QVERIFY(f->isVisible());
    QCOMPARE(gridRows(grid), rows);
    QCOMPARE(edit1->text(), article);
    QCOMPARE(edit2->text(), total);
    QCOMPARE(combo->currentText(), picked);
    // The current row is still 2 and runs stays 0, so showing the window again did not re-run the
    // lines query.
    QCOMPARE(grid->currentIndex().row(), 2);
    QCOMPARE(runs, 0);
    f->closeForm();
}

void TestBuySell::otherWindowButtons()
{
    createForm(f_Goods);
    createForm(f_Store);
    createForm(f_Buy);
    createForm(f_Sell);
    QVERIFY(!f_Goods->isVisible());
    // The goods button shows the goods window and hides the receipt window.
    QTest::mouseClick(f_Buy->butt_Goods, Qt::LeftButton);
    QVERIFY(f_Goods->isVisible());
    QVERIFY(!f_Buy->isVisible());
    // The stock button shows the stock window. Whether the sale window hides is not checked.
    QTest::mouseClick(f_Sell->butt_Store, Qt::LeftButton);
    QVERIFY(f_Store->isVisible());
    f_Goods->closeForm();
    f_Store->closeForm();
}

void TestBuySell::nameListFailureKeepsStartUpGoing()
{
    // Without the counterparty table the lines and totals still open; the
    // creation handler fails with the engine's message and the list stays empty.
    WarehouseFixture broken;
    // Dropping Contragent breaks only the name query. The lines query and the total query still
    // open.
    broken.exec(QStringLiteral("DROP TABLE Contragent"));
    RecordingMessages boxes;
    createForm(f_Buy);
    QVERIFY(f_Buy->Query1->Active());
    QVERIFY(f_Buy->Query3->Active());
    QVERIFY(!f_Buy->Query2->Active());
    QCOMPARE(f_Buy->ComboBox1->count(), 0);
    // Exactly one error box is expected, and its text must name the missing table.
    QCOMPARE(boxes.count(QStringLiteral("error")), 1);
    QVERIFY2(boxes.boxes.first().text.contains(QStringLiteral("Contragent")), qPrintable(boxes.texts().join('\n')));
    destroyForm(f_Buy);
}

QTEST_MAIN(TestBuySell)
#include "tst_buysell.moc"
