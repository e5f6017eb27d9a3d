/*
 * Tests how Publication moves pictures between the IMAGEFILE table and the picture folder.
 * DownLoadPicture writes one owner's stored pictures out as files and points the page's IMG
 * sources at them. SavePicture stores newly referenced picture files as rows, rewrites their
 * sources, and drops that owner's rows the page no longer names. The helpers build pictures,
 * insert rows directly and read rows back as "id:kind:owner:type" strings. Every test runs once
 * per backend row, and init gives it a fresh environment, a fresh database with its tables, and a
 * source folder.
 */
#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/ImageItemKind.h"
#include "platform/Globals.h"
#include "publishing/PictureFolder.h"
#include "publishing/Publication.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>
#include <QtTest>

namespace {

// A small real picture in the format, its name after the picture's data to tell copies apart.
QByteArray Picture(const char* format, const char* name)
{
    // Empty at first; the format's picture data goes in front and the name is appended after it.
    QByteArray bytes;
    if (qstrcmp(format, "gif") == 0) {
        bytes = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");  // Qt writes no GIF
    } else {
        // The buffer writes into bytes, so it must be open for writing before QImage::save, or the
        // test run stops at once.
        QBuffer buffer(&bytes);
        // Every call draws the same 2x2 single-colour picture, so within one format only the
        // appended name tells two pictures apart.
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
            qFatal("cannot write a %s picture", format);
    }
    // The tests compare this result byte for byte with stored blobs and written files, so the same
    // format and name must give the same bytes on every call.
    return bytes + name + QByteArray(1, '\0');
}

// QVERIFY here returns only from this helper on failure, and the calling test carries on; the file
// is closed when QFile leaves scope.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as an empty array, so comparing it fails without stopping the
// test.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bypasses Publication so a test controls each row's ID, kind number, owner id as text, type and
// bytes.
void AddPicture(int id, int item, const QString& idItem, const QString& type, const QByteArray& bytes)
{
    // The column named FILE is quoted in the backend dialect's own style, as StoredBytes also
    // does.
    const QString file = gConnection().Dialect().Quote("FILE");
    QVERIFY(gConnection().Execute(
        "INSERT INTO IMAGEFILE (ID, ITEM, ID_ITEM, " + file + ", FILETYPE) VALUES (?, ?, ?, ?, ?)",
        {id, item, idItem, bytes, type}));
}

// "id:kind:owner:type" of every row, by id.
QStringList Rows()
{
    QStringList rows;
    // Ordered by ID, so the expected lists do not depend on insertion order.
    QSqlQuery query = gConnection().Query("SELECT ID, ITEM, ID_ITEM, FILETYPE FROM IMAGEFILE ORDER BY ID");
    while (query.next()) {
        // The multi-argument arg fills all four places in one pass, so a value holding "%2" is not
        // substituted again; row 12 of kind 3 owned by "5" gives "12:3:5:gif".
        rows.append(QString("%1:%2:%3:%4")
                        .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                             query.value(3).toString()));
    }
    return rows;
}

// How a page refers to a picture file it was pointed at.
QString Url(const QString& path)
{
    // FullyEncoded percent-encodes spaces, "#", "%" and "?", so "shot one.png" appears as
    // "shot%20one.png" in the expected pages.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QByteArray StoredBytes(int id)
{
    const QString file = gConnection().Dialect().Quote("FILE");
    // A missing row or a null value gives an empty array.
    return gConnection().Scalar("SELECT " + file + " FROM IMAGEFILE WHERE ID = ?", {id}).toByteArray();
}

}  // namespace

