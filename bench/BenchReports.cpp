// Figures 31 to 34: the progress and execution-time reports of the big plan, offscreen, grid built
// and window shown (floor: the plan's link rows and its results read by plain queries); the
// progress page written by EditReport (floor: as many bytes written to a file); its workbook
// (floor: the same cells written by libxlsxwriter alone).
#include "BenchClock.h"
#include "BenchFloors.h"
#include "BenchRun.h"

#include "WorkbookReader.h"

#include "platform/KvlError.h"
#include "publishing/GridWorkbook.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/Publication.h"
#include "publishing/ReportGrid.h"
#include "reports/OutlineReport.h"
#include "reports/ui/OutlineGridView.h"
#include "reports/ui/frmProgress.h"
#include "reports/ui/frmTimePassed.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <memory>

namespace {

const QString kConfiguration = QStringLiteral("1");

// The view has laid out its rows and painted what shows.
void Shown(QWidget* window)
{
    window->show();
    // Processing events right after show() lets the layout and first paint happen inside the timed
    // step, so the measure covers the window actually drawn.
    QApplication::processEvents();
}

// What is wrong with a report grid: a row per occurrence and the plan's sum equal to the sum of
// the procedure rows (`column`). Empty when all holds.
QString GridFault(const ReportGrid& grid, qint64 occurrences, int column)
{
    // The grid holds a header row, the plan's row and one row per occurrence, so 10,000
    // occurrences must give 10,002 rows.
    if (grid.RowCount() != occurrences + 2)
        return QStringLiteral("%1 grid rows for %2 occurrences").arg(grid.RowCount()).arg(occurrences);
    double sum = 0;
    // Sums from row 2 on, past the header and the plan's row, skipping node rows so that only
    // procedure rows add up; a procedure row without a number counts as zero.
    for (int row = 2; row < grid.RowCount(); ++row)
        if (!grid.IsNode(row))
            sum += grid.Number(row, column).value_or(0);
    // A missing plan total reads as -1, so it does not pass as a zero total beside procedures that
    // sum to zero.
    const double total = grid.Number(1, column).value_or(-1);
    // The tolerance is relative to the sum, with a floor of 1e-6: a sum of 5,000 allows a
    // difference of 0.005 from rounding.
    if (std::abs(total - sum) > 1e-6 * std::max(1.0, sum))
        return QStringLiteral("the plan's row sums %1, its procedures %2").arg(total).arg(sum);
    return {};
}

// The floor of the workbook: the grid's cells written straight through libxlsxwriter.
bool WriteCells(const ReportGrid& grid, const QString& path)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    // A null name gives libxlsxwriter's default sheet name.
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* percent = workbook_add_format(book);
    // Only the advancement column takes this format, so a fraction of 0.25 shows as 25.0%.
    format_set_num_format(percent, "0.0%");
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            // Number cells go out as numbers and other non-empty cells as UTF-8 strings; empty
            // cells write nothing, so they add no cell to the sheet.
            if (const std::optional<double> number = grid.Number(row, column))
                worksheet_write_number(sheet, row, column, *number,
                                       column == OutlineReport::colAdvancement ? percent : nullptr);
            else if (!grid.Cell(row, column).isEmpty())
                worksheet_write_string(sheet, row, column, grid.Cell(row, column).toUtf8().constData(), nullptr);
        }
    }
    // The file is only written out on close, so this call is part of the floor's time.
    return workbook_close(book) == LXW_NO_ERROR;
}

}  // namespace

