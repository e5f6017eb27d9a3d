#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class AdoConnection;

// Where the pictures of the open database are written out: a folder of its own below the images
// folder, named after the database, so that two databases' picture 1 never share a file and one
// program showing its picture cannot change what another saves.
namespace PictureFolder {

// The folder's name for a connection: the database's name, made safe for a file name, and a
// digest of what tells the database apart (engine, file or server, database name).
QString Name(const AdoConnection& connection);
// The open database's folder below the images folder (not created).
QString Path();
// The local folders whose files a page the program shows may load: the work folder its pages
// and newly inserted pictures are written to, and the open database's picture folder; while
// pictures are kept as files only (not stored), the images folder where they are kept.
QStringList ShownPageFolders();
// While pictures are kept as files, the files the page's IMG elements name, where the user put
// them, that are PNG, JPEG, GIF or BMP pictures by their content; otherwise none.
QStringList LinkedPictures(const QString& html);
// True for a regular file whose content decodes as a whole PNG, JPEG, GIF or BMP picture: a page could otherwise
// name a style sheet, another page or a drawing that names files of its own, and a folder would
// let in everything below it.
bool IsPictureFile(const QString& path);
// The name of the file a stored picture is written to in the folder ("12.png").
QString FileName(int id, const QString& fileType);
// The names of the files an item's stored pictures (IMAGEFILE's ID_ITEM and ITEM) are written to:
// the pictures of the folder its description may show.
QSet<QString> OwnedFileNames(const QString& idItem, int kind);
// What the page in a file may load: the folders above and its linked pictures.
QStringList ShownPageFiles(const QString& pageFile);

}  // namespace PictureFolder
