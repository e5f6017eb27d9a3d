// The preview window's page history: browser moves over a script of opens, Backs, Nexts and Homes.

#include "publishing/PageHistory.h"

#include <QtTest>

// Tests drive a PageHistory by short scripts and check its list, its position and which moves it
// allows.
class tst_PageHistory : public QObject
{
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
    void kindTravelsWithPage();
};

void tst_PageHistory::moves_data()
{
    QTest::addColumn<QStringList>("script");  // a letter opens that page; <, > and H are Back, Next, Home
    QTest::addColumn<QStringList>("pages");
    // The position is 1-based: after one page it is 1, and with nothing opened it is 0.
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("written");  // pages found in the history (not written again)

    QTest::newRow("first page") << QStringList{"A"} << QStringList{"A"} << 1 << false << false << "A"
                                << QStringList{"A"};
    QTest::newRow("A, B, C") << QStringList{"A", "B", "C"} << QStringList{"A", "B", "C"} << 3 << true << false << "C"
                             << QStringList{"A", "B", "C"};
    // From position 3, two Backs reach 1. Back is then impossible and Next is possible.
    QTest::newRow("Back twice") << QStringList{"A", "B", "C", "<", "<"} << QStringList{"A", "B", "C"} << 1 << false
                                << true << "A" << QStringList{"A", "B", "C"};
    // A new page after Back drops the pages ahead; C was opened, so it is not written again.
    QTest::newRow("Back twice, open D") << QStringList{"A", "B", "C", "<", "<", "D"} << QStringList{"A", "D"} << 2
                                        << true << false << "D" << QStringList{"A", "B", "C", "D"};
    // After two Backs, one Next moves from 1 to 2 and shows B, with both directions open.
    QTest::newRow("Back, Next") << QStringList{"A", "B", "C", "<", "<", ">"} << QStringList{"A", "B", "C"} << 2 << true
                                << true << "B" << QStringList{"A", "B", "C"};
    // Home jumps to position 1 without trimming, so the pages ahead stay reachable by Next.
    QTest::newRow("Home keeps the list") << QStringList{"A", "B", "C", "H"} << QStringList{"A", "B", "C"} << 1 << false
                                         << true << "A" << QStringList{"A", "B", "C"};
    QTest::newRow("Home, Next") << QStringList{"A", "B", "C", "H", ">"} << QStringList{"A", "B", "C"} << 2 << true
                                << true << "B" << QStringList{"A", "B", "C"};
    QTest::newRow("Home with one page") << QStringList{"A", "H"} << QStringList{"A"} << 1 << false << false << "A"
                                        << QStringList{"A"};
    // Reopening the shown page adds a second entry, but FindInHistory only asks whether a file was
    // ever opened.
    QTest::newRow("the same page twice") << QStringList{"A", "B", "B"} << QStringList{"A", "B", "B"} << 3 << true
                                         << false << "B" << QStringList{"A", "B"};
    // At either end nothing moves.
    QTest::newRow("Back at the start") << QStringList{"A", "<", "<"} << QStringList{"A"} << 1 << false << false << "A"
                                       << QStringList{"A"};
    QTest::newRow("Next at the end") << QStringList{"A", "B", ">"} << QStringList{"A", "B"} << 2 << true << false << "B"
                                     << QStringList{"A", "B"};
    // With an empty history every move is ignored, and Current gives an empty file name.
    QTest::newRow("nothing opened") << QStringList{"<", ">", "H"} << QStringList{} << 0 << false << false << ""
                                    << QStringList{};
}

// Replays the script step by step, then compares every observable part of the history against the
// row.
void tst_PageHistory::moves()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, pages);
    QFETCH(int, position);
    QFETCH(bool, back);
    QFETCH(bool, next);
    QFETCH(QString, shown);
    QFETCH(QStringList, written);

    PageHistory history;
    for (const QString& step : script) {
        if (step == "<")
            history.Back();
        else if (step == ">")
            history.Next();
        else if (step == "H")
            history.Home();
        else
            history.Open(step, PageHistory::Kind::SubTest);
    }
    // Only file names are compared, since every page in these scripts is opened as a SubTest.
    QStringList files;
    for (const PageHistory::Page& page : history.Pages())
        files << page.file;
    QCOMPARE(files, pages);
    QCOMPARE(history.Position(), position);
    QCOMPARE(history.CanBack(), back);
    QCOMPARE(history.CanNext(), next);
    QCOMPARE(history.Current().file, shown);
    // D is checked in every row, so it must read false wherever it was never opened. After "open
    // D", B and C still read true although they have left Pages.
    for (const QString page : {"A", "B", "C", "D"})
        QCOMPARE(history.FindInHistory(page), written.contains(page));
}

// Both pages sit in a folder named Procedure, so the kind read back must come from Open and not
// from the path.
void tst_PageHistory::kindTravelsWithPage()
{
    // The kind decides the print header, whatever the folder's name holds.
    PageHistory history;
    history.Open("/tmp/Procedure/TestPlan10.htm", PageHistory::Kind::TestPlan);
    history.Open("/tmp/Procedure/Procedure30_20.htm", PageHistory::Kind::Procedure);
    QCOMPARE(history.Current().kind, PageHistory::Kind::Procedure);
    // Going Back must restore the kind the earlier page was opened with.
    history.Back();
    QCOMPARE(history.Current().kind, PageHistory::Kind::TestPlan);
}

// PageHistory needs no application object, so the test runs without one.
QTEST_APPLESS_MAIN(tst_PageHistory)
#include "tst_PageHistory.moc"
