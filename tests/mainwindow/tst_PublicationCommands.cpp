#include "CommandWindow.h"
#include "ModelFixture.h"

#include "core/services/ExplorerNodes.h"
#include "core/services/SelectedNode.h"
#include "mainwindow/ExplorerTreeView.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/Settings.h"

#include <QDir>
#include <QtTest>

namespace {

const QString kProcedure = "Eqpt1~10~10|20|1~20|21|1~21|31|1$";
const QString kSucceeded = "HTML generation is realized successfully.";
const QString kFailed = "An error occurred generating HTML document.";

QString PublicationFolder()
{
    return Settings::GetSetting("Settings", "PublicationFolder", "(unset)");
}

}  // namespace

// Test Plan > Publication > HTML on the stored tree.
class tst_PublicationCommands : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        SetSelectedNode({});
        gExplorerNodes().Clear();
    }

    void selection_data();
    void selection();
    void html_data();
    void html();
    void frameSetOverReadOnlyFile();
    void cancelledAndFailed();
};

void tst_PublicationCommands::selection_data()
{
    QTest::addColumn<QString>("node");  // "" none
    QTest::newRow("none") << "";
    QTest::newRow("root") << "Root";
    QTest::newRow("configuration") << "Eqpt1";
}

// Below a test plan nothing is published, and no dialog opens.
void tst_PublicationCommands::selection()
{
    QFETCH(QString, node);
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    SetSelectedNode({});
    if (!node.isEmpty())
        window.Select(node);
    else
        window.fixture.Window().Explorer()->tvTestPlan()->setCurrentIndex({});
    window.Run("mnuExportHTML");
    QCOMPARE(window.Messages(), QStringList{"Select a test plan in the Explorer."});
    QCOMPARE(window.fixture.Prompts.History().size(), 1);
    QCOMPARE(window.fixture.Prompts.History().constFirst().icon, Prompts::Icon::Information);
}

void tst_PublicationCommands::html_data()
{
    QTest::addColumn<QString>("multiPages");  // "(unset)": the default
    QTest::addColumn<bool>("site");
    QTest::newRow("0: one document") << "0" << false;
    QTest::newRow("1: framed site") << "1" << true;
    QTest::newRow("x: framed site") << "x" << true;
    QTest::newRow("default: framed site") << "(unset)" << true;
}

// A procedure deep in a plan publishes the whole plan, as one document or as a frame set with
// the site beside it; a name typed without extension gets ".htm", and the folder is kept.
void tst_PublicationCommands::html()
{
    QFETCH(QString, multiPages);
    QFETCH(bool, site);
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    if (multiPages != "(unset)")
        Settings::SaveSetting("Options", "MultiPages", multiPages);
    window.Select(kProcedure);
    QTemporaryDir dir;
    window.fixture.Prompts.Push(dir.filePath("plan"));
    window.Run("mnuExportHTML");
    QCOMPARE(window.Messages(), QStringList{kSucceeded});
    const ScriptedPrompts::Shown& dialog = window.fixture.Prompts.History().constFirst();
    QCOMPARE(dialog.caption, QString("Export HTML file"));
    QCOMPARE(dialog.filter, QString("HTML (*.htm)"));
    QCOMPARE(dialog.folder, gTempPath);
    QCOMPARE(PublicationFolder(), dir.path());
    // The site's writer moves the strip on as well.
    QCOMPARE(window.strip.mid(0, 3), (QStringList{"shown", "10", "20"}));
    QCOMPARE(window.strip.mid(window.strip.size() - 3), (QStringList{"100", "hidden", "0"}));
    QVERIFY(!Hourglass::IsSet());
    QCOMPARE(window.fixture.Environment.BugLogEntries(), 0);

    const QString written = CommandWindow::Read(dir.filePath("plan.htm"));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    if (site) {
        QCOMPARE(written, QString("<HTML>\r\n"
                                  "<FRAMESET COLS=\"200,*\"FRAMEBORDER=\"0\" BORDER=\"no\" FRAMESPACING=\"0\">\r\n"
                                  "<FRAME SRC=\"Explorer.htm\">\r\n"
                                  "<FRAME Name = \"Content\"SRC=\"MainTestPlan10.htm\">\r\n"
                                  "</FRAMESET>\r\n"
                                  "</HTML>\r\n"));
        QVERIFY(files.contains("Explorer.htm"));
        QVERIFY(CommandWindow::Read(dir.filePath("MainTestPlan10.htm")).contains("Other title"));
        QVERIFY(files.contains("SubTest21.htm"));
    } else {
        QCOMPARE(files, QStringList{"plan.htm"});
        for (const char* title : {"1 Shared title", "1.1 Twice title", "1.2 Twice title", "2 Other title"})
            QVERIFY2(written.contains(title), title);
    }

    // The next dialog starts in the folder of the last file.
    window.fixture.Prompts.ClearHistory();
    window.fixture.Prompts.Push(QVariant());
    window.Run("mnuExportHTML");
    QCOMPARE(window.fixture.Prompts.History().constFirst().folder, dir.path());
}

