/*
 * Checks that opening an item's description builds one description window per item and fills it.
 * `init` gives each backend row a fresh environment, a database with its tables, and a
 * `FakeDescriptionWindows` that holds the fake forms and records each step as a text event
 * ("create", "pictures", "show Bench"…). `Load` finds a row and calls `LoadDocument`, and
 * `AddItems` seeds one configuration, test plan, sub-test and procedure whose ids match the node
 * keys below. The tests compare the recorded events, the window fields and editor pages, the
 * pictures written under the `StoreImage` setting, the bug log on failure, and how the style list
 * gets filled.
 */
#include "FakeDescriptionWindows.h"
#include "ScriptedPrompts.h"
#include "ModelFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/DecmdCommands.h"
#include "core/HtmlPages.h"
#include "core/MainToolbars.h"
#include "core/NodeKey.h"
#include "core/OpenForms.h"
#include "model/Configuration.h"
#include "model/Procedure.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/AppFolders.h"
#include "platform/Globals.h"
#include "platform/Settings.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/PictureFolder.h"
#include "publishing/Publication.h"

#include <QUrl>
#include <QtTest>

using namespace ModelFixture;

namespace {

// Node keys are segments joined by this separator, e.g. "Eqpt1", "12", "0|5|1" for the sub-test
// occurrence.
const QString kSep = NodeKey::kSeparator;
// Occurrences in test plan 12 of configuration 1: sub-test 5 under the plan, procedure 7 under it.
const QString kSubTestKey = "Eqpt1" + kSep + "12" + kSep + "0|5|1";
// The procedure key is the sub-test key with one more segment, so procedure 7's occurrence sits
// under sub-test 5 in plan 12.
const QString kProcedureKey = kSubTestKey + kSep + "5|7|1$";

// The whole page an editor is expected to hold: the shared head, the body, then the closing tags;
// with no body it is the empty page.
QString Page(const QString& body = {})
{
    return HtmlHead(0) + body + "</BODY></HTML>";
}

// Finds the item of the kind and opens its description, as the explorer's edit command does.
int Load(const QString& kind, const QString& id, const QString& key = {})
{
    // Each kind gets its own item type; any kind not matched here is loaded as a procedure.
    if (kind == "configuration") {
        Configuration item;
        item.Find(id);
        return item.LoadDocument();
    }
    if (kind == "testplan") {
        TestPlan item;
        item.Find(id);
        return item.LoadDocument();
    }
    if (kind == "subtest") {
        SubTest item;
        item.Find(id);
        // Sub-tests and procedures need an occurrence key before loading; an empty key falls back
        // to the default occurrence in plan 12.
        item.SetKey(key.isEmpty() ? kSubTestKey : key);
        return item.LoadDocument();
    }
    Procedure item;
    item.Find(id);
    item.SetKey(key.isEmpty() ? kProcedureKey : key);
    return item.LoadDocument(3);
}

// Ids 1, 12, 5 and 7 match the ones in kSubTestKey and kProcedureKey. All four rows get the same
// description, and only the procedure's RESULT gets `expected`, which is what its second editor
// shows.
void AddItems(const QString& description, const QVariant& expected = "<P>expected</P>")
{
    Run("INSERT INTO CONFIGURATION (ID, NAME, DESCRIPTION) VALUES (1, 'Bench', ?)", {description});
    Run("INSERT INTO TESTPLAN (ID, NAME, ID_CONFIGURATION, DESCRIPTION) VALUES (12, 'Plan', 1, ?)", {description});
    Run("INSERT INTO SUBTEST (ID, NAME, DESCRIPTION) VALUES (5, 'Step', ?)", {description});
    Run("INSERT INTO PROCEDURES (ID, NAME, DESCRIPTION, RESULT) VALUES (7, 'Check', ?, ?)", {description, expected});
}

}  // namespace

