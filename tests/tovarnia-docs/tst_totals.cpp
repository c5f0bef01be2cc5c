// The grand totals of the receipt and sale windows: the sum of the lines as
// their exact decimal sum, a real field in its default text form.
#include "Sell.h"
#include "buy.h"

#include "core/formatsettings.h"
#include "dataset/dataset.h"
#include "demodata.h"
#include "formtest.h"
#include "localsql/query.h"
#include "recordingmessages.h"
#include "schema.h"
#include "warehousefixture.h"

#include <QLineEdit>
#include <QtTest>
#include <memory>

class TestTotals : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void demoTotals_data();
    void demoTotals();
    void equalLinesSumExactly_data();
    void equalLinesSumExactly();

private:
    std::unique_ptr<WarehouseFixture> m_db;
    std::unique_ptr<RecordingMessages> m_boxes;
};

void TestTotals::init()
{
    m_boxes = std::make_unique<RecordingMessages>();
    m_db = std::make_unique<WarehouseFixture>();
}

void TestTotals::cleanup()
{
    destroyForm(f_Buy);
    destroyForm(f_Sell);
    m_db.reset();
    m_boxes.reset();
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
}

// The demo warehouse (make_warehouse's data): the lines' exact decimal sums
// are 5654382.85 for the receipts and 715579.43 for the sales (worked out in
// decimal from the stored quantities and prices).
void TestTotals::demoTotals_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("receipts");
    QTest::addColumn<QString>("sales");
    QTest::newRow("uk_UA") << "uk_UA" << "5654382,85" << "715579,43";
    QTest::newRow("en_US") << "en_US" << "5654382.85" << "715579.43";
}

void TestTotals::demoTotals()
{
    QFETCH(QString, locale);
    QFETCH(QString, receipts);
    QFETCH(QString, sales);
    app::FormatSettings::load(QLocale(locale));
    warehouse::fillDemo(warehouse::SqliteFile(m_db->databasePath(), false), warehouse::DemoOptions());
    createForm(f_Buy);
    createForm(f_Sell);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    f_Buy->showForm();
    f_Sell->showForm();
    QCOMPARE(f_Buy->DBEdit2->text(), receipts);
    QCOMPARE(f_Sell->DBEdit2->text(), sales);
    // A real field, also where every line's value is whole.
    QCOMPARE(f_Buy->Query3->Fields(0)->DataType(), TFieldType::Float);
    QCOMPARE(f_Sell->Query2->Fields(0)->DataType(), TFieldType::Float);
}

// A thousand equal lines, whose naive sum shows a tail even at the 15
// digits of the default text form.
void TestTotals::equalLinesSumExactly_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("total");
    QTest::newRow("1 at 0,10: naive 99,9999999999986") << "(1, 0.1)" << "100";
    QTest::newRow("1 at 19,99: naive 19990,0000000001") << "(1, 19.99)" << "19990";
    QTest::newRow("3 at 12,37: naive 37110,0000000004") << "(3, 12.37)" << "37110";
}

void TestTotals::equalLinesSumExactly()
{
    QFETCH(QString, line);
    QFETCH(QString, total);
    QStringList rows;
    for (int i = 0; i < 1000; ++i)
        rows << line;
    m_db->exec("INSERT INTO IncomeComp (QuantityInc, PricePurch) VALUES " + rows.join(','));
    m_db->exec("INSERT INTO RealizComp (Quantity, PriceRealiz) VALUES " + rows.join(','));
    createForm(f_Buy);
    createForm(f_Sell);
    f_Buy->showForm();
    f_Sell->showForm();
    QCOMPARE(f_Buy->DBEdit2->text(), total);
    QCOMPARE(f_Sell->DBEdit2->text(), total);
}

QTEST_MAIN(TestTotals)
#include "tst_totals.moc"
