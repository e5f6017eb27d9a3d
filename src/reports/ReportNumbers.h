#pragma once

#include <QString>

// The numbers of the progress and execution-time reports as their cells show them: the user's
// locale's decimal point and no group separator.
namespace ReportNumbers {

// Work loads and their sums: up to seven significant digits.
QString Number(double value);
// A fraction as "0.0%": 0.0625 gives "6.3%", halves rounded away from zero.
QString Percent(double fraction);
// One decimal, "0.0": halves rounded away from zero; 0 or less gives "0.0".
QString OneDecimal(double value);

}  // namespace ReportNumbers