// Items open their descriptions in description windows: one window per item, whole pages in the
// editors, pictures written out first, the main window's progress and refreshes.
class tst_DescriptionDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { HTMLTemplate::InstallStyleSheetLoader(); }
    // Global data: every test in the class runs once per backend row, and `init` fetches that
    // backend.
    void initTestCase_data() { TestDatabase::AddBackendRows(); }
    // Objects are built in order: environment, then database, then fake windows. `cleanup` takes
    // them down in reverse.
    void init()
    {
        QFETCH_GLOBAL(QString, backend);
        // A row skipped in init leaves its world behind; it must go before the next one comes.
        cleanup();
        m_env = std::make_unique<TestEnvironment>();
        m_db = std::make_unique<TestDatabase>(backend);
        KORAVEL_REQUIRE_BACKEND(*m_db);
        // The item tables must exist before any test inserts rows; `AddTables` returns 0 on
        // success.
        QCOMPARE(kvlDatabase().AddTables(gConnection()), 0);
        m_windows = std::make_unique<FakeDescriptionWindows>();
        // An empty style list means each row's first load asks the editor for the style names
        // again; styleListFilledOnce depends on this.
        gMainToolbars().cboStyles.SetItems({});
    }
    // Also called at the start of `init`, so it must work when the pointers are already empty.
    void cleanup()
    {
        m_windows.reset();
        m_db.reset();
        m_env.reset();
    }

    void opensOneWindowPerItem_data();
    void opensOneWindowPerItem();
    void titleCarriesTheWholeIdOnly();
    void nullColumnsGiveEmptyPages();
    void picturesOnlyWhileStoreImage_data();
    void picturesOnlyWhileStoreImage();
    void failuresAreLoggedAndLeaveNoWindow_data();
    void failuresAreLoggedAndLeaveNoWindow();
    void styleListFilledOnce_data();
    void styleListFilledOnce();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeDescriptionWindows> m_windows;
};

void tst_DescriptionDocuments::opensOneWindowPerItem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("testPlanId");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("activateEvents");

    // Non-procedure items record creation, the pictures step and the pointer change, then show and
    // properties. They have no progress events.
    const QStringList plain{"create", "pictures", "pointer"};
    QTest::newRow("configuration") << "configuration"
                                   << "1"
                                   << "Bench"
                                   << "Description Configuration : 1 "
                                   << "Configuration1.htm"
                                   << "" << (plain + QStringList{"show Bench", "properties"})
                                   << QStringList{"activate Bench"};
    QTest::newRow("test plan") << "testplan"
                               << "12"
                               << "Plan"
                               << "Description TestPlan : 12 "
                               << "TestPlan12.htm"
                               << "12" << (plain + QStringList{"show Plan", "properties"})
                               << QStringList{"activate Plan"};
    QTest::newRow("sub-test") << "subtest"
                              << "5"
                              << "Step"
                              << "Description SubTest : 5 "
                              << "SubTest5.htm"
                              << "12" << (plain + QStringList{"show Step", "properties"})
                              << QStringList{"activate Step"};
    // The procedure row differs from the others: its progress steps run from 10 to 100, it has a
    // second pictures step for the expected result, and it adds a "tabs" event. Its file name also
    // begins with "Description ".
    QTest::newRow("procedure") << "procedure"
                               << "7"
                               << "Check"
                               << "Description Procedure : 7 "
                               << "Description Procedure7.htm"
                               << "12"
                               << QStringList{"progress shown", "progress 10",  "create",          "progress 30",
                                              "pictures",       "progress 50",  "pictures",        "progress 90",
                                              "pointer",        "progress 100", "progress hidden", "show Check",
                                              "properties",     "tabs"}
                               << QStringList{"progress shown", "progress 10", "activate Check", "progress hidden"};
}

