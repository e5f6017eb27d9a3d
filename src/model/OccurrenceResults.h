#pragma once

class ExplorerNode;

// The results a tester recorded that go when one occurrence of a sub-test or procedure loses its
// link.
namespace OccurrenceResults {

// The played results below the link that `node` shows. The link goes wherever its parent shows,
// so results of the parent's other occurrences count as well. One statement reads them. Raises
// KvlError, also for a node that shows no such link.
int Recorded(const ExplorerNode& node);

}  // namespace OccurrenceResults
