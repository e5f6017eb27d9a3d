/*
 * Tests whether a node key still names a stored place, and whether a plan's daily history counts
 * only such places, once per back end listed by TestDatabase::Backends(). Each test fetches its
 * backend, opens a TestEnvironment and a TestDatabase on it, checks it with
 * KORAVEL_REQUIRE_BACKEND, and builds the shared order tree with Build before asking anything. The
 * data functions cross every case with every backend and name each row "backend: case". The
 * history tests call UpdateHistory for plan 10 and read today's HISTORY row back through Rows.
 */
#include "ModelFixture.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "model/History.h"
#include "model/OccurrenceCheck.h"

#include <QtTest>

using namespace OrderFixture;
using ModelFixture::Run;

// Whether a node key still names a stored place, for every kind of step a key holds.
class tst_OccurrenceCheck : public QObject
{
    Q_OBJECT

private slots:
    void placesStandOrNot_data();
    void placesStandOrNot();
    void historyCountsLivingPlaces_data();
    void historyCountsLivingPlaces();
    void historyCountsTheLinkTheKeyNames_data() { TestDatabase::AddBackendRows(); }
    void historyCountsTheLinkTheKeyNames();
};

void tst_OccurrenceCheck::placesStandOrNot_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("exists");
    // Each case pairs a readable name with a key written with '~' and whether Exists must find it;
    // the key goes through K before it is stored in the row, so the check sees the stored form.
    const QList<std::tuple<const char*, const char*, bool>> cases{
        {"root", "Root", true},
        {"configuration", "Eqpt1", true},
        {"missing configuration", "Eqpt9", false},
        {"plan", "Eqpt1~10", true},
        {"plan under another configuration", "Eqpt2~10", false},
        {"first-level sub-test", "Eqpt1~10~10|20|1", true},
        {"first-level sub-test at another order", "Eqpt1~10~10|20|2", false},
        {"nested sub-test", "Eqpt1~10~10|20|1~20|23|3~23|24|1", true},
        {"nested sub-test under the wrong parent", "Eqpt1~10~10|20|1~20|24|1", false},
        {"procedure", "Eqpt1~10~10|20|1~20|21|1~21|35|2$", true},
        {"procedure linked twice", "Eqpt1~10~10|20|1~20|21|1~21|31|3$", true},
        {"procedure at an order it left", "Eqpt1~10~10|20|1~20|21|1~21|35|1$", false},
        {"procedure under a plan's own id", "Eqpt1~20~20|21|1~21|31|1$", true},
        {"step that does not follow its parent", "Eqpt1~10~10|20|1~21|31|1$", false},
        {"procedure right under a plan", "Eqpt1~10~10|31|1$", false},
        {"malformed step", "Eqpt1~10~10|2x|1", false},
        {"empty", "", false},
    };
    for (const QString& backend : TestDatabase::Backends()) {
        // Structured bindings unpack each tuple; name and key are Latin-1 C strings, so they are
        // converted explicitly before joining the QString row name.
        for (const auto& [name, key, exists] : cases)
            QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QString::fromLatin1(name)))
                << backend << K(QString::fromLatin1(key)) << exists;
    }
}

void tst_OccurrenceCheck::placesStandOrNot()
{
    QFETCH(QString, backend);
    QFETCH(QString, key);
    QFETCH(bool, exists);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    Build();
    // Configuration 2 exists with no plan linked to it, so "Eqpt2~10" fails on the missing link
    // rather than on a missing configuration.
    Run("INSERT INTO CONFIGURATION (ID, NAME) VALUES (2, 'Other')");
    QCOMPARE(OccurrenceCheck::Exists(key), exists);
}