void tst_DescriptionDocuments::opensOneWindowPerItem()
{
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, file);
    QFETCH(QString, testPlanId);
    QFETCH(QStringList, events);
    QFETCH(QStringList, activateEvents);
    const QString body = "<P>About <B>it</B></P>";
    AddItems(body);

    // `TakeEvents` hands back the events recorded since the last take, so the second take below
    // sees only the second load.
    QCOMPARE(Load(kind, id), 0);
    QCOMPARE(m_windows->TakeEvents(), events);
    QCOMPARE(m_windows->Forms().size(), size_t(1));
    FakeDescriptionForm* form = m_windows->Forms().front();
    QCOMPARE(form->Caption(), name);
    QCOMPARE(form->mstrTitle, title);
    // `Tag` holds the path of the item's page file in the data folder.
    QCOMPARE(form->Tag(), QDir(AppFolders::DataFolder()).filePath(file));
    QCOMPARE(form->mstrTestPlanId, testPlanId);
    // `mstrLastSaved` is the page as loaded into the first editor, used later to tell whether the
    // text changed.
    QCOMPARE(form->edit1.DocumentHTML(), Page(body));
    QCOMPARE(form->mstrLastSaved, Page(body));
    // For a procedure the second snapshot is the expected-result page. For the other kinds it
    // repeats the description page.
    const QString second = kind == "procedure" ? Page("<P>expected</P>") : Page(body);
    QCOMPARE(form->mstrLastSaved2, second);
    if (kind == "procedure")
        QCOMPARE(form->edit2.DocumentHTML(), second);
    // The combo gets exactly the block formats the fake editor reports.
    QCOMPARE(gMainToolbars().cboStyles.Items(), m_windows->blockFormats);
    // Loading only names the document file.
    QVERIFY(!QFile::exists(form->Tag()));

    // A second request brings the open window forward and changes nothing in it.
    form->edit1.SetDocumentHTML("<P>typed</P>");
    QCOMPARE(Load(kind, id), 0);
    QCOMPARE(m_windows->TakeEvents(), activateEvents);
    QCOMPARE(m_windows->Forms().size(), size_t(1));
    QCOMPARE(form->edit1.DocumentHTML(), QString("<P>typed</P>"));
    // None of these loads writes to the bug log.
    QCOMPARE(m_env->BugLogEntries(), 0);
}

void tst_DescriptionDocuments::titleCarriesTheWholeIdOnly()
{
    AddItems("<P>d</P>");
    // Sub-test 55 has an id that starts with "5", and procedure 5 has the same id as sub-test 5.
    // These rows test that open windows are matched on the whole id and the kind.
    Run("INSERT INTO SUBTEST (ID, NAME) VALUES (55, 'Fifty-five')");
    Run("INSERT INTO PROCEDURES (ID, NAME) VALUES (5, 'Same id as the sub-test')");

    // Item 55 is open first: item 5 must not take its window for its own.
    QCOMPARE(Load("subtest", "55"), 0);
    QCOMPARE(Load("subtest", "5"), 0);
    // Two windows, one for sub-test 55 and one for sub-test 5.
    QCOMPARE(m_windows->Forms().size(), size_t(2));

    // Another occurrence of sub-test 5, in test plan 13, shares the open window.
    const QString otherOccurrence = "Eqpt1" + kSep + "13" + kSep + "0|5|2";
    m_windows->TakeEvents();
    QCOMPARE(Load("subtest", "5", otherOccurrence), 0);
    QCOMPARE(m_windows->TakeEvents(), QStringList{"activate Step"});
    QCOMPARE(m_windows->Forms().size(), size_t(2));
    // The shared window keeps the test plan id from its first load (12), not the 13 of the
    // occurrence just requested.
    QCOMPARE(m_windows->Forms()[1]->mstrTestPlanId, QString("12"));

    // A procedure with the same id is another item.
    QCOMPARE(Load("procedure", "5", "Eqpt1" + kSep + "13" + kSep + "0|5|2" + kSep + "5|5|1$"), 0);
    QCOMPARE(m_windows->Forms().size(), size_t(3));
    QCOMPARE(m_windows->Forms()[2]->mstrTitle, QString("Description Procedure : 5 "));
    QCOMPARE(m_windows->Forms()[2]->mstrTestPlanId, QString("13"));
    // Procedure 7 in plan 12 opens a fourth window. Its other occurrence in plan 13 on the next
    // line reuses that window, so the count stays 4.
    QCOMPARE(Load("procedure", "7"), 0);
    QCOMPARE(Load("procedure", "7", "Eqpt1" + kSep + "13" + kSep + "0|5|2" + kSep + "5|7|4$"), 0);
    QCOMPARE(m_windows->Forms().size(), size_t(4));
    QCOMPARE(m_env->BugLogEntries(), 0);
}

