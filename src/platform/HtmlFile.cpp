#include "platform/HtmlFile.h"

#include "platform/BugLog.h"
#include "platform/HtmlDocument.h"
#include "platform/KvlError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

// How far into a page its META line is looked for: the head of a generated page is far shorter,
// and a page of many megabytes is not parsed whole to be written.
constexpr qsizetype kHeadLength = 64 * 1024;

const QString kUtf8 = QStringLiteral("UTF-8");

// Where a page names its charset: the attribute value (quotes included) and that value written
// again with another charset in its place.
struct CharsetDeclaration
{
    QString charset;
    qsizetype valueStart = -1;
    qsizetype valueLength = 0;
    std::function<QString(const QString&)> Naming;
};

// Every META line of the page's head that names a charset, in order: browsers go by the first.
std::vector<CharsetDeclaration> FindDeclarations(const QString& html)
{
    static const QRegularExpression inContent(QStringLiteral("charset\\s*=\\s*[\"']?([^\\s\"';]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringView head = QStringView(html).left(kHeadLength);
    const qsizetype body = head.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (body >= 0)
        head = head.left(body);
    const auto quoted = [](const QString& value) {
        return QLatin1Char('"') + value.toHtmlEscaped() + QLatin1Char('"');
    };
    std::vector<CharsetDeclaration> found;
    for (const HtmlElement& meta : HtmlDocument(head.toString()).ElementsByTag(QStringLiteral("meta"))) {
        if (const HtmlAttribute* attribute = meta.FindAttribute(QStringLiteral("charset"))) {
            if (!attribute->value.trimmed().isEmpty()) {
                found.push_back(CharsetDeclaration{attribute->value.trimmed(), attribute->valueStart,
                                                   attribute->valueLength, quoted});
                continue;
            }
        }
        if (meta.Attribute(QStringLiteral("http-equiv"))
                .trimmed()
                .compare(QLatin1String("content-type"), Qt::CaseInsensitive) != 0)
            continue;
        const HtmlAttribute* content = meta.FindAttribute(QStringLiteral("content"));
        const QRegularExpressionMatch match = content ? inContent.match(content->value) : QRegularExpressionMatch();
        if (match.hasMatch()) {
            const QString value = content->value;
            const auto naming = [=](const QString& charset) {
                return quoted(QString(value).replace(match.capturedStart(1), match.capturedLength(1), charset));
            };
            found.push_back(CharsetDeclaration{match.captured(1), content->valueStart, content->valueLength, naming});
        }
    }
    return found;
}

// The page with every declaration of its head naming `charset`, the one it is written in: the word
// processor's import goes by the last declaration, and a page must not claim another charset.
QString Declaring(const QString& html, const std::vector<CharsetDeclaration>& declarations, const QString& charset)
{
    QString page = html;
    for (auto declaration = declarations.rbegin(); declaration != declarations.rend(); ++declaration) {
        if (declaration->charset.compare(charset, Qt::CaseInsensitive) != 0)
            page.replace(declaration->valueStart, declaration->valueLength, declaration->Naming(charset));
    }
    return page;
}

// The page with every character that `charset` lacks written as a numeric character reference,
// which any charset carries, where the converter would put a '?'.
QString WithReferences(const QString& html, const QByteArray& charset)
{
    std::vector<signed char> basic(0x10000, -1);  // per character of the basic plane: unknown, no, yes
    QHash<char32_t, bool> supplementary;
    const auto encodable = [&](char32_t code, QStringView text) {
        // A fresh converter per character: a reset one may still report the last one's error.
        const auto test = [&] {
            QStringEncoder probe(charset.constData());
            const QByteArray encoded = probe.encode(text);
            return !probe.hasError();
        };
        if (code < 0x10000) {
            signed char& known = basic[code];
            if (known < 0)
                known = test() ? 1 : 0;
            return known == 1;
        }
        const auto found = supplementary.constFind(code);
        return found != supplementary.cend() ? *found : *supplementary.insert(code, test());
    };
    QString result;
    result.reserve(html.size() + 64);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < html.size();) {
        char32_t code = html.at(i).unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < html.size() && html.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(html.at(i), html.at(i + 1));
            length = 2;
        }
        if (!encodable(code, QStringView(html).mid(i, length))) {
            result.append(QStringView(html).mid(runStart, i - runStart));
            result += QStringLiteral("&#") + QString::number(code) + QLatin1Char(';');
            runStart = i + length;
        }
        i += length;
    }
    result.append(QStringView(html).mid(runStart));
    return result;
}

