/*
 * Runs the preview window's commands. A click on an outline cell turns its row key into a page
 * file in the temp folder and writes that page through the Publication writer unless the history
 * already holds it. The page then goes into the PageHistory with its kind, and the history's
 * current entry is shown in the control. The tool bar keys move through the history, drive the
 * control, print or preview with templates picked by the shown page's kind, and open page set-up.
 * The writer's file name is shared state: each write sets it first, and each shown page sets it
 * again.
 */
#include "publishing/ui/frmWebBrowser.h"

#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/IControl.h"
#include "model/Procedure.h"
#include "model/SubTest.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/PageFiles.h"
#include "publishing/PreviewOutline.h"
#include "publishing/modEdition.h"
#include "publishing/ui/frmPageSetUp.h"

#include <QAction>
#include <QFile>

namespace {

// Prefixes for the errors that the click and button handlers catch and log.
const QString kClickLabel = QStringLiteral("Error_vsgExplorer_Click : ");
const QString kButtonLabel = QStringLiteral("Error_tlbweb_ButtonClick :");
const QString kNoPrinter = QStringLiteral("No printers defined.");
const QString kNothingShown = QStringLiteral("There is nothing to print: no page is shown.");
const QString kNotWritten = QStringLiteral("The page could not be written: see the error log.");

// Templates of the print header and footer: those of a procedure sheet, and of every other page.
constexpr int kProcedureHeader = 21;
constexpr int kProcedureFooter = 22;
constexpr int kPageHeader = 15;
constexpr int kPageFooter = 16;

// Restores the pointer however the command ends.
struct HourglassScope
{
    HourglassScope() { Hourglass::Set(); }
    ~HourglassScope() { Hourglass::Reset(); }
};

}  // namespace

void frmWebBrowser::vsgExplorer_Click(const QModelIndex& index)
{
    // A negative row means the index is not an outline row, and an empty cell carries no page, so
    // both are ignored.
    const int row = m_outline->RowOf(index);
    if (row < 0 || index.column() < 0 || m_outline->Cell(row, index.column()).isEmpty())
        return;
    try {
        QString file;
        PageHistory::Kind kind = PageHistory::Kind::TestPlan;
        {
            // The scope closes before the history and control are touched, so the pointer is
            // restored before the page is shown, and also on each early return.
            HourglassScope hourglass;
            const QString rowKey = m_outline->Cell(row, PreviewOutline::kRowKey);
            const QString nodeKey = m_outline->Cell(row, PreviewOutline::kNodeKey);
            // Each occurrence has its page, written once per window from its own node key.
            const QString page = m_outline->Page(row);
            // The type is the first three characters and the id follows the first colon: a key
            // such as Sbt:42 gives Sbt and 42, and a key without a colon gives the whole key as
            // the id.
            const QString type = rowKey.left(3);
            const QString id = rowKey.mid(rowKey.indexOf(u':') + 1);
            if (type == QLatin1String("Tpl")) {
                // Written at load; written now when that failed.
                file = PageFiles::InFolder(gTempPath, PageFiles::TestPlan(id));
                // A file found in the history was written earlier in this window, so it is shown
                // again without being written.
                if (!m_history.FindInHistory(file) &&
                    !WritePage(file, [&] { return m_writer.EditTestPlan(m_testPlan, true); }))
                    return;
            } else if (type == QLatin1String("Sbt")) {
                kind = PageHistory::Kind::SubTest;
                file = PageFiles::InFolder(gTempPath, page);
                if (!m_history.FindInHistory(file)) {
                    SubTest subTest;
                    subTest.SetKey(nodeKey);
                    subTest.Find(id);
                    // A page that could not be written leaves the page shown.
                    if (!WritePage(file, [&] { return m_writer.EditSubTest(subTest); }))
                        return;
                }
            } else if (type == QLatin1String("Prc")) {
                kind = PageHistory::Kind::Procedure;
                file = PageFiles::InFolder(gTempPath, page);
                if (!m_history.FindInHistory(file)) {
                    Procedure procedure;
                    procedure.SetKey(nodeKey);
                    procedure.Find(id);
                    if (!WritePage(file, [&] { return m_writer.EditProcedureSheet(procedure); }))
                        return;
                }
            } else {
                // Caught below and logged under the click label; the history and the page shown
                // stay as they were.
                throw KvlError(QStringLiteral("The row key \"%1\" names no page.").arg(rowKey));
            }
        }
        // Reached also when nothing was written, so the writer names the page about to be shown.
        m_writer.SetFileName(file);
        m_history.Open(file, kind);
        ShowCurrentPage();
    } catch (const std::exception& error) {
        LogError(kClickLabel, error);
    }
}

