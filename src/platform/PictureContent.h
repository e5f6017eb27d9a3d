#pragma once

#include <QByteArray>
#include <QString>

// The pictures a page of ours may show from a local file, told by the file's first bytes rather
// than by its name: PNG, JPEG, GIF and BMP. Anything else (a style sheet, a page, an SVG drawing,
// which may name files of its own) is no picture.
namespace PictureContent {

// How many first bytes tell the format.
constexpr qsizetype kHeadSize = 18;
// The most pixels decoded to check a picture: a large screenshot is decoded whole. A larger one (a
// photograph) is judged by its header and, for GIF and BMP, its blocks and rows: it is a user's
// picture, never to be left out for its size, and a header that asks for gigabytes is never
// decoded.
constexpr qint64 kMaxPixels = qint64(1) << 25;
// The most pixels a picture may claim at all, a large camera's photographs and more.
constexpr qint64 kMaxClaimedPixels = qint64(1) << 28;

// "png", "jpeg", "gif" or "bmp" for content that starts as one of them, else "".
QByteArray Format(const QByteArray& head);

// True for content that decodes as the picture its first bytes announce: header and size read,
// and the first frame decoded (within kMaxPixels). A cut or forged picture stops readers that take
// its signature at its word.
bool Decodes(const QByteArray& content);
// The same for a file's content; a file's verdict is kept for the run while its size and time of
// change stay, as every output asks again of the same pictures.
bool FileDecodes(const QString& path);

// True for a data: address of a raster type whose content decodes as a PNG, JPEG, GIF or BMP
// picture.
bool IsRasterData(const QString& address);

}  // namespace PictureContent
