#include "FakeDescriptionForm.h"
#include "FakeDescriptionWindows.h"
#include "ModelFixture.h"
#include "NestedShapes.h"
#include "OtherInstance.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TreeFixture.h"

#include "core/db/AdoConnection.h"
#include "core/db/WriteOutcome.h"
#include "core/db/kvlDatabase.h"
#include "core/KeyHelpers.h"
#include "core/LeftOut.h"
#include "core/services/ExplorerNode.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/PropertyGrid.h"
#include "core/services/SelectedNode.h"
#include "editor/DescriptionSave.h"
#include "model/Configuration.h"
#include "model/DbValues.h"
#include "model/Procedure.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/Globals.h"
#include "platform/HtmlDocument.h"
#include "platform/Settings.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/LocalReferences.h"
#include "publishing/PictureFolder.h"
#include "publishing/Publication.h"

#include <QBuffer>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QtTest>

using namespace ModelFixture;
using TreeFixture::K;

namespace {

// The stored tree's items are dated 2024-03-05; a stamped item carries today's date.
const QDate kTreeDay(2024, 3, 5);
// The picture as the editor names one just inserted: in the temporary folder, seen from the images
// folder where relative references are read.
const QString kShot = "../Temp/shot.png";
const QString kDescription = "<P>new <B>description</B><IMG src=\"" + kShot + "\"></P>";
const QString kResult = "<P>new result<IMG src=\"" + kShot + "\"></P>";
// The same as stored: in the description rule's spelling.
const QString kStoredDescription = "<p>new <b>description</b><img src=\"" + kShot + "\"></p>";
const QString kStoredResult = "<p>new result<img src=\"" + kShot + "\"></p>";
const QStringList kTables{"CONFIGURATION", "TESTPLAN", "SUBTEST", "PROCEDURES"};
const QString kBlank = QString(" \t\n") + QChar(0x3000);

// One item of each kind of the stored tree, with the picture row each of its panes holds.
struct Kind
{
    QString word;
    QString table;
    QString id;
    int pictureKind;
    int oldPicture;
};

Kind KindNamed(const QString& name)
{
    if (name == "configuration")
        return {"Configuration", "CONFIGURATION", "1", 2, 90};
    if (name == "test plan")
        return {"TestPlan", "TESTPLAN", "10", 3, 91};
    if (name == "sub-test")
        return {"SubTest", "SUBTEST", "20", 4, 92};
    return {"Procedure", "PROCEDURES", "30", 14, 93};
}
constexpr int kOldResultPicture = 94;

QString Page(const QString& body)
{
    return "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>" + body + "</BODY></HTML>";
}

QString Title(const QString& word, const QString& id)
{
    return "Description " + word + " : " + id + " ";
}

QVariant Column(const QString& table, const QString& column, const QString& id)
{
    return Scalar(QString("SELECT %1 FROM %2 WHERE ID = ?").arg(column, table), {id.toInt()});
}

// "TABLE id" of every item whose update date moved off the tree's day.
QStringList StampedItems()
{
    QStringList stamped;
    for (const QString& table : kTables) {
        QSqlQuery rows = gConnection().Query("SELECT ID, DATE_UPDATE FROM " + table + " ORDER BY ID");
        while (rows.next()) {
            if (DbValues::ReadDate(rows.value(1)) != kTreeDay)
                stamped << table + " " + rows.value(0).toString();
        }
    }
    return stamped;
}

// Every stored description text, to see that a failed save wrote none.
QStringList StoredTexts(bool withResult = true)
{
    QStringList texts;
    for (const QString& table : kTables) {
        const QString columns = table == "PROCEDURES" && withResult ? "ID, DESCRIPTION, RESULT" : "ID, DESCRIPTION";
        QSqlQuery rows = gConnection().Query("SELECT " + columns + " FROM " + table + " ORDER BY ID");
        while (rows.next()) {
            texts << table + " " + rows.value(0).toString() + " " + rows.value(1).toString() +
                         (rows.record().count() > 2 ? " " + rows.value(2).toString() : QString());
        }
    }
    return texts;
}

// The picture row ids of one document.
QList<int> Pictures(int kind, const QString& id)
{
    QList<int> ids;
    QSqlQuery rows =
        gConnection().Query("SELECT ID FROM IMAGEFILE WHERE ITEM = ? AND ID_ITEM = ? ORDER BY ID", {kind, id});
    while (rows.next())
        ids << rows.value(0).toInt();
    return ids;
}

QStringList AllPictures()
{
    QStringList rows;
    QSqlQuery query = gConnection().Query("SELECT ID, ITEM, ID_ITEM FROM IMAGEFILE ORDER BY ID");
    while (query.next())
        rows << query.value(0).toString() + ":" + query.value(1).toString() + ":" + query.value(2).toString();
    return rows;
}

QStringList ImageSources(const QString& html)
{
    QStringList sources;
    const HtmlDocument document(html);
    for (const HtmlElement& image : document.ElementsByTag("img"))
        sources << image.Attribute("src");
    return sources;
}

// The body as stored after its picture went into row `picture`.
QString WithStoredPicture(const QString& body, int picture)
{
    return QString(body).replace(
        kShot, QUrl::fromLocalFile(QDir(PictureFolder::Path()).filePath(QString::number(picture) + ".png"))
                   .toString(QUrl::FullyEncoded));
}

// The keys of the explorer's nodes of an item, in tree order. `image` 4 stands for every sub-test
// level.
void CollectNodes(const ExplorerNode* node, int image, const QString& id, QStringList& keys)
{
    for (const ExplorerNode* child : node->ChildNodes()) {
        const bool kind = image == kImageSubTestFirst
                              ? child->Image() >= kImageSubTestFirst && child->Image() <= kImageSubTestLast
                              : child->Image() == image;
        const QString tagId = child->Tag().contains('|') ? KeyIdShort(child->Tag()) : child->Tag();
        if (kind && tagId == id)
            keys << child->Key();
        CollectNodes(child, image, id, keys);
    }
}

QStringList NodesOf(int image, const QString& id)
{
    QStringList keys;
    CollectNodes(gExplorerNodes().Item("Root"), image, id, keys);
    if (image == kImageConfiguration && id == "1")
        keys.prepend("Eqpt1");
    return keys;
}

QStringList GridValues()
{
    QStringList values;
    for (int row = 0; row < gPropertyGrid().Rows(); ++row)
        values << gPropertyGrid().TextMatrix(row, PropertyGrid::kValueCol);
    return values;
}

}  // namespace

