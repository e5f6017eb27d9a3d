/*
 * Filters key events of a view and its widget children so that a key bound to an action in the
 * window's menu bar, submenus included, stays with the menu. On the view itself the filter only
 * watches for new children and installs itself on each widget among them, never consuming the
 * view's events. On a child, a matching ShortcutOverride is refused so the shortcut runs, and a
 * matching KeyPress is accepted and stopped.
 */
#include "editor/MenuKeyGuard.h"

#include <QAction>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

// The search goes down through each submenu, and a partial match counts, so the first key of a
// multi-key shortcut is kept too.
bool InMenus(const QList<QAction*>& actions, const QKeySequence& pressed)
{
    for (const QAction* action : actions) {
        for (const QKeySequence& shortcut : action->shortcuts()) {
            if (shortcut.matches(pressed) != QKeySequence::NoMatch)
                return true;
        }
        if (action->menu() && InMenus(action->menu()->actions(), pressed))
            return true;
    }
    return false;
}

}  // namespace

MenuKeyGuard::MenuKeyGuard(QWidget* view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
}

bool MenuKeyGuard::IsMenuShortcut(const QWidget* widget, const QKeyEvent* event)
{
    // Only a menu bar that is a direct child of the top-level window is searched, so a window
    // without one guards no key.
    const auto* bar = widget->window()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar)
        return false;
    // A shortcut does not tell the keypad's keys from the others.
    const QKeySequence pressed(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(event->key())));
    return InMenus(bar->actions(), pressed);
}

bool MenuKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        // Widgets added later, such as a new render widget after the renderer changes, get the
        // filter here.
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        return false;
    }
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsMenuShortcut(static_cast<QWidget*>(watched), key))
        return false;
    // Refused, the override leaves the key to the shortcut. A press comes only when the menu's
    // command is disabled, and goes no further.
    key->setAccepted(type == QEvent::KeyPress);
    return true;
}
