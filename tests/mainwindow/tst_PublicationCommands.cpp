#include "CommandWindow.h"
#include "ModelFixture.h"

#include "core/services/ExplorerNodes.h"
#include "core/services/SelectedNode.h"
#include "core/ui/frmOptions.h"
#include "mainwindow/ExplorerTreeView.h"
#include "model/Result.h"
#include "publishing/HTMLTemplate.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/OfficeDocument.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString kProcedure = "Eqpt1~10~10|20|1~20|21|1~21|31|1$";
const QString kSucceeded = "HTML generation is realized successfully.";
const QString kFailed = "An error occurred generating HTML document.";
const QString kWordSucceeded = "The word generation is realized successfully.";
const QString kWordFailed = "An error occurred generating word document.\r\n";
const QByteArray kPrevious = "the previous document";
const QByteArray kOle2 = QByteArray::fromHex("d0cf11e0a1b11ae1");

QString PublicationFolder()
{
    return Settings::GetSetting("Settings", "PublicationFolder", "(unset)");
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The page the Word and RTF commands convert, in the temp folder.
QString WorkFile(const QString& planId)
{
    return QDir(gTempPath).filePath("TestPlan" + planId + ".htm");
}

// Runs without LibreOffice on the PATH while it lives.
class NoOffice
{
public:
    NoOffice() : m_path(qgetenv("PATH")) { qputenv("PATH", m_bin.path().toLocal8Bit()); }
    ~NoOffice() { qputenv("PATH", m_path); }

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};

}  // namespace

// Test Plan > Publication > HTML, Word and RTF on the stored tree.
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
    void frameSetNamedLikeAPage_data();
    void frameSetNamedLikeAPage();
    void cancelledAndFailed();
    void word_data();
    void word();
    void officeDocuments();
    void linksLeftOutTold_data();
    void linksLeftOutTold();
};

void tst_PublicationCommands::selection_data()
{
    QTest::addColumn<QString>("node");  // "" none
    QTest::addColumn<QString>("command");
    for (const char* command : {"mnuExportHTML", "mnuExportWord", "mnuExportRTF"}) {
        QTest::addRow("%s, none", command) << "" << command;
        QTest::addRow("%s, root", command) << "Root" << command;
        QTest::addRow("%s, configuration", command) << "Eqpt1" << command;
    }
}

// Below a test plan nothing is published, and no dialog opens.
void tst_PublicationCommands::selection()
{
    QFETCH(QString, node);
    QFETCH(QString, command);
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    SetSelectedNode({});
    if (!node.isEmpty())
        window.Select(node);
    else
        window.fixture.Window().Explorer()->tvTestPlan()->setCurrentIndex({});
    window.Run(command);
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
    QTest::newRow("2: framed site") << "2" << true;
    QTest::newRow("-1: framed site") << "-1" << true;
    QTest::newRow("True: framed site") << "True" << true;
    QTest::newRow("False: one document") << "False" << false;
    QTest::newRow("empty: framed site, the default") << "" << true;
    QTest::newRow("x: framed site, the default") << "x" << true;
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
    // The options dialog shows the choice the export makes.
    QCOMPARE(frmOptions().chkMultiPages->isChecked(), site);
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
        // The sub-test linked twice has a page per occurrence.
        QVERIFY(files.contains("SubTest21_1.htm"));
        QVERIFY(files.contains("SubTest21_2.htm"));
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

// A frame set named like a page of its own site would be written over by that page: refused
// before anything is written, whatever the case of the name.
void tst_PublicationCommands::frameSetNamedLikeAPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("navigation") << "Explorer.htm";
    QTest::newRow("main page") << "MainTestPlan11.htm";
    QTest::newRow("other case") << "maintestplan11.HTM";
    QTest::newRow("sub-test") << "SubTest21.htm";
    QTest::newRow("occurrence") << "SubTest21_2.htm";
    QTest::newRow("procedure") << "Procedure3_21_1.htm";
}

