#pragma once

#include <QByteArray>
#include <QString>

// The pictures a page of ours may show from a local file, told by the file's first bytes rather
// than by its name: PNG, JPEG, GIF and BMP. Anything else (a style sheet, a page, an SVG drawing,
// which may name files of its own) is no picture.
namespace PictureContent {

// How many first bytes tell the format.
constexpr qsizetype kHeadSize = 18;
// The most pixels a picture may claim: a large screenshot fits, a header that asks for gigabytes
// is never decoded.
constexpr qint64 kMaxPixels = qint64(1) << 25;

// "png", "jpeg", "gif" or "bmp" for content that starts as one of them, else "".
QByteArray Format(const QByteArray& head);

// True for content that decodes as the picture its first bytes announce: header and size read,
// the size within kMaxPixels, and the first frame decoded. A cut or forged picture stops readers
// that take its signature at its word.
bool Decodes(const QByteArray& content);
// The same for a file's content.
bool FileDecodes(const QString& path);

}  // namespace PictureContent
