#include "kvlBrowser/HeaderFooterBand.h"

#include "kvlBrowser/PageGeometry.h"
#include "platform/HtmlDocument.h"
#include "platform/LocalFileGuard.h"
#include "platform/PictureContent.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace {

// The band PDF is drawn in tenths of a point; its text stays vector text whatever the figure.
constexpr int kResolution = 720;

bool HasClass(const HtmlElement& element, const QString& name)
{
    const QStringList classes = element.Attribute(QStringLiteral("class"))
                                    .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return classes.contains(name, Qt::CaseInsensitive);
}

qsizetype ContentStart(const HtmlElement& element)
{
    return element.start + element.startTagLength;
}

qsizetype ContentEnd(const HtmlElement& element)
{
    return element.HasEndTag() ? element.endTagStart : element.end;
}

// A CSS or attribute length in inches; `whole` is what a percentage is of. Negative when the
// text is no length.
double Inches(QString text, double whole)
{
    text = text.trimmed().toLower();
    static const QRegularExpression length(QStringLiteral("^([0-9]*\\.?[0-9]+)\\s*(%|px|pt|in|cm|mm|)$"));
    const QRegularExpressionMatch match = length.match(text);
    if (!match.hasMatch())
        return -1;
    const double number = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    if (unit == QLatin1String("%"))
        return whole * number / 100;
    if (unit == QLatin1String("pt"))
        return number / 72;
    if (unit == QLatin1String("in"))
        return number;
    if (unit == QLatin1String("cm"))
        return number / 2.54;
    if (unit == QLatin1String("mm"))
        return number / 25.4;
    return number / 96;  // px, or a bare number as HTML attributes give it
}

Qt::Alignment Alignment(const QString& text)
{
    const QString align = text.trimmed().toLower();
    if (align == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (align == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

BandCell CellOf(const HtmlDocument& document, const HtmlElement& td, double bandWidth)
{
    BandCell cell;
    cell.html = document.InnerHtml(td);
    if (td.HasAttribute(QStringLiteral("align")))
        cell.alignment = Alignment(td.Attribute(QStringLiteral("align")));
    if (td.HasAttribute(QStringLiteral("width")))
        cell.width = Inches(td.Attribute(QStringLiteral("width")), bandWidth);
    for (const QString& declaration : td.Attribute(QStringLiteral("style")).split(QLatin1Char(';'))) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toLower();
        const QString value = declaration.mid(colon + 1);
        if (property == QLatin1String("text-align")) {
            cell.alignment = Alignment(value);
        } else if (property == QLatin1String("width")) {
            cell.width = Inches(value, bandWidth);
        } else if (property == QLatin1String("font-size")) {
            const double size = Inches(value, 12.0 / 72) * 72;
            if (size > 0)
                cell.pointSize = size;
        }
    }
    return cell;
}

// The bytes a data: address holds; empty when it is none.
QByteArray DataPayload(const QUrl& url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1).toLatin1());
    return text.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive) ? QByteArray::fromBase64(payload)
                                                                                    : payload;
}

// The picture `name` names when it is one the page may load too, held in the header's own text or
// in a local file of `allowed`, and is a PNG, JPEG, GIF or BMP picture by its content.
QImage AllowedPicture(const QUrl& name, const QStringList& allowed)
{
    QByteArray bytes;
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        bytes = DataPayload(name);
    } else {
        QUrl file = name;
        if (file.scheme().isEmpty())
            file.setScheme(QStringLiteral("file"));
        const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
        // A relative name has no folder to be read from: the band belongs to no page of its own.
        if (!QDir::isAbsolutePath(path) || !LocalFileGuard::Allows(file, allowed) || !QFileInfo(path).isFile())
            return {};
        QFile picture(path);
        if (!picture.open(QIODevice::ReadOnly))
            return {};
        bytes = picture.read(PictureContent::kHeadSize);
        // Only a picture is read whole.
        if (PictureContent::Format(bytes).isEmpty())
            return {};
        bytes += picture.readAll();
    }
    const QByteArray format = PictureContent::Format(bytes.left(PictureContent::kHeadSize));
    return format.isEmpty() ? QImage() : QImage::fromData(bytes, format.constData());
}

// The local files the band's own IMG elements name by an absolute path or a file URL. A band is
// the user's header or footer template, whose pictures (a logo where the company keeps it) are
// its own; the descriptions in its fields were sanitized before they were put in it.
QStringList TemplatePictures(const QString& html)
{
    QStringList files;
    if (!HtmlDocument::MayHoldImages(html))
        return files;
    for (const HtmlElement& image : HtmlDocument(html).ElementsByTag(QStringLiteral("img"))) {
        const QString source = image.Attribute(QStringLiteral("src")).trimmed();
        const QUrl url(source);
        const QString path = url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0
                                 ? (url.host().isEmpty() ? url.toLocalFile() : QString())
                                 : source;
        // A file, never a folder, which would let in all it holds.
        if (QDir::isAbsolutePath(path) && !path.startsWith(QLatin1String("//")) && QFileInfo(path).isFile())
            files << QFileInfo(path).absoluteFilePath();
    }
    return files;
}

