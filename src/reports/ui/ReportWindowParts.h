#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QMenu;
class QStatusBar;
class QToolBar;
class QWidget;

// The parts every report window shares.
namespace ReportWindowParts {

// The status bar telling the outline keys.
QStatusBar* OutlineStatusBar(QWidget* window);
// F12 expands and F11 collapses every row, wherever the focus is in the window.
void AddOutlineKeys(QWidget* window, const std::function<void()>& expand, const std::function<void()>& collapse);
// The export menu's entries "Export to &HTML" (key "HTML") and "Export to &Excel" ("MSExcel").
QMenu* ExportMenu(QWidget* window, const std::function<void(const QString& key)>& run);
// The window's layout: the tool-bar band (`band` on the left, Close on the right), the grid
// taking the room left, the status bar.
void LayOut(QDialog* window, const QList<QWidget*>& band, QToolBar* close, QWidget* grid, QStatusBar* status);
// The main window's command for a report: the progress strip and the hourglass shown while the
// window that `make` builds for the selected node loads, then the window shown modally.
std::function<void()> ModalCommand(
    const std::function<std::unique_ptr<QDialog>(const QString& selectedNodeKey, QWidget* parent)>& make);

}  // namespace ReportWindowParts
