/*
 * Points the application-wide window services at the main window. Each service holds the window
 * through a QPointer, so a call after the window is gone does nothing or answers a default. When
 * the window is destroyed, the services bound to it are cleared; the property refresh stays.
 */
#include "mainwindow/WindowServicesInstall.h"

#include "core/services/WindowServices.h"
#include "editor/MdiDescriptionWindows.h"
#include "mainwindow/frmMdi.h"
#include "model/SelectedProperties.h"

#include <QCursor>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>

void InstallWindowServices(frmMdi* window)
{
    // Owned by the MDI area: the description windows go with it.
    new MdiDescriptionWindows(window->MdiArea());
    WindowServices& services = windowServices();
    const QPointer<frmMdi> main(window);
    // With no window left, there is nothing to close and true is reported, so the caller carries
    // on.
    services.CloseDocumentWindows = [main] {
        if (!main)
            return true;
        return main->CloseChildWindows();
    };
    services.SetEditMode = [main](bool blnEdition) {
        if (main)
            main->SetEditMode(blnEdition);
    };
    services.PopupEditMenu = [main] {
        if (main && main->Menu(QStringLiteral("mnuEdit")))
            main->Menu(QStringLiteral("mnuEdit"))->popup(QCursor::pos());
    };
    services.ShowDatabase = [main](const QString& text) {
        if (main)
            main->SetPanelText(2, text);
    };
    services.PageSetupControl = [main]() -> IControl* { return main ? main->WbbPageSetup() : nullptr; };
    // The property rows are kept without a window, so their refresh stays after the main window.
    services.RefreshProperties = [] { Refresh_Properties(); };
    // No context object is given, so the connection lasts as long as the window's destroyed
    // signal.
    QObject::connect(window, &QObject::destroyed, [] {
        windowServices().CloseDocumentWindows = nullptr;
        windowServices().ShowDatabase = nullptr;
        windowServices().SetEditMode = nullptr;
        windowServices().PopupEditMenu = nullptr;
        windowServices().PageSetupControl = nullptr;
    });
}
