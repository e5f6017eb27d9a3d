/*
 * Connects the property grid to the item behind the selected explorer node. WithSelectedItem picks
 * the item's type from the node's image, reads it again from the database, and passes it to a
 * generic lambda. Refresh, the before-edit and after-edit hooks, cell buttons and template
 * deletion all go through that lambda and log any exception they catch. Cell buttons dispatch on
 * the row's caption to the item's loads, to an input popup or to the Word template upload.
 * InputInto puts the typed text into the grid and then calls AfterEditSelectedProperty, which
 * stores it.
 */
#include "model/SelectedProperties.h"

#include "core/KeyHelpers.h"
#include "core/services/ExplorerNode.h"
#include "core/services/PropertyGrid.h"
#include "core/services/SelectedNode.h"
#include "model/Configuration.h"
#include "model/Procedure.h"
#include "model/PropertyRows.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/AppFolders.h"
#include "platform/BugLog.h"
#include "platform/DatabaseFiles.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace C = PropertyCaptions;

namespace {

// The error the file dialog raises when the user cancels it.
constexpr long kDialogCancelled = 32755;

// Runs `visit(item, found)` on the item of the selected node, freshly read; `none` when no item
// is selected.
template <class Result, class Visit>
Result WithSelectedItem(Result none, Visit visit)
{
    const ExplorerNode* node = gSelectedNode();
    if (!node)
        return none;
    // The image alone picks the type. A configuration is found by its tag, a test plan by its tag
    // after taking the node key, a sub-test by KeyId of the tag, and a procedure by KeyIdShort of
    // the tag.
    const int image = node->Image();
    if (image == kImageConfiguration) {
        Configuration configuration;
        const bool found = configuration.Find(node->Tag()) == 0;
        return visit(configuration, found);
    }
    if (image == kImageTestPlan) {
        TestPlan plan;
        plan.SetKey(node->Key());
        const bool found = plan.Find(node->Tag()) == 0;
        return visit(plan, found);
    }
    // Sub-test images form a range, and the image itself is stored as the sub-test's level.
    if (image >= kImageSubTestFirst && image <= kImageSubTestLast) {
        SubTest subTest;
        subTest.SetKey(node->Key());
        subTest.SetLevel(image);
        const bool found = subTest.Find(KeyId(node->Tag())) == 0;
        return visit(subTest, found);
    }
    if (image == kImageProcedure) {
        Procedure procedure;
        procedure.SetKey(node->Key());
        const bool found = procedure.Find(KeyIdShort(node->Tag())) == 0;
        return visit(procedure, found);
    }
    // Any other image, for instance a folder node, gets `none`, the same as no selection.
    return none;
}

bool Is(const QString& caption, int id)
{
    return caption == C::Text(id);
}

// Asks for the cell's text in the input popup and stores it as a typed edit of the cell, which
// cuts it to its column. A cancelled popup or an unchanged text stores nothing. The item is read
// again once the popup closes: another user may have changed it while the popup was open.
void InputInto(int row, int col, const QString& prompt, int length)
{
    PropertyGrid& grid = gPropertyGrid();
    const QString current = grid.TextMatrix(row, col);
    const std::optional<QString> typed = prompts().InputText(prompt, QString(), current, length);
    if (!typed || *typed == current)
        return;
    // The text goes into the grid before AfterEditSelectedProperty runs, because that call
    // receives only the row and column and reads the value from the cell.
    grid.SetTextMatrix(row, col, *typed);
    AfterEditSelectedProperty(row, col);
}

// The file's bytes, or a message naming the file and nothing.
std::optional<QByteArray> ReadTemplateFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    QString problem;
    QByteArray bytes;
    // The checks run in order and only the first failure sets `problem`; each message holds %1,
    // filled with the native path at the end.
    if (!info.exists()) {
        problem = QStringLiteral("The file %1 does not exist.");
    } else if (!info.isFile()) {
        problem = QStringLiteral("%1 is not a file.");
    } else if (DatabaseFiles::IsHeld(fileName)) {
        problem = QStringLiteral("%1 is the open database.");
    } else if (info.size() > kMaxWordTemplateBytes) {
        problem = QStringLiteral("The file %1 is larger than 32 MB.");
    } else {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            problem = QStringLiteral("The file %1 cannot be read.");
        else
            bytes = file.read(kMaxWordTemplateBytes + 1);
        if (problem.isEmpty() && file.error() != QFile::NoError)
            problem = QStringLiteral("The file %1 cannot be read.");
        else if (problem.isEmpty() && bytes.isEmpty())
            problem = QStringLiteral("The file %1 is empty.");
        else if (problem.isEmpty() && bytes.size() > kMaxWordTemplateBytes)
            problem = QStringLiteral("The file %1 is larger than 32 MB.");
    }
    if (problem.isEmpty())
        return bytes;
    prompts().Critical(problem.arg(QDir::toNativeSeparators(fileName)));
    return std::nullopt;
}

