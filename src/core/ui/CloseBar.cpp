#include "core/ui/CloseBar.h"

#include <QAction>
#include <QDialog>
#include <QToolBar>

QToolBar* MakeCloseBar(QDialog* window)
{
    auto* bar = new QToolBar(window);
    bar->setObjectName(QStringLiteral("tlbClose"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* close = new QAction(QStringLiteral("&Close  "), bar);
    close->setObjectName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    // The button shows the icon text; set as given, it keeps its access key.
    close->setIconText(close->text());
    bar->addAction(close);
    QObject::connect(close, &QAction::triggered, window, &QDialog::close);
    return bar;
}
