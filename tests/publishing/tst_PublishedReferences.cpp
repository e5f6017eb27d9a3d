// Descriptions that name files of this computer, from a shared database or an exchange file: the
// published page and site show the description's own pictures and no other file.

#include "LinkAddresses.h"
#include "PublicationFixture.h"

#include "core/KeyHelpers.h"
#include "core/db/AdoConnection.h"
#include "platform/Globals.h"
#include "publishing/PictureFolder.h"
#include "publishing/XMLFile.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include <sys/stat.h>

using namespace PublicationFixture;

namespace {

// Every form that loads a file, each naming red.png of another folder in another spelling.
QString Hostile(const QString& other, const QString& page)
{
    const QString path = other + "/red.png";
    const QString url = QUrl::fromLocalFile(path).toString();
    const QString relative = QDir(page).relativeFilePath(path);
    QString backslashed = relative;
    backslashed.replace('/', '\\');
    QString encoded = relative;
    encoded.replace("..", "%2e%2E");
    return "<P>Wiring</P><IMG src=\"" + url + "\"><IMG srcset=\"http://web/a.png 1x, " + path +
           " 2x\"><svg><image xlink:href=\"" + relative + "\"/></svg><video poster=\"" + backslashed +
           "\"></video><TABLE background=\"" + encoded + "\"><TR><TD>x</TD></TR></TABLE><object data=\"" + path +
           "\"></object><P style=\"background: url(" + url + ")\">styled</P><style>@import \"" + path +
           "\"; p { background: u\\72l(" + relative + ") }</style><iframe srcdoc=\"&lt;img src='" + path +
           "'&gt;\"></iframe><IMG src=\"http://web/b.png\">";
}

}  // namespace

class tst_PublishedReferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sharedDatabase_data();
    void sharedDatabase();
    void importedPlan_data();
    void importedPlan();
    void picturesKeptAsFilesShow();
    void linkedPicturesByContent_data();
    void linkedPicturesByContent();
    void linksArrive_data();
    void linksArrive();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestDatabase> m_db;
    QString m_planKey;
    QString m_other;
    QString m_out;
};

void tst_PublishedReferences::init()
{
    OpenSqlitePlan(m_env, m_db, m_planKey);
    if (QTest::currentTestFailed())
        return;
    Settings::SaveSetting("Options", "StoreImage", "1");
    m_other = m_env->Path("elsewhere");
    m_out = m_env->Path("out");
    QVERIFY(QDir().mkpath(m_other) && QDir().mkpath(m_out));
    QFile red(m_other + "/red.png");
    QVERIFY(red.open(QIODevice::WriteOnly));
    red.write("a red picture");
}

void tst_PublishedReferences::cleanup()
{
    m_db.reset();
    m_env.reset();
}

void tst_PublishedReferences::sharedDatabase_data()
{
    QTest::addColumn<bool>("site");
    QTest::newRow("single page") << false;
    QTest::newRow("site") << true;
}

