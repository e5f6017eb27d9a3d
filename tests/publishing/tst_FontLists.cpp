#include "core/MainToolbars.h"
#include "platform/Settings.h"
#include "publishing/modEdition.h"
#include "SecondFoundry.h"
#include "TestEnvironment.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

namespace {

// Whether a face Qt names so is of `family`: Qt adds the foundry where several provide it.
bool OfFamily(const QString& drawn, const QString& family)
{
    return drawn == family || (drawn.startsWith(family + QStringLiteral(" [")) && drawn.endsWith(QLatin1Char(']')));
}

}  // namespace

class tst_FontLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_splitFamily = AddSecondFoundry(); }
    void init() { gMainToolbars() = MainToolbars(); }

    void defaultsWithoutSavedValues()
    {
        TestEnvironment env;
        QSignalSpy changed(&gMainToolbarsNotifier(), &MainToolbarsNotifier::Changed);
        LoadFontLists();
        const MainToolbars& bars = gMainToolbars();
        // The placeholders are replaced, not added to: position i still means editor size i + 1.
        QCOMPARE(bars.cboFontSize.Items(), QStringList({"8", "10", "12", "14", "18", "24", "36"}));
        QCOMPARE(bars.cboFontSize.Text(), QString("10"));
        QCOMPARE(bars.cboFontSize.ListIndex(), 1);
        QCOMPARE(bars.cboFontName.Text(), QString("Arial"));
        QCOMPARE(changed.count(), 1);
    }

    // Every installed family once, however many foundries provide it, in alphabetical order.
    void installedFamiliesInAlphabeticalOrder()
    {
        TestEnvironment env;
        LoadFontLists();
        QVERIFY(!gFontNames.isEmpty());
        for (int i = 1; i < gFontNames.size(); ++i)
            QVERIFY2(QString::compare(gFontNames[i - 1], gFontNames[i], Qt::CaseInsensitive) < 0,
                     qPrintable(gFontNames[i - 1] + " / " + gFontNames[i]));
        QCOMPARE(gMainToolbars().cboFontName.Items(), gFontNames);
        // No face is lost: the family every installed name is drawn in is offered.
        for (const QString& installed : QFontDatabase::families()) {
            const QString drawn = QFontInfo(QFont(installed)).family();
            QVERIFY2(std::any_of(gFontNames.cbegin(), gFontNames.cend(),
                                 [&](const QString& family) { return OfFamily(drawn, family); }),
                     qPrintable(installed));
        }
        if (m_splitFamily.isEmpty())
            QSKIP("No installed font could be given a second foundry.");
        QCOMPARE(gFontNames.count(m_splitFamily), 1);
    }

    void listedNameIsTheFamilyUsed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("times");
        TestEnvironment env;
        LoadFontLists();
        for (const QString& name : std::as_const(gFontNames))
            QTest::newRow(qPrintable(name)) << name << int(gFontNames.count(name));
    }

    // A listed name is one a style sheet or FONT tag may carry: no foundry, and the face the
    // platform then uses is that family's.
    void listedNameIsTheFamilyUsed()
    {
        QFETCH(QString, name);
        QFETCH(int, times);
        QCOMPARE(times, 1);
        QVERIFY(!name.contains(QLatin1Char('[')));
        const QString drawn = QFontInfo(QFont(name)).family();
        QVERIFY2(OfFamily(drawn, name), qPrintable(drawn));
    }

    void savedFontAndSizeAreShown()
    {
        TestEnvironment env;
        LoadFontLists();
        const QString family = gFontNames.last();
        Settings::SaveSetting("Settings", "FontName", family);
        Settings::SaveSetting("Settings", "FontSize", "24");
        LoadFontLists();
        const MainToolbars& bars = gMainToolbars();
        QCOMPARE(bars.cboFontName.Text(), family);
        QCOMPARE(bars.cboFontName.ListIndex(), static_cast<int>(gFontNames.size() - 1));
        QCOMPARE(bars.cboFontSize.ListIndex(), 5);
        // Loading again does not add the sizes twice.
        QCOMPARE(bars.cboFontSize.Items().size(), 7);
    }

private:
    QString m_splitFamily;
};

QTEST_MAIN(tst_FontLists)
#include "tst_FontLists.moc"