// The frame set is written over a read-only file, which is left writable.
void tst_PublicationCommands::frameSetOverReadOnlyFile()
{
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    Settings::SaveSetting("Options", "MultiPages", "1");
    window.Select("Eqpt1~11");
    QTemporaryDir dir;
    const QString target = dir.filePath("site.htm");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old frame set");
    }
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    window.fixture.Prompts.Push(target);
    window.Run("mnuExportHTML");
    QCOMPARE(window.Messages(), QStringList{kSucceeded});
    QVERIFY(CommandWindow::Read(target).contains("MainTestPlan11.htm"));
    QVERIFY(QFileInfo(target).permissions() & QFile::WriteOwner);
    QVERIFY(CommandWindow::Read(dir.filePath("MainTestPlan11.htm")).contains("Shared title"));
}

// Cancelled: nothing said, logged or kept. A plan that is not in the database: the failure
// message and its entry, nothing written, the strip hidden.
void tst_PublicationCommands::cancelledAndFailed()
{
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    Settings::SaveSetting("Settings", "PublicationFolder", "/nowhere/before");
    window.Select("Eqpt1~10");
    window.fixture.Prompts.Push(QVariant());
    window.Run("mnuExportHTML");
    QCOMPARE(window.Messages(), QStringList{});
    QCOMPARE(window.fixture.Prompts.History().constFirst().folder, QString("/nowhere/before"));
    QCOMPARE(PublicationFolder(), QString("/nowhere/before"));
    QCOMPARE(window.fixture.Environment.BugLogEntries(), 0);
    QCOMPARE(window.strip, QStringList{});

    // The plan went from the database after the tree was read.
    ModelFixture::Run("DELETE FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = 11");
    ModelFixture::Run("DELETE FROM CONFIGURATION_LINKS WHERE ID_TESTPLAN = 11");
    ModelFixture::Run("DELETE FROM TESTPLAN WHERE ID = 11");
    window.Select("Eqpt1~11");
    QTemporaryDir dir;
    for (const char* pages : {"0", "1"}) {
        Settings::SaveSetting("Options", "MultiPages", pages);
        window.fixture.Prompts.ClearHistory();
        window.fixture.Environment.ClearBugLog();
        window.fixture.Prompts.Push(dir.filePath("gone.htm"));
        window.Run("mnuExportHTML");
        QCOMPARE(window.Messages(), QStringList{kFailed});
        QCOMPARE(window.fixture.Prompts.History().constLast().icon, Prompts::Icon::Critical);
        QVERIFY(window.fixture.Environment.BugLog().contains("Error_ExportHTML : "));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
        QCOMPARE(window.strip.mid(window.strip.size() - 2), (QStringList{"hidden", "0"}));
        QVERIFY(!Hourglass::IsSet());
    }
}

QTEST_MAIN(tst_PublicationCommands)
#include "tst_PublicationCommands.moc"
