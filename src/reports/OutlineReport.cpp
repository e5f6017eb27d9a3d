/*
 * Builds a progress grid or a time grid of a test plan's outline. Load walks the outline from the
 * selected node, loads the plan's results and adds one row per outline node and one per procedure.
 * RollUp then sums the procedure values into every enclosing node row. The kind chosen at
 * construction fixes the grid's name and columns and which cells each step fills.
 */
#include "reports/OutlineReport.h"

#include "core/KeyHelpers.h"
#include "model/PlanResults.h"
#include "model/Procedure.h"
#include "model/Result.h"
#include "model/TestPlan.h"
#include "platform/BugLog.h"
#include "reports/PlanOutline.h"
#include "reports/ReportNumbers.h"

#include <QList>

namespace {

const QString kProgressLabel = QStringLiteral("Error_FillProgress : ");
const QString kTimeLabel = QStringLiteral("Error_LoadTimeGrid : ");

}  // namespace

OutlineReport::OutlineReport(Kind kind, const QString& selectedNodeKey)
    : m_kind(kind), m_selectedKey(selectedNodeKey), m_plan(std::make_unique<TestPlan>())
{
    using Type = ReportGrid::DataType;
    m_grid.SetOutlineColumn(colTest);
    if (kind == Kind::Progress) {
        m_grid.SetName(QStringLiteral("grdFurtherance"));
        m_grid.SetColumns({{QStringLiteral("Test"), 2500},
                           {QStringLiteral("Procedure"), 2500},
                           {QStringLiteral("Realized"), 1000, false, Type::Number},
                           {QStringLiteral("WorkLoad"), 1000, false, Type::Number},
                           {QStringLiteral("Advancement"), -1, false, Type::Number, QStringLiteral("0.0%")},
                           {QString(), -1, true, Type::Number}});
    } else {
        m_grid.SetName(QStringLiteral("grdTimePassed"));
        m_grid.SetColumns({{QStringLiteral("Test"), 2500},
                           {QStringLiteral("Procedure"), 2300},
                           {QStringLiteral("First Played"), 1200},
                           {QStringLiteral("Last Played"), 1200},
                           {QStringLiteral("Workload"), 1200, false, Type::Number},
                           {QStringLiteral("Execution Time"), -1, false, Type::Number, QStringLiteral("0.0")}});
    }
}

OutlineReport::~OutlineReport() = default;

// Returns 1 only when an exception is logged, leaving the grid empty; a walk that fails returns 0
// with the grid cleared.
int OutlineReport::Load()
{
    m_grid.Clear();
    const QString& label = m_kind == Kind::Progress ? kProgressLabel : kTimeLabel;
    try {
        QList<OutlineEntry> entries;
        if (!PlanOutline::Walk(m_selectedKey, *m_plan, entries, label))
            return 0;
        PlanResults results;
        results.Load(m_plan->Id(), ConfigurationIdFromKey(m_plan->Key()));
        // Room for the entries plus row 0, which RollUp skips because it starts at row 1.
        m_grid.Reserve(entries.size() + 1);
        for (const OutlineEntry& entry : entries) {
            if (entry.node) {
                const int row = m_grid.AddRow({entry.name}, true, entry.level, entry.key);
                if (m_kind == Kind::Progress)
                    m_grid.SetCell(row, colMarker, QStringLiteral("1"), 1);
            } else {
                AddProcedureRow(entry.name, entry.key, entry.procedure->WorkLoad(), results.ResultOf(entry.key));
            }
        }
        RollUp();
        m_grid.SetState(1, ReportGrid::OutlineState::PartlyExpanded);
        return 0;
    } catch (const std::exception& error) {
        LogError(label, error);
        m_grid.Clear();
        return 1;
    }
}

