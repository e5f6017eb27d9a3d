#include "kvlBrowser/WebPageEngine.h"

#include "kvlBrowser/IControl.h"
#include "kvlBrowser/PdfCompose.h"
#include "kvlBrowser/PrintJob.h"
#include "kvlBrowser/PrintTemplate.h"
#include "platform/BugLog.h"
#include "platform/LocalFileGuard.h"
#include "platform/Prompts.h"
#include "platform/SafeWebPage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopedValueRollback>
#include <QTemporaryFile>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <optional>

namespace {

std::optional<int> waitLimitForTests;

std::function<QStringList(const QString&)>& HostFolders()
{
    static std::function<QStringList(const QString&)> folders;
    return folders;
}

// A field that takes the focus as its page loads (autofocus) has its boxes scrolled to show it,
// the page or a fixed sidebar that then prints scrolled on every page. The page's own scripts
// never run, so such a field focused before the user has pressed a key or a button is the page's
// doing: Chromium tells of the focus once it has scrolled, and the boxes go back to their top, the
// focus given back, so that the page shows and prints as it loaded.
const char* const kNoAutofocus =
    "(function () {"
    " let acted = false;"
    " for (const type of ['keydown', 'mousedown', 'pointerdown', 'touchstart'])"
    "  window.addEventListener(type, function (event) { if (event.isTrusted) acted = true; }, true);"
    " window.addEventListener('focus', function (event) {"
    "  const field = event.target;"
    "  if (acted || !(field instanceof Element) || !field.hasAttribute('autofocus')) return;"
    "  field.blur();"
    "  for (let box = field.parentElement; box; box = box.parentElement) { box.scrollTop = 0; box.scrollLeft = 0; }"
    "  window.scrollTo(0, 0);"
    " }, true);"
    "})();";

// A profile of the control's own, so that every page laid out for it (the selection's too) keeps
// to the allowed folders and gives no field the focus.
QWebEngineProfile* GuardedProfile(const LocalFileGuard::Folders& folders)
{
    auto* profile = new QWebEngineProfile();
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setUrlRequestInterceptor(new LocalFileGuard(folders, profile));
    profile->scripts()->insert(SafeWebPage::ProgramScript(QStringLiteral("koravel-no-autofocus"), kNoAutofocus));
    return profile;
}

// How long a page may take to load, and a print to lay it out (its facts, its PDF, its selection's),
// the load included when the print is the load's work: a page of thousands of pages lays out
// within a minute or two.
int WaitLimitMs()
{
    constexpr int kLimit = 300'000;
    return waitLimitForTests.value_or(kLimit);
}

// Runs the event loop until Chromium has answered, the page has gone or the deadline has passed.
// Empty when answered, else why not; an answer that comes late is dropped.
template <typename Result, typename Start>
QString Await(QWebEnginePage* page, const QDeadlineTimer& deadline, Result& result, Start start)
{
    struct State
    {
        QEventLoop loop;
        Result value{};
        bool answered = false;
    };
    auto state = std::make_shared<State>();
    const QMetaObject::Connection gone = QObject::connect(page, &QObject::destroyed, &state->loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &state->loop, &QEventLoop::quit);
    start([state](const Result& value) {
        state->value = value;
        state->answered = true;
        state->loop.quit();
    });
    if (!state->answered) {
        limit.start(static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
        state->loop.exec();
    }
    QObject::disconnect(gone);
    if (!state->answered) {
        return limit.isActive() ? QStringLiteral("the page went away")
                                : QStringLiteral("Chromium did not answer within the print's %1 seconds")
                                      .arg(WaitLimitMs() / 1000.0);
    }
    result = state->value;
    return {};
}

const char* const kPageFacts =
    "JSON.stringify({title: document.title, links: Array.from(document.links)"
    ".map(function (a) { return [a.textContent, a.href]; })})";

// The text selected in the page with the page's head (its styles), as a page of its own whose
// base is the page's, so that its pictures and style sheets are found; "" when nothing is selected.
const char* const kSelectionPage =
    "(function () { var s = window.getSelection();"
    " if (!s || s.isCollapsed || !s.toString().trim()) return '';"
    " var d = document.createElement('div');"
    " for (var i = 0; i < s.rangeCount; ++i) d.appendChild(s.getRangeAt(i).cloneContents());"
    " var b = document.createElement('base'); b.href = document.baseURI;"
    " return '<html><head>' + b.outerHTML + (document.head ? document.head.innerHTML : '') + '</head><body>' +"
    " d.innerHTML + '</body></html>'; })()";

// Lays the selection page out as `layout`; empty when done, else why not. It goes through a file
// of the work folder: a page handed over as data may not pass 2 MB, which the selection of a large
// page does.
QString LayOutSelection(QWebEnginePage* page, const QString& html, const QPageLayout& layout,
                        const QDeadlineTimer& deadline, CapturedPage& captured)
{
    const QString folder = QFileInfo(PrintTemplatePath()).absolutePath();
    QDir().mkpath(folder);
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("koravel-selection-XXXXXX.html")));
    // The byte-order mark sets the encoding, whatever charset the page's head declares.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + html.toUtf8();
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return file.fileName() + QStringLiteral(": ") + file.errorString();
    file.close();
    // A page of its own on the same profile; it is the page's own content, so shown as safely.
    SafeWebPage alone(page->profile());
    alone.setVisible(true);
    alone.SetOpen(true);
    bool loaded = false;
    QString error = Await(&alone, deadline, loaded, [&](auto done) {
        QObject::connect(&alone, &QWebEnginePage::loadFinished, &alone, done);
        alone.load(QUrl::fromLocalFile(file.fileName()));
    });
    if (error.isEmpty() && !loaded)
        error = QStringLiteral("Chromium could not load ") + file.fileName();
    if (!error.isEmpty())
        return error;
    alone.SetOpen(false);
    QByteArray pdf;
    error = Await(&alone, deadline, pdf, [&](auto done) { alone.printToPdf(done, layout); });
    if (!error.isEmpty())
        return error;
    captured.selectionPages = PdfPageCount(pdf);
    if (captured.selectionPages < 1)
        return QStringLiteral("Chromium made no PDF of the selection");
    captured.selection = pdf;
    return {};
}

