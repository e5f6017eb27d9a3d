/*
 * Backs the result entry window. LoadResultGrid clears the grid and its caches, walks the plan
 * through PlanOutline, then FillGrid creates any missing results, loads them and adds a row for
 * each node and each procedure occurrence that passes the status filter. The static Read helpers
 * parse cell text for ValidateEdit and WorkLoadText. The row and cell predicates decide which
 * cells take the selection, accept edits or open on a click. State changes reach the view through
 * GridReset and OutlineChanged.
 */
#include "reports/ResultFill.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/db/DbHelpers.h"
#include "model/PlanResults.h"
#include "model/Procedure.h"
#include "model/TestPlan.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "reports/PlanOutline.h"

#include <QLocale>
#include <bit>
#include <cfloat>
#include <cmath>

namespace {

const QString kLoadLabel = QStringLiteral("Error_LoadResultGrid : ");

}  // namespace

ResultFill::ResultFill(const QString& selectedNodeKey, QObject* parent)
    : QObject(parent), m_selectedKey(selectedNodeKey), mobjTestPlan(std::make_unique<TestPlan>())
{
    m_grid.SetName(QStringLiteral("grdResult"));
    m_grid.SetOutlineColumn(colTest);
    using Type = ReportGrid::DataType;
    m_grid.SetColumns({{QStringLiteral("Test"), 2500},
                       {QStringLiteral("Procedure"), 2500},
                       {QStringLiteral("Status"), 1000},
                       {QStringLiteral("WorkLoad"), 1000, false, Type::Number},
                       {QStringLiteral("Iteration"), -1, false, Type::Number},
                       {QStringLiteral("Tester"), -1, !gUserManagement},
                       {QStringLiteral("Comment")},
                       {QString(), -1, true}});
}

ResultFill::~ResultFill() = default;

QList<QPair<QString, int>> ResultFill::FilterItems()
{
    return {{QStringLiteral("All"), kNoFilter},
            {StatusName(kPassed), kPassed},
            {StatusName(kWarning), kWarning},
            {StatusName(kFailed), kFailed},
            {StatusName(kCanceled), kCanceled}};
}

QStringList ResultFill::StatusList()
{
    return {StatusName(kPassed), StatusName(kWarning), StatusName(kFailed), StatusName(kCanceled)};
}

QString ResultFill::WorkLoadText(float workLoad)
{
    // No group separator: the text must read back as the same number when filled down or edited.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Seven digits show most work loads as typed; some single-precision numbers need up to nine
    // to read back unchanged.
    QString text;
    // Tries 7, 8 and then 9 digits: 1.0000001f shows as "1" at 7 digits, which reads back as 1, so
    // it takes the 8-digit "1.0000001". If none reads back, the 9-digit text is kept.
    for (int digits = 7; digits <= 9; ++digits) {
        text = locale.toString(static_cast<double>(workLoad), 'g', digits);
        // Read back through ReadWorkLoad, so a locale's comma decimal also counts as reading back.
        const std::optional<double> back = ReadWorkLoad(text);
        if (back && static_cast<float>(*back) == workLoad)
            break;
    }
    return text;
}

