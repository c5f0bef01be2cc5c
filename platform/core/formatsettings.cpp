/*
 * Holds the process-wide date and number conventions in one function-local static, which load()
 * replaces from a QLocale and every other method reads. Until load() runs, the values are those of
 * the C locale with a "dd.MM.yyyy" short date and '.' as the decimal separator. Date text is both
 * written and parsed with the stored short-date pattern, and floats are written with the stored
 * separator.
 */
#include "core/formatsettings.h"

#include <QDateTime>
#include <cmath>

namespace app {

namespace {
struct Settings {
    QLocale locale = QLocale::c();
    QString shortDate = QStringLiteral("dd.MM.yyyy");
    QChar decimal = QLatin1Char('.');
    bool loaded = false;
};

Settings &settings()
{
    static Settings s;
    return s;
}

// Widen every run of year letters outside quotes to four digits.
QString fourDigitYear(const QString &pattern)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        // A quote toggles literal text, so a y inside quotes is copied as it is. A doubled quote
        // toggles twice and leaves the state unchanged.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        // Any run of y outside quotes, one letter long or four, becomes exactly "yyyy": "d/M/yy"
        // turns into "d/M/yyyy".
        if (!quoted && c == QLatin1Char('y')) {
            int j = i;
            while (j < pattern.size() && pattern.at(j) == QLatin1Char('y'))
                ++j;
            out += QStringLiteral("yyyy");
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}
} // namespace

void FormatSettings::load(const QLocale &locale)
{
    Settings &s = settings();
    s.locale = locale;
    s.shortDate = fourDigitYear(locale.dateFormat(QLocale::ShortFormat));
    const QString dec = locale.decimalPoint();
    // Only the first character of the locale's decimal point is kept, with '.' used when it is
    // empty.
    s.decimal = dec.isEmpty() ? QLatin1Char('.') : dec.at(0);
    s.loaded = true;
}

const QLocale &FormatSettings::locale()
{
    return settings().locale;
}

QString FormatSettings::shortDateFormat()
{
    return settings().shortDate;
}

QChar FormatSettings::decimalSeparator()
{
    return settings().decimal;
}

QString FormatSettings::dateToStr(const QDate &date)
{
    return date.toString(settings().shortDate);
}

QString FormatSettings::dateTimeToStr(const QDateTime &dateTime)
{
    const QTime t = dateTime.time();
    QString text = dateToStr(dateTime.date());
    // Midnight counts as no time, so a value at exactly 0:00:00 prints as the date alone.
    if (t.isValid() && t != QTime(0, 0))
        text += QLatin1Char(' ') + t.toString(QStringLiteral("H:mm:ss"));
    return text;
}

QDate FormatSettings::strToDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDate d = QDate::fromString(trimmed, settings().shortDate);
    return d;
}

QString FormatSettings::floatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::number(value, 'g', 15);
    // Qt writes "1e+20"; keep the exponent in capitals, no leading zeros.
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mant = text.left(e);
        QString exp = text.mid(e + 1);
        QChar sign = exp.at(0);
        exp = exp.mid(1);
        // Example: 1e-5 arrives as "1e-05" and leaves as "1E-5"; a lone zero exponent digit is
        // kept.
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        text = mant + QLatin1Char('E') + (sign == QLatin1Char('-') ? QStringLiteral("-") : QStringLiteral("+")) + exp;
    }
    // Runs after the exponent is rebuilt, so with ',' the value 1.5e20 reads "1,5E+20". NAN and
    // INF return earlier and never get the separator.
    if (settings().decimal != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), settings().decimal);
    return text;
}

} // namespace app
