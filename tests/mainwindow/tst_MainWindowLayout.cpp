/*
 * Qt Test suite that loads the main MDI window through MainWindowFixture and checks how values in
 * the "Settings" section shape it and what closing it writes back. A test stores values with Store
 * before Load, then checks pane docks, sizes, check marks and the bug log. Tests of the close path
 * overwrite every unload key with a sentinel just before closing, so any key still holding it
 * afterwards was not written. The selected node, the explorer node list and the toolbar flags are
 * globals shared with the window, so cleanup resets them after every test function.
 */
#include "core/MainToolbars.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/SelectedNode.h"
#include "core/ui/Twips.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/PaneDock.h"
#include "platform/Settings.h"
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>
#include <QtTest>

namespace {

// Sentinel that Stored also returns for a missing key. After the unload keys are overwritten with
// it, a key still equal to it was left alone by the close.
const QString kUnwritten = QStringLiteral("unwritten");
// The eleven keys the close may write. They are listed once so the matrix test can check each key
// both ways: written when expected, untouched otherwise.
const QStringList kUnloadKeys = {"MainLeft",          "MainTop",         "MainWidth",       "MainHeight",
                                 "RightWidth",        "LeftWidth",       "PropertiesAlign", "ExplorerAlign",
                                 "PropertiesVisible", "ExplorerVisible", "LastNode"};

QString Stored(const QString& key)
{
    // Reads from the "Settings" section, falling back to the sentinel when the key is absent.
    return Settings::GetSetting("Settings", key, kUnwritten);
}

void Store(const QString& key, const QString& value)
{
    Settings::SaveSetting("Settings", key, value);
}

// A child window that refuses to close while `keep` is set.
class StubbornChild : public QWidget
{
public:
    bool keep = true;

protected:
    // Ignoring the event leaves the widget open and vetoes the close; accepting lets it go.
    void closeEvent(QCloseEvent* event) override { keep ? event->ignore() : event->accept(); }
};

}  // namespace