// A description window's save: the changed panes' cleaned bodies into the item's columns, their
// pictures, the item's stamp and the property rows, all or nothing, and the snapshots after.
class tst_DescriptionSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestDatabase::AddBackendRows(); }
    // Descriptions open with the page head the template store gives, as in the program.
    void initTestCase() { HTMLTemplate::InstallStyleSheetLoader(); }
    void init();
    void cleanup()
    {
        m_form.reset();
        m_windows.reset();
        SetSelectedNode({});
        gExplorerNodes().Clear();
        m_db.reset();
        m_env.reset();
    }

    void savesTheChangedPanes_data();
    void savesTheChangedPanes();
    void blankBodies_data();
    void blankBodies();
    void storeImageOption_data();
    void storeImageOption();
    void panesKeepEachOthersPictures();
    void leavesOutWhatItTellsKeepsItsOwnPictures();
    void choosingNotToStoreWritesNothing_data();
    void choosingNotToStoreWritesNothing();
    void asksAgainWhenTheSecondPassLeavesOutMore();
    void keepsTheNestingAsMade_data();
    void keepsTheNestingAsMade();
    void nestingPastTheParserIsAsked();
    void refreshesTheWindowsOwnItem_data();
    void refreshesTheWindowsOwnItem();
    void failuresWriteNothing_data();
    void failuresWriteNothing();
    void keysOfNoKindOnlyRetakeSnapshots_data();
    void keysOfNoKindOnlyRetakeSnapshots();
    void idsThatAreNoNumberFail_data();
    void idsThatAreNoNumberFail();
    void anotherUsersSaveIsNeverOverwritten();
    void waitsForAnotherInstancesWrite();
    void firstAndLaterSaves_data();
    void firstAndLaterSaves();
    void anotherDatabasesPictureIsNeverTaken_data();
    void anotherDatabasesPictureIsNeverTaken();

private:
    // A statement of another user of the database: a second connection.
    void AnotherUserRuns(const QString& statement)
    {
        AdoConnection other;
        if (m_db->IsPostgres()) {
            const PgServer server = *TestDatabase::Server();
            QVERIFY(other.OpenSQLServer(server.DataSource(), server.database, server.user, server.password));
        } else {
            QVERIFY(other.OpenAccess(m_db->FilePath()));
        }
        other.Run(statement);
        other.Close();
    }
    // A window on the item with both panes set; the snapshots read "stale" until a save.
    FakeDescriptionForm& Open(const QString& title, const QString& nodeKey, const QString& body, bool dirty,
                              const QString& result = QString(), bool resultDirty = false)
    {
        m_form = NewWindow(title, nodeKey, body, dirty, result, resultDirty);
        return *m_form;
    }
    static std::unique_ptr<FakeDescriptionForm> NewWindow(const QString& title, const QString& nodeKey,
                                                          const QString& body, bool dirty, const QString& result,
                                                          bool resultDirty)
    {
        auto form = std::make_unique<FakeDescriptionForm>();
        form->mstrTitle = title;
        form->mstrKey = nodeKey;
        form->edit1.SetDocumentHTML(Page(body));
        form->edit1.SetDirty(dirty);
        form->edit2.SetDocumentHTML(Page(result));
        form->edit2.SetDirty(resultDirty);
        form->mstrLastSaved = "stale";
        form->mstrLastSaved2 = "stale2";
        return form;
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeDescriptionForm> m_form;
    // As in the program, where the save shows the pane as the window opened again would.
    std::unique_ptr<FakeDescriptionWindows> m_windows;
    ScriptedPrompts m_prompts;
};

void tst_DescriptionSave::init()
{
    QFETCH_GLOBAL(QString, backend);
    cleanup();
    m_env = std::make_unique<TestEnvironment>();
    m_prompts.ClearHistory();
    m_db = std::make_unique<TestDatabase>(backend);
    KORAVEL_REQUIRE_BACKEND(*m_db);
    TreeFixture::MakeSchema();
    TreeFixture::Build();
    // A procedure sharing sub-test 20's id, and two items linked nowhere.
    Run("INSERT INTO PROCEDURES (ID, NAME, TITLE, DATE_CREATION, DATE_UPDATE) VALUES (20, 'Twenty', 'Twenty', ?, ?)",
        {kTreeDay, kTreeDay});
    Run("INSERT INTO SUBTEST (ID, NAME, TITLE, DATE_CREATION, DATE_UPDATE) VALUES (40, 'Loose', 'Loose', ?, ?)",
        {kTreeDay, kTreeDay});
    for (const QString& table : kTables)
        Run("UPDATE " + table + " SET DESCRIPTION = '<P>old</P>'");
    Run("UPDATE PROCEDURES SET RESULT = '<P>old result</P>'");
    const QString file = gConnection().Dialect().Quote("FILE");
    for (const auto& [id, kind, item] : {std::tuple{90, 2, "1"}, std::tuple{91, 3, "10"}, std::tuple{92, 4, "20"},
                                         std::tuple{93, 14, "30"}, std::tuple{94, 114, "30"}, std::tuple{95, 4, "30"}})
        Run("INSERT INTO IMAGEFILE (ID, ITEM, ID_ITEM, " + file + ", FILETYPE) VALUES (?, ?, ?, ?, 'gif')",
            {id, kind, item, QByteArray("old")});
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(QDir(gTempPath).filePath("shot.png")));
    TreeFixture::FillExplorer();
    m_windows = std::make_unique<FakeDescriptionWindows>();
    gPropertyGrid().SetRows(1);
    gPropertyGrid().SetTextMatrix(0, PropertyGrid::kValueCol, "sentinel");
}

void tst_DescriptionSave::savesTheChangedPanes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("descriptionDirty");
    QTest::addColumn<bool>("resultDirty");
    QTest::addColumn<bool>("blank");
    for (const char* kind : {"configuration", "test plan", "sub-test", "procedure"}) {
        for (const auto& [dirty, description, result] :
             {std::tuple{"none", false, false}, std::tuple{"description", true, false},
              std::tuple{"expected result", false, true}, std::tuple{"both", true, true}}) {
            for (const bool blank : {false, true}) {
                QTest::addRow("%s, %s changed%s", kind, dirty, blank ? ", blank" : "")
                    << QString(kind) << description << result << blank;
            }
        }
    }
}

