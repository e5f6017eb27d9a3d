#include "platform/AppFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

QString AppFolders::DataFolder()
{
    // Named explicitly so that tools and tests, whose application name differs, share it.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Koravel"));
}

QString AppFolders::DefaultTempPath() { return QDir(DataFolder()).filePath(QStringLiteral("Temp")); }
QString AppFolders::DefaultImagePath() { return QDir(DataFolder()).filePath(QStringLiteral("Images")); }
QString AppFolders::DefaultDatabaseFolder() { return QDir(DataFolder()).filePath(QStringLiteral("Database")); }
QString AppFolders::DefaultDatabasePath() { return QDir(DefaultDatabaseFolder()).filePath(QStringLiteral("demo.db")); }
QString AppFolders::DefaultXmlPath() { return QDir(DataFolder()).filePath(QStringLiteral("XML")); }
QString AppFolders::DefaultDocumentsPath() { return QDir(DataFolder()).filePath(QStringLiteral("documents")); }

QString AppFolders::PrepareWritableFolder(const QString& path, Make make)
{
    if (path.trimmed().isEmpty())
        return QStringLiteral("no folder is given");
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("the name holds a line break or another control character");
    }
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        return QStringLiteral("it is a file, not a folder");
    if (!info.exists()) {
        // A folder on a drive that is not mounted would otherwise be made on the disk beneath.
        const QString parent = QFileInfo(QDir::cleanPath(info.absoluteFilePath())).path();
        if (make == Make::FolderOnly && !QFileInfo(parent).isDir())
            return QStringLiteral("its parent folder \"%1\" does not exist").arg(QDir::toNativeSeparators(parent));
        if (!QDir().mkpath(path))
            return QStringLiteral("it cannot be created");
    }
    // Permissions alone do not tell (a read-only mount, an access list): try a file.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral("probe-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("no file can be written in it");
    return QString();
}