class tst_MainWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, including after every data row. Without it, a
    // node selected or a toolbar toggled in one test would leak into the next.
    void cleanup()
    {
        SetSelectedNode({});
        gExplorerNodes().Clear();
        gMainToolbars() = MainToolbars();
    }

    // This test stores nothing before loading. It expects the window at 1000 twips from each edge,
    // 6500 twips square, properties on the right, explorer on the left, and search at the bottom
    // but hidden.
    void firstStart()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        // Each axis goes through Pixels with its own orientation, so the expected point is built
        // the same way the window's position would be.
        QCOMPARE(window->pos(), QPoint(Pixels(window, 1000), Pixels(window, 1000, Qt::Vertical)));
        QCOMPARE(window->size(), QSize(Pixels(window, 6500), Pixels(window, 6500, Qt::Vertical)));
        QCOMPARE(window->dockWidgetArea(window->Pane("frmProperties")), Qt::RightDockWidgetArea);
        QCOMPARE(window->dockWidgetArea(window->Pane("frmExplorer")), Qt::LeftDockWidgetArea);
        QCOMPARE(window->dockWidgetArea(window->Pane("frmSelection")), Qt::BottomDockWidgetArea);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->Pane("frmProperties")->isVisible());
        QVERIFY(window->Pane("frmExplorer")->isVisible());
        QVERIFY(!window->Pane("frmSelection")->isVisible());
        QVERIFY(window->Action("mnuViewProperties")->isChecked());
        QVERIFY(window->Action("mnuViewTestPlanExplorer")->isChecked());
        // The View menu item and the "Properties" action both track the same pane, so both must be
        // checked while it shows.
        QVERIFY(window->Action("Properties")->isChecked());
        // Panes never float.
        QVERIFY(!(window->Pane("frmExplorer")->features() & QDockWidget::DockWidgetFloatable));
        // The root, current once the tree is built, names no test plan.
        QCOMPARE(window->PanelText(3), QString());
        // No bug-log entries means no step of the load raised an error.
        QCOMPARE(fixture.Environment.BugLogEntries(), 0);
        // Editing commands are off until a description opens.
        QVERIFY(!window->Action("mnuEditCut")->isEnabled());
    }

    // Stored side widths below 500 twips are raised to 500, and anything from 500 up is kept. For
    // example, "200" reads as 500.0 and "501" as 501.0.
    void sideWidthHasAMinimum_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("twips");
        QTest::newRow("200") << "200" << 500.0;
        QTest::newRow("500") << "500" << 500.0;
        QTest::newRow("501") << "501" << 501.0;
        QTest::newRow("4000") << "4000" << 4000.0;
    }

    void sideWidthHasAMinimum()
    {
        QFETCH(QString, stored);
        QFETCH(double, twips);
        MainWindowFixture fixture;
        Store("RightWidth", stored);
        Store("LeftWidth", stored);
        Store("MainWidth", "10000");
        // Read is checked directly first, before any window exists, so the floor is tested apart
        // from the dock layout.
        QCOMPARE(MainLayout::Read().RightWidth, twips);
        QCOMPARE(MainLayout::Read().LeftWidth, twips);
        // The window is measured on the right side alone: both wide sides would squeeze the middle.
        Store("LeftWidth", "500");
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        PaneDock* pane = window->Pane("frmProperties");
        // The dock cannot shrink below its own minimum size hint. If 500 twips comes to fewer
        // pixels than that hint, the hint is the width to expect.
        const int wanted = std::max(Pixels(window, twips), pane->minimumSizeHint().width());
        // QTRY_COMPARE polls until the dock layout settles after show.
        QTRY_COMPARE(pane->width(), wanted);
    }

    // Side codes follow the row names: 4 is right, 3 is left, 2 is bottom and 1 is top. The
    // visibility keys and LastNode are always written. Position and size are skipped when
    // minimized. An Align key is written only for a shown pane. A width is written only when a
    // shown pane sits on that side and the window is not minimized.
    void unloadWritesItsMatrix_data()
    {
        QTest::addColumn<int>("propertiesSide");
        QTest::addColumn<bool>("propertiesShown");
        QTest::addColumn<int>("explorerSide");
        QTest::addColumn<bool>("explorerShown");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<QStringList>("written");
        const QStringList always = {"PropertiesVisible", "ExplorerVisible", "LastNode"};
        const QStringList place = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
        QTest::newRow("both shown on their sides")
            << 4 << true << 3 << true << false
            << (always + place + QStringList{"RightWidth", "LeftWidth", "PropertiesAlign", "ExplorerAlign"});
        QTest::newRow("properties hidden")
            << 4 << false << 3 << true << false << (always + place + QStringList{"LeftWidth", "ExplorerAlign"});
        QTest::newRow("properties at the bottom")
            << 2 << true << 3 << true << false
            << (always + place + QStringList{"LeftWidth", "PropertiesAlign", "ExplorerAlign"});
        QTest::newRow("properties on top, explorer hidden")
            << 1 << true << 3 << false << false << (always + place + QStringList{"PropertiesAlign"});
        QTest::newRow("both on the left")
            << 3 << true << 3 << true << false
            << (always + place + QStringList{"LeftWidth", "PropertiesAlign", "ExplorerAlign"});
        QTest::newRow("minimized") << 4 << true << 3 << true << true
                                   << (always + QStringList{"PropertiesAlign", "ExplorerAlign"});
    }

    void unloadWritesItsMatrix()
    {
        QFETCH(int, propertiesSide);
        QFETCH(bool, propertiesShown);
        QFETCH(int, explorerSide);
        QFETCH(bool, explorerShown);
        QFETCH(bool, minimized);
        QFETCH(QStringList, written);
        MainWindowFixture fixture;
        Store("PropertiesAlign", QString::number(propertiesSide));
        Store("ExplorerAlign", QString::number(explorerSide));
        // Shown is stored as "-1" and hidden as "0", and the close must write them back in the
        // same form.
        Store("PropertiesVisible", propertiesShown ? "-1" : "0");
        Store("ExplorerVisible", explorerShown ? "-1" : "0");
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (minimized)
            window->setWindowState(Qt::WindowMinimized);
        // Overwriting after the load and before the close leaves only what the close itself writes
        // differing from the sentinel.
        for (const QString& key : kUnloadKeys)
            Store(key, kUnwritten);
        QVERIFY(window->close());
        for (const QString& key : kUnloadKeys)
            QVERIFY2((Stored(key) != kUnwritten) == written.contains(key), qPrintable(key + " = " + Stored(key)));
        QCOMPARE(Stored("PropertiesVisible"), QString(propertiesShown ? "-1" : "0"));
        QCOMPARE(Stored("ExplorerVisible"), QString(explorerShown ? "-1" : "0"));
        // The build left the root as the current node.
        QCOMPARE(Stored("LastNode"), QString("Root"));
        if (written.contains("PropertiesAlign"))
            QCOMPARE(Stored("PropertiesAlign"), QString::number(propertiesSide));
        if (written.contains("ExplorerAlign"))
            QCOMPARE(Stored("ExplorerAlign"), QString::number(explorerSide));
        // Each written position or width must parse as a number, not just differ from the
        // sentinel.
        for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight", "RightWidth", "LeftWidth"})
            if (written.contains(key))
                QVERIFY2(SettingNumber(Stored(key)).has_value(), qPrintable(key));
    }

    // Round trip: values stored before load must come back from the close within one pixel's worth
    // of twips.
    void unloadKeepsTheSizeItRestored()
    {
        MainWindowFixture fixture;
        Store("MainLeft", "1500");
        Store("MainWidth", "9000");
        Store("RightWidth", "4000");
        Store("LeftWidth", "500");
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Waits for the right pane to reach its 4000-twip width, so the close reads a settled
        // layout.
        QTRY_COMPARE(window->Pane("frmProperties")->width(), Pixels(window, 4000));
        // Selecting a sub-test node before the close makes LastNode "S1" instead of the root.
        SelectSubTestNode();
        QVERIFY(window->close());
        // Pixels round: what comes back lies within one pixel of what was stored.
        const double pixel = Twips(window, 1);
        QVERIFY(std::abs(SettingNumber(Stored("MainLeft")).value() - 1500) <= pixel);
        QVERIFY(std::abs(SettingNumber(Stored("MainWidth")).value() - 9000) <= pixel);
        QVERIFY(std::abs(SettingNumber(Stored("RightWidth")).value() - 4000) <= pixel);
        QCOMPARE(Stored("LastNode"), QString("S1"));
    }

    // Each non-numeric value logs exactly one entry. A numeric side outside the known codes, "9",
    // logs nothing, yet the checks below expect the default right dock.
    void badStoredValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("logged");
        QTest::newRow("top not a number") << "MainTop"
                                          << "abc" << 1;
        QTest::newRow("width not a number") << "MainWidth"
                                            << "6500twips" << 1;
        QTest::newRow("visibility not a number") << "PropertiesVisible"
                                                 << "yes" << 1;
        QTest::newRow("side width not a number") << "RightWidth"
                                                 << "wide" << 1;
        QTest::newRow("side out of range") << "PropertiesAlign"
                                           << "9" << 0;
        QTest::newRow("side not a number") << "PropertiesAlign"
                                           << "right" << 1;
    }

    // A bad value costs its own key only: the rest of the load runs.
    void badStoredValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, logged);
        MainWindowFixture fixture;
        Store(key, value);
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        QCOMPARE(fixture.Environment.BugLogEntries(), logged);
        if (logged)
            QVERIFY(fixture.Environment.BugLog().contains("Error_MDIForm_Load : "));
        // Whatever key was spoiled, the defaults still apply: docks on their first-start sides,
        // the View check, Cut disabled, the seven font sizes and the 6500-twip size.
        QCOMPARE(window->dockWidgetArea(window->Pane("frmProperties")), Qt::RightDockWidgetArea);
        QCOMPARE(window->dockWidgetArea(window->Pane("frmExplorer")), Qt::LeftDockWidgetArea);
        QVERIFY(window->Action("mnuViewProperties")->isChecked());
        QVERIFY(!window->Commands().Enabled("mnuEditCut"));
        QCOMPARE(window->findChild<QComboBox*>("cboFontSize")->count(), 7);
        QCOMPARE(window->size(), QSize(Pixels(window, 6500), Pixels(window, 6500, Qt::Vertical)));
    }

    // Extreme stored values far off screen and wider than any screen must still give a window that
    // fits the available width and overlaps the screen.
    void windowComesBackOnTheScreen()
    {
        MainWindowFixture fixture;
        Store("MainLeft", "-900000");
        Store("MainTop", "900000");
        Store("MainWidth", "9000000");
        Store("MainHeight", "400");
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        const QRect screen = window->screen()->availableGeometry();
        QVERIFY(window->width() <= screen.width());
        QVERIFY2(screen.intersects(QRect(window->pos(), window->size())),
                 qPrintable(QString("%1,%2").arg(window->x()).arg(window->y())));
        // Pulling the window back onto the screen is not logged as an error.
        QCOMPARE(fixture.Environment.BugLogEntries(), 0);
    }

    // The search pane has no View command, so its row only checks that the close button hides it.
    void paneClosedByItsButton_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("command");
        QTest::newRow("properties") << "frmProperties"
                                    << "mnuViewProperties";
        QTest::newRow("explorer") << "frmExplorer"
                                  << "mnuViewTestPlanExplorer";
        QTest::newRow("search") << "frmSelection"
                                << "";
    }

    void paneClosedByItsButton()
    {
        QFETCH(QString, pane);
        QFETCH(QString, command);
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        PaneDock* dock = window->Pane(pane);
        // Search starts hidden, so each dock is shown explicitly before its close button is
        // clicked.
        dock->show();
        // Qt gives a QDockWidget's built-in title-bar close button this object name.
        auto* button = dock->findChild<QAbstractButton*>("qt_dockwidget_closebutton");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!dock->isVisible());
        // Closing one pane unchecks only its own actions; those of the other panes stay checked.
        QCOMPARE(window->Action("mnuViewProperties")->isChecked(), pane != "frmProperties");
        QCOMPARE(window->Action("Properties")->isChecked(), pane != "frmProperties");
        QCOMPARE(window->Action("mnuViewTestPlanExplorer")->isChecked(), pane != "frmExplorer");
        if (command.isEmpty())
            return;
        // Its View item brings it back, checked.
        window->Action(command)->trigger();
        QVERIFY(dock->isVisible());
        QVERIFY(window->Action(command)->isChecked());
    }

    // The table band starts hidden and unflagged. Two rounds show that turning it on again still
    // puts it on its own row, after a toolbar break below the format band, and that the global
    // flag follows each toggle.
    void tableBandOnItsOwnRow()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        window->resize(1200, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QToolBar* format = window->Band("tlbFormat");
        QToolBar* table = window->Band("tlbTable");
        QVERIFY(!table->isVisible());
        QVERIFY(!window->Action("mnuViewToolBarTable")->isChecked());
        QVERIFY(!gMainToolbars().mnuViewToolBarTable);
        for (int round = 0; round < 2; ++round) {
            window->Action("mnuViewToolBarTable")->trigger();
            QVERIFY(table->isVisible());
            QVERIFY(gMainToolbars().mnuViewToolBarTable);
            QVERIFY(window->toolBarBreak(table));
            // The table band's top at or below the format band's bottom means it sits on a
            // separate row. It is polled because the toolbar layout settles after show.
            QTRY_VERIFY(table->y() >= format->y() + format->height());
            window->Action("mnuViewToolBarTable")->trigger();
            QVERIFY(!table->isVisible());
            QVERIFY(!gMainToolbars().mnuViewToolBarTable);
        }
        // The Edit band's flag follows its check mark too.
        window->Action("mnuviewToolBarEdit")->trigger();
        QVERIFY(!window->Band("tlbEdit")->isVisible());
        QVERIFY(!gMainToolbars().mnuviewToolBarEdit);
    }

    // The close asks child windows in turn. One that refuses cancels the whole exit, and nothing
    // is written to settings until every child has closed.
    void childWindowThatStaysOpenCancelsTheExit()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        window->show();
        auto* first = new StubbornChild;
        first->keep = false;
        auto* second = new StubbornChild;
        auto* third = new StubbornChild;
        third->keep = false;
        for (QWidget* child :
             {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(third)})
            window->MdiArea()->addSubWindow(child)->show();
        for (const QString& key : kUnloadKeys)
            Store(key, kUnwritten);
        // QWidget::close returns false when the close event was ignored.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        // Newest first: the third went, the second stayed, the first was not asked.
        QCOMPARE(window->MdiArea()->subWindowList().size(), 2);
        // A cancelled exit must leave every unload key untouched.
        for (const QString& key : kUnloadKeys)
            QCOMPARE(Stored(key), kUnwritten);
        second->keep = false;
        QVERIFY(window->close());
        // Once the last child lets go, the close completes and writes. The explorer was visible by
        // default, so "-1" is stored.
        QCOMPARE(Stored("ExplorerVisible"), QString("-1"));
    }

private:
    // Replaces the global tree with a root "R" and one child "S1", then selects the child, so the
    // close records "S1" as LastNode.
    static void SelectSubTestNode()
    {
        gExplorerNodes().Clear();
        gExplorerNodes().Add({}, "R", "Database", 1);
        gExplorerNodes().Add("R", "S1", "Alpha", 4);
        SetSelectedNode("S1");
    }
};

// QTEST_MAIN supplies main() and runs each private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_MainWindowLayout)
#include "tst_MainWindowLayout.moc"
