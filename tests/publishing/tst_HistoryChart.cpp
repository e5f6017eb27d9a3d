/*
 * Tests HistoryChart, which takes dated values and a percent flag and gives the day range, step,
 * day count, maximum, per-column bar heights and workbook cells, and the value axis labels. Rows
 * give values as day offsets from kStart; the helpers turn the chart's columns into space-joined
 * strings so one comparison covers all of them. Every chart input also carries a value with a null
 * date, which the expectations show is ignored.
 */
#include "publishing/HistoryChart.h"

#include <QtTest>

#include <cmath>
#include <limits>

using Points = QList<QPair<int, double>>;  // (day from the first of January, value)

namespace {

// The fixed base date to which row day offsets are added.
const QDate kStart(2026, 1, 1);

// Columns written as one text: "a*n" repeats a n times, "-" is a column not shown.
QString Columns(const QString& written)
{
    QStringList out;
    for (const QString& item : written.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split('*');
        // An item without a star is written once; 200*3 gives three 200s, so 400 -*29 describes 30
        // columns.
        for (int i = 0; i < (parts.size() > 1 ? parts[1].toInt() : 1); ++i)
            out << parts[0];
    }
    return out.join(' ');
}

QString Bars(const HistoryChart& chart)
{
    QStringList out;
    // A hidden column shows as a dash, a shown one as its bar height.
    for (int column = 0; column < HistoryChart::kColumns; ++column)
        out << (chart.ColumnShown(column) ? QString::number(chart.BarHeight(column)) : QStringLiteral("-"));
    return out.join(' ');
}

QString Cells(const HistoryChart& chart)
{
    QStringList out;
    for (int column = 0; column < HistoryChart::kColumns; ++column) {
        // A column with no cell value shows as a dash.
        const std::optional<qint32> cell = chart.Cell(column);
        out << (cell ? QString::number(*cell) : QStringLiteral("-"));
    }
    return out.join(' ');
}

}  // namespace

// The chart of a daily history: day range, columns, value axis, bars and workbook cells.
class tst_HistoryChart : public QObject
{
    Q_OBJECT

private slots:
    void chart_data();
    void chart();
    void labels_data();
    void labels();
    void noReadableDay();
};

