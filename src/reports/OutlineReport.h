#pragma once

#include "publishing/ReportGrid.h"

#include <QString>

#include <memory>

class TestPlan;

// The progress and execution-time reports without their windows: the plan of the selected node
// as an outline grid, one row per plan, sub-test occurrence and procedure occurrence, each node
// row summing the procedure rows of its subtree. Results are read, never created: an occurrence
// without a result row reads as a new one (Failed, never played).
class OutlineReport
{
public:
    enum class Kind { Progress, Time };

    // Progress columns.
    enum ProgressColumn { colTest = 0, colProcedure, colRealized, colWorkLoad, colAdvancement, colMarker };
    // Execution-time columns (Test and Procedure as above).
    enum TimeColumn { colFirstPlayed = 2, colLastPlayed, colTimeWorkLoad, colExecutionTime };

    OutlineReport(Kind kind, const QString& selectedNodeKey);
    ~OutlineReport();

    Kind ReportKind() const { return m_kind; }
    ReportGrid& Grid() { return m_grid; }
    const ReportGrid& Grid() const { return m_grid; }
    // The plan reported, kept for the report's life.
    TestPlan& Plan() { return *m_plan; }
    QString SelectedNodeKey() const { return m_selectedKey; }

    // FillProgress or LoadTimeGrid: empties and refills the grid. A plan that is not found leaves
    // the header row alone. 0 done, 1 failed (logged, the grid keeps its header).
    int Load();
    void ExpandAllRows();
    void CollapseAllRows();

private:
    void AddProcedureRow(const QString& name, const QString& key, float workLoad, const class Result& result);
    // The sums of every node row over the procedure rows below it, in one pass.
    void RollUp();

    Kind m_kind;
    QString m_selectedKey;
    ReportGrid m_grid;
    std::unique_ptr<TestPlan> m_plan;
};
