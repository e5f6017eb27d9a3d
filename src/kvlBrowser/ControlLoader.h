#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ControlFactory;
class IControl;
class QWidget;

// How the windows get the print and preview control: the kvlBrowser library is loaded as a
// plugin, so no window links it. The library is found through the registry; the one beside the
// program is registered first when the registry names none or another.
class ControlLoader
{
public:
    // A new control as a widget of `parent`, or null with the reason in `reason`. `name` is the
    // class's ProgID or CLSID, or a library's path; by default the ProgID "KvlBrowser.Control".
    static QWidget* Load(QWidget* parent, QString* reason = nullptr, const QString& name = QString());
    // The control's interface (null for a widget that is no control).
    static IControl* Interface(QWidget* control);

    // The library that creates `name` (a ProgID, a CLSID or a path), and the class id to ask it
    // for; "" with the reason when there is none.
    static QString LibraryPath(const QString& name, QString* reason = nullptr, QString* classId = nullptr);
    // The library's factory, loaded as a plugin; null with the reason when it is none.
    static ControlFactory* LoadFactory(const QString& libraryPath, QString* reason = nullptr);
    // The library beside the program; "" when there is none.
    static QString LibraryBesideProgram();

    // Tests hand their own control to every window through this; an empty function restores
    // the library.
    using Factory = std::function<QWidget*(QWidget* parent)>;
    static void SetFactory(Factory factory);

    // What a page the control shows may load besides its own folder, asked with the page's file
    // ("" for none). Only the program knows its folders and settings: it sets this once at start,
    // and the library is handed it with every control made. Empty: nothing besides.
    using PageFiles = std::function<QStringList(const QString& pageFile)>;
    static void SetPageFiles(PageFiles pageFiles);
    // Tests name the folder taken for the program's; nullopt gives back the real one.
    static void SetProgramFolderForTests(std::optional<QString> folder);
};

// The printers a print or preview may go to: the system's printers and Qt's PDF output.
QStringList InstalledPrinters();
// False when there is none to print to; every printing window and command checks it first.
bool PrinterInstalled();
// Tests replace the list (an empty list: no printer); nullopt gives back the real one.
void SetInstalledPrintersForTests(std::optional<QStringList> printers);