// The selection of the page laid out as `layout`, when there is one. A selection that cannot be
// laid out is left out, and why logged: the page itself still prints.
void CaptureSelection(QWebEnginePage* page, const QPageLayout& layout, const QDeadlineTimer& deadline,
                      CapturedPage& captured)
{
    QVariant html;
    // Asked in the program's own world, as the page's scripts are off; the selection is shared.
    QString error = Await(page, deadline, html, [page](auto done) {
        page->runJavaScript(QString::fromLatin1(kSelectionPage), QWebEngineScript::ApplicationWorld, done);
    });
    if (error.isEmpty() && html.toString().isEmpty())
        return;
    if (error.isEmpty())
        error = LayOutSelection(page, html.toString(), layout, deadline, captured);
    if (!error.isEmpty())
        LogError(QStringLiteral("kvlBrowser print : "), 0, QStringLiteral("The selection is left out: ") + error);
}

// The loaded page's title, links and content PDF laid out as `layout`, and its selection's, by the
// deadline.
bool Capture(QWebEnginePage* page, const QPageLayout& layout, const QDeadlineTimer& deadline, CapturedPage& captured,
             QString& error)
{
    captured.url = page->url().toString();
    QVariant facts;
    // Asked in the program's own world, which runs with the page's scripts off.
    error = Await(page, deadline, facts, [page](auto done) {
        page->runJavaScript(QString::fromLatin1(kPageFacts), QWebEngineScript::ApplicationWorld, done);
    });
    if (!error.isEmpty())
        return false;
    const QJsonObject object = QJsonDocument::fromJson(facts.toString().toUtf8()).object();
    captured.title = object.value(QStringLiteral("title")).toString();
    for (const QJsonValue& link : object.value(QStringLiteral("links")).toArray())
        captured.links.append({link.toArray().at(0).toString(), link.toArray().at(1).toString()});

    QPointer<QWebEnginePage> alive(page);
    error = Await(page, deadline, captured.content, [page, &layout](auto done) { page->printToPdf(done, layout); });
    if (error.isEmpty() && !alive)
        error = QStringLiteral("the page went away");
    if (!error.isEmpty())
        return false;
    captured.pageCount = PdfPageCount(captured.content);
    if (captured.pageCount < 1) {
        error = QStringLiteral("Chromium made no PDF of ") + captured.url;
        return false;
    }
    if (alive)
        CaptureSelection(page, layout, deadline, captured);
    return true;
}

}  // namespace

WebPageEngine::WebPageEngine(QWidget* parent) : m_view(new QWebEngineView(parent))
{
    QWebEngineProfile* profile = GuardedProfile([this] { return allowed(); });
    m_page = new SafeWebPage(profile, m_view);
    // The profile goes with its page, once the page has gone.
    profile->setParent(m_page);
    m_view->setPage(m_page);
    connect(m_view.data(), &QWebEngineView::loadStarted, this, &WebPageEngine::started);
    connect(m_view.data(), &QWebEngineView::loadFinished, this, &WebPageEngine::finished);
    m_loadLimit.setSingleShot(true);
    connect(&m_loadLimit, &QTimer::timeout, this, &WebPageEngine::overdue);
}

WebPageEngine::~WebPageEngine()
{
    // The view belongs to the control's window, which may outlive the engine.
    delete m_view.data();
}

QWidget* WebPageEngine::widget()
{
    return m_view;
}

