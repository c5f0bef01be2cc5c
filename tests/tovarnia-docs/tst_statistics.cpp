/*
 * Tests the purchase and sales statistics windows, and the date-range dialog, against a warehouse
 * fixture filled with documents. Each test opens a window through open(), which loads the locale's
 * format settings, creates the form, shows it and gathers its grid, two date boxes, two pickers,
 * query and expected statements into a View. Ticking a box with click() rebuilds and runs the
 * query's statement. The tests then compare the statement's lines and the sorted first grid column
 * with expected document numbers. Data functions cross both windows with both locales, and
 * cleanup() destroys every form after each data row.
 */
#include "Sell.h"
#include "buy.h"
#include "dates.h"
#include "statbuy.h"
#include "statsell.h"

#include "core/formatsettings.h"
#include "docshelpers.h"
#include "localsql/query.h"
#include "recordingmessages.h"
#include "warehousestatements.h"

#include "dbctrls/dbnavigator.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

namespace {

// The dates of the cases as each locale's short-date format writes them.
QString dateText(const QString &locale, const QDate &d)
{
    // Holds only the dates the cases use. Example: 7 June 2008 gives "07.06.2008" under uk_UA and
    // "6/7/2008" under en_US.
    static const QHash<QString, QHash<QDate, QString>> texts = {
        {QStringLiteral("uk_UA"),
         {{QDate(2008, 6, 1), "01.06.2008"}, {QDate(2008, 6, 2), "02.06.2008"}, {QDate(2008, 6, 5), "05.06.2008"},
          {QDate(2008, 6, 7), "07.06.2008"}, {QDate(2008, 6, 10), "10.06.2008"}, {QDate(2008, 7, 1), "01.07.2008"},
          {QDate(2008, 7, 14), "14.07.2008"}, {QDate(2008, 7, 15), "15.07.2008"}, {QDate(2008, 12, 31), "31.12.2008"}}},
        {QStringLiteral("en_US"),
         {{QDate(2008, 6, 1), "6/1/2008"}, {QDate(2008, 6, 2), "6/2/2008"}, {QDate(2008, 6, 5), "6/5/2008"},
          {QDate(2008, 6, 7), "6/7/2008"}, {QDate(2008, 6, 10), "6/10/2008"}, {QDate(2008, 7, 1), "7/1/2008"},
          {QDate(2008, 7, 14), "7/14/2008"}, {QDate(2008, 7, 15), "7/15/2008"}, {QDate(2008, 12, 31), "12/31/2008"}}},
    };
    // Both value() calls return an empty value for a missing key without inserting one. An unknown
    // locale or date therefore yields empty text, which the assert stops in debug builds.
    const QString t = texts.value(locale).value(d);
    Q_ASSERT(!t.isEmpty());
    return t;
}

// The order sets the order of generated rows. addLocalesAndWindows yields "buy uk_UA", "sell
// uk_UA", "buy en_US", "sell en_US".
const QStringList locales = {QStringLiteral("uk_UA"), QStringLiteral("en_US")};

// One statistics window as the tests use it.
struct View {
    TForm *form = nullptr;
    TDBGrid *grid = nullptr;
    QCheckBox *from = nullptr;
    QCheckBox *to = nullptr;
    // The picker read for the "з" (from) bound; upper is read for "по" (to).
    TDateTimePicker *lower = nullptr;
    TDateTimePicker *upper = nullptr;
    TQuery *query = nullptr;
    // Prefix of the Data column in the expected conditions, as in " AND I.Data>=...".
    QString alias;   // "I" or "R"
    // First line of every statement, and the only line when neither box is ticked.
    QString base;
    // The statement lines the query holds right after the window opens.
    QStringList initial;
    // Dropped in engineErrorLeavesQueryClosed so the statement fails; the error box must name it.
    QString documents;   // table of the documents
};

} // namespace