class tst_Pictures : public QObject
{
    Q_OBJECT

private slots:
    // Adds the global "backend" column with one row per backend; each slot runs once per row, and
    // init reads it with QFETCH_GLOBAL.
    void initTestCase_data() { TestDatabase::AddBackendRows(); }
    void init()
    {
        QFETCH_GLOBAL(QString, backend);
        // The environment is made before the database, and cleanup resets them in the reverse
        // order.
        m_env = std::make_unique<TestEnvironment>();
        m_db = std::make_unique<TestDatabase>(backend);
        KORAVEL_REQUIRE_BACKEND(*m_db);
        // AddTables reports success as 0.
        QCOMPARE(kvlDatabase().AddTables(gConnection()), 0);
        // Pictures pasted into a folder under gTempPath are accepted for storing, so the source
        // files live here.
        m_source = QDir(gTempPath).filePath("source");
        QVERIFY(QDir().mkpath(m_source));
        // Read after the database is open, because each database has its own picture folder, as
        // eachDatabaseKeepsItsOwnPictures asserts.
        m_images = QDir(PictureFolder::Path());
    }
    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    // Only row 12 is both kind 3 and owned by "5". Both references to 12.gif, even under an old
    // absolute Windows path, become the URL of images/12.gif. Unnumbered names such as logo, noext
    // and a12 stay. 99, 13 and 14 name no picture of this owner and kind, so they are emptied.
    void downloadWritesStoredPictures()
    {
        AddPicture(12, 3, "5", "gif", Picture("gif", "twelve"));
        AddPicture(13, 3, "6", "gif", Picture("gif", "thirteen"));  // another plan's
        AddPicture(14, 4, "5", "gif", Picture("gif", "fourteen"));  // a sub-test's of the same id
        QString html =
            "<P>a<IMG src=\"C:\\Old place\\12.gif\">b<img alt=\"x\" SRC='12.gif'></P>"
            "<IMG src=\"logo.gif\"><IMG src=\"noext\"><IMG src=\"99.gif\"><IMG src=\"a12.gif\">"
            "<IMG src=\"13.gif\"><IMG src=\"file:///elsewhere/Images/14.gif\"><IMG src=\"http://host/13.gif\">"
            "<P>12.gif stays in the text</P>";
        // Publication is a temporary; DownLoadPicture edits html in place.
        Publication().DownLoadPicture(html, "5", 3);
        const QString written = m_images.filePath("12.gif");
        QCOMPARE(ReadFile(written), Picture("gif", "twelve"));
        const QString quoted = "\"" + Url(written) + "\"";
        // Numbered local references to no picture of this plan are emptied; a web address stays.
        QCOMPARE(html, "<P>a<IMG src=" + quoted + ">b<img alt=\"x\" SRC=" + quoted + "></P>" +
                           "<IMG src=\"logo.gif\"><IMG src=\"noext\"><IMG src=\"\"><IMG src=\"a12.gif\">"
                           "<IMG src=\"\"><IMG src=\"\"><IMG src=\"http://host/13.gif\">"
                           "<P>12.gif stays in the text</P>");
        // Rows 13 and 14 are never written out.
        QCOMPARE(m_images.entryList(QDir::Files), QStringList({"12.gif"}));
        QCOMPARE(m_env->BugLogEntries(), 0);

        // A page without IMG tags comes back unchanged.
        QString noImages = "<P>nothing</P>";
        Publication().DownLoadPicture(noImages, "5", 3);
        QCOMPARE(noImages, QString("<P>nothing</P>"));
    }

    void downloadRefusesUnsafeFileTypes()
    {
        // The stored type "../" would put the written file outside the folder; the test expects
        // the reference emptied, with no file in either the database's folder or gImagePath.
        AddPicture(3, 3, "5", "../", Picture("gif", "three"));
        QString html = "<IMG src=\"3.gif\">";
        Publication().DownLoadPicture(html, "5", 3);
        QCOMPARE(html, QString("<IMG src=\"\">"));
        QVERIFY(m_images.entryList(QDir::Files).isEmpty());
        QVERIFY(QDir(gImagePath).entryList(QDir::Files).isEmpty());
    }

    void downloadFailureLeavesText()
    {
        // With the table gone the read fails; the page stays as written and the failure is logged
        // under its own prefix.
        QVERIFY(gConnection().Execute("DROP TABLE IMAGEFILE"));
        QString html = "<IMG src=\"4.gif\">";
        Publication().DownLoadPicture(html, "5", 3);
        QCOMPARE(html, QString("<IMG src=\"4.gif\">"));
        QVERIFY(m_env->BugLog().contains("Error_DownLoadPicture : "));
    }

