/*
 * Builds the execution-time report as an OutlineReportWindow of the Time kind, handing it fixed
 * window, grid, printer-message and help-file settings, and registers a command that opens it
 * modally for the selected node key.
 */
#include "reports/ui/frmTimePassed.h"

#include "core/services/ReportWindows.h"
#include "reports/ui/ReportWindowParts.h"

frmTimePassed::frmTimePassed(const QString& selectedNodeKey, QWidget* parent)
    : OutlineReportWindow(OutlineReport::Kind::Time,
                          {QStringLiteral("frmTimePassed"), QStringLiteral("Execution Time"),
                           QStringLiteral("grdTimePassed"), QStringLiteral("No printers defined."),
                           QStringLiteral("TimePassed.html"), 51, 52, false},
                          selectedNodeKey, parent)
{
}

void frmTimePassed::Install()
{
    reportWindows().TimePassed = ReportWindowParts::ModalCommand(
        [](const QString& key, QWidget* parent) { return std::make_unique<frmTimePassed>(key, parent); });
}