void tst_DescriptionSave::savesTheChangedPanes()
{
    QFETCH(QString, kind);
    QFETCH(bool, descriptionDirty);
    QFETCH(bool, resultDirty);
    QFETCH(bool, blank);
    const Kind item = KindNamed(kind);
    const bool procedure = item.table == "PROCEDURES";
    FakeDescriptionForm& form = Open(Title(item.word, item.id), QString(), blank ? kBlank : kDescription,
                                     descriptionDirty, blank ? kBlank : kResult, resultDirty);

    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    QCOMPARE(m_env->BugLogEntries(), 0);
    // The pictures go into the database, where the description keeps them: nothing to tell.
    QCOMPARE(m_prompts.Messages(), QStringList());

    const auto checkPane = [&](const QString& column, int pictureKind, int oldPicture, bool written,
                               const QString& body) {
        const QString stored = Column(item.table, column, item.id).toString();
        const QList<int> pictures = Pictures(pictureKind, item.id);
        if (!written) {
            QCOMPARE(stored, column == "RESULT" ? QString("<P>old result</P>") : QString("<P>old</P>"));
            QCOMPARE(pictures, QList<int>{oldPicture});
        } else if (blank) {
            QCOMPARE(stored, QString(""));
            QCOMPARE(pictures, QList<int>{oldPicture});
        } else {
            QCOMPARE(pictures.size(), 1);
            QVERIFY(pictures[0] != oldPicture);
            QCOMPARE(stored, WithStoredPicture(body, pictures[0]));
            QVERIFY(QFile::exists(QDir(PictureFolder::Path()).filePath(QString::number(pictures[0]) + ".png")));
        }
    };
    checkPane("DESCRIPTION", item.pictureKind, item.oldPicture, descriptionDirty, kStoredDescription);
    if (procedure)
        checkPane("RESULT", 114, kOldResultPicture, resultDirty, kStoredResult);

    // Only the window's item is stamped: a procedure always, another item when it changed.
    const bool stamped = procedure || descriptionDirty;
    QCOMPARE(StampedItems(), stamped ? QStringList{item.table + " " + item.id} : QStringList());
    if (stamped)
        QCOMPARE(DbValues::ReadDate(Column(item.table, "DATE_UPDATE", item.id)), QDate::currentDate());
    // No node is selected: the property rows stay.
    QCOMPARE(GridValues(), QStringList{"sentinel"});
    QCOMPARE(form.mstrLastSaved, form.edit1.DocumentHTML());
    QCOMPARE(form.mstrLastSaved2, form.edit2.DocumentHTML());
}

void tst_DescriptionSave::blankBodies_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces, tabs, line breaks") << " \t\r\n "
                                               << "";
    QTest::newRow("no-break, em and ideographic spaces")
        << QString(QChar(0x00A0)) + QChar(0x2003) + QChar(0x3000) << "";
    QTest::newRow("&nbsp; typed") << "&nbsp;"
                                  << "&nbsp;";
    QTest::newRow("empty paragraph") << "<P> </P>"
                                     << "<p> </p>";
    // Blanks before the first text show nothing in any reader.
    QTest::newRow("text between blanks") << "\n x \n"
                                         << "x \n";
}

void tst_DescriptionSave::blankBodies()
{
    QFETCH(QString, body);
    QFETCH(QString, stored);
    FakeDescriptionForm& form = Open(Title("Configuration", "1"), "Eqpt1", body, true);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    QCOMPARE(Column("CONFIGURATION", "DESCRIPTION", "1").toString(), stored);
    // A document with content no longer referring to its picture drops it; a blank one keeps it.
    QCOMPARE(Pictures(2, "1"), stored.isEmpty() ? QList<int>{90} : QList<int>());
    QCOMPARE(StampedItems(), QStringList{"CONFIGURATION 1"});
    QCOMPARE(m_env->BugLogEntries(), 0);
}

void tst_DescriptionSave::storeImageOption_data()
{
    QTest::addColumn<QString>("storeImage");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("absent");
    QTest::newRow("1") << "1" << true << false;
    QTest::newRow("0") << "0" << false << false;
    QTest::newRow("2") << "2" << false << false;
    // Another user's picture on a share this computer has not mounted: theirs, and kept.
    QTest::newRow("0, absent here") << "0" << false << true;
}

void tst_DescriptionSave::storeImageOption()
{
    QFETCH(QString, storeImage);
    QFETCH(bool, stored);
    QFETCH(bool, absent);
    Settings::SaveSetting("Options", "StoreImage", storeImage);
    // A picture kept as a file is named by its whole path: a relative one would name a file of
    // wherever the page is shown.
    const QString shot = stored   ? kShot
                         : absent ? QStringLiteral("/kvl-share-not-mounted/pictures/shot.png")
                                  : QDir(gTempPath).filePath("shot.png");
    FakeDescriptionForm& form =
        Open(Title("Procedure", "30"), K("Eqpt1~10~10|20|1~20|30|1$"), QString(kDescription).replace(kShot, shot), true,
             QString(kResult).replace(kShot, shot), true);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    const QList<int> description = Pictures(14, "30");
    const QList<int> result = Pictures(114, "30");
    if (stored) {
        QCOMPARE(description.size(), 1);
        QCOMPARE(result.size(), 1);
        QVERIFY(description[0] != result[0]);
        QCOMPARE(Column("PROCEDURES", "DESCRIPTION", "30").toString(),
                 WithStoredPicture(kStoredDescription, description[0]));
        QCOMPARE(Column("PROCEDURES", "RESULT", "30").toString(), WithStoredPicture(kStoredResult, result[0]));
    } else {
        // The pictures keep their local paths and the rows stay as they were.
        QCOMPARE(Column("PROCEDURES", "DESCRIPTION", "30").toString(),
                 QString(kStoredDescription).replace(kShot, shot));
        QCOMPARE(Column("PROCEDURES", "RESULT", "30").toString(), QString(kStoredResult).replace(kShot, shot));
        QCOMPARE(AllPictures(), QStringList({"90:2:1", "91:3:10", "92:4:20", "93:14:30", "94:114:30", "95:4:30"}));
    }
    // Each pane shows its pictures where the text stored names them, its edits left in place (a
    // document placed anew would count as unchanged); saved again, every row stays.
    const QStringList rows = AllPictures();
    const QString descriptionText = Column("PROCEDURES", "DESCRIPTION", "30").toString();
    const QString resultText = Column("PROCEDURES", "RESULT", "30").toString();
    QCOMPARE(form.edit1.Images(), ImageSources(descriptionText));
    QCOMPARE(form.edit2.Images(), ImageSources(resultText));
    QVERIFY(form.edit1.IsDirty() && form.edit2.IsDirty());
    for (int save = 0; save < 2; ++save) {
        QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
        QCOMPARE(AllPictures(), rows);
        QCOMPARE(Column("PROCEDURES", "DESCRIPTION", "30").toString(), descriptionText);
        QCOMPARE(Column("PROCEDURES", "RESULT", "30").toString(), resultText);
    }
    QCOMPARE(m_prompts.Messages(), QStringList());
    QCOMPARE(m_env->BugLogEntries(), 0);
}

