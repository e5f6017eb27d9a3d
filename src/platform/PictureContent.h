#pragma once

#include <QByteArray>

// The pictures a page of ours may show from a local file, told by the file's first bytes rather
// than by its name: PNG, JPEG, GIF and BMP. Anything else (a style sheet, a page, an SVG drawing,
// which may name files of its own) is no picture.
namespace PictureContent {

// How many first bytes tell the format.
constexpr qsizetype kHeadSize = 18;

// "png", "jpeg", "gif" or "bmp" for content that starts as one of them, else "".
QByteArray Format(const QByteArray& head);

}  // namespace PictureContent
