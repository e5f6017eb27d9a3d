/*
 * Keeps a COM-style registration of the control in an INI file under the user's configuration
 * folder, laid out as COM registry keys. Register writes the ProgID, class, type library and
 * interface keys from ControlIds and the module's path. Unregister deletes those same trees.
 * ClassIdOf and LibraryOf read them back to turn a ProgID or class ID into the library to load.
 * Register and Unregister return 0 on success and 1 on failure.
 */
#include "kvlBrowser/ServerRegistry.h"

#include "kvlBrowser/ControlIds.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

using namespace ControlIds;

// Joins parts into a QSettings path, so Key({"CLSID", "{...}"}) gives "CLSID/{...}".
QString Key(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(QLatin1Char('/'));
}

// A key's own value is stored under an "@" child, so it lives apart from its named values and
// subkeys.
QString Own(const QString& key)
{
    return key + QStringLiteral("/@");
}

// Only after sync() does status() report whether the file could be written, so that is checked
// last.
bool Saved(QSettings& registry)
{
    registry.sync();
    return registry.status() == QSettings::NoError;
}

// Only the braces are checked: any text wrapped in { } is taken as a class ID, whatever lies
// between them.
bool IsClassId(const QString& text)
{
    return text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}'));
}

}  // namespace

namespace ServerRegistry {

QString Path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kvlBrowser/registry.ini"));
}

int Register(const QString& modulePath)
{
    // Without the folder, QSettings could not write the file, so registration fails before any key
    // is set.
    if (!QDir().mkpath(QFileInfo(Path()).absolutePath()))
        return 1;
    QSettings registry(Path(), QSettings::IniFormat);
    const QString className = QLatin1String(kClassName);
    const QString classId = QLatin1String(kClassId);
    // The versioned and the version-independent ProgID each get the class name and point at the
    // same class ID.
    for (const char* progId : {kProgId, kVersionIndependentProgId}) {
        const QString key = QLatin1String(progId);
        registry.setValue(Own(key), className);
        registry.setValue(Own(Key({key, QStringLiteral("CLSID")})), classId);
    }
    // CurVer leads from the version-independent ProgID to the versioned one, which ClassIdOf
    // follows.
    registry.setValue(Own(Key({QLatin1String(kVersionIndependentProgId), QStringLiteral("CurVer")})),
                      QLatin1String(kProgId));

    const QString classKey = Key({QStringLiteral("CLSID"), classId});
    // The class tree is cleared first, so subkeys left from an earlier registration do not survive
    // beside the new ones.
    registry.remove(classKey);
    registry.setValue(Own(classKey), className);
    const QList<std::pair<const char*, QString>> subkeys{
        {"ProgID", QLatin1String(kProgId)},
        {"VersionIndependentProgID", QLatin1String(kVersionIndependentProgId)},
        {"Programmable", QString()},
        {"InprocServer32", modulePath},
        {"Control", QString()},
        {"Insertable", QString()},
        {"ToolboxBitmap32", modulePath + QStringLiteral(", 102")},
        {"MiscStatus", QStringLiteral("0")},
        {"TypeLib", QLatin1String(kTypeLibId)},
        {"Version", QLatin1String(kTypeLibVersion)},
    };
    // Each subkey holds its value as its own "@" value; entries given an empty QString only mark
    // that the subkey exists.
    for (const auto& [name, value] : subkeys)
        registry.setValue(Own(Key({classKey, QLatin1String(name)})), value);
    // ThreadingModel is written as a named value of InprocServer32, not as a subkey, so it has no
    // "@".
    registry.setValue(Key({classKey, QStringLiteral("InprocServer32"), QStringLiteral("ThreadingModel")}),
                      QStringLiteral("Apartment"));
    // 0x20191: recompose on resize, can't link inside, inside-out, activate when visible, set
    // client site first.
    registry.setValue(Own(Key({classKey, QStringLiteral("MiscStatus"), QStringLiteral("1")})),
                      QStringLiteral("131473"));

    const QString typeLib = Key({QStringLiteral("TypeLib"), QLatin1String(kTypeLibId)});
    // The type library and interface trees are also cleared before they are rewritten, for the
    // same reason as the class tree.
    registry.remove(typeLib);
    const QString version = Key({typeLib, QLatin1String(kTypeLibVersion)});
    registry.setValue(Own(version), QLatin1String(kTypeLibName));
    // The library's module path is stored under the version, beside its FLAGS and HELPDIR entries;
    // HELPDIR is the module's folder.
    registry.setValue(Own(Key({version, QStringLiteral("0"), QStringLiteral("linux")})), modulePath);
    registry.setValue(Own(Key({version, QStringLiteral("FLAGS")})), QStringLiteral("0"));
    registry.setValue(Own(Key({version, QStringLiteral("HELPDIR")})), QFileInfo(modulePath).absolutePath());

    const QString interface = Key({QStringLiteral("Interface"), QLatin1String(kInterfaceId)});
    registry.remove(interface);
    registry.setValue(Own(interface), QLatin1String(kInterfaceName));
    registry.setValue(Own(Key({interface, QStringLiteral("TypeLib")})), QLatin1String(kTypeLibId));
    registry.setValue(Key({interface, QStringLiteral("TypeLib"), QStringLiteral("Version")}),
                      QLatin1String(kTypeLibVersion));
    // Every value above is written in memory; only this save decides between 0 and 1.
    return Saved(registry) ? 0 : 1;
}

int Unregister()
{
    QSettings registry(Path(), QSettings::IniFormat);
    // Removing a key removes its whole tree, so these five calls undo everything Register wrote.
    registry.remove(QLatin1String(kProgId));
    registry.remove(QLatin1String(kVersionIndependentProgId));
    registry.remove(Key({QStringLiteral("CLSID"), QLatin1String(kClassId)}));
    registry.remove(Key({QStringLiteral("TypeLib"), QLatin1String(kTypeLibId)}));
    registry.remove(Key({QStringLiteral("Interface"), QLatin1String(kInterfaceId)}));
    return Saved(registry) ? 0 : 1;
}

QString Value(const QString& key, const QString& name)
{
    const QSettings registry(Path(), QSettings::IniFormat);
    return registry.value(Key({key, name})).toString();
}

QString ClassIdOf(const QString& progIdOrClassId)
{
    // An empty name never resolves.
    if (progIdOrClassId.isEmpty())
        return {};
    // A class ID is uppercased and returned only when the registry has a value for its class key;
    // otherwise the result is empty.
    if (IsClassId(progIdOrClassId)) {
        const QString classId = progIdOrClassId.toUpper();
        return Value(Key({QStringLiteral("CLSID"), classId})).isEmpty() ? QString() : classId;
    }
    QString progId = progIdOrClassId;
    // A version-independent ProgID is first redirected through its CurVer entry, and its CLSID is
    // then read from the versioned one.
    const QString current = Value(Key({progId, QStringLiteral("CurVer")}));
    if (!current.isEmpty())
        progId = current;
    return Value(Key({progId, QStringLiteral("CLSID")}));
}

QString LibraryOf(const QString& classId)
{
    // The library path is the module path that Register stored under InprocServer32; an empty or
    // unknown class ID gives an empty string.
    if (classId.isEmpty())
        return {};
    return Value(Key({QStringLiteral("CLSID"), classId, QStringLiteral("InprocServer32")}));
}

}  // namespace ServerRegistry