void tst_DescriptionSave::panesKeepEachOthersPictures()
{
    // The description alone: the expected result's picture and sub-test 30's stay.
    FakeDescriptionForm& form =
        Open(Title("Procedure", "30"), K("Eqpt1~10~10|20|1~20|30|1$"), kDescription, true, "<P>old result</P>", false);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    const QList<int> description = Pictures(14, "30");
    QCOMPARE(description.size(), 1);
    QVERIFY(description[0] != 93);
    QCOMPARE(Pictures(114, "30"), QList<int>{kOldResultPicture});
    QCOMPARE(Pictures(4, "30"), QList<int>{95});

    // Then the expected result alone: the description's new picture stays.
    form.edit1.SetDirty(false);
    form.edit2.SetDocumentHTML(Page(kResult));
    form.edit2.SetDirty(true);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    QCOMPARE(Pictures(14, "30"), description);
    const QList<int> result = Pictures(114, "30");
    QCOMPARE(result.size(), 1);
    QVERIFY(result[0] != kOldResultPicture && result[0] != description[0]);
    QCOMPARE(Pictures(4, "30"), QList<int>{95});
    QCOMPARE(Column("PROCEDURES", "RESULT", "30").toString(), WithStoredPicture(kStoredResult, result[0]));
    QCOMPARE(m_env->BugLogEntries(), 0);
}

// A pasted web picture beside a picture just inserted: the user is asked about the web picture
// alone, and the save stores the text without it, with the new picture stored once; the pane then
// shows the stored text, as saved.
void tst_DescriptionSave::leavesOutWhatItTellsKeepsItsOwnPictures()
{
    const QString web = "<img src=\"http://host/a.png\">";
    FakeDescriptionForm& form = Open(Title("Configuration", "1"), "Eqpt1", web + kDescription, true);
    m_prompts.Push(Prompts::Answer::Ok);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    QCOMPARE(m_prompts.Messages().size(), 1);
    QVERIFY2(m_prompts.Messages()[0].contains(": 1 picture.\n\n"), qPrintable(m_prompts.Messages()[0]));
    QCOMPARE(m_prompts.History()[0].buttons, Prompts::Buttons::OkCancel);
    const QList<int> pictures = Pictures(2, "1");
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(AllPictures().size(), 6);
    const QString stored = Column("CONFIGURATION", "DESCRIPTION", "1").toString();
    QCOMPARE(stored, WithStoredPicture(kStoredDescription, pictures[0]));
    QCOMPARE(StampedItems(), QStringList{"CONFIGURATION 1"});
    QCOMPARE(m_env->BugLogEntries(), 0);
    QCOMPARE(form.edit1.BodyInnerHTML(), stored);
    QVERIFY(!form.edit1.IsDirty());
    QCOMPARE(form.mstrLastSaved, form.edit1.DocumentHTML());
    QCOMPARE(form.mstrStored, std::optional<QString>(stored));

    // Saved again as it stands, nothing to ask.
    form.edit1.SetDirty(true);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    QCOMPARE(m_prompts.Messages().size(), 1);
    QCOMPARE(Column("CONFIGURATION", "DESCRIPTION", "1").toString(), form.edit1.BodyInnerHTML());
}

void tst_DescriptionSave::choosingNotToStoreWritesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("escape");  // else Cancel
    QTest::newRow("configuration, cancel") << "configuration" << false;
    QTest::newRow("configuration, escape") << "configuration" << true;
    QTest::newRow("procedure, cancel") << "procedure" << false;
}

// Cancelled, the save writes no text, picture or stamp, logs nothing, and leaves both panes and
// the snapshots as they were, so that closing the window still asks.
void tst_DescriptionSave::choosingNotToStoreWritesNothing()
{
    QFETCH(QString, kind);
    QFETCH(bool, escape);
    const Kind item = KindNamed(kind);
    const QString web = "<img src=\"http://host/a.png\">";
    FakeDescriptionForm& form =
        Open(Title(item.word, item.id), QString(), kDescription, true, web + kResult, item.table == "PROCEDURES");
    if (item.table != "PROCEDURES")
        form.edit1.SetDocumentHTML(Page(web + kDescription));
    form.edit1.SetDirty(true);
    const QString description = form.edit1.DocumentHTML();
    const QString result = form.edit2.DocumentHTML();
    const QStringList texts = StoredTexts();
    const QStringList pictures = AllPictures();
    if (escape)
        m_prompts.PushEscape();
    else
        m_prompts.Push(Prompts::Answer::Cancel);

    QCOMPARE(DescriptionSave(form).SaveDescription(), DescriptionForm::kSaveCancelled);
    QCOMPARE(m_prompts.Messages().size(), 1);
    QVERIFY2(m_prompts.Messages()[0].contains(": 1 picture.\n\n"), qPrintable(m_prompts.Messages()[0]));
    QCOMPARE(StoredTexts(), texts);
    QCOMPARE(AllPictures(), pictures);
    QCOMPARE(StampedItems(), QStringList());
    QCOMPARE(m_env->BugLogEntries(), 0);
    QVERIFY(form.mstrSaveError.isEmpty());
    QCOMPARE(form.edit1.DocumentHTML(), description);
    QCOMPARE(form.edit2.DocumentHTML(), result);
    QVERIFY(form.edit1.IsDirty());
    QCOMPARE(form.mstrLastSaved, QString("stale"));
    QCOMPARE(form.mstrLastSaved2, QString("stale2"));
    QCOMPARE(form.mstrStored, std::optional<QString>());
}

