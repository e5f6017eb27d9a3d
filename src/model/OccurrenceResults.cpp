#include "model/OccurrenceResults.h"

#include "core/db/AdoConnection.h"
#include "core/KeyHelpers.h"
#include "core/services/ExplorerNode.h"
#include "model/LinkOrders.h"
#include "model/ResultKeyRewriter.h"
#include "model/TagLink.h"
#include "platform/KvlError.h"

namespace {

// A row made on first access holds neither an iteration nor a date; every write of a result
// stores the day it was made.
const QString kPlayed = QStringLiteral("ITERATION > 0 OR DATE_UPDATE IS NOT NULL");

}  // namespace

int OccurrenceResults::Recorded(const ExplorerNode& node)
{
    const int image = node.Image();
    const LinkOrders::Table* table = image == kImageProcedure      ? &LinkOrders::kProcedureLinks
                                     : image == kImageSubTestFirst ? &LinkOrders::kTestPlanLinks
                                     : image > kImageSubTestFirst && image <= kImageSubTestLast
                                         ? &LinkOrders::kSubTestLinks
                                         : nullptr;
    if (!table)
        throw KvlError(5, QStringLiteral("Only sub-tests and procedures stand for a link."));
    const TagLink link = TagLink::Parse(node.Tag());
    ResultKeyRewriter removal;
    removal.Remove(table->place, link.parent, link.child, link.order);
    return removal.CountRemoved(gConnection(), kPlayed);
}
