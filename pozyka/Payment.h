#pragma once

#include "core/exceptions.h"

// A payment whose rounded value does not fit in a 32-bit signed integer.
DECLARE_EXCEPTION(ERangeError, Exception)

// The monthly payment: amount plus simple yearly interest at the rate (in
// percent) over the term, spread evenly over the term's months, computed in
// extended precision and rounded half to even. Throws EZeroDivide, EInvalidOp
// or EOverflow for the arithmetic, ERangeError when the result does not fit.
int MonthlyPayment(long double amount, long double rate, int term);
