#pragma once

#include "kvlBrowser/PageEngine.h"
#include "kvlBrowser/PrintTemplate.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

#include <QWebEngineView>

// The page shown by Chromium. Only main-frame loads count: a load is reported once, when the
// main frame finishes, so that frames and sub-resources never print a page again.
class SafeWebPage;

// The page shows stored HTML as data (no page script runs, it reads local files only from its own
// folder and the host's, it goes only where the control sends it, no field of it takes the focus
// as it loads), and neither its load nor its print outlasts its limit.
class WebPageEngine : public PageEngine
{
    Q_OBJECT

public:
    explicit WebPageEngine(QWidget* parent);
    ~WebPageEngine() override;

    QWidget* widget() override;
    void load(const QUrl& url) override;
    void stop() override;
    void reload() override;
    bool hasDocument() const override;
    int print(int work, const IControl& fields, QWidget* dialogParent) override;

    QWebEngineView* view() const { return m_view; }

    // A shorter limit on a page's load and on a print, for tests; std::nullopt restores the real
    // one.
    static void SetWaitLimitForTests(std::optional<int> milliseconds);
    // The host's folders whose files every page may load besides those of its own folder (the
    // host's work and picture folders), asked for at each request; empty: none.
    static void SetHostFolders(std::function<QStringList(const QString& pageFile)> folders);

private:
    int printPage(int work, const PrintTemplateValues& values, const QDeadlineTimer& deadline, QWidget* dialogParent);
    // The folders and files the page may load.
    QStringList allowed() const;
    void startLoadLimit();
    void overdue();
    void started();
    void finished(bool ok);

    QPointer<QWebEngineView> m_view;
    QPointer<SafeWebPage> m_page;
    QString m_pageFolder;       // the folder of the page the control was sent to
    QStringList m_hostAllowed;  // what the host allows that page besides
    bool m_loading = false;
    bool m_hasDocument = false;
    bool m_printing = false;
    // The limit on the load of the page asked for, which a print run as the load's work shares.
    QTimer m_loadLimit;
    QDeadlineTimer m_loadDeadline;
    bool m_reportingLoad = false;
};
