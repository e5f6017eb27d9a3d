/*
 * Names the per-database picture folder and works out which local folders and files a shown page
 * may load. Name combines a readable part of the connection with a digest of its identity. Path
 * places that name below gImagePath, and ShownPageFolders uses it while pictures are stored in the
 * database. While they are not, ShownPageFiles reads the page file, decodes it and adds the
 * absolute picture files its IMG sources name, each checked by content through IsPictureFile.
 */
#include "publishing/PictureFolder.h"

#include "core/OptionDefaults.h"
#include "core/db/AdoConnection.h"
#include "platform/DatabaseFiles.h"
#include "platform/Globals.h"
#include "platform/HtmlDocument.h"
#include "platform/PictureContent.h"
#include "publishing/PictureReferences.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QRegularExpression>
#include <QSqlQuery>

namespace PictureFolder {

bool IsPictureFile(const QString& path)
{
    // The open database is never opened but by SQLite: closing any other descriptor of it drops
    // its locks.
    if (DatabaseFiles::IsHeld(path) || !QFileInfo(path).isFile())
        return false;
    return PictureContent::FileDecodes(path);
}

QString FileName(int id, const QString& fileType)
{
    // Id 12 with file type "png" gives "12.png".
    return QString::number(id) + QLatin1Char('.') + fileType;
}

QSet<QString> OwnedFileNames(const QString& idItem, int kind)
{
    QSet<QString> names;
    // The item id and kind are passed as bound query values; each row's id and file type become
    // one file name.
    gConnection().ForEachRow(
        QStringLiteral("SELECT ID, FILETYPE FROM IMAGEFILE WHERE ID_ITEM = ? AND ITEM = ?"), {idItem, kind},
        [&names](const QSqlQuery& row) { names.insert(FileName(row.value(0).toInt(), row.value(1).toString())); });
    return names;
}

QString Name(const AdoConnection& connection)
{
    QString source = connection.DataSource;
    QString name = connection.InitialCatalog;
    if (name.isEmpty() && !source.isEmpty()) {
        // A database file is told by where it is, whatever path named it.
        const QFileInfo file(source);
        // A file that does not exist has no canonical path, so its absolute path is used instead.
        source = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
        name = file.completeBaseName();
    }
    if (name.isEmpty())
        name = connection.DSN;
    // Provider type, source, catalog and DSN are joined with line breaks, so one file reached by
    // different paths gives one digest, while two catalogs on one server give two.
    const QByteArray identity = (QString::number(connection.ProviderType()) + QLatin1Char('\n') + source +
                                 QLatin1Char('\n') + connection.InitialCatalog + QLatin1Char('\n') + connection.DSN)
                                    .toUtf8();
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    // Unsafe characters become "_" and at most 40 characters remain: a file "My Plans.db" gives
    // "My_Plans", followed by "-" and the first 16 hex digits of the SHA-256 digest.
    const QString readable = name.replace(unsafe, QStringLiteral("_")).left(40);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16));
    return (readable.isEmpty() ? QStringLiteral("database") : readable) + QLatin1Char('-') + digest;
}

QString Path()
{
    return QDir(gImagePath).filePath(Name(gConnection()));
}

QStringList ShownPageFolders()
{
    QStringList folders;
    if (!gTempPath.isEmpty())
        folders << gTempPath;
    if (!gImagePath.isEmpty())
        folders << (OptionDefaults::StoreImage() ? Path() : gImagePath);
    return folders;
}

QStringList LinkedPictures(const QString& html)
{
    QStringList files;
    if (OptionDefaults::StoreImage() || !HtmlDocument::MayHoldImages(html))
        return files;
    const PictureReferences page(html);
    for (const PictureReferences::Reference& reference : page.References()) {
        // A relative one lies in the page's own folder, which is allowed whole.
        const QString file = PictureReferences::LocalFile(reference.source);
        // Only absolute paths are added, each once, and only when the file decodes as a picture.
        if (QDir::isAbsolutePath(file) && !files.contains(file) && IsPictureFile(file))
            files << file;
    }
    return files;
}

QStringList ShownPageFiles(const QString& pageFile)
{
    QStringList allowed = ShownPageFolders();
    // Without a page, while pictures are stored, or when the page path is the open database, only
    // the folders are allowed; a page file that cannot be opened likewise adds nothing.
    if (pageFile.isEmpty() || OptionDefaults::StoreImage() || DatabaseFiles::IsHeld(pageFile))
        return allowed;
    QFile file(pageFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // The page's own declaration of its character set, or UTF-8.
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        allowed += LinkedPictures(decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes));
    }
    return allowed;
}

}  // namespace PictureFolder