void WebPageEngine::load(const QUrl& url)
{
    if (!m_view)
        return;
    m_page->SetOpen(true);
    const QString pageFile = url.isLocalFile() ? url.toLocalFile() : QString();
    m_pageFolder = pageFile.isEmpty() ? QString() : QFileInfo(pageFile).absolutePath();
    m_hostAllowed = HostFolders() ? HostFolders()(pageFile) : QStringList();
    startLoadLimit();
    m_view->load(url);
}

void WebPageEngine::stop()
{
    if (m_view)
        m_view->stop();
}

void WebPageEngine::reload()
{
    if (!m_view)
        return;
    m_page->SetOpen(true);
    startLoadLimit();
    m_view->reload();
}

QStringList WebPageEngine::allowed() const
{
    // The control's own work folder holds the selection page it lays out.
    return QStringList{m_pageFolder, QFileInfo(PrintTemplatePath()).absolutePath()} + m_hostAllowed;
}

bool WebPageEngine::hasDocument() const
{
    return m_view && m_hasDocument;
}

void WebPageEngine::startLoadLimit()
{
    m_loadDeadline = QDeadlineTimer(WaitLimitMs());
    m_loadLimit.start(WaitLimitMs());
}

void WebPageEngine::overdue()
{
    if (m_page)
        emit mainFrameOverdue(QStringLiteral("%1 did not finish loading within %2 seconds")
                                  .arg(m_page->requestedUrl().toString())
                                  .arg(WaitLimitMs() / 1000.0));
}

void WebPageEngine::started()
{
    m_loading = true;
}

void WebPageEngine::finished(bool ok)
{
    // Chromium may report the end of one load more than once (an anchor, a history step within
    // the page): only the first report after a start counts.
    if (!m_loading)
        return;
    m_loading = false;
    m_loadLimit.stop();
    // The page is there: a refresh, a click or a frame of it goes nowhere.
    if (m_page)
        m_page->SetOpen(false);
    m_hasDocument = ok;
    const QScopedValueRollback reporting(m_reportingLoad, true);
    emit mainFrameLoaded(ok);
}

int WebPageEngine::print(int work, const IControl& fields, QWidget* dialogParent)
{
    // A print already waiting on Chromium or on its dialog: this one would print the page twice.
    if (!m_view || m_printing || (work != IControl::kWorkPrint && work != IControl::kWorkPreview))
        return IControl::kNotAvailable;
    m_printing = true;
    // The print that a load runs as its work ends within the load's limit, any other within its
    // own.
    const QDeadlineTimer deadline = m_reportingLoad ? m_loadDeadline : QDeadlineTimer(WaitLimitMs());
    const int result = printPage(work, ValuesOfFields(fields), deadline, dialogParent);
    m_printing = false;
    return result;
}

int WebPageEngine::printPage(int work, const PrintTemplateValues& values, const QDeadlineTimer& deadline,
                             QWidget* dialogParent)
{
    QWebEnginePage* page = m_view->page();
    if (!IsPrintableAddress(page->url().toString())) {
        prompts().Message(QStringLiteral("Koravel can not print the URL."), Prompts::ProgramTitle(),
                          Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
        return IControl::kNotAvailable;
    }
    const PageGeometry geometry(values, printerMargins());
    if (!geometry.IsValid()) {
        TellCannotPrint(QStringLiteral("the page fields leave no content area"));
        return IControl::kNotAvailable;
    }
    // Chromium answers scripts and prints only for a page it counts as visible, and the main
    // window's control is never shown. A page left visible keeps the layout its print threw away
    // (some 80 MB for 100 pages) until its renderer is idle for many seconds; hidden again, it
    // frees it at once, while the dialog or the preview is up.
    const bool wasVisible = page->isVisible();
    const QPointer<QWebEnginePage> alive(page);
    page->setVisible(true);
    CapturedPage captured;
    captured.allowed = allowed();
    QString error;
    const bool capturedOk = Capture(page, geometry.Layout(), deadline, captured, error);
    if (!wasVisible && alive)
        alive->setVisible(false);
    if (!capturedOk) {
        // A page that keeps Chromium busy is stopped, so that the view can be used again.
        if (alive)
            alive->triggerAction(QWebEnginePage::Stop);
        TellCannotPrint(error);
        return IControl::kNotAvailable;
    }
    const PrintJob job(values, geometry, std::move(captured));
    if (work == IControl::kWorkPreview)
        return job.Preview(dialogParent) ? IControl::kDone : IControl::kNotAvailable;
    return job.Print(dialogParent, 1) == PrintJob::Outcome::Failed ? IControl::kNotAvailable : IControl::kDone;
}

void WebPageEngine::SetWaitLimitForTests(std::optional<int> milliseconds)
{
    waitLimitForTests = milliseconds;
}

void WebPageEngine::SetHostFolders(std::function<QStringList(const QString& pageFile)> folders)
{
    HostFolders() = std::move(folders);
}

std::unique_ptr<PageEngine> createWebPageEngine(QWidget* parent)
{
    return std::make_unique<WebPageEngine>(parent);
}
