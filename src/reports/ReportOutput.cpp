/*
 * Carries out one report window's print, preview and export commands. ButtonClick writes the page
 * into the temp folder through Publication, then hands it to the print control with a header and
 * footer built from the kind's templates. ButtonMenuClick asks for a file and writes either the
 * HTML page, with the bar picture beside it when the kind asks for one, or a workbook of the
 * kind's columns. HourglassScope holds the hourglass for each whole command. Failed and the
 * success message reset it earlier, so that their prompts do not appear under it.
 */
#include "reports/ReportOutput.h"

#include "core/BarPicture.h"
#include "core/KeyHelpers.h"
#include "core/services/WindowServices.h"
#include "kvlBrowser/IControl.h"
#include "model/TestPlan.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"
#include "publishing/GridWorkbook.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/Publication.h"
#include "publishing/modEdition.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The error code logged when the save dialog returns no name.
constexpr long kCancelError = 32755;

// The hourglass for the length of a command, whichever way it ends.
struct HourglassScope
{
    // The destructor runs on every return and during exception unwinding, so no path leaves the
    // hourglass set.
    HourglassScope() { Hourglass::Set(); }
    ~HourglassScope() { Hourglass::Reset(); }
};

}  // namespace

ReportOutput::ReportOutput(const ReportOutputKind& kind, TestPlan& plan, const ReportGrid& grid,
                           const QString& selectedNodeKey)
    : m_kind(kind), m_plan(plan), m_grid(grid), m_selectedKey(selectedNodeKey)
{
}

QString ReportOutput::TempPage() const
{
    // The same path on every call, so the page ButtonClick writes is the one it later opens.
    return QDir(gTempPath).filePath(m_kind.page);
}

QString ReportOutput::WithExtension(const QString& path, const QString& extension)
{
    // The extension is added only when QFileInfo finds no suffix: "report" gives "report.htm",
    // while "report.txt" is kept as chosen.
    return QFileInfo(path).suffix().isEmpty() ? path + extension : path;
}

bool ReportOutput::WritePage(const QString& path) const
{
    Publication publication;
    publication.SetIdConfiguration(ConfigurationIdFromKey(m_selectedKey));
    publication.SetFileName(path);
    // EditReport returning 0 counts as written.
    return publication.EditReport(m_plan, m_grid) == 0;
}

int ReportOutput::Failed(const QString& label, const QString& key, const QString& reason) const
{
    // Reset before the message box; the caller's HourglassScope resets again on return.
    Hourglass::Reset();
    prompts().Critical(QStringLiteral("An error has occurred in the ") + key + QLatin1Char('.'));
    LogError(label, KvlError::kGeneric, reason);
    return 1;
}

int ReportOutput::ButtonClick(const QString& key)
{
    HourglassScope hourglass;
    // The page is written for every key before the key is checked; a key that is neither Print nor
    // WebPreview stops at the next test and returns 0.
    if (!WritePage(TempPage()))
        return Failed(m_kind.printLabel, key, QStringLiteral("The report page could not be written: ") + TempPage());
    int work = -1;
    if (key == QLatin1String("Print"))
        work = IControl::kWorkPrint;
    else if (key == QLatin1String("WebPreview"))
        work = IControl::kWorkPreview;
    if (work < 0)
        return 0;
    // The control is only looked up once the page is written, so its absence fails with the page
    // already in the temp folder.
    IControl* control = windowServices().PrintControl();
    if (!control)
        return Failed(m_kind.printLabel, key, QStringLiteral("The print and preview control is not available."));
    ApplyPageSetup(*control);
    // This second Publication, which also holds the plan id, only formats the header (true) and
    // the footer (false); the page itself was written by WritePage.
    Publication publication;
    publication.SetIdConfiguration(ConfigurationIdFromKey(m_selectedKey));
    publication.SetIdTestPlan(m_plan.Id());
    HTMLTemplate templates;
    control->SetHTMLHeader(publication.FormatHeaderFooter(templates.Load(m_kind.headerTemplate), true));
    control->SetHTMLFooter(publication.FormatHeaderFooter(templates.Load(m_kind.footerTemplate), false));
    control->Open(TempPage(), work);
    return 0;
}

int ReportOutput::ButtonMenuClick(const QString& key)
{
    HourglassScope hourglass;
    // For example "Error_ExportHTML : " for the HTML key.
    const QString label = QStringLiteral("Error_Export") + key + QStringLiteral(" : ");
    const bool html = key == QLatin1String("HTML");
    // Any other menu key returns 0 without asking for a file or writing anything.
    if (!html && key != QLatin1String("MSExcel"))
        return 0;
    const QString chosen =
        html ? prompts().SaveFile(QStringLiteral("Export to HTML file"), QString(), QStringLiteral("HTML (*.htm)"))
             : prompts().SaveFile(QStringLiteral("Export to Excel workbook"), QString(),
                                  QStringLiteral("Excel workbook (*.xlsx)"));
    if (chosen.isEmpty()) {
        // Cancelling shows no message; it is logged under the export label and returns 2.
        LogError(label, kCancelError, QStringLiteral("Cancel was selected."));
        return 2;
    }
    const QString path = WithExtension(chosen, html ? QStringLiteral(".htm") : QStringLiteral(".xlsx"));
    if (html) {
        if (!WritePage(path))
            return Failed(label, key, QStringLiteral("The report page could not be written: ") + path);
        QString reason;
        // The bar picture goes into the exported page's folder, and only after the page was
        // written; if the picture fails, the page already written stays.
        if (m_kind.barBeside && !SaveBarPicture(QFileInfo(path).absolutePath(), &reason))
            return Failed(label, key, reason);
    } else {
        QString reason;
        if (!SaveGridWorkbook(m_grid, m_kind.workbookColumns, path, &reason))
            return Failed(label, key, reason);
    }
    // Reset before the success prompt, so it does not appear under the hourglass.
    Hourglass::Reset();
    prompts().Information(QStringLiteral("Export realized successfully."));
    return 0;
}
