/*
 * Builds the daily history dialog around a print and preview control loaded at run time, and hands
 * that control to a HistoryBrowser that does the paging. The constructor lays out a tool bar built
 * from kButtons, the series list, Close and a status bar, and then loads the control. If the
 * control cannot be had, the window says so and stops with Loaded() false. Otherwise Form_Load
 * fills the series list and loads the node's history. Tool bar clicks and list choices go to the
 * HistoryBrowser, and UpdateView then shows the control and sets Back and Next from its state.
 */
#include "reports/ui/frmHistoryBrowser.h"

#include "core/services/ProgressBar.h"
#include "core/services/ReportWindows.h"
#include "core/services/SelectedNode.h"
#include "core/ui/CloseBar.h"
#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/IControl.h"
#include "platform/BugLog.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "publishing/HistorySeries.h"
#include "publishing/ui/frmPageSetUp.h"
#include "reports/HistoryBrowser.h"
#include "reports/ui/ReportWindowParts.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One tool bar entry: the key names the action object, its icon file and the command sent to
// tlbWeb_ButtonClick, and the toolTip is also the action's text.
struct ButtonSpec
{
    const char* key;  // nullptr for a separator
    const char* toolTip;
};

// In order, separators included, so that "Back" is button 2.
constexpr ButtonSpec kButtons[] = {
    {nullptr, nullptr},
    {"Back", "Back"},
    {"Next", "Next"},
    {"Stop", "Stop"},
    {"Refresh", "Actualize"},
    {"Home", "Home"},
    {nullptr, nullptr},
    {"Save", "Save report"},
    {nullptr, nullptr},
    {"PrintPreview", "Print Preview"},
    {"PageSetUp", "Page set up"},
    {"Print", "Print"},
    {nullptr, nullptr},
    {"FullScreen", "FullScreen"},
    {"Excel", "Export to Excel"},
};

// A click anywhere on the status bar shows the page on the whole screen.
class StatusBarClick : public QObject
{
public:
    StatusBarClick(QObject* parent, IControl* control) : QObject(parent), m_control(control) {}

protected:
    // The event is only watched: the base filter returns false, so the press still reaches the
    // status bar.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_control->SetFullScreen(true);
        return QObject::eventFilter(watched, event);
    }

private:
    IControl* m_control;
};

}  // namespace

frmHistoryBrowser::frmHistoryBrowser(const QString& selectedNodeKey, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHistoryBrowser"));
    setWindowTitle(QStringLiteral("Daily test reports"));
    resize(760, 620);

    // The tool bars come first because the band below places m_toolbar and m_closeBar.
    BuildToolbars();
    m_report = new QComboBox(this);
    m_report->setObjectName(QStringLiteral("cboReport"));
    m_report->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("staWebBrowser"));

    // The tool-bar band: the page commands and the series list on the left, Close on the right.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("picProgress"));
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(m_toolbar);
    bandLayout->addWidget(m_report);
    bandLayout->addStretch(1);
    bandLayout->addWidget(m_closeBar);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("picWeb"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 0);
    layout->setSpacing(3);
    layout->addWidget(band);
    layout->addWidget(frame, 1);
    layout->addWidget(m_statusBar);

    QString reason;
    // A non-empty reason is logged as given; an empty one gets the generic text below.
    m_controlWidget = ControlLoader::Load(frame, &reason);
    // A loaded widget without the IControl interface counts as a failure too.
    m_control = m_controlWidget ? ControlLoader::Interface(m_controlWidget) : nullptr;
    if (!m_control) {
        LogError(QStringLiteral("Error_HistoryBrowserLoad:"), 0,
                 reason.isEmpty() ? QStringLiteral("The print and preview control is not available.") : reason);
        prompts().Critical(QStringLiteral("Preview not avalaible."));
        // The strip and the hourglass that Install turned on are taken down here, because
        // Form_Load is never reached.
        gProgressBar().SetValue(100);
        gProgressBar().SetVisible(false);
        Hourglass::Reset();
        // m_browser stays null and m_loaded stays false, so Install skips exec.
        return;
    }
    m_controlWidget->setObjectName(QStringLiteral("wbbWebBrowser"));
    frameLayout->addWidget(m_controlWidget);
    // The filter is parented to the dialog, so it is deleted with it.
    m_statusBar->installEventFilter(new StatusBarClick(this, m_control));

    m_browser = std::make_unique<HistoryBrowser>(*m_control);
    // setCurrentIndex does not emit activated, so the browser moving the list never loops back
    // into cboReport_Click.
    m_browser->SelectSeries = [this](int index) { m_report->setCurrentIndex(index); };
    // A choice in the list, the series already shown too, writes its page; the list set by the
    // program writes nothing.
    connect(m_report, &QComboBox::activated, this, &frmHistoryBrowser::cboReport_Click);
    Form_Load(selectedNodeKey);
}

