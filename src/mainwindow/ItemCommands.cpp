/*
 * Runs the item commands and the item drop against the current node and the database. Each change
 * runs inside WroteWhereStands as one transaction that first checks the node's place still exists.
 * Add, paste and drop share Committed, which calls LinkUnder and commits only once the resulting
 * node is in the tree. If anything fails, RemoveNodesOf takes away the nodes of an item made in
 * that run, and Fail tells the user. Move and delete first check StandsElseRedrawn, so a stale
 * node is redrawn and nothing is written. Every path that ends on a node calls Finish to select it
 * through the host.
 */
#include "mainwindow/ItemCommands.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/db/AdoConnection.h"
#include "core/db/WriteOutcome.h"
#include "core/db/kvlDatabase.h"
#include "core/services/ExplorerNode.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/SelectedNode.h"
#include "core/services/UpdatedNodes.h"
#include "mainwindow/ItemTransfer.h"
#include "model/Configuration.h"
#include "model/DbValues.h"
#include "model/OccurrenceResults.h"
#include "model/OccurrenceCheck.h"
#include "model/Procedure.h"
#include "model/SelectedProperties.h"
#include "model/StalePlace.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/BugLog.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"

#include <QScopeGuard>
#include <stdexcept>

namespace {

// Error number raised for a kind or a node that a command does not handle.
constexpr long kInvalidArgument = 5;

// A step of an item class that failed and wrote its own log entry: the command only tells the
// user, so that one failure makes one entry.
class StepFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A non-zero status from an item class step becomes StepFailed, carrying the step's name. For
// example, Create answering 3 throws StepFailed("Create"), and Fail then tells the user but writes
// no second log entry.
void CheckStep(int status, const char* step)
{
    if (status != 0)
        throw StepFailed(step);
}

// Finds the item the tag names: a tag that is no number names none, which is said once.
template <class Item>
void FindNamed(Item& item, const QString& kind, const QString& id)
{
    // The result is not kept: the call is made only for its check of the id before Find.
    DbValues::Id(id);
    // A non-zero answer from Find means no row: the error names the kind and id, as in "The
    // procedure 7 is not in the database."
    if (item.Find(id) != 0)
        throw KvlError(KvlError::kNoCurrentRecord, QStringLiteral("The %1 %2 is not in the database.").arg(kind, id));
}

// When the error is DatabaseBusy, its explanation is added after a blank line. A StepFailed error
// is not logged again, because its step already logged it.
void Fail(const QString& message, const QString& label, const std::exception& error)
{
    // Another instance's write outlasted the wait: the user hears why, and may try again.
    prompts().Critical(DatabaseBusy::Is(error) ? message + QStringLiteral("\n\n") + DatabaseBusy::Message() : message);
    if (!dynamic_cast<const StepFailed*>(&error))
        LogError(label, error);
}

// The nodes that show a new item whose creation was undone.
void RemoveNodesOf(const QString& id, int kind)
{
    // An empty id means this run created no item: either an existing item was pasted or linked, or
    // the failure came before Create answered. Then no node is removed.
    if (id.isEmpty())
        return;
    // Nodes of a sub-test are found through SubTestNodes, and nodes of the other kinds through
    // tvTestPlan_UpdatedNodes; IsSubTest makes the same range test.
    const bool subTest = kind >= kImageSubTestFirst && kind <= kImageSubTestLast;
    // The keys are gathered before anything is removed, so the node list is not walked while the
    // tree changes.
    QStringList keys;
    for (const ExplorerNode* node : subTest ? SubTestNodes(id) : tvTestPlan_UpdatedNodes(id, kind))
        keys << node->Key();
    ExplorerNodes& tree = gExplorerNodes();
    for (const QString& key : keys) {
        // A key no longer in the tree is skipped, not passed to Remove.
        if (tree.Exist(key))
            tree.Remove(key);
    }
}

// True for any image in the inclusive range kImageSubTestFirst to kImageSubTestLast, that is, any
// sub-test level.
bool IsSubTest(int image)
{
    return image >= kImageSubTestFirst && image <= kImageSubTestLast;
}

// The node of an item of that kind linked under `target`, made or found for a drop or a paste:
// `isNew` creates it first. Returns the new node's key; `newId` names an item created here.
QString LinkUnder(int kind, const QString& tag, bool isNew, ExplorerNode* target, QString& newId)
{
    // `target` must not be null. A kind outside kImageConfiguration to kImageProcedure, or one
    // that ItemTransfer refuses under the target's image, is raised before anything is written.
    if (kind < kImageConfiguration || kind > kImageProcedure || ItemTransfer::Refused(kind, target->Image()))
        throw KvlError(kInvalidArgument, QStringLiteral("An item of kind %1 has no place under this node.").arg(kind));
    // A configuration is never linked under the target. A new one is created, or the named one is
    // cloned. Either way newId names the row made here, so a later failure removes its nodes; its
    // key is built from the id alone.
    if (kind == kImageConfiguration) {
        Configuration configuration;
        if (isNew) {
            CheckStep(configuration.Create(), "Create");
            newId = configuration.Id();
        } else {
            FindNamed(configuration, QStringLiteral("configuration"), tag);
            CheckStep(configuration.Clone(), "Clone");
            newId = configuration.Id();
        }
        configuration.Properties();
        return Configuration::NodeKeyOf(configuration.Id());
    }
    // A new test plan is created for the configuration the target's tag names. An existing one is
    // only found and linked, so newId stays empty and a failure removes no nodes.
    if (kind == kImageTestPlan) {
        TestPlan plan;
        if (isNew) {
            CheckStep(plan.Create(target->Tag()), "Create");
            newId = plan.Id();
        } else {
            FindNamed(plan, QStringLiteral("test plan"), tag);
        }
        CheckStep(plan.Link(target), "Link");
        // The plan's key is the configuration's node key, the separator and the plan id, set after
        // Link so that it matches the node shown under the target.
        plan.SetKey(Configuration::NodeKeyOf(target->Tag()) + NodeKey::kSeparator + plan.Id());
        plan.Properties();
        return plan.Key();
    }
    if (IsSubTest(kind)) {
        SubTest subTest;
        if (isNew) {
            CheckStep(subTest.Create(), "Create");
            newId = subTest.Id();
        } else {
            // A sub-test's id is read from its tag with KeyId, while a procedure's uses
            // KeyIdShort.
            FindNamed(subTest, QStringLiteral("sub-test"), KeyId(tag));
        }
        CheckStep(subTest.Link(target), "Link");
        subTest.Properties();
        return subTest.Key();
    }
    if (kind == kImageProcedure) {
        Procedure procedure;
        if (isNew) {
            CheckStep(procedure.Create(), "Create");
            newId = procedure.Id();
        } else {
            FindNamed(procedure, QStringLiteral("procedure"), KeyIdShort(tag));
        }
        CheckStep(procedure.Link(target), "Link");
        procedure.Properties();
        return procedure.Key();
    }
    return QString();
}

}  // namespace

