#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

// A local file that a page names as a picture, read for storing in the shared database. Only
// pictures of the temporary folder, where the editor puts what the user inserts, are taken: a
// page written by one user must not copy another file of the user who saves it (a settings file,
// say, or another database's picture from the images folder) into the database.
struct PictureFile
{
    static constexpr qint64 kMaxSize = 20 * 1024 * 1024;

    QString refusal;  // why the file may not be stored; "" when it may
    QByteArray bytes;

    // Raises KvlError when an acceptable file cannot be read.
    static PictureFile Read(const QFileInfo& file);
    // True when the file lies in the folder or below it. Symbolic links and ".." are resolved on
    // both sides, so neither can lead out of the folder.
    static bool InFolder(const QString& file, const QString& folder);
    // True for a file of the images folder, where every database's pictures are written out, and
    // not of the temporary folder: no description takes it as a new picture, nor shows it unless
    // it is one of its own, whatever its name says.
    static bool OfImagesFolder(const QString& file);
};