// Each slot drives one window through the UI and checks its statement, rows and message boxes. The
// shared fixture m_db lives from initTestCase to cleanupTestCase.
class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void window_data();
    void window();
    void initialLists_data();
    void initialLists();
    void ranges_data();
    void ranges();
    void spaceBarTicks_data();
    void spaceBarTicks();
    void dateTakesEffectAtNextClick_data();
    void dateTakesEffectAtNextClick();
    void timeOfDayHasNoEffect_data();
    void timeOfDayHasNoEffect();
    void dateTimeColumnAtMidnight_data();
    void dateTimeColumnAtMidnight();
    void engineErrorLeavesQueryClosed_data();
    void engineErrorLeavesQueryClosed();
    void closeAndShowAgain_data();
    void closeAndShowAgain();
    void baseStatementColumnNames_data();
    void baseStatementColumnNames();
    void documentButtons();
    void datesDialog();

private:
    // Adds only the "which" and "locale" columns; callers add the rows.
    static void addWindows();
    static void addLocalesAndWindows();
    // Returns the window already shown, with the locale's format settings loaded before the form
    // is created.
    View open(const QString &which, const QString &locale = QStringLiteral("uk_UA"));
    // Clicks 6 pixels in from the left edge at half height rather than at the widget's centre.
    static void click(QCheckBox *box);
    // Sorting makes comparisons ignore row order. Duplicates stay, so a document with two goods
    // lines appears twice.
    static QStringList ids(const View &v);

    std::unique_ptr<WarehouseFixture> m_db;
};

void TestStatistics::initTestCase()
{
    // One filled fixture serves every test. A test that rewrites a table builds its own.
    m_db = std::make_unique<WarehouseFixture>();
    docs::fillDocuments(*m_db);
}

void TestStatistics::cleanupTestCase()
{
    // Forms are destroyed before the fixture their queries use is released.
    cleanup();
    m_db.reset();
}

void TestStatistics::cleanup()
{
    destroyForm(f_StatBuy);
    destroyForm(f_StatSell);
    destroyForm(f_Buy);
    destroyForm(f_Sell);
    destroyForm(f_dates);
}

void TestStatistics::addWindows()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("locale");
}

// Every row in both windows under both locales.
void TestStatistics::addLocalesAndWindows()
{
    addWindows();
    for (const QString &l : locales)
        for (const char *w : {"buy", "sell"})
            QTest::addRow("%s %s", w, qPrintable(l)) << QString::fromLatin1(w) << l;
}

View TestStatistics::open(const QString &which, const QString &locale)
{
    app::FormatSettings::load(QLocale(locale));
    View v;
    if (which == QLatin1String("buy")) {
        Tf_StatBuy *f = createForm(f_StatBuy);
        // Values follow View's field order, so alias, base, initial and documents land in the
        // matching fields.
        v = {f, f->DBGrid1, f->cb_From, f->cb_To, f->DateTimePicker1, f->DateTimePicker2, f->Query1,
             QStringLiteral("I"), statements::buyBase, statements::buyStored, QStringLiteral("Income")};
    } else {
        Tf_StatSell *f = createForm(f_StatSell);
        v = {f, f->DBGrid1, f->cb_From, f->cb_To, f->DateTimePicker1, f->DateTimePicker2, f->Query1,
             QStringLiteral("R"), statements::sellBase, statements::sellStored, QStringLiteral("Realiz")};
    }
    v.form->showForm();
    return v;
}

void TestStatistics::click(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QStringList TestStatistics::ids(const View &v)
{
    QStringList out = docs::column(gridRows(v.grid), 0);
    std::sort(out.begin(), out.end());
    return out;
}

// The purchase group caption ends with a space and the sales one does not; both are compared
// exactly.
void TestStatistics::window_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("groupCaption");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("buttonCaption");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("purchases") << "buy" << "f_StatBuy" << "Статистика закупівлі" << "Вибірка по даті " << "butt_Buy"
                               << "Прихід товару"
                               << QStringList{"Артикул",   "Дата закуп.", "Постачальник", "Товар",
                                              "Кількість", "Ціна закуп.", "Вартість"};
    QTest::newRow("sales") << "sell" << "f_StatSell" << "Статистика продажу" << "Вибірка по даті" << "butt_Sell"
                           << "Реалізація товару"
                           << QStringList{"Артикул", "Дата прод.", "Клієнт", "Товар", "Кількість", "Ціна", "Вартість"};
}