// Every command reaches the windows only through these host functions.
ItemCommands::ItemCommands(Host host) : m_host(std::move(host)) {}

bool ItemCommands::StandsElseRedrawn(const ExplorerNode& node)
{
    // The root always stands. For any other node, RefusedAndRedrawn has already told the user and
    // redrawn the tree when the place changed, so only the drop highlight is left to clear.
    if (node.Image() == kImageRoot || !StalePlace::RefusedAndRedrawn(node.Key()))
        return true;
    m_host.ClearDropHighlight();
    return false;
}

void ItemCommands::Finish(const QString& key, bool keepHighlight)
{
    // A key with no node raises kElementNotFound, which the command's catch passes to Fail.
    // keepHighlight is true only for Add, which keeps the highlight that SelectNode set.
    if (!m_host.SelectNode(key))
        throw KvlError(ExplorerNodes::kElementNotFound, QStringLiteral("Element not found: ") + key);
    if (!keepHighlight)
        m_host.ClearDropHighlight();
}

bool ItemCommands::WroteWhereStands(const QString& key, const std::function<void()>& write)
{
    {
        // The braces end the transaction before the stale path runs. Uncommitted, it is let go
        // before the user is told and the tree redrawn, so no other instance waits on the dialog.
        DbTransaction transaction(gConnection());
        // The check and the write run in the same transaction, so no other user can change the
        // place between them.
        if (OccurrenceCheck::Exists(key)) {
            write();
            // A failed commit is raised with the connection's last error number and text. A throw
            // from `write` leaves the transaction uncommitted.
            if (!transaction.Commit())
                throw KvlError(gConnection().LastErrorNumber(), gConnection().LastErrorText());
            return true;
        }
    }
    StalePlace::TellAndRedraw(key);
    m_host.ClearDropHighlight();
    return false;
}

