/*
 * Drives the main MDI window and its shell through Qt Test. Each slot builds a TestEnvironment,
 * makes a frmMdi or MainWindowShell, and checks the title, the tag, the tabbed view and the status
 * bar panels read through PanelText. The database panel, number 2, is followed across provider
 * settings, a failed open, and a connection the frmConnection dialog refuses, with gConnection()
 * as the state the window and the tests share. The shell must make one window however often it is
 * shown, and destroy it on unload.
 */
#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/ui/frmConnection.h"
#include "mainwindow/frmMdi.h"
#include "mainwindow/MainWindowShell.h"
#include "platform/Hourglass.h"
#include "platform/Settings.h"
#include "DayWindow.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QStatusBar>
#include <QtTest>

class tst_frmMdi : public QObject
{
    Q_OBJECT

private slots:
    void shellHasCaptionTagTabsAndPanels();
    void databasePanelFollowsProvider_data();
    void databasePanelFollowsProvider();
    void refusedConnectionKeepsDatabaseInUseShown_data();
    void refusedConnectionKeepsDatabaseInUseShown();
    void shellShowsOneWindowAndUnloadsIt();
    void panelsShowMarkupAsText();
};

void tst_frmMdi::shellHasCaptionTagTabsAndPanels()
{
    TestEnvironment env;
    // The hourglass is set before the window is built, so the last check can show that building
    // the window clears it.
    Hourglass::Set();
    const DayWindow days;
    frmMdi window;
    QCOMPARE(window.windowTitle(), QString("Koravel"));
    QCOMPARE(window.Tag, QString("Main Form"));
    QCOMPARE(window.MdiArea()->viewMode(), QMdiArea::TabbedView);
    QCOMPARE(window.PanelText(1), QString("Koravel"));
    QCOMPARE(window.PanelText(3), QString("Current test plan"));
    QCOMPARE(window.PanelText(4), QString("Current test plan item"));
    // Panel 5 holds a day in the locale's short format, checked against the DayWindow taken before
    // the window was built.
    KORAVEL_COMPARE_DAY_TEXT(days, window.PanelText(5),
                             [](const QDate& day) { return QLocale().toString(day, QLocale::ShortFormat); });
    window.SetPanelText(4, "Procedure 3");
    QCOMPARE(window.PanelText(4), QString("Procedure 3"));
    // Loading the window ends the hourglass that start-up set.
    QVERIFY(!Hourglass::IsSet());
}

void tst_frmMdi::databasePanelFollowsProvider_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("dsn");  // the panel shows the data source name, not the file
    // Each row pairs a provider setting with whether the panel should name the DSN; the row named
    // other provider expects the panel's own caption instead of either.
    QTest::newRow("file") << "3" << false;
    QTest::newRow("server") << "2" << false;
    QTest::newRow("odbc") << "5" << true;
    QTest::newRow("other provider") << "7" << false;
}

// The panel names the database once one is open, and nothing while none is: a start-up whose
// database did not open must not look connected.
void tst_frmMdi::databasePanelFollowsProvider()
{
    QFETCH(QString, provider);
    QFETCH(bool, dsn);
    TestEnvironment env;
    Settings::SaveSetting("DataBase", "Provider", provider);
    TestDatabase db(QStringLiteral("sqlite"));
    // The connection is closed before the window exists, so the window starts with no database
    // open and panel 2 must read empty.
    gConnection().Close();
    gConnection().DataSource = "/data/plans.db";
    gConnection().DSN = "PlansDsn";
    frmMdi window;
    QCOMPARE(window.PanelText(2), QString());
    QVERIFY2(db.Open(), qPrintable(db.Error()));
    // A provider that names neither keeps the panel's caption.
    QCOMPARE(window.PanelText(2), provider == "7" ? QString("Current database")
                                  : dsn           ? QString("PlansDsn")
                                                  : db.FilePath());
    // A failed open leaves it empty again.
    gConnection().DataSource = env.Path("missing.db");
    // DataOpen on a path that does not exist fails, and the window must clear panel 2 on that
    // failure.
    QVERIFY(!gConnection().DataOpen());
    QCOMPARE(window.PanelText(2), QString());
}

