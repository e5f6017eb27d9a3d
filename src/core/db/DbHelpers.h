#pragma once

#include <QString>
#include <QVariant>

// Numbering and look-ups on gConnection().
//
// Numbering and marker probes have no trap: a failed query raises KvlError in the caller.
// Numbers are 32-bit: a maximum of 41 gives 42, an empty table or parent gives 1.
// Ids are held as text and bound as 32-bit integers; raises on text that is not one.
int IdValue(const QString& id);
// Ids and orders are taken as the largest + 1: two clients of one database would take the same
// but that every transaction holds the database's write lock until it ends, so a second writer
// reads the first one's row.
int NewId(const QString& table);
int NextProcedureOrder(const QString& subTestId);
int NextSubTestOrder(const QString& parentSubTestId);
int NextTestPlanOrder(const QString& testPlanId);

// A text column whose Null and '' mean the same, as one value. Read: '' for Null. Bound: never
// NULL, as a null QString is bound as NULL, which equals nothing, not even ''.
QString StoredText(const QVariant& value);
QString BoundText(const QString& text);

// Schema feature markers of the INFORMATION table.
bool IsUserManagementOn();     // '2.1'
bool HasConfigurationLinks();  // '3.1'
bool HasHistory();             // '3.2'
bool HasUserTable();           // '2.0'

// Names: trapped, logged, then "Undefined" (UserName) or "" (the others).
QString UserName(const QString& userId);
// While one lives, UserName reads each user once: a page generator or a result grid names the
// same few users for thousands of items.
class UserNameCache
{
public:
    UserNameCache();
    ~UserNameCache();
    UserNameCache(const UserNameCache&) = delete;
    UserNameCache& operator=(const UserNameCache&) = delete;
};
QString ProcedureName(const QString& procedureId);
QString ConfigurationName(const QString& configurationId);
