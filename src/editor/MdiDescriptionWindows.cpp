/*
 * Hosts description windows as sub-windows of a QMdiArea and acts as the program's
 * description-windows service. The constructor installs this object with SetDescriptionWindows,
 * and the destructor removes it only if it is still the installed one. Create builds each
 * sub-window around a frmDescription. Show, Activate and Unload find that sub-window again through
 * the form's parent widget. Activation in the area is forwarded to OpenForms, tab texts are
 * escaped again after every title change, and progress, pointer, property, picture and sanitising
 * calls pass straight to the shared services.
 */
#include "editor/MdiDescriptionWindows.h"

#include "core/OpenForms.h"
#include "core/services/ProgressBar.h"
#include "core/services/WindowServices.h"
#include "editor/frmDescription.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "publishing/LocalReferences.h"
#include "publishing/Publication.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

MdiDescriptionWindows::MdiDescriptionWindows(QMdiArea* area) : QObject(area), m_area(area)
{
    // The area also emits this with null when no sub-window is active, and FollowCurrentWindow
    // then clears the active form.
    connect(m_area, &QMdiArea::subWindowActivated, this, &MdiDescriptionWindows::FollowCurrentWindow);
    SetDescriptionWindows(this);
}

MdiDescriptionWindows::~MdiDescriptionWindows()
{
    try {
        // Only this object is uninstalled, never one installed after it. The accessor throws
        // KvlError when nothing is installed.
        if (&gDescriptionWindows() == this)
            SetDescriptionWindows(nullptr);
    } catch (const KvlError&) {
        // Uninstalled already.
    }
}

void MdiDescriptionWindows::ShowTitlesAsTyped()
{
    // Only the area's own tab bar is wanted; when none exists, there is nothing to adjust.
    auto* tabs = m_area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!tabs)
        return;
    // The area keeps its tabs in the order of this list, moved tabs included.
    const QList<QMdiSubWindow*> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype index = 0; index < windows.size() && index < tabs->count(); ++index) {
        QString title = windows[index]->windowTitle();
        // A tab text treats & as a mnemonic marker, so "R&D" would show as "RD" with the D
        // underlined. Doubling each & shows the title as typed.
        if (title.contains(QLatin1Char('&')))
            tabs->setTabText(static_cast<int>(index), title.replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
}

void MdiDescriptionWindows::FollowCurrentWindow()
{
    QMdiSubWindow* current = m_area->currentSubWindow();
    // qobject_cast gives null for a sub-window holding anything other than a frmDescription.
    OpenForms::SetActive(current ? qobject_cast<frmDescription*>(current->widget()) : nullptr);
}

QMdiSubWindow* MdiDescriptionWindows::SubWindow(DescriptionForm* form) const
{
    auto* window = dynamic_cast<frmDescription*>(form);
    // Only a form that Create placed directly in a QMdiSubWindow is found; anything else throws.
    QMdiSubWindow* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!sub)
        throw KvlError(QStringLiteral("The description window is not open."));
    return sub;
}

DescriptionForm* MdiDescriptionWindows::Create()
{
    // The editors' web views are made in their final window: moving a view to another
    // top-level window afterwards cuts it off from its page.
    auto* sub = new QMdiSubWindow;
    // Closing the sub-window deletes it, and with it the form it holds.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_area->addSubWindow(sub);
    // Heard after the area has set the tab's text from the new title.
    connect(sub, &QWidget::windowTitleChanged, this, &MdiDescriptionWindows::ShowTitlesAsTyped);
    auto* form = new frmDescription(sub);
    sub->setWidget(form);
    // Three quarters of the area; for example, an 800x600 area gives 600x450.
    sub->resize(m_area->size() * 3 / 4);
    return form;
}

void MdiDescriptionWindows::Activate(DescriptionForm* form)
{
    QMdiSubWindow* sub = SubWindow(form);
    m_area->setActiveSubWindow(sub);
    OpenForms::SetActive(form);
    // SubWindow has already proved that the form is a frmDescription.
    static_cast<frmDescription*>(form)->DescriptionView()->setFocus();
}

void MdiDescriptionWindows::Show(DescriptionForm* form)
{
    SubWindow(form)->show();
    Activate(form);
}

void MdiDescriptionWindows::Unload(DescriptionForm* form)
{
    QMdiSubWindow* sub = SubWindow(form);
    // Asks nothing: the window never showed a document.
    if (OpenForms::All().size() == 1)
        windowServices().EditMode(false);
    // When OpenForms holds a single form, edit mode is turned off first. Deleting the sub-window
    // then deletes the form, its child.
    delete sub;
}

void MdiDescriptionWindows::SetProgressVisible(bool visible)
{
    gProgressBar().SetVisible(visible);
}

void MdiDescriptionWindows::SetProgressValue(int value)
{
    gProgressBar().SetValue(value);
}

void MdiDescriptionWindows::DefaultMousePointer()
{
    Hourglass::Reset();
}

void MdiDescriptionWindows::RefreshProperties()
{
    windowServices().RefreshPropertyRows();
}

void MdiDescriptionWindows::RefreshTabs()
{
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        // Each new title also fires windowTitleChanged, which escapes the tab texts again.
        if (auto* form = qobject_cast<frmDescription*>(sub->widget()))
            sub->setWindowTitle(form->Caption());
    }
}

void MdiDescriptionWindows::DownLoadPicture(QString& html, const QString& idItem, int kind)
{
    Publication().DownLoadPicture(html, idItem, kind);
}

HtmlSanitizer::Result MdiDescriptionWindows::Sanitized(const QString& html, const QString& idItem, int kind)
{
    return LocalReferences::SanitizedDescription(html, idItem, kind);
}
