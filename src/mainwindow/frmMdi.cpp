/*
 * Builds and runs the program's main window. The constructor lays out a tabbed MDI area, a
 * five-panel status bar, the menus, the toolbar bands, the docked panes and the command handlers,
 * in a fixed order. MDIForm_Load then restores the saved layout and subscribes to the shared
 * connection and progress bar, so the database panel and the progress strip follow them. Closing
 * asks the child windows newest first and stops at the first refusal; otherwise it saves the
 * layout and unloads the explorer. The help commands open one help file in the desktop's viewer,
 * or say where it was sought.
 */
#include "mainwindow/frmMdi.h"

#include "editor/EditorCommands.h"
#include "mainwindow/DatabaseCommands.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/PublicationCommands.h"
#include "mainwindow/ItemCommands.h"
#include "mainwindow/frmProperties.h"
#include "mainwindow/frmSelection.h"

#include "core/HelpFile.h"
#include "kvlBrowser/ControlLoader.h"
#include "core/db/AdoConnection.h"
#include "core/services/ProgressBar.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/PaneDock.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmExplorer.h"
#include "platform/BugLog.h"
#include "platform/DesktopOpen.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"
#include "publishing/modEdition.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

// Order matters here. Every InstallHandler call refreshes all commands and the format combos, so
// the menus and bands must exist before any handler is installed. MDIForm_Load runs last, once the
// panes and all handlers are in place.
frmMdi::frmMdi(QWidget* parent) : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Koravel"));
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setTabsMovable(true);
    m_mdiArea->setDocumentMode(true);
    setCentralWidget(m_mdiArea);
    BuildStatusBar();
    BuildMenus();
    BuildBands();
    BuildPanes();
    InstallOwnHandlers();
    InstallEditorCommands();
    LoadPageSetupControl();
    InstallDatabaseCommands();
    InstallPublicationCommands();
    MDIForm_Load();
}

frmMdi::~frmMdi()
{
    // The child windows go after this window's members, moving the focus as they go.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // An editor still open in the property grid loses its focus while the widgets go, after
    // this window's members: its edit must not reach them.
    if (m_properties)
        m_properties->Detach();
}

// On failure the reason is only logged and start-up goes on with m_wbbPageSetup null.
void frmMdi::LoadPageSetupControl()
{
    QString reason;
    m_wbbPageSetup = ControlLoader::Load(this, &reason);
    if (!m_wbbPageSetup) {
        qWarning("The print control did not load: %s", qPrintable(reason));
        return;
    }
    m_wbbPageSetup->setObjectName(QStringLiteral("WbbPageSetup"));
    // Never shown: it prints and previews on behalf of the other windows.
    m_wbbPageSetup->hide();
}

// Null while the print control failed to load, so callers must check before printing or
// previewing.
IControl* frmMdi::WbbPageSetup() const
{
    return m_wbbPageSetup ? ControlLoader::Interface(m_wbbPageSetup) : nullptr;
}

// Null when no child window is active.
QMdiSubWindow* frmMdi::ActiveForm() const
{
    return m_mdiArea->activeSubWindow();
}

QStatusBar* frmMdi::sbStatusBar() const
{
    return statusBar();
}

// Builds five labels in a fixed order. The first takes stretch 0 and keeps its text width. Panels
// 2 to 4 take stretch 1 and share what is left. The fifth is permanent, so added messages never
// cover it.
void frmMdi::BuildStatusBar()
{
    const QStringList initial = {QStringLiteral("Koravel"), QStringLiteral("Current database"),
                                 QStringLiteral("Current test plan"), QStringLiteral("Current test plan item"),
                                 QString()};
    for (int i = 0; i < initial.size(); ++i) {
        auto* panel = new QLabel(initial[i], this);
        // Panels show database paths and item names as typed, markup included.
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        m_panels.append(panel);
        // The date keeps its place at the right; the three panels the program writes share the rest.
        if (i == 4)
            statusBar()->addPermanentWidget(panel);
        else
            statusBar()->addWidget(panel, i == 0 ? 0 : 1);
    }
    m_panels[0]->setToolTip(QStringLiteral("Koravel"));
    RefreshDatePanel();
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &frmMdi::RefreshDatePanel);
    // 60 × 1000 ms is one minute, so a new date shows at most a minute after midnight.
    clock->start(60 * 1000);
}

void frmMdi::RefreshDatePanel()
{
    // m_panels[4] is the fifth label, which PanelText and SetPanelText call panel 5.
    m_panels[4]->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

// Panel numbers are 1-based. For example, 2 reads m_panels[1], the database panel, while 0 or 6
// gives an empty string.
QString frmMdi::PanelText(int panel) const
{
    return (panel >= 1 && panel <= m_panels.size()) ? m_panels[panel - 1]->text() : QString();
}

// Same 1-based numbering; a number outside 1 to 5 is ignored without notice.
void frmMdi::SetPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= m_panels.size())
        m_panels[panel - 1]->setText(text);
}

// An unset provider setting counts as "3". Providers 3 and 2 show the data source, 5 shows the
// DSN, and any other value shows a generic caption. A closed connection leaves the text empty,
// which clears the panel.
void frmMdi::RefreshDatabasePanel()
{
    const AdoConnection& connection = gConnection();
    QString text;
    if (connection.IsOpen()) {
        const QString provider =
            Settings::GetSetting(QStringLiteral("DataBase"), QStringLiteral("Provider"), QStringLiteral("3"));
        if (provider == QLatin1String("3") || provider == QLatin1String("2"))
            text = connection.DataSource;
        else if (provider == QLatin1String("5"))
            text = connection.DSN;
        else
            text = QStringLiteral("Current database");
    }
    SetPanelText(2, text);
}

