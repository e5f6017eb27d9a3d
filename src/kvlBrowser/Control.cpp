#include "kvlBrowser/Control.h"

#include "kvlBrowser/CannotPrint.h"
#include "kvlBrowser/ControlIds.h"
#include "kvlBrowser/PageEngine.h"
#include "kvlBrowser/PrintTemplate.h"
#include "kvlBrowser/ServerLocks.h"
#include "kvlBrowser/TemplateFields.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace {

// A path or a URL as the browser's Navigate takes it; a single letter before the colon is a
// drive, not a scheme.
QUrl PageUrl(const QString& sURL)
{
    if (sURL.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    const QUrl url(sURL);
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(sURL).absoluteFilePath());
}

}  // namespace

Control::Control(QWidget* parent, const EngineMaker& makeEngine)
    : QWidget(parent), m_engine(makeEngine(this)), m_printer(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("Control"));
    // A sheet printed to PDF has no unprintable edge; the page set-up can give it margins.
    m_printer->setPageMargins(QMarginsF(), QPageLayout::Inch);
    connect(m_engine.get(), &PageEngine::mainFrameLoaded, this, &Control::PageLoaded);
    connect(m_engine.get(), &PageEngine::mainFrameOverdue, this, &Control::PageOverdue);
    m_leaveFullScreen = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_leaveFullScreen->setContext(Qt::WidgetWithChildrenShortcut);
    m_leaveFullScreen->setEnabled(false);
    connect(m_leaveFullScreen, &QShortcut::activated, this, [this] { SetFullScreen(false); });
    ServerLocks::ControlCreated();
}

Control::~Control()
{
    ServerLocks::ControlDestroyed();
}

bool Control::NamesClass(const QString& progIdOrClassId)
{
    for (const char* name : {ControlIds::kProgId, ControlIds::kVersionIndependentProgId, ControlIds::kClassId})
        if (progIdOrClassId.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Control* Control::Create(QWidget* parent, const QString& progIdOrClassId, const EngineMaker& makeEngine)
{
    return NamesClass(progIdOrClassId) ? new Control(parent, makeEngine) : nullptr;
}

QSize Control::sizeHint() const
{
    // Dialog 104: 378 x 230 dialog units of an 8-point font.
    QFont font = this->font();
    font.setPointSize(8);
    const QFontMetrics metrics(font);
    return {378 * metrics.averageCharWidth() / 4, 230 * metrics.height() / 8};
}

void Control::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The browser leaves 3 pixels at the left and top, 1 at the right and 5 at the bottom.
    const QSize size = event->size();
    m_engine->widget()->setGeometry(3, 3, std::max(0, size.width() - 4), std::max(0, size.height() - 8));
}

int Control::Open(const QString& sURL, int iWork)
{
    // Stored first: a page that loads at once must find its work.
    m_Work = iWork;
    m_engine->load(PageUrl(sURL));
    return kDone;
}

void Control::PageLoaded(bool ok)
{
    // The work runs once, on the first page the Open's navigation loads: a refresh, a followed link
    // or a frame does not print again, and a page that failed to load prints nothing.
    if (!ok)
        return;
    const int work = std::exchange(m_Work, 0);
    if (work == kWorkPrint)
        PrintHTML();
    else if (work == kWorkPreview)
        Preview();
}

void Control::PageOverdue(const QString& reason)
{
    // The print or preview waiting for a page that does not finish loading ends, told as a print
    // that failed, so that the host is not left waiting for it; a page only shown goes on loading.
    if (m_Work != kWorkPrint && m_Work != kWorkPreview)
        return;
    m_Work = 0;
    m_engine->stop();
    TellCannotPrint(reason);
}

int Control::Stop()
{
    m_engine->stop();
    return kDone;
}

int Control::Refresh()
{
    m_engine->reload();
    return kDone;
}

int Control::PageSetUp()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_engine->setPrinterMargins(m_printer->pageLayout().margins(QPageLayout::Inch));
    return kDone;
}

int Control::PrintHTML()
{
    if (!m_engine->hasDocument()) {
        prompts().Message(QStringLiteral("There is nothing to print: no page is loaded."), Prompts::ProgramTitle(),
                          Prompts::Icon::Information, Prompts::Buttons::Ok);
        return kNotAvailable;
    }
    return RunJob(kWorkPrint);
}

int Control::Preview()
{
    if (!m_engine->hasDocument()) {
        prompts().Message(QStringLiteral("L'aperçu avant impression n'est pas disponible"), Prompts::ProgramTitle(),
                          Prompts::Icon::Information, Prompts::Buttons::Ok);
        return kNotAvailable;
    }
    return RunJob(kWorkPreview);
}

int Control::RunJob(int work)
{
    PrintTemplateValues values;
    if (BuildPrintTemplate(m_fields) != 0) {
        // A header or footer the template can not hold: the page prints without them.
        static_cast<PageFields&>(values) = m_fields;
    } else if (ReadPrintTemplate(PrintTemplatePath(), values) != 0) {
        prompts().Message(QStringLiteral("Koravel can not print the document."), Prompts::ProgramTitle(),
                          Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
        return kNotAvailable;
    }
    const TemplateFields fields(values);
    return m_engine->print(work, fields, this);
}

bool Control::Visible() const
{
    return !m_engine->widget()->isHidden();
}

void Control::SetVisible(bool value)
{
    m_engine->widget()->setVisible(value);
}

void Control::SetFullScreen(bool value)
{
    if (value == m_fullScreen)
        return;
    QWidget* shown = window();
    m_fullScreen = value;
    m_leaveFullScreen->setEnabled(value);
    if (value) {
        m_stateBeforeFullScreen = shown->windowState();
        shown->setWindowState(m_stateBeforeFullScreen | Qt::WindowFullScreen);
    } else {
        shown->setWindowState(m_stateBeforeFullScreen & ~Qt::WindowFullScreen);
    }
}