// A band's text document, which reads nothing of this computer but the pictures the page may
// load and its template's own: Qt's own would read any local file that an IMG, a style sheet link
// or an @import names.
class BandDocument final : public QTextDocument
{
public:
    explicit BandDocument(QStringList allowed) : m_allowed(std::move(allowed)) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        // No answer sends Qt on to the application's resource provider, and a picture that is
        // none to reading the named file itself: a refusal is an empty text or a blank pixel.
        if (type != QTextDocument::ImageResource)
            return QString();
        QImage picture = AllowedPicture(name, m_allowed);
        if (picture.isNull()) {
            picture = QImage(1, 1, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
        }
        // As Qt answers itself: a pixmap on the program's thread (a background takes no other),
        // an image on any other.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return QPixmap::fromImage(picture);
        return picture;
    }

private:
    const QStringList m_allowed;
};

// Cuts the text with "..." until it fits `width` device units.
QString Cut(const QString& text, const QFontMetricsF& metrics, double width)
{
    const QString dots = QStringLiteral("...");
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid) + dots) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low) + dots;
}

void DrawBand(QPainter& painter, QPaintDevice& device, const QString& html, const QRectF& band, bool atBottom,
              const QStringList& allowed)
{
    if (html.trimmed().isEmpty())
        return;
    const double unit = kResolution;
    double x = band.left() * unit;
    for (const BandCell& cell : BandCells(html, band.width())) {
        const double width = cell.width * unit;
        BandDocument document(allowed + TemplatePictures(cell.html));
        document.documentLayout()->setPaintDevice(&device);
        document.setDocumentMargin(0);
        QFont font = document.defaultFont();
        font.setPointSizeF(cell.pointSize);
        document.setDefaultFont(font);
        QTextOption option(cell.alignment);
        option.setWrapMode(QTextOption::NoWrap);
        document.setDefaultTextOption(option);
        document.setHtml(cell.html);
        document.setTextWidth(width);
        if (document.idealWidth() > width + 0.5)
            document.setPlainText(Cut(document.toPlainText().simplified(), QFontMetricsF(font, &device), width));
        const double height = document.size().height();
        const double y = atBottom ? band.bottom() * unit - height : band.top() * unit;
        painter.save();
        painter.translate(x, y);
        document.drawContents(&painter, QRectF(0, 0, width, height));
        painter.restore();
        x += width;
    }
}

}  // namespace

QString FillBandSpans(const QString& html, const BandPage& values)
{
    if (!html.contains(QLatin1String("hf"), Qt::CaseInsensitive))
        return html;
    const HtmlDocument document(html);
    QString out;
    qsizetype cursor = 0;
    for (const HtmlElement& span : document.ElementsByTag(QStringLiteral("span"))) {
        if (!span.InSource())
            continue;
        const qsizetype from = ContentStart(span);
        const qsizetype to = ContentEnd(span);
        // A span inside one already filled went with it.
        if (from < cursor)
            continue;
        const bool empty = html.mid(from, to - from).trimmed().isEmpty();
        QString value;
        if (HasClass(span, QStringLiteral("hfPageTotal")))
            value = QString::number(values.total);
        else if (empty && HasClass(span, QStringLiteral("hfPage")))
            value = QString::number(values.page);
        else if (empty && HasClass(span, QStringLiteral("hfUrl")))
            value = values.url.toHtmlEscaped();
        else if (empty && HasClass(span, QStringLiteral("hfTitle")))
            value = values.title.toHtmlEscaped();
        else
            continue;
        out += QStringView(html).mid(cursor, from - cursor);
        out += value;
        cursor = to;
    }
    out += QStringView(html).mid(cursor);
    return out;
}

QList<BandCell> BandCells(const QString& html, double bandWidth)
{
    const HtmlDocument document(html);
    QList<BandCell> cells;
    const QList<HtmlElement> rows = document.ElementsByTag(QStringLiteral("tr"));
    if (!rows.isEmpty()) {
        const HtmlElement& row = rows.front();
        qsizetype after = row.start;
        for (const HtmlElement& element : document.Elements()) {
            if ((element.tag != QLatin1String("td") && element.tag != QLatin1String("th")) || !element.InSource() ||
                element.start < after || element.start >= row.end)
                continue;
            cells.append(CellOf(document, element, bandWidth));
            after = element.end;
        }
    }
    if (cells.isEmpty()) {
        BandCell whole;
        whole.html = html;
        cells.append(whole);
    }

    double declared = 0;
    int open = 0;
    for (const BandCell& cell : cells) {
        if (cell.width >= 0)
            declared += cell.width;
        else
            ++open;
    }
    // Declared widths that ask for more than the band are scaled down to it, as a fixed table
    // layout does.
    const double scale = declared > bandWidth && declared > 0 ? bandWidth / declared : 1.0;
    const double share = open > 0 ? std::max(0.0, bandWidth - declared * scale) / open : 0;
    for (BandCell& cell : cells)
        cell.width = cell.width >= 0 ? cell.width * scale : share;
    return cells;
}

bool WriteBandPdf(const PageGeometry& geometry, const QString& header, const QString& footer,
                  const QList<BandPage>& pages, const QStringList& allowed, QByteArray& pdf, QString& error)
{
    if (!geometry.IsValid() || pages.isEmpty()) {
        error = QStringLiteral("no page to draw the header and footer on");
        return false;
    }
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setCreator(QStringLiteral("Koravel"));
        QPageLayout layout = geometry.Layout();
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF());
        writer.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = QStringLiteral("the header and footer PDF cannot be started");
            return false;
        }
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            DrawBand(painter, writer, FillBandSpans(header, pages[i]), geometry.HeaderBand(), false, allowed);
            DrawBand(painter, writer, FillBandSpans(footer, pages[i]), geometry.FooterBand(), true, allowed);
        }
        painter.end();
    }
    if (pdf.isEmpty()) {
        error = QStringLiteral("the header and footer PDF is empty");
        return false;
    }
    return true;
}
