/*
 * Decides whether a local file named as a picture may be copied into the database and, if so,
 * reads its bytes. Read checks in order: the file is not the open database, is not a picture
 * written out to the images folder, lies inside the images or temporary folder, and is no larger
 * than kMaxSize. It then checks size and format again on the bytes actually read. A refusal comes
 * back as text with no bytes; only a file that cannot be opened throws.
 */
#include "publishing/PictureFile.h"

#include "platform/DatabaseFiles.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {

QString TooLarge()
{
    return QStringLiteral("it is larger than 20 MB");
}

// Judged from the content, whatever the file's name says.
bool IsAllowedPicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return false;
    const QByteArray format = reader.format().toLower();
    return format == "png" || format == "jpg" || format == "jpeg" || format == "gif" || format == "bmp";
}

}  // namespace

bool PictureFile::InFolder(const QString& file, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    QString root = QFileInfo(folder).canonicalFilePath();
    const QString path = QFileInfo(file).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing file or folder never
    // counts as inside.
    if (root.isEmpty() || path.isEmpty())
        return false;
    // The trailing slash keeps a sibling such as /data/images2 from passing as inside
    // /data/images.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return path.startsWith(root);
}

bool PictureFile::OfImagesFolder(const QString& file)
{
    const QString path = QFileInfo(file).canonicalFilePath();
    if (!InFolder(path, gImagePath))
        return false;
    if (!InFolder(path, gTempPath))
        return true;
    // One folder within the other: the inner one tells. One folder for both: the insertions lie in
    // it, the databases' pictures in folders below.
    const QString images = QFileInfo(gImagePath).canonicalFilePath();
    const QString temp = QFileInfo(gTempPath).canonicalFilePath();
    // With one folder nested in the other the file lies in both, and the longer canonical path is
    // the inner one: images /a/img with temp /a/img/tmp makes a file in tmp not of the images
    // folder.
    if (images != temp)
        return images.size() > temp.size();
    // With one folder for both, a file directly in it is an insertion, and one in a subfolder is a
    // database's written-out picture.
    return QFileInfo(path).absolutePath() != temp;
}

PictureFile PictureFile::Read(const QFileInfo& file)
{
    const QString path = file.canonicalFilePath();
    if (DatabaseFiles::IsHeld(file.absoluteFilePath()))
        return {QStringLiteral("it is the open database"), {}};
    if (!path.isEmpty() && OfImagesFolder(path))
        return {QStringLiteral("it is no picture of this description"), {}};
    if (path.isEmpty() || !(InFolder(path, gImagePath) || InFolder(path, gTempPath)))
        return {QStringLiteral("it is outside the images and temporary folders"), {}};
    if (file.size() > kMaxSize)
        return {TooLarge(), {}};

    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw KvlError(75, QStringLiteral("Path/File access error: '%1'").arg(path));
    // What is checked is what is stored, even if the file changes meanwhile.
    PictureFile picture{{}, source.read(kMaxSize + 1)};
    if (picture.bytes.size() > kMaxSize)
        return {TooLarge(), {}};
    if (!IsAllowedPicture(picture.bytes))
        return {QStringLiteral("it is not a PNG, JPEG, GIF or BMP picture"), {}};
    return picture;
}
