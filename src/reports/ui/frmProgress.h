#pragma once

#include "reports/ui/OutlineReportWindow.h"

// "Test Plan Progress": realized and planned work load of every procedure occurrence, summed with
// the advancement and its bar on every sub-test and on the plan.
class frmProgress : public OutlineReportWindow
{
    Q_OBJECT

public:
    explicit frmProgress(const QString& selectedNodeKey, QWidget* parent = nullptr);

    // Makes the main window's progress command open this window modally for the selected node.
    static void Install();
};
