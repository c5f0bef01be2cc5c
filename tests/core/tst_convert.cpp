#include "core/convert.h"
#include "core/exceptions.h"
#include "core/formatsettings.h"

#include <QtTest>
#include <cmath>

// The core library: text to number with the platform's rules, by the
// locale's decimal separator, and the locale's short-date format.
class TestConvert : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and after each of its data rows. It restores the C locale, so
    // the integer tests, which load no locale, never see a locale left over from a float row.
    void cleanup() { app::FormatSettings::load(QLocale::c()); }
    void strToFloat_data();
    void strToFloat();
    void extendedPrecision();
    void strToInt_data();
    void strToInt();
    void strToInt64_data();
    void strToInt64();
    void shortDateFormat_data();
    void shortDateFormat();
};

void TestConvert::strToFloat_data()
{
    // The value column is read only when valid is true. Refused rows carry 0.0 as a placeholder,
    // because a refused text raises an exception and returns nothing.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    // Comma locale: only the comma separates the fraction.
    QTest::newRow("uk comma") << "uk_UA" << "12,5" << true << 12.5;
    // Under uk_UA the full stop is not a separator at all. "12.5" is therefore refused outright,
    // rather than being read as 125 or cut off at 12.
    QTest::newRow("uk full stop refused") << "uk_UA" << "12.5" << false << 0.0;
    QTest::newRow("uk thousands refused") << "uk_UA" << "1 000,5" << false << 0.0;
    // At most one separator is allowed. A separator with digits on only one side is still a number
    // (",5" gives 0.5, "5," gives 5.0), but a separator standing alone has no digits and fails.
    QTest::newRow("uk two separators") << "uk_UA" << "1,2,3" << false << 0.0;
    QTest::newRow("uk leading separator") << "uk_UA" << ",5" << true << 0.5;
    QTest::newRow("uk trailing separator") << "uk_UA" << "5," << true << 5.0;
    QTest::newRow("uk separator alone") << "uk_UA" << "," << false << 0.0;
    // Full-stop locale.
    QTest::newRow("en full stop") << "en_US" << "12.5" << true << 12.5;
    QTest::newRow("en comma refused") << "en_US" << "12,5" << false << 0.0;
    QTest::newRow("en thousands refused") << "en_US" << "1,000.5" << false << 0.0;
    // Blanks before and after, signs.
    QTest::newRow("blanks around") << "en_US" << "   42  " << true << 42.0;
    QTest::newRow("blank inside") << "en_US" << "4 2" << false << 0.0;
    QTest::newRow("blank after sign") << "en_US" << "- 42" << false << 0.0;
    QTest::newRow("tab refused") << "en_US" << "\t42" << false << 0.0;
    QTest::newRow("minus") << "en_US" << "-3.25" << true << -3.25;
    QTest::newRow("plus") << "en_US" << "+3.25" << true << 3.25;
    QTest::newRow("two signs") << "en_US" << "+-3" << false << 0.0;
    QTest::newRow("sign alone") << "en_US" << "-" << false << 0.0;
    // Exponents.
    QTest::newRow("exponent") << "en_US" << "1.5E3" << true << 1500.0;
    // The exponent marker may be upper or lower case, and it works the same in a comma locale:
    // "25e-1" gives 25 × 10^-1 = 2.5 under uk_UA.
    QTest::newRow("small e, negative") << "uk_UA" << "25e-1" << true << 2.5;
    QTest::newRow("exponent plus") << "en_US" << "2E+2" << true << 200.0;
    // The exponent needs at least one digit after its optional sign, and it must be a whole
    // number. So "2E", "2E-", "E5" and "2E1.5" are all refused.
    QTest::newRow("exponent without digits") << "en_US" << "2E" << false << 0.0;
    QTest::newRow("exponent sign only") << "en_US" << "2E-" << false << 0.0;
    QTest::newRow("exponent alone") << "en_US" << "E5" << false << 0.0;
    QTest::newRow("exponent fraction") << "en_US" << "2E1.5" << false << 0.0;
    // Overflow and underflow are treated differently. 1E5000 is beyond even the extended range and
    // is refused, while 1E-5000 is too small and is accepted as 0.
    QTest::newRow("beyond extended range") << "en_US" << "1E5000" << false << 0.0;
    QTest::newRow("underflow taken") << "en_US" << "1E-5000" << true << 0.0;
    // What the C library would take but the platform does not.
    QTest::newRow("hexadecimal float") << "en_US" << "0x1p3" << false << 0.0;
    QTest::newRow("inf") << "en_US" << "inf" << false << 0.0;
    QTest::newRow("nan") << "en_US" << "nan" << false << 0.0;
    QTest::newRow("empty") << "en_US" << "" << false << 0.0;
    QTest::newRow("blanks only") << "uk_UA" << "   " << false << 0.0;
    QTest::newRow("arabic-indic digit") << "en_US" << QString::fromUtf8("\u0661") << false << 0.0;
    QTest::newRow("letters after") << "en_US" << "12abc" << false << 0.0;
}

