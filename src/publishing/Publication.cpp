#include "publishing/Publication.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"
#include "publishing/PictureFile.h"
#include "publishing/PictureFolder.h"
#include "publishing/PublicationGeneration.h"
#include "publishing/PictureReferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>

#include <optional>

namespace {

// The open database's own folder, made when missing.
QDir ImagesFolder()
{
    const QString path = gImagePath.isEmpty() ? QString() : PictureFolder::Path();
    if (path.isEmpty() || !QDir().mkpath(path))
        throw KvlError(76, QStringLiteral("Path not found: '%1'").arg(path));
    return QDir(path);
}

// The pictures a document owns, by number.
QSet<int> OwnedPictures(AdoConnection& connection, const QString& idItem, int kind)
{
    QSet<int> owned;
    connection.ForEachRow(QStringLiteral("SELECT ID FROM IMAGEFILE WHERE ID_ITEM = ? AND ITEM = ?"), {idItem, kind},
                          [&](const QSqlQuery& row) { owned.insert(row.value(0).toInt()); });
    return owned;
}

// A stored file type becomes part of a file name: only a plain extension is accepted.
bool IsPlainExtension(const QString& fileType)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,3}$"));
    return plain.match(fileType).hasMatch();
}

// FILE is a keyword on some engines.
QString FileColumn()
{
    return gConnection().Dialect().Quote(QStringLiteral("FILE"));
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw KvlError(75, QStringLiteral("Path/File access error: '%1'").arg(path));
}

// The local file a reference names; a relative one is read where the editor resolves it: in the
// images folder. "" for a reference that names no local file.
QString ReferencedFile(const QString& source)
{
    const QString local = PictureReferences::LocalFile(source);
    if (local.isEmpty() || !QDir::isRelativePath(local))
        return local;
    return QDir::cleanPath(QDir(gImagePath).filePath(local));
}

void RefusePicture(const QString& source, const QString& refusal)
{
    LogError(QStringLiteral("Error_SavePicture : "), 75,
             QStringLiteral("Picture not stored: '%1': %2.").arg(source, refusal));
}

// One save of a document's pictures: what it stored, and the copies it made for undoing them.
struct PictureStore
{
    AdoConnection& connection;
    QDir images;
    QString idItem;
    int icon;
    QSet<int> owned;  // the document's rows before the save
    QSet<int> referenced;
    QStringList& copies;  // made by this save, removed again when it fails

    // The new reference for a source, or "" when it stays as written.
    QString Store(const QString& source)
    {
        // A numbered name is a stored picture written out: the document's own keeps its row and
        // is not read again; another document's, or another database's, is never taken.
        int number = 0;
        if (PictureReferences::PictureNumber(PictureReferences::FileName(source), number)) {
            if (owned.contains(number))
                referenced.insert(number);
            else if (PictureReferences::IsLocal(source))
                RefusePicture(source, QStringLiteral("it is no picture of this description"));
            return {};
        }
        const QString stored = StoreFile(source);
        return stored.isEmpty() ? QString() : PictureReferences::ReferenceTo(stored);
    }

    QString StoreFile(const QString& source)
    {
        const QString local = ReferencedFile(source);
        const QFileInfo file(local);
        if (local.isEmpty() || !file.isFile())
            return {};
        // Files are typed by a short extension, as FILETYPE holds at most three characters.
        const QString suffix = file.suffix();
        if (suffix.compare(QLatin1String("tag"), Qt::CaseInsensitive) == 0)
            return {};
        const QString fileType = suffix.left(3);
        PictureFile picture = PictureFile::Read(file);
        if (picture.refusal.isEmpty() && !IsPlainExtension(fileType))
            picture.refusal = QStringLiteral("its name has no plain file type");
        if (!picture.refusal.isEmpty()) {
            RefusePicture(source, picture.refusal);
            return {};
        }

        const int id = NewId(QStringLiteral("IMAGEFILE"));
        const QString target = images.filePath(PictureFolder::FileName(id, fileType));
        if (QFileInfo(target).canonicalFilePath() != file.canonicalFilePath()) {
            WriteFile(target, picture.bytes);
            copies.append(target);
        }
        connection.Query(QStringLiteral("INSERT INTO IMAGEFILE (ID, ") + FileColumn() +
                             QStringLiteral(", FILETYPE, ID_ITEM, ITEM) VALUES (?, ?, ?, ?, ?)"),
                         {id, picture.bytes, fileType, idItem, icon});
        referenced.insert(id);
        return target;
    }

