/*
 * Checks MonthlyPayment against two tables: one of known answers and one of expected exceptions.
 * Each data function fills QtTest rows that the matching slot reads back with QFETCH, by column
 * name and type. The payment slot compares the returned int. The errors slot expects an Exception
 * whose class name and message match the row. roundingModeKept checks that the caller's
 * floating-point rounding mode survives the call.
 */
#include "Unit2.h"

#include "core/exceptions.h"

#include <QtTest>
#include <cfenv>

// The monthly payment: known answers, rounding of halves, and the errors.
class TestPayment : public QObject {
    Q_OBJECT
private slots:
    void payment_data();
    void payment();
    void errors_data();
    void errors();
    void roundingModeKept();
};

void TestPayment::payment_data()
{
    // The L suffix on every literal keeps each value long double, matching the column type that
    // QFETCH reads back.
    QTest::addColumn<long double>("amount");
    QTest::addColumn<long double>("rate");
    QTest::addColumn<int>("term");
    QTest::addColumn<int>("expected");

    // The answers fit amount plus term/12 times rate/100 times amount, divided by term: 1000 +
    // 0.12·1000 = 1120, and 1120/12 = 93.33, which rounds to 93.
    QTest::newRow("1000 at 12% for 12") << 1000.0L << 12.0L << 12 << 93;
    QTest::newRow("10000 at 10% for 24") << 10000.0L << 10.0L << 24 << 500;
    // With rate 0 the payment is amount/term, so these rows land exactly on halves. 0.5 rounds to
    // 0, 1.5 and 2.5 to 2, 3.5 to 4, and -2.5 to -2, which is round-half-to-even.
    QTest::newRow("half to even: 0.5") << 1.0L << 0.0L << 2 << 0;
    QTest::newRow("half to even: 1.5") << 3.0L << 0.0L << 2 << 2;
    QTest::newRow("half to even: 2.5") << 5.0L << 0.0L << 2 << 2;
    QTest::newRow("half to even: -2.5") << -5.0L << 0.0L << 2 << -2;
    QTest::newRow("half to even: 3.5") << 7.0L << 0.0L << 2 << 4;
    QTest::newRow("500 over 3") << 500.0L << 0.0L << 3 << 167;
    QTest::newRow("negative term") << 1200.0L << 0.0L << -12 << -100;
    // 1200 + (-12/12)·0.1·1200 = 1080, and 1080/-12 = -90.
    QTest::newRow("negative term with interest") << 1200.0L << 10.0L << -12 << -90;
    QTest::newRow("zero amount") << 0.0L << 15.0L << 6 << 0;
    QTest::newRow("fractional rate") << 20000.0L << 18.5L << 12 << 1975;
    QTest::newRow("one month") << 100.0L << 12.0L << 1 << 101;
    // 1000 + 7/12 * 0.1 * 10 = 1000.58333...; over 7 months 142.94...
    QTest::newRow("term not a multiple of 12") << 1000.0L << 0.1L << 7 << 143;
    QTest::newRow("largest payment") << 2147483647.0L << 0.0L << 1 << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    QTest::newRow("smallest payment") << -2147483648.0L << 0.0L << 1 << int(-2147483647 - 1);
    // The product of the two tiny values is far below the smallest normal long double; the payment
    // rounds to 0 and no exception is expected.
    QTest::newRow("underflow is no error") << 1e-4940L << 1e-10L << 12 << 0;
}

void TestPayment::payment()
{
    QFETCH(long double, amount);
    QFETCH(long double, rate);
    QFETCH(int, term);
    QFETCH(int, expected);
    QCOMPARE(MonthlyPayment(amount, rate, term), expected);
}

void TestPayment::errors_data()
{
    QTest::addColumn<long double>("amount");
    QTest::addColumn<long double>("rate");
    QTest::addColumn<int>("term");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("message");

    QTest::newRow("term 0") << 1000.0L << 12.0L << 0 << "EZeroDivide" << "Floating point division by zero";
    QTest::newRow("term 0, rate 0") << 5.0L << 0.0L << 0 << "EZeroDivide" << "Floating point division by zero";
    // With a zero amount the division is 0/0, which is an invalid operation rather than a division
    // by zero.
    QTest::newRow("term 0, amount 0") << 0.0L << 12.0L << 0 << "EInvalidOp" << "Invalid floating point operation";
    QTest::newRow("term 0, everything 0") << 0.0L << 0.0L << 0 << "EInvalidOp" << "Invalid floating point operation";
    QTest::newRow("overflow of rate times amount") << 1e4930L << 1e10L << 12 << "EOverflow" << "Floating point overflow";
    QTest::newRow("overflow of the interest") << 1e4930L << 1e4L << 100000 << "EOverflow" << "Floating point overflow";
    QTest::newRow("overflow of the sum") << 1.1e4932L << 100.0L << 12 << "EOverflow" << "Floating point overflow";
    // 1e4930 times 1e10 overflows before the division by term 0 is reached, so overflow is the
    // error reported.
    QTest::newRow("overflow before division by zero") << 1e4930L << 1e10L << 0 << "EOverflow" << "Floating point overflow";
    QTest::newRow("above 32 bits") << 2147483648.0L << 0.0L << 1 << "ERangeError"
                                   << "The monthly payment is outside the range from -2147483648 to 2147483647";
    QTest::newRow("below 32 bits") << -2147483649.0L << 0.0L << 1 << "ERangeError"
                                   << "The monthly payment is outside the range from -2147483648 to 2147483647";
    // 1e4000/12 is finite but far outside int, so this is a range error, not an overflow.
    QTest::newRow("huge but finite") << 1e4000L << 0.0L << 12 << "ERangeError"
                                     << "The monthly payment is outside the range from -2147483648 to 2147483647";
}

void TestPayment::errors()
{
    QFETCH(long double, amount);
    QFETCH(long double, rate);
    QFETCH(int, term);
    QFETCH(QString, className);
    QFETCH(QString, message);
    try {
        const int payment = MonthlyPayment(amount, rate, term);
        QFAIL(qPrintable(QStringLiteral("no failure; payment %1").arg(payment)));
    } catch (const Exception &e) {
        QCOMPARE(QString::fromLatin1(e.className()), className);
        QCOMPARE(e.message(), message);
    }
}

void TestPayment::roundingModeKept()
{
    // 5/2 is exactly 2.5, so upward rounding may only affect the final rounding to int, which must
    // still give 2.
    std::fesetround(FE_UPWARD);
    const int payment = MonthlyPayment(5.0L, 0.0L, 2);
    const int mode = std::fegetround();
    // The mode is restored before the comparisons, because a failing QCOMPARE returns at once and
    // would leave FE_UPWARD set for the rest of the run.
    std::fesetround(FE_TONEAREST);
    QCOMPARE(payment, 2);
    QCOMPARE(mode, FE_UPWARD);
}

QTEST_GUILESS_MAIN(TestPayment)
#include "tst_payment.moc"
