/*
 * Drives the daily history window's pages. Load resolves the test plan from the node key, gives
 * the Publication its plan and configuration, writes the advancement page into the temp folder and
 * shows it. ChooseSeries writes and shows the page of another series, and Command browses, prints,
 * saves or exports. Written pages enter the HistoryPageList after the one shown. m_loading keeps
 * selections made by Load or SelectShownSeries from writing pages, and m_shown gates every
 * command.
 */
#include "reports/HistoryBrowser.h"

#include "core/BarPicture.h"
#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ProgressBar.h"
#include "kvlBrowser/IControl.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/HistorySeries.h"
#include "publishing/modEdition.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kNoRecord = QStringLiteral("No record found for the current testplan.");

// Ends a load: the progress is set full and hidden, and the pointer is restored.
void EndLoad(ProgressBar& progress)
{
    progress.SetValue(100);
    progress.SetVisible(false);
    Hourglass::Reset();
}

}  // namespace

HistoryBrowser::HistoryBrowser(IControl& control) : m_control(control) {}

QString HistoryBrowser::PagePath(int index)
{
    return QDir(gTempPath).filePath(HistorySeries::PageFile(index));
}

QString HistoryBrowser::Title(int index) const
{
    return QStringLiteral("Daily report of ") + m_planName + QLatin1Char(' ') + HistorySeries::Entry(index).toLower() +
           QStringLiteral(" .");
}

// Returns false only when the node names no plan; an exception is logged and the load still ends
// with true.
bool HistoryBrowser::Load(const QString& nodeKey)
{
    ProgressBar& progress = gProgressBar();
    Hourglass::Set();
    // While this is set, a SelectSeries callback that reaches ChooseSeries records the series and
    // writes nothing.
    m_loading = true;
    try {
        progress.SetValue(30);
        m_series = 0;
        if (SelectSeries)
            SelectSeries(0);
        progress.SetValue(40);

        const QString planId = TestPlanIdFromKey(nodeKey);
        if (planId.isEmpty()) {
            prompts().Critical(QStringLiteral("Can't find Test Plan in database."));
            EndLoad(progress);
            m_loading = false;
            return false;
        }
        m_testPlan.SetId(planId);
        // The key is the node key's prefix up to and including its first separator, followed by
        // the plan id; without a separator the prefix is empty.
        m_testPlan.SetKey(nodeKey.left(nodeKey.indexOf(NodeKey::kSeparator) + 1) + planId);
        m_testPlan.Find(planId);
        m_planName = SearchTestPlanName(nodeKey);
        progress.SetValue(60);
        progress.SetValue(80);

        m_publication.SetIdTestPlan(planId);
        m_publication.SetIdConfiguration(ConfigurationIdFromKey(nodeKey));
        m_publication.SetFileName(PagePath(HistorySeries::kAdvancement));
        // Results: 0 means written and 2 means no record; any other value is an error.
        const long result = m_publication.EditHistory(Title(0), HistorySeries::kAdvancement, true);
        if (result == 0) {
            m_pages.Insert(m_publication.FileName());
            m_shown = true;
            m_control.Open(m_publication.FileName(), IControl::kWorkShow);
        } else {
            // A page that could not be written (logged) is said; nothing older is shown.
            if (result == 2)
                prompts().Information(kNoRecord);
            else
                prompts().Critical(QStringLiteral("An error has occurred during history reporting."));
            // With m_shown false, Command ignores every key and Back and Next stay disabled.
            m_shown = false;
        }
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_HistoryBrowserLoad:"), error);
    }
    EndLoad(progress);
    m_loading = false;
    return true;
}

void HistoryBrowser::ChooseSeries(int index)
{
    // The series is recorded even while loading, so Save and Excel use the list's selection.
    m_series = index;
    if (m_loading)
        return;
    m_publication.SetFileName(PagePath(index));
    const long result = m_publication.EditHistory(Title(index), index, true);
    if (result == 0) {
        // After a load that showed nothing, the first page written is the first of the list; the
        // page shown, written again, keeps its one place.
        if (!m_shown || m_pages.Current() != m_publication.FileName())
            m_pages.Insert(m_publication.FileName());
        m_shown = true;
        Open(m_publication.FileName());
    } else if (result == 2) {
        prompts().Information(kNoRecord);
    } else {
        prompts().Critical(QStringLiteral("An error has occurred during history reporting."));
    }
}

