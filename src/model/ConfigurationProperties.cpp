/*
 * Builds a configuration's property grid from one fixed row layout and sends edits back to its
 * row. Properties reloads the linked test plans and writes every row, with the three equipment
 * values and a list text for the links. BeforeEditProperty refuses the edit when the item cannot
 * be modified, and otherwise picks the editor for the cell. AfterEditProperty stores the typed
 * text in the matching field, saves it against a copy taken before the edit, then redraws the
 * grid.
 */
#include "model/Configuration.h"

#include "core/KeyHelpers.h"
#include "core/services/PropertyGrid.h"
#include "model/PropertyRows.h"

namespace PR = PropertyRows;
namespace C = PropertyCaptions;

namespace {

// The layout that all three methods index by row, so a row number stands for the same caption in
// each of them.
QList<PR::Row> ConfigurationRows()
{
    using E = PR::Editor;
    return PR::Layout({PR::Group(C::kMain), PR::Property(C::kName, E::Plain), PR::Property(C::kTitle, E::Button),
                       PR::Property(C::kDescription, E::DocumentButton), PR::Property(C::kCreationDate),
                       PR::Property(C::kUpdateDate), PR::UsersOnly(C::kAuthor), PR::Group(C::kEquipments),
                       PR::Property(C::kFirst, E::Button), PR::Property(C::kSecond, E::Button),
                       PR::Property(C::kThird, E::Button), PR::Group(C::kLinks),
                       PR::Property(C::kTestPlans, E::ListButton)});
}

}  // namespace

void Configuration::Properties()
{
    // Reloads the links first, so HasTestPlans matches the database when the Links row is written.
    LoadTestPlans(false);
    PR::Write(gPropertyGrid(), ConfigurationRows(), *this, [this](int caption) -> QString {
        if (caption == C::kFirst)
            return Equipment1();
        if (caption == C::kSecond)
            return Equipment2();
        if (caption == C::kThird)
            return Equipment3();
        // Every other caption that reaches the callback gets the test plans' list text.
        return PR::ListText(HasTestPlans());
    });
}

bool Configuration::BeforeEditProperty(int intRow)
{
    // True refuses the edit, so an item that cannot be modified never opens an editor.
    if (!CanModify())
        return true;
    LoadTestPlans(false);
    return PR::ChooseEditor(gPropertyGrid(), intRow, PR::At(ConfigurationRows(), intRow), HasTestPlans());
}

void Configuration::AfterEditProperty(int Row, int Col)
{
    PropertyGrid& grid = gPropertyGrid();
    const QString text = grid.TextMatrix(Row, Col);
    const int caption = PR::At(ConfigurationRows(), Row).caption;
    // The state before the edit, which SaveAndTell is given as what the row held.
    const Configuration stored = *this;
    QString column;
    if (caption == C::kFirst) {
        SetEquipment1(PR::Fit(text));
        column = QStringLiteral("EQUIPMENT1");
    } else if (caption == C::kSecond) {
        SetEquipment2(PR::Fit(text));
        column = QStringLiteral("EQUIPMENT2");
    } else if (caption == C::kThird) {
        SetEquipment3(PR::Fit(text));
        column = QStringLiteral("EQUIPMENT3");
    } else {
        // Main-group captions such as name and title go through SetMainText, which returns the
        // column it changed.
        column = PR::SetMainText(*this, caption, text);
    }
    const WriteOutcome answer =
        PR::SaveAndTell(*this, stored, caption, kImageConfiguration, PR::Unchanged(grid, Row, column));
    // Redraws from the object, so the grid shows what the save left in it.
    Properties();
    PR::KeepTypedIfBusy(grid, Row, Col, text, answer);
}