    // The highest existing ID is 9, so the two new files become 10 and 11. The png referenced
    // twice is stored once, and missing.jpg and the .tag file keep their sources. /gone/7.gif
    // keeps row 7 although its file is gone. Row 8 is dropped because no reference names it.
    void saveStoresAndRewrites()
    {
        const QString png = m_source + "/shot one.png";
        const QString gif = m_source + "/b.gif";
        const QString tag = m_source + "/PAGEBREAK.tag";
        WriteFile(png, Picture("png", "png"));
        WriteFile(gif, Picture("gif", "gif"));
        WriteFile(tag, "placeholder");
        AddPicture(7, ImageItemKind::Procedure, "40", "gif", Picture("gif", "seven"));  // referenced, file gone
        AddPicture(8, ImageItemKind::Procedure, "40", "gif", Picture("gif", "eight"));  // no longer referenced
        AddPicture(9, ImageItemKind::ProcedureExpectedResult, "40", "jpg", Picture("jpg", "nine"));
        AddPicture(5, ImageItemKind::SubTest, "40", "gif", Picture("gif", "five"));

        const QString original = "<P><IMG src=\"" + png + "\">x<IMG src=\"" + png + "\"></P><IMG src=\"" + gif +
                                 "\"><IMG src=\"" + m_source + "/missing.jpg\"><IMG src=\"" + tag +
                                 "\"><IMG src=\"/gone/7.gif\">";
        QString html = original;
        // SavePicture returns a long, with 0 for success.
        QCOMPARE(Publication().SavePicture(html, "40", ImageItemKind::Procedure), 0L);

        const QString copy10 = m_images.filePath("10.png");
        const QString copy11 = m_images.filePath("11.gif");
        QCOMPARE(html, "<P><IMG src=\"" + Url(copy10) + "\">x<IMG src=\"" + Url(copy10) + "\"></P><IMG src=\"" +
                           Url(copy11) + "\"><IMG src=\"" + m_source + "/missing.jpg\"><IMG src=\"" + tag +
                           "\"><IMG src=\"/gone/7.gif\">");
        // Kinds read back as numbers: Procedure rows 14, expected-result row 114, sub-test row 4.
        // Only the Procedure rows of owner 40 were open to removal.
        QCOMPARE(Rows(), QStringList({"5:4:40:gif", "7:14:40:gif", "9:114:40:jpg", "10:14:40:png", "11:14:40:gif"}));
        QCOMPARE(StoredBytes(10), Picture("png", "png"));
        QCOMPARE(ReadFile(copy10), Picture("png", "png"));
        QCOMPARE(ReadFile(copy11), Picture("gif", "gif"));
        // Saving writes copies only of the new files; 7.gif is not written out.
        QCOMPARE(m_images.entryList(QDir::Files), QStringList({"10.png", "11.gif"}));
        QCOMPARE(m_env->BugLogEntries(), 0);

        // Opening the description again brings the pictures back, files removed meanwhile, and
        // the picture whose file had gone.
        QVERIFY(QFile::remove(copy10));
        QString reopened = html;
        Publication().DownLoadPicture(reopened, "40", ImageItemKind::Procedure);
        // References already pointing at 10 and 11 keep their text; only /gone/7.gif is turned
        // into the URL of the rewritten 7.gif.
        QCOMPARE(reopened, QString(html).replace("\"/gone/7.gif\"", "\"" + Url(m_images.filePath("7.gif")) + "\""));
        QCOMPARE(ReadFile(copy10), Picture("png", "png"));
        QCOMPARE(ReadFile(m_images.filePath("7.gif")), Picture("gif", "seven"));

        // Saving the reopened page stores nothing again: its pictures keep their rows and bytes,
        // whatever became of their files meanwhile.
        WriteFile(copy11, Picture("gif", "changed on disk"));
        const QString before = reopened;
        QCOMPARE(Publication().SavePicture(reopened, "40", ImageItemKind::Procedure), 0L);
        QCOMPARE(reopened, before);
        QCOMPARE(Rows(), QStringList({"5:4:40:gif", "7:14:40:gif", "9:114:40:jpg", "10:14:40:png", "11:14:40:gif"}));
        QCOMPARE(StoredBytes(11), Picture("gif", "gif"));
        QCOMPARE(m_env->BugLogEntries(), 0);
    }