void HistoryBrowser::Open(const QString& page)
{
    m_control.Open(page, IControl::kWorkShow);
}

// Compares the shown path with each series' page path. m_loading keeps the window's selection from
// writing the page again, and with no match the series stays as it was.
void HistoryBrowser::SelectShownSeries()
{
    const QString shown = m_pages.Current();
    for (int index = 0; index < HistorySeries::kCount; ++index) {
        if (PagePath(index) == shown) {
            m_loading = true;
            m_series = index;
            if (SelectSeries)
                SelectSeries(index);
            m_loading = false;
            return;
        }
    }
}

void HistoryBrowser::Command(const QString& key)
{
    if (!m_shown)
        return;
    if (key == QLatin1String("Back") || key == QLatin1String("Next")) {
        // At either end the position stays, and the current page is opened again anyway.
        key == QLatin1String("Back") ? m_pages.Back() : m_pages.Next();
        SelectShownSeries();
        Open(m_pages.Current());
    } else if (key == QLatin1String("Stop")) {
        m_control.Stop();
    } else if (key == QLatin1String("Refresh")) {
        m_control.Refresh();
    } else if (key == QLatin1String("Home")) {
        // Position 1 holds the advancement page of the load; the list keeps its selection.
        m_publication.SetFileName(m_pages.Home());
        Open(m_publication.FileName());
    } else if (key == QLatin1String("Save")) {
        Save();
    } else if (key == QLatin1String("PrintPreview") || key == QLatin1String("Print")) {
        Print(key == QLatin1String("PrintPreview"));
    } else if (key == QLatin1String("Excel")) {
        // Called with false for the export: 1 is an error, 3 is a workbook written but not opened,
        // and any other result shows no message.
        const long answer = m_publication.EditHistory(Title(m_series), m_series, false);
        if (answer == 1) {
            prompts().Critical(QStringLiteral("An error has occurred during history export."));
        } else if (answer == 3) {
            prompts().Information(QStringLiteral("The workbook was written to %1, but no program opened it.")
                                      .arg(QDir::toNativeSeparators(Publication::HistoryWorkbookPath(m_series))));
        }
    }
}

void HistoryBrowser::Print(bool preview)
{
    // The page set-up reaches the control before the header, the footer and printing.
    ApplyPageSetup(m_control);
    HTMLTemplate store;
    m_control.SetHTMLHeader(m_publication.FormatHeaderFooter(store.Load(61), true));
    m_control.SetHTMLFooter(m_publication.FormatHeaderFooter(store.Load(62), false));
    preview ? m_control.Preview() : m_control.PrintHTML();
}

void HistoryBrowser::Save()
{
    const QString title = Title(m_series);
    QString path = prompts().SaveFile(QStringLiteral("Save report to HTML file"), QString(),
                                      QStringLiteral("HTML (*.htm)"), HistorySeries::Entry(m_series));
    if (path.isEmpty())
        return;
    // A path such as report gets .htm; names ending in .htm or .html, in any case, are kept.
    if (!path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        path += QStringLiteral(".htm");
    // The writer's file name stays at the saved path until another command sets it.
    m_publication.SetFileName(path);
    const long result = m_publication.EditHistory(title, m_series, true);
    if (result == 2) {
        prompts().Information(kNoRecord);
        return;
    }
    // The page draws its bars with a picture it names bare, so the picture goes beside it.
    QString reason;
    // Success needs both the page and its picture; a picture failure is logged with its reason,
    // and any failure ends in the same message.
    if (result == 0 && SaveBarPicture(QFileInfo(path).absolutePath(), &reason))
        return;
    if (result == 0)
        LogError(QStringLiteral("Error_History : "), KvlError::kGeneric, reason);
    prompts().Critical(QStringLiteral("An error has occurred during history reporting."));
}
