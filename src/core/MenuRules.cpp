/*
 * Sets which menu commands, toolbar buttons and font boxes are enabled, either just before a menu
 * opens or when edit mode changes. The item rules read the node selected in the explorer, whose
 * image tells its level, and CanModify gates every change. The file and tools rules depend on
 * whether users are managed and on the user's category. mnuItem_Click and mnuTestPlan_Click first
 * disable every command they govern, then enable what the case allows, so nothing lingers from an
 * earlier selection.
 */
#include "core/MenuRules.h"

#include "core/KeyHelpers.h"
#include "core/MainToolbars.h"
#include "core/services/CommandStates.h"
#include "core/services/ExplorerNode.h"
#include "core/services/SelectedNode.h"
#include "platform/Globals.h"

#include <initializer_list>

namespace {

void SetAll(CommandStates& states, std::initializer_list<const char*> names, bool enabled)
{
    for (const char* name : names)
        states.SetEnabled(QString::fromLatin1(name), enabled);
}

void SetAll(ToolbarModel& toolbar, bool enabled)
{
    for (const QString& key : toolbar.Keys())
        toolbar.SetEnabled(key, enabled);
}

// Category 4 is the code that UsersTableModel names "Administrator". With user management off,
// nobody counts as an administrator here.
bool IsAdministrator()
{
    return gUserManagement && gUserCategory == 4;
}

}  // namespace

void mnuFile_Click(CommandStates& states)
{
    // Unlike IsAdministrator, this lets everyone import and export XML when the database does not
    // manage users.
    const bool allowed = !gUserManagement || gUserCategory == 4;
    SetAll(states, {"mnuFileImport", "mnuExportXML"}, allowed);
}

void mnuItem_Click(CommandStates& states)
{
    SetAll(states, {"mnuAddConfiguration", "mnuAddTestPlan", "mnuAddSubtest", "mnuAddProcedure"}, false);
    const ExplorerNode* node = gSelectedNode();
    // Adding is a change like any other: an item its maker could then not rename or delete.
    if (!node || !CanModify())
        return;
    const int image = node->Image();
    // Each level offers only the child it may hold. The root takes a configuration, a
    // configuration takes a test plan, and a test plan takes a sub-test. A node imaged between
    // test plan and procedure takes a procedure or another sub-test. Nodes imaged at procedure or
    // above get nothing.
    if (image == kImageRoot)
        states.SetEnabled("mnuAddConfiguration", true);
    else if (image == kImageConfiguration)
        states.SetEnabled("mnuAddTestPlan", true);
    else if (image == kImageTestPlan)
        states.SetEnabled("mnuAddSubtest", true);
    else if (image > kImageTestPlan && image < kImageProcedure)
        SetAll(states, {"mnuAddProcedure", "mnuAddSubtest"}, true);
}

void mnuTestPlan_Click(CommandStates& states)
{
    SetAll(states, {"mnuItemCopy", "mnuItemDelete", "mnuItemDown", "mnuItemPaste", "mnuItemUp", "mnuItemEdit"}, false);
    const ExplorerNode* node = gSelectedNode();
    if (!node)
        return;
    const int image = node->Image();
    // Only nodes imaged below the test plan level move. The first sibling cannot go up and the
    // last cannot go down.
    if (image > kImageTestPlan) {
        states.SetEnabled("mnuItemUp", node != node->FirstSibling());
        states.SetEnabled("mnuItemDown", node != node->LastSibling());
        // A sub-test never moves past a procedure, and two siblings showing the same text never
        // pass each other.
        if (const ExplorerNode* next = node->Next()) {
            const bool blocked =
                (next->Image() == kImageProcedure && image < kImageProcedure) || next->Text() == node->Text();
            states.SetEnabled("mnuItemDown", !blocked);
        }
        // Likewise, a procedure preceded by any node imaged below procedure cannot move up.
        if (const ExplorerNode* previous = node->Previous()) {
            const bool blocked =
                (previous->Image() < kImageProcedure && image == kImageProcedure) || previous->Text() == node->Text();
            states.SetEnabled("mnuItemUp", !blocked);
        }
    } else {
        SetAll(states, {"mnuItemUp", "mnuItemDown"}, false);
    }
    // Without the right to modify, even the moves enabled above are turned off again. A node at
    // root image or below keeps copy, delete, paste and edit disabled.
    if (image > kImageRoot) {
        if (CanModify())
            SetAll(states, {"mnuItemCopy", "mnuItemDelete", "mnuItemPaste", "mnuItemEdit"}, true);
        else
            SetAll(states, {"mnuItemCopy", "mnuItemDelete", "mnuItemDown", "mnuItemPaste", "mnuItemUp", "mnuItemEdit"},
                   false);
    }
}

void mnuTools_Click(CommandStates& states, bool hasActiveChild)
{
    states.SetEnabled("mnuToolsHTML", hasActiveChild);
    states.SetEnabled("mnuToolsUsers", IsAdministrator());
    SetAll(states, {"mnuToolDatabase", "mnuToolsCSS", "mnuToolTemplates"}, CanModify());
}

// Turns every editing command in the menus, the edit, table and format toolbars, and the font
// name, font size and style boxes on or off together. NotifyChanged runs last, after every state
// is set.
void SetEditMode(CommandStates& states, MainToolbars& bars, bool blnEdition)
{
    SetAll(states,
           {"mnuFileSave",         "mnuFileSaveAll",  "mnuEditCopy",      "mnuEditCut",        "mnuEditFind",
            "mnuEditInsert",       "mnuEditPaste",    "mnuEditSelectAll", "mnuEditProperties", "mnuEditUndo",
            "mnuEditRedo",         "mnuIns",          "mnuRemoveTable",   "mnuMergeCells",     "mnuSplitCells",
            "mnuFormatBackGround", "mnuFormatBullet", "mnuFormatFont",    "mnuFormatIndent",   "mnuFormatNumbers",
            "mnuFormatOutdent"},
           blnEdition);
    SetAll(bars.tlbEdit, blnEdition);
    SetAll(bars.tlbTable, blnEdition);
    SetAll(bars.tlbFormat, blnEdition);
    bars.cboFontName.SetEnabled(blnEdition);
    bars.cboFontSize.SetEnabled(blnEdition);
    bars.cboStyles.SetEnabled(blnEdition);
    // These three names are set in the same command states as the menu names above.
    SetAll(states, {"HTMLView", "Save", "SaveAll"}, blnEdition);
    bars.NotifyChanged();
}
