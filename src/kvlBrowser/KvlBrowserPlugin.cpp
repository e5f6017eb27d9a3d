/*
 * Implements the library's plugin root object and its exported C entry points. Each control it
 * creates gets a Chromium page engine. The setters pass the host's prompts, page-folder lookup and
 * held-file check on to the modules that use them. kvlGetClassObject hands out the plugin instance
 * as a ControlFactory, and only for a class name that Control accepts. Unload and registration
 * answers come from ServerLocks and ServerRegistry, and registration is given this library's own
 * file path.
 */
#include "kvlBrowser/KvlBrowserPlugin.h"

#include "kvlBrowser/Control.h"
#include "kvlBrowser/PageEngine.h"
#include "kvlBrowser/ServerLocks.h"
#include "kvlBrowser/ServerRegistry.h"
#include "kvlBrowser/WebPageEngine.h"
#include "platform/ChildProgramDialog.h"
#include "platform/DatabaseFiles.h"
#include "platform/Prompts.h"

#include <QFileInfo>

#include <dlfcn.h>

extern "C" QObject* qt_plugin_instance();

namespace {

// The path this library was loaded from.
QString ModulePath()
{
    // dladdr on a function exported by this library finds the shared object that holds it. When
    // that fails or gives no file name, the path is empty, and kvlRegisterServer then answers 1
    // without touching the registry.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&kvlRegisterServer), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

}  // namespace

QWidget* KvlBrowserPlugin::create(QWidget* parent, const QString& progIdOrClassId)
{
    return Control::Create(parent, progIdOrClassId, [](QWidget* owner) { return createWebPageEngine(owner); });
}

void KvlBrowserPlugin::LockServer(bool lock)
{
    ServerLocks::Lock(lock);
}

void KvlBrowserPlugin::SetPrompts(Prompts* host)
{
    setPrompts(host);
    // The library's own copy of the child programs (the printer queue) shows its runs as the
    // program's do.
    InstallChildProgramDialog();
}

void KvlBrowserPlugin::SetPageFolders(std::function<QStringList(const QString& pageFile)> host)
{
    WebPageEngine::SetHostFolders(std::move(host));
}

void KvlBrowserPlugin::SetHeldFiles(std::function<bool(const QString& path)> isHeld)
{
    DatabaseFiles::SetHostCheck(std::move(isHeld));
}

int kvlGetClassObject(const char* classId, void** factory)
{
    // *factory is cleared before the class is checked, so every later failure leaves null in it.
    if (!factory)
        return 1;
    *factory = nullptr;
    if (!classId || !Control::NamesClass(QString::fromUtf8(classId)))
        return 1;
    // qt_plugin_instance returns the root object that Qt built from Q_PLUGIN_METADATA. The cast
    // gives null, and so status 1, if that object is not a KvlBrowserPlugin.
    auto* plugin = qobject_cast<KvlBrowserPlugin*>(qt_plugin_instance());
    if (!plugin)
        return 1;
    *factory = static_cast<ControlFactory*>(plugin);
    return 0;
}

int kvlCanUnloadNow()
{
    return ServerLocks::CanUnloadNow();
}

int kvlRegisterServer()
{
    const QString path = ModulePath();
    return path.isEmpty() ? 1 : ServerRegistry::Register(path);
}

int kvlUnregisterServer()
{
    return ServerRegistry::Unregister();
}
