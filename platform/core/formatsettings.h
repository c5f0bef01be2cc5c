#pragma once

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>

namespace app {

// The user's date and number conventions, read once at start-up.
// The short-date pattern always writes the year with four digits.
class FormatSettings {
public:
    static void load(const QLocale &locale = QLocale::system());

    static const QLocale &locale();
    static QString shortDateFormat();   // Qt date pattern, e.g. "dd.MM.yyyy"
    static QChar decimalSeparator();

    static QString dateToStr(const QDate &date);
    static QString dateTimeToStr(const QDateTime &dateTime);
    // A text in the short-date format; an invalid QDate when it does not read as one.
    static QDate strToDate(const QString &text);
    // Up to 15 significant digits with the locale's decimal separator.
    static QString floatToStr(double value);
};

} // namespace app