void TestConvert::strToFloat()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    // The locale is loaded before the conversion, because the decimal separator StrToFloat accepts
    // comes from app::FormatSettings.
    app::FormatSettings::load(QLocale(locale));
    if (valid) {
        // The extended result is narrowed to double so it can be compared with the double column.
        // Every accepted value in the table (12.5, 0.5, -3.25, 1500, and so on) is exact in a
        // double, so nothing is lost.
        QCOMPARE(double(StrToFloat(text)), value);
        return;
    }
    try {
        StrToFloat(text);
        QFAIL("accepted");
    } catch (const EConvertError &e) {
        // The exception text quotes the input unchanged inside single quotes. For example, "12.5"
        // under uk_UA gives "'12.5' is not a valid floating point value".
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
}

// The value keeps the 64-bit significand of the extended type.
void TestConvert::extendedPrecision()
{
    app::FormatSettings::load(QLocale(QStringLiteral("en_US")));
    // The parsed 0.1 must equal the long double nearest to 0.1, and must differ from the double
    // 0.1 widened afterwards. Together these show the text is not parsed through double first.
    QCOMPARE(StrToFloat(QStringLiteral("0.1")), 0.1L);
    QVERIFY(StrToFloat(QStringLiteral("0.1")) != static_cast<long double>(0.1));
    // 18446744073709551615 is 2^64−1. It is exact only with a 64-bit significand, since a double
    // rounds it to 2^64. 1E4000 is far past the largest double, about 1.8E308.
    QCOMPARE(StrToFloat(QStringLiteral("18446744073709551615")), 18446744073709551615.0L);
    QCOMPARE(StrToFloat(QStringLiteral("1E4000")), 1E4000L);
}

void TestConvert::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "12" << true << 12;
    QTest::newRow("leading zeros") << "007" << true << 7;
    // Unlike StrToFloat, blanks are allowed only before the number. "12 " and "1 2" are refused.
    QTest::newRow("blanks before") << "  12" << true << 12;
    QTest::newRow("blank after") << "12 " << false << 0;
    QTest::newRow("blank inside") << "1 2" << false << 0;
    QTest::newRow("minus") << "-12" << true << -12;
    QTest::newRow("plus") << "+12" << true << 12;
    QTest::newRow("blank after sign") << "- 12" << false << 0;
    // The exact 32-bit limits are accepted, and one step past either limit is refused. Overflow
    // raises an error instead of wrapping, even for a 20-digit text.
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("min") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("above max") << "2147483648" << false << 0;
    QTest::newRow("below min") << "-2147483649" << false << 0;
    QTest::newRow("far above") << "99999999999999999999" << false << 0;
    // A hexadecimal number is marked by "$" or by "0x"/"0X", in any letter case. A sign and
    // leading blanks may come before the prefix, so "-$10" gives -16 and " $A" gives 10.
    QTest::newRow("dollar hex") << "$1F" << true << 31;
    QTest::newRow("0x hex") << "0x1f" << true << 31;
    QTest::newRow("0X hex") << "0X10" << true << 16;
    QTest::newRow("negative hex") << "-$10" << true << -16;
    QTest::newRow("blanks before hex") << " $A" << true << 10;
    // Eight hex digits fill all 32 bits and are taken as a bit pattern, so "$FFFFFFFF" gives -1
    // rather than overflowing. A ninth significant digit is refused. A prefix with no digits, or a
    // non-hex digit, also fails.
    QTest::newRow("hex all bits") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex too long") << "$100000000" << false << 0;
    QTest::newRow("hex without digits") << "$" << false << 0;
    QTest::newRow("0x without digits") << "0x" << false << 0;
    QTest::newRow("hex bad digit") << "$1G" << false << 0;
    // Integers take no separator and no exponent in any locale, so even "12,0" is refused.
    QTest::newRow("decimal fraction") << "12,0" << false << 0;
    QTest::newRow("decimal point") << "12.0" << false << 0;
    QTest::newRow("exponent") << "1E2" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "  " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
}

