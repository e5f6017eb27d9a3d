/*
 * Formats report numbers through the user's locale without group separators, turning -0 into 0.0
 * so that no cell shows a negative zero.
 */
#include "reports/ReportNumbers.h"

#include <QLocale>

#include <cmath>

namespace {

QLocale ReportLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Rounded to one decimal, halves away from zero (std::round), then shown with that decimal.
QString Tenths(double value)
{
    const double tenths = std::round(value * 10.0);
    // A value such as -0.04 rounds to -0 tenths; comparing with zero sends it to 0.0, so it shows
    // "0.0" and not "-0.0".
    return ReportLocale().toString(tenths == 0 ? 0.0 : tenths / 10.0, 'f', 1);
}

}  // namespace

QString ReportNumbers::Number(double value)
{
    return ReportLocale().toString(value == 0 ? 0.0 : value, 'g', 7);
}

double ReportNumbers::Value(double value)
{
    return value == 0 ? 0.0 : QString::number(value, 'g', 7).toDouble();
}

QString ReportNumbers::Percent(double fraction)
{
    // A non-finite fraction, such as 0/0 from an empty work load, shows "0.0%".
    return Tenths(std::isfinite(fraction) ? fraction * 100.0 : 0.0) + QLatin1Char('%');
}

QString ReportNumbers::OneDecimal(double value)
{
    return Tenths(value > 0 && std::isfinite(value) ? value : 0.0);
}