    void savingOnePaneKeepsTheOther()
    {
        const QString png = m_source + "/a.png";
        WriteFile(png, Picture("png", "a"));
        QString expected = "<IMG src=\"" + png + "\">";
        // Stored as row 1 of kind 114, the expected-result pane.
        QCOMPARE(Publication().SavePicture(expected, "40", ImageItemKind::ProcedureExpectedResult), 0L);
        QString description = "<P>no pictures</P>";
        // This drops only Procedure rows of owner 40, so the expected-result row survives.
        QCOMPARE(Publication().SavePicture(description, "40", ImageItemKind::Procedure), 0L);
        QCOMPARE(description, QString("<P>no pictures</P>"));
        QCOMPARE(Rows(), QStringList({"1:114:40:png"}));  // first picture of an empty table is 1
    }

    void saveWithoutPicturesDropsTheDocumentsRows()
    {
        AddPicture(1, ImageItemKind::TestPlan, "2", "gif", Picture("gif", "one"));
        AddPicture(2, ImageItemKind::TestPlan, "3", "gif", Picture("gif", "two"));
        QString html = "<P>text only</P>";
        // Only rows of TestPlan kind owned by "2" go; owner "3" keeps row 2.
        QCOMPARE(Publication().SavePicture(html, "2", ImageItemKind::TestPlan), 0L);
        QCOMPARE(Rows(), QStringList({"2:3:3:gif"}));
    }

    void relativeReferenceIsInTheImagesFolder()
    {
        WriteFile(QDir(gTempPath).filePath("logo.png"), Picture("png", "logo"));
        // The reference climbs one folder and comes back down into the temporary folder by its
        // name; the test expects it to reach the logo written there and store it as picture 1.
        QString html = "<IMG src=\"../" + QFileInfo(gTempPath).fileName() + "/logo.png\">";
        QCOMPARE(Publication().SavePicture(html, "1", ImageItemKind::Configuration), 0L);
        QCOMPARE(html, "<IMG src=\"" + Url(m_images.filePath("1.png")) + "\">");
        QCOMPARE(StoredBytes(1), Picture("png", "logo"));
    }

    // A browser reads a reference as a URL: "#" starts a fragment, "?" a query and "%" an escape.
    // The pictures written out or stored must be found from the page whatever the folder's name.
    void referencesFindTheirFilesFromThePage()
    {
        // The folder name holds a space, "#", "%" and "?", and m_images is read again because the
        // picture folder is derived from gImagePath.
        gImagePath = m_env->Root() + "/Bench #2 at 100% ?";
        m_images = QDir(PictureFolder::Path());
        QVERIFY(QDir(gImagePath).mkpath("."));
        AddPicture(12, ImageItemKind::Procedure, "40", "gif", Picture("gif", "twelve"));
        const QString shot = m_source + "/shot #1.png";
        WriteFile(shot, Picture("png", "shot"));
        QString html = "<P><IMG src=\"12.gif\"></P>";
        Publication().DownLoadPicture(html, "40", ImageItemKind::Procedure);
        QString saved = "<P><IMG src=\"" + Url(shot) + "\"></P>";
        QCOMPARE(Publication().SavePicture(saved, "40", ImageItemKind::ProcedureExpectedResult), 0L);

        // A page in gTempPath resolves each src as a browser would; the local path must be the
        // exact written file, so the special characters must be escaped in the src.
        const QUrl page = QUrl::fromLocalFile(QDir(gTempPath).filePath("page.htm"));
        const QRegularExpression source("src=\"([^\"]*)\"");
        // Row 12 already exists, so the saved shot takes ID 13 and is expected as 13.png.
        for (const auto& [text, file, bytes] : {std::tuple{html, QString("12.gif"), Picture("gif", "twelve")},
                                                std::tuple{saved, QString("13.png"), Picture("png", "shot")}}) {
            const QRegularExpressionMatch match = source.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            const QString found = page.resolved(QUrl(match.captured(1))).toLocalFile();
            QCOMPARE(found, m_images.filePath(file));
            QCOMPARE(ReadFile(found), bytes);
        }
        QCOMPARE(m_env->BugLogEntries(), 0);
    }

