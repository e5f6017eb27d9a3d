/*
 * Finds, registers and loads the kvlBrowser plugin library, and makes print and preview controls
 * from it. Load first uses a factory function that tests may install. Otherwise LibraryPath
 * resolves the name through ServerRegistry, registering the library beside the program when the
 * registry's entry is missing, gone or names another file. LoadFactory then checks the plugin's
 * IID before instantiating it. Before asking for a control, Load hands the library the host
 * prompts, the page-files function and the held-file check. Function-local statics hold that
 * function and the test overrides, which the setters below replace.
 */
#include "kvlBrowser/ControlLoader.h"

#include "kvlBrowser/ControlFactory.h"
#include "kvlBrowser/ControlIds.h"
#include "kvlBrowser/IControl.h"
#include "kvlBrowser/ServerRegistry.h"
#include "platform/DatabaseFiles.h"
#include "platform/Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QPrinterInfo>
#include <QWidget>

namespace {

// Built on first use; while it is empty, Load goes to the library.
ControlLoader::Factory& factory()
{
    static ControlLoader::Factory instance;
    return instance;
}

// nullopt means the real printer list is asked for.
std::optional<QStringList>& printersForTests()
{
    static std::optional<QStringList> instance;
    return instance;
}

// Load passes this to SetPageFolders by value, so each call hands over a copy, and a later
// SetPageFiles reaches only controls made after it.
ControlLoader::PageFiles& pageFiles()
{
    static ControlLoader::PageFiles instance;
    return instance;
}

std::optional<QString>& programFolderForTests()
{
    static std::optional<QString> instance;
    return instance;
}

// The name the print dialog gives Qt's own PDF output.
const char* const kPdfOutput = "Print to File (PDF)";

// What the library is handed as the host's prompts: whatever the program has installed at the
// moment of asking, so that the library never keeps a pointer to prompts that have gone.
class HostPrompts final : public Prompts
{
public:
    using Prompts::Message;
    using Prompts::SaveFile;
    // The using declarations keep Prompts' other Message and SaveFile overloads callable here,
    // which these overrides would otherwise hide.
    Answer Message(const QString& text, const QString& caption, Icon icon, Buttons buttons, Answer preselected) override
    {
        return prompts().Message(text, caption, icon, buttons, preselected);
    }
    std::optional<QString> InputText(const QString& caption, const QString& prompt, const QString& defaultText,
                                     int maxLength) override
    {
        return prompts().InputText(caption, prompt, defaultText, maxLength);
    }
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override
    {
        return prompts().OpenFile(caption, folder, filter);
    }
    QString SaveFile(const QString& caption, const QString& folder, const QString& filter,
                     const QString& fileName) override
    {
        return prompts().SaveFile(caption, folder, filter, fileName);
    }
    QString Folder(const QString& caption, const QString& folder) override { return prompts().Folder(caption, folder); }
    std::optional<QColor> Colour(const QColor& initial) override { return prompts().Colour(initial); }
    std::optional<QFont> Font(const QFont& initial) override { return prompts().Font(initial); }
};

// One object with static storage, so the pointer given to SetPrompts outlives every control, as
// ControlFactory::SetPrompts requires.
HostPrompts gHostPrompts;

// Sets the reason when one is asked for and answers an empty string, so QString-returning callers
// can return it directly.
QString Failed(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return {};
}

// Runs the library's own registration, which records its path.
bool RegisterLibrary(const QString& path, QString* reason)
{
    QLibrary library(path);
    using Entry = int (*)();
    const auto registerServer = reinterpret_cast<Entry>(library.resolve("kvlRegisterServer"));
    // Both a missing `kvlRegisterServer` entry and any nonzero answer from it count as failure.
    if (!registerServer || registerServer() != 0) {
        Failed(reason, QStringLiteral("The print and preview control library %1 can not be registered.")
                           .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

bool SameFile(const QString& a, const QString& b)
{
    // Canonical paths resolve links and "..", so two names for one file compare equal.
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

}  // namespace

QString ControlLoader::LibraryBesideProgram()
{
    const QString folder = programFolderForTests() ? *programFolderForTests() : QCoreApplication::applicationDirPath();
    const QFileInfo library(QDir(folder).filePath(QLatin1String(ControlIds::kLibraryFile)));
    // Canonical, so that SameFile's comparison and the registration work on the resolved file.
    return library.isFile() ? library.canonicalFilePath() : QString();
}

QString ControlLoader::LibraryPath(const QString& name, QString* reason, QString* classId)
{
    const QString wanted = name.isEmpty() ? QLatin1String(ControlIds::kVersionIndependentProgId) : name;
    // A name containing '/' is taken as a library path: the registry is skipped and the class's
    // own CLSID is asked for.
    if (wanted.contains(QLatin1Char('/'))) {
        if (!QFileInfo(wanted).isFile())
            return Failed(reason, QStringLiteral("The print and preview control library %1 does not exist.")
                                      .arg(QDir::toNativeSeparators(wanted)));
        if (classId)
            *classId = QLatin1String(ControlIds::kClassId);
        return QFileInfo(wanted).absoluteFilePath();
    }

    QString id = ServerRegistry::ClassIdOf(wanted);
    QString registered = ServerRegistry::LibraryOf(id);
    const QString beside = LibraryBesideProgram();
    // Missing, gone, or another build's: the program's own library takes its place.
    const bool stale =
        registered.isEmpty() || !QFileInfo(registered).isFile() || (!beside.isEmpty() && !SameFile(registered, beside));
    // With no library beside the program, a stale entry is left as it is and the checks below
    // report it. After registering, the registry is read again for the new entries.
    if (stale && !beside.isEmpty()) {
        if (!RegisterLibrary(beside, reason))
            return {};
        id = ServerRegistry::ClassIdOf(wanted);
        registered = ServerRegistry::LibraryOf(id);
    }
    if (id.isEmpty())
        return Failed(reason, QStringLiteral("The class %1 is not registered.").arg(wanted));
    if (registered.isEmpty() || !QFileInfo(registered).isFile())
        return Failed(reason, QStringLiteral("The print and preview control library %1 does not exist.")
                                  .arg(QDir::toNativeSeparators(registered)));
    if (classId)
        *classId = id;
    return registered;
}

ControlFactory* ControlLoader::LoadFactory(const QString& libraryPath, QString* reason)
{
    const QString shown = QDir::toNativeSeparators(libraryPath);
    QPluginLoader loader(libraryPath);
    // The metadata is read without loading the file.
    if (loader.metaData().value(QStringLiteral("IID")).toString() != QLatin1String(ControlFactory_iid)) {
        Failed(reason, QStringLiteral("%1 is not a print and preview control library.").arg(shown));
        return nullptr;
    }
    // The library stays loaded for the rest of the run: the browser engine can not be unloaded.
    auto* factory = qobject_cast<ControlFactory*>(loader.instance());
    if (!factory)
        Failed(reason, QStringLiteral("The print and preview control library %1 can not be loaded: %2")
                           .arg(shown, loader.errorString()));
    return factory;
}

QWidget* ControlLoader::Load(QWidget* parent, QString* reason, const QString& name)
{
    // A test factory skips the registry and the library entirely and leaves `reason` untouched.
    if (factory())
        return factory()(parent);
    QString classId;
    const QString path = LibraryPath(name, reason, &classId);
    if (path.isEmpty())
        return nullptr;
    ControlFactory* library = LoadFactory(path, reason);
    if (!library)
        return nullptr;
    // The host's services are set before `create`, so the new control already has them; each Load
    // sets them again.
    library->SetPrompts(&gHostPrompts);
    library->SetPageFolders(pageFiles());
    library->SetHeldFiles(&DatabaseFiles::IsHeld);
    // `classId` is the registry's id, or the class's CLSID for a path, and never the caller's
    // ProgID.
    QWidget* control = library->create(parent, classId);
    if (!control)
        Failed(reason, QStringLiteral("The print and preview control library %1 does not create %2.")
                           .arg(QDir::toNativeSeparators(path), name.isEmpty() ? classId : name));
    return control;
}

IControl* ControlLoader::Interface(QWidget* control)
{
    // Works because Control declares IControl through Q_INTERFACES; any other widget gives null.
    return qobject_cast<IControl*>(control);
}

void ControlLoader::SetFactory(Factory newFactory)
{
    factory() = std::move(newFactory);
}

void ControlLoader::SetPageFiles(PageFiles newPageFiles)
{
    pageFiles() = std::move(newPageFiles);
}

void ControlLoader::SetProgramFolderForTests(std::optional<QString> folder)
{
    programFolderForTests() = std::move(folder);
}

QStringList InstalledPrinters()
{
    if (printersForTests())
        return *printersForTests();
    QStringList printers = QPrinterInfo::availablePrinterNames();
    // The PDF output is always appended, so outside tests the list has at least one entry and
    // PrinterInstalled is true.
    printers << QString::fromLatin1(kPdfOutput);
    return printers;
}

bool PrinterInstalled()
{
    return !InstalledPrinters().isEmpty();
}

void SetInstalledPrintersForTests(std::optional<QStringList> printers)
{
    // An empty list makes PrinterInstalled false, so tests can exercise the no-printer paths.
    printersForTests() = std::move(printers);
}
