#pragma once

#include "kvlBrowser/PageEngine.h"
#include "kvlBrowser/PrintTemplate.h"

#include <QPointer>

#include <QWebEngineView>

// The page shown by Chromium. Only main-frame loads count: a load is reported once, when the
// main frame finishes, so that frames and sub-resources never print a page again.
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

private:
    int printPage(int work, const PrintTemplateValues& values, QWidget* dialogParent);
    void started();
    void finished(bool ok);

    QPointer<QWebEngineView> m_view;
    bool m_loading = false;
    bool m_hasDocument = false;
    bool m_printing = false;
};
