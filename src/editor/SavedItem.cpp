/*
 * Ties a description window's key to the database row it describes. The constructor reads the kind
 * from a word in the key and the id from the text after the first colon. Table and PictureKind
 * name that row's table and picture kind. Stamp finds the row and calls its Update, and
 * ShowProperties refreshes the properties only when the explorer's selected node shows that same
 * row. Test plans, subtests and procedures are found under the node key given at construction,
 * while configurations are found by id alone.
 */
#include "editor/SavedItem.h"

#include "core/db/DbHelpers.h"
#include "core/ImageItemKind.h"
#include "core/KeyHelpers.h"
#include "core/services/ExplorerNode.h"
#include "core/services/SelectedNode.h"
#include "model/Configuration.h"
#include "model/Procedure.h"
#include "model/SelectedProperties.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/KvlError.h"

namespace {

template <class Item>
void FindAndUpdate(Item& item, int id)
{
    // Find and Update report success with 0, and a missing row and a failed update become
    // different KvlErrors that carry the id.
    if (item.Find(QString::number(id)) != 0)
        throw KvlError(KvlError::kNoCurrentRecord, QStringLiteral("Item %1 is no longer in the database.").arg(id));
    if (item.Update() != 0)
        throw KvlError(ItemRecord::kRowNotFound, QStringLiteral("Item %1 could not be stamped.").arg(id));
}

template <class Item>
void FindAndUpdateAt(Item& item, int id, const QString& nodeKey)
{
    item.SetKey(nodeKey);
    FindAndUpdate(item, id);
}

// The id a node's tag gives for its kind; 0 when it gives none.
int TagId(const QString& tag)
{
    // Spaces around the number are ignored, so " 7 " gives 7, while "12a" or an empty tag gives 0.
    bool ok = false;
    const int id = tag.trimmed().toInt(&ok);
    return ok ? id : 0;
}

}  // namespace

SavedItem::SavedItem(const QString& windowKey, const QString& nodeKey) : m_nodeKey(nodeKey)
{
    // The order of the tests matters: a key holding both "SubTest" and "TestPlan" becomes SubTest
    // because that word is tested first.
    if (windowKey.contains(QLatin1String("SubTest")))
        m_kind = SubTest;
    else if (windowKey.contains(QLatin1String("Procedure")))
        m_kind = Procedure;
    else if (windowKey.contains(QLatin1String("TestPlan")))
        m_kind = TestPlan;
    else if (windowKey.contains(QLatin1String("Configuration")))
        m_kind = Configuration;
    if (m_kind != None)
        m_id = IdValue(windowKey.section(QLatin1Char(':'), 1));
}

QString SavedItem::Table() const
{
    switch (m_kind) {
        case Configuration:
            return QStringLiteral("CONFIGURATION");
        case TestPlan:
            return QStringLiteral("TESTPLAN");
        case SubTest:
            return QStringLiteral("SUBTEST");
        case Procedure:
            return QStringLiteral("PROCEDURES");
        default:
            return {};
    }
}

int SavedItem::PictureKind() const
{
    return ImageItemKind::OfColumn(Table(), QStringLiteral("DESCRIPTION"));
}

void SavedItem::Stamp() const
{
    // Any kind other than these four touches no row.
    switch (m_kind) {
        case Configuration: {
            ::Configuration item;
            FindAndUpdate(item, m_id);
            break;
        }
        case TestPlan: {
            ::TestPlan item;
            FindAndUpdateAt(item, m_id, m_nodeKey);
            break;
        }
        case SubTest: {
            ::SubTest item;
            FindAndUpdateAt(item, m_id, m_nodeKey);
            break;
        }
        case Procedure: {
            ::Procedure item;
            FindAndUpdateAt(item, m_id, m_nodeKey);
            break;
        }
        default:
            break;
    }
}

bool SavedItem::SelectedNodeShowsItem() const
{
    const ExplorerNode* node = gSelectedNode();
    if (!node)
        return false;
    const int image = node->Image();
    switch (m_kind) {
        case Configuration:
            return image == kImageConfiguration && TagId(node->Tag()) == m_id;
        case TestPlan:
            return image == kImageTestPlan && TagId(node->Tag()) == m_id;
        case SubTest:
            // A subtest may show any image in a range, and its id is read from the part of the tag
            // that KeyId returns.
            return image >= kImageSubTestFirst && image <= kImageSubTestLast && TagId(KeyId(node->Tag())) == m_id;
        case Procedure:
            // Any occurrence of the procedure shows its row; the result rows stay the node's own.
            return image == kImageProcedure && TagId(KeyIdShort(node->Tag())) == m_id;
        default:
            return false;
    }
}

void SavedItem::ShowProperties() const
{
    // Saving an item that is not the selected node leaves the properties as they are.
    if (SelectedNodeShowsItem())
        Refresh_Properties();
}
