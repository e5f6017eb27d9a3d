#pragma once

#include "Golden.h"
#include "ModelFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ExplorerNodes.h"
#include "model/DemonstrationPlan.h"
#include "model/TestPlan.h"
#include "platform/Settings.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/Publication.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include <memory>

// The demonstration plan with fixed dates and templates that show every kind of field, so that
// generated pages can be compared with stored ones.
namespace PublicationFixture {

inline QString Placeholder(const QString& name)
{
    return "<IMG src=\"" + name + ".tag\">";
}

// Plan, sub-test, procedure and sheet templates holding the fields each fills.
inline void SaveTemplates()
{
    HTMLTemplate store;
    QCOMPARE(store.Save(3, "<H1>" + Placeholder("TESTPLANNAME") + "</H1><P>" + Placeholder("TESTPLANTITLE") + " on " +
                               Placeholder("CONFIGURATIONNAME") + " (" + Placeholder("CONFIGURATIONFIRST") + ")</P>" +
                               Placeholder("TESTPLANTOC") + Placeholder("TESTPLANDESCRIPTION")),
             0);
    QCOMPARE(store.Save(4, "<P>" + Placeholder("SUBTESTNAME") + ": " + Placeholder("SUBTESTDESCRIPTION") + "</P>"), 0);
    QCOMPARE(store.Save(14, "<P><B>" + Placeholder("PROCEDURENAME") + "</B> " + Placeholder("PROCEDURESTATUS") + " " +
                                Placeholder("PROCEDURECOMMENT") + " " + Placeholder("PROCEDUREWORKLOAD") + "</P>" +
                                Placeholder("PROCEDUREDESCRIPTION") + Placeholder("PROCEDUREEXPECTEDRESULT")),
             0);
    QCOMPARE(store.Save(20, "<H2>" + Placeholder("PROCEDURETITLE") + "</H2><P>" + Placeholder("SUBTESTNAME") + " / " +
                                Placeholder("TESTPLANNAME") + " / " + Placeholder("CONFIGURATIONNAME") + "</P><P>" +
                                Placeholder("PROCEDURESTATUS") + " " + Placeholder("PROCEDURECOMMENT") + "</P>" +
                                Placeholder("PROCEDUREDESCRIPTION") + Placeholder("PROCEDUREEXPECTEDRESULT")),
             0);
    QCOMPARE(store.Save(17, "BODY { font-family: sans-serif }"), 0);
}

// Builds the demonstration plan with dates that do not move and the templates above; gives the
// plan's node key.
inline QString BuildPlan()
{
    gExplorerNodes().Clear();
    if (BuildDemonstrationPlan() != 0)
        return {};
    for (const char* table : {"CONFIGURATION", "TESTPLAN", "SUBTEST", "PROCEDURES"})
        ModelFixture::Run(QString("UPDATE %1 SET DATE_CREATION = ?, DATE_UPDATE = ?").arg(table),
                          {QDate(2026, 1, 15), QDate(2026, 2, 20)});
    SaveTemplates();
    HTMLTemplate::InstallStyleSheetLoader();
    Settings::SaveSetting("Options", "StoreImage", "0");
    const QString configuration = ModelFixture::Scalar("SELECT MIN(ID) FROM CONFIGURATION").toString();
    const QString plan = ModelFixture::Scalar("SELECT MIN(ID) FROM TESTPLAN").toString();
    return NodeKey::kConfigurationPrefix + configuration + NodeKey::kSeparator + plan;
}

// A new environment with the demonstration plan in a new SQLite database, for a test case or a
// row; `planKey` the plan's node key.
inline void OpenSqlitePlan(std::unique_ptr<TestEnvironment>& env, std::unique_ptr<TestDatabase>& db, QString& planKey)
{
    env = std::make_unique<TestEnvironment>();
    db = std::make_unique<TestDatabase>("sqlite");
    QVERIFY2(db->Open(), qPrintable(db->Error()));
    ModelFixture::AddSchema();
    planKey = BuildPlan();
    QVERIFY(!planKey.isEmpty());
}

using Golden::ReadFile;
using Golden::SameAsGolden;

inline int Count(const QString& table)
{
    return ModelFixture::Scalar("SELECT COUNT(*) FROM " + table).toInt();
}

// The lowest id of the items of `table` named `name`.
inline QString Id(const QString& table, const QString& name)
{
    return ModelFixture::Scalar(QString("SELECT MIN(ID) FROM %1 WHERE NAME = ?").arg(table), {name}).toString();
}

// The pages written in `folder`.
inline QStringList PagesOf(const QString& folder)
{
    QStringList pages;
    QDirIterator it(folder, {"*.htm"}, QDir::Files);
    while (it.hasNext())
        pages << it.next();
    pages.sort();
    return pages;
}

// Publishes the plan `id` into `folder` as one page, "plan.htm", or as a site; the pages of the
// folder, none when publishing failed.
inline QStringList Publish(const QString& id, bool site, const QString& folder)
{
    TestPlan plan;
    if (plan.Find(id) != 0)
        return {};
    Publication publication;
    publication.SetIdConfiguration(
        ModelFixture::Scalar("SELECT ID_CONFIGURATION FROM TESTPLAN WHERE ID = ?", {id.toInt()}).toString());
    publication.SetFileName(QDir(folder).filePath(site ? "site.htm" : "plan.htm"));
    const long result = site ? publication.GenerateDocuments(plan) : publication.EditTestPlan(plan, true);
    return result == 0 ? PagesOf(folder) : QStringList();
}

// What reading a plan's results must leave as it was.
struct Counts
{
    int results = Count("RESULT");
    int history = Count("HISTORY");
    bool operator==(const Counts&) const = default;
};

}  // namespace PublicationFixture

// The demonstration plan on the row's back end: `env`, `db`, `planKey` and `plan` found by id.
#define OPEN_PLAN()                      \
    QFETCH(QString, backend);            \
    TestEnvironment env;                 \
    TestDatabase db(backend);            \
    KORAVEL_REQUIRE_BACKEND(db);         \
    ModelFixture::AddSchema();           \
    const QString planKey = BuildPlan(); \
    QVERIFY(!planKey.isEmpty());         \
    TestPlan plan;                       \
    QCOMPARE(plan.Find(TestPlanIdFromKey(planKey)), 0)