void TestStatistics::window()
{
    QFETCH(QString, which);
    QFETCH(QString, reference);
    QFETCH(QString, caption);
    QFETCH(QString, groupCaption);
    QFETCH(QString, buttonName);
    QFETCH(QString, buttonCaption);
    QFETCH(QStringList, titles);
    View v = open(which);
    QCOMPARE(v.form->objectName(), reference);
    QCOMPARE(v.form->windowTitle(), caption);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(v.form->minimumSize(), v.form->maximumSize());
    QCOMPARE(v.form->findChild<QGroupBox *>(QStringLiteral("GroupBox1"))->title(), groupCaption);
    QCOMPARE(v.from->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
    QCOMPARE(v.upper->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
    QCOMPARE(v.from->text(), QStringLiteral("з"));
    QCOMPARE(v.to->text(), QStringLiteral("по"));
    QVERIFY(!v.from->isChecked());
    QVERIFY(!v.to->isChecked());
    // Both pickers open on the same designed date-time. Their text is the uk_UA short date because
    // open() defaults to that locale.
    for (TDateTimePicker *p : {v.lower, v.upper}) {
        QCOMPARE(p->dateTimeValue(), QDateTime(QDate(2008, 6, 7), QTime(16, 44, 23)));
        QVERIFY(p->calendarPopup());
        QCOMPARE(p->text(), QStringLiteral("07.06.2008"));
    }
    QCOMPARE(v.form->findChild<QPushButton *>(buttonName)->text(), buttonCaption);
    QCOMPARE(v.form->findChild<QPushButton *>(QStringLiteral("butt_Exit"))->text(), QStringLiteral("Вихід"));
    QCOMPARE(gridTitles(v.grid), titles);
    QCOMPARE(v.query->DatabaseName(), QStringLiteral("zapasy"));
    QVERIFY(v.form->findChild<TDataSource *>(QStringLiteral("DataSource1")));

    // Only first, prior, next and last.
    auto *nav = v.form->findChild<TDBNavigator *>(QStringLiteral("DBNavigator1"));
    // isVisibleTo counts buttons that would show with the navigator, independent of window
    // exposure.
    int visible = 0;
    for (QAbstractButton *b : nav->findChildren<QAbstractButton *>())
        visible += b->isVisibleTo(nav);
    QCOMPARE(visible, 4);

    // A click on a data cell (the purchase window) and a double click (the
    // sales window) reach the grid's bound handler, which does nothing: the
    // rows stay, no statement runs, no box.
    RecordingMessages boxes;
    // Exposure is awaited so the grid's geometry, and so visualRect, is valid before clicking.
    QVERIFY(QTest::qWaitForWindowExposed(v.form));
    const QList<QStringList> rows = gridRows(v.grid);
    QSignalSpy clicks(v.grid, &TDBGrid::cellClick);
    QSignalSpy doubleClicks(v.grid, &TDBGrid::dblClick);
    int runs = 0;
    // Counts every rerun of the query; the handler must cause none.
    connect(v.query, &TDataSet::dataSetChanged, this, [&] { ++runs; });
    // Centre of the cell at row 2, column 3. In the purchase window the cellClick signal reports
    // that column, 3.
    const QPoint cell = v.grid->visualRect(v.grid->model()->index(2, 3)).center();
    QTest::mouseClick(v.grid->viewport(), Qt::LeftButton, {}, cell);
    if (which == QLatin1String("buy")) {
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first().first().toInt(), 3);
    } else {
        // The sales window is checked for a double click on the same cell, following the single
        // click above.
        QTest::mouseDClick(v.grid->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(doubleClicks.count(), 1);
    }
    // The selection moves to row 2, and the query's record number reads 2 with it.
    QCOMPARE(v.grid->currentIndex().row(), 2);
    QCOMPARE(v.query->RecNo(), 2);
    QCOMPARE(gridRows(v.grid), rows);
    QCOMPARE(v.query->SQL().lines(), v.initial);
    QCOMPARE(runs, 0);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
    QVERIFY(v.form->isVisible());
}

void TestStatistics::initialLists_data()
{
    addLocalesAndWindows();
}

void TestStatistics::initialLists()
{
    QFETCH(QString, which);
    QFETCH(QString, locale);
    View v = open(which, locale);
    // num renders a decimal literal in the locale's form; d renders a 2008 date through dateText.
    const auto num = [&](const char *digits) { return docs::num(locale, digits); };
    const auto d = [&](int m, int day) { return dateText(locale, QDate(2008, m, day)); };
    QCOMPARE(v.query->SQL().lines(), v.initial);
    const QList<QStringList> rows = gridRows(v.grid);
    if (which == QLatin1String("buy")) {
        // Purchases are compared after sorting, so only their contents are checked, not their
        // order.
        QCOMPARE(docs::sorted(rows), docs::sorted({
                                         {"1", d(6, 1), "ТОВ Дніпро", "Сік яблучний", "100", num("20.5"), "2050"},
                                         {"1", d(6, 1), "ТОВ Дніпро", "Цукор", "50", "18", "900"},
                                         {"2", d(6, 7), "ФОП Коваль", "Вода мінеральна", "200", "8", "1600"},
                                         {"3", d(6, 7), "ТОВ Дніпро", "Сік яблучний", "10", "21", "210"},
                                         {"4", d(7, 15), "ФОП Коваль", "Цукор", "30", num("12.4"), "372"},
                                     }));
    } else {
        QCOMPARE(docs::sorted(rows), docs::sorted({
                                         {"1", d(6, 5), "Мельник Олена", "Цукор", "50", "23", "1150"},
                                         {"1", d(6, 5), "Мельник Олена", "Сік яблучний", "2", num("27.5"), "55"},
                                         {"2", d(6, 7), "ПП Зоря", "Вода мінеральна", "10", num("11.25"), num("112.5")},
                                         {"3", d(6, 10), "ПП Зоря", "Сік яблучний", "5", "27", "135"},
                                         {"4", d(7, 1), "Мельник Олена", "Цукор", "1", "23", "23"},
                                     }));
        // In the order of the sale number.
        QCOMPARE(docs::column(rows, 0), (QStringList{"1", "1", "2", "3", "4"}));
    }
}

void TestStatistics::ranges_data()
{
    addWindows();
    QTest::addColumn<QDate>("lower");
    QTest::addColumn<QDate>("upper");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("fromTicked");
    QTest::addColumn<bool>("toTicked");
    QTest::addColumn<QStringList>("buyIds");
    QTest::addColumn<QStringList>("sellIds");

    // One range case: the picker dates, the boxes clicked in order, the expected ticks and the
    // expected ids for each window.
    struct Case {
        const char *name;
        QDate lower, upper;
        QStringList clicks;
        bool from, to;
        QStringList buy, sell;
    };
    const QDate d0601(2008, 6, 1), d0602(2008, 6, 2), d0607(2008, 6, 7), d0714(2008, 7, 14), d0715(2008, 7, 15);
    // "both, to first": 2 June to 14 July keeps receipts 2 and 3 (7 June) but not 1 (1 June) or 4
    // (15 July); all sales from 5 June to 1 July remain. "reversed" has its lower bound after its
    // upper, so nothing matches. "both, then to off" leaves only the from condition, so the 1 June
    // upper date plays no part.
    const QVector<Case> cases = {
        {"from", d0607, d0607, {"from"}, true, false, {"2", "3", "4"}, {"2", "3", "4"}},
        {"to", d0607, d0607, {"to"}, false, true, {"1", "1", "2", "3"}, {"1", "1", "2"}},
        {"single day", d0607, d0607, {"from", "to"}, true, true, {"2", "3"}, {"2"}},
        {"both, to first", d0602, d0714, {"to", "from"}, true, true, {"2", "3"}, {"1", "1", "2", "3", "4"}},
        {"reversed", d0715, d0601, {"from", "to"}, true, true, {}, {}},
        {"from on, off", d0607, d0607, {"from", "from"}, false, false, {"1", "1", "2", "3", "4"}, {"1", "1", "2", "3", "4"}},
        {"both, then to off", d0607, d0601, {"from", "to", "to"}, true, false, {"2", "3", "4"}, {"2", "3", "4"}},
        {"to, upper bound included", d0601, d0715, {"to"}, false, true, {"1", "1", "2", "3", "4"}, {"1", "1", "2", "3", "4"}},
    };
    // Yields 2 windows × 2 locales × 8 cases = 32 rows. Each row carries both id lists, and
    // ranges() picks one by "which".
    for (const QString &l : locales)
        for (const char *w : {"buy", "sell"})
            for (const Case &c : cases)
                QTest::addRow("%s %s %s", w, qPrintable(l), c.name)
                    << QString::fromLatin1(w) << l << c.lower << c.upper << c.clicks << c.from << c.to << c.buy << c.sell;
}

void TestStatistics::ranges()
{
    QFETCH(QString, which);
    QFETCH(QString, locale);
    QFETCH(QDate, lower);
    QFETCH(QDate, upper);
    QFETCH(QStringList, clicks);
    QFETCH(bool, fromTicked);
    QFETCH(bool, toTicked);
    QFETCH(QStringList, buyIds);
    QFETCH(QStringList, sellIds);

    RecordingMessages boxes;
    View v = open(which, locale);
    // Dates are set before any click, because a date reaches the statement only when a box
    // changes.
    v.lower->setDate(lower);
    v.upper->setDate(upper);
    for (const QString &c : clicks)
        click(c == QLatin1String("from") ? v.from : v.to);

    QCOMPARE(v.from->isChecked(), fromTicked);
    QCOMPARE(v.to->isChecked(), toTicked);
    // The from line always precedes the to line, whatever the click order; "both, to first" clicks
    // "по" first and still expects ">=" before "<=".
    QStringList lines{v.base};
    if (fromTicked)
        lines << QStringLiteral(" AND %1.Data>=\"%2\"").arg(v.alias, dateText(locale, lower));
    if (toTicked)
        lines << QStringLiteral(" AND %1.Data<=\"%2\"").arg(v.alias, dateText(locale, upper));
    QCOMPARE(v.query->SQL().lines(), lines);
    QVERIFY(v.query->Active());
    QCOMPARE(ids(v), which == QLatin1String("buy") ? buyIds : sellIds);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('\n')));
}

