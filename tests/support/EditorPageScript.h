#pragma once

#include "TestClocks.h"

#include "editor/WebEngineHtmlEditor.h"

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

// Scripts a test runs in a description editor's page, in the editor's own world, where the
// page's scripting switch does not reach.

// The script's answer; an invalid value, with a warning, when the page did not answer.
inline QVariant RunEditorScript(QWebEnginePage* page, const QString& source)
{
    // A window's listener that asked its editor while this answer was outstanding was seen to get
    // no answer until its wait gave up: listeners hear the editor once this answer is in.
    const WebEngineHtmlEditor::AnswerAwaited awaited;
    auto answer = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    page->runJavaScript(source, QWebEngineScript::ApplicationWorld, [answer, done](const QVariant& value) {
        *answer = value;
        *done = true;
    });
    if (!QTest::qWaitFor([&] { return *done; }, kEventDeadlineMs))
        qWarning("The script did not answer: %s", qPrintable(source));
    return *answer;
}

// Selects the text `word` of the body's first text node holding it; false when none does.
inline bool SelectEditorText(QWebEnginePage* page, const QString& word)
{
    const QString script = QStringLiteral(R"((() => {
        const word = %1;
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            const at = node.data.indexOf(word);
            if (at >= 0) {
                getSelection().setBaseAndExtent(node, at, node, at + word.length);
                return true;
            }
        }
        return false;
    })())")
                               .arg(QLatin1Char('"') + word + QLatin1Char('"'));
    return RunEditorScript(page, script).toBool();
}
