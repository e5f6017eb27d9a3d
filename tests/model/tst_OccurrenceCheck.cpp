#include "ModelFixture.h"
#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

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
};

void tst_OccurrenceCheck::placesStandOrNot_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("exists");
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
    Run("INSERT INTO CONFIGURATION (ID, NAME) VALUES (2, 'Other')");
    QCOMPARE(OccurrenceCheck::Exists(key), exists);
}

QTEST_GUILESS_MAIN(tst_OccurrenceCheck)
#include "tst_OccurrenceCheck.moc"