// No locale is loaded here. The rows rely on cleanup having restored the C locale, and integer
// parsing is expected to ignore the separator anyway.
void TestConvert::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    if (valid) {
        QCOMPARE(StrToInt(text), value);
        return;
    }
    try {
        StrToInt(text);
        QFAIL("accepted");
    } catch (const EConvertError &e) {
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestConvert::strToInt64_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("value");

    // Values that overflow StrToInt, such as 2^32 and -2^31−1, fit here. The limits move to ±2^63
    // and keep the same rule: the exact limit is accepted, and one past it is refused.
    QTest::newRow("ten digits") << "4294967296" << true << qint64(4294967296LL);
    QTest::newRow("above 32 bits, negative") << "-2147483649" << true << qint64(-2147483649LL);
    QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
    QTest::newRow("above max") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("below min") << "-9223372036854775809" << false << qint64(0);
    QTest::newRow("far above") << "99999999999999999999" << false << qint64(0);
    QTest::newRow("blanks before, sign") << "  +12" << true << qint64(12);
    QTest::newRow("blank after") << "12 " << false << qint64(0);
    // The hex rules scale to 64 bits. "$100000000", refused by StrToInt, gives 2^32 here. Sixteen
    // F digits are the bit pattern of -1, and seventeen significant digits are refused.
    QTest::newRow("hex beyond 32 bits") << "$100000000" << true << qint64(4294967296LL);
    QTest::newRow("hex all bits") << "0xFFFFFFFFFFFFFFFF" << true << qint64(-1);
    QTest::newRow("negative hex") << "-$10" << true << qint64(-16);
    QTest::newRow("hex too long") << "$10000000000000000" << false << qint64(0);
    QTest::newRow("letters") << "xyz" << false << qint64(0);
    QTest::newRow("decimal fraction") << "12,5" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
}

// The 64-bit conversion of integer fields keeps StrToInt's rules and message.
void TestConvert::strToInt64()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    if (valid) {
        QCOMPARE(StrToInt64(text), value);
        return;
    }
    try {
        StrToInt64(text);
        QFAIL("accepted");
    } catch (const EConvertError &e) {
        // This is the same message text as StrToInt, so callers cannot tell from the message which
        // width refused the text.
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestConvert::shortDateFormat_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("noDate");   // the locale's separators, a month 13
    QTest::addColumn<QString>("number");   // 1476.5 in the locale's text
    // Each row gives 7 June 2008 in the locale's short-date form. uk_UA and de_DE use dotted
    // day-month-year with leading zeros, en_US puts the month first without leading zeros, and
    // en_GB is slash-separated with the day first.
    QTest::newRow("uk_UA") << "uk_UA" << "07.06.2008" << "," << "07.13.2008" << "1476,5";
    QTest::newRow("en_US") << "en_US" << "6/7/2008" << "." << "13/7/2008" << "1476.5";
    QTest::newRow("de_DE") << "de_DE" << "07.06.2008" << "," << "07.13.2008" << "1476,5";
    QTest::newRow("en_GB") << "en_GB" << "07/06/2008" << "." << "07/13/2008" << "1476.5";
}

void TestConvert::shortDateFormat()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, decimal);
    QFETCH(QString, noDate);
    QFETCH(QString, number);
    app::FormatSettings::load(QLocale(locale));
    const QDate day(2008, 6, 7);
    // dateToStr and strToDate must round-trip. The text produced for a date reads back as the same
    // date.
    QCOMPARE(app::FormatSettings::dateToStr(day), text);
    QCOMPARE(app::FormatSettings::strToDate(text), day);
    QCOMPARE(QString(app::FormatSettings::decimalSeparator()), decimal);
    // noDate puts 13 in the month position. strToDate must answer with an invalid QDate, rather
    // than throwing or rolling over into the next year.
    QVERIFY(!app::FormatSettings::strToDate(noDate).isValid());
    // floatToStr writes no thousands separator: 1476.5 becomes "1476,5" or "1476.5", with only the
    // decimal separator changing.
    QCOMPARE(app::FormatSettings::floatToStr(1476.5), number);
    // A negative fraction keeps its leading zero and the locale's separator, for example "-0,25"
    // under uk_UA.
    QCOMPARE(app::FormatSettings::floatToStr(-0.25), QStringLiteral("-0") + decimal + QStringLiteral("25"));
    // The C locale is restored here as well as in cleanup, so the dates and separators of this row
    // are gone at once.
    app::FormatSettings::load(QLocale::c());
}

// No widgets are created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