void TestStatistics::spaceBarTicks_data()
{
    addLocalesAndWindows();
}

void TestStatistics::spaceBarTicks()
{
    QFETCH(QString, which);
    QFETCH(QString, locale);
    View v = open(which, locale);
    QVERIFY(QTest::qWaitForWindowExposed(v.form));
    // Activation and focus make the key press reach the box; Space ticks it like a click.
    v.form->activateWindow();
    v.to->setFocus();
    QTest::keyClick(v.to, Qt::Key_Space);
    QVERIFY(v.to->isChecked());
    // The upper picker keeps its opening date, 7 June 2008.
    QCOMPARE(v.query->SQL().lines(),
             (QStringList{v.base, QStringLiteral(" AND %1.Data<=\"%2\"").arg(v.alias, dateText(locale, QDate(2008, 6, 7)))}));
}

void TestStatistics::dateTakesEffectAtNextClick_data()
{
    addLocalesAndWindows();
}

void TestStatistics::dateTakesEffectAtNextClick()
{
    QFETCH(QString, which);
    QFETCH(QString, locale);
    View v = open(which, locale);
    click(v.from);   // from 7 June
    const QStringList lines = v.query->SQL().lines();
    const QList<QStringList> rows = gridRows(v.grid);
    int runs = 0;
    connect(v.query, &TDataSet::dataSetChanged, this, [&] { ++runs; });

    // A new lower date, picked with the keys and set outright: nothing runs.
    v.lower->setFocus();
    // Up on the month section moves 7 June to 7 July. The picker takes the key, yet no statement
    // runs.
    v.lower->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(v.lower, Qt::Key_Up);
    QCOMPARE(v.lower->date(), QDate(2008, 7, 7));
    v.lower->setDate(QDate(2008, 7, 1));
    // So is a new upper date while "по" is unticked.
    v.upper->setDate(QDate(2008, 6, 1));
    QCOMPARE(runs, 0);
    QCOMPARE(v.query->SQL().lines(), lines);
    QCOMPARE(gridRows(v.grid), rows);

    // Unticking and ticking "з" again applies the new lower date; the
    // unticked upper date adds nothing.
    click(v.from);
    QCOMPARE(v.query->SQL().lines(), QStringList{v.base});
    // Ticking again reads the picker, now on 1 July.
    click(v.from);
    QCOMPARE(v.query->SQL().lines(),
             (QStringList{v.base, QStringLiteral(" AND %1.Data>=\"%2\"").arg(v.alias, dateText(locale, QDate(2008, 7, 1)))}));
    // Only receipt 4 (15 July) and sale 4 (1 July) fall on or after 1 July, so both windows show
    // "4".
    QCOMPARE(ids(v), QStringList{"4"});
    QVERIFY(runs > 0);
}

