/*
 * Checks a back-and-forth page list: Insert puts a page just after the current position and moves
 * there, Back and Next step one page and stay put at either end, Home goes to the first page, and
 * the enabled flags follow the position.
 */
#include "reports/HistoryPageList.h"

#include <QtTest>

// Browsing the pages of a history window: where a new page goes and what Back, Next and Home show.
class tst_HistoryPageList : public QObject
{
    Q_OBJECT

private slots:
    void insertAfterBack()
    {
        HistoryPageList list;
        QVERIFY(!list.BackEnabled() && !list.NextEnabled());
        QCOMPARE(list.Back(), QString());
        list.Insert("A");
        QCOMPARE(list.Position(), 1);
        QVERIFY(!list.BackEnabled() && !list.NextEnabled());
        list.Insert("B");
        list.Insert("C");
        QCOMPARE(list.Position(), 3);
        QVERIFY(list.BackEnabled() && !list.NextEnabled());

        QCOMPARE(list.Back(), "B");
        QCOMPARE(list.Back(), "A");
        QVERIFY(!list.BackEnabled() && list.NextEnabled());
        QCOMPARE(list.Back(), "A");  // stays at the first page

        // After backing up to A at position 1, D goes in at position 2 ahead of B and C, which
        // Next still reaches.
        list.Insert("D");
        QCOMPARE(list.Position(), 2);
        QCOMPARE(QStringList({list.Page(1), list.Page(2), list.Page(3), list.Page(4)}),
                 QStringList({"A", "D", "B", "C"}));
        QVERIFY(list.BackEnabled() && list.NextEnabled());
        QCOMPARE(list.Next(), "B");
        QCOMPARE(list.Next(), "C");
        QVERIFY(!list.NextEnabled());
        QCOMPARE(list.Next(), "C");
        QCOMPARE(list.Home(), "A");
        QVERIFY(!list.BackEnabled() && list.NextEnabled());
    }

    void samePageTwice()
    {
        HistoryPageList list;
        list.Insert("A");
        list.Insert("B");
        // Inserting the same page again adds a second entry; nothing is merged.
        list.Insert("B");
        QCOMPARE(list.Count(), 3);
        QCOMPARE(list.Back(), "B");
        QCOMPARE(list.Position(), 2);
    }
};

QTEST_APPLESS_MAIN(tst_HistoryPageList)
#include "tst_HistoryPageList.moc"
