#include "core/db/AdoConnection.h"
#include "model/DbValues.h"
#include "platform/BugLog.h"
#include "platform/DesktopOpen.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"
#include "publishing/FieldPlaceholders.h"
#include "publishing/HistoryChart.h"
#include "publishing/HistorySeries.h"
#include "publishing/PageWriter.h"
#include "publishing/PublicationGeneration.h"
#include "publishing/XlsxWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QUrl>

#include <charconv>
#include <cmath>

namespace FP = FieldPlaceholders;

namespace {

constexpr int kHistoryBody = 60;

// REAL is single precision on some engines and double on others: a value taken at single
// precision's shortest decimal is the same on all of them (0.35 stays 0.35, not 0.3499999940).
double SinglePrecision(double value)
{
    const float single = static_cast<float>(value);
    if (!std::isfinite(single))
        return value;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, single);
    double shortest = value;
    std::from_chars(text, written.ptr, shortest);
    return shortest;
}

// The day of a row: the ISO day it is stored as, or a day an older program wrote in the locale's
// short form. Invalid when it is neither.
QDate HistoryDay(const QString& stored)
{
    const QString text = stored.trimmed();
    QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid())
        return day;
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    day = locale.toDate(text, format);
    // A two-digit year reads as 19xx; the history of a test plan is more recent than that.
    if (day.isValid() && !format.contains(QLatin1String("yyyy")) && day.year() < 1950)
        day = day.addYears(100);
    return day;
}

// The row's value of the series; 0 for a code that names none. Columns from 1 in the statement's
// order: advancement, workload, passed, failed, warning, canceled.
double SeriesValue(const QSqlQuery& row, int series)
{
    if (series < 0 || series >= HistorySeries::kCount)
        return 0;
    const double value = SinglePrecision(row.value(series + 1).toDouble());
    return series == HistorySeries::kAdvancement ? value * 100 : value;
}

QString Line(const QString& text)
{
    return text + kPageLine;
}

}  // namespace

long Publication::EditHistory(const QString& sTitle, int udtType, bool mblnHTML)
{
    const QString label = QStringLiteral("Error_History : ");
    try {
        const QVariant plan = DbValues::Id(m_idTestPlan);
        const QVariant configuration = DbValues::Id(m_idConfiguration);
        if (plan.isNull() || configuration.isNull())
            throw KvlError(KvlError::kGeneric, QStringLiteral("No test plan or configuration to report on."));

        bool anyRow = false;
        QList<HistoryChart::Point> points;
        gConnection().ForEachRow(
            QStringLiteral("SELECT DATE_UPDATE, ADVANCEMENT, WORKLOAD, COUNT_PASSED, COUNT_FAILED, COUNT_WARNING, "
                           "COUNT_CANCELED FROM HISTORY WHERE ID_TESTPLAN = ? AND ID_CONFIGURATION = ? "
                           "ORDER BY DATE_UPDATE"),
            {plan, configuration}, [&](const QSqlQuery& row) {
                anyRow = true;
                points.append({HistoryDay(row.value(0).toString()), SeriesValue(row, udtType)});
            });
        if (!anyRow)
            return 2;
        const HistoryChart chart(points, udtType == HistorySeries::kAdvancement);
        if (!chart.HasDays())
            throw KvlError(KvlError::kGeneric,
                           QStringLiteral("None of the %1 history rows of the test plan %2 has a day that can be read.")
                               .arg(points.size())
                               .arg(m_idTestPlan));
        if (mblnHTML)
            WriteHistoryPage(chart, sTitle);
        else if (!WriteHistoryWorkbook(chart, sTitle, udtType))
            return 3;
        return 0;
    } catch (const std::exception& error) {
        LogError(label, error);
        return 1;
    }
}