void tst_HistoryChart::chart_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<int>("lastDay");  // from the first day
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("bars");
    QTest::addColumn<QString>("cells");

    // A single day fills column 0 at full height, 400, with the other 29 columns hidden; step is 1
    // and day count 0.
    QTest::newRow("one day") << Points{{4, 5}} << false << 0 << 1.0 << 0 << 5.0 << Columns("400 -*29")
                             << Columns("5 -*29");
    // Both values land on one day; the later one gives the cell 3 and the bar 3 / 5 * 400 = 240,
    // while the maximum still counts 5.
    QTest::newRow("all rows on one day, latest read wins")
        << Points{{4, 5}, {4, 3}} << false << 0 << 1.0 << 0 << 5.0 << Columns("240 -*29") << Columns("3 -*29");
    {
        // Day 30 shares column 29 with day 29 and, being later, wins.
        Points points;
        QStringList bars;
        QStringList cells;
        // Days are added latest first, so the chart cannot rely on input order; column c gets
        // floor((c + 1) / 31 * 400), e.g. column 0 gets floor(12.9) = 12.
        for (int day = 30; day >= 0; --day)
            points.append({day, day + 1.0});
        for (int column = 0; column < 29; ++column) {
            bars << QString::number(static_cast<int>(std::floor((column + 1.0) / 31 * 400)));
            cells << QString::number(column + 1);
        }
        QTest::newRow("exactly 30 days") << points << false << 30 << 1.0 << 30 << 31.0 << (bars.join(' ') + " 400")
                                         << (cells.join(' ') + " 31");
    }
    // Past 30 days the step is 31/30 and the day count is 0; columns 0 to 28 repeat day 0's 10,
    // drawn at 10 / 20 * 400 = 200.
    QTest::newRow("31 days") << Points{{0, 10}, {31, 20}} << false << 31 << 31.0 / 30 << 0 << 20.0
                             << Columns("200*29 400") << Columns("10*29 20");
    // Columns 1 and 2 repeat day 0's value and column 4 repeats day 3's; columns after the last
    // day are hidden.
    QTest::newRow("gaps repeat the column before") << Points{{5, 4}, {0, 2}, {3, 1}} << false << 5 << 1.0 << 5 << 4.0
                                                   << Columns("200*3 100*2 400 -*24") << Columns("2*3 1*2 4 -*24");
    // In percent the maximum is 100, so 87.5 draws 350, and its cell rounds to the even 88.
    QTest::newRow("advancement quarters") << Points{{0, 25}, {1, 50}, {2, 87.5}} << true << 2 << 1.0 << 2 << 100.0
                                          << Columns("100 200 350 -*27") << Columns("25 50 88 -*27");
    QTest::newRow("maximum of 4") << Points{{0, 1}, {1, 4}, {2, 2}} << false << 2 << 1.0 << 2 << 4.0
                                  << Columns("100 400 200 -*27") << Columns("1 4 2 -*27");
    // With all values 0 the maximum is 0 and every shown bar is 0.
    QTest::newRow("all zero") << Points{{0, 0}, {2, 0}} << false << 2 << 1.0 << 2 << 0.0 << Columns("0*3 -*27")
                              << Columns("0*3 -*27");
    // A percent value above 100 is drawn at the full 400 while its cell keeps 150.
    QTest::newRow("above 100 %") << Points{{0, 150}, {1, 50}} << true << 1 << 1.0 << 1 << 100.0
                                 << Columns("400 200 -*28") << Columns("150 50 -*28");
    // Day 2 has no value and repeats day 1's real 0, not the 5 before it.
    QTest::newRow("a real 0 after 5 draws no bar") << Points{{0, 5}, {1, 0}, {3, 5}} << false << 3 << 1.0 << 3 << 5.0
                                                   << Columns("400 0*2 400 -*26") << Columns("5 0*2 5 -*26");
    // Step 41/30: days 40 and 41 both fall into column 29; the maximum still counts day 40.
    QTest::newRow("the later day of a column wins") << Points{{41, 3}, {0, 1}, {40, 7}} << false << 41 << 41.0 / 30 << 0
                                                    << 7.0 << Columns("57*29 171") << Columns("1*29 3");
    // These values draw no bar and leave the maximum at 2; the cell keeps -5 but gives 0 for NaN
    // and infinity.
    QTest::newRow("negative, NaN and infinity draw nothing")
        << Points{{0, -5}, {1, std::nan("")}, {2, std::numeric_limits<double>::infinity()}, {3, 2}} << false << 3 << 1.0
        << 3 << 2.0 << Columns("0*3 400 -*26") << Columns("-5 0 0 2 -*26");
    // 2.5 and 40000.5 round down to even and 3.5 up to 4; 1e12 is capped at the largest 32-bit
    // value, and the small values floor to 0 height against it.
    QTest::newRow("cells round halves to even, past 16 bits")
        << Points{{0, 2.5}, {1, 3.5}, {2, 40000.5}, {3, 1e12}} << false << 3 << 1.0 << 3 << 1e12
        << Columns("0*3 400 -*26") << Columns("2 4 40000 2147483647 -*26");
    // Over 45 days the step is 1.5 and all 30 columns are shown at 0.
    QTest::newRow("a series without values")
        << Points{{0, 0}, {45, 0}} << false << 45 << 1.5 << 0 << 0.0 << Columns("0*30") << Columns("0*30");
}

