#pragma once

#include <QWebEnginePage>
#include <QWebEngineScript>

// A page that shows stored HTML as data: the page's own scripts, event attributes and plug-ins
// never run, so no script reads a local file into it; a local page reaches no remote address,
// shows no frame (a srcdoc frame stays empty), goes nowhere but where its owner sends it and
// opens no windows. Which local files its pictures and styles come from is kept by the owner's
// LocalFileGuard. Scripts the program runs in the application's own world still run.
class SafeWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit SafeWebPage(QObject* parent = nullptr);
    explicit SafeWebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // While open, the owner's own loads pass; every other navigation is refused.
    void SetOpen(bool open) { m_open = open; }
    bool IsOpen() const { return m_open; }

    // A script of the program's own world, run in each main-frame document as it is created,
    // before anything of the page: what a page or a profile inserts to keep its pages in hand.
    static QWebEngineScript ProgramScript(const QString& name, const char* source);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void MakeSafe();

    bool m_open = false;
};
