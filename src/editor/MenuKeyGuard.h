#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Keeps the shortcuts of the menus of a web view's window for those menus. The view's render
// widget claims, before any shortcut is tried, every key that Chromium reads as an editing key:
// copy, paste, undo, and on a Linux desktop Ctrl+K ("delete to the end of the line"). Its command
// would run in place of the menu's. A menu key is the menu's alone: it runs the menu's command,
// and nothing while that command is disabled. Other keys reach the page as before.
class MenuKeyGuard : public QObject
{
public:
    // Watches `view` and every widget it gets: the render widget comes and goes with the page's
    // renderer. Owned by the view.
    explicit MenuKeyGuard(QWidget* view);

    // The key is a shortcut of a menu in the menu bar of `widget`'s window.
    static bool IsMenuShortcut(const QWidget* widget, const QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_view;
};
