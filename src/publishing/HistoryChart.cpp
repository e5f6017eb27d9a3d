#include "publishing/HistoryChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whole-number workbook cells: halves go to the even number, as the spreadsheet's own rounding
// does; what a 32-bit cell cannot hold stops at its bounds.
qint32 CellValue(double value)
{
    const double rounded = std::nearbyint(value);
    if (rounded >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(rounded);
}

int BarOf(double value, double maximum)
{
    const double height = value / maximum * HistoryChart::kBarMaximum;
    // A zero maximum, a negative value or one that is no number draws no bar.
    if (!std::isfinite(height) || height <= 0)
        return 0;
    return height >= HistoryChart::kBarMaximum ? HistoryChart::kBarMaximum : static_cast<int>(std::floor(height));
}

}  // namespace

HistoryChart::HistoryChart(QList<Point> points, bool percentScale)
{
    points.removeIf([](const Point& point) { return !point.day.isValid(); });
    // Rows come in any order; in day order the latest day of a column is the one it shows.
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.day < b.day; });
    if (!points.isEmpty()) {
        m_firstDay = points.constFirst().day;
        m_lastDay = points.constLast().day;
    }

    const qint64 span = m_firstDay.isValid() ? m_firstDay.daysTo(m_lastDay) : 0;
    if (span > kColumns) {
        m_step = static_cast<double>(span) / kColumns;
    } else {
        // A range of exactly 30 days is still one column a day: its last day shares column 29.
        m_step = 1;
        m_dayCount = static_cast<int>(span);
    }

    std::array<bool, kColumns> hasRow{};
    for (const Point& point : std::as_const(points)) {
        const double days = static_cast<double>(m_firstDay.daysTo(point.day));
        const int column = std::min(static_cast<int>(std::floor(days / m_step)), kColumns - 1);
        const double value = std::isfinite(point.value) ? point.value : 0;
        m_columns[static_cast<size_t>(column)] = value;
        hasRow[static_cast<size_t>(column)] = true;
        // Every row read counts, also one that a later day of its column replaced.
        m_maximum = std::max(m_maximum, value);
    }
    if (percentScale)
        m_maximum = 100;

    // A column without a row repeats the one before it; a row whose value is 0 draws no bar.
    int bar = 0;
    qint32 cell = 0;
    for (size_t column = 0; column < static_cast<size_t>(kColumns); ++column) {
        if (hasRow[column]) {
            bar = BarOf(m_columns[column], m_maximum);
            cell = CellValue(m_columns[column]);
        }
        m_bars[column] = bar;
        m_cells[column] = cell;
    }
}

double HistoryChart::Label(int k) const
{
    if (k >= kLabels)
        return m_maximum;
    if (k <= 1)
        return m_maximum / kLabels;
    return m_maximum * (1 - static_cast<double>(kLabels - k) / kLabels);
}

QString HistoryChart::LabelText(int k, const QLocale& locale) const
{
    const int decimals = m_maximum > 40 ? 0 : 1;
    const double scale = decimals == 0 ? 1 : 10;
    // Halves round away from zero, as a format picture rounds, and on the decimal value of 15
    // digits: 50 x 0.45 is 22.5 there and shows 23, though its double lies just below.
    const double decimal = QString::number(Label(k), 'g', 15).toDouble();
    const double value = std::round(decimal * scale) / scale;
    QLocale plain(locale);
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', decimals);
}

std::optional<qint32> HistoryChart::Cell(int column) const
{
    if (!ColumnShown(column))
        return std::nullopt;
    return m_cells[static_cast<size_t>(column)];
}
