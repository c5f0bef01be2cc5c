#pragma once

#include <QString>

// Text to number with the platform's rules. Both throw EConvertError.

// Blanks before and after, an optional sign, digits with at most one decimal
// separator (app::FormatSettings::decimalSeparator()) and an optional
// exponent (E or e, optional sign, digits). No thousands separators.
// The value is an 80-bit extended number.
long double StrToFloat(const QString &text);

// Blanks before only, an optional sign, then decimal digits within the 32-bit
// signed range, or a hexadecimal number after "$" or "0x" (at most eight hex
// digits, taken as the 32-bit pattern). Nothing may follow.
int StrToInt(const QString &text);

// The rules of StrToInt over the 64-bit signed range (at most sixteen hex
// digits, taken as the 64-bit pattern); the same message.
qint64 StrToInt64(const QString &text);
