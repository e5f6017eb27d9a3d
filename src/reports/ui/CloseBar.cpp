#include "reports/ui/CloseBar.h"

#include <QAction>
#include <QDialog>
#include <QToolBar>

QToolBar* MakeCloseBar(QDialog* window)
{
    auto* bar = new QToolBar(window);
    bar->setObjectName(QStringLiteral("tlbClose"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* closeAction = new QAction(QStringLiteral("&Close  "), bar);
    closeAction->setObjectName(QStringLiteral("Close"));
    closeAction->setToolTip(QStringLiteral("Close"));
    // The button shows the icon text; set as given, it keeps its access key.
    closeAction->setIconText(closeAction->text());
    bar->addAction(closeAction);
    QObject::connect(closeAction, &QAction::triggered, window, &QDialog::close);
    return bar;
}