void tst_PublicationCommands::frameSetNamedLikeAPage()
{
    QFETCH(QString, name);
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    Settings::SaveSetting("Options", "MultiPages", "1");
    window.Select("Eqpt1~11");
    QTemporaryDir dir;
    window.fixture.Prompts.Push(dir.filePath(name));
    window.Run("mnuExportHTML");
    QCOMPARE(window.Messages(),
             QStringList{"\"" + name + "\" is the name of one of the site's own pages: choose another file name."});
    QCOMPARE(window.fixture.Prompts.History().constLast().icon, Prompts::Icon::Critical);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});

    // The one-file document has no pages beside it: any name serves.
    Settings::SaveSetting("Options", "MultiPages", "0");
    window.fixture.Prompts.ClearHistory();
    window.fixture.Prompts.Push(dir.filePath(name));
    window.Run("mnuExportHTML");
    QCOMPARE(window.Messages(), QStringList{kSucceeded});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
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

void tst_PublicationCommands::word_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fault");  // "cancel", "office" (none on the PATH), "plan" (gone)
    QTest::addColumn<QString>("extension");
    for (const auto& [command, extension] : {std::pair{"mnuExportWord", "doc"}, std::pair{"mnuExportRTF", "rtf"}}) {
        QTest::addRow("%s: cancelled", command) << command << "cancel" << extension;
        QTest::addRow("%s: no office", command) << command << "office" << extension;
        QTest::addRow("%s: plan gone", command) << command << "plan" << extension;
    }
}

// The dialog of either command, then what a failed run leaves: the message with the reason the
// conversion gave, its entry, the previous document as it was, the strip hidden. A page is
// converted only from a plan that was found; it is read under the plan's own key in its
// configuration, whatever node was selected, so a procedure's result shows on its occurrence only.
void tst_PublicationCommands::word()
{
    QFETCH(QString, command);
    QFETCH(QString, fault);
    QFETCH(QString, extension);
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // The menu entry is live.
    QVERIFY(window.fixture.Window().Action(command)->isEnabled());
    Settings::SaveSetting("Settings", "PublicationFolder", "/nowhere/before");
    if (fault == "plan") {
        // The plan went from the database after the tree was read.
        ModelFixture::Run("DELETE FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = 11");
        ModelFixture::Run("DELETE FROM CONFIGURATION_LINKS WHERE ID_TESTPLAN = 11");
        ModelFixture::Run("DELETE FROM TESTPLAN WHERE ID = 11");
        window.Select("Eqpt1~11");
    } else {
        window.Select(kProcedure);
    }
    // Procedures show their comment.
    QCOMPARE(HTMLTemplate().Save(14,
                                 "<P>Procedure <IMG src=\"PROCEDURENAME.tag\">: "
                                 "<IMG src=\"PROCEDURECOMMENT.tag\"></P>"),
             0);
    Result played;
    played.SetKey(TreeFixture::K("Eqpt1~10~10|20|1~20|21|2~21|31|1$"));
    QCOMPARE(played.Create(), 0);
    played.SetComment("Second occurrence comment");
    QCOMPARE(played.Update(), 0);
    QTemporaryDir dir;
    const QString target = dir.filePath("plan." + extension);
    Write(target, kPrevious);
    // A name typed without extension gets the filter's.
    window.fixture.Prompts.Push(fault == "cancel" ? QVariant() : QVariant(dir.filePath("plan")));
    {
        NoOffice office;
        window.Run(command);
    }
    const ScriptedPrompts::Shown& dialog = window.First();
    QCOMPARE(dialog.kind, QString("save"));
    QCOMPARE(dialog.caption, QString("Export Word TestPlan"));
    QCOMPARE(dialog.filter, "Word (*." + extension + ")");
    QCOMPARE(dialog.folder, QString("/nowhere/before"));
    QCOMPARE(Bytes(target), kPrevious);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"plan." + extension});
    QVERIFY(!Hourglass::IsSet());
    if (fault == "cancel") {
        QCOMPARE(window.Messages(), QStringList{});
        QCOMPARE(PublicationFolder(), QString("/nowhere/before"));
        QCOMPARE(window.fixture.Environment.BugLogEntries(), 0);
        QCOMPARE(window.strip, QStringList{});
        QVERIFY(!QFile::exists(WorkFile("10")));
        return;
    }
    QCOMPARE(PublicationFolder(), dir.path());
    QCOMPARE(window.Last().icon, Prompts::Icon::Critical);
    QVERIFY(window.Logged("Error_ExportWord : 0\r\n"));
    QCOMPARE(window.strip.mid(window.strip.size() - 2), (QStringList{"hidden", "0"}));
    if (fault == "office") {
        QCOMPARE(window.Messages(), QStringList{kWordFailed + OfficeDocument::kMissingOffice});
        QVERIFY(window.Logged(OfficeDocument::kMissingOffice));
        QCOMPARE(window.strip.mid(0, 3), (QStringList{"shown", "20", "50"}));
        const QString page = CommandWindow::Read(WorkFile("10"));
        QVERIFY(page.contains("Twice title"));
        QCOMPARE(page.count("Procedure Boot: "), 2);
        QCOMPARE(page.count("Procedure Boot: Second occurrence comment"), 1);
    } else {
        QCOMPARE(window.Messages(), QStringList{kWordFailed});
        QVERIFY(!QFile::exists(WorkFile("11")));
    }
}