QString ItemCommands::Committed(const QString& placeKey, const std::function<QString(QString& newId)>& link,
                                QString& newId)
{
    // Creating and linking the item is one change: a failed link leaves no item behind.
    QString key;
    // `key` is captured by reference and set inside the write. The node lookup stays inside too,
    // so a link whose node cannot be found raises before the commit.
    const bool stood = WroteWhereStands(placeKey, [&] {
        key = link(newId);
        if (!m_host.NodeByKey(key))
            throw KvlError(ExplorerNodes::kElementNotFound, QStringLiteral("Element not found: ") + key);
    });
    // An empty key tells the caller the place was gone, and the tree has already been redrawn.
    return stood ? key : QString();
}

void ItemCommands::Add(const QString& message, const QString& label, int kind,
                       const std::function<QString(QString& newId)>& add)
{
    // Whatever state the menu was last left in, a user who may not change data adds nothing.
    if (!CanModify())
        return;
    const ExplorerNode* parent = gSelectedNode();
    // A configuration is checked against the root. Any other kind is checked against the selected
    // node, or against the root when nothing is selected.
    const QString placeKey = parent && kind != kImageConfiguration ? parent->Key() : QString(NodeKey::kRoot);
    QString newId;
    try {
        const QString key = Committed(placeKey, add, newId);
        // The place no longer stood: WroteWhereStands has redrawn the tree and chosen its current
        // node, so nothing is selected here.
        if (key.isEmpty())
            return;
        Finish(key, true);
        if (kind == kImageConfiguration)
            m_host.SetPanel(3, QString());
    } catch (const std::exception& error) {
        // Nodes of the item this run created are removed before the user is told, so the tree does
        // not show a row that was never committed.
        RemoveNodesOf(newId, kind);
        Fail(message, label, error);
    }
}

void ItemCommands::mnuAddConfiguration_Click()
{
    Add(QStringLiteral("Error creating new configuration."), QStringLiteral("Error_AddConfiguration : "),
        kImageConfiguration, [](QString& newId) {
            // A configuration has no parent, so it is created directly and not through LinkUnder.
            Configuration configuration;
            CheckStep(configuration.Create(), "Create");
            newId = configuration.Id();
            configuration.Properties();
            return Configuration::NodeKeyOf(configuration.Id());
        });
}

void ItemCommands::mnuAddTestPlan_Click()
{
    ExplorerNode* node = gSelectedNode();
    if (!node)
        return;
    Add(QStringLiteral("Error creating new test plan."), QStringLiteral("Error_AddTestPlan : "), kImageTestPlan,
        [node](QString& newId) { return LinkUnder(kImageTestPlan, QString(), true, node, newId); });
}

void ItemCommands::mnuAddSubtest_Click()
{
    ExplorerNode* node = gSelectedNode();
    if (!node)
        return;
    // One level below the node; there is no eleventh.
    const int image = node->Image();
    // A test plan gets a first-level sub-test. A sub-test at kImageSubTestFirst + 2 gets a child
    // at kImageSubTestFirst + 3. A sub-test at the last level, or any other node, gets 0, which
    // names no sub-test level.
    const int kind = image == kImageTestPlan                                    ? kImageSubTestFirst
                     : image >= kImageSubTestFirst && image < kImageSubTestLast ? image + 1
                                                                                : 0;
    Add(QStringLiteral("Error creating new subtest."), QStringLiteral("Error_AddSubtest : "), kind,
        [node, kind](QString& newId) { return LinkUnder(kind, QString(), true, node, newId); });
}

void ItemCommands::mnuAddProcedure_Click()
{
    ExplorerNode* node = gSelectedNode();
    if (!node)
        return;
    Add(QStringLiteral("Error creating new procedure."), QStringLiteral("Error_AddProcedure : "), kImageProcedure,
        [node](QString& newId) { return LinkUnder(kImageProcedure, QString(), true, node, newId); });
}

