#include "contracts.h"
#include "statbuy.h"
#include "statsell.h"

#include "core/formatsettings.h"
#include "docshelpers.h"
#include "localsql/query.h"
#include "recordingmessages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include "pickertest.h"

// A date typed into a picker of the statistics and contract windows: a click
// on its field and digits, then a click on a date box, which puts that date
// into the statement.
class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void typedDateReachesStatement_data();
    void typedDateReachesStatement();

private:
    std::unique_ptr<WarehouseFixture> m_db;
    RecordingMessages m_boxes;
};

void TestPickers::initTestCase()
{
    m_db = std::make_unique<WarehouseFixture>();
    docs::fillDocuments(*m_db);
}

void TestPickers::cleanupTestCase()
{
    m_db.reset();
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
}

void TestPickers::cleanup()
{
    destroyForm(f_StatBuy);
    destroyForm(f_StatSell);
    destroyForm(f_Contracts);
    m_boxes.boxes.clear();
}

void TestPickers::typedDateReachesStatement_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("picker");     // 1 or 2: the picker beside the box clicked
    QTest::addColumn<int>("field");      // the field clicked
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("condition");   // the statement's last line
    QTest::addColumn<QStringList>("keys");    // first column of the rows, sorted

    // Receipts: 1 on 1 June, 2 and 3 on 7 June, 4 on 15 July 2008 (its only
    // line with a goods item is one); sales: 1 on 5 June, 2 on 7 June, 3 on
    // 10 June, 4 on 1 July.
    QTest::newRow("purchases from, day") << "uk_UA" << "statbuy" << 1 << 0 << "20" << " AND I.Data>=\"20.06.2008\""
                                         << QStringList{"4"};
    QTest::newRow("purchases from, one digit") << "uk_UA" << "statbuy" << 1 << 0 << "2"
                                               << " AND I.Data>=\"02.06.2008\"" << QStringList{"2", "3", "4"};
    QTest::newRow("purchases to, month") << "uk_UA" << "statbuy" << 2 << 1 << "7" << " AND I.Data<=\"07.07.2008\""
                                         << QStringList{"1", "1", "2", "3"};
    QTest::newRow("sales to, day and month") << "uk_UA" << "statsell" << 2 << 0 << "0506"
                                             << " AND R.Data<=\"05.06.2008\"" << QStringList{"1", "1"};
    QTest::newRow("sales from, en_US day") << "en_US" << "statsell" << 1 << 1 << "8" << " AND R.Data>=\"6/8/2008\""
                                           << QStringList{"3", "4"};
    QTest::newRow("sales from, year") << "uk_UA" << "statsell" << 1 << 2 << "2009" << " AND R.Data>=\"07.06.2009\""
                                      << QStringList{};
    // Contracts start on 10 January 2007, 1 March and twice on 7 June 2008.
    QTest::newRow("contracts to, day") << "uk_UA" << "contracts" << 2 << 0 << "01"
                                       << " AND Contract.Data1<=\"01.06.2008\""
                                       << QStringList{"Д-1/2007", "Д-2/2008"};
    QTest::newRow("contracts from, year") << "uk_UA" << "contracts" << 1 << 2 << "2007"
                                          << " AND Contract.Data1>=\"07.06.2007\""
                                          << QStringList{"Д-2/2008", "Д-3/2008", "Д-4/2008"};
}

void TestPickers::typedDateReachesStatement()
{
    QFETCH(QString, locale);
    QFETCH(QString, window);
    QFETCH(int, picker);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, condition);
    QFETCH(QStringList, keys);
    app::FormatSettings::load(QLocale(locale));

    TForm *form = nullptr;
    TDateTimePicker *p = nullptr;
    QCheckBox *box = nullptr;
    TQuery *query = nullptr;
    TDBGrid *grid = nullptr;
    // The window's two pickers of the first range, their date boxes, its query and grid.
    auto take = [&](auto *f, QCheckBox *from, QCheckBox *to) {
        form = f;
        p = picker == 1 ? f->DateTimePicker1 : f->DateTimePicker2;
        box = picker == 1 ? from : to;
        query = f->Query1;
        grid = f->DBGrid1;
    };
    if (window == "statbuy") {
        Tf_StatBuy *f = createForm(f_StatBuy);
        take(f, f->cb_From, f->cb_To);
    } else if (window == "statsell") {
        Tf_StatSell *f = createForm(f_StatSell);
        take(f, f->cb_From, f->cb_To);
    } else {
        Tf_Contracts *f = createForm(f_Contracts);
        take(f, f->cb_From1, f->cb_To1);
    }
    form->showForm();
    QVERIFY(QTest::qWaitForWindowActive(form));

    QTest::mouseClick(pickerEdit(p), Qt::LeftButton, {}, fieldPoint(pickerEdit(p), field));
    QVERIFY(p->hasFocus());
    QTest::keyClicks(p, typed);
    const QStringList statement = query->SQL().lines();
    // The date box's click leaves the picker and builds the statement.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(box->isChecked());
    QVERIFY2(m_boxes.boxes.isEmpty(), qPrintable(m_boxes.texts().join('\n')));
    QVERIFY(query->SQL().lines() != statement);
    QCOMPARE(query->SQL().lines().size(), 2);
    QCOMPARE(query->SQL().lines().last(), condition);
    const QString shown = condition.section(QLatin1Char('"'), 1, 1);
    QCOMPARE(pickerEdit(p)->text(), shown);   // and the picker still shows it
    QStringList got = docs::column(gridRows(grid), 0);
    got.sort();
    QCOMPARE(got, keys);
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
