#include "publishing/LocalReferences.h"

#include "core/OptionDefaults.h"
#include "platform/Globals.h"
#include "platform/HtmlSanitizerRules.h"
#include "publishing/PictureFolder.h"
#include "publishing/PictureReferences.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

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
    return !allowed.pageFolder.isEmpty() && InFolder(absolute, allowed.pageFolder);
}

bool AllowedFileUrl(const QString& reference, const LocalReferences::Allowed& allowed, bool pictureSource)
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
    return !path.startsWith(QLatin1String("//")) && (pictureSource || InAnyFolder(path, allowed));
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

bool LocalReferences::IsAllowed(const QString& reference, const Allowed& allowed, bool pictureSource)
{
    const QString text = HtmlSanitizerRules::BrowserAddress(reference);
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
        return true;
    const QString scheme = HtmlSanitizerRules::Scheme(text);
    if (!scheme.isEmpty()) {
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("data"))
            return true;
        // Any other scheme (a drive letter among them) names nothing a page of ours needs.
        return scheme == QLatin1String("file") && AllowedFileUrl(text, allowed, pictureSource);
    }
    QString slashed = text;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (slashed.startsWith(QLatin1String("//")))
        return false;  // another computer's share, for a page read from a file
    if (pictureSource)
        return true;
    if (slashed.startsWith(QLatin1Char('/')))
        return InAnyFolder(FilePath(slashed), allowed);
    if (allowed.pageFolder.isEmpty())
        return false;
    const QString relative = FilePath(slashed);
    if (relative.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return false;
    return InFolder(QDir(allowed.pageFolder).filePath(relative), allowed.pageFolder);
}

HtmlSanitizer::Policy LocalReferences::PicturePolicy(const Allowed& files)
{
    Allowed allowed = files;
    const bool pictureFiles = allowed.pictureFiles;
    allowed.pictureFiles = false;
    allowed.pageFolder.clear();
    HtmlSanitizer::Policy policy;
    policy.picture = [allowed, pictureFiles](const QString& address) {
        if (HtmlSanitizer::IsFieldPlaceholder(address))
            return true;
        if (!PictureReferences::IsLocal(address))
            return false;
        const QString file = PictureReferences::LocalFile(address);
        if (!QDir::isAbsolutePath(file))
            return false;
        return pictureFiles ? PictureFolder::IsPictureFile(file) : IsAllowed(address, allowed);
    };
    return policy;
}
