#pragma once

#include "kvlBrowser/IControl.h"
#include "kvlBrowser/PageEngine.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// A page engine without Chromium: it records what the control asks of it; a test says when a
// page has loaded.
class FakePageEngine : public PageEngine
{
    Q_OBJECT

public:
    // One print or preview as the engine received it.
    struct Job
    {
        int work = 0;
        qint32 marginTop = 0;
        qint32 pageWidth = 0;
        QString orientation;
        QString header;
        QString footer;
    };

    explicit FakePageEngine(QWidget* parent);

    QWidget* widget() override { return m_widget; }
    void load(const QUrl& url) override;
    void stop() override { calls << QStringLiteral("stop"); }
    void reload() override;
    bool hasDocument() const override { return m_hasDocument; }
    int print(int work, const IControl& fields, QWidget* dialogParent) override;

    // The main frame finished loading the last page asked for.
    void finishLoad(bool ok);
    // The last page asked for has outlasted the load's limit.
    void overdueLoad(const QString& reason) { emit mainFrameOverdue(reason); }

    QList<QUrl> loads;
    QStringList calls;
    QList<Job> jobs;
    int answer = IControl::kDone;

private:
    QWidget* m_widget;
    bool m_hasDocument = false;
};