// Should the texts leave out something else by the time they are stored again (a picture swapped
// while the question showed), the user is asked again: the same number of pictures is no consent.
void tst_DescriptionSave::asksAgainWhenTheSecondPassLeavesOutMore()
{
    const QString a = "<img src=\"http://host/a.png\">";
    const QString b = "<img src=\"http://host/b.png\">";
    FakeDescriptionForm& form = Open(Title("Configuration", "1"), "Eqpt1", a + "<p>x</p>", true);
    int asked = 0;
    m_prompts.OnMessage([&] {
        if (++asked == 1) {
            form.edit1.SetDocumentHTML(Page(b + "<p>x</p>"));
            form.edit1.SetDirty(true);
        }
    });
    m_prompts.Push(Prompts::Answer::Ok);
    m_prompts.Push(Prompts::Answer::Ok);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    m_prompts.OnMessage({});
    QCOMPARE(asked, 2);
    QCOMPARE(m_prompts.Messages()[1], m_prompts.Messages()[0]);
    QCOMPARE(Column("CONFIGURATION", "DESCRIPTION", "1").toString(), QString("<p>x</p>"));
    QCOMPARE(form.edit1.BodyInnerHTML(), QString("<p>x</p>"));
}

void tst_DescriptionSave::keepsTheNestingAsMade_data()
{
    NestedShapes::AddRows();
}

// Quotes, lists and tables are stored as deep as the user nested them, with nothing to ask, and
// the pane and the window opened again show that nesting.
void tst_DescriptionSave::keepsTheNestingAsMade()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(QString, tag);
    QFETCH(int, levels);
    FakeDescriptionForm& form =
        Open(Title("Procedure", "30"), QString(), NestedShapes::Nested(open, close, levels), true);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    QCOMPARE(m_prompts.Messages(), QStringList());
    const QString stored = Column("PROCEDURES", "DESCRIPTION", "30").toString();
    QCOMPARE(NestedShapes::Depth(stored, tag), levels);
    QVERIFY2(stored.contains("deepest"), qPrintable(stored));
    QCOMPARE(NestedShapes::Depth(form.edit1.BodyInnerHTML(), tag), levels);
    const HtmlSanitizer::Result reopened = LocalReferences::SanitizedDescription(stored, "30", 14);
    QCOMPARE(reopened.html, stored);
    QVERIFY(LeftOut::Of(reopened).IsEmpty());
}

// Nested past what the parser reads, a text is stored only as text, once the user agreed, and
// the pane then shows that text.
void tst_DescriptionSave::nestingPastTheParserIsAsked()
{
    const QString deep = NestedShapes::Nested("<blockquote>", "</blockquote>", HtmlDocument::kMaxNesting + 8);
    FakeDescriptionForm& form = Open(Title("Configuration", "1"), "Eqpt1", deep, true);
    m_prompts.Push(Prompts::Answer::Ok);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    QCOMPARE(m_prompts.Messages().size(), 1);
    QVERIFY2(m_prompts.Messages()[0].contains("nested too deeply to be kept formatted"),
             qPrintable(m_prompts.Messages()[0]));
    const QString stored = Column("CONFIGURATION", "DESCRIPTION", "1").toString();
    QVERIFY2(stored.startsWith("&lt;blockquote&gt;"), qPrintable(stored.left(80)));
    QCOMPARE(form.edit1.BodyInnerHTML(), stored);
}

void tst_DescriptionSave::refreshesTheWindowsOwnItem_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("windowNode");    // the node the window was opened from: kind and index
    QTest::addColumn<QString>("selectedNode");  // the node selected in the explorer at the save
    QTest::addColumn<QString>("stamped");
    QTest::addColumn<QString>("shownName");  // the name the property rows show, "" when not refilled

    QTest::newRow("procedure, another procedure selected") << Title("Procedure", "30") << "14 30 0"
                                                           << "14 32 0"
                                                           << "PROCEDURES 30"
                                                           << "";
    QTest::newRow("procedure, its occurrence selected") << Title("Procedure", "30") << "14 30 0"
                                                        << "14 30 0"
                                                        << "PROCEDURES 30"
                                                        << "Power";
    QTest::newRow("procedure, another occurrence selected") << Title("Procedure", "32") << "14 32 0"
                                                            << "14 32 2"
                                                            << "PROCEDURES 32"
                                                            << "Reset";
    QTest::newRow("procedure, a sub-test of the same id selected") << Title("Procedure", "20") << ""
                                                                   << "4 20 0"
                                                                   << "PROCEDURES 20"
                                                                   << "";
    QTest::newRow("sub-test, its plan selected") << Title("SubTest", "20") << "4 20 0"
                                                 << "3 10 0"
                                                 << "SUBTEST 20"
                                                 << "";
    QTest::newRow("sub-test, another occurrence selected") << Title("SubTest", "21") << "4 21 0"
                                                           << "4 21 1"
                                                           << "SUBTEST 21"
                                                           << "Twice";
    QTest::newRow("test plan, its configuration selected") << Title("TestPlan", "10") << "3 10 0"
                                                           << "2 1 0"
                                                           << "TESTPLAN 10"
                                                           << "";
    QTest::newRow("test plan selected") << Title("TestPlan", "11") << "3 11 0"
                                        << "3 11 0"
                                        << "TESTPLAN 11"
                                        << "Plan B";
    QTest::newRow("configuration selected") << Title("Configuration", "1") << "2 1 0"
                                            << "2 1 0"
                                            << "CONFIGURATION 1"
                                            << "Bench";
}

void tst_DescriptionSave::refreshesTheWindowsOwnItem()
{
    QFETCH(QString, title);
    QFETCH(QString, windowNode);
    QFETCH(QString, selectedNode);
    QFETCH(QString, stamped);
    QFETCH(QString, shownName);
    // "<kind> <id> <occurrence>": the key of that occurrence of the item in the explorer.
    const auto node = [](const QString& place) {
        if (place.isEmpty())
            return QString();
        const QStringList parts = place.split(' ');
        const QStringList keys = NodesOf(parts[0].toInt(), parts[1]);
        return keys.value(parts[2].toInt());
    };
    const QString selected = node(selectedNode);
    QVERIFY(!selected.isEmpty());
    SetSelectedNode(selected);
    // A procedure window refreshes unchanged; the others save a changed description.
    const bool procedure = title.contains("Procedure");
    FakeDescriptionForm& form = Open(title, node(windowNode), "<P>changed</P>", !procedure);

    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    QCOMPARE(StampedItems(), QStringList{stamped});
    if (shownName.isEmpty())
        QCOMPARE(GridValues(), QStringList{"sentinel"});
    else
        QVERIFY2(GridValues().contains(shownName), qPrintable(GridValues().join('|')));
    QCOMPARE(m_env->BugLogEntries(), 0);
}