void tst_DescriptionDocuments::nullColumnsGiveEmptyPages()
{
    // Every row gets an empty string first. The next two lines then turn some columns into Null.
    AddItems("");
    Run("UPDATE CONFIGURATION SET DESCRIPTION = NULL");
    Run("UPDATE PROCEDURES SET DESCRIPTION = NULL, RESULT = ? WHERE ID = 7", {"<P>only expected</P>"});

    QCOMPARE(Load("configuration", "1"), 0);
    // A Null description skips the pictures step entirely.
    QVERIFY(!m_windows->TakeEvents().contains("pictures"));
    FakeDescriptionForm* configuration = m_windows->Forms().back();
    QCOMPARE(configuration->edit1.DocumentHTML(), Page());
    // With no procedure result, the second snapshot of a configuration is the same empty page.
    QCOMPARE(configuration->mstrLastSaved2, Page());

    // The expected result shows even without a description.
    QCOMPARE(Load("procedure", "7"), 0);
    FakeDescriptionForm* procedure = m_windows->Forms().back();
    QCOMPARE(procedure->edit1.DocumentHTML(), Page());
    QCOMPARE(procedure->edit2.DocumentHTML(), Page("<P>only expected</P>"));

    // An empty stored text is no Null: it is the page's whole body.
    QCOMPARE(Load("subtest", "5"), 0);
    QCOMPARE(m_windows->Forms().back()->edit1.DocumentHTML(), Page());

    // No row at all is no error either.
    TestPlan missing;
    // Id and name are set by hand with no `Find`; no TESTPLAN row 99 exists.
    missing.SetId("99");
    missing.SetName("Gone");
    QCOMPARE(missing.LoadDocument(), 0);
    QCOMPARE(m_windows->Forms().back()->edit1.DocumentHTML(), Page());
    // For a test plan, the window's test plan id is the plan's own id.
    QCOMPARE(m_windows->Forms().back()->mstrTestPlanId, QString("99"));
    QCOMPARE(m_env->BugLogEntries(), 0);
}

void tst_DescriptionDocuments::picturesOnlyWhileStoreImage_data()
{
    QTest::addColumn<QVariant>("storeImage");  // null: the key is absent
    QTest::addColumn<bool>("written");
    // Pictures are written when the key is absent or holds "1". Every other value tried here ("0",
    // empty, "2") leaves the page as stored.
    QTest::newRow("absent") << QVariant() << true;
    QTest::newRow("1") << QVariant("1") << true;
    QTest::newRow("0") << QVariant("0") << false;
    QTest::newRow("empty") << QVariant("") << false;
    QTest::newRow("2") << QVariant("2") << false;
}