std::optional<double> ResultFill::ReadNumber(const QString& text)
{
    // Either separator is the decimal one, whatever the locale; a group separator is refused.
    QString number = text.trimmed();
    // "1,5" reads as 1.5, while "1,234.5" becomes "1.234.5" and fails, which is how group
    // separators are refused.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // Texts such as "inf" or "nan" may parse, but they are refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ResultFill::ReadWorkLoad(const QString& text)
{
    const std::optional<double> value = ReadNumber(text);
    // The work load is stored in single precision.
    if (!value || std::fabs(*value) > static_cast<double>(FLT_MAX))
        return std::nullopt;
    return value;
}

std::optional<int> ResultFill::ReadIteration(const QString& text)
{
    const std::optional<double> value = ReadNumber(text);
    if (!value)
        return std::nullopt;
    // "-3.7" gives 3: absolute value first, then the fraction is dropped.
    const double count = std::trunc(std::fabs(*value));
    // Checked before the cast, because converting an out-of-range double to int is undefined.
    if (count > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(count);
}

void ResultFill::SetFilter(int status)
{
    // Set before the reload so that FillGrid filters by it; FillGrid leaves rows partly expanded,
    // so an earlier expand-all is applied again.
    m_filter = status;
    Hourglass::Set();
    LoadResultGrid();
    if (m_expanded)
        ExpandAllRows();
    Hourglass::Reset();
}

QString ResultFill::TestPlanKey() const
{
    return PlanOutline::PlanKey(m_selectedKey);
}

int ResultFill::LoadResultGrid()
{
    // Pending unstored edits and cached tester names are dropped, because the rows they point to
    // are rebuilt.
    m_grid.Clear();
    m_keys.clear();
    m_unstored.clear();
    m_userNames.clear();
    int status = 0;
    try {
        QList<OutlineEntry> entries;
        // A false Walk (no plan found) leaves only the header row and still returns 0.
        if (PlanOutline::Walk(m_selectedKey, *mobjTestPlan, entries, kLoadLabel))
            FillGrid(entries);
    } catch (const std::exception& error) {
        LogError(kLoadLabel, error);
        status = 1;
    }
    emit GridReset();
    return status;
}

void ResultFill::FillGrid(const QList<OutlineEntry>& entries)
{
    TestPlan& plan = *mobjTestPlan;
    // The plan's row first: it stays when reading the results fails.
    m_grid.AddRow({entries.first().name}, true, 0, entries.first().key);
    // Every occurrence gets its row, also those the filter hides, before the results are read.
    for (const OutlineEntry& entry : entries)
        if (!entry.node)
            m_keys << entry.key;
    const QString configurationId = ConfigurationIdFromKey(plan.Key());
    // Missing results are created for every occurrence before Load, so ResultOf finds one for each
    // key.
    PlanResults::CreateMissing(plan.Id(), configurationId, m_keys);
    m_results = std::make_unique<PlanResults>();
    m_results->Load(plan.Id(), configurationId);

    m_grid.Reserve(entries.size() + 1);
    // A plan's work loads take few values: each is formatted once, by its bits, so that -0 and 0
    // keep their own texts.
    QHash<quint32, QString> workLoads;
    // mid(1) skips the plan's row, which was added above.
    for (const OutlineEntry& entry : entries.mid(1)) {
        if (entry.node) {
            m_grid.AddRow({entry.name}, true, entry.level, entry.key);
            continue;
        }
        const Result result = m_results->ResultOf(entry.key);
        // Only procedure rows are filtered out; node rows always stay, even a sub-test whose
        // procedures are all hidden.
        if (m_filter != kNoFilter && result.Status() != m_filter)
            continue;
        const float workLoad = entry.procedure->WorkLoad();
        auto workLoadText = workLoads.constFind(std::bit_cast<quint32>(workLoad));
        if (workLoadText == workLoads.cend())
            workLoadText = workLoads.insert(std::bit_cast<quint32>(workLoad), WorkLoadText(workLoad));
        // The occurrence key goes both into the Key column and onto the row itself.
        m_grid.AddRow({QString(), entry.name, StatusText(result.Status()), *workLoadText,
                       QString::number(result.Iteration()), TesterText(result), result.Comment(), entry.key},
                      false, 0, entry.key);
    }
    // The load state: every sub-test shows, the procedures wait until their sub-test is expanded.
    m_grid.SetAllStates(ReportGrid::OutlineState::PartlyExpanded);
}

QString ResultFill::TesterText(const Result& result)
{
    // A single space when users are not managed.
    if (!gUserManagement)
        return QStringLiteral(" ");
    // The first name read for a tester id is kept until the next load.
    auto known = m_userNames.constFind(result.IdTester());
    if (known == m_userNames.constEnd())
        known = m_userNames.insert(result.IdTester(), result.Tester());
    return *known;
}

void ResultFill::ExpandAllRows()
{
    m_grid.SetAllStates(ReportGrid::OutlineState::Expanded);
    m_expanded = true;
    emit OutlineChanged();
}

void ResultFill::CollapseAllRows()
{
    m_grid.SetAllStates(ReportGrid::OutlineState::Collapsed);
    m_expanded = false;
    emit OutlineChanged();
}

void ResultFill::ToggleRow(int row)
{
    // Row 0, the plan's row, and procedure rows are never toggled.
    if (row <= 0 || row >= m_grid.RowCount() || !m_grid.IsNode(row))
        return;
    m_grid.Toggle(row);
    emit OutlineChanged();
}

bool ResultFill::IsProcedureRow(int row) const
{
    return row > 0 && row < m_grid.RowCount() && !m_grid.IsNode(row) && !m_grid.RowAt(row).key.isEmpty();
}

QPair<int, int> ResultFill::SelectableCell(int row, int column) const
{
    // Any other request falls back to row 1, or to row 0 when the plan has no other rows, in the
    // Test column. The Tester column is selectable but not editable, and the Key column is not
    // selectable.
    if (!IsProcedureRow(row) || column <= colTest || column > colComment)
        return {m_grid.RowCount() > 1 ? 1 : 0, colTest};
    return {row, column};
}

bool ResultFill::IsEditable(int row, int column) const
{
    return IsProcedureRow(row) &&
           (column == colStatus || column == colWorkLoad || column == colIteration || column == colComment);
}

bool ResultFill::OpensOnClick(int row, int column) const
{
    return row > 1 && IsProcedureRow(row) && (column == colWorkLoad || column == colIteration);
}

bool ResultFill::ValidateEdit(int row, int column, const QString& text) const
{
    // A cell that cannot be edited refuses any text.
    if (!IsEditable(row, column))
        return false;
    switch (column) {
        case colWorkLoad:
            return ReadWorkLoad(text).has_value();
        case colIteration:
            return ReadIteration(text).has_value();
        case colStatus:
            // An exact, case-sensitive match with one of the four names.
            return StatusList().contains(text);
        case colComment:
            // QString::size counts UTF-16 code units, so 100 is a count of code units.
            return text.size() <= kCommentLength;
        default:
            return true;
    }
}