    void onlyPicturesOfOurFoldersAreStored_data()
    {
        QTest::addColumn<QString>("file");  // {images}, {temp} and {root} stand for the folders
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size");      // the file grown to this size; 0 leaves it
        QTest::addColumn<QString>("link");     // a symbolic link made to the file; "" for none
        QTest::addColumn<QString>("source");   // the reference as the page writes it
        QTest::addColumn<QString>("refusal");  // why it stays as written; "" when stored

        const QByteArray png = Picture("png", "p");
        const QString secret = "{root}/private/secret.png";
        const QString outside = "it is outside the images and temporary folders";
        const QString notPicture = "it is not a PNG, JPEG, GIF or BMP picture";
        const QString tooLarge = "it is larger than 20 MB";
        const QString notOurs = "it is no picture of this description";
        // 20 * 1024 * 1024 = 20971520 bytes: "exactly 20 MB" is stored, and one byte more is
        // refused.
        const qint64 limit = 20 * 1024 * 1024;
        // Size 0 leaves the file as written, and an empty link makes none.
        auto row = [](const char* name, const QString& file, const QByteArray& content, const QString& source,
                      const QString& refusal, qint64 size = 0, const QString& link = {}) {
            QTest::newRow(name) << file << content << size << link << source << refusal;
        };
        row("png of the temp folder", "{temp}/in.png", png, "{temp}/in.png", "");
        row("jpeg of the temp folder by file URL", "{temp}/shot.jpeg", Picture("jpg", "j"), "file://{temp}/shot.jpeg",
            "");
        row("bmp in a sub-folder of the temp folder", "{temp}/pasted/b.bmp", Picture("bmp", "b"), "{temp}/pasted/b.bmp",
            "");
        // The content is a GIF, so it is stored although its name says png.
        row("gif named .png, judged by its content", "{temp}/g.png", Picture("gif", "g"), "{temp}/g.png", "");
        row("exactly 20 MB", "{temp}/full.png", png, "{temp}/full.png", "", limit);
        // QFile::link names the link after its second argument, here a link in the images folder
        // pointing to the temporary file; it is stored by its target.
        row("link inside to a picture of the temp folder", "{temp}/t.gif", Picture("gif", "t"), "{images}/t.gif", "", 0,
            "{images}/t.gif");

        row("../ out of the images folder", secret, png, "{images}/../private/secret.png", outside);
        row("relative ../", secret, png, "../private/secret.png", outside);
        row("file URL outside", secret, png, "file://" + secret, outside);
        row("absolute path outside", secret, png, secret, outside);
        row("settings file of the user", "{root}/.config/Koravel.conf", "[Server]\nPassword=secret\n",
            "{root}/.config/Koravel.conf", outside);
        // The folder only shares a text prefix with the images folder, which does not put it
        // inside.
        row("folder sharing the images folder's name", "{images}2/x.png", png, "{images}2/x.png", outside);
        row("link inside to a file outside", secret, png, "{images}/link.png", outside, 0, "{images}/link.png");
        row("text named .png", "{temp}/notes.png", "Password=secret\n", "{temp}/notes.png", notPicture);
        row("svg", "{temp}/drawing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>",
            "{temp}/drawing.svg", notPicture);
        // Qt can read the file, but its format is not one of the four accepted.
        row("readable picture of another format", "{temp}/raw.ppm", Picture("ppm", "r"), "{temp}/raw.ppm", notPicture);
        row("over 20 MB", "{temp}/big.png", png, "{temp}/big.png", tooLarge, limit + 1);
        row("no plain file type", "{temp}/noext", png, "{temp}/noext", "its name has no plain file type");
        // The images folder holds every database's pictures written out: none is taken as new.
        row("png of the images folder", "{images}/in.png", png, "{images}/in.png", notOurs);
        // A link in the temporary folder to a file of the images folder is judged by its target
        // and refused.
        row("link outside to a picture of the images folder", "{images}/in.png", png, "{temp}/in.png", notOurs, 0,
            "{temp}/in.png");
    }
    void onlyPicturesOfOurFoldersAreStored()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QFETCH(QString, link);
        QFETCH(QString, source);
        QFETCH(QString, refusal);
        const auto expand = [this](QString text) {
            return text.replace("{images}", gImagePath).replace("{temp}", gTempPath).replace("{root}", m_env->Root());
        };
        const QString path = expand(file);
        // Creates the file's folder first, for sub-folders and for the folders under the root.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        WriteFile(path, content);
        // resize grows the file to the row's size, keeping its picture bytes in front.
        if (size > 0)
            QVERIFY(QFile(path).resize(size));
        if (!link.isEmpty())
            QVERIFY(QFile::link(path, expand(link)));
        // Stored in every case, so its ID shows whether the tested picture took ID 1.
        const QString good = QDir(gTempPath).filePath("good.gif");
        WriteFile(good, Picture("gif", "good"));
        QStringList imagesBefore = m_images.entryList(QDir::Files);