void UploadWordTemplate(TestPlan& plan)
{
    // An empty name from the dialog is taken as a cancel and raised, so nothing below runs.
    const QString fileName =
        prompts().OpenFile(QStringLiteral("Ouvrir"), AppFolders::DefaultDocumentsPath(), QStringLiteral("dot (*.dot)"));
    if (fileName.isEmpty())
        throw KvlError(kDialogCancelled, QStringLiteral("Cancel was selected."));
    const std::optional<QByteArray> bytes = ReadTemplateFile(fileName);
    // ReadTemplateFile has already shown the message, so a rejected file just stores nothing.
    if (!bytes)
        return;
    plan.StoreWordTemplate(*bytes);
    // Redraws the grid so the template row shows the stored state.
    plan.Properties();
}

// Captions are compared with the caption texts in turn; a caption matched by no branch does
// nothing.
void CellButton(Configuration& item, const QString& caption, int row, int col)
{
    if (Is(caption, C::kDescription))
        item.LoadDocument();
    else if (Is(caption, C::kTestPlans))
        item.LoadTestPlans(true);
    else if (Is(caption, C::kTitle))
        InputInto(row, col, QStringLiteral("Fill Configuration title"), PropertyRows::kNameWidth);
    else if (Is(caption, C::kFirst))
        InputInto(row, col, QStringLiteral("Fill Configuration first equipment"), PropertyRows::kNameWidth);
    else if (Is(caption, C::kSecond))
        InputInto(row, col, QStringLiteral("Fill Configuration second equipment"), PropertyRows::kNameWidth);
    else if (Is(caption, C::kThird))
        InputInto(row, col, QStringLiteral("Fill Configuration third equipment"), PropertyRows::kNameWidth);
}

void CellButton(Procedure& item, const QString& caption, int row, int col)
{
    // Both document rows go to one load, and the row number tells which document to open.
    if (Is(caption, C::kDescription) || Is(caption, C::kExpectedResult))
        item.LoadDocument(row);
    else if (Is(caption, C::kSubtests))
        item.LoadSubTests(true);
    else if (Is(caption, C::kTitle))
        InputInto(row, col, QStringLiteral("Fill procedure title"), PropertyRows::kNameWidth);
    else if (Is(caption, C::kComment))
        InputInto(row, col, QStringLiteral("Fill result Comment"), PropertyRows::kCommentWidth);
}

void CellButton(TestPlan& item, const QString& caption, int row, int col)
{
    if (Is(caption, C::kDescription))
        item.LoadDocument();
    else if (Is(caption, C::kSubtests))
        item.LoadSubTests1(true);
    else if (Is(caption, C::kConfigurations))
        item.LoadConfiguration(true);
    else if (Is(caption, C::kTitle))
        InputInto(row, col, QStringLiteral("Fill test plan title"), PropertyRows::kNameWidth);
    else if (Is(caption, C::kWordTemplate))
        UploadWordTemplate(item);
}

void CellButton(SubTest& item, const QString& caption, int row, int col)
{
    if (Is(caption, C::kDescription))
        item.LoadDocument();
    else if (Is(caption, C::kTestPlans))
        item.LoadTestPlans(true, true);
    else if (Is(caption, C::kProcedures))
        item.LoadProcedures(true);
    else if (Is(caption, C::kSubtestsParents))
        item.LoadSubTestParents(true);
    else if (Is(caption, C::kSubtestsChildren))
        item.LoadSubTestChildren(true);
    else if (Is(caption, C::kTitle))
        InputInto(row, col, QStringLiteral("Fill sub test title"), PropertyRows::kNameWidth);
}

}  // namespace