void ItemCommands::Move(bool up)
{
    ExplorerNode* node = gSelectedNode();
    if (!node)
        return;
    Hourglass::Set();
    try {
        const int image = node->Image();
        // Sub-tests and procedures of one parent are numbered apart: only a neighbour of the
        // same kind can change places with the node.
        bool neighbour = false;
        const std::vector<ExplorerNode*> siblings =
            node->Parent() ? node->Parent()->ChildNodes() : gExplorerNodes().TopNodes();
        const auto at = std::find(siblings.begin(), siblings.end(), node);
        const auto sameKind = [&](const ExplorerNode* other) {
            // Procedures match only procedures, and every other image matches every image that is
            // not a procedure. For example, a sub-test whose earlier siblings are all procedures
            // has no neighbour above it, and nothing is written.
            return other->Image() == kImageProcedure ? image == kImageProcedure : image != kImageProcedure;
        };
        // Up looks at the siblings before the node, and down at those after it. If the node is not
        // among its siblings, down finds none.
        if (up)
            neighbour = std::any_of(siblings.begin(), at, sameKind);
        else if (at != siblings.end())
            neighbour = std::any_of(at + 1, siblings.end(), sameKind);
        if (!neighbour || !StandsElseRedrawn(*node)) {
            // Hourglass::Set is not scoped, so each way out resets it.
            Hourglass::Reset();
            return;
        }
        QString key;
        const bool stood = WroteWhereStands(node->Key(), [&] {
            if (IsSubTest(image)) {
                SubTest subTest;
                subTest.SetKey(node->Key());
                FindNamed(subTest, QStringLiteral("sub-test"), KeyId(node->Tag()));
                CheckStep(subTest.Move(node, up), "Move");
                key = subTest.Key();
            } else if (image == kImageProcedure) {
                Procedure procedure;
                procedure.SetKey(node->Key());
                FindNamed(procedure, QStringLiteral("procedure"), KeyIdShort(node->Tag()));
                CheckStep(procedure.Move(node, up), "Move");
                key = procedure.Key();
            } else {
                // Raised inside the transaction, so nothing is committed for another image.
                throw KvlError(kInvalidArgument, QStringLiteral("Only sub-tests and procedures are moved."));
            }
        });
        // The place was gone: the tree is already redrawn, and no node is selected here.
        if (!stood) {
            Hourglass::Reset();
            return;
        }
        Finish(key, false);
        Hourglass::Reset();
    } catch (const std::exception& error) {
        Hourglass::Reset();
        Fail(QStringLiteral("Can't move item."),
             up ? QStringLiteral("Error_MoveUp : ") : QStringLiteral("Error_MoveDown : "), error);
    }
}