void tst_DescriptionSave::failuresWriteNothing_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("logged");
    // The write of a row that went fails there, before the stamp would notice.
    const QString gone = "Row cannot be located for updating";
    QTest::newRow("procedure row gone") << Title("Procedure", "20") << kDescription << "procedure 20 deleted" << gone;
    QTest::newRow("sub-test row gone") << Title("SubTest", "40") << kDescription << "sub-test 40 deleted" << gone;
    QTest::newRow("expected result fails after the description")
        << Title("Procedure", "30") << kDescription << "result column"
        << "";
    QTest::newRow("expected result's pictures fail after the description")
        << Title("Procedure", "30") << kBlank << "images folder"
        << "The pictures of PROCEDURES.RESULT could not be stored.";
    QTest::newRow("stamp fails after the description") << Title("Configuration", "1") << kDescription << "stamp"
                                                       << "";
}

void tst_DescriptionSave::failuresWriteNothing()
{
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(QString, breakage);
    QFETCH(QString, logged);
    FakeDescriptionForm& form = Open(title, QString(), description, true, kResult, true);
    const QStringList pictures = AllPictures();

    if (breakage == "procedure 20 deleted") {
        Run("DELETE FROM PROCEDURES WHERE ID = 20");
    } else if (breakage == "sub-test 40 deleted") {
        Run("DELETE FROM SUBTEST WHERE ID = 40");
    } else if (breakage == "result column") {
        Run("ALTER TABLE PROCEDURES DROP COLUMN RESULT");
    } else if (breakage == "images folder") {
        // A file where the images folder should be: no picture can be stored.
        QVERIFY(QDir(gImagePath).removeRecursively());
        QFile blocker(gImagePath);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (breakage == "stamp") {
        Run("ALTER TABLE CONFIGURATION DROP COLUMN DATE_UPDATE");
    }
    const QStringList textsBefore = StoredTexts(breakage != "result column");

    QCOMPARE(DescriptionSave(form).SaveDescription(), 1L);
    QVERIFY2(m_env->BugLog().contains("Error_SaveDescription : "), qPrintable(m_env->BugLog()));
    QVERIFY2(m_env->BugLog().contains(logged), qPrintable(m_env->BugLog()));
    QCOMPARE(StoredTexts(breakage != "result column"), textsBefore);
    QCOMPARE(AllPictures(), pictures);
    if (breakage != "stamp")
        QCOMPARE(StampedItems(), QStringList());
    QCOMPARE(form.mstrLastSaved, QString("stale"));
    QCOMPARE(form.mstrLastSaved2, QString("stale2"));
}

void tst_DescriptionSave::keysOfNoKindOnlyRetakeSnapshots_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("template window") << "Description Template : 1 ";
    QTest::newRow("kind word in another case") << "Description procedure : 30 ";
    QTest::newRow("empty key") << "";
}

void tst_DescriptionSave::keysOfNoKindOnlyRetakeSnapshots()
{
    QFETCH(QString, title);
    const QStringList texts = StoredTexts();
    FakeDescriptionForm& form = Open(title, QString(), kDescription, true, kResult, true);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);
    QCOMPARE(StoredTexts(), texts);
    QCOMPARE(StampedItems(), QStringList());
    QCOMPARE(form.mstrLastSaved, Page(kDescription));
    QCOMPARE(form.mstrLastSaved2, Page(kResult));
    QCOMPARE(m_env->BugLogEntries(), 0);
}

void tst_DescriptionSave::idsThatAreNoNumberFail_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("letters") << "Description Procedure : abc ";
    QTest::newRow("no id") << "Description TestPlan : ";
    QTest::newRow("no colon") << "Description SubTest 20 ";
    QTest::newRow("SQL after the id") << "Description Configuration : 1 OR 1=1 ";
    QTest::newRow("a second colon") << "Description SubTest : 20: ";
}

void tst_DescriptionSave::idsThatAreNoNumberFail()
{
    QFETCH(QString, title);
    const QStringList texts = StoredTexts();
    FakeDescriptionForm& form = Open(title, QString(), kDescription, true, kResult, true);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 1L);
    QCOMPARE(m_env->BugLogEntries(), 1);
    QVERIFY(m_env->BugLog().contains("Error_SaveDescription : "));
    QCOMPARE(StoredTexts(), texts);
    QCOMPARE(StampedItems(), QStringList());
    QCOMPARE(form.mstrLastSaved, QString("stale"));
}

// Two users editing one description: the later save is refused, the earlier text stays stored and
// the later user's text stays in their window. The other user is a second connection here.
void tst_DescriptionSave::anotherUsersSaveIsNeverOverwritten()
{
    const QString title = Title("Procedure", "30");
    const auto window = [&](const QString& body, const QString& result) {
        auto form = NewWindow(title, QString(), body, true, result, true);
        // As the window read them when it opened.
        form->mstrStored = "<P>old</P>";
        form->mstrStored2 = "<P>old result</P>";
        return form;
    };
    const auto first = window("<p>first user</p>", "<p>first result</p>");
    const auto second = window("<p>second user</p>", "<p>second result</p>");
    QCOMPARE(DescriptionSave(*first).SaveDescription(), 0L);
    QCOMPARE(Column("PROCEDURES", "DESCRIPTION", "30").toString(), QString("<p>first user</p>"));
    QCOMPARE(first->mstrStored, std::optional<QString>("<p>first user</p>"));
    const QStringList pictures = AllPictures();

    QCOMPARE(DescriptionSave(*second).SaveDescription(), 1L);
    QVERIFY2(second->mstrSaveError.contains("Another user changed this text"), qPrintable(second->mstrSaveError));
    QCOMPARE(Column("PROCEDURES", "DESCRIPTION", "30").toString(), QString("<p>first user</p>"));
    QCOMPARE(Column("PROCEDURES", "RESULT", "30").toString(), QString("<p>first result</p>"));
    QCOMPARE(second->edit1.DocumentHTML(), Page("<p>second user</p>"));
    QCOMPARE(second->mstrLastSaved, QString("stale"));  // closing the window still asks
    QCOMPARE(second->mstrStored, std::optional<QString>("<P>old</P>"));
    QCOMPARE(AllPictures(), pictures);

    // Another program on the same database changes the expected result; the first window's next
    // save is refused in turn, and a save after reading the new text goes through.
    AnotherUserRuns("UPDATE PROCEDURES SET RESULT = '<P>other program</P>' WHERE ID = 30");
    first->edit1.SetDirty(false);
    first->edit2.SetDirty(true);
    QCOMPARE(DescriptionSave(*first).SaveDescription(), 1L);
    QCOMPARE(Column("PROCEDURES", "RESULT", "30").toString(), QString("<P>other program</P>"));
    first->mstrStored2 = "<P>other program</P>";
    QCOMPARE(DescriptionSave(*first).SaveDescription(), 0L);
    QCOMPARE(Column("PROCEDURES", "RESULT", "30").toString(), QString("<p>first result</p>"));
    QVERIFY(first->mstrSaveError.isEmpty());
}

