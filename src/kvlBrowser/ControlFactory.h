#pragma once

#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <functional>

class Prompts;
class QWidget;

// What the kvlBrowser library gives its host: the factory of its one class. The host finds the
// library through the registry, loads it as a plugin and asks this for controls.
class ControlFactory
{
public:
    virtual ~ControlFactory() = default;

    // A new control as a widget of `parent`, for the class's ProgID (either of them) or CLSID;
    // null for any other name.
    virtual QWidget* create(QWidget* parent, const QString& progIdOrClassId) = 0;
    // A locked library reports that it can not be unloaded; locks are counted.
    virtual void LockServer(bool lock) = 0;
    // The host's questions and messages: the library holds its own copy of the platform layer,
    // whose prompts would otherwise answer nobody. `host` must outlive every control.
    virtual void SetPrompts(Prompts* host) = 0;
    // The host's folders and files that a shown page may load besides those of the page's own
    // folder, asked for at each load with the page's file ("" for none); the library's copy of the
    // platform layer knows none of the host's settings.
    virtual void SetPageFolders(std::function<QStringList(const QString& pageFile)> host) = 0;
    // The host's check of the files it holds open (its databases and their side files), which no
    // page nor header picture may read: the library's copy of the platform layer holds none.
    virtual void SetHeldFiles(std::function<bool(const QString& path)> isHeld) = 0;
};

#define ControlFactory_iid "org.koravel.kvlBrowser.ControlFactory/1.3"
Q_DECLARE_INTERFACE(ControlFactory, ControlFactory_iid)
