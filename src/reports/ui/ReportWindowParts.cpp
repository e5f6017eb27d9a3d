/*
 * Builds the widgets and commands that the report windows share: a status bar naming the outline
 * keys, window-wide F12 and F11 actions, an export drop-down menu, the dialog layout, and the
 * command that opens a report modally. The builders parent what they create to the given window,
 * so Qt deletes those objects with it. Callbacks reach the window's code only through the
 * std::function values passed in, and the connections keep their own copies of them.
 */
#include "reports/ui/ReportWindowParts.h"

#include "core/services/ProgressBar.h"
#include "core/services/SelectedNode.h"
#include "platform/Hourglass.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace ReportWindowParts {

QStatusBar* OutlineStatusBar(QWidget* window)
{
    // One text serves as the label, the label's tool tip and the bar's tool tip, so hovering
    // anywhere on the bar shows it.
    const QString hint = QStringLiteral("Press F12 to expand all, F11 to collapse all");
    auto* bar = new QStatusBar(window);
    bar->setObjectName(QStringLiteral("staStatusBar"));
    bar->setToolTip(hint);
    auto* info = new QLabel(hint, bar);
    info->setObjectName(QStringLiteral("Info"));
    info->setToolTip(hint);
    // Stretch factor 1 lets the label take the bar's whole width.
    bar->addWidget(info, 1);
    return bar;
}

void AddOutlineKeys(QWidget* window, const std::function<void()>& expand, const std::function<void()>& collapse)
{
    for (const auto& [name, key, command] : {std::tuple{QStringLiteral("ExpandAll"), Qt::Key_F12, expand},
                                             std::tuple{QStringLiteral("CollapseAll"), Qt::Key_F11, collapse}}) {
        auto* action = new QAction(window);
        action->setObjectName(name);
        action->setShortcut(QKeySequence(key));
        // WindowShortcut fires the key while any widget of the window has focus, not only the
        // grid.
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, window, command);
        window->addAction(action);
    }
}

QMenu* ExportMenu(QWidget* window, const std::function<void(const QString& key)>& run)
{
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("ExportMenu"));
    for (const auto& [text, key] : {std::pair{QStringLiteral("Export to &HTML"), QStringLiteral("HTML")},
                                    std::pair{QStringLiteral("Export to &Excel"), QStringLiteral("MSExcel")}}) {
        QAction* entry = menu->addAction(text);
        entry->setObjectName(key);
        // The key is copied into the lambda because the pair it comes from lives only as long as
        // the loop's initializer list.
        QObject::connect(entry, &QAction::triggered, window, [run, key = key] { run(key); });
    }
    return menu;
}

void LayOut(QDialog* window, const QList<QWidget*>& band, QToolBar* close, QWidget* grid, QStatusBar* status)
{
    auto* bandWidget = new QWidget(window);
    bandWidget->setObjectName(QStringLiteral("picProgress"));
    auto* bandLayout = new QHBoxLayout(bandWidget);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : band)
        bandLayout->addWidget(widget);
    // The stretch pushes Close to the right edge, however many widgets the band holds.
    bandLayout->addStretch(1);
    bandLayout->addWidget(close);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(3, 3, 3, 0);
    layout->setSpacing(3);
    layout->addWidget(bandWidget);
    // With stretch factor 1, the grid takes all the height that the band and the status bar leave.
    layout->addWidget(grid, 1);
    layout->addWidget(status);
}

std::function<void()> ModalCommand(
    const std::function<std::unique_ptr<QDialog>(const QString& selectedNodeKey, QWidget* parent)>& make)
{
    // The strip and the hourglass go on before make runs, so they show while the window loads;
    // frmResultFill's Form_Load takes them down once its grid is filled.
    return [make] {
        gProgressBar().SetVisible(true);
        Hourglass::Set();
        const std::unique_ptr<QDialog> window = make(SelectedNodeKey(), QApplication::activeWindow());
        // exec blocks until the dialog closes, and the unique_ptr deletes the window as the lambda
        // returns.
        window->exec();
    };
}

}  // namespace ReportWindowParts
