/*
 * Drives the contracts window f_Contracts over the shared warehouse plus one contract, Д-5, that
 * starts and ends on the day the tests run. It checks the window's layout and how ticking the four
 * bound boxes rebuilds Query1's SQL from contractsBase. The cases expect each tick or untick to
 * compare the latest ticked start-date bound (pickers 1 and 2) with the earliest ticked end-date
 * bound (pickers 3 and 4), date and time together. When the start is later, a warning shows and
 * all four pickers move to today with their times kept; then the statement gets one line for each
 * ticked box. init() creates and shows a fresh window with a new RecordingMessages for every test,
 * and cleanup() destroys both.
 */
#include "contracts.h"
#include "contragents.h"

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
#include <QToolButton>
#include <QtTest>

namespace {

const QString &base = statements::contractsBase;
const QString warningText =
    QStringLiteral("Дата початку дії не повинна бути пізнішою за дату закінчення дії договору!");

// The time of day the pickers hold on creation. at() defaults to it, so dates in a case differ
// from the stored ones only where the case says they do.
const QTime storedTime(18, 24, 38);

QDateTime at(int y, int m, int d, QTime t = storedTime)
{
    return QDateTime(QDate(y, m, d), t);
}

} // namespace

// The contracts window and its check of the four date bounds.
class TestContracts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void window();
    void check_data();
    void check();
    void warningResetsPickersToTodayKeepingTime();
    void noWarningAfterReset();
    void untickingRunsTheCheck();
    void dateChangeAloneChangesNothing();
    void engineErrorKeepsTicksAndDates();
    void closeAndShowAgain();
    void contragentsButton();

private:
    QCheckBox *box(const QString &name) const;
    TDateTimePicker *picker(int n) const;
    QStringList numbers() const;
    QDate resetDay(const QDate &before) const;
    QStringList datedOn(const QDate &day) const;
    static void click(QCheckBox *b);

    std::unique_ptr<WarehouseFixture> m_db;
    std::unique_ptr<RecordingMessages> m_boxes;
    QDate m_today;   // the day of contract Д-5
};

void TestContracts::initTestCase()
{
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    m_db = std::make_unique<WarehouseFixture>();
    docs::fillDocuments(*m_db);
    // A contract that starts and ends today.
    m_today = QDate::currentDate();
    // Д-5 uses today's ISO date as both its start and its end. m_today is read once, and datedOn()
    // compares against it.
    m_db->exec(QStringLiteral("INSERT INTO Contract (NContr, ContrID, Data1, Data2, Info) VALUES ('Д-5', 1, '%1', '%1', 'Сьогодні')")
                   .arg(m_today.toString(Qt::ISODate)));
}

void TestContracts::cleanupTestCase()
{
    destroyForm(f_Contragents);
    m_db.reset();
}

void TestContracts::init()
{
    m_boxes = std::make_unique<RecordingMessages>();
    createForm(f_Contracts);
    f_Contracts->showForm();
}

void TestContracts::cleanup()
{
    // The window goes before the recorder, so any box shown while the window closes is still
    // recorded.
    destroyForm(f_Contracts);
    m_boxes.reset();
}

QCheckBox *TestContracts::box(const QString &name) const
{
    return f_Contracts->findChild<QCheckBox *>(name);
}

TDateTimePicker *TestContracts::picker(int n) const
{
    return f_Contracts->findChild<TDateTimePicker *>(QStringLiteral("DateTimePicker%1").arg(n));
}

QStringList TestContracts::numbers() const
{
    // Only the contract numbers are kept, sorted, because the grid order is not fixed.
    QStringList out = docs::column(gridRows(f_Contracts->DBGrid1), 0);
    std::sort(out.begin(), out.end());
    return out;
}

// The day a warning set the pickers to: today as read before the clicks or
// after them, so that a run across midnight passes. Invalid otherwise.
QDate TestContracts::resetDay(const QDate &before) const
{
    const QDate day = picker(1)->date();
    // Example: if the clock passes midnight between the clicks and this check, picker 1 holds
    // either before or the new day, and both are accepted.
    return day == before || day == QDate::currentDate() ? day : QDate();
}

// The contracts that start and end on a day: Д-5 on the day it was made for.
QStringList TestContracts::datedOn(const QDate &day) const
{
    return day == m_today ? QStringList{"Д-5"} : QStringList{};
}

