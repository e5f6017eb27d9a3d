/*
 * Writes edits of the result grid to the database and keeps the grid in step with what is stored.
 * Cell edits, the comment button and fill-down all go through WriteAndTell, which opens a
 * transaction, has CheckShown confirm that the stored values still match what the window showed,
 * writes each cell with WriteCell, and commits. Each failure is raised as its own exception
 * (PlaceGone, ChangedByOther, DatabaseBusy, or a refusal with number 13) and caught in
 * WriteAndTell, which tells the user and then redraws the row or reloads the grid. m_unstored
 * keeps the pre-edit text of cells a busy database could not take, so a retry is checked against
 * that text. FillAll and ClearAll act on the whole plan through PlanResults and then reload the
 * grid.
 */
#include "reports/ResultFill.h"

#include "core/InputText.h"
#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/db/AdoConnection.h"
#include "model/OccurrenceCheck.h"
#include "model/PlanResults.h"
#include "model/Procedure.h"
#include "model/Result.h"
#include "model/UnchangedColumn.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"

#include <cmath>

namespace {

const QString kAfterEditLabel = QStringLiteral("Error_AfterEdit Result : ");
const QString kToolbarLabel = QStringLiteral("Error_tlbResult: ");

// Restores the default pointer however the write ends.
struct HourglassScope
{
    HourglassScope() { Hourglass::Set(); }
    ~HourglassScope() { Hourglass::Reset(); }
};

// The number WriteAndTell looks for to recognise a refused text, which it logs without telling the
// user.
constexpr long kRefusedNumber = 13;

KvlError Refused(const QString& what)
{
    return KvlError(kRefusedNumber, QStringLiteral("Type mismatch: \"%1\"").arg(what));
}

// Raised inside a write whose place another user moved or unlinked since the window read it.
struct PlaceGone
{
};

// Raises what a write came to, unless it was stored.
void RaiseUnlessDone(WriteOutcome answer)
{
    // kWriteFailed, and any value outside the listed cases, falls through to the generic error
    // below the switch.
    switch (answer) {
        case kWriteDone:
            return;
        case kChangedByOther:
            throw ChangedByOther();
        case kPlaceChanged:
            throw PlaceGone();
        case kDatabaseBusy:
            throw DatabaseBusy();
        case kWriteFailed:
            break;
    }
    throw KvlError(KvlError::kGeneric, QStringLiteral("The result could not be stored."));
}

void Tell(const QString& text)
{
    prompts().Message(text, Prompts::ProgramTitle(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
}

// A command over the whole plan wrote nothing.
void TellPlanNotStored(const std::exception& error)
{
    Tell(DatabaseBusy::Is(error)
             ? DatabaseBusy::Message()
             : QStringLiteral("The results could not be stored; nothing was written. The error is in the log."));
}

// The procedure of an occurrence key is named by its last segment; the first ones name the plan
// and its sub-tests.
QString ProcedureIdOf(const QString& key)
{
    // The text after the last separator, or the whole key if it has none.
    return KeyIdShort(key.section(NodeKey::kSeparator, -1));
}

}  // namespace

std::unique_ptr<Procedure> ResultFill::FindProcedure(int row) const
{
    const QString key = m_grid.Cell(row, colKey);
    auto procedure = std::make_unique<Procedure>();
    // Returns null for an empty key or when Find gives any non-zero answer. The found procedure
    // then carries the full occurrence key, and CheckShown and WriteCell take its Result().
    if (key.isEmpty() || procedure->Find(ProcedureIdOf(key)) != 0)
        return nullptr;
    procedure->SetKey(key);
    return procedure;
}

// Gives stored values as the text the grid shows them in, so CheckShown compares text with text.
// Columns not listed give an empty text.
QString ResultFill::StoredText(const Procedure& procedure, const Result& result, int column)
{
    switch (column) {
        case colStatus:
            return StatusText(result.Status());
        case colWorkLoad:
            return WorkLoadText(procedure.WorkLoad());
        case colIteration:
            return QString::number(result.Iteration());
        case colComment:
            return result.Comment();
        default:
            return {};
    }
}

void ResultFill::CheckShown(int row, const QHash<int, QString>& shown)
{
    // Inside the write's transaction, which holds the database's write lock: what is read here
    // stays so until the commit.
    if (!OccurrenceCheck::Exists(m_grid.Cell(row, colKey)))
        throw PlaceGone();
    // The occurrence can exist while its procedure no longer resolves; that also counts as a moved
    // place.
    const std::unique_ptr<Procedure> procedure = FindProcedure(row);
    if (!procedure)
        throw PlaceGone();
    const std::shared_ptr<Result> result = procedure->Result();
    // Every shown column is checked before WriteCell runs, so the first mismatch raises
    // ChangedByOther with nothing yet written.
    for (auto cell = shown.cbegin(); cell != shown.cend(); ++cell) {
        if (StoredText(*procedure, *result, cell.key()) != cell.value())
            throw ChangedByOther();
    }
}

void ResultFill::WriteCell(int row, int column, const QString& text)
{
    const std::unique_ptr<Procedure> procedure = FindProcedure(row);
    if (!procedure)
        throw PlaceGone();
    // A work load is stored on the procedure rather than on the result. It is therefore written
    // with the procedure's Update and copied into every row of that procedure.
    if (column == colWorkLoad) {
        const std::optional<double> workLoad = ReadWorkLoad(text);
        if (!workLoad)
            throw Refused(text);
        // A negative entry is stored as its absolute value: "-2.5" stores 2.5.
        procedure->SetWorkLoad(static_cast<float>(std::fabs(*workLoad)));
        RaiseUnlessDone(procedure->Update());
        SetWorkLoadOfProcedure(procedure->Id(), WorkLoadText(procedure->WorkLoad()));
        return;
    }
    std::shared_ptr<Result> result = procedure->Result();
    switch (column) {
        case colStatus: {
            // The empty cell of a status this program does not know must not store Passed.
            if (!StatusList().contains(text))
                throw Refused(text);
            const int status = StatusFromText(text);
            // Only a change of status raises the iteration. For example, a stored Failed with
            // iteration 2 set to Passed becomes iteration 3 and shows it at once; choosing the
            // same status keeps 2.
            if (status != result->Status()) {
                result->SetIteration(result->Iteration() + 1);
                m_grid.SetCell(row, colIteration, QString::number(result->Iteration()));
            }
            result->SetStatus(status);
            break;
        }
        case colIteration: {
            const std::optional<int> iteration = ReadIteration(text);
            if (!iteration)
                throw Refused(text);
            result->SetIteration(*iteration);
            break;
        }
        case colComment:
            if (text.size() > kCommentLength)
                throw Refused(text.left(20) + QStringLiteral("..."));
            result->SetComment(text);
            break;
        default:
            // Any other column writes nothing and skips Update.
            return;
    }
    RaiseUnlessDone(result->Update());
    // After the write, the iteration cell shows the number as stored rather than as typed.
    if (column == colIteration)
        m_grid.SetCell(row, colIteration, QString::number(result->Iteration()));
    // With user management on, the tester cell is refreshed from the result after each write.
    if (gUserManagement)
        m_grid.SetCell(row, colTester, result->Tester());
}

QString ResultFill::ShownBefore(int row, int column) const
{
    // A cell the busy database could not take still holds what the user typed; it is compared
    // with what was shown before that.
    const auto kept = m_unstored.constFind(qMakePair(row, column));
    return kept != m_unstored.cend() ? *kept : m_grid.Cell(row, column);
}

int ResultFill::WriteAndTell(int row, const QHash<int, QString>& shown, const QList<QPair<int, QString>>& cells)
{
    try {
        // Both end before a message shows: the pointer, and the write lock with the rollback.
        HourglassScope hourglass;
        DbTransaction transaction(gConnection());
        CheckShown(row, shown);
        for (const auto& [column, text] : cells) {
            // The cell shows the typed text first. Every failure path below redraws the row or the
            // grid from the database, so a failed write never leaves that text looking stored.
            m_grid.SetCell(row, column, text);
            WriteCell(row, column, text);
        }
        // A failed commit is caught by the generic handler, like any other error.
        if (!transaction.Commit())
            throw KvlError(3251, QStringLiteral("The result could not be committed."));
        // Kept pre-edit texts are dropped only once the commit has succeeded.
        for (const auto& [column, text] : cells)
            m_unstored.remove(qMakePair(row, column));
        // Returns 0 when stored and 1 after any caught failure.
        return 0;
    } catch (const PlaceGone&) {
        Tell(
            QStringLiteral("Another user moved or unlinked this procedure in the test plan: nothing was written. The "
                           "window now shows the test plan as it is stored."));
        // The row's place in the plan changed, so the whole grid is reloaded rather than just this
        // row.
        LoadResultGrid();
    } catch (const ChangedByOther&) {
        Tell(
            QStringLiteral("Another user changed this result since it was shown here; nothing was written, so that "
                           "their values stay stored. The row now shows the stored values."));
        ShowStored(row);
    } catch (const DatabaseBusy& busy) {
        LogError(kAfterEditLabel, busy);
        Tell(DatabaseBusy::Message() + QStringLiteral(" Your edit stays in its cell: confirm it again to store it."));
        // The typed values stay; the row shows the rest as stored.
        ShowStored(row);
        for (const auto& [column, text] : cells) {
            // Keeps the text shown before the edit, not the typed one, so the next attempt's
            // CheckShown compares with it. On a second busy failure, ShownBefore has already
            // returned the kept text, so the same value is stored again.
            m_unstored.insert(qMakePair(row, column), shown.value(column));
            m_grid.SetCell(row, column, text);
        }
    } catch (const std::exception& error) {
        LogError(kAfterEditLabel, error);
        // A text the cell refuses is never written; the window's validation has told the user.
        const auto* raised = dynamic_cast<const KvlError*>(&error);
        // An exception that is not a KvlError also gets the message.
        if (!raised || raised->Number() != kRefusedNumber)
            Tell(
                QStringLiteral("The result could not be stored; nothing was written. The row shows the stored values, "
                               "and the error is in the log."));
        ShowStored(row);
    }
    return 1;
}

void ResultFill::SetWorkLoadOfProcedure(const QString& procedureId, const QString& text)
{
    // Starts at row 1, as EmitAllRowsChanged and the fill-down checks do, leaving row 0 out of the
    // data rows.
    for (int other = 1; other < m_grid.RowCount(); ++other) {
        const QString key = m_grid.Cell(other, colKey);
        if (!key.isEmpty() && ProcedureIdOf(key) == procedureId)
            m_grid.SetCell(other, colWorkLoad, text);
    }
}

void ResultFill::EmitAllRowsChanged()
{
    // Emitted only when at least one row follows row 0.
    if (m_grid.RowCount() > 1)
        emit RowsChanged(1, m_grid.RowCount() - 1);
}

void ResultFill::ShowStored(int row)
{
    const QString key = m_grid.Cell(row, colKey);
    Procedure procedure;
    // Re-reads the procedure so its stored work load is shown in all of its rows, not just this
    // one.
    if (procedure.Find(ProcedureIdOf(key)) == 0)
        SetWorkLoadOfProcedure(procedure.Id(), WorkLoadText(procedure.WorkLoad()));
    Result stored;
    // With no stored result, the row shows the values of a fresh result row for this key.
    if (stored.Find(key) != 0)
        stored = Result::NewRow(key);
    m_grid.SetCell(row, colStatus, StatusText(stored.Status()));
    m_grid.SetCell(row, colIteration, QString::number(stored.Iteration()));
    m_grid.SetCell(row, colTester, TesterText(stored));
    m_grid.SetCell(row, colComment, stored.Comment());
}

int ResultFill::grdResult_AfterEdit(int row, int column, const QString& text)
{
    // Returns 1 and writes nothing for a non-procedure row or a column outside
    // colProcedure..colComment. A cell that is not editable just takes the text and returns 0.
    if (!IsProcedureRow(row) || column < colProcedure || column > colComment)
        return 1;
    if (!IsEditable(row, column)) {
        m_grid.SetCell(row, column, text);
        return 0;
    }
    // A single-cell write, checked against the text the cell showed before this edit.
    const int status = WriteAndTell(row, {{column, ShownBefore(row, column)}}, {{column, text}});
    // A work load shows in every row of its procedure.
    if (column == colWorkLoad)
        EmitAllRowsChanged();
    else
        emit RowsChanged(row, row);
    return status;
}

int ResultFill::grdResult_CellButtonClick(int row, int column, const std::optional<QString>& typed)
{
    if (column != colComment || !IsProcedureRow(row))
        return 1;
    // Without a resolvable procedure, no dialog opens.
    if (!FindProcedure(row))
        return 1;
    // The dialog starts from the typed text if there is one, otherwise from the cell's comment,
    // cut to kCommentLength either way.
    const QString comment =
        InputText(QStringLiteral("Fill result comment"),
                  typed.value_or(m_grid.Cell(row, colComment)).left(kCommentLength), kCommentLength);
    return grdResult_AfterEdit(row, colComment, comment);
}

// Finds the first procedure row below `row` and returns -1 if there is none. Any node the search
// passes that is not fully expanded is expanded on the way. If the found row is still hidden, it
// is revealed, and OutlineChanged is emitted once if anything opened.
int ResultFill::FillDownTarget(int row)
{
    int target = -1;
    bool expanded = false;
    for (int below = row + 1; below < m_grid.RowCount() && target < 0; ++below) {
        if (IsProcedureRow(below)) {
            target = below;
        } else if (m_grid.IsNode(below) && m_grid.State(below) != ReportGrid::OutlineState::Expanded) {
            m_grid.SetState(below, ReportGrid::OutlineState::Expanded);
            expanded = true;
        }
    }
    if (target > 0 && m_grid.RowAt(target).hidden) {
        m_grid.Reveal(target);
        expanded = true;
    }
    if (expanded)
        emit OutlineChanged();
    return target;
}

int ResultFill::FillDownCell(int row, int column)
{
    // Only stored columns are copied: a tester's name copied down would show a false author.
    if (row <= 0 || row >= m_grid.RowCount() - 1 || !IsEditable(row, column))
        return -1;
    const int target = FillDownTarget(row);
    if (target < 0)
        return -1;
    // The edit's status is not returned; the caller gets the target row whether or not the write
    // succeeded.
    grdResult_AfterEdit(target, column, m_grid.Cell(row, column));
    return target;
}

int ResultFill::FillDownResult(int row, int column)
{
    if (row <= 0 || row >= m_grid.RowCount() - 1 || column <= colTest || !IsProcedureRow(row))
        return -1;
    const int target = FillDownTarget(row);
    if (target < 0)
        return -1;
    // A status change raises the target's iteration first; the copied iteration then sets it.
    QHash<int, QString> shown;
    QList<QPair<int, QString>> cells;
    // All four columns go through one WriteAndTell, so they are checked first and committed
    // together, or not at all.
    for (int copied : {colStatus, colWorkLoad, colIteration, colComment}) {
        shown.insert(copied, ShownBefore(target, copied));
        cells.append({copied, m_grid.Cell(row, copied)});
    }
    WriteAndTell(target, shown, cells);
    // A copied work load can change other rows of its procedure, so every row is reported.
    EmitAllRowsChanged();
    return target;
}

int ResultFill::FillAll()
{
    // Any answer but Yes returns 0 with nothing done.
    if (prompts().Message(QStringLiteral("Do you want to set Passed the test plan results ?"), Prompts::ProgramTitle(),
                          Prompts::Icon::Question, Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return 0;
    HourglassScope hourglass;
    try {
        const QString planKey = TestPlanKey();
        PlanResults::SetAllPassed(TestPlanIdFromKey(planKey), ConfigurationIdFromKey(planKey));
    } catch (const std::exception& error) {
        LogError(kToolbarLabel, error);
        // On failure, the grid is not reloaded and 1 is returned; on success, the result of
        // LoadResultGrid is returned.
        TellPlanNotStored(error);
        return 1;
    }
    return LoadResultGrid();
}

int ResultFill::ClearAll()
{
    if (prompts().Message(QStringLiteral("Do you want to clear all the test plan results ?"), Prompts::ProgramTitle(),
                          Prompts::Icon::Question, Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return 0;
    HourglassScope hourglass;
    try {
        const QString planKey = TestPlanKey();
        // Every occurrence gets its fresh row in the same transaction, so the plan is never left
        // without results if the refill fails.
        PlanResults::ClearAll(TestPlanIdFromKey(planKey), ConfigurationIdFromKey(planKey), m_keys);
    } catch (const std::exception& error) {
        LogError(kToolbarLabel, error);
        TellPlanNotStored(error);
        return 1;
    }
    return LoadResultGrid();
}