void ItemCommands::mnuItemDelete_Click()
{
    ExplorerNode* node = gSelectedNode();
    if (!node)
        return;
    Hourglass::Set();
    const auto ask = [](const QString& question) {
        return prompts().Message(question, Prompts::ProgramTitle(), Prompts::Icon::Question, Prompts::Buttons::YesNo,
                                 Prompts::Answer::Yes) == Prompts::Answer::Yes;
    };
    // An occurrence that is not the item's last goes without the item's own question; what a
    // tester recorded under it must not go unasked.
    const auto keepsResults = [node] {
        // Answers true when the user declines. With no recorded results, or with Yes to the
        // question (whose default is No), the removal goes ahead.
        const int recorded = OccurrenceResults::Recorded(*node);
        return recorded > 0 &&
               prompts().Message(QStringLiteral("Remove \"%1\" from here? Its %2 recorded result(s) will be deleted.")
                                     .arg(node->Text())
                                     .arg(recorded),
                                 Prompts::ProgramTitle(), Prompts::Icon::Question, Prompts::Buttons::YesNo,
                                 Prompts::Answer::No) != Prompts::Answer::Yes;
    };
    try {
        const int image = node->Image();
        // Deleting the root empties the whole database, after its own question.
        if (image == kImageRoot) {
            Hourglass::Reset();
            mnuClearDatabase_Click();
            return;
        }
        if (!StandsElseRedrawn(*node)) {
            Hourglass::Reset();
            return;
        }
        // Another user may change the place while the question is open: the removal checks it
        // again in its own transaction. A node found stale is redrawn away and not used again.
        const QString key = node->Key();
        const auto removedWhereStands = [&](const std::function<int()>& remove) {
            // Every removal's status passes through CheckStep as "UnLink", including a
            // configuration's Delete.
            return WroteWhereStands(key, [&] { CheckStep(remove(), "UnLink"); });
        };
        // The node that takes the removed one's place: the next sibling, else the last remaining
        // child, else the parent. Keys below the parent may change with the removal, rows do not.
        ExplorerNode* parent = node->Parent();
        // Parent key and row are read now, because the node may be gone once the removal commits.
        const QString parentKey = parent ? parent->Key() : QString();
        const int row = node->Row();
        bool deleted = false;
        if (image == kImageConfiguration) {
            if (ask(QStringLiteral("The test configuration deletion may provoke irreversible test plan destruction.\n"
                                   "Do you really want to delete the test configuration ?"))) {
                Configuration configuration;
                deleted = removedWhereStands([&] { return configuration.Delete(node); });
            }
        } else if (image == kImageTestPlan) {
            if (ask(QStringLiteral("Do you really want to delete the test plan ?"))) {
                TestPlan plan;
                deleted = removedWhereStands([&] { return plan.UnLink(node, false); });
            }
        } else if (IsSubTest(image)) {
            SubTest subTest;
            subTest.SetKey(node->Key());
            FindNamed(subTest, QStringLiteral("sub-test"), KeyId(node->Tag()));
            // Links to test plans and to parent sub-tests alike keep the item alive.
            CheckStep(subTest.LoadTestPlans(false, false), "LoadTestPlans");
            CheckStep(subTest.LoadSubTestParents(false), "LoadSubTestParents");
            // Example: a sub-test in two test plans with one parent sub-test has 3 links. Only
            // this occurrence is unlinked, and the user is asked only about recorded results. With
            // 1 link or fewer, the item is deleted after the definitive question.
            const int links = subTest.TestPlans().Count() + subTest.SubTestParents().Count();
            if ((links > 1 ? !keepsResults()
                           : ask(QStringLiteral("Do you really want to delete definitively the sub test ?")))) {
                deleted = removedWhereStands([&] { return subTest.UnLink(node); });
            }
        } else if (image == kImageProcedure) {
            Procedure procedure;
            procedure.SetKey(node->Key());
            FindNamed(procedure, QStringLiteral("procedure"), KeyIdShort(node->Tag()));
            CheckStep(procedure.LoadSubTests(false), "LoadSubTests");
            // A procedure used by more than one sub-test loses only this occurrence, with the same
            // results check as a shared sub-test.
            if ((procedure.SubTests().Count() > 1
                     ? !keepsResults()
                     : ask(QStringLiteral("Do you really want to delete definitively the procedure ?")))) {
                deleted = removedWhereStands([&] { return procedure.UnLink(node); });
            }
        } else {
            throw KvlError(kInvalidArgument, QStringLiteral("This node cannot be deleted."));
        }
        if (deleted) {
            ExplorerNodes& tree = gExplorerNodes();
            ExplorerNode* holder = parentKey.isEmpty() ? nullptr : tree.Find(parentKey);
            const std::vector<ExplorerNode*>& children = holder ? holder->ChildNodes() : tree.TopNodes();
            // Example with four children, one removed: removing row 1 leaves three, and
            // children[1] is the old next sibling. Removing row 3 leaves row 3 out of range, so
            // children.back() is taken. Removing an only child leaves the parent, and removing the
            // only top-level node leaves nothing, which clears the selection.
            const ExplorerNode* next = row < static_cast<int>(children.size()) ? children[row]
                                       : !children.empty()                     ? children.back()
                                                                               : holder;
            if (next) {
                Finish(next->Key(), false);
            } else {
                SetSelectedNode({});
            }
            // The property grid is refreshed only after a removal, once the new current node is
            // set.
            Refresh_Properties();
        }
        Hourglass::Reset();
    } catch (const std::exception& error) {
        Hourglass::Reset();
        Fail(QStringLiteral("An error occurred during deletion."), QStringLiteral("Error_Delete : "), error);
    }
}

void ItemCommands::mnuClearDatabase_Click()
{
    // The question defaults to No; any other answer leaves the database untouched.
    if (prompts().Message(QStringLiteral("Do you really want to delete all the database content ?"),
                          Prompts::ProgramTitle(), Prompts::Icon::None, Prompts::Buttons::YesNo,
                          Prompts::Answer::No) != Prompts::Answer::Yes)
        return;
    // A non-zero result leaves the tree as it was; only the property grid is emptied below.
    if (kvlDatabase().ClearDataBase() != 0) {
        prompts().Critical(QStringLiteral("An error occurred in the database data clearing."));
    } else {
        // The old nodes name rows that are gone: the tree shows the emptied database, its root
        // current.
        m_host.InitializeTree();
        // After the rebuild, the root is selected only if the new tree has one.
        if (gExplorerNodes().Exist(NodeKey::kRoot))
            m_host.SelectNode(NodeKey::kRoot);
        m_host.ClearDropHighlight();
    }
    // The grid is emptied whether or not the clearing succeeded.
    m_host.InitializeProperties();
}