void tst_DescriptionDocuments::picturesOnlyWhileStoreImage()
{
    QFETCH(QVariant, storeImage);
    QFETCH(bool, written);
    if (!storeImage.isNull())
        Settings::SaveSetting("Options", "StoreImage", storeImage.toString());
    // The fake's pictures step is replaced by the real download, so image files are actually
    // written and the src attributes rewritten.
    m_windows->pictures = [](QString& html, const QString& idItem, int kind) {
        Publication().DownLoadPicture(html, idItem, kind);
    };
    // The FILE column name is quoted through the connection's dialect so the same statement works
    // on each backend.
    const QString file = gConnection().Dialect().Quote("FILE");
    // Image rows 31 and 32 belong to item '7'. Their ids and types match the src names in the
    // description ("31.gif") and in the expected result ("32.png").
    Run("INSERT INTO IMAGEFILE (ID, ITEM, ID_ITEM, " + file + ", FILETYPE) VALUES (31, 14, '7', ?, 'gif')",
        {QByteArray("thirty-one")});
    Run("INSERT INTO IMAGEFILE (ID, ITEM, ID_ITEM, " + file + ", FILETYPE) VALUES (32, 114, '7', ?, 'png')",
        {QByteArray("thirty-two")});
    AddItems("<P><IMG src=\"31.gif\"></P>", "<P><IMG src=\"32.png\"></P>");

    QCOMPARE(Load("procedure", "7"), 0);
    FakeDescriptionForm* form = m_windows->Forms().front();
    const QDir images(PictureFolder::Path());
    // When written, each src becomes the fully encoded file URL of the picture in `PictureFolder`.
    // Otherwise the src stays as stored and the folder is missing or has no files.
    if (written) {
        const auto url = [&](const QString& name) {
            return QUrl::fromLocalFile(images.filePath(name)).toString(QUrl::FullyEncoded);
        };
        QCOMPARE(form->edit1.DocumentHTML(), Page("<P><IMG src=\"" + url("31.gif") + "\"></P>"));
        QCOMPARE(form->edit2.DocumentHTML(), Page("<P><IMG src=\"" + url("32.png") + "\"></P>"));
        QVERIFY(QFile::exists(images.filePath("31.gif")));
        QVERIFY(QFile::exists(images.filePath("32.png")));
    } else {
        QCOMPARE(form->edit1.DocumentHTML(), Page("<P><IMG src=\"31.gif\"></P>"));
        QCOMPARE(form->edit2.DocumentHTML(), Page("<P><IMG src=\"32.png\"></P>"));
        QVERIFY(!images.exists() || images.entryList(QDir::Files).isEmpty());
    }
    // The snapshots hold the pages after the src rewriting, so they equal the editor contents, not
    // the stored text.
    QCOMPARE(form->mstrLastSaved, form->edit1.DocumentHTML());
    QCOMPARE(form->mstrLastSaved2, form->edit2.DocumentHTML());
    // The stored texts as read, for the save to tell whether another user changed them.
    QCOMPARE(form->mstrStored, std::optional<QString>("<P><IMG src=\"31.gif\"></P>"));
    QCOMPARE(form->mstrStored2, std::optional<QString>("<P><IMG src=\"32.png\"></P>"));
    QCOMPARE(m_env->BugLogEntries(), 0);
}

void tst_DescriptionDocuments::failuresAreLoggedAndLeaveNoWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    // `breakage` is one of "column" (drop the kind's DESCRIPTION column), "create" (the fake
    // refuses the window) or "uninstalled" (no window provider). `label` is the text expected in
    // the bug log.
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("label");
    QTest::newRow("configuration description gone") << "configuration"
                                                    << "1"
                                                    << "column"
                                                    << "Error_LoadDocument Configuration : ";
    QTest::newRow("test plan description gone") << "testplan"
                                                << "12"
                                                << "column"
                                                << "Error_LoadDocument TestPlan : ";
    QTest::newRow("sub-test description gone") << "subtest"
                                               << "5"
                                               << "column"
                                               << "Error_LoadDocument SubTest : ";
    QTest::newRow("procedure description gone") << "procedure"
                                                << "7"
                                                << "column"
                                                << "Error_LoadDocument Procedure : ";
    QTest::newRow("sub-test window refused") << "subtest"
                                             << "5"
                                             << "create"
                                             << "Error_LoadDocument SubTest : 7";
    QTest::newRow("no windows installed") << "testplan"
                                          << "12"
                                          << "uninstalled"
                                          << "Error_LoadDocument TestPlan : ";
}