// Another instance in the middle of a write: the save waits for it and stores; when the write
// outlasts the wait, the save stores nothing, says so in the program's words and keeps the text
// for a later save.
void tst_DescriptionSave::waitsForAnotherInstancesWrite()
{
    const QString title = Title("Procedure", "30");
    const auto form = NewWindow(title, QString(), "<p>mine</p>", true, "<p>my result</p>", true);
    form->mstrStored = "<P>old</P>";
    form->mstrStored2 = "<P>old result</P>";
    {
        HeldWrite held(*m_db, "UPDATE CONFIGURATION SET TITLE = 'Theirs' WHERE ID = 1", std::chrono::milliseconds(1000));
        QCOMPARE(held.Holding(), QString());
        gConnection().SetLockWait(300);
        const auto wait = qScopeGuard([] { gConnection().SetLockWait(AdoConnection::kDefaultLockWait); });
        QCOMPARE(DescriptionSave(*form).SaveDescription(), 1L);
        QVERIFY2(form->mstrSaveError.startsWith(DatabaseBusy::Message()), qPrintable(form->mstrSaveError));
        QCOMPARE(form->mstrLastSaved, QString("stale"));
        QCOMPARE(Column("PROCEDURES", "DESCRIPTION", "30").toString(), QString("<P>old</P>"));
        QVERIFY(held.Join());
    }
    HeldWrite held(*m_db, "UPDATE CONFIGURATION SET TITLE = 'Theirs again' WHERE ID = 1",
                   std::chrono::milliseconds(1000));
    QCOMPARE(held.Holding(), QString());
    QCOMPARE(DescriptionSave(*form).SaveDescription(), 0L);
    QVERIFY(held.Join());
    QCOMPARE(Column("PROCEDURES", "DESCRIPTION", "30").toString(), QString("<p>mine</p>"));
    QCOMPARE(Column("PROCEDURES", "RESULT", "30").toString(), QString("<p>my result</p>"));
    QCOMPARE(Scalar("SELECT TITLE FROM CONFIGURATION WHERE ID = 1").toString(), QString("Theirs again"));
}

void tst_DescriptionSave::firstAndLaterSaves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");  // "null" for a Null column, as the program's new items have
    for (const char* kind : {"configuration", "test plan", "sub-test", "procedure"}) {
        for (const char* column : {"DESCRIPTION", "RESULT"}) {
            if (QString(column) == "RESULT" && QString(kind) != "procedure")
                continue;
            for (const char* stored : {"null", "", "<P>old</P>"})
                QTest::addRow("%s %s, %s", kind, column, *stored ? stored : "empty") << kind << column << stored;
        }
    }
}

// A window opened on the item as the program opens it, then saved a first and a second time;
// another user's save in between the second and a third is refused, their text kept.
void tst_DescriptionSave::firstAndLaterSaves()
{
    QFETCH(QString, kind);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    const Kind item = KindNamed(kind);
    Run(QString("UPDATE %1 SET %2 = %3 WHERE ID = ?").arg(item.table, column, stored == "null" ? "NULL" : "?"),
        stored == "null" ? QVariantList{item.id.toInt()} : QVariantList{stored, item.id.toInt()});
    FakeDescriptionWindows windows;
    const auto open = [&] {
        if (kind == "configuration") {
            Configuration configuration;
            return configuration.Find(item.id) == 0 ? configuration.LoadDocument() : 1;
        }
        if (kind == "test plan") {
            TestPlan plan;
            return plan.Find(item.id) == 0 ? plan.LoadDocument() : 1;
        }
        if (kind == "sub-test") {
            SubTest subTest;
            subTest.SetKey(K("Eqpt1~10~10|20|1"));
            return subTest.Find(item.id) == 0 ? subTest.LoadDocument() : 1;
        }
        Procedure procedure;
        procedure.SetKey(K("Eqpt1~10~10|20|1~20|30|1$"));
        return procedure.Find(item.id) == 0 ? procedure.LoadDocument() : 1;
    };
    QVERIFY2(open() == 0, qPrintable(m_env->BugLog()));
    QCOMPARE(windows.Forms().size(), size_t(1));
    FakeDescriptionForm& form = *windows.Forms().front();
    FakeHtmlEditor& pane = column == "RESULT" ? form.edit2 : form.edit1;
    const auto save = [&](const QString& text) {
        pane.SetDocumentHTML(Page(text));
        pane.SetDirty(true);
        return DescriptionSave(form).SaveDescription();
    };

    QCOMPARE(save("<p>first</p>"), 0L);
    QVERIFY2(form.mstrSaveError.isEmpty(), qPrintable(form.mstrSaveError));
    QCOMPARE(Column(item.table, column, item.id).toString(), QString("<p>first</p>"));
    QCOMPARE(save("<p>second</p>"), 0L);
    QCOMPARE(Column(item.table, column, item.id).toString(), QString("<p>second</p>"));
    // Emptied (the empty text, not Null), then written again.
    QCOMPARE(save(""), 0L);
    QVERIFY(!Column(item.table, column, item.id).isNull());
    QCOMPARE(Column(item.table, column, item.id).toString(), QString(""));
    QCOMPARE(save("<p>again</p>"), 0L);
    QCOMPARE(Column(item.table, column, item.id).toString(), QString("<p>again</p>"));

    AnotherUserRuns(QString("UPDATE %1 SET %2 = '<p>theirs</p>' WHERE ID = %3").arg(item.table, column, item.id));
    QCOMPARE(save("<p>third</p>"), 1L);
    QVERIFY2(form.mstrSaveError.contains("Another user changed this text"), qPrintable(form.mstrSaveError));
    QCOMPARE(Column(item.table, column, item.id).toString(), QString("<p>theirs</p>"));
    QCOMPARE(m_prompts.Messages(), QStringList());
}

