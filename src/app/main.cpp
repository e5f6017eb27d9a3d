#include "core/AppShell.h"
#include "core/db/AdoConnection.h"
#include "core/Startup.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/WidgetPrompts.h"
#include "kvlBrowser/ControlLoader.h"
#include "mainwindow/MainWindowShell.h"
#include "platform/ChildProgramDialog.h"
#include "platform/WebEngineStart.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/PictureFolder.h"
#include "reports/ui/frmHistoryBrowser.h"
#include "reports/ui/frmProgress.h"
#include "reports/ui/frmResultFill.h"
#include "reports/ui/frmTimePassed.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The description editors and the print control library show web pages.
    PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Koravel"));

    // The print dialog's file chooser too: no dialog reads the open database's file.
    FileDialogs::GuardAll(app);
    WidgetPrompts widgetPrompts;
    setPrompts(&widgetPrompts);
    InstallChildProgramDialog();
    MainWindowShell shell(&widgetPrompts);
    setAppShell(&shell);

    // Page heads take their style sheet from the template store.
    HTMLTemplate::InstallStyleSheetLoader();
    // The print control shows the program's pages and pictures, which only the program can name.
    ControlLoader::SetPageFiles(&PictureFolder::ShownPageFiles);
    // The report windows, before the main window's commands look for them.
    frmResultFill::Install();
    frmHistoryBrowser::Install();
    frmProgress::Install();
    frmTimePassed::Install();

    Startup startup;
    const StartupState state = startup.Main();
    const int code = state == StartupState::Ended ? startup.ExitCode() : app.exec();

    // The connection outlives every window; closing it here lets SQLite fold its write-ahead log
    // back into the file and a server end the session cleanly.
    gConnection().Close();
    setAppShell(nullptr);
    setPrompts(nullptr);
    return code;
}