// The page in a charset other than Unicode's, every character it lacks as a reference.
QByteArray EncodeWithReferences(const QString& html, const QByteArray& charset)
{
    QStringEncoder encoder(charset.constData());
    QByteArray bytes = encoder.encode(html);
    if (encoder.hasError())
        bytes = QStringEncoder(charset.constData()).encode(WithReferences(html, charset));
    return bytes;
}

// How much of a page in a Unicode charset is encoded at a time: a page of hundreds of megabytes
// is not held a second time as bytes.
constexpr qsizetype kEncodedPiece = 1024 * 1024;

// Writes the page's bytes; false when the file takes them not all. A Unicode charset encodes every
// character, and one encoder carries a pair of surrogates split between two pieces; any other
// charset is encoded whole, as it may have to start again with references.
bool WriteEncoded(QIODevice& file, const QString& html, const QByteArray& charset, bool declared)
{
    const std::optional<QStringConverter::Encoding> builtIn = QStringConverter::encodingForName(charset.constData());
    if (!builtIn || *builtIn == QStringConverter::Latin1 || *builtIn == QStringConverter::System) {
        const QByteArray bytes = EncodeWithReferences(html, charset);
        return file.write(bytes) == bytes.size();
    }
    // Without a META line only a byte-order mark tells a browser the page is Unicode; pure ASCII
    // in UTF-8 reads the same in any charset and needs none.
    const bool utf8 = *builtIn == QStringConverter::Utf8;
    const auto flags = !declared && !utf8 ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default;
    if (!declared && utf8 && std::any_of(html.cbegin(), html.cend(), [](QChar c) { return c.unicode() >= 0x80; })) {
        if (file.write("\xEF\xBB\xBF", 3) != 3)
            return false;
    }
    QStringEncoder encoder(charset.constData(), flags);
    // At least once: an empty page in UTF-16 or UTF-32 still gets its byte-order mark.
    qsizetype at = 0;
    do {
        const QByteArray bytes = encoder.encode(QStringView(html).mid(at, kEncodedPiece));
        if (file.write(bytes) != bytes.size())
            return false;
        at += kEncodedPiece;
    } while (at < html.size());
    return true;
}

[[noreturn]] void Fail(const QString& path, const QString& reason)
{
    throw KvlError(75, QStringLiteral("Path/File access error: %1: %2").arg(path, reason));
}

void WriteFile(const QString& path, HtmlWriteMode mode, const std::function<bool(QIODevice&)>& write)
{
    // An existing page is overwritten even when it was left read-only.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isDir() && !(existing.permissions() & QFileDevice::WriteOwner))
        QFile::setPermissions(path, existing.permissions() | QFileDevice::WriteOwner);
    if (mode == HtmlWriteMode::Replace) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !write(file) || !file.commit())
            Fail(path, file.errorString());
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) || !write(file))
        Fail(path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        Fail(path, file.errorString());
}

}  // namespace

QString DeclaredCharset(const QString& html)
{
    const std::vector<CharsetDeclaration> declarations = FindDeclarations(html);
    return declarations.empty() ? QString() : declarations.front().charset;
}

void WriteHtmlFile(const QString& path, const QString& html, HtmlWriteMode mode, const QString& undeclaredCharset)
{
    const std::vector<CharsetDeclaration> declarations = FindDeclarations(html);
    QString charset = declarations.empty() ? undeclaredCharset.trimmed() : declarations.front().charset;
    if (charset.isEmpty())
        charset = kUtf8;
    if (!QStringEncoder(charset.toLatin1().constData()).isValid()) {
        LogError(QStringLiteral("Error_WriteHtmlFile : "), KvlError::kGeneric,
                 QStringLiteral("Unknown character set \"%1\": %2 is written in UTF-8").arg(charset, path));
        charset = kUtf8;
    }
    const QString page = Declaring(html, declarations, charset);
    WriteFile(path, mode,
              [&](QIODevice& file) { return WriteEncoded(file, page, charset.toLatin1(), !declarations.empty()); });
}