void tst_OccurrenceCheck::historyCountsLivingPlaces_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("phantom");  // a result row whose key names no place
    const QList<std::tuple<const char*, const char*, const char*>> cases{
        {"order the procedure left", "1", "Eqpt1~10~10|20|1~20|21|1~21|35|1$"},
        {"configuration the plan is not linked to", "2", "Eqpt2~10~10|20|1~20|21|1~21|31|1$"},
        {"nested sub-test under the wrong parent", "1", "Eqpt1~10~10|20|1~20|24|1~24|34|1$"},
        {"sub-test at an order it left", "1", "Eqpt1~10~10|20|2~20|22|2~22|32|1$"},
    };
    for (const QString& backend : TestDatabase::Backends()) {
        for (const auto& [name, configuration, phantom] : cases)
            QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QString::fromLatin1(name)))
                << backend << QString::fromLatin1(configuration) << K(QString::fromLatin1(phantom));
    }
}

// Today's history of a plan counts the results of its living places only: a row left under a key
// that names no place changes nothing.
void tst_OccurrenceCheck::historyCountsLivingPlaces()
{
    QFETCH(QString, backend);
    QFETCH(QString, configuration);
    QFETCH(QString, phantom);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    Build();
    Run("INSERT INTO CONFIGURATION (ID, NAME) VALUES (2, 'Other')");
    // DATE_UPDATE is compared with this ISO string, so a run that crosses midnight between
    // UpdateHistory and the query finds no row.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Each call reruns UpdateHistory, so the second call recounts after the phantom row is
    // inserted and returns today's row for plan 10 and the chosen configuration.
    const auto counts = [&] {
        UpdateHistory("10", configuration);
        return Rows(QStringLiteral("SELECT ADVANCEMENT, WORKLOAD, COUNT_PASSED, COUNT_FAILED, COUNT_CANCELED, "
                                   "COUNT_WARNING FROM HISTORY WHERE ID_TESTPLAN = 10 AND ID_CONFIGURATION = %1 AND "
                                   "DATE_UPDATE = '%2'")
                        .arg(configuration, today));
    };
    const QStringList living = counts();
    QCOMPARE(living.size(), 1);
    // Only configuration 1 is checked against the fixture's figures; for configuration 2 the first
    // row only serves as the baseline for the later comparison.
    if (configuration == "1")
        QVERIFY2(living.first().contains(" 7 0 0 0"), qPrintable(living.first()));
    // The procedure id comes from the phantom key's last step: for "...~21|35|1$", section('|',
    // -2, -2) gives "35". Status 2 and iteration 3 make it a played result that would change the
    // counts if it were taken as living.
    Run("INSERT INTO RESULT (ID_PROCEDURE, KEY_NODE, STATUS, ID_TESTPLAN, ITERATION) VALUES (?, ?, 2, 10, 3)",
        {phantom.section('|', -2, -2).toInt(), phantom});
    // Identical rows show that the result under a dead key was ignored.
    QCOMPARE(counts(), living);
}

// A result counts by the link its key names, once, whichever procedure its row holds: procedure 31
// stands twice under sub-test 21, 35 under two sub-tests, and a row may hold another procedure.
void tst_OccurrenceCheck::historyCountsTheLinkTheKeyNames()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    Build();
    // The row keyed at procedure 31's third link now holds procedure 36 and status 3; it must
    // still count once, under the link its key names.
    Run("UPDATE RESULT SET ID_PROCEDURE = 36, STATUS = 3 WHERE KEY_NODE = ?", {K("Eqpt1~10~10|20|1~20|21|1~21|31|3$")});
    Run("UPDATE RESULT SET STATUS = 2 WHERE KEY_NODE = ?", {K("Eqpt1~10~10|20|1~20|23|3~23|35|2$")});
    UpdateHistory("10", "1");
    // The two rows changed above each move one count out of passed, giving 5 passed with one
    // canceled and one warning, while the workload stays at 7 links counted once each.
    QCOMPARE(Rows(QStringLiteral("SELECT COUNT_PASSED, COUNT_FAILED, COUNT_CANCELED, COUNT_WARNING, WORKLOAD FROM "
                                 "HISTORY WHERE ID_TESTPLAN = 10 AND ID_CONFIGURATION = 1 AND DATE_UPDATE = '%1'")
                      .arg(QDate::currentDate().toString(Qt::ISODate))),
             QStringList({"5 0 1 1 7"}));
}

QTEST_GUILESS_MAIN(tst_OccurrenceCheck)
#include "tst_OccurrenceCheck.moc"
