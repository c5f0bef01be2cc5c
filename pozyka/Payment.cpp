/*
 * Computes a monthly loan payment in long double: interest is amount/100 × rate × term/12, added
 * to the amount and spread over term months, then rounded to an int. Each step passes through
 * checked, which turns an infinite result into EOverflow.
 */
#include "Payment.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

// A finite operand gave an infinite result: the extended range was exceeded.
long double checked(long double value)
{
    if (std::isinf(value))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return value;
}

// Rounding to nearest, ties to even, while it lives; the caller's mode afterwards.
class NearestRounding {
public:
    NearestRounding() : m_saved(std::fegetround()) { std::fesetround(FE_TONEAREST); }
    ~NearestRounding() { std::fesetround(m_saved); }
    NearestRounding(const NearestRounding &) = delete;
    NearestRounding &operator=(const NearestRounding &) = delete;

private:
    int m_saved;
};

} // namespace

int MonthlyPayment(long double amount, long double rate, int term)
{
    // Kept for the whole call, so nearbyintl rounds ties to even: 2.5 gives 2, 3.5 gives 4.
    const NearestRounding nearest;
    const long double a1 = checked(amount / 100.0L);
    const long double a2 = checked(rate * a1);
    const long double a3 = checked((static_cast<long double>(term) / 12.0L) * a2);
    const long double a4 = checked(amount + a3);
    // Term 0 makes a3 zero, so a4 is the amount: 0/0 throws EInvalidOp, and any other amount
    // throws EZeroDivide.
    if (term == 0) {
        if (a4 == 0.0L)
            throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    }
    // Example: 1000 at 12 for 6 months gives 10, 120, 60, 1060, then 176.67, paid as 177.
    const long double q = a4 / static_cast<long double>(term);
    const long double payment = std::nearbyintl(q);
    if (payment < static_cast<long double>(std::numeric_limits<int>::min())
        || payment > static_cast<long double>(std::numeric_limits<int>::max()))
        throw ERangeError(QStringLiteral("The monthly payment is outside the range from -2147483648 to 2147483647"));
    return static_cast<int>(payment);
}
