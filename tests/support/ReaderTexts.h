#pragma once

// Outputs read as their readers show them: a page as the browser lays it out, a document as the
// office reads it back. A test of what a reader sees compares these, not the files' markup.

#include "OfficeReadBack.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>

namespace ReaderTexts {

// The page's text as the browser lays it out, a line per line shown; "" when it did not load.
inline QString Rendered(const QString& page, int deadlineMs = 30000)
{
    QWebEnginePage view;
    QSignalSpy loaded(&view, &QWebEnginePage::loadFinished);
    view.load(QUrl::fromLocalFile(page));
    if (!loaded.wait(deadlineMs) || !loaded.at(0).at(0).toBool())
        return {};
    QString text;
    bool done = false;
    view.runJavaScript(QStringLiteral("document.body.innerText"), [&](const QVariant& value) {
        text = value.toString();
        done = true;
    });
    return QTest::qWaitFor([&done] { return done; }, deadlineMs) ? text : QString();
}

}  // namespace ReaderTexts