// The writer's file name is set before write runs; any result other than 0 counts as failure, and
// the callers then return without touching the history.
bool frmWebBrowser::WritePage(const QString& file, const std::function<long()>& write)
{
    m_writer.SetFileName(file);
    if (write() == 0)
        return true;
    // The writer has logged why. A page of an earlier run under that name is not this one.
    QFile::remove(file);
    // The pointer is reset before the modal message so it does not stay busy while the user reads
    // it.
    Hourglass::Reset();
    prompts().Critical(kNotWritten);
    return false;
}

void frmWebBrowser::ShowCurrentPage()
{
    // Back and Next follow the history's position before the control opens the current entry's
    // file.
    Button(QStringLiteral("Back"))->setEnabled(m_history.CanBack());
    Button(QStringLiteral("Next"))->setEnabled(m_history.CanNext());
    m_control->Open(m_history.Current().file, IControl::kWorkShow);
}

// Back and Next show a page again only when the history moved, and Home only when a page exists;
// exceptions from any key are logged under the button label and not passed on.
void frmWebBrowser::tlbWeb_ButtonClick(const QString& key)
{
    try {
        if (key == QLatin1String("Back")) {
            if (m_history.Back())
                ShowCurrentPage();
        } else if (key == QLatin1String("Next")) {
            if (m_history.Next())
                ShowCurrentPage();
        } else if (key == QLatin1String("Refresh")) {
            m_control->Refresh();
        } else if (key == QLatin1String("Stop")) {
            m_control->Stop();
        } else if (key == QLatin1String("Home")) {
            if (m_history.Count() > 0) {
                m_history.Home();
                ShowCurrentPage();
            }
        } else if (key == QLatin1String("PrintPreview") || key == QLatin1String("Print")) {
            PrintPage(key == QLatin1String("PrintPreview"));
        } else if (key == QLatin1String("PageSetUp")) {
            PageSetUp();
        } else if (key == QLatin1String("FullScreen")) {
            // The button's checked state, read after the click, decides between maximized and
            // normal.
            if (Button(key)->isChecked())
                showMaximized();
            else
                showNormal();
        }
    } catch (const std::exception& error) {
        LogError(kButtonLabel, error);
    }
}

// The printer is checked first, then that a page is shown; a header or footer that cannot be read
// throws before the control is changed, and tlbWeb_ButtonClick logs it.
void frmWebBrowser::PrintPage(bool preview)
{
    if (!PrinterInstalled()) {
        prompts().Critical(kNoPrinter);
        return;
    }
    if (m_history.Count() == 0) {
        prompts().Message(kNothingShown, Prompts::ProgramTitle(), Prompts::Icon::Information, Prompts::Buttons::Ok);
        return;
    }
    // The kind of the page shown, kept with it, decides: never a folder's name.
    const bool procedure = m_history.Current().kind == PageHistory::Kind::Procedure;
    HTMLTemplate templates;
    bool headerRead = true;
    bool footerRead = true;
    const QString header = templates.Load(procedure ? kProcedureHeader : kPageHeader, &headerRead);
    const QString footer = templates.Load(procedure ? kProcedureFooter : kPageFooter, &footerRead);
    if (!headerRead || !footerRead)
        throw KvlError(QStringLiteral("The print header or footer template could not be read."));
    // The page set-up reaches the control before the header and footer are set and printing
    // starts.
    ApplyPageSetup(*m_control);
    m_control->SetHTMLHeader(m_writer.FormatHeaderFooter(header, true));
    m_control->SetHTMLFooter(m_writer.FormatHeaderFooter(footer, false));
    if (preview)
        m_control->Preview();
    else
        m_control->PrintHTML();
}

void frmWebBrowser::PageSetUp()
{
    if (!PrinterInstalled()) {
        prompts().Critical(kNoPrinter);
        return;
    }
    frmPageSetUp dialog(this);
    dialog.exec();
}
