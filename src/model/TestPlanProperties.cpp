/*
 * Shows and edits a test plan's rows in the property grid. TestPlanRows gives the one layout that
 * all three methods use, so a grid row number names the same caption when rows are written, when
 * an editor is chosen and when an edit is stored. An edit is saved against a copy taken before it,
 * guarded by the value the row showed, and then all rows are written again.
 */
#include "model/TestPlan.h"

#include "core/KeyHelpers.h"
#include "core/services/PropertyGrid.h"
#include "model/PropertyRows.h"

namespace PR = PropertyRows;
namespace C = PropertyCaptions;

namespace {

QList<PR::Row> TestPlanRows()
{
    using E = PR::Editor;
    // The order here sets the grid row numbers that PR::At reads back in the edit methods, so
    // moving or adding a row shifts every row after it.
    return PR::Layout({PR::Group(C::kMain), PR::Property(C::kName, E::Plain), PR::Property(C::kTitle, E::Button),
                       PR::Property(C::kDescription, E::DocumentButton), PR::Property(C::kCreationDate),
                       PR::Property(C::kUpdateDate), PR::UsersOnly(C::kAuthor), PR::Group(C::kLinks),
                       PR::Property(C::kConfigurations, E::Button), PR::Property(C::kSubtests, E::ListButton),
                       PR::Group(C::kPublication), PR::Property(C::kWordTemplate, E::Button)});
}

}  // namespace

void TestPlan::Properties()
{
    LoadSubTests1(false);
    // Button rows get their text from this lambda: configurations always read as a filled list,
    // subtests follow HasSubTests1, and any other caption shows whether a Word template is stored.
    PR::Write(gPropertyGrid(), TestPlanRows(), *this, [this](int caption) -> QString {
        if (caption == C::kConfigurations)
            return PR::ListText(true);
        if (caption == C::kSubtests)
            return PR::ListText(HasSubTests1());
        return PR::DocumentText(WordTemplate());
    });
}

bool TestPlan::BeforeEditProperty(int intRow)
{
    if (!CanModify())
        return true;
    LoadSubTests1(false);
    LoadConfiguration(false);
    return PR::ChooseEditor(gPropertyGrid(), intRow, PR::At(TestPlanRows(), intRow), HasSubTests1());
}

void TestPlan::AfterEditProperty(int Row, int Col)
{
    PropertyGrid& grid = gPropertyGrid();
    const QString text = grid.TextMatrix(Row, Col);
    const int caption = PR::At(TestPlanRows(), Row).caption;
    // This is the state before the edit, which SaveAndTell receives next to the edited object.
    const TestPlan stored = *this;
    // The column that PR::SetMainText returns is the one whose shown value guards the write.
    const QString column = PR::SetMainText(*this, caption, text);
    const WriteOutcome answer =
        PR::SaveAndTell(*this, stored, caption, kImageTestPlan, PR::Unchanged(grid, Row, column));
    Properties();
    PR::KeepTypedIfBusy(grid, Row, Col, text, answer);
}
