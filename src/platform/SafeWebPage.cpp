#include "platform/SafeWebPage.h"

#include <QWebEngineSettings>

SafeWebPage::SafeWebPage(QObject* parent) : QWebEnginePage(parent)
{
    MakeSafe();
}

SafeWebPage::SafeWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
{
    MakeSafe();
}

void SafeWebPage::MakeSafe()
{
    // Local files stay reachable for the pictures of a page (Chromium would refuse them too),
    // while no script can read one and no frame can show one.
    QWebEngineSettings* page = settings();
    page->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    page->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    page->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    page->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
}

bool SafeWebPage::acceptNavigationRequest(const QUrl& /*url*/, NavigationType type, bool isMainFrame)
{
    // A frame would show whatever it names, a local file included; a click, a form or a refresh
    // of the page is never the owner's own load.
    if (!m_open || !isMainFrame)
        return false;
    return type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted && type != NavigationTypeRedirect;
}

QWebEnginePage* SafeWebPage::createWindow(WebWindowType /*type*/)
{
    return nullptr;
}