QList<BenchFigure> BenchRun::ReportFigures()
{
    BenchFigure progress{QStringLiteral("31"), QStringLiteral("big plan's progress report shown (floor: 2 reads)"),
                         QStringLiteral("500 ms")};
    BenchFigure time{QStringLiteral("32"), QStringLiteral("big plan's execution-time report shown (floor: 2 reads)"),
                     QStringLiteral("500 ms")};
    BenchFigure page{QStringLiteral("33"), QStringLiteral("progress page written (floor: its bytes)"),
                     QStringLiteral("300 ms")};
    BenchFigure workbook{QStringLiteral("34"), QStringLiteral("progress workbook (floor: its cells, libxlsxwriter)"),
                         QStringLiteral("1000 ms")};
    // Installed once, before any report window is built or any page is published.
    HTMLTemplate::InstallStyleSheetLoader();
    const QString planKey = PlanKey();
    qint64 occurrences = 0;
    // The floor reads the plan's links and its results; the occurrence count it returns is what
    // both grid checks compare against.
    const double reads = BenchClock::MedianMs(m_runs, [&] {
        occurrences = BenchFloors::PlanSubtree(m_bigPlanId);
        BenchFloors::PlanResults(m_bigPlanId, kConfiguration);
    });
    // Both report figures share this floor because they read the same two sets of rows.
    progress.floor = time.floor = reads;

    std::unique_ptr<frmProgress> progressWindow;
    // The first lambda destroys the previous window before each timed run, so the teardown stays
    // out of the measure and one window survives the last run.
    progress.value = BenchClock::MedianMs(
        m_runs, [&] { progressWindow.reset(); },
        [&] {
            progressWindow = std::make_unique<frmProgress>(planKey);
            Shown(progressWindow.get());
        });
    // This reference lives only as long as progressWindow; the page and workbook figures use it,
    // so the window is released only after their last use.
    const ReportGrid& grid = progressWindow->Report().Grid();
    QString fault = GridFault(grid, occurrences, OutlineReport::colWorkLoad);
    Expect(fault.isEmpty(), QStringLiteral("figure 31: %1").arg(fault));

    std::unique_ptr<frmTimePassed> timeWindow;
    time.value = BenchClock::MedianMs(
        m_runs, [&] { timeWindow.reset(); },
        [&] {
            timeWindow = std::make_unique<frmTimePassed>(planKey);
            Shown(timeWindow.get());
        });
    fault = GridFault(timeWindow->Report().Grid(), occurrences, OutlineReport::colExecutionTime);
    Expect(fault.isEmpty(), QStringLiteral("figure 32: %1").arg(fault));
    // The time window is released at once; only the progress window is needed by the page and
    // workbook figures.
    timeWindow.reset();

    // The window opens with the procedures folded: the page measured holds the whole tree.
    progressWindow->ExpandAllRows();
    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("Progress.html"));
    bool written = true;
    page.value = BenchClock::MedianMs(m_runs, [&] {
        Publication publication;
        publication.SetIdConfiguration(kConfiguration);
        publication.SetFileName(pagePath);
        // The assignment puts "&& written" last, so EditReport runs on every run and a single
        // failure stays recorded.
        written = publication.EditReport(progressWindow->Report().Plan(), grid) == 0 && written;
    });
    QFile pageFile(pagePath);
    const qint64 bytes = pageFile.size();
    const QByteArray text = pageFile.open(QIODevice::ReadOnly) ? pageFile.readAll() : QByteArray();
    // Each grid row, header and plan's row included, must give one table row, counted by its
    // opening tag.
    Expect(written && text.count("<TR BORDERCOLOR") == grid.RowCount(),
           QStringLiteral("figure 33: %1 table rows written for %2 grid rows")
               .arg(text.count("<TR BORDERCOLOR"))
               .arg(grid.RowCount()));
    // The floor writes the same number of bytes unbuffered, so each run hands the whole page to
    // the system in one write.
    const QByteArray filler(bytes, 'x');
    page.floor = BenchClock::MedianMs(m_runs, [&] {
        QFile file(folder.filePath(QStringLiteral("floor.html")));
        // A failed or short write throws instead of timing a floor smaller than the page.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(filler) != bytes)
            throw KvlError(QStringLiteral("the floor's page could not be written"));
    });

    const QString bookPath = folder.filePath(QStringLiteral("Progress.xlsx"));
    bool saved = true;
    workbook.value = BenchClock::MedianMs(m_runs, [&] {
        // The workbook takes the grid's first six columns, which the check below reads back.
        saved = SaveGridWorkbook(grid, {0, 1, 2, 3, 4, 5}, bookPath) && saved;
    });
    bool floorSaved = true;
    workbook.floor = BenchClock::MedianMs(
        m_runs, [&] { floorSaved = WriteCells(grid, folder.filePath(QStringLiteral("floor.xlsx"))) && floorSaved; });
    const WorkbookReader reader(bookPath);
    // The rows are read from the first sheet, six columns wide; an unreadable workbook counts as
    // zero rows and fails the check.
    const qsizetype rows = reader.IsValid() ? reader.Rows(reader.SheetNames().value(0), 6).size() : 0;
    Expect(saved && floorSaved && rows == grid.RowCount(),
           QStringLiteral("figure 34: %1 workbook rows for %2 grid rows").arg(rows).arg(grid.RowCount()));
    // Released last, after the final use of the grid reference.
    progressWindow.reset();
    return {progress, time, page, workbook};
}