// Another user wrote the descriptions: published, they load nothing but their own pictures,
// written to the database's picture folder; pictures from the web are left out too.
void tst_PublishedReferences::sharedDatabase()
{
    QFETCH(bool, site);
    const QString planId = TestPlanIdFromKey(m_planKey);
    const QString procedure = ModelFixture::Scalar("SELECT MIN(ID) FROM PROCEDURES").toString();
    const QString hostile = Hostile(m_other, m_out);
    ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ?", {hostile});
    ModelFixture::Run("UPDATE PROCEDURES SET DESCRIPTION = ? WHERE ID = ?",
                      {hostile + "<IMG src=\"1.png\">", procedure});
    const QString file = gConnection().Dialect().Quote("FILE");
    QByteArray picture;
    QBuffer buffer(&picture);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG"));
    ModelFixture::Run("INSERT INTO IMAGEFILE (ID, ITEM, ID_ITEM, " + file + ", FILETYPE) VALUES (1, 14, ?, ?, 'png')",
                      {procedure, picture});

    const QStringList pages = Publish(planId, site, m_out);
    QVERIFY(!pages.isEmpty());
    const QString own = QUrl::fromLocalFile(QDir(PictureFolder::Path()).filePath("1.png")).toString(QUrl::FullyEncoded);
    // Whatever a browser would load from a page: attributes naming a file, style urls, imports.
    static const QRegularExpression loads(
        "\\b(?:src|srcset|background|poster|data|xlink:href)\\s*=\\s*[\"']?([^\"' >]*)|url\\(([^)]*)\\)|@import",
        QRegularExpression::CaseInsensitiveOption);
    bool ownShown = false;
    for (const QString& page : pages) {
        const QByteArray text = ReadFile(page);
        QVERIFY2(!text.contains("red.png"), qPrintable(page));
        QVERIFY2(!text.contains("srcdoc"), qPrintable(page));
        QVERIFY2(!text.contains("http://web"), qPrintable(page));
        if (text.contains("Wiring")) {
            for (const QRegularExpressionMatch& match : loads.globalMatch(QString::fromUtf8(text)))
                QVERIFY2(match.captured(1) == own, qPrintable(page + ": " + match.captured(0)));
        }
        ownShown = ownShown || text.contains(("<img src=\"" + own + "\">").toUtf8());
    }
    QVERIFY(ownShown);
    QCOMPARE(ReadFile(QDir(PictureFolder::Path()).filePath("1.png")), picture);
}

void tst_PublishedReferences::importedPlan_data()
{
    sharedDatabase_data();
}

// An exchange file naming files of this computer: the import drops the references and says how
// many; nothing of them reaches the published page or site.
void tst_PublishedReferences::importedPlan()
{
    QFETCH(bool, site);
    ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ?", {Hostile(m_other, m_out)});
    ModelFixture::Run("UPDATE PROCEDURES SET DESCRIPTION = ?, RESULT = ?",
                      {Hostile(m_other, m_out), Hostile(m_other, m_out)});
    TestPlan plan;
    QCOMPARE(plan.Find(TestPlanIdFromKey(m_planKey)), 0);
    plan.SetIdConfiguration(ConfigurationIdFromKey(m_planKey));
    XMLFile file;
    file.SetFileName(m_env->Path("plan.xml"));
    QCOMPARE(file.Export(plan), 0);
    QVERIFY(ReadFile(m_env->Path("plan.xml")).contains("red.png"));

    QCOMPARE(file.Import(), 0);
    QVERIFY(file.DroppedReferences() >= 10);
    QVERIFY(m_env->BugLog().contains("items that descriptions may not hold"));
    const QString imported = file.ImportedTestPlanId();
    QVERIFY(!ModelFixture::Scalar("SELECT DESCRIPTION FROM TESTPLAN WHERE ID = ?", {imported.toInt()})
                 .toString()
                 .contains("red.png"));
    const QStringList pages = Publish(imported, site, m_out);
    QVERIFY(!pages.isEmpty());
    for (const QString& page : pages) {
        const QByteArray text = ReadFile(page);
        QVERIFY2(!text.contains("red.png"), qPrintable(page));
        QVERIFY2(!text.contains("elsewhere"), qPrintable(page));
    }
}

// With pictures kept as files, a published page names them where the user keeps them, and the
// views that show the page (print, preview) are allowed those files: its IMG sources, nothing else.
void tst_PublishedReferences::picturesKeptAsFilesShow()
{
    Settings::SaveSetting("Options", "StoreImage", "0");
    const QString kept = m_env->Path("my pictures \u00e9t\u00e9/kept #1.png");
    QVERIFY(QDir().mkpath(QFileInfo(kept).absolutePath()));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(kept, "PNG"));
    ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ?",
                      {"<P>Kept</P><IMG src=\"" + QUrl::fromLocalFile(kept).toString(QUrl::FullyEncoded) +
                       "\"><P style=\"background: url(" + m_other + "/red.png)\">x</P>"});
    const QStringList pages = Publish(TestPlanIdFromKey(m_planKey), false, m_out);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(PictureFolder::ShownPageFiles(pages[0]), PictureFolder::ShownPageFolders() + QStringList{kept});

    Settings::SaveSetting("Options", "StoreImage", "1");
    QCOMPARE(PictureFolder::ShownPageFiles(pages[0]), PictureFolder::ShownPageFolders());
}

