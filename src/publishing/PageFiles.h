#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct PlanNode;

// The file names of the pages of a published test plan. Every writer of a page and every link to
// it takes its name from here, so that one page has one name whatever the depth it is written at.
namespace PageFiles {

QString MainTestPlan(const QString& planId);  // "MainTestPlan<id>.htm", the whole plan of a site
QString TestPlan(const QString& planId);      // "TestPlan<id>.htm"
QString SubTest(const QString& subTestId);    // "SubTest<id>.htm", at every depth
QString Configuration(const QString& configurationId);
QString Procedure(const QString& procedureId);
QString Explorer();  // "Explorer.htm", the navigation page of a site

// The page of each node of a plan's outline (PlanWalk), in the nodes' order; "" for the plan's own
// node. A sub-test's page is "SubTest<id>.htm", a procedure's "Procedure<p>_<s>.htm" (s its
// sub-test); where several occurrences share such a name, each takes its rank in outline order
// ("SubTest<id>_<n>.htm", "Procedure<p>_<s>_<n>.htm"), so every occurrence has a page of its own
// and the same plan gives the same names again.
QStringList OccurrencePages(const QList<PlanNode>& nodes);

// Whether a bare file name is, or may be, one of the pages a framed site writes beside its frame
// set (its navigation, main, sub-test or procedure pages), compared without case as a browser on
// another system might.
bool IsSitePage(const QString& fileName);

QString InFolder(const QString& folder, const QString& name);

}  // namespace PageFiles