void TestStatistics::timeOfDayHasNoEffect_data()
{
    addLocalesAndWindows();
}

void TestStatistics::timeOfDayHasNoEffect()
{
    QFETCH(QString, which);
    QFETCH(QString, locale);
    View v = open(which, locale);
    // The lower bound late in the day, the upper bound just after midnight.
    v.lower->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(23, 59, 59)));
    v.upper->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(0, 0, 1)));
    click(v.from);
    click(v.to);
    const QString day = dateText(locale, QDate(2008, 6, 7));
    QCOMPARE(v.query->SQL().lines(), (QStringList{v.base, QStringLiteral(" AND %1.Data>=\"%2\"").arg(v.alias, day),
                                                  QStringLiteral(" AND %1.Data<=\"%2\"").arg(v.alias, day)}));
    QCOMPARE(ids(v), (which == QLatin1String("buy") ? QStringList{"2", "3"} : QStringList{"2"}));
    // The picker keeps its time of day, though the statement ignores it.
    QCOMPARE(v.lower->timeOfDay(), QTime(23, 59, 59));
}

void TestStatistics::dateTimeColumnAtMidnight_data()
{
    addWindows();
    QTest::newRow("purchases") << "buy" << "uk_UA";
    QTest::newRow("sales") << "sell" << "uk_UA";
}

