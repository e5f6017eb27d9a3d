#pragma once

#include "reports/ui/OutlineReportWindow.h"

// "Execution Time": the dates, work load and execution time (plays times work load) of every
// procedure occurrence, the execution times summed on every sub-test and on the plan.
class frmTimePassed : public OutlineReportWindow
{
    Q_OBJECT

public:
    explicit frmTimePassed(const QString& selectedNodeKey, QWidget* parent = nullptr);

    // Makes the main window's execution-time command open this window modally for the selected node.
    static void Install();
};