// A date as the Ukrainian short-date format writes it.
static QString uk(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

void TestContracts::click(QCheckBox *b)
{
    // Clicks near the box's left edge at half its height.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

void TestContracts::window()
{
    Tf_Contracts *f = f_Contracts;
    QCOMPARE(f->objectName(), QStringLiteral("f_Contracts"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Договори контрагентів"));
    QCOMPARE(f->minimumSize(), f->maximumSize());
    QCOMPARE(f->GroupBox1->title(), QStringLiteral("Вибірка по даті"));
    QCOMPARE(f->Label1->text(), QStringLiteral("Дата початку дії:"));
    QCOMPARE(f->Label2->text(), QStringLiteral("Дата закінчення дії:"));
    QCOMPARE(f->butt_Contragents->text(), QStringLiteral("Контрагенти"));
    QCOMPARE(f->butt_Exit->text(), QStringLiteral("Вихід"));
    QCOMPARE(gridTitles(f->DBGrid1),
             (QStringList{"№ контр.", "Назва/Ім'я", "Поч. дії договору", "Кін. дії договору", "Додаткова інформація"}));
    // Start-date bounds in the group box; end-date bounds on the window over its right column.
    for (const char *name : {"Label1", "Label2", "cb_From1", "cb_To1", "DateTimePicker1", "DateTimePicker2"})
        QCOMPARE(f->findChild<QWidget *>(QLatin1String(name))->parentWidget(), f->GroupBox1);
    // The end-date widgets belong to the window itself, not to GroupBox1, yet they lie inside the
    // group box's area, right of its centre.
    for (const char *name : {"cb_From2", "cb_To2", "DateTimePicker3", "DateTimePicker4"}) {
        QWidget *w = f->findChild<QWidget *>(QLatin1String(name));
        QCOMPARE(w->parentWidget(), f);
        QVERIFY2(f->GroupBox1->geometry().contains(w->geometry()), name);
        QVERIFY(w->geometry().left() > f->GroupBox1->geometry().center().x());
        QVERIFY(w->isVisible());
        QVERIFY(w->isEnabled());
    }
    for (const char *name : {"cb_From1", "cb_From2"})
        QCOMPARE(box(QLatin1String(name))->text(), QStringLiteral("з"));
    for (const char *name : {"cb_To1", "cb_To2"})
        QCOMPARE(box(QLatin1String(name))->text(), QStringLiteral("по"));
    for (const char *name : {"cb_From1", "cb_To1", "cb_From2", "cb_To2"})
        QVERIFY(!box(QLatin1String(name))->isChecked());
    for (int n = 1; n <= 4; ++n) {
        // All four pickers start at 2008-06-07 18:24:38.
        QCOMPARE(picker(n)->dateTimeValue(), at(2008, 6, 7));
        QCOMPARE(picker(n)->text(), QStringLiteral("07.06.2008"));
    }
    QCOMPARE(f->Query1->DatabaseName(), QStringLiteral("zapasy"));
    QCOMPARE(f->Query1->SQL().lines(), statements::contractsStored);
    QVERIFY(!f->Query1->CanModify());
    // With no box ticked, the list holds all five contracts.
    QCOMPARE(numbers(), (QStringList{"Д-1/2007", "Д-2/2008", "Д-3/2008", "Д-4/2008", "Д-5"}));
    // All ten navigator buttons; only moving ones can act on the read-only list.
    auto *nav = f->DBNavigator1;
    QCOMPARE(nav->VisibleButtons(), TDBNavigator::allButtons());
    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                   TDBNavigator::nbCancel, TDBNavigator::nbRefresh})
        QVERIFY(!nav->button(b)->isEnabled());
    QVERIFY(nav->button(TDBNavigator::nbNext)->isEnabled());

    // Tab order.
    const QStringList order = {"DBGrid1",         "cb_From1", "cb_To1",          "DateTimePicker1",
                               "DateTimePicker2", "cb_From2", "cb_To2",          "DateTimePicker3",
                               "DateTimePicker4", "DBNavigator1", "butt_Contragents", "butt_Exit"};
    QCOMPARE(focusChain(f, order), order);
}

void TestContracts::check_data()
{
    QTest::addColumn<QList<QDateTime>>("values");   // the four pickers
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<bool>>("warnings");       // after each click
    QTest::addColumn<QStringList>("contracts");      // the list after the last click, when no warning reset it ("today": Д-5)

    // All four bounds at the stored value: equal start and end must not warn.
    const QList<QDateTime> stored = {at(2008, 6, 7), at(2008, 6, 7), at(2008, 6, 7), at(2008, 6, 7)};
    // 10 March for the start against an end bound of 1 March: the second click warns.
    QTest::newRow("10 March against 1 March")
        << QList<QDateTime>{at(2008, 3, 10), at(2008, 6, 7), at(2008, 6, 7), at(2008, 3, 1)}
        << QStringList{"cb_From1", "cb_To2"} << QList<bool>{false, true} << QStringList{"today"};
    // Start bounds 1 January to 31 December, then an end bound of 1 June: the latest start (31
    // December) is after the earliest end (1 June), so the third click warns.
    QTest::newRow("latest start against earliest end")
        << QList<QDateTime>{at(2008, 1, 1), at(2008, 12, 31), at(2008, 6, 1), at(2008, 6, 30)}
        << QStringList{"cb_From1", "cb_To1", "cb_From2"} << QList<bool>{false, false, true} << QStringList{"today"};
    // Only start bounds are ticked, so there is no end to compare them with, and their reversed
    // order raises no warning.
    QTest::newRow("start bounds only, reversed")
        << QList<QDateTime>{at(2008, 12, 31), at(2008, 1, 1), at(2008, 6, 1), at(2008, 6, 30)}
        << QStringList{"cb_From1", "cb_To1"} << QList<bool>{false, false} << QStringList{};
    QTest::newRow("end bounds only, reversed")
        << QList<QDateTime>{at(2008, 1, 1), at(2008, 12, 31), at(2009, 6, 30), at(2008, 1, 1)}
        << QStringList{"cb_To2", "cb_From2"} << QList<bool>{false, false} << QStringList{};
    QTest::newRow("start equals end") << stored << QStringList{"cb_From1", "cb_From2"} << QList<bool>{false, false}
                                      << QStringList{"Д-3/2008", "Д-4/2008", "Д-5"};
    // One second later on the same day is enough to warn, because times are compared as well as
    // dates.
    QTest::newRow("same day, start a second later")
        << QList<QDateTime>{at(2008, 6, 7, QTime(18, 24, 39)), at(2008, 6, 7), at(2008, 6, 7), at(2008, 6, 7)}
        << QStringList{"cb_From2", "cb_From1"} << QList<bool>{false, true} << QStringList{"today"};
    QTest::newRow("same day, start a second earlier")
        << QList<QDateTime>{at(2008, 6, 7, QTime(18, 24, 37)), at(2008, 6, 7), at(2008, 6, 7), at(2008, 6, 7)}
        << QStringList{"cb_From1", "cb_From2"} << QList<bool>{false, false}
        << QStringList{"Д-3/2008", "Д-4/2008", "Д-5"};
    QTest::newRow("start before end")
        << QList<QDateTime>{at(2008, 1, 1), at(2008, 3, 1), at(2008, 6, 1), at(2008, 12, 31)}
        << QStringList{"cb_From1", "cb_To1", "cb_From2", "cb_To2"} << QList<bool>{false, false, false, false}
        << QStringList{"Д-2/2008"};
    // The first click, on From2 alone, warns about nothing. To1 brings in 1 July, which is later
    // than the end bound of 30 June, so only the last click warns.
    QTest::newRow("later of the start bounds counts")
        << QList<QDateTime>{at(2008, 1, 1), at(2008, 7, 1), at(2008, 6, 30), at(2009, 1, 1)}
        << QStringList{"cb_From2", "cb_From1", "cb_To1"} << QList<bool>{false, false, true} << QStringList{"today"};
    // The end bounds are 1 July and 10 June; the earlier one, 10 June, falls before the 15 June
    // start, so the click on To2 warns.
    QTest::newRow("earlier of the end bounds counts")
        << QList<QDateTime>{at(2008, 6, 15), at(2009, 1, 1), at(2008, 7, 1), at(2008, 6, 10)}
        << QStringList{"cb_From1", "cb_From2", "cb_To2"} << QList<bool>{false, false, true} << QStringList{"today"};
}

void TestContracts::check()
{
    QFETCH(QList<QDateTime>, values);
    QFETCH(QStringList, clicks);
    QFETCH(QList<bool>, warnings);
    QFETCH(QStringList, contracts);

    // The pickers are set directly, with no clicks, so nothing is checked or run until the first
    // box is clicked.
    for (int n = 1; n <= 4; ++n)
        picker(n)->setDateTimeValue(values.at(n - 1));
    bool warned = false;
    const QDate before = QDate::currentDate();
    for (int i = 0; i < clicks.size(); ++i) {
        // Counted before each click, so every click is checked for its own warning and not the
        // running total.
        const int before = m_boxes->count(QStringLiteral("warning"));
        click(box(clicks.at(i)));
        QCOMPARE(m_boxes->count(QStringLiteral("warning")) - before, warnings.at(i) ? 1 : 0);
        warned = warned || warnings.at(i);
    }
    QCOMPARE(m_boxes->count(QStringLiteral("error")), 0);
    for (const QString &c : clicks)
        QVERIFY(box(c)->isChecked());

    // The statement: the base line, then a line per ticked bound, in the order of the boxes.
    const QDate today = warned ? resetDay(before) : QDate();
    if (warned)
        QVERIFY(today.isValid());
    const auto text = [&](int n) { return uk(warned ? today : values.at(n - 1).date()); };
    QStringList lines{base};
    if (box("cb_From1")->isChecked())
        lines << QStringLiteral(" AND Contract.Data1>=\"%1\"").arg(text(1));
    if (box("cb_To1")->isChecked())
        lines << QStringLiteral(" AND Contract.Data1<=\"%1\"").arg(text(2));
    if (box("cb_From2")->isChecked())
        lines << QStringLiteral(" AND Contract.Data2>=\"%1\"").arg(text(3));
    if (box("cb_To2")->isChecked())
        lines << QStringLiteral(" AND Contract.Data2<=\"%1\"").arg(text(4));
    QCOMPARE(f_Contracts->Query1->SQL().lines(), lines);
    QVERIFY(f_Contracts->Query1->Active());
    // "today" stands for the list after a reset. With both bounds at today, only Д-5 starts and
    // ends on that day, and datedOn() gives it only when the run's day is still m_today.
    QCOMPARE(numbers(), contracts == QStringList{"today"} ? datedOn(today) : contracts);

    // A reset changes only the date: each picker keeps the time of day from the case.
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(picker(n)->dateTimeValue(), warned ? QDateTime(today, values.at(n - 1).time()) : values.at(n - 1));
}

// The warning as the user sees it: the real box, answered with Enter.
void TestContracts::warningResetsPickersToTodayKeepingTime()
{
    // Dropping the recorder lets the real box appear, so that BoxAnswer can see it and answer it.
    m_boxes.reset();
    const QList<QTime> times = {QTime(1, 2, 3), QTime(23, 0, 0), QTime(12, 30, 0), QTime(0, 0, 1)};
    const QList<QDate> dates = {QDate(2008, 3, 10), QDate(2007, 1, 1), QDate(2010, 5, 5), QDate(2008, 3, 1)};
    for (int n = 1; n <= 4; ++n)
        picker(n)->setDateTimeValue(QDateTime(dates.at(n - 1), times.at(n - 1)));
    {
        // Ticking From1 alone has no end bound to compare with, so no box may appear.
        BoxAnswer none;
        click(f_Contracts->cb_From1);
        QVERIFY(!none.box.seen);
    }
    BoxAnswer answer(Qt::Key_Return);
    QList<QDate> whileShown;
    // The picker dates are recorded while the box is open, to show that the reset comes only after
    // the box is closed.
    answer.whileShown = [&] {
        for (int n = 1; n <= 4; ++n)
            whileShown << picker(n)->date();
    };
    const QDate before = QDate::currentDate();
    click(f_Contracts->cb_To2);

    const BoxAnswer::Shown &b = answer.box;
    QVERIFY(b.seen);
    QVERIFY(b.answered);
    QCOMPARE(b.further, 0);
    QCOMPARE(b.caption, QStringLiteral("Товарня"));
    QCOMPARE(b.text, warningText);
    QCOMPARE(b.icon, QMessageBox::Warning);
    QCOMPARE(b.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(b.modality, Qt::ApplicationModal);   // every window of the program waits
    QVERIFY(!b.owned);
    QCOMPARE(whileShown, dates);   // the reset comes after the box is closed
    // Ticked or not, every picker shows today with its own time of day.
    const QDate today = resetDay(before);
    QVERIFY(today.isValid());
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(picker(n)->dateTimeValue(), QDateTime(today, times.at(n - 1)));
    QVERIFY(f_Contracts->cb_From1->isChecked());
    QVERIFY(f_Contracts->cb_To2->isChecked());
    QVERIFY(!f_Contracts->cb_To1->isChecked());
    QVERIFY(!f_Contracts->cb_From2->isChecked());
    QCOMPARE(f_Contracts->Query1->SQL().lines(),
             (QStringList{base, QStringLiteral(" AND Contract.Data1>=\"%1\"").arg(uk(today)),
                          QStringLiteral(" AND Contract.Data2<=\"%1\"").arg(uk(today))}));
    QCOMPARE(numbers(), datedOn(today));
}

void TestContracts::noWarningAfterReset()
{
    // Start 1 December against end 1 January: ticking From2 warns once and resets all four pickers
    // to today at 18:24:38.
    picker(1)->setDate(QDate(2008, 12, 1));
    picker(3)->setDate(QDate(2008, 1, 1));
    click(f_Contracts->cb_From1);
    click(f_Contracts->cb_From2);
    QCOMPARE(m_boxes->count(QStringLiteral("warning")), 1);
    // Start 18:24:38 today against end 18:24:38 today: equal, no warning.
    click(f_Contracts->cb_To1);
    click(f_Contracts->cb_To2);
    // The second click on To2 unticks it, and that untick also runs the comparison.
    click(f_Contracts->cb_To2);
    QCOMPARE(m_boxes->count(QStringLiteral("warning")), 1);
}

void TestContracts::untickingRunsTheCheck()
{
    picker(1)->setDate(QDate(2008, 1, 1));
    picker(3)->setDate(QDate(2008, 6, 1));
    picker(4)->setDate(QDate(2009, 1, 1));
    click(f_Contracts->cb_From1);
    click(f_Contracts->cb_From2);
    click(f_Contracts->cb_To2);
    QVERIFY(m_boxes->boxes.isEmpty());
    // A start date after the end bound, chosen without a click, is caught by the next untick.
    picker(1)->setDate(QDate(2008, 9, 1));
    QVERIFY(m_boxes->boxes.isEmpty());
    const QDate before = QDate::currentDate();
    click(f_Contracts->cb_To2);
    QCOMPARE(m_boxes->count(QStringLiteral("warning")), 1);
    // The warning does not undo the untick: To2 stays clear, and the statement keeps only the two
    // bounds still ticked.
    QVERIFY(!f_Contracts->cb_To2->isChecked());
    const QDate today = resetDay(before);
    QVERIFY(today.isValid());
    const QString t = uk(today);
    QCOMPARE(f_Contracts->Query1->SQL().lines(),
             (QStringList{base, QStringLiteral(" AND Contract.Data1>=\"%1\"").arg(t),
                          QStringLiteral(" AND Contract.Data2>=\"%1\"").arg(t)}));

    // Unticking every box brings back the base statement and every contract.
    click(f_Contracts->cb_From1);
    click(f_Contracts->cb_From2);
    QCOMPARE(f_Contracts->Query1->SQL().lines(), QStringList{base});
    QCOMPARE(numbers(), (QStringList{"Д-1/2007", "Д-2/2008", "Д-3/2008", "Д-4/2008", "Д-5"}));
}

void TestContracts::dateChangeAloneChangesNothing()
{
    click(f_Contracts->cb_From1);
    const QStringList lines = f_Contracts->Query1->SQL().lines();
    const QStringList before = numbers();
    int runs = 0;
    connect(f_Contracts->Query1, &TDataSet::dataSetChanged, this, [&] { ++runs; });
    picker(1)->setFocus();
    picker(1)->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(picker(1), Qt::Key_Down);
    // The Down key on the year section moves picker 1 from 2008 to 2007 without any click on a
    // box.
    QCOMPARE(picker(1)->dateTimeValue(), at(2007, 6, 7));
    // A date change alone must not re-run the query or rebuild the statement.
    QCOMPARE(runs, 0);
    QCOMPARE(f_Contracts->Query1->SQL().lines(), lines);
    QCOMPARE(numbers(), before);
    // Untick and tick again: the new date applies.
    click(f_Contracts->cb_From1);
    click(f_Contracts->cb_From1);
    QCOMPARE(f_Contracts->Query1->SQL().lines(),
             (QStringList{base, QStringLiteral(" AND Contract.Data1>=\"07.06.2007\"")}));
    // With Data1 from 7 June 2007, Д-1/2007, which starts on 2007-01-10, drops out.
    QCOMPARE(numbers(), (QStringList{"Д-2/2008", "Д-3/2008", "Д-4/2008", "Д-5"}));
}

void TestContracts::engineErrorKeepsTicksAndDates()
{
    picker(1)->setDate(QDate(2008, 12, 1));
    picker(3)->setDate(QDate(2008, 1, 1));
    click(f_Contracts->cb_From1);
    const QDate before = QDate::currentDate();
    {
        // For this click the alias names a database without the contracts.
        // The warning comes first and resets the pickers; then the engine refuses.
        WarehouseFixture other;
        // The contracts table is dropped only in this local database, which serves the one click
        // made inside the braces.
        other.exec(QStringLiteral("DROP TABLE Contract"));
        click(f_Contracts->cb_From2);
    }
    QCOMPARE(m_boxes->boxes.size(), 2);
    QCOMPARE(m_boxes->boxes.at(0).kind, QStringLiteral("warning"));
    QCOMPARE(m_boxes->boxes.at(1).kind, QStringLiteral("error"));
    QVERIFY2(m_boxes->boxes.at(1).text.contains(QStringLiteral("Contract")), qPrintable(m_boxes->texts().join('\n')));
    // After the engine error the query stays closed and the grid is empty, but the tick and the
    // reset dates remain.
    QVERIFY(!f_Contracts->Query1->Active());
    QVERIFY(gridRows(f_Contracts->DBGrid1).isEmpty());
    QVERIFY(f_Contracts->cb_From2->isChecked());
    const QDate today = resetDay(before);
    QVERIFY(today.isValid());
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(picker(n)->date(), today);
    // The next click tries again.
    click(f_Contracts->cb_From2);
    QVERIFY(f_Contracts->Query1->Active());
    QCOMPARE(m_boxes->boxes.size(), 2);
}

void TestContracts::closeAndShowAgain()
{
    picker(2)->setDate(QDate(2008, 6, 30));
    // With Data1 up to 30 June 2008, Д-5 (dated today) drops out of the list.
    click(f_Contracts->cb_To1);
    // This date is set without a tick, so it must survive hiding and showing the window without
    // affecting the statement.
    picker(3)->setDate(QDate(2008, 5, 5));
    const QStringList lines = f_Contracts->Query1->SQL().lines();
    const QStringList before = numbers();
    QCOMPARE(before, (QStringList{"Д-1/2007", "Д-2/2008", "Д-3/2008", "Д-4/2008"}));
    // Exit only hides the window, so the ticks, dates, statement and list must all be unchanged
    // when it is shown again.
    QTest::mouseClick(f_Contracts->butt_Exit, Qt::LeftButton);
    QVERIFY(!f_Contracts->isVisible());
    f_Contracts->showForm();
    QVERIFY(f_Contracts->cb_To1->isChecked());
    QCOMPARE(picker(3)->date(), QDate(2008, 5, 5));
    QCOMPARE(f_Contracts->Query1->SQL().lines(), lines);
    QCOMPARE(numbers(), before);
}

void TestContracts::contragentsButton()
{
    createForm(f_Contragents);
    QTest::mouseClick(f_Contracts->butt_Contragents, Qt::LeftButton);
    QVERIFY(f_Contragents->isVisible());
    // Unlike the goods button on the receipt window, this button leaves the contracts window
    // visible.
    QVERIFY(f_Contracts->isVisible());
    f_Contragents->closeForm();
}

QTEST_MAIN(TestContracts)
#include "tst_contracts.moc"
