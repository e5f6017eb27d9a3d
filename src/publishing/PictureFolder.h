#pragma once

#include <QString>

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

}  // namespace PictureFolder