// Documents dated in a DATETIME column, as the engine writes a date-time: a
// document at midnight of the pickers' day lies under "по" that day and
// within the one-day range; one later that day lies after the bound.
void TestStatistics::dateTimeColumnAtMidnight()
{
    QFETCH(QString, which);
    QFETCH(QString, locale);
    // A fresh fixture, which the form's database alias names while it lives; the shared m_db stays
    // untouched.
    WarehouseFixture db;
    docs::fillDocuments(db);
    const QString table = which == QLatin1String("buy") ? QStringLiteral("Income") : QStringLiteral("Realiz");
    // Rebuilds the documents table with a DATETIME Data column, appending " 00:00:00" to every
    // date. It then moves document 3 to 10:30 if it is dated 7 June. That matches receipt 3; sale
    // 3 is dated 10 June, so the LIKE filter leaves it as is.
    db.exec(QStringLiteral("CREATE TABLE Dated (ID INTEGER PRIMARY KEY, Data DATETIME, ContrID INTEGER);"
                           "INSERT INTO Dated SELECT ID, Data || ' 00:00:00', ContrID FROM %1;"
                           "UPDATE Dated SET Data = '2008-06-07 10:30:00' WHERE ID = 3 AND Data LIKE '2008-06-07%';"
                           "DROP TABLE %1; ALTER TABLE Dated RENAME TO %1;")
                .arg(table));
    View v = open(which, locale);   // both pickers on 7 June 2008
    // Receipt 3 at 10:30 lies after that midnight, like every later document.
    click(v.to);
    // With "по" on 7 June, receipt 3 at 10:30 drops out. Both windows give 1, 1, 2: receipts on 1
    // and 7 June, and sales on 5 and 7 June.
    QCOMPARE(ids(v), (QStringList{"1", "1", "2"}));
    click(v.from);
    QCOMPARE(ids(v), QStringList{"2"});
    // Forms are destroyed while the local fixture still exists; cleanup() runs again after the row
    // anyway.
    cleanup();
}

