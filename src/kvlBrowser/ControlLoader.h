#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class IControl;
class QWidget;

// How the windows get the print and preview control: the kvlBrowser library is loaded as a
// plugin, so no window links it.
class ControlLoader
{
public:
    // A new control as a widget of `parent`, or null with the reason in `reason`.
    static QWidget* Load(QWidget* parent, QString* reason = nullptr);
    // The control's interface (null for a widget that is no control).
    static IControl* Interface(QWidget* control);

    // Tests hand their own control to every window through this; an empty function restores
    // the library.
    using Factory = std::function<QWidget*(QWidget* parent)>;
    static void SetFactory(Factory factory);
};

// The printers a print or preview may go to: the system's printers and Qt's PDF output.
QStringList InstalledPrinters();
// False when there is none to print to; every printing window and command checks it first.
bool PrinterInstalled();
// Tests replace the list (an empty list: no printer); nullopt gives back the real one.
void SetInstalledPrintersForTests(std::optional<QStringList> printers);