// A real office writes the document the user named, in the form of the command, and the next
// dialog starts in its folder.
void tst_PublicationCommands::officeDocuments()
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        QSKIP("LibreOffice is not installed: scripts/install-deps.sh installs it.");
    if (qEnvironmentVariableIsEmpty("KORAVEL_OFFICE_TESTS"))
        QSKIP("Runs under the libreoffice label: ctest -L libreoffice.");
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    window.Select(kProcedure);
    QTemporaryDir dir;
    for (const auto& [command, name] : {std::pair{"mnuExportWord", "plan"}, std::pair{"mnuExportRTF", "plan.rtf"}}) {
        window.fixture.Prompts.ClearHistory();
        window.strip.clear();
        window.fixture.Prompts.Push(dir.filePath(name));
        window.Run(command);
        QCOMPARE(window.Messages(), QStringList{kWordSucceeded});
        QCOMPARE(window.Last().icon, Prompts::Icon::Information);
        QCOMPARE(window.fixture.Environment.BugLogEntries(), 0);
        QCOMPARE(PublicationFolder(), dir.path());
        QCOMPARE(window.strip.mid(0, 3), (QStringList{"shown", "20", "50"}));
        QCOMPARE(window.strip.mid(window.strip.size() - 3), (QStringList{"100", "hidden", "0"}));
        QVERIFY(!Hourglass::IsSet());
        // The default folder, then the kept one.
        QCOMPARE(window.First().folder, QString(command) == "mnuExportWord" ? gTempPath : dir.path());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"plan.doc", "plan.rtf"}));
    QVERIFY(Bytes(dir.filePath("plan.doc")).startsWith(kOle2));
    QVERIFY(Bytes(dir.filePath("plan.rtf")).startsWith("{\\rtf"));
}

void tst_PublicationCommands::linksLeftOutTold_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("links");
    QTest::addColumn<QString>("told");
    // A Word link field ends its address at a typographic quote; an RTF one does not.
    const QString quoted = "<A href=\"http://x.invalid/a\u201D \\o \u201Ctip\">tip</A>";
    const QString plain = "<A href=\"http://example.com/\">page</A>";
    QTest::newRow("doc, links it holds") << "mnuExportWord" << plain << kWordSucceeded;
    QTest::newRow("doc, one it cannot hold")
        << "mnuExportWord" << plain + quoted
        << kWordSucceeded + "\n1 link was left out, its text kept: the document cannot hold its address.";
    QTest::newRow("doc, two it cannot hold")
        << "mnuExportWord" << quoted + plain + quoted
        << kWordSucceeded + "\n2 links were left out, their text kept: the document cannot hold their addresses.";
    QTest::newRow("rtf holds them") << "mnuExportRTF" << quoted + plain + quoted << kWordSucceeded;
}

// The message of a finished export counts the links the document could not hold.
void tst_PublicationCommands::linksLeftOutTold()
{
    QFETCH(QString, command);
    QFETCH(QString, links);
    QFETCH(QString, told);
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        QSKIP("LibreOffice is not installed: scripts/install-deps.sh installs it.");
    if (qEnvironmentVariableIsEmpty("KORAVEL_OFFICE_TESTS"))
        QSKIP("Runs under the libreoffice label: ctest -L libreoffice.");
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ?", {"<P>Links: " + links + "</P>"});
    window.Select(kProcedure);
    QTemporaryDir dir;
    window.fixture.Prompts.Push(dir.filePath("plan"));
    window.Run(command);
    QCOMPARE(window.Messages(), QStringList{told});
    QCOMPARE(window.Last().icon, Prompts::Icon::Information);
}

QTEST_MAIN(tst_PublicationCommands)
#include "tst_PublicationCommands.moc"
