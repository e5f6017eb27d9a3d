#pragma once

#include <QString>

// The registry in which the control library records where it lives and under which names its
// class is created: an INI file, `<generic config>/kvlBrowser/registry.ini`. A registry key is a
// settings group; its own value is the entry "@".
namespace ServerRegistry {

QString Path();

// Records the class, its two ProgIDs, the interface and the type library for the library at
// `modulePath`; the class's key is replaced whole. 0 done, 1 failed.
int Register(const QString& modulePath);
// Removes what Register wrote; the CLSID key itself stays. 0 done, 1 failed.
int Unregister();

// A key's value ("@" for the key's own), "" when absent.
QString Value(const QString& key, const QString& name = QStringLiteral("@"));
// The class id that a ProgID (followed through CurVer) or a class id names; "" when unknown.
QString ClassIdOf(const QString& progIdOrClassId);
// The library registered for a class id; "" when none.
QString LibraryOf(const QString& classId);

}  // namespace ServerRegistry
