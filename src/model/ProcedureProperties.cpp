/*
 * Shows and edits a procedure in the property grid. Properties loads the sub-test links and, for a
 * stored procedure, its Result. It then lets PropertyRows write the rows every item shares and
 * supplies the procedure's own rows through a callback. BeforeEditProperty lets anyone edit the
 * result rows but the other rows only when CanModify allows. AfterEditProperty writes an edit
 * either to the procedure or to its result, puts back the stored copy when the write is not done,
 * and rebuilds the rows.
 */
#include "model/Procedure.h"

#include "core/KeyHelpers.h"
#include "core/services/PropertyGrid.h"
#include "model/PropertyRows.h"
#include "model/Result.h"
#include "model/StalePlace.h"
#include "platform/BugLog.h"

namespace PR = PropertyRows;
namespace C = PropertyCaptions;

namespace {

// The order here is the grid's row order; Layout drops the author and tester rows while user
// management is off, which moves every row after them up.
QList<PR::Row> ProcedureRows()
{
    using E = PR::Editor;
    return PR::Layout({PR::Group(C::kMain), PR::Property(C::kName, E::Plain), PR::Property(C::kTitle, E::Button),
                       PR::Property(C::kDescription, E::DocumentButton), PR::Property(C::kCreationDate),
                       PR::Property(C::kUpdateDate), PR::Property(C::kWorkload, E::Plain), PR::UsersOnly(C::kAuthor),
                       PR::Group(C::kLinks), PR::Property(C::kSubtests, E::ListButton), PR::Group(C::kResult),
                       PR::Property(C::kExpectedResult, E::DocumentButton), PR::Property(C::kStatus, E::StatusList),
                       PR::Property(C::kComment, E::Button), PR::Property(C::kIteration, E::Plain),
                       PR::Property(C::kFirstPlayedDate), PR::Property(C::kLastPlayedDate), PR::UsersOnly(C::kTester)});
}

// The execution result belongs to whoever plays the procedure, not only to its authors.
bool IsResultRow(int caption)
{
    return caption == C::kStatus || caption == C::kComment || caption == C::kIteration;
}

}  // namespace

void Procedure::Properties()
{
    LoadSubTests(false);
    std::shared_ptr<::Result> result;
    // Without an id there is no key to look up and result stays null; Write calls the callback
    // only for an item with an id, so the null result is never read.
    if (!Id().isEmpty())
        result = Result();
    PR::Write(gPropertyGrid(), ProcedureRows(), *this, [&](int caption) -> PR::Shown {
        switch (caption) {
            case C::kWorkload:
                return {PR::NumberText(WorkLoad()), StoredWorkLoad()};
            case C::kSubtests:
                return PR::ListText(HasSubTests());
            case C::kExpectedResult:
                return PR::DocumentText(HasExpectedResult());
            case C::kStatus:
                return {StatusText(result->Status()), result->Status()};
            case C::kComment:
                return result->Comment();
            case C::kIteration:
                return {QString::number(result->Iteration()), result->Iteration()};
            case C::kFirstPlayedDate:
                return result->DateCreation();
            case C::kLastPlayedDate:
                return result->DateUpdate();
            default:
                // Only the tester row reaches here: Write handles the shared captions itself, the
                // cases above take the rest, and group rows never reach the callback.
                return result->Tester();
        }
    });
}

bool Procedure::BeforeEditProperty(int intRow)
{
    // Cancel starts true so that an exception leaves the edit refused.
    bool cancel = true;
    try {
        PropertyGrid& grid = gPropertyGrid();
        LoadSubTests(false);
        const PR::Row row = PR::At(ProcedureRows(), intRow);
        // A row that is neither a result row nor modifiable gets a plain editor but keeps cancel
        // true, so its cell stays read-only.
        if (IsResultRow(row.caption) || CanModify())
            cancel = PR::ChooseEditor(grid, intRow, row, HasSubTests());
        else if (intRow >= 0 && intRow < grid.Rows())
            grid.SetEditor(intRow, PropertyGrid::kPlainEditor);
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_BeforeEditProperty Procedure : "), error);
    }
    return cancel;
}

void Procedure::AfterEditProperty(int Row, int Col)
{
    try {
        PropertyGrid& grid = gPropertyGrid();
        const QString text = grid.TextMatrix(Row, Col);
        const int caption = PR::At(ProcedureRows(), Row).caption;
        WriteOutcome answer = kWriteDone;
        if (caption == C::kName || caption == C::kTitle || caption == C::kWorkload) {
            // A copy of the procedure as it was, which SaveAndTell puts back when the update is
            // not done.
            const Procedure stored = *this;
            QString column = PR::SetMainText(*this, caption, text);
            // Name and title answer their column, so an empty answer here can only mean the
            // work-load row.
            if (column.isEmpty()) {
                SetWorkLoad(PR::WorkLoadFromText(text));
                column = QStringLiteral("WORKLOAD");
            }
            answer = PR::SaveAndTell(*this, stored, caption, kImageProcedure, PR::Unchanged(grid, Row, column));
        } else if (IsResultRow(caption)) {
            const std::shared_ptr<::Result> result = Result();
            const ::Result stored = *result;
            QString column;
            if (caption == C::kStatus) {
                result->SetStatus(StatusFromText(text));
                // Setting a status also counts one more play: an iteration of 2 becomes 3 with the
                // same edit.
                result->SetIteration(result->Iteration() + 1);
                column = QStringLiteral("STATUS");
            } else if (caption == C::kComment) {
                result->SetComment(PR::Fit(text, PR::kCommentWidth));
                column = QStringLiteral("COMMENT");
            } else {
                result->SetIteration(PR::IterationFromText(text));
                column = QStringLiteral("ITERATION");
            }
            answer = result->Update(PR::Unchanged(grid, Row, column));
            // On any outcome but done the result object returns to its stored copy, so the rows
            // rebuilt below show the stored values.
            if (answer != kWriteDone)
                *result = stored;
            if (answer == kPlaceChanged) {
                // The tree is redrawn there: these rows belong to a place that no longer stands.
                StalePlace::TellAndRedraw(result->Key());
                // Returning here skips the rebuild and KeepTypedIfBusy below.
                return;
            }
            PR::TellNotStored(answer);
        }
        // Rows are rebuilt after either kind of edit; only after that can KeepTypedIfBusy put a
        // busy-refused edit back into its cell.
        Properties();
        PR::KeepTypedIfBusy(grid, Row, Col, text, answer);
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_AfterEditProperty Procedure : "), error);
    }
}
