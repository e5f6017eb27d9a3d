#include "platform/DatabaseFiles.h"

#include "platform/KvlError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>

#include <sys/stat.h>

namespace {

constexpr long kFileAlreadyOpen = 55;

struct Held
{
    QString path;       // as opened, made absolute
    QString canonical;  // links resolved
    dev_t device = 0;
    ino_t inode = 0;
    int count = 0;
};

QMutex& Lock()
{
    static QMutex mutex;
    return mutex;
}

QList<Held>& All()
{
    static QList<Held> held;
    return held;
}

std::function<bool(const QString&)>& HostCheck()
{
    static std::function<bool(const QString&)> check;
    return check;
}

bool Identity(const QString& path, dev_t& device, ino_t& inode)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    device = status.st_dev;
    inode = status.st_ino;
    return true;
}

// The path with its folder's links resolved, so that a side file that does not exist yet is
// still recognised by name.
QString ResolvedFolder(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : QDir(folder).filePath(info.fileName());
}

const char* const kSideSuffixes[] = {"-wal", "-shm", "-journal"};

}  // namespace

namespace DatabaseFiles {

void Hold(const QString& database)
{
    if (database.isEmpty())
        return;
    Held entry;
    entry.path = QDir::cleanPath(QFileInfo(database).absoluteFilePath());
    const QString canonical = QFileInfo(database).canonicalFilePath();
    entry.canonical = canonical.isEmpty() ? ResolvedFolder(database) : canonical;
    Identity(database, entry.device, entry.inode);
    const QMutexLocker locker(&Lock());
    for (Held& held : All()) {
        if (held.path == entry.path) {
            ++held.count;
            return;
        }
    }
    entry.count = 1;
    All().append(entry);
}

void Release(const QString& database)
{
    if (database.isEmpty())
        return;
    const QString path = QDir::cleanPath(QFileInfo(database).absoluteFilePath());
    const QMutexLocker locker(&Lock());
    QList<Held>& all = All();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].path == path) {
            if (--all[i].count == 0)
                all.removeAt(i);
            return;
        }
    }
}

bool IsHeld(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString resolved = ResolvedFolder(path);
    // A symbolic link to a side file, by the name it leads to.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    dev_t device = 0;
    ino_t inode = 0;
    const bool exists = Identity(path, device, inode);
    QList<Held> all;
    std::function<bool(const QString&)> host;
    {
        const QMutexLocker locker(&Lock());
        all = All();
        host = HostCheck();
    }
    for (const Held& held : std::as_const(all)) {
        if (exists && held.inode != 0 && held.device == device && held.inode == inode)
            return true;
        for (const QString& name : {held.path, held.canonical}) {
            if (absolute == name || resolved == name)
                return true;
            for (const char* suffix : kSideSuffixes) {
                const QString side = name + QLatin1String(suffix);
                if (absolute == side || resolved == side || canonical == side)
                    return true;
            }
        }
        // Another name of a side file, a hard link too: its identity is read now, as SQLite makes
        // the side files anew and a journal comes and goes. They lie beside the database as opened
        // or beside the file a link to it leads to.
        if (!exists)
            continue;
        QStringList names{held.path};
        if (held.canonical != held.path)
            names << held.canonical;
        for (const QString& name : std::as_const(names)) {
            for (const char* suffix : kSideSuffixes) {
                dev_t sideDevice = 0;
                ino_t sideInode = 0;
                if (Identity(name + QLatin1String(suffix), sideDevice, sideInode) && sideDevice == device &&
                    sideInode == inode)
                    return true;
            }
        }
    }
    return host && host(path);
}

void SetHostCheck(std::function<bool(const QString& path)> isHeld)
{
    const QMutexLocker locker(&Lock());
    HostCheck() = std::move(isHeld);
}

void RefuseToOpen(const QString& path)
{
    if (IsHeld(path))
        throw KvlError(kFileAlreadyOpen,
                       QStringLiteral("%1 is the open database, or a file of it: only the database engine may "
                                      "read or write it.")
                           .arg(QDir::toNativeSeparators(path)));
}

}  // namespace DatabaseFiles