// In progress mode the result's status decides what counts. Passed or warning counts the work load
// as both realized and planned, failed as planned only, and canceled as neither, with zeros shown;
// any other status leaves both cells blank. A failed work load of 4 shows 0 realized and 4
// planned.
void OutlineReport::AddProcedureRow(const QString& name, const QString& key, float workLoad, const Result& result)
{
    const int row = m_grid.AddRow({QString(), name}, false, 0, key);
    const double load = workLoad;
    if (m_kind == Kind::Progress) {
        std::optional<double> realized;
        std::optional<double> planned;
        switch (result.Status()) {
            case kPassed:
            case kWarning:
                realized = planned = load;
                break;
            case kFailed:
                realized = 0;
                planned = load;
                break;
            case kCanceled:
                realized = planned = 0;
                break;
            default:
                break;  // an unknown status counts as nothing
        }
        if (realized)
            m_grid.SetCell(row, colRealized, ReportNumbers::Number(*realized), ReportNumbers::Value(*realized));
        if (planned)
            m_grid.SetCell(row, colWorkLoad, ReportNumbers::Number(*planned), ReportNumbers::Value(*planned));
        return;
    }
    // In time mode the dates come from the result, and the execution time is the play count times
    // the work load: 3 plays of 1.5 give 4.5, and a product that is not above 0 shows 0.
    m_grid.SetCell(row, colFirstPlayed, result.DateCreation());
    m_grid.SetCell(row, colLastPlayed, result.DateUpdate());
    m_grid.SetCell(row, colTimeWorkLoad, ReportNumbers::Number(load), ReportNumbers::Value(load));
    // Played count times the work load, in single precision as the work load is stored.
    const float time = static_cast<float>(result.Iteration()) * workLoad;
    const double shown = time > 0 ? time : 0.0;
    m_grid.SetCell(row, colExecutionTime, ReportNumbers::OneDecimal(shown), ReportNumbers::Value(shown));
}

// Keeps a stack of open node rows. A node row first closes every open node at its level or deeper,
// writing their sums, then opens itself; a procedure row adds to every open node, so each ancestor
// gets it. With nodes at levels 1 and 2, then a procedure of 4 realized and 4 planned, then a node
// at level 2, the first level-2 node closes with 4, 4 and advancement 1, while the level-1 node
// stays open until the end.
void OutlineReport::RollUp()
{
    // Node rows open above the current row; each procedure row adds its unrounded values to all.
    struct Open
    {
        int row;
        double first = 0;
        double second = 0;
    };
    QList<Open> open;
    auto close = [this](const Open& node) {
        if (m_kind == Kind::Progress) {
            m_grid.SetCell(node.row, colRealized, ReportNumbers::Number(node.first), ReportNumbers::Value(node.first));
            m_grid.SetCell(node.row, colWorkLoad, ReportNumbers::Number(node.second),
                           ReportNumbers::Value(node.second));
            // A node with no planned load shows 0 rather than dividing by zero.
            const double advancement = node.second > 0 ? node.first / node.second : 0.0;
            m_grid.SetCell(node.row, colAdvancement, ReportNumbers::Percent(advancement), advancement);
        } else {
            m_grid.SetCell(node.row, colExecutionTime, ReportNumbers::OneDecimal(node.first),
                           ReportNumbers::Value(node.first));
        }
    };
    for (int row = 1; row < m_grid.RowCount(); ++row) {
        const ReportGrid::Row& current = m_grid.RowAt(row);
        if (current.node) {
            while (!open.isEmpty() && m_grid.RowAt(open.last().row).level >= current.level) {
                close(open.last());
                open.removeLast();
            }
            open.append(Open{row});
            continue;
        }
        const int first = m_kind == Kind::Progress ? int(colRealized) : int(colExecutionTime);
        // Blank cells count as 0; in time mode the second sum stays 0 and is never written.
        const double a = m_grid.Number(row, first).value_or(0);
        const double b = m_kind == Kind::Progress ? m_grid.Number(row, colWorkLoad).value_or(0) : 0;
        for (Open& node : open) {
            node.first += a;
            node.second += b;
        }
    }
    // Nodes still open at the end close innermost first.
    while (!open.isEmpty()) {
        close(open.last());
        open.removeLast();
    }
}

void OutlineReport::ExpandAllRows()
{
    m_grid.SetAllStates(ReportGrid::OutlineState::Expanded);
}

void OutlineReport::CollapseAllRows()
{
    m_grid.SetAllStates(ReportGrid::OutlineState::Collapsed);
}