        // The tested picture twice, and beside it a picture that is stored either way.
        const QString written = expand(source);
        const auto page = [](const QString& first, const QString& second) {
            return "<P><IMG src=\"" + first + "\"><IMG src=\"" + second + "\">x<IMG src=\"" + first + "\"></P>";
        };
        QString html = page(written, good);
        QCOMPARE(Publication().SavePicture(html, "3", ImageItemKind::SubTest), 0L);

        if (refusal.isEmpty()) {
            // The last dot-separated part cut to three letters: "in.png" gives "png" and
            // "shot.jpeg" gives "jpe".
            const QString type = written.section('.', -1).left(3);
            // The tested picture comes first and takes ID 1, and both its references share it; the
            // good picture takes 2.
            QCOMPARE(html, page(Url(m_images.filePath("1." + type)), Url(m_images.filePath("2.gif"))));
            QCOMPARE(Rows(), QStringList({"1:4:3:" + type, "2:4:3:gif"}));
            QCOMPARE(StoredBytes(1), ReadFile(path));
            QCOMPARE(m_env->BugLogEntries(), 0);
        } else {
            // Refused, the reference stays exactly as written and the good picture takes ID 1.
            QCOMPARE(html, page(written, Url(m_images.filePath("1.gif"))));
            QCOMPARE(Rows(), QStringList({"1:4:3:gif"}));
            // Appending also changes imagesBefore; sorting matches entryList's default order by
            // name.
            QStringList images = imagesBefore << "1.gif";  // the refused file is not copied
            images.sort();
            QCOMPARE(m_images.entryList(QDir::Files), images);
            // The refused picture is named twice, yet a single entry is logged.
            QCOMPARE(m_env->BugLogEntries(), 1);
            QVERIFY2(m_env->BugLog().contains("Error_SavePicture : 75\r\nPicture not stored: '" + written +
                                              "': " + refusal + "."),
                     qPrintable(m_env->BugLog()));
        }
    }

    void storedPictureIsNeverReadAgain()
    {
        // A damaged copy of a stored picture is not read, and its row stays as it was.
        AddPicture(12, ImageItemKind::Procedure, "40", "gif", Picture("gif", "twelve"));
        QVERIFY(m_images.mkpath("."));
        // A damaged file stands where picture 12 is written out, and the page points at it by
        // local path.
        WriteFile(m_images.filePath("12.gif"), "damaged");
        const QString original = "<IMG src=\"" + m_images.filePath("12.gif") + "\">";
        QString html = original;
        QCOMPARE(Publication().SavePicture(html, "40", ImageItemKind::Procedure), 0L);
        QCOMPARE(html, original);
        QCOMPARE(Rows(), QStringList({"12:14:40:gif"}));
        QCOMPARE(StoredBytes(12), Picture("gif", "twelve"));
        QCOMPARE(m_env->BugLogEntries(), 0);
    }

    // A page naming pictures of other items, or files of another database, takes none of them.
    void otherDocumentsPicturesAreNeverTaken()
    {
        AddPicture(1, ImageItemKind::SubTest, "3", "png", Picture("png", "sub-test 3"));
        AddPicture(2, ImageItemKind::SubTest, "9", "png", Picture("png", "sub-test 9"));
        QString other = "<IMG src=\"1.png\">";
        // Writes images/1.png for sub-test 3, so the page below can point at an existing file of
        // another owner.
        Publication().DownLoadPicture(other, "3", ImageItemKind::SubTest);  // its file is there now
        // Lies directly in gImagePath, outside this database's own folder.
        const QString stale = QDir(gImagePath).filePath("5.png");           // as an older version left it
        WriteFile(stale, Picture("png", "stale"));
        // In order: another owner's written file by URL, a bare "1.png", the stale file, and
        // sub-test 9's own picture 2 by URL.
        const QString page = "<IMG src=\"" + Url(m_images.filePath("1.png")) + "\"><IMG src=\"1.png\"><IMG src=\"" +
                             stale + "\"><IMG src=\"" + Url(m_images.filePath("2.png")) + "\">";
        QString html = page;
        QCOMPARE(Publication().SavePicture(html, "9", ImageItemKind::SubTest), 0L);
        QCOMPARE(html, page);
        QCOMPARE(Rows(), QStringList({"1:4:3:png", "2:4:9:png"}));
        QCOMPARE(StoredBytes(2), Picture("png", "sub-test 9"));
        // One entry for each of the three references that are not this description's pictures.
        QCOMPARE(m_env->BugLogEntries(), 3);
        QVERIFY(m_env->BugLog().contains("it is no picture of this description"));

        QString shown = page;
        // Downloading as sub-test 9 empties the three references that name none of its pictures.
        Publication().DownLoadPicture(shown, "9", ImageItemKind::SubTest);
        QCOMPARE(shown,
                 "<IMG src=\"\"><IMG src=\"\"><IMG src=\"\"><IMG src=\"" + Url(m_images.filePath("2.png")) + "\">");
    }

    // Two databases, each with its own picture 1, opened and saved in turn as two programs would.
    void eachDatabaseKeepsItsOwnPictures()
    {
        AddPicture(1, ImageItemKind::SubTest, "3", "png", Picture("png", "A"));
        // Reopens database A through the same backend it was created with.
        const auto reopenA = [this] {
            gConnection().Close();
            if (m_db->IsPostgres()) {
                const PgServer server = *TestDatabase::Server();
                return gConnection().OpenSQLServer(server.DataSource(), server.database, server.user, server.password);
            }
            return gConnection().OpenAccess(m_db->FilePath());
        };
        const QString folderA = PictureFolder::Path();
        // Opening B moves the shared connection to it, so the tables and row below belong to B.
        TestDatabase b("sqlite");
        QVERIFY2(b.Open(), qPrintable(b.Error()));
        QCOMPARE(kvlDatabase().AddTables(gConnection()), 0);
        AddPicture(1, ImageItemKind::SubTest, "3", "png", Picture("png", "B"));
        const QString folderB = PictureFolder::Path();
        // Both databases have picture 1, and only their separate folders under gImagePath keep the
        // files apart.
        QVERIFY(folderA != folderB);
        QVERIFY(folderA.startsWith(gImagePath + "/") && folderB.startsWith(gImagePath + "/"));

        // A opens its description, then B opens its own, then A and B save in turn.
        QVERIFY(reopenA());
        QString pageA = "<IMG src=\"1.png\">";
        Publication().DownLoadPicture(pageA, "3", ImageItemKind::SubTest);
        gConnection().Close();
        QVERIFY(gConnection().OpenAccess(b.FilePath()));
        QString pageB = "<IMG src=\"1.png\">";
        Publication().DownLoadPicture(pageB, "3", ImageItemKind::SubTest);
        QCOMPARE(ReadFile(QDir(folderA).filePath("1.png")), Picture("png", "A"));
        QCOMPARE(ReadFile(QDir(folderB).filePath("1.png")), Picture("png", "B"));

        QVERIFY(reopenA());
        // Saving A's page stores nothing new and leaves A's bytes as they were.
        QCOMPARE(Publication().SavePicture(pageA, "3", ImageItemKind::SubTest), 0L);
        QCOMPARE(Rows(), QStringList({"1:4:3:png"}));
        QCOMPARE(StoredBytes(1), Picture("png", "A"));
        gConnection().Close();
        QVERIFY(gConnection().OpenAccess(b.FilePath()));
        QCOMPARE(Publication().SavePicture(pageB, "3", ImageItemKind::SubTest), 0L);
        QCOMPARE(StoredBytes(1), Picture("png", "B"));
        QCOMPARE(ReadFile(QDir(folderA).filePath("1.png")), Picture("png", "A"));
        QCOMPARE(ReadFile(QDir(folderB).filePath("1.png")), Picture("png", "B"));
        QCOMPARE(m_env->BugLogEntries(), 0);
        // Leaves A open, as at the start of the test.
        QVERIFY(reopenA());
    }

    void failedSaveChangesNothing()
    {
        AddPicture(8, ImageItemKind::SubTest, "6", "gif", Picture("gif", "eight"));
        // The database refuses the second picture, after the first is stored and copied.
        if (m_db->IsPostgres()) {
            QVERIFY(
                gConnection().Execute("CREATE FUNCTION refuse_bmp() RETURNS trigger AS $$ BEGIN "
                                      "IF NEW.FILETYPE = 'bmp' THEN RAISE EXCEPTION 'refused'; END IF; "
                                      "RETURN NEW; END $$ LANGUAGE plpgsql"));
            QVERIFY(
                gConnection().Execute("CREATE TRIGGER refuse_bmp BEFORE INSERT ON IMAGEFILE "
                                      "FOR EACH ROW EXECUTE FUNCTION refuse_bmp()"));
        } else {
            // SQLite's trigger syntax: RAISE(ABORT) fails the insert.
            QVERIFY(
                gConnection().Execute("CREATE TRIGGER refuse_bmp BEFORE INSERT ON IMAGEFILE "
                                      "WHEN NEW.FILETYPE = 'bmp' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        WriteFile(m_source + "/a.png", Picture("png", "a"));
        WriteFile(m_source + "/c.bmp", Picture("bmp", "c"));
        const QString original = "<IMG src=\"" + m_source + "/a.png\"><IMG src=\"" + m_source + "/c.bmp\">";
        QString html = original;
        // Failure is reported as 1. The page, the rows and the folder are all as before, so the
        // stored png and its copy were undone.
        QCOMPARE(Publication().SavePicture(html, "6", ImageItemKind::SubTest), 1L);
        QCOMPARE(html, original);
        QCOMPARE(Rows(), QStringList({"8:4:6:gif"}));
        QVERIFY(m_images.entryList(QDir::Files).isEmpty());
        QCOMPARE(m_env->BugLogEntries(), 1);
        QVERIFY(m_env->BugLog().contains("Error_SavePicture : "));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestDatabase> m_db;
    QString m_source;
    // Reassigned when a test changes gImagePath.
    QDir m_images;
};

// Runs every slot without a GUI application; the moc output for the Q_OBJECT class declared in
// this file is included just below.
QTEST_GUILESS_MAIN(tst_Pictures)
#include "tst_Pictures.moc"