    // The document's earlier rows that the page no longer refers to.
    void RemoveUnreferenced()
    {
        for (const int id : owned) {
            if (referenced.contains(id))
                continue;
            connection.Query(QStringLiteral("DELETE FROM IMAGEFILE WHERE ID = ? AND ID_ITEM = ? AND ITEM = ?"),
                             {id, idItem, icon});
        }
    }
};

}  // namespace

QVariant Publication::DownLoadPicture(QString& strHTML, const QString& strIdItem, int intIcon)
{
    try {
        AdoConnection& connection = gConnection();
        // The folder is looked for when a picture is to be written, not for every page.
        std::optional<QDir> images;
        PictureReferences page(strHTML);
        // A generation writes each picture once for all its pages.
        QHash<QString, QString> local;  // picture of a document -> file, "" when not its own
        QHash<QString, QString>& written = m_generation ? m_generation->pictures : local;
        const QString owner = QLatin1Char('/') + QString::number(intIcon) + QLatin1Char('/') + strIdItem;
        for (const PictureReferences::Reference& reference : page.References()) {
            int number = 0;
            if (!PictureReferences::PictureNumber(PictureReferences::FileName(reference.source), number)) {
                // Whatever its name, a file of the images folder is some database's picture.
                if (PictureReferences::IsLocal(reference.source) &&
                    PictureFile::OfImagesFolder(ReferencedFile(reference.source)))
                    page.Replace(reference, QString());
                continue;
            }
            const QString key = QString::number(number) + owner;
            if (!written.contains(key)) {
                QSqlQuery row =
                    connection.Query(QStringLiteral("SELECT FILETYPE, ") + FileColumn() +
                                         QStringLiteral(" FROM IMAGEFILE WHERE ID = ? AND ID_ITEM = ? AND ITEM = ?"),
                                     {number, strIdItem, intIcon});
                QString path;
                if (row.next() && IsPlainExtension(row.value(0).toString())) {
                    if (!images)
                        images = ImagesFolder();
                    path = images->filePath(PictureFolder::FileName(number, row.value(0).toString()));
                    WriteFile(path, row.value(1).toByteArray());
                }
                written.insert(key, path);
            }
            if (!written.value(key).isEmpty())
                page.Replace(reference, PictureReferences::ReferenceTo(written.value(key)));
            else if (PictureReferences::IsLocal(reference.source))
                page.Replace(reference, QString());  // some other document's picture: never shown here
        }
        if (page.HasReplacements())
            strHTML = page.Rewritten();
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_DownLoadPicture : "), error);
    }
    return {};
}

long Publication::SavePicture(QString& strHTML, const QString& strIdItem, int intIcon)
{
    QStringList copies;
    try {
        AdoConnection& connection = gConnection();
        PictureStore store{connection, ImagesFolder(), strIdItem, intIcon, {}, {}, copies};
        PictureReferences page(strHTML);
        {
            DbTransaction transaction(connection);
            store.owned = OwnedPictures(connection, strIdItem, intIcon);
            QHash<QString, QString> stored;  // one row and one copy per distinct source
            for (const PictureReferences::Reference& reference : page.References()) {
                if (!stored.contains(reference.source)) {
                    stored.insert(reference.source, store.Store(reference.source));
                }
                if (!stored.value(reference.source).isEmpty())
                    page.Replace(reference, stored.value(reference.source));
            }
            store.RemoveUnreferenced();
            if (!transaction.Commit())
                throw KvlError(3251, QStringLiteral("The pictures could not be committed."));
        }
        if (page.HasReplacements())
            strHTML = page.Rewritten();
        return 0;
    } catch (const std::exception& error) {
        // The rows went with the rollback; their copies go too.
        for (const QString& copy : copies)
            QFile::remove(copy);
        LogError(QStringLiteral("Error_SavePicture : "), error);
        return 1;
    }
}
