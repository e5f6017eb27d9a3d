/*
 * Configures the shared outline report window for the progress report and registers the command
 * that opens it.
 */
#include "reports/ui/frmProgress.h"

#include "core/services/ReportWindows.h"
#include "reports/ui/ReportWindowParts.h"

frmProgress::frmProgress(const QString& selectedNodeKey, QWidget* parent)
    : OutlineReportWindow(OutlineReport::Kind::Progress,
                          {QStringLiteral("frmProgress"), QStringLiteral("Test Plan Progress"),
                           QStringLiteral("grdFurtherance"), QStringLiteral("Pas d'imprimante définie."),
                           QStringLiteral("Progress.html"), 41, 42, true},
                          selectedNodeKey, parent)
{
}

void frmProgress::Install()
{
    // ModalCommand shows the strip and the hourglass, builds this window for the selected node and
    // runs it modally.
    reportWindows().Progress = ReportWindowParts::ModalCommand(
        [](const QString& key, QWidget* parent) { return std::make_unique<frmProgress>(key, parent); });
}