void ItemCommands::mnuItemCopy_Click()
{
    const ExplorerNode* node = gSelectedNode();
    // The clipboard text carries the node's image, tag and key, which paste and drop read back
    // with ItemTransfer::Read.
    if (node)
        m_host.SetClipboardText(ItemTransfer::Write(node->Image(), node->Tag(), node->Key()));
}

void ItemCommands::mnuItemPaste_Click()
{
    ExplorerNode* node = gSelectedNode();
    if (!node)
        return;
    QString newId;
    int kind = 0;
    try {
        ItemTransfer::Fields fields;
        // Text that is not an item transfer leaves the paste with no message.
        if (!ItemTransfer::Read(m_host.ClipboardText(), fields))
            return;
        // Paste asks for PasteKind where a drop asks for DragKind, so the same text may give a
        // different kind.
        kind = fields.PasteKind();
        const int target = node->Image();
        // A sub-test refused for its level returns with no message, while any other refused kind
        // is reported below.
        if (IsSubTest(kind) && ItemTransfer::Refused(kind, target))
            return;  // a sub-test of another level is left alone
        if (!(kind >= kImageConfiguration && kind <= kImageProcedure) || ItemTransfer::Refused(kind, target)) {
            prompts().Critical(QStringLiteral("Can't paste the item on selected target."));
            return;
        }
        // A paste links the existing item, so newId is set only when LinkUnder clones a
        // configuration.
        const QString key = Committed(
            node->Key(), [&](QString& id) { return LinkUnder(kind, fields.tag, false, node, id); }, newId);
        // A configuration's copy joins the root, which stays current.
        if (!key.isEmpty() && target != kImageRoot)
            Finish(key, false);
    } catch (const std::exception& error) {
        RemoveNodesOf(newId, kind);
        Fail(QStringLiteral("Can't paste the item."), QStringLiteral("Error_Paste : "), error);
    }
}

bool ItemCommands::DragOver(const QString& text, const ExplorerNode* target)
{
    // A user who may not change data can drop nothing.
    if (!CanModify())
        return false;
    // Empty tree space, and text that is not a transfer, answer true; Drop then returns without a
    // change.
    if (!target)
        return true;
    try {
        ItemTransfer::Fields fields;
        if (!ItemTransfer::Read(text, fields))
            return true;
        return !ItemTransfer::Refused(fields.DragKind(), target->Image());
    } catch (const std::exception& error) {
        // A failure is logged and the drop is refused, so the user sees no box while dragging.
        LogError(QStringLiteral("Error_tvTestPlan_OLEDragOver : "), error);
        return false;
    }
}

void ItemCommands::Drop(const QString& text, ExplorerNode* target)
{
    // A drop beside every node changes nothing. The target is current while the drop runs; a drop
    // that makes nothing leaves current the node the tree shows.
    if (!CanModify() || !target)
        return;
    // The node shown before the drop is kept, so it can be made current again if nothing is made.
    const QString shown = SelectedNodeKey();
    SetSelectedNode(target->Key());
    bool made = false;
    // Runs on every way out, including returns and caught errors, and restores the shown node
    // unless `made` was set.
    const auto keepShown = qScopeGuard([&] {
        if (!made)
            SetSelectedNode(shown);
    });
    QString newId;
    int kind = 0;
    try {
        ItemTransfer::Fields fields;
        if (!ItemTransfer::Read(text, fields))
            return;
        kind = fields.DragKind();
        // The error names fields.kind as read from the text, not the number taken from it.
        if (kind < kImageConfiguration || kind > kImageProcedure || ItemTransfer::Refused(kind, target->Image()))
            throw KvlError(kInvalidArgument,
                           QStringLiteral("An item of kind %1 cannot be dropped on this node.").arg(fields.kind));
        const QString key = Committed(
            target->Key(), [&](QString& id) { return LinkUnder(kind, fields.tag, fields.IsNew(), target, id); }, newId);
        // Also when the place no longer stood: the redrawn tree's current node is the one shown now.
        made = true;
        // An empty key means the place was gone, and the redrawn tree already has its current
        // node.
        if (!key.isEmpty())
            Finish(key, false);
    } catch (const std::exception& error) {
        // A drop of a new item that fails loses the item's nodes before the user is told; a link
        // of an existing one removes nothing.
        RemoveNodesOf(newId, kind);
        Fail(QStringLiteral("An error occurred in item creation."), QStringLiteral("Error_tvTestPlan_OLEDragDrop : "),
             error);
    }
}
