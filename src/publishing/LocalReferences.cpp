#include "publishing/LocalReferences.h"

#include "core/OptionDefaults.h"
#include "platform/Globals.h"
#include "platform/HtmlSanitizerRules.h"
#include "publishing/PictureFolder.h"
#include "publishing/PictureReferences.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

// The path a file reference reads: query and fragment cut, percent-encoding decoded and
// backslashes read as slashes, as browsers do for files.
QString FilePath(QString path)
{
    const qsizetype end = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0)
        path.truncate(end);
    path = QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

bool Below(const QString& path, const QString& folder)
{
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// True when the absolute path lies in the folder, its links followed.
bool InFolder(const QString& absolute, const QString& folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    const QString path = QDir::cleanPath(absolute);
    if (!Below(path, QDir::cleanPath(folder)))
        return false;
    const QFileInfo file(path);
    if (!file.exists())
        return true;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalFolder.isEmpty() && Below(file.canonicalFilePath(), canonicalFolder);
}

bool InAnyFolder(const QString& absolute, const LocalReferences::Allowed& allowed)
{
    if (!absolute.startsWith(QLatin1Char('/')) || absolute.startsWith(QLatin1String("//")))
        return false;
    for (const QString& folder : allowed.folders) {
        if (InFolder(absolute, folder))
            return true;
    }
    return false;
}

bool AllowedFileUrl(const QString& reference, const LocalReferences::Allowed& allowed)
{
    QString rest = reference.mid(5);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString path = rest;
    if (rest.startsWith(QLatin1String("//"))) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), 2);
        const QString host = rest.mid(2, slash < 0 ? -1 : slash - 2);
        // Another computer's share is never read.
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
            return false;
        path = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
    } else if (!path.startsWith(QLatin1Char('/'))) {
        path.prepend(QLatin1Char('/'));
    }
    path = FilePath(path);
    return !path.startsWith(QLatin1String("//")) && InAnyFolder(path, allowed);
}

}  // namespace

LocalReferences::Allowed LocalReferences::DescriptionFiles()
{
    Allowed allowed;
    if (!gImagePath.isEmpty())
        allowed.folders << PictureFolder::Path();
    allowed.pictureFiles = !OptionDefaults::StoreImage();
    return allowed;
}

LocalReferences::Allowed LocalReferences::OwnedBy(Allowed files, const QString& idItem, int kind)
{
    if (files.pictureFiles || files.folders.isEmpty())
        return files;
    // Read once, when the sanitizer first asks: most descriptions name no picture at all.
    auto own = std::make_shared<std::optional<QSet<QString>>>();
    files.owns = [own, idItem, kind](const QString& file) {
        if (!*own)
            *own = PictureFolder::OwnedFileNames(idItem, kind);
        return (*own)->contains(QFileInfo(file).fileName());
    };
    return files;
}

bool LocalReferences::IsAllowed(const QString& reference, const Allowed& allowed)
{
    const QString text = HtmlSanitizerRules::BrowserAddress(reference);
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
        return true;
    const QString scheme = HtmlSanitizerRules::Scheme(text);
    if (!scheme.isEmpty()) {
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("data"))
            return true;
        // Any other scheme (a drive letter among them) names nothing a page of ours needs.
        return scheme == QLatin1String("file") && AllowedFileUrl(text, allowed);
    }
    QString slashed = text;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Another computer's share, or a name relative to wherever the page is.
    if (slashed.startsWith(QLatin1String("//")) || !slashed.startsWith(QLatin1Char('/')))
        return false;
    return InAnyFolder(FilePath(slashed), allowed);
}

HtmlSanitizer::Policy LocalReferences::PicturePolicy(const Allowed& allowed)
{
    HtmlSanitizer::Policy policy;
    policy.picture = [allowed](const QString& address) {
        if (HtmlSanitizer::IsFieldPlaceholder(address))
            return true;
        if (!PictureReferences::IsLocal(address))
            return false;
        const QString file = PictureReferences::LocalFile(address);
        if (!QDir::isAbsolutePath(file))
            return false;
        if (allowed.pictureFiles)
            return PictureFolder::IsPictureFile(file);
        if (!IsAllowed(address, allowed) || (allowed.owns && !allowed.owns(file)))
            return false;
        // A picture not written out yet shows nothing; one that is there must be whole.
        return !QFileInfo::exists(file) || PictureFolder::IsPictureFile(file);
    };
    return policy;
}