// With no selected node the grid is left as it is. An unrecognised image (Nothing) and an item
// missing from the database (Missing) both empty the grid, but only Missing is logged.
void Refresh_Properties()
{
    if (!gSelectedNode())
        return;
    enum class Shown { Nothing, Rows, Missing };
    try {
        const Shown shown = WithSelectedItem(Shown::Nothing, [](auto& item, bool found) {
            if (!found)
                return Shown::Missing;
            item.Properties();
            return Shown::Rows;
        });
        if (shown != Shown::Rows) {
            PropertyGrid& grid = gPropertyGrid();
            grid.SetRows(0);
            grid.Refresh();
        }
        if (shown == Shown::Missing)
            WriteBugLog(QStringLiteral("Error_Refresh_Properties : the item of node %1 is not in the database.")
                            .arg(gSelectedNode()->Key()),
                        kLogAppend);
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_Refresh_Properties : "), error);
    }
}

// Columns other than the value column, no selection, an unrecognised image and an exception all
// answer true; DeleteSelectedWordTemplate treats true as a refusal.
bool BeforeEditSelectedProperty(int row, int col)
{
    if (col != PropertyGrid::kValueCol)
        return true;
    try {
        // The found flag is ignored, so BeforeEditProperty is asked even of an item whose Find
        // failed.
        return WithSelectedItem(true, [row](auto& item, bool) { return item.BeforeEditProperty(row); });
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_BeforeEdit : "), error);
        return true;
    }
}

// Only the workload and iteration captions are checked, by parsing the text and discarding the
// value; only KvlError counts as a rejection, and every other caption is accepted.
bool AcceptsTypedProperty(const QString& caption, const QString& text)
{
    try {
        if (Is(caption, C::kWorkload))
            PropertyRows::WorkLoadFromText(text);
        else if (Is(caption, C::kIteration))
            PropertyRows::IterationFromText(text);
        return true;
    } catch (const KvlError&) {
        return false;
    }
}

int AfterEditSelectedProperty(int row, int col)
{
    try {
        // With no selection WithSelectedItem answers true, so found is false only when a node is
        // selected and its item is missing, and gSelectedNode() is not null below.
        const bool found = WithSelectedItem(true, [row, col](auto& item, bool found) {
            if (found)
                item.AfterEditProperty(row, col);
            return found;
        });
        if (found)
            return 0;
        LogError(QStringLiteral("Error_AfterEdit : "), ItemRecord::kRowNotFound,
                 QStringLiteral("The item of node %1 is not in the database.").arg(gSelectedNode()->Key()));
        prompts().Critical(QStringLiteral("Can't find the item in database."));
        // Redrawing clears the grid, since the item is now missing.
        Refresh_Properties();
        return 1;
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_AfterEdit : "), error);
        return 0;
    }
}

void CellButtonSelectedProperty(int row, int col)
{
    try {
        // The caption comes from the caption column of the clicked row, whichever column was
        // clicked.
        const QString caption = gPropertyGrid().TextMatrix(row, PropertyGrid::kCaptionCol);
        WithSelectedItem(false, [&](auto& item, bool) {
            CellButton(item, caption, row, col);
            return true;
        });
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_CellButtonClick : "), error);
    }
}

// Acts only on a selected test plan's Word template row, and only after the before-edit hook
// allows it and the user confirms.
void DeleteSelectedWordTemplate(int row)
{
    try {
        const ExplorerNode* node = gSelectedNode();
        if (!node || node->Image() != kImageTestPlan ||
            !Is(gPropertyGrid().TextMatrix(row, PropertyGrid::kCaptionCol), C::kWordTemplate))
            return;
        if (BeforeEditSelectedProperty(row, PropertyGrid::kValueCol))
            return;
        if (!prompts().Question(QStringLiteral("Do you really want to delete the Word template ?")))
            return;
        TestPlan plan;
        plan.SetKey(node->Key());
        // The plan is read again after the question, since it may have gone while the prompt was
        // open.
        if (plan.Find(node->Tag()) != 0) {
            LogError(QStringLiteral("Error_TemplateDelete : "), ItemRecord::kRowNotFound,
                     QStringLiteral("The test plan of node %1 is not in the database.").arg(node->Key()));
            return;
        }
        // Storing an empty byte array is how the template is removed.
        plan.StoreWordTemplate(QByteArray());
        plan.Properties();
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_TemplateDelete : "), error);
    }
}
