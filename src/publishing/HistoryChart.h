#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

// The daily history of one series drawn as 30 columns: the day range below the chart, the value
// axis and each column's bar on the page, and each column's cell in the workbook. Pure: the page
// and the workbook both draw from it, so they always show the same columns.
class HistoryChart
{
public:
    struct Point
    {
        QDate day;
        double value = 0;
    };

    static constexpr int kColumns = 30;
    static constexpr int kLabels = 20;
    static constexpr int kBarMaximum = 400;

    // `points` in any order; those without a valid day take no part. The percentage scale of the
    // advancement fixes the maximum at 100.
    HistoryChart(QList<Point> points, bool percentScale);

    // False when no point has a day: there is no range to draw.
    bool HasDays() const { return m_firstDay.isValid(); }
    QDate FirstDay() const { return m_firstDay; }
    QDate LastDay() const { return m_lastDay; }
    double Step() const { return m_step; }
    // The span in days when each column is one day, else 0.
    int DayCount() const { return m_dayCount; }
    double Column(int column) const { return m_columns[static_cast<size_t>(column)]; }
    double Maximum() const { return m_maximum; }
    // "0" above 40, else "0.0".
    QString LabelFormat() const { return m_maximum > 40 ? QStringLiteral("0") : QStringLiteral("0.0"); }
    // The value axis from L1 (bottom) to L20 (top).
    double Label(int k) const;
    QString LabelText(int k, const QLocale& locale) const;
    // False for the columns past the last day of a range of one column a day.
    bool ColumnShown(int column) const { return m_step != 1 || column <= m_dayCount; }
    // The column's bar on the page, 0 to 400; a column without a day repeats the bar before it.
    int BarHeight(int column) const { return m_bars[static_cast<size_t>(column)]; }
    // The column's workbook cell: its value rounded, a column without a day repeating the one
    // before it; nothing for a column not shown.
    std::optional<qint32> Cell(int column) const;

private:
    QDate m_firstDay;
    QDate m_lastDay;
    double m_step = 1;
    int m_dayCount = 0;
    double m_maximum = 0;
    std::array<double, kColumns> m_columns{};
    std::array<int, kColumns> m_bars{};
    std::array<qint32, kColumns> m_cells{};
};
