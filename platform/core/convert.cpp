/*
 * Converts text to long double, int and qint64, throwing EConvertError naming the text when its
 * form or range is wrong. StrToFloat checks the text against the platform's float syntax while
 * rebuilding it as a C number, so the user's decimal separator becomes '.'. It then hands that
 * copy to strtold_l under a C numeric locale kept in one static object. StrToInt and StrToInt64
 * share one template that reads decimal or hex digits itself, with no C library call.
 */
#include "core/convert.h"

#include "core/exceptions.h"
#include "core/formatsettings.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Value of one hex digit in either case, or -1 for any other character, which the caller takes as
// a malformed number.
int hexValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

[[noreturn]] void notFloat(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

[[noreturn]] void notInteger(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// strtold in the C locale, whatever the process locale is.
class CLocale {
public:
    CLocale() : m_locale(newlocale(LC_NUMERIC_MASK, "C", locale_t(0))) {}
    ~CLocale()
    {
        if (m_locale)
            freelocale(m_locale);
    }
    // Copying is deleted because two copies would each free the same locale_t in their
    // destructors.
    CLocale(const CLocale &) = delete;
    CLocale &operator=(const CLocale &) = delete;
    locale_t get() const { return m_locale; }

private:
    locale_t m_locale;
};

} // namespace

long double StrToFloat(const QString &text)
{
    const QChar separator = app::FormatSettings::decimalSeparator();
    const int n = text.size();
    int i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    // Trailing blanks are dropped as well as leading ones, so i..end spans only the number.
    int end = n;
    while (end > i && text.at(end - 1) == QLatin1Char(' '))
        --end;

    // Rebuild the number in C syntax while checking its form.
    QByteArray c;
    c.reserve(end - i + 1);
    if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        c += char(text.at(i++).unicode());
    // Digits before and after the separator are counted together, so ".5" and "5." pass while a
    // lone separator or sign is rejected.
    int digits = 0;
    while (i < end && isDigit(text.at(i))) {
        c += char(text.at(i++).unicode());
        ++digits;
    }
    if (i < end && text.at(i) == separator) {
        c += '.';
        ++i;
        while (i < end && isDigit(text.at(i))) {
            c += char(text.at(i++).unicode());
            ++digits;
        }
    }
    if (digits == 0)
        notFloat(text);
    // An exponent needs at least one digit of its own: "1e" and "1e+" throw, while "1E5" is copied
    // as "1e5".
    if (i < end && (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e'))) {
        c += 'e';
        ++i;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            c += char(text.at(i++).unicode());
        int expDigits = 0;
        while (i < end && isDigit(text.at(i))) {
            c += char(text.at(i++).unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            notFloat(text);
    }
    // Anything left over, such as a second separator or a thousands separator, makes the whole
    // text invalid.
    if (i != end)
        notFloat(text);

    // Built once, on the first call, and shared by all later calls.
    static const CLocale cLocale;
    errno = 0;
    char *stop = nullptr;
    const long double value = strtold_l(c.constData(), &stop, cLocale.get());
    // The rebuilt text must be consumed in full; a shorter parse is reported as not a number.
    if (stop != c.constData() + c.size())
        notFloat(text);
    // Beyond the extended range; a result that underflows to a tiny or zero value is taken.
    if (std::isinf(value))
        notFloat(text);
    return value;
}

namespace {

// The integer rules of StrToInt for a signed type of any width: decimal
// digits within its range, or at most as many hex digits as its bits hold,
// taken as its bit pattern.
template <typename Signed, typename Unsigned>
Signed parseInteger(const QString &text)
{
    const int n = text.size();
    int i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }

    bool hex = false;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }

    // Rejects empty text and a sign or prefix with no digits behind it, such as "-", "$" or "0x".
    if (i == n)
        notInteger(text);

    if (hex) {
        Unsigned value = 0;
        for (; i < n; ++i) {
            const int d = hexValue(text.at(i));
            // Before each shift the value must fit in four fewer bits (0x0FFFFFFF for 32 bits), so
            // the shift never loses a set bit and an overlong number throws.
            if (d < 0 || value > (std::numeric_limits<Unsigned>::max() >> 4))
                notInteger(text);
            value = Unsigned(value << 4) | Unsigned(d);
        }
        // A minus sign negates the pattern modulo the type's width: for 32 bits, "$FFFFFFFF" gives
        // -1 and "-$1" gives -1 as well.
        return Signed(negative ? Unsigned(Unsigned(0) - value) : value);
    }

    // The negative limit is one larger because the signed range is asymmetric: for 32 bits it is
    // 2147483647 positive and 2147483648 before negation.
    const Unsigned limit = Unsigned(std::numeric_limits<Signed>::max()) + (negative ? 1u : 0u);
    Unsigned value = 0;
    for (; i < n; ++i) {
        if (!isDigit(text.at(i)))
            notInteger(text);
        const Unsigned d = Unsigned(text.at(i).unicode() - '0');
        // Rejects before multiplying, so value*10+d never exceeds limit. For "2147483648" the
        // check stops at value 214748364, d 8: (2147483647-8)/10 is 214748363, too small. With a
        // minus sign, (2147483648-8)/10 is 214748364, so it passes and the negation yields the
        // most negative int.
        if (value > (limit - d) / 10)
            notInteger(text);
        value = value * 10 + d;
    }
    return Signed(negative ? Unsigned(Unsigned(0) - value) : value);
}

} // namespace

int StrToInt(const QString &text)
{
    return parseInteger<qint32, quint32>(text);
}

qint64 StrToInt64(const QString &text)
{
    return parseInteger<qint64, quint64>(text);
}
