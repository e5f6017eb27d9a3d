#include "platform/LocalFileGuard.h"
#include "platform/DatabaseFiles.h"

#include <QFileInfo>
#include <QUrl>

LocalFileGuard::LocalFileGuard(Folders allowed, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_allowed(std::move(allowed))
{
}

bool LocalFileGuard::Allows(const QUrl& url, const QStringList& folders)
{
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return true;
    // A host names a share of another computer, which no folder of ours holds.
    if (!url.host().isEmpty() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return false;
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    // The browser engine reads files in this process: its close would drop SQLite's locks.
    if (file.isEmpty() || DatabaseFiles::IsHeld(file))
        return false;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        QString root = QFileInfo(folder).canonicalFilePath();
        if (root.isEmpty())
            continue;
        if (file == root)
            return true;
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (file.startsWith(root))
            return true;
    }
    return false;
}

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    // A frame shows a page of its own, which the owner never asked for: none is loaded.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame) {
        info.block(true);
        return;
    }
    if (!Allows(info.requestUrl(), m_allowed ? m_allowed() : QStringList()))
        info.block(true);
}
