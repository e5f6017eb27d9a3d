/*
 * Records the page engine's loads, reloads and print jobs for the tests and lets them finish loads
 * by hand.
 */
#include "FakePageEngine.h"

#include <QWidget>

FakePageEngine::FakePageEngine(QWidget* parent) : PageEngine(parent), m_widget(new QWidget(parent))
{
    m_widget->setObjectName(QStringLiteral("FakePage"));
}

void FakePageEngine::load(const QUrl& url)
{
    loads << url;
    calls << QStringLiteral("load");
}

void FakePageEngine::reload()
{
    calls << QStringLiteral("reload");
}

void FakePageEngine::finishLoad(bool ok)
{
    // Once a load has succeeded, the page keeps its document even when a later load fails.
    m_hasDocument = m_hasDocument || ok;
    emit mainFrameLoaded(ok);
}

int FakePageEngine::print(int work, const IControl& fields, QWidget*)
{
    jobs.append(
        {work, fields.MarginTop(), fields.PageWidth(), fields.Orientation(), fields.HTMLHeader(), fields.HTMLFooter()});
    return answer;
}