// The destructor is defined here, where HistoryBrowser is a complete type, as the unique_ptr's
// deleter requires.
frmHistoryBrowser::~frmHistoryBrowser() = default;

void frmHistoryBrowser::BuildToolbars()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tlbWeb"));
    m_toolbar->setIconSize(QSize(22, 22));
    for (const ButtonSpec& button : kButtons) {
        if (!button.key) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(button.key);
        QAction* action = m_toolbar->addAction(QIcon(QStringLiteral(":/icons/toolbar/%1.png").arg(key)),
                                               QString::fromLatin1(button.toolTip));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(button.toolTip));
        // Only FullScreen toggles: its checked state chooses between maximized and normal.
        action->setCheckable(key == QLatin1String("FullScreen"));
        connect(action, &QAction::triggered, this, [this, key] { tlbWeb_ButtonClick(key); });
    }

    m_closeBar = MakeCloseBar(this);
}

QAction* frmHistoryBrowser::Button(const QString& key) const
{
    // Actions made by addAction are the tool bar's direct children, found by their key names;
    // separators have no name.
    return m_toolbar->findChild<QAction*>(key, Qt::FindDirectChildrenOnly);
}

void frmHistoryBrowser::Form_Load(const QString& selectedNodeKey)
{
    // The control stays hidden until the browser has a page to show.
    m_controlWidget->setVisible(false);
    // Signals are blocked while the list is refilled, so clearing it and adding entries fire
    // nothing.
    m_report->blockSignals(true);
    m_report->clear();
    for (int index = 0; index < HistorySeries::kCount; ++index)
        m_report->addItem(HistorySeries::Entry(index));
    m_report->blockSignals(false);
    // Load's result becomes Loaded(): when it is false, Install does not show the window.
    m_loaded = m_browser->Load(selectedNodeKey);
    UpdateView();
}

void frmHistoryBrowser::cboReport_Click(int index)
{
    m_browser->ChooseSeries(index);
    UpdateView();
}

void frmHistoryBrowser::tlbWeb_ButtonClick(const QString& key)
{
    // No command runs until a page is shown, FullScreen included.
    if (!m_browser->Shown())
        return;
    if (key == QLatin1String("FullScreen")) {
        if (Button(key)->isChecked())
            showMaximized();
        else
            showNormal();
        return;
    }
    if (key == QLatin1String("PageSetUp") || key == QLatin1String("Print") || key == QLatin1String("PrintPreview")) {
        // Page Setup, Print and Print Preview need an installed printer, and each reports its own
        // message when there is none.
        if (!PrinterInstalled()) {
            prompts().Critical(key == QLatin1String("PageSetUp") ? QStringLiteral("Page Setup not available.")
                                                                 : QStringLiteral("No printers defined."));
            return;
        }
        if (key == QLatin1String("PageSetUp")) {
            // Its values apply from the next print or preview.
            frmPageSetUp dialog(this);
            dialog.exec();
            return;
        }
    }
    // Every other key, Back, Next, Stop, Refresh, Home, Save, Excel and the printing ones, goes to
    // the browser under the hourglass.
    Hourglass::Set();
    m_browser->Command(key);
    Hourglass::Reset();
    // Back and Next are read again after each command, since the command may have moved through
    // the history.
    UpdateView();
}

void frmHistoryBrowser::UpdateView()
{
    // A window whose first page was not written stays empty until a page is.
    m_controlWidget->setVisible(m_browser->Shown());
    Button(QStringLiteral("Back"))->setEnabled(m_browser->BackEnabled());
    Button(QStringLiteral("Next"))->setEnabled(m_browser->NextEnabled());
}

void frmHistoryBrowser::Install()
{
    // Unlike ModalCommand, the window is built on the stack and run only when Loaded() is true.
    reportWindows().HistoryBrowser = [] {
        gProgressBar().SetVisible(true);
        Hourglass::Set();
        frmHistoryBrowser window(SelectedNodeKey(), QApplication::activeWindow());
        if (window.Loaded())
            window.exec();
    };
}
