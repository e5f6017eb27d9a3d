#include "publishing/ui/frmWebBrowser.h"

#include "core/NodeKey.h"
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

namespace {

const QString kClickLabel = QStringLiteral("Error_vsgExplorer_Click : ");
const QString kButtonLabel = QStringLiteral("Error_tlbweb_ButtonClick :");
const QString kNoPrinter = QStringLiteral("No printers defined.");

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

QString frmWebBrowser::ParentSubTestId(const QString& nodeKey)
{
    const NodeKey key = NodeKey::Parse(nodeKey);
    const NodeKey::Link link = NodeKey::ParseLink(key.Segment(key.Count() - 1));
    if (key.Count() < 3 || !link.valid)
        throw KvlError(QStringLiteral("The procedure row's key \"%1\" names no sub-test.").arg(nodeKey));
    return link.parentId;
}

void frmWebBrowser::vsgExplorer_Click(const QModelIndex& index)
{
    const int row = m_outline->RowOf(index);
    if (row < 0 || index.column() < 0 || m_outline->Cell(row, index.column()).isEmpty())
        return;
    try {
        QString file;
        PageHistory::Kind kind = PageHistory::Kind::TestPlan;
        {
            HourglassScope hourglass;
            const QString rowKey = m_outline->Cell(row, PreviewOutline::kRowKey);
            const QString nodeKey = m_outline->Cell(row, PreviewOutline::kNodeKey);
            const QString type = rowKey.left(3);
            const QString id = rowKey.mid(rowKey.indexOf(u':') + 1);
            if (type == QLatin1String("Tpl")) {
                // Written at load.
                file = PageFiles::InFolder(gTempPath, PageFiles::TestPlan(id));
            } else if (type == QLatin1String("Sbt")) {
                kind = PageHistory::Kind::SubTest;
                file = PageFiles::InFolder(gTempPath, PageFiles::SubTest(id));
                if (!m_history.FindInHistory(file)) {
                    SubTest subTest;
                    subTest.SetKey(nodeKey);
                    subTest.Find(id);
                    m_writer.SetFileName(file);
                    // A page that could not be written (logged) leaves the page shown.
                    if (m_writer.EditSubTest(subTest) != 0)
                        return;
                }
            } else if (type == QLatin1String("Prc")) {
                kind = PageHistory::Kind::Procedure;
                file = PageFiles::InFolder(gTempPath, PageFiles::Procedure(id, ParentSubTestId(nodeKey)));
                if (!m_history.FindInHistory(file)) {
                    Procedure procedure;
                    procedure.SetKey(nodeKey);
                    procedure.Find(id);
                    m_writer.SetFileName(file);
                    if (m_writer.EditProcedureSheet(procedure) != 0)
                        return;
                }
            } else {
                throw KvlError(QStringLiteral("The row key \"%1\" names no page.").arg(rowKey));
            }
        }
        m_writer.SetFileName(file);
        m_history.Open(file, kind);
        ShowCurrentPage();
    } catch (const std::exception& error) {
        LogError(kClickLabel, error);
    }
}

void frmWebBrowser::ShowCurrentPage()
{
    Button(QStringLiteral("Back"))->setEnabled(m_history.CanBack());
    Button(QStringLiteral("Next"))->setEnabled(m_history.CanNext());
    m_control->Open(m_history.Current().file, IControl::kWorkShow);
}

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
            m_history.Home();
            ShowCurrentPage();
        } else if (key == QLatin1String("PrintPreview") || key == QLatin1String("Print")) {
            PrintPage(key == QLatin1String("PrintPreview"));
        } else if (key == QLatin1String("PageSetUp")) {
            PageSetUp();
        } else if (key == QLatin1String("FullScreen")) {
            if (Button(key)->isChecked())
                showMaximized();
            else
                showNormal();
        }
    } catch (const std::exception& error) {
        LogError(kButtonLabel, error);
    }
}

void frmWebBrowser::PrintPage(bool preview)
{
    if (!PrinterInstalled()) {
        prompts().Critical(kNoPrinter);
        return;
    }
    if (m_history.Count() == 0)
        throw KvlError(QStringLiteral("No page is shown."));
    // The kind of the page shown, kept with it, decides: never a folder's name.
    const bool procedure = m_history.Current().kind == PageHistory::Kind::Procedure;
    HTMLTemplate templates;
    bool headerRead = true;
    bool footerRead = true;
    const QString header = templates.Load(procedure ? kProcedureHeader : kPageHeader, &headerRead);
    const QString footer = templates.Load(procedure ? kProcedureFooter : kPageFooter, &footerRead);
    if (!headerRead || !footerRead)
        throw KvlError(QStringLiteral("The print header or footer template could not be read."));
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
