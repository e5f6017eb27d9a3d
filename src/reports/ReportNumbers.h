#pragma once

#include <QString>

// The numbers of the progress and execution-time reports as their cells show them: the user's
// locale's decimal point and no group separator.
namespace ReportNumbers {

// Work loads and their sums: up to seven significant digits.
QString Number(double value);
// The value Number shows, for a workbook's cell: a work load is single precision, and its nearest
// double (0.03999999910593033 for 0.04) is noise beneath what the report shows.
double Value(double value);
// A fraction as "0.0%": 0.0625 gives "6.3%", halves rounded away from zero.
QString Percent(double fraction);
// One decimal, "0.0": halves rounded away from zero; 0 or less gives "0.0".
QString OneDecimal(double value);

}  // namespace ReportNumbers