void Publication::WriteHistoryPage(const HistoryChart& chart, const QString& sTitle)
{
    GenerationScope scope(*this, QStringLiteral("Error_History : "));
    Generation& generation = *m_generation;
    const QLocale locale;
    QString& page = generation.page;
    page = generation.PageHead(sTitle);
    // The head ends with a BODY tag already; the page has always carried a second one.
    page += Line(QStringLiteral("<BODY>"));

    QString body = generation.Template(kHistoryBody);
    FP::WriteTestPlanFields(body, generation.Plan(m_idTestPlan), generation.planDescriptions.Lookup());
    if (const Configuration* configuration = generation.FindConfiguration(m_idConfiguration))
        FP::WriteConfigurationFields(body, *configuration, generation.configurationDescriptions.Lookup());
    else
        FP::WriteConfigurationFields(body, Configuration());
    WriteSection(body);

    const QString quote = QStringLiteral("\"");
    page += Line(QStringLiteral("<table border=0 cellspacing=0 cellpadding=0 height=400 width=500  align=center>"));
    // Each label row is a twentieth of the 400 pixels of the tallest bar, so that a label stands
    // beside the bars of its value: rows of 13 pixels left the spare height to the top row, and
    // "100" stood half way up the chart.
    page += Line(QStringLiteral("<tr ><td width=30 height=20 align=center><font size=1>") +
                 chart.LabelText(HistoryChart::kLabels, locale) +
                 QStringLiteral("</font></td><td colspan=2 rowspan=20 width=500>"));
    page += Line(QStringLiteral(
        "<table BORDER = 1 height=300 cellspacing=0 cellpadding=0 style='border-collapse:collapse;border: none '>"));
    page += Line(QStringLiteral("<tr>"));
    page += Line(QStringLiteral(
        "<td width=400 valign=bottom style='border-top:none;border-left:solid windowtext .5pt;border-bottom:solid "
        "windowtext .5pt;border-right:none;padding:0cm 5.4pt 0cm 5.4pt'>"));
    page += Line(QStringLiteral("<TABLE BORDER = 0 WIDTH = 400 HEIGHT = 400>"));
    page += Line(QStringLiteral("<TR VALIGN = ") + quote + QStringLiteral("BOTTOM") + quote + QStringLiteral(">"));
    for (int column = 0; column < HistoryChart::kColumns; ++column) {
        page += Line(QStringLiteral("\t<TD WIDTH = 20>"));
        if (chart.ColumnShown(column))
            page += Line(QStringLiteral("<img border=0  src=") + quote + QStringLiteral("Bar.bmp") + quote +
                         QStringLiteral(" width=10 height=") + QString::number(chart.BarHeight(column)) +
                         QStringLiteral(" >"));
        else
            page += Line(QStringLiteral("&nbsp;"));
        page += Line(QStringLiteral("\t</TD>"));
    }
    page += Line(QStringLiteral("</TR></TABLE>"));
    page += Line(QStringLiteral("</td></tr></table></td></tr>"));
    const QString labelRow =
        QStringLiteral("<tr><td align=center cellspacing=0 cellpadding=0 width=30 height=20 ><font size=1>");
    for (int k = HistoryChart::kLabels - 1; k >= 2; --k) {
        const QString text = chart.Maximum() > 0 ? chart.LabelText(k, locale) : QString();
        page += Line(labelRow + text + QStringLiteral("</font></td></tr>"));
    }
    page += Line(QStringLiteral("<tr><td align=center cellspacing=0 cellpadding=0 width=30 height=20 valign=medium "
                                "><font size=1>") +
                 chart.LabelText(1, locale) + QStringLiteral("</font></td></tr>"));
    page += Line(QStringLiteral("<tr>"));
    page += Line(QStringLiteral("<td width=30>&nbsp;</td>"));
    page += Line(QStringLiteral("<td width=270  align = left><font size=1>") +
                 locale.toString(chart.FirstDay(), QLocale::ShortFormat) + QStringLiteral("</font></td>"));
    page += Line(QStringLiteral("<td align = left><font size=1>") +
                 locale.toString(chart.LastDay(), QLocale::ShortFormat) + QStringLiteral("</font></td>"));
    page += Line(QStringLiteral("</tr>"));
    page += Line(QStringLiteral("</table><br><DIV align=center>") + sTitle.toHtmlEscaped() +
                 QStringLiteral("</DIV></BODY></HTML>"));
    // Written whole or not at all: a failed page leaves the older one as it was.
    WritePage(m_fileName, page, HtmlWriteMode::Replace);
}

QString Publication::HistoryWorkbookPath(int series)
{
    // In the temp folder, named as the series' page.
    return QDir(gTempPath).filePath(QFileInfo(HistorySeries::PageFile(series)).completeBaseName() +
                                    QStringLiteral(".xlsx"));
}

bool Publication::WriteHistoryWorkbook(const HistoryChart& chart, const QString& sTitle, int series)
{
    // The chart is handed to the desktop's spreadsheet program as a workbook.
    const QString path = HistoryWorkbookPath(series);
    XlsxWorkbook book;
    const int sheet = book.AddSheet();
    for (int column = 0; column < HistoryChart::kColumns; ++column) {
        if (const std::optional<qint32> cell = chart.Cell(column))
            book.WriteNumber(sheet, column, 0, *cell);
    }
    book.AddColumnChartSheet(QStringLiteral("Chart1"), QStringLiteral("=Sheet1!$A$1:$A$30"), sTitle, false);
    QString reason;
    if (!book.Save(path, &reason))
        throw KvlError(KvlError::kGeneric, reason);
    return desktopOpen().Open(QUrl::fromLocalFile(path));
}