void tst_frmMdi::refusedConnectionKeepsDatabaseInUseShown_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("table");  // made in the file first
    // The first row writes 100 copies of a text line, a file that is not a database. The other
    // rows start from an empty file, and the last two make one table in it through a separate
    // AdoConnection before the dialog sees it.
    QTest::newRow("another program's file") << QByteArray("Not the pages of a database.\n").repeated(100)
                                             << QString();
    QTest::newRow("empty file, No to the tables") << QByteArray() << QString();
    QTest::newRow("another program's database") << QByteArray() << "CREATE TABLE NOTES (ID INTEGER, BODY TEXT)";
    QTest::newRow("part of our tables") << QByteArray() << "CREATE TABLE CONFIGURATION (ID INTEGER)";
}

// The dialog opens the chosen file before it can tell it is not ours; once refused, the program is
// back on the database in use, and the panel names that one, as the setting and the explorer do.
void tst_frmMdi::refusedConnectionKeepsDatabaseInUseShown()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, table);
    TestEnvironment env;
    ScriptedPrompts prompts;
    Settings::SaveSetting("DataBase", "Provider", "3");
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY2(db.Open(), qPrintable(db.Error()));
    // The database in use is given the full schema, while the chosen file gets at most one table;
    // CreateSchema must report 0.
    QCOMPARE(kvlDatabase().CreateSchema(gConnection()), 0);
    frmMdi window;
    QCOMPARE(window.PanelText(2), db.FilePath());
    const QString chosen = env.Path("chosen.db");
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (!table.isEmpty()) {
        AdoConnection other;
        QVERIFY(other.OpenAccess(chosen));
        other.Run(table);
        other.Close();
    }
    frmConnection dialog(&window);
    dialog.txtDatabase->setText(chosen);
    // cmdApply_Click must return 1 for every row; afterwards DataSource and the open state must be
    // the ones from before the dialog.
    QCOMPARE(dialog.cmdApply_Click(), 1);
    QCOMPARE(gConnection().DataSource, db.FilePath());
    QVERIFY(gConnection().IsOpen());
    QCOMPARE(window.PanelText(2), db.FilePath());
}

void tst_frmMdi::shellShowsOneWindowAndUnloadsIt()
{
    TestEnvironment env;
    MainWindowShell shell;
    QVERIFY(!shell.IsMainWindowShown());
    shell.ShowMainWindow();
    frmMdi* first = shell.MainWindow();
    // A second ShowMainWindow must reuse the first window, so the pointer stays the same.
    shell.ShowMainWindow();
    QCOMPARE(shell.MainWindow(), first);
    QVERIFY(shell.IsMainWindowShown());
    // QPointer becomes null when the window is destroyed. QTRY_VERIFY keeps running the event loop
    // until that happens, so a deletion deferred to the loop still passes.
    QPointer<frmMdi> watch(first);
    shell.UnloadWindows();
    QVERIFY(!shell.IsMainWindowShown());
    QTRY_VERIFY(watch.isNull());
}

void tst_frmMdi::panelsShowMarkupAsText()
{
    TestEnvironment env;
    frmMdi window;
    const QString path = "/data/<b>plans</b>.db";
    // The path carries HTML tags. Every panel label must be set to plain text, so the tags show as
    // characters and PanelText returns the same string.
    window.SetPanelText(2, path);
    const QList<QLabel*> panels = window.sbStatusBar()->findChildren<QLabel*>();
    // 5 is the count of labels found anywhere under the status bar, so an extra label there would
    // fail this check.
    QCOMPARE(panels.size(), 5);
    for (const QLabel* panel : panels)
        QCOMPARE(panel->textFormat(), Qt::PlainText);
    QCOMPARE(window.PanelText(2), path);
}

QTEST_MAIN(tst_frmMdi)
#include "tst_frmMdi.moc"
