/*
 * Fills and edits the property grid for a sub-test. Each row index the grid reports is mapped to a
 * caption through the same SubTestRows layout, and the link rows show or open lists according to
 * the Has* flags, which LoadLinks refreshes before each use. An edit copies the object, applies
 * the typed text, saves with a check that the column still holds what the grid showed, then
 * redraws the rows.
 */
#include "model/SubTest.h"

#include "core/KeyHelpers.h"
#include "core/services/ExplorerNode.h"
#include "core/services/PropertyGrid.h"
#include "core/services/SelectedNode.h"
#include "model/PropertyRows.h"
#include "platform/BugLog.h"

namespace PR = PropertyRows;
namespace C = PropertyCaptions;

namespace {

// Grid row numbers index this list through PR::At, so reordering it changes which caption an
// edited row is taken to be.
QList<PR::Row> SubTestRows()
{
    using E = PR::Editor;
    return PR::Layout(
        {PR::Group(C::kMain), PR::Property(C::kName, E::Plain), PR::Property(C::kTitle, E::Button),
         PR::Property(C::kDescription, E::DocumentButton), PR::Property(C::kCreationDate), PR::Property(C::kUpdateDate),
         PR::UsersOnly(C::kAuthor), PR::Group(C::kLinks), PR::Property(C::kTestPlans, E::ListButton),
         PR::Property(C::kProcedures, E::ListButton), PR::Property(C::kSubtestsParents, E::ListButton),
         PR::Property(C::kSubtestsChildren, E::ListButton), PR::Group(C::kAdvancement), PR::Property(C::kWorkload)});
}

// The item type a rename names: the level of the node the sub-test was selected at.
int SelectedSubTestImage()
{
    const ExplorerNode* node = gSelectedNode();
    const int image = node ? node->Image() : kImageSubTestFirst;
    // No selected node, or one outside the sub-test images, falls back to kImageSubTestFirst; a
    // test plan node, for instance, gives kImageSubTestFirst.
    return (image >= kImageSubTestFirst && image <= kImageSubTestLast) ? image : kImageSubTestFirst;
}

// The link lists behind the rows, so that their flags are current.
void LoadLinks(SubTest& subTest)
{
    // Each loader replaces its collection, and the Has* flags that HasLinks reads depend on these
    // loads having run.
    subTest.LoadTestPlans(false, true);
    subTest.LoadSubTestChildren(false);
    subTest.LoadSubTestParents(false);
    subTest.LoadProcedures(false);
}

bool HasLinks(const SubTest& subTest, int caption)
{
    switch (caption) {
        case C::kTestPlans:
            return subTest.HasTestPlans();
        case C::kProcedures:
            return subTest.HasProcedures();
        case C::kSubtestsParents:
            return subTest.HasSubTestParents();
        case C::kSubtestsChildren:
            return subTest.HasSubTestChildren();
        default:
            return false;
    }
}

}  // namespace

int SubTest::Properties()
{
    try {
        LoadLinks(*this);
        PR::Write(gPropertyGrid(), SubTestRows(), *this, [this](int caption) -> QString {
            // The work load row shows HeldWorkLoad, which Properties does not recompute, so it is
            // only current after Find.
            return caption == C::kWorkload ? PR::NumberText(HeldWorkLoad()) : PR::ListText(HasLinks(*this, caption));
        });
        return 0;
    } catch (const std::exception& error) {
        LogError(Label(QStringLiteral("Properties")), error);
        return 1;
    }
}

bool SubTest::BeforeEditProperty(int intRow)
{
    // Returning true refuses the edit, so a read-only user gets no editor at all.
    if (!CanModify())
        return true;
    LoadLinks(*this);
    const PR::Row row = PR::At(SubTestRows(), intRow);
    return PR::ChooseEditor(gPropertyGrid(), intRow, row, HasLinks(*this, row.caption));
}

void SubTest::AfterEditProperty(int Row, int Col)
{
    PropertyGrid& grid = gPropertyGrid();
    const QString text = grid.TextMatrix(Row, Col);
    const int caption = PR::At(SubTestRows(), Row).caption;
    // The values as they were before the edit, handed to SaveAndTell alongside the edited object.
    const SubTest stored = *this;
    const QString column = PR::SetMainText(*this, caption, text);
    const WriteOutcome answer =
        PR::SaveAndTell(*this, stored, caption, SelectedSubTestImage(), PR::Unchanged(grid, Row, column));
    // The grid is redrawn from the object first, so that KeepTypedIfBusy then acts on the fresh
    // rows.
    Properties();
    PR::KeepTypedIfBusy(grid, Row, Col, text, answer);
}