void tst_PublishedReferences::linkedPicturesByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("allowed");
    const auto encoded = [](const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QByteArray png = encoded(image, "PNG");
    QVERIFY(png.startsWith("\x89PNG"));
    QTest::newRow("a PNG") << "kept.png" << png << true;
    QTest::newRow("a JPEG") << "kept.jpg" << encoded(image, "JPEG") << true;
    QTest::newRow("a GIF") << "kept.gif"
                           << QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")
                           << true;
    QTest::newRow("a BMP") << "kept.bmp" << encoded(image, "BMP") << true;
    QTest::newRow("a PNG by another name") << "kept.txt" << png << true;
    QTest::newRow("a style sheet") << "sheet.css" << QByteArray("body { background: url(/etc/passwd) }") << false;
    QTest::newRow("a drawing") << "drawing.svg"
                               << QByteArray(
                                      "<svg xmlns=\"http://www.w3.org/2000/svg\"><image href=\"/etc/x.png\"/></svg>")
                               << false;
    QTest::newRow("a page named .png") << "page.png" << QByteArray("<html><body>Kvlsecret</body></html>") << false;
    QTest::newRow("text starting BM") << "note.bmp" << QByteArray("BMW service dates, kept for the record\n") << false;
    QTest::newRow("an empty file") << "empty.png" << QByteArray() << false;
    QTest::newRow("a folder") << "folder.png" << QByteArray() << false;
    QTest::newRow("a pipe") << "pipe.png" << QByteArray() << false;
}

// With pictures kept as files, a file a page's IMG names is shown only when its content is a
// PNG, JPEG, GIF or BMP picture, whatever its name: any other file, a folder (which would let in
// all below it) or a pipe (which is never opened, as reading it would wait for a writer) is not.
void tst_PublishedReferences::linkedPicturesByContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, allowed);
    Settings::SaveSetting("Options", "StoreImage", "0");
    const QString path = m_env->Path("kept files/" + name);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    if (name.startsWith("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (name.startsWith("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    const QString html = "<P>Kept</P><IMG src=\"" + QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "\">";
    QCOMPARE(PictureFolder::LinkedPictures(html), allowed ? QStringList{path} : QStringList());

    // Stored pictures link nothing, whatever the file holds.
    Settings::SaveSetting("Options", "StoreImage", "1");
    QCOMPARE(PictureFolder::LinkedPictures(html), QStringList());
}

void tst_PublishedReferences::linksArrive_data()
{
    sharedDatabase_data();
}

// The links of every kind the Hyperlink command makes reach the page or site, each to its address.
void tst_PublishedReferences::linksArrive()
{
    QFETCH(bool, site);
    ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ?", {LinkAddresses::Paragraph()});
    ModelFixture::Run("UPDATE PROCEDURES SET DESCRIPTION = ?", {LinkAddresses::Paragraph()});
    const QStringList pages = Publish(TestPlanIdFromKey(m_planKey), site, m_out);
    QVERIFY(!pages.isEmpty());
    int withLinks = 0;
    for (const QString& page : pages) {
        const QString text = QString::fromUtf8(ReadFile(page));
        if (!text.contains("Links:"))
            continue;
        ++withLinks;
        for (const LinkAddresses::Address& address : LinkAddresses::Kept()) {
            const QString link =
                "<a href=\"" + address.kept.toHtmlEscaped() + "\" target=\"_blank\">" + address.kind + "</a>";
            QVERIFY2(text.contains(link), qPrintable(page + ": " + link));
        }
    }
    QVERIFY(withLinks >= (site ? 2 : 1));
}

QTEST_GUILESS_MAIN(tst_PublishedReferences)
#include "tst_PublishedReferences.moc"
