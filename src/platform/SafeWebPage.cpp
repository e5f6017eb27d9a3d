#include "platform/SafeWebPage.h"

#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

// A srcdoc frame shows the page its attribute holds without any request, so neither the
// navigation check nor a request guard sees it: the attribute is put aside under another name as
// soon as an element carries it, and the frame stays empty.
const char* const kNoSrcdocFrames =
    "(function () {"
    " const QUIET = 'data-koravel-srcdoc';"
    " function quiet(node) {"
    "  if (node.nodeType !== Node.ELEMENT_NODE) return;"
    "  const frames = Array.from(node.querySelectorAll('[srcdoc]'));"
    "  if (node.hasAttribute('srcdoc')) frames.push(node);"
    "  for (const frame of frames) {"
    "   frame.setAttribute(QUIET, frame.getAttribute('srcdoc'));"
    "   frame.removeAttribute('srcdoc');"
    "  }"
    " }"
    " new MutationObserver(function (records) {"
    "  for (const record of records) {"
    "   if (record.type === 'attributes') quiet(record.target);"
    "   else for (const node of record.addedNodes) quiet(node);"
    "  }"
    " }).observe(document, {childList: true, subtree: true, attributes: true, attributeFilter: ['srcdoc']});"
    "})();";

}  // namespace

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
    // Which local files a page's pictures and styles may come from is its owner's guard's
    // (LocalFileGuard); no script of the page can read one and no frame can show one.
    QWebEngineSettings* page = settings();
    page->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    page->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    page->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    page->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);

    scripts().insert(ProgramScript(QStringLiteral("koravel-no-srcdoc"), kNoSrcdocFrames));
}

QWebEngineScript SafeWebPage::ProgramScript(const QString& name, const char* source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(QString::fromLatin1(source));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    return script;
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
