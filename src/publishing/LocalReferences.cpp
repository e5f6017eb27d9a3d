#include "publishing/LocalReferences.h"

#include "core/OptionDefaults.h"
#include "platform/DatabaseFiles.h"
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

// The absolute path of this computer that a reference (a path or a file URL, entities decoded)
// names; none for another computer's share, a drive or a name relative to wherever the page is.
std::optional<QString> ThisComputersPath(const QString& reference)
{
    const QString text = HtmlSanitizerRules::BrowserAddress(reference);
    const QString scheme = HtmlSanitizerRules::Scheme(text);
    if (!scheme.isEmpty() && scheme != QLatin1String("file"))
        return std::nullopt;
    QString rest = scheme.isEmpty() ? text : text.mid(5);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString path = rest;
    if (scheme.isEmpty()) {
        if (rest.startsWith(QLatin1String("//")) || !rest.startsWith(QLatin1Char('/')))
            return std::nullopt;
    } else if (rest.startsWith(QLatin1String("//"))) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), 2);
        const QString host = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        path = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
    } else if (!path.startsWith(QLatin1Char('/'))) {
        path.prepend(QLatin1Char('/'));
    }
    path = FilePath(path);
    if (path.startsWith(QLatin1String("//")))
        return std::nullopt;
    return path;
}

// True when a reference names a file of `allowed`'s folders.
bool InAllowedFolder(const QString& reference, const LocalReferences::Allowed& allowed)
{
    const std::optional<QString> path = ThisComputersPath(reference);
    return path && InAnyFolder(*path, allowed);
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
        if (allowed.pictureFiles) {
            if (QFileInfo::exists(file))
                return PictureFolder::IsPictureFile(file);
            // Another computer's share is never named, nor the open database's files.
            return allowed.absentKept && ThisComputersPath(address) && !DatabaseFiles::IsHeld(file);
        }
        if (!InAllowedFolder(address, allowed) || (allowed.owns && !allowed.owns(file)))
            return false;
        // A picture not written out yet shows nothing; one that is there must be whole.
        return !QFileInfo::exists(file) || PictureFolder::IsPictureFile(file);
    };
    return policy;
}
