#include "platform/PictureContent.h"

#include <QtEndian>

namespace PictureContent {

QByteArray Format(const QByteArray& head)
{
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    // "BM" alone starts many a text: the reserved words must be zero and the size of the header
    // that follows one that a bitmap has.
    if (head.size() >= kHeadSize && head.startsWith("BM") && qFromLittleEndian<quint32>(head.constData() + 6) == 0) {
        switch (qFromLittleEndian<quint32>(head.constData() + 14)) {
            case 12:
            case 40:
            case 52:
            case 56:
            case 64:
            case 108:
            case 124:
                return QByteArrayLiteral("bmp");
            default:
                break;
        }
    }
    return {};
}

}  // namespace PictureContent
