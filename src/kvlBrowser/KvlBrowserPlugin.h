#pragma once

#include "kvlBrowser/ControlFactory.h"

#include <QObject>

// The library's root object: the factory of its control, over Chromium.
class KvlBrowserPlugin : public QObject, public ControlFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ControlFactory_iid FILE "kvlBrowser.json")
    Q_INTERFACES(ControlFactory)

public:
    QWidget* create(QWidget* parent, const QString& progIdOrClassId) override;
    void LockServer(bool lock) override;
    void SetPrompts(Prompts* host) override;
    void SetPageFolders(std::function<QStringList(const QString& pageFile)> host) override;
    void SetHeldFiles(std::function<bool(const QString& path)> isHeld) override;
};

// The library's entry points, in the roles of an in-process server's: status 0 (S_OK) done,
// 1 (S_FALSE) not done.
extern "C" {
// The factory of the class `classId`, in *factory (a ControlFactory*); 1 and null for another.
Q_DECL_EXPORT int kvlGetClassObject(const char* classId, void** factory);
// 0 only while no control lives and no lock is held.
Q_DECL_EXPORT int kvlCanUnloadNow();
// Writes the library's registration (its own path as the server) into the registry.
Q_DECL_EXPORT int kvlRegisterServer();
Q_DECL_EXPORT int kvlUnregisterServer();
}