void tst_DescriptionDocuments::failuresAreLoggedAndLeaveNoWindow()
{
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(QString, breakage);
    QFETCH(QString, label);
    AddItems("<P>d</P>");
    // Found while the rows are there; the failure meets the loading.
    Configuration configuration;
    TestPlan plan;
    SubTest subTest;
    Procedure procedure;
    configuration.Find("1");
    plan.Find("12");
    subTest.Find("5");
    subTest.SetKey(kSubTestKey);
    procedure.Find("7");
    procedure.SetKey(kProcedureKey);
    // Chooses the load for the row's kind; as in `Load`, any other kind falls to the procedure.
    const auto load = [&] {
        if (kind == "configuration")
            return configuration.LoadDocument();
        if (kind == "testplan")
            return plan.LoadDocument();
        if (kind == "subtest")
            return subTest.LoadDocument();
        return procedure.LoadDocument();
    };

    // Procedures live in PROCEDURES. The other kinds upper-case to their table names
    // CONFIGURATION, TESTPLAN and SUBTEST.
    if (breakage == "column")
        Run(QString("ALTER TABLE %1 DROP COLUMN DESCRIPTION").arg(kind == "procedure" ? "PROCEDURES" : kind.toUpper()));
    else if (breakage == "create")
        m_windows->failCreateAfter = 0;
    else if (breakage == "uninstalled")
        SetDescriptionWindows(nullptr);
    // Every failure returns 1 and writes exactly one bug-log entry containing the label.
    QCOMPARE(load(), 1);
    QCOMPARE(m_env->BugLogEntries(), 1);
    QVERIFY2(m_env->BugLog().contains(label), qPrintable(m_env->BugLog()));
    // No form may stay registered after a failed load, and no window may have been shown.
    QVERIFY(OpenForms::All().isEmpty());
    const QStringList events = m_windows->TakeEvents();
    QVERIFY(events.filter(QRegularExpression("^show ")).isEmpty());
    // Even on failure, the procedure's progress display must end hidden.
    if (kind == "procedure")
        QCOMPARE(events.last(), QString("progress hidden"));
}

void tst_DescriptionDocuments::styleListFilledOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("queries");
    QTest::addColumn<QStringList>("messages");
    const QStringList names{"Normal", "Heading 1"};
    const QStringList unavailable{"Font styles are not available."};
    // The "before" list with one name counts as not filled, so the editor is asked again. A list
    // of two names is left alone and the editor is not asked at all.
    QTest::newRow("enabled at once") << int(Decmd::ENABLED) << false << QStringList() << names << 1 << QStringList();
    QTest::newRow("one name yet: asked again")
        << int(Decmd::ENABLED) << false << QStringList{"Normal"} << names << 1 << QStringList();
    // A status that is not ENABLED makes the load ask 15 times, then tells the user once. LATCHED
    // gets the same treatment as DISABLED.
    QTest::newRow("never enabled: 15 tries, then the user is told")
        << int(Decmd::DISABLED) << false << QStringList() << QStringList() << 15 << unavailable;
    QTest::newRow("latched is not enabled")
        << int(Decmd::LATCHED) << false << QStringList{"Normal"} << QStringList{"Normal"} << 15 << unavailable;
    // When the editor raises on the query, the error is swallowed after one query: no message, no
    // bug log, the list unchanged.
    QTest::newRow("editor raises: ignored")
        << int(Decmd::ENABLED) << true << QStringList() << QStringList() << 1 << QStringList();
    QTest::newRow("filled already: not asked")
        << int(Decmd::DISABLED) << false << QStringList{"P", "H1"} << QStringList{"P", "H1"} << 0 << QStringList();
}

void tst_DescriptionDocuments::styleListFilledOnce()
{
    QFETCH(int, status);
    QFETCH(bool, fails);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, queries);
    QFETCH(QStringList, messages);
    // Collects the messages shown to the user so they can be compared with `messages`.
    ScriptedPrompts prompts;
    gMainToolbars().cboStyles.SetItems(before);
    // The status the fake editor returns for the block-format query, and whether that query
    // raises.
    m_windows->blockFormatsStatus = status;
    m_windows->failBlockFormats = fails;

    // The style list never stops the document from opening.
    AddItems("<P>d</P>");
    Procedure procedure;
    QCOMPARE(procedure.Find("7"), 0);
    QCOMPARE(procedure.LoadDocument(), 0);
    FakeDescriptionForm* form = m_windows->Forms().at(0);
    // Number of times the first editor was asked for the block-format names during this one load.
    QCOMPARE(form->edit1.StatusQueries(Decmd::GETBLOCKFMTNAMES), queries);
    QCOMPARE(gMainToolbars().cboStyles.Items(), after);
    QCOMPARE(prompts.Messages(), messages);
    // Whatever happened to the style list, the window was still shown.
    QVERIFY(m_windows->TakeEvents().contains("show " + form->Caption()));
    QCOMPARE(m_env->BugLogEntries(), 0);
}

QTEST_GUILESS_MAIN(tst_DescriptionDocuments)
#include "tst_DescriptionDocuments.moc"