void tst_HistoryChart::chart()
{
    QFETCH(Points, points);
    QFETCH(bool, percent);
    QList<HistoryChart::Point> input;
    for (const auto& [day, value] : std::as_const(points))
        input.append({kStart.addDays(day), value});
    // The null-date value of 99 shows up in no expected maximum, bar or cell.
    input.append({QDate(), 99});  // a day that could not be read takes no part

    const HistoryChart chart(input, percent);
    QVERIFY(chart.HasDays());
    // The first day is the smallest offset because rows are not in date order.
    int first = std::numeric_limits<int>::max();
    for (const auto& point : std::as_const(points))
        first = std::min(first, point.first);
    QCOMPARE(chart.FirstDay(), kStart.addDays(first));
    QTEST(static_cast<int>(chart.FirstDay().daysTo(chart.LastDay())), "lastDay");
    QTEST(chart.Step(), "step");
    QTEST(chart.DayCount(), "dayCount");
    QTEST(chart.Maximum(), "maximum");
    QTEST(Bars(chart), "bars");
    QTEST(Cells(chart), "cells");
}

void tst_HistoryChart::labels_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("format");
    // Label texts run from kLabels down to 1.
    QTest::addColumn<QStringList>("labels");  // L20 down to L1

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // In percent the axis tops at 100 and steps by 100 / 20 = 5.
    QTest::newRow("percent") << Points{{0, 25}, {1, 87.5}} << true << english << "0"
                             << QStringList{"100", "95", "90", "85", "80", "75", "70", "65", "60", "55",
                                            "50",  "45", "40", "35", "30", "25", "20", "15", "10", "5"};
    // A maximum of 4 gives steps of 0.2, one decimal, and the locale's decimal comma.
    QTest::newRow("maximum of 4, decimal comma")
        << Points{{0, 4}} << false << german << "0.0"
        << QStringList{"4,0", "3,8", "3,6", "3,4", "3,2", "3,0", "2,8", "2,6", "2,4", "2,2",
                       "2,0", "1,8", "1,6", "1,4", "1,2", "1,0", "0,8", "0,6", "0,4", "0,2"};
    // An all-zero series labels every step 0.0.
    QTest::newRow("all zero") << Points{{0, 0}} << false << english << "0.0" << QStringList(20, "0.0");
    // Past 40 whole numbers, halves away from zero, no group separator.
    QTest::newRow("large workload") << Points{{0, 25000}} << false << english << "0"
                                    << QStringList{"25000", "23750", "22500", "21250", "20000", "18750", "17500",
                                                   "16250", "15000", "13750", "12500", "11250", "10000", "8750",
                                                   "7500",  "6250",  "5000",  "3750",  "2500",  "1250"};
    // With 50 the step is 2.5, so 47.5 shows as 48 and 2.5 as 3, halves going away from zero.
    QTest::newRow("just above 40") << Points{{0, 50}} << false << english << "0"
                                   << QStringList{"50", "48", "45", "43", "40", "38", "35", "33", "30", "28",
                                                  "25", "23", "20", "18", "15", "13", "10", "8",  "5",  "3"};
}

void tst_HistoryChart::labels()
{
    QFETCH(Points, points);
    QFETCH(bool, percent);
    QFETCH(QLocale, locale);
    QList<HistoryChart::Point> input;
    for (const auto& [day, value] : std::as_const(points))
        input.append({kStart.addDays(day), value});
    const HistoryChart chart(input, percent);
    QTEST(chart.LabelFormat(), "format");
    QStringList labels;
    for (int k = HistoryChart::kLabels; k >= 1; --k)
        labels << chart.LabelText(k, locale);
    QTEST(labels, "labels");
}

void tst_HistoryChart::noReadableDay()
{
    // With no readable date the chart reports no days.
    const HistoryChart chart({{QDate(), 5}, {QDate(), 7}}, false);
    QVERIFY(!chart.HasDays());
}

// Runs without any application object.
QTEST_APPLESS_MAIN(tst_HistoryChart)
#include "tst_HistoryChart.moc"
