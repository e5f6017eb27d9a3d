#pragma once

#include <QString>

// What follows every open of the database: the check that it holds our tables (offering to create
// them in a database that holds none), the login when the database manages users, then the
// upgrades the database lacks. A failed marker probe raises KvlError for the caller's trap.
enum class ConnectOutcome {
    Ready,         // logged in when asked, upgraded
    LoginRefused,  // ShowLogin has unloaded the windows and the program ends
    Unusable,      // not a database of ours and not made one: the user was told why
};

ConnectOutcome LoginAndUpgrade();

// How the open database is named in messages: its file, its server and name, or its data source.
QString DatabaseDescription();