// Copies the shared progress bar's value and visibility into the strip in the Edit band.
// Visibility goes through the strip's toolbar action, because a toolbar shows and hides its
// widgets that way.
void frmMdi::ShowProgress()
{
    const ProgressBar& progress = gProgressBar();
    m_prgProgress->setValue(progress.Value());
    m_picProgressAction->setVisible(progress.Visible());
}

// Each pair names a command and the member that runs it. The init-capture copies the member
// pointer into each handler, so no handler refers to the loop's binding.
void frmMdi::InstallOwnHandlers()
{
    const QList<std::pair<QString, void (frmMdi::*)()>> own = {
        {QStringLiteral("mnuViewProperties"), &frmMdi::mnuViewProperties_Click},
        {QStringLiteral("mnuViewTestPlanExplorer"), &frmMdi::mnuViewTestPlanExplorer_Click},
        {QStringLiteral("mnuviewToolBarEdit"), &frmMdi::mnuviewToolBarEdit_Click},
        {QStringLiteral("mnuViewToolBarFormat"), &frmMdi::mnuViewToolBarFormat_Click},
        {QStringLiteral("mnuViewToolBarStandard"), &frmMdi::mnuViewToolBarStandard_Click},
        {QStringLiteral("mnuViewToolBarTable"), &frmMdi::mnuViewToolBarTable_Click},
        {QStringLiteral("mnuHelpContents"), &frmMdi::mnuHelpContents_Click},
        {QStringLiteral("mnuHelpSearchForHelpOn"), &frmMdi::mnuHelpSearchForHelpOn_Click},
        {QStringLiteral("mnuHelpAbout"), &frmMdi::mnuHelpAbout_Click},
        {QStringLiteral("mnuFileClose"), &frmMdi::mnuFileClose_Click},
        {QStringLiteral("mnuTestPlanFind"), &frmMdi::mnuTestPlanFind_Click},
    };
    for (const auto& [name, member] : own)
        InstallHandler(name, [this, member = member] { (this->*member)(); });
}

// If any step throws, the later steps are skipped. The hourglass is still reset and the error is
// logged, and the window opens anyway.
void frmMdi::MDIForm_Load()
{
    try {
        // Filled once before connecting, so the panel is right even before the first Connected or
        // Disconnected signal.
        RefreshDatabasePanel();
        connect(&gConnection(), &AdoConnection::Connected, this, &frmMdi::RefreshDatabasePanel);
        connect(&gConnection(), &AdoConnection::Disconnected, this, &frmMdi::RefreshDatabasePanel);
        // Read once and used for both the window geometry and the pane docking.
        const MainLayout layout = MainLayout::Read();
        RestoreGeometry(layout);
        DockPanes(layout);
        LoadFontLists();
        UpdateMenuImage();
        SetEditMode(false);
        ShowEditingBands();
        SelectLastNode();
        // Shown once before connecting, so the strip matches the bar's current state at start-up.
        ShowProgress();
        connect(&gProgressBar(), &ProgressBar::ValueChanged, this, &frmMdi::ShowProgress);
        connect(&gProgressBar(), &ProgressBar::VisibleChanged, this, &frmMdi::ShowProgress);
        // Start-up set the hourglass.
        Hourglass::Reset();
    } catch (const std::exception& error) {
        Hourglass::Reset();
        LogError(QStringLiteral("Error_MDIForm_Load : "), error);
    }
}

// Reversing creation order asks the newest window first. With A, B and C opened in that order, C
// is asked first. If B refuses, C is already closed and A is never asked.
bool frmMdi::CloseChildWindows()
{
    // Newest first, and the first window the user keeps stops the exit.
    const QList<QMdiSubWindow*> children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (!(*it)->close())
            return false;
    }
    return true;
}

// A false return skips saving the layout and unloading the explorer, though windows already closed
// stay closed.
bool frmMdi::MDIForm_Unload()
{
    if (!CloseChildWindows())
        return false;
    SaveLayout();
    if (m_explorer)
        m_explorer->Form_Unload();
    return true;
}

void frmMdi::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the main window open after a child refused to close.
    if (!MDIForm_Unload()) {
        event->ignore();
        return;
    }
    // The result windows have no owner: they go with the program, not after it.
    if (m_selection)
        m_selection->CloseResultWindows();
    event->accept();
}

void frmMdi::mnuFileClose_Click()
{
    close();
}

// Reports failure both when no help file is set and when the desktop cannot open it.
// HelpFileSought decides which explanation is given: an empty path means none was set.
void frmMdi::OpenHelpFile()
{
    const QString file = HelpFile();
    if (file.isEmpty() || !desktopOpen().Open(QUrl::fromLocalFile(file))) {
        const QString sought = HelpFileSought();
        const QString where = sought.isEmpty()
                                  ? QStringLiteral("No help file is set.")
                                  : QStringLiteral("Koravel looked for the help file at \"%1\".").arg(sought);
        prompts().Message(
            QStringLiteral("Unable to display Help Contents. There is no Help associated with this project.\n\n%1\n"
                           "Choose the help file in Tools > Options.")
                .arg(where),
            Prompts::ProgramTitle(), Prompts::Icon::Information, Prompts::Buttons::Ok);
    }
}

void frmMdi::mnuHelpContents_Click()
{
    OpenHelpFile();
}

void frmMdi::mnuHelpSearchForHelpOn_Click()
{
    // The viewer has no search of its own to open: the file is shown as a whole.
    OpenHelpFile();
}

void frmMdi::mnuHelpAbout_Click()
{
    // Modal and on the stack: the dialog is destroyed as soon as exec returns.
    frmAbout about(this);
    about.exec();
}