void tst_DescriptionSave::anotherDatabasesPictureIsNeverTaken_data()
{
    // {A} and {B} stand for the two databases' picture folders, {b} for B's folder name, {images}
    // and {temp} for the images and temporary folders.
    QTest::addColumn<QString>("source");  // the reference as A's page writes it
    QTest::addColumn<QString>("made");    // "link:path" or "copy:path" to B's picture, "new:path" a picture
    QTest::addColumn<bool>("taken");      // A stores it as a new picture
    QTest::addColumn<bool>("shown");      // A's description shows it when opened
    const auto row = [](const char* name, const QString& source, const QString& made = {}, bool taken = false,
                        bool shown = false) { QTest::newRow(name) << source << made << taken << shown; };
    row("name percent-encoded", "{B}/%31%32.png");
    row("file URL, name percent-encoded", "file://{B}/%31%32.png");
    row("name as character references", "{B}/&#49;&#50;.png");
    row("..%2F out of A's folder", "{A}/..%2F{b}/12.png");
    row("%2E%2E segment, file URL in capitals", "FILE://{A}/%2E%2e/{b}/12.png");
    row("backslashes", "{A}\\..\\{b}\\12.png");
    row("relative to the images folder, encoded", "{b}/%31%32.png");
    row("upper-case file type", "{B}/12.PNG");
    row("link in the temporary folder", "{temp}/mine.png", "link:{temp}/mine.png");
    row("copy under another name in the images folder", "{images}/mine.png", "copy:{images}/mine.png");
    row("A's own picture, name percent-encoded", "{A}/%37.png", {}, false, true);
    row("a picture inserted now", "{temp}/picture-Xy12Zq.png", "new:{temp}/picture-Xy12Zq.png", true, true);
}

// A page of database A naming, in any spelling, the picture that database B wrote out for its own
// description: A's save stores none of it, and A's description does not show it.
void tst_DescriptionSave::anotherDatabasesPictureIsNeverTaken()
{
    QFETCH(QString, source);
    QFETCH(QString, made);
    QFETCH(bool, taken);
    QFETCH(bool, shown);
    if (m_db->IsPostgres())
        QSKIP("Two database files.");
    const auto picture = [](Qt::GlobalColor colour) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(colour);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        return bytes;
    };
    const QString file = gConnection().Dialect().Quote("FILE");
    const QString insert =
        "INSERT INTO IMAGEFILE (ID, ITEM, ID_ITEM, " + file + ", FILETYPE) VALUES (?, ?, ?, ?, 'png')";
    // A's own picture 7 of configuration 1, written out as opening the description writes it.
    Run(insert, {7, 2, "1", picture(Qt::green)});
    QString opened = "<IMG src=\"7.png\">";
    Publication().DownLoadPicture(opened, "1", 2);
    const QString folderA = PictureFolder::Path();
    QVERIFY(QFile::exists(folderA + "/7.png"));

    // B's private picture 12, written out in B's folder when B's user opened its description.
    const QByteArray secret = picture(Qt::red);
    QString folderB;
    {
        TestDatabase b("sqlite");
        QVERIFY2(b.Open(), qPrintable(b.Error()));
        QCOMPARE(kvlDatabase().AddTables(gConnection()), 0);
        Run(insert, {12, 2, "1", secret});
        QString page = "<IMG src=\"12.png\">";
        Publication().DownLoadPicture(page, "1", 2);
        folderB = PictureFolder::Path();
    }
    QVERIFY(gConnection().OpenAccess(m_db->FilePath()));
    QCOMPARE(PictureFolder::Path(), folderA);
    const QString pictureB = folderB + "/12.png";
    QFile readB(pictureB);
    QVERIFY(readB.open(QIODevice::ReadOnly));
    QCOMPARE(readB.readAll(), secret);

    const auto expand = [&](QString text) {
        return text.replace("{A}", folderA)
            .replace("{B}", folderB)
            .replace("{b}", QFileInfo(folderB).fileName())
            .replace("{images}", gImagePath)
            .replace("{temp}", gTempPath);
    };
    const QString how = made.section(':', 0, 0);
    const QString at = expand(made.section(':', 1));
    if (how == "link")
        QVERIFY(QFile::link(pictureB, at));
    else if (how == "copy")
        QVERIFY(QFile::copy(pictureB, at));
    else if (how == "new") {
        QFile inserted(at);
        QVERIFY(inserted.open(QIODevice::WriteOnly));
        inserted.write(picture(Qt::blue));
    }

    const QString reference = expand(source);
    if (!taken && !shown)
        m_prompts.Push(Prompts::Answer::Ok);
    FakeDescriptionForm& form = Open(Title("Configuration", "1"), "Eqpt1",
                                     "<P><IMG src=\"" + folderA + "/7.png\"><IMG src=\"" + reference + "\"></P>", true);
    QCOMPARE(DescriptionSave(form).SaveDescription(), 0L);

    const QList<int> rows = Pictures(2, "1");
    QCOMPARE(rows.size(), taken ? 2 : 1);
    QCOMPARE(rows.first(), 7);
    QSqlQuery bytes = gConnection().Query("SELECT " + file + " FROM IMAGEFILE");
    while (bytes.next())
        QVERIFY(bytes.value(0).toByteArray() != secret);
    if (taken || shown) {
        QCOMPARE(m_env->BugLogEntries(), 0);
        QCOMPARE(m_prompts.Messages(), QStringList());
    } else {
        QVERIFY2(m_env->BugLog().contains("Picture not stored: '") &&
                     m_env->BugLog().contains("': it is no picture of this description."),
                 qPrintable(m_env->BugLog()));
        // The text is stored without it, the user asked first.
        QCOMPARE(m_prompts.Messages().size(), 1);
        QVERIFY2(m_prompts.Messages()[0].contains(": 1 picture.\n\n"), qPrintable(m_prompts.Messages()[0]));
    }

    // Opened again, the description shows its own pictures and nothing of B's.
    QString stored = Column("CONFIGURATION", "DESCRIPTION", "1").toString();
    Publication().DownLoadPicture(stored, "1", 2);
    const HtmlDocument page(stored);
    const QList<HtmlElement> images = page.ElementsByTag("img");
    QCOMPARE(images.size(), shown ? 2 : 1);
    QCOMPARE(QUrl(images[0].Attribute("src")).toLocalFile(), folderA + "/7.png");
    if (shown)
        QCOMPARE(QFileInfo(QUrl(images[1].Attribute("src")).toLocalFile()).absolutePath(), folderA);
}

QTEST_GUILESS_MAIN(tst_DescriptionSave)
#include "tst_DescriptionSave.moc"
