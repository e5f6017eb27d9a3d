#pragma once

#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

// Keeps a page that shows stored HTML from reading this computer: a local file is loaded only
// from below the folders its owner allows, whatever attribute, style rule or spelling names it,
// and no frame loads at all. The folders are asked for at each request, as the owner's settings
// may change while the page is shown.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using Folders = std::function<QStringList()>;

    explicit LocalFileGuard(Folders allowed, QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // True when `url` reads no local file, or one below one of `folders` once both are resolved
    // (links and "..") to the file they name. A file that does not exist is never allowed.
    static bool Allows(const QUrl& url, const QStringList& folders);

private:
    Folders m_allowed;
};
