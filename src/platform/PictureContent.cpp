#include "platform/PictureContent.h"

#include "platform/HtmlSanitizerRules.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <QtEndian>

namespace PictureContent {

namespace {

// True when every block of the GIF up to the end of its first picture's data is there. Readers
// differ on a cut one: ours shows the part read, an office's import has failed on it.
bool GifFirstFrameWhole(QIODevice& device)
{
    const auto byte = [&device](int& value) {
        char c = 0;
        if (!device.getChar(&c))
            return false;
        value = static_cast<quint8>(c);
        return true;
    };
    const auto skip = [&device](qint64 size) { return device.skip(size) == size; };
    const auto colorTable = [&skip](int flags) { return !(flags & 0x80) || skip(qint64(3) << ((flags & 7) + 1)); };
    const auto subBlocks = [&byte, &skip]() {
        int size = 0;
        do {
            if (!byte(size) || !skip(size))
                return false;
        } while (size != 0);
        return true;
    };
    const QByteArray screen = device.read(13);
    if (screen.size() != 13 || !colorTable(static_cast<quint8>(screen[10])))
        return false;
    for (;;) {
        int kind = 0;
        int label = 0;
        if (!byte(kind))
            return false;
        if (kind == 0x21) {
            if (!byte(label) || !subBlocks())
                return false;
        } else if (kind == 0x2c) {
            const QByteArray descriptor = device.read(9);
            int codeSize = 0;
            return descriptor.size() == 9 && colorTable(static_cast<quint8>(descriptor[8])) && byte(codeSize) &&
                   subBlocks();
        } else {
            return false;  // the trailer before any picture, or no block at all
        }
    }
}

// True unless an uncompressed bitmap's rows go past the end of its content, which our reader
// would fill in.
bool BmpRowsWhole(QIODevice& device)
{
    const QByteArray head = device.peek(30);
    if (head.size() < 30)
        return false;
    const auto word = [&head](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    const auto dword = [&head](int at) { return qFromLittleEndian<quint32>(head.constData() + at); };
    const quint32 headerSize = dword(14);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bits = 0;
    if (headerSize == 12) {
        width = word(18);
        height = word(20);
        bits = word(24);
    } else {
        const QByteArray info = device.peek(34);
        if (info.size() < 34)
            return false;
        // Compressed rows have no size of their own to check.
        if (qFromLittleEndian<quint32>(info.constData() + 30) != 0)
            return true;
        width = qFromLittleEndian<qint32>(head.constData() + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(head.constData() + 22)));
        bits = word(28);
    }
    const qint64 stride = (width * bits + 31) / 32 * 4;
    return width <= kMaxClaimedPixels && height <= kMaxClaimedPixels && dword(10) + stride * height <= device.size();
}

bool Decodes(QIODevice& device)
{
    const QByteArray format = Format(device.peek(kHeadSize));
    if (format.isEmpty())
        return false;
    if (format == "gif" && (!GifFirstFrameWhole(device) || !device.seek(0)))
        return false;
    if (format == "bmp" && !BmpRowsWhole(device))
        return false;
    // Read only as the format the signature names: no other reader (an SVG one among them) is
    // ever tried on what follows it.
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxClaimedPixels)
        return false;
    if (pixels > kMaxPixels)
        return true;
    QImage image;
    return reader.read(&image) && !image.isNull();
}

}  // namespace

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

bool Decodes(const QByteArray& content)
{
    QByteArray bytes = content;
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::ReadOnly) && Decodes(buffer);
}

bool FileDecodes(const QString& path)
{
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    const qint64 size = info.size();
    const QDateTime changed = info.lastModified();
    struct Verdict
    {
        qint64 size;
        QDateTime changed;
        bool decodes;
    };
    static QMutex mutex;
    static QHash<QString, Verdict> verdicts;
    {
        const QMutexLocker lock(&mutex);
        const auto known = verdicts.constFind(key);
        if (known != verdicts.constEnd() && known->size == size && known->changed == changed && changed.isValid())
            return known->decodes;
    }
    QFile file(path);
    const bool decodes = file.open(QIODevice::ReadOnly) && Decodes(file);
    const QMutexLocker lock(&mutex);
    // A bound on what the run keeps: the pictures of a few large publications.
    if (verdicts.size() >= 65536)
        verdicts.clear();
    verdicts.insert(key, {size, changed, decodes});
    return decodes;
}

bool IsRasterData(const QString& address)
{
    const QString text = HtmlSanitizerRules::BrowserAddress(address);
    if (HtmlSanitizerRules::Scheme(text) != QLatin1String("data"))
        return false;
    // Read as a browser reads a data: address: the type up to the first comma, the content after
    // it, percent-decoded, then base64-decoded when the type ends so; the fragment is no part.
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    const QString rest = text.mid(5, hash < 0 ? -1 : hash - 5);
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    QString type = rest.left(comma).trimmed();
    QByteArray content = QByteArray::fromPercentEncoding(rest.mid(comma + 1).toUtf8());
    static const QRegularExpression base64(QStringLiteral(";[ ]*base64$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch encoded = base64.match(type);
    if (encoded.hasMatch()) {
        type.truncate(encoded.capturedStart());
        content.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; });
        static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
        if (content.size() % 4 == 1 || !alphabet.match(QString::fromLatin1(content)).hasMatch())
            return false;
        content = QByteArray::fromBase64(content);
    }
    static const QStringList rasterTypes{QStringLiteral("image/png"),   QStringLiteral("image/jpeg"),
                                         QStringLiteral("image/jpg"),   QStringLiteral("image/pjpeg"),
                                         QStringLiteral("image/gif"),   QStringLiteral("image/bmp"),
                                         QStringLiteral("image/x-bmp"), QStringLiteral("image/x-ms-bmp")};
    if (!rasterTypes.contains(type.section(QLatin1Char(';'), 0, 0).trimmed().toLower()))
        return false;
    // A raster type, and content that decodes as a picture. Browsers choose the decoder by the
    // content's signature whatever raster type is named, so a PNG named image/gif shows as one.
    return Decodes(content);
}

}  // namespace PictureContent
