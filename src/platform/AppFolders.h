#pragma once

#include <QString>

// The per-user data folder stands in for both the program's parent folder and its program folder.
class AppFolders
{
public:
    static QString DataFolder();
    static QString DefaultTempPath();
    static QString DefaultImagePath();
    static QString DefaultDatabaseFolder();
    static QString DefaultDatabasePath();
    static QString DefaultXmlPath();
    static QString DefaultDocumentsPath();

    enum class Make { WithParents, FolderOnly };

    // Creates `path` when missing, with its parents or, with FolderOnly, only where its parent
    // exists, and checks that a file can be written there. Empty when the folder is usable, else
    // why not, for a message.
    static QString PrepareWritableFolder(const QString& path, Make make = Make::WithParents);
};