void TestStatistics::engineErrorLeavesQueryClosed_data()
{
    addLocalesAndWindows();
}

void TestStatistics::engineErrorLeavesQueryClosed()
{
    QFETCH(QString, which);
    QFETCH(QString, locale);
    // The recorder exists before the window opens, so every box shown is counted.
    RecordingMessages boxes;
    View v = open(which, locale);
    {
        // The engine refuses the statement when it opens: for this click the
        // alias names a database without the documents' table.
        WarehouseFixture other;
        other.exec(QStringLiteral("DROP TABLE %1").arg(v.documents));
        click(v.from);
    }

    QCOMPARE(boxes.count(QStringLiteral("error")), 1);
    QVERIFY2(boxes.boxes.first().text.contains(v.documents), qPrintable(boxes.texts().join('\n')));
    QVERIFY(!v.query->Active());
    QVERIFY(gridRows(v.grid).isEmpty());
    // After the failure the box stays ticked and the statement already holds its two lines, though
    // the query is closed.
    QVERIFY(v.from->isChecked());
    QCOMPARE(v.query->SQL().Count(), 2);

    // The next change of a box builds and runs the statement again.
    click(v.to);
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(v.query->Active());
    QCOMPARE(ids(v), (which == QLatin1String("buy") ? QStringList{"2", "3"} : QStringList{"2"}));
}

void TestStatistics::closeAndShowAgain_data()
{
    addLocalesAndWindows();
}

void TestStatistics::closeAndShowAgain()
{
    QFETCH(QString, which);
    QFETCH(QString, locale);
    View v = open(which, locale);
    // The upper date is set before ticking "по", so the statement ends with 10 June. The lower
    // date is set while "з" is unticked, so nothing changes.
    v.upper->setDate(QDate(2008, 6, 10));
    click(v.to);
    v.lower->setDate(QDate(2008, 6, 2));
    const QStringList lines = v.query->SQL().lines();
    const QList<QStringList> rows = gridRows(v.grid);
    int runs = 0;
    connect(v.query, &TDataSet::dataSetChanged, this, [&] { ++runs; });

    // Exit only hides the window. Showing it again keeps ticks, dates, statement and rows, and
    // runs nothing.
    QTest::mouseClick(v.form->findChild<QPushButton *>(QStringLiteral("butt_Exit")), Qt::LeftButton);
    QVERIFY(!v.form->isVisible());
    v.form->showForm();
    QVERIFY(v.form->isVisible());
    QVERIFY(!v.from->isChecked());
    QVERIFY(v.to->isChecked());
    QCOMPARE(v.lower->date(), QDate(2008, 6, 2));
    QCOMPARE(v.upper->date(), QDate(2008, 6, 10));
    QCOMPARE(v.query->SQL().lines(), lines);
    QCOMPARE(gridRows(v.grid), rows);
    QCOMPARE(runs, 0);
}

void TestStatistics::baseStatementColumnNames_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("purchases") << "buy"
                               << QStringList{"ID", "Data", "Name", "Name_1", "QuantityInc", "PricePurch",
                                              "QuantityInc * PricePurch"};
    QTest::newRow("sales") << "sell"
                           << QStringList{"ID", "Data", "Name", "Name_1", "Quantity", "PriceRealiz",
                                          "Quantity * PriceRealiz"};
}

void TestStatistics::baseStatementColumnNames()
{
    QFETCH(QString, which);
    QFETCH(QStringList, names);
    View v = open(which);
    // Field names follow the base statement; the computed value column is named by its expression.
    QCOMPARE(v.query->FieldNames(), names);
    const QList<QStringList> initialRows = docs::sorted(gridRows(v.grid));
    // Ticking and unticking reruns the base statement alone, which must give back the same fields
    // and rows.
    click(v.from);
    click(v.from);
    QCOMPARE(v.query->SQL().lines(), QStringList{v.base});
    QCOMPARE(v.query->FieldNames(), names);
    // Every grid column finds its field, and the rows are the same.
    for (int c = 0; c < v.grid->dataModel()->columnCount(); ++c)
        QVERIFY2(v.grid->dataModel()->columnField(c), qPrintable(names.value(c)));
    QCOMPARE(docs::sorted(gridRows(v.grid)), initialRows);
}

void TestStatistics::documentButtons()
{
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    // The document windows exist first, so the statistics buttons have a form to show.
    createForm(f_Buy);
    createForm(f_Sell);
    View b = open(QStringLiteral("buy"));
    View s = open(QStringLiteral("sell"));
    // The document window opens beside the statistics window, which stays visible.
    QTest::mouseClick(f_StatBuy->butt_Buy, Qt::LeftButton);
    QVERIFY(f_Buy->isVisible());
    QVERIFY(f_StatBuy->isVisible());
    QTest::mouseClick(f_StatSell->butt_Sell, Qt::LeftButton);
    QVERIFY(f_Sell->isVisible());
    // Exit hides only the sales statistics window; the purchase one stays open.
    QTest::mouseClick(f_StatSell->butt_Exit, Qt::LeftButton);
    QVERIFY(!f_StatSell->isVisible());
    QVERIFY(f_StatBuy->isVisible());
}

void TestStatistics::datesDialog()
{
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    // The dialog is created hidden, unlike the statistics windows, which open() shows.
    Tf_dates *f = createForm(f_dates);
    QCOMPARE(f->objectName(), QStringLiteral("f_dates"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Оберіть діапазон дат"));
    QVERIFY(!f->isVisible());
    QCOMPARE(f->minimumSize(), f->maximumSize());
    for (TDateTimePicker *p : {f->DateTimePicker1, f->DateTimePicker2})
        QCOMPARE(p->dateTimeValue(), QDateTime(QDate(2008, 6, 7), QTime(16, 52, 20)));
    QCOMPARE(f->Label1->text(), QStringLiteral("з:"));
    QCOMPARE(f->Label2->text(), QStringLiteral("по:"));
    QCOMPARE(f->Label3->text(), QStringLiteral("-"));
    QCOMPARE(f->butt_OK->text(), QStringLiteral("ОК"));
    QCOMPARE(f->butt_Cancel->text(), QStringLiteral("Скасувати"));
    // One row: з: picker - по: picker; the buttons below, ОК on the left.
    QVERIFY(f->Label1->x() < f->DateTimePicker1->x());
    QVERIFY(f->DateTimePicker1->x() < f->Label3->x());
    QVERIFY(f->Label3->x() < f->Label2->x());
    QVERIFY(f->Label2->x() < f->DateTimePicker2->x());
    QVERIFY(f->butt_OK->y() > f->DateTimePicker1->geometry().bottom());
    QVERIFY(f->butt_OK->x() < f->butt_Cancel->x());
    // The dialog is shown before each button, so either button alone must hide it.
    for (QPushButton *b : {f->butt_OK, f->butt_Cancel}) {
        f->showForm();
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(!f->isVisible());
    }
}

// The class is declared in this file with Q_OBJECT, so its moc output is included here.
QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
