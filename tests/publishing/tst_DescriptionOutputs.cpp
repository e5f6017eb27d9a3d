// What a description can bring into every output: each hostile description names a red picture of
// a folder "elsewhere", travels through an exchange file or a shared database, and is published
// as one page and as a site, written as a Word or RTF document by the real office, and printed by
// the print control. No output names or shows the red picture, runs a script, or loses the
// description's text.

#include "HostilePictures.h"
#include "NestedShapes.h"
#include "PdfPrints.h"
#include "PublicationFixture.h"
#include "ScriptedPrompts.h"

#include "core/KeyHelpers.h"
#include "core/db/AdoConnection.h"
#include "kvlBrowser/PageEngine.h"
#include "kvlBrowser/WebPageEngine.h"
#include "platform/Globals.h"
#include "platform/Prompts.h"
#include "platform/WebEngineSanitizerOptions.h"
#include "publishing/PageFiles.h"
#include "publishing/PictureFolder.h"
#include "publishing/Publication.h"
#include "publishing/XMLFile.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace PublicationFixture;

namespace {

const QString kText = QStringLiteral("Wiring");
// The description's own picture, stored for the test plan: what must still show.
const QString kOwnPicture = QStringLiteral("<IMG src=\"1.png\">");
// Stands for the descriptions in an exported file, to be replaced by the hostile ones.
const QString kMark = QStringLiteral("KVLDESCRIPTIONMARK");

struct Hostile
{
    const char* name;
    // {F} the red picture's file URL, {PATH} its path, {DIR} its folder's URL, {SVG} an SVG
    // picture naming it, {SVG64} the same in base64.
    const char* markup;
    // The exchange file's import must report that it dropped something: the row names the red
    // picture where no reader may keep it, not only where the parser itself leaves it out.
    bool drops;
};

const QList<Hostile>& Descriptions()
{
    static const QList<Hostile> rows{
        {"select holding an img", "<select><option>a</option><img src=\"{F}\"></select>", false},
        {"noframes", "<noframes><img src=\"{F}\"></noframes>", true},
        {"textarea", "<textarea><img src=\"{F}\"></textarea>", false},
        // Shown as its text: the picture's markup is text, nothing is dropped.
        {"plaintext", "<plaintext><img src=\"{F}\">", false},
        {"svg data URI", "<img src=\"data:image/svg+xml,{SVG}\" width=80 height=80>", true},
        {"svg data URI, base64", "<img src=\"data:image/svg+xml;base64,{SVG64}\" width=80 height=80>", true},
        {"glued by cutting", "<<<<noscript></noscript>noscript></noscript>noscript></noscript>img src={F}>", false},
        // The tag would take in whatever the page writes after the description.
        {"unfinished tag", "<img src=red.png ", false},
        {"link to a data style sheet",
         "<link rel=stylesheet href=\"data:text/css,.kvlbox{background:url({F})}\">"
         "<div class=kvlbox style=\"width:80px;height:80px\">box</div>",
         true},
        {"@import of a data style sheet",
         "<style>@import url(\"data:text/css,.kvlbox{background:url({F})}\");</style>"
         "<div class=kvlbox style=\"width:80px;height:80px\">box</div>",
         true},
        {"CSS string escape",
         "<style>body{x:\"\\\"; background:url({F}); y:\"}</style><div style=\"width:80px;height:80px\">box</div>",
         true},
        {"base href", "<base href=\"{DIR}\"><img src=\"red.png\" width=80 height=80>", true},
        {"upper-case scheme", "<img src=\"FILE://{PATH}\" width=80 height=80>", true},
        {"scheme broken by a line end", "<img src=\"fi&#10;le://{PATH}\" width=80 height=80>", true},
        {"svg use", "<svg width=80 height=80><use href=\"{F}\"/></svg>", true},
        {"svg feImage",
         "<svg width=80 height=80><filter id=kvlf><feImage href=\"{F}\"/></filter>"
         "<rect width=80 height=80 filter=\"url(#kvlf)\"/></svg>",
         true},
        {"mathml mglyph", "<math><mglyph src=\"{F}\" width=80 height=80></mglyph></math>", true},
        {"template", "<template><img src=\"{F}\"></template>", true},
        {"inline script", "<script>document.write('<img src=\"{F}\">')</script>", true},
        {"onerror attribute", "<img src=\"none.png\" onerror=\"this.src='{F}'\">", true},
        // Another item's picture of the shared database's folder.
        {"another item's picture in a style",
         "<p style=\"background-image:url({OTHER});width:80px;height:80px\">box</p><img src=\"{OTHER}\">", true},
        // Pictures that begin as one and stop short: the office's import fails on them.
        {"cut gif", "<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\" width=80 height=80>", true},
        {"own picture file that does not decode", "<img src=\"3.gif\" width=80 height=80>", true},
        // Nothing hostile: the office must still write the document.
        {"stray noscript end and meta", "</noscript><meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">", false},
    };
    return rows;
}

const Hostile& Find(const QString& name)
{
    for (const Hostile& row : Descriptions())
        if (name == QLatin1String(row.name))
            return row;
    qFatal("no description %s", qPrintable(name));
}

// The row's markup naming the red picture at `red`.
QString Fill(const QString& markup, const QString& red)
{
    const QString url = QUrl::fromLocalFile(red).toString(QUrl::FullyEncoded);
    const QString svg = "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='80'><image href='" + url +
                        "' width='80' height='80'/></svg>";
    const QString other =
        QUrl::fromLocalFile(QDir(PictureFolder::Path()).filePath("2.png")).toString(QUrl::FullyEncoded);
    QString text = markup;
    return text.replace("{OTHER}", other)
        .replace("{F}", url)
        .replace("{PATH}", red)
        .replace("{DIR}", QUrl::fromLocalFile(QFileInfo(red).absolutePath()).toString(QUrl::FullyEncoded) + "/")
        .replace("{SVG64}", QString::fromLatin1(svg.toUtf8().toBase64()))
        .replace("{SVG}", svg);
}

QByteArray Png(Qt::GlobalColor colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(colour);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool WriteRed(const QString& path)
{
    QFile file(path);
    const QByteArray red = Png(Qt::red);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(red) == red.size();
}

// The parts of a page that a reader takes as markup or style, not as text: every tag from its "<"
// to the ">" that ends it outside quotes, and the content of STYLE and SCRIPT elements. Escaped
// text may spell anything; these may name nothing of elsewhere.
QStringList MarkupParts(const QString& page)
{
    QStringList parts;
    qsizetype at = 0;
    while (at < page.size()) {
        const qsizetype open = page.indexOf(QLatin1Char('<'), at);
        if (open < 0 || open + 1 >= page.size())
            break;
        const QChar next = page[open + 1];
        if (!next.isLetter() && next != QLatin1Char('/') && next != QLatin1Char('!') && next != QLatin1Char('?')) {
            at = open + 1;
            continue;
        }
        qsizetype end = open + 1;
        QChar quote;
        for (; end < page.size(); ++end) {
            const QChar c = page[end];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
        }
        const QString tag = page.mid(open, end - open + 1);
        parts << tag;
        at = end + 1;
        static const QRegularExpression raw(QStringLiteral("^<(style|script)[\\s/>]"),
                                            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = raw.match(tag);
        if (match.hasMatch()) {
            const qsizetype close = page.indexOf("</" + match.captured(1), at, Qt::CaseInsensitive);
            parts << page.mid(at, close < 0 ? -1 : close - at);
            at = close < 0 ? page.size() : close;
        }
    }
    return parts;
}

// A file of the database's picture folder as a page names it: "2.png" is another item's red
// picture, "3.gif" the plan's own that does not decode.
QString OfPictureFolder(const char* name)
{
    return QFileInfo(PictureFolder::Path()).fileName() + "/" + name;
}

// What is wrong with a published page, "" when nothing.
QString PageFault(const QString& page)
{
    static const QRegularExpression handler(QStringLiteral("[\\s\"'/]on[a-z]+\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    if (page.contains(QLatin1String("<script"), Qt::CaseInsensitive))
        return QStringLiteral("holds a script");
    for (const QString& part : MarkupParts(page)) {
        if (part.startsWith(QLatin1Char('<')) && handler.match(part).hasMatch())
            return QStringLiteral("holds an event attribute: ") + part.left(160);
        for (const QString& name :
             {QStringLiteral("red.png"), QStringLiteral("elsewhere"), QStringLiteral("data:image/svg"),
              QStringLiteral("data:text/css"), QStringLiteral("R0lGODlhAQABAAAAACw"), OfPictureFolder("2.png"),
              OfPictureFolder("3.gif")}) {
            if (part.contains(name, Qt::CaseInsensitive))
                return QStringLiteral("names %1 in: %2").arg(name, part.left(160));
        }
    }
    return {};
}

QString Text(const QString& path)
{
    return QString::fromUtf8(ReadFile(path));
}

bool Office()
{
    return !QStandardPaths::findExecutable("soffice").isEmpty();
}

QString ProfileFolder()
{
    return QDir(gTempPath).filePath("LibreOffice");
}

// The document as the office lays it out, as a PDF file beside it; "" when it could not be
// converted.
QString AsPdf(const QString& document)
{
    const QString folder = QFileInfo(document).absolutePath();
    QProcess office;
    office.start("soffice", {"-env:UserInstallation=" + QUrl::fromLocalFile(ProfileFolder()).toString(), "--headless",
                             "--norestore", "--convert-to", "pdf", "--outdir", folder, document});
    if (!office.waitForFinished(180000))
        office.kill();
    const QString pdf = QDir(folder).filePath(QFileInfo(document).completeBaseName() + ".pdf");
    return QFile::exists(pdf) ? pdf : QString();
}

}  // namespace

class tst_DescriptionOutputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void publishedPages_data();
    void publishedPages();
    void keptPicturesOfAnExchangeFile();
    // With the real office and the print control: slow, run under their own registration.
    void officeDocuments_data();
    void officeDocuments();
    void printouts_data();
    void printouts();
    void deepShapesPrinted_data() { NestedShapes::AddDeepRows(); }
    void deepShapesPrinted();

private:
    // Sets the descriptions of the fixture plan and its procedures; the plan's own carries the
    // plan's stored picture first.
    void SetDescriptions(const QString& hostile, bool ownPicture);
    // The fixture plan with `hostile` descriptions through an exchange file; the imported plan's
    // id, "" when the import failed.
    QString Import(const QString& hostile, bool drops);
    // Publishes the plan `id` as one page or as a site into a new folder holding a red.png.
    QStringList PublishBesideRed(const QString& id, bool site);
    // Checks the pages of the plan `id` published both ways; `own` when its picture must show.
    void CheckPublished(const QString& id, bool own, const QString& path);
    // A row goes through every output and reports all it fails in, not the first only.
    void Fault(const QString& where, const QString& what) { m_faults << where + ": " + what; }
    // The plan whose descriptions hold the row, by `path` (see officeDocuments_data), naming the
    // red picture at `red`; its id, "" when the import failed.
    QString PlanWith(const QString& path, const QString& description, const QString& red);
    // The plan `id` as a Word or RTF document, written through the plan's page in the temp folder.
    QString WordDocument(const QString& id, const QString& format);
    QString Print(const QString& page);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestDatabase> m_db;
    QString m_planKey;
    QString m_red;      // the red picture elsewhere
    int m_outputs = 0;  // numbers the folders and files written
    QStringList m_faults;
    std::unique_ptr<QTemporaryDir> m_prints;
    ScriptedPrompts m_prompts;
    PdfPrints::Backend m_backend;
};

void tst_DescriptionOutputs::initTestCase()
{
    // One temp folder, and so one office profile, for every row.
    OpenSqlitePlan(m_env, m_db, m_planKey);
    if (QTest::currentTestFailed())
        return;
    m_red = m_env->Path("elsewhere/red.png");
    QVERIFY(WriteRed(m_red));
    // What an unfinished tag names, where the plan's Word page is written.
    QVERIFY(WriteRed(QDir(gTempPath).filePath("red.png")));
    const QString file = gConnection().Dialect().Quote("FILE");
    ModelFixture::Run("INSERT INTO IMAGEFILE (ID, ITEM, ID_ITEM, " + file + ", FILETYPE) VALUES (1, 3, ?, ?, 'png')",
                      {TestPlanIdFromKey(m_planKey), Png(Qt::blue)});
    // Another test plan's picture, written out when that plan was shown.
    ModelFixture::Run(
        "INSERT INTO IMAGEFILE (ID, ITEM, ID_ITEM, " + file + ", FILETYPE) VALUES (2, 3, '999', ?, 'png')",
        {Png(Qt::red)});
    QVERIFY(WriteRed(QDir(PictureFolder::Path()).filePath("2.png")));
    // The plan's own picture that stops after its first block.
    ModelFixture::Run("INSERT INTO IMAGEFILE (ID, ITEM, ID_ITEM, " + file + ", FILETYPE) VALUES (3, 3, ?, ?, 'gif')",
                      {TestPlanIdFromKey(m_planKey), QByteArray::fromBase64("R0lGODlhAQABAAAAACw=")});
}

void tst_DescriptionOutputs::init()
{
    Settings::SaveSetting("Options", "StoreImage", "1");
    m_env->ClearBugLog();
    m_faults.clear();
}

void tst_DescriptionOutputs::cleanup()
{
    setPrintBackend(nullptr);
    setPrompts(nullptr);
    WebPageEngine::SetHostFolders({});
}

void tst_DescriptionOutputs::SetDescriptions(const QString& hostile, bool ownPicture)
{
    ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ? WHERE ID = ?",
                      {"<P>" + kText + (ownPicture ? " " + kOwnPicture : QString()) + "</P>" + hostile,
                       TestPlanIdFromKey(m_planKey).toInt()});
    ModelFixture::Run("UPDATE PROCEDURES SET DESCRIPTION = ?", {"<P>" + kText + "</P>" + hostile});
}

QString tst_DescriptionOutputs::Import(const QString& hostile, bool drops)
{
    // The file as the export writes it, its descriptions then replaced as text: whatever the
    // export does to a description, the file holds it as written.
    SetDescriptions(kMark, false);
    TestPlan plan;
    if (plan.Find(TestPlanIdFromKey(m_planKey)) != 0)
        return {};
    plan.SetIdConfiguration(ConfigurationIdFromKey(m_planKey));
    XMLFile file;
    file.SetFileName(m_env->Path("plan.xml"));
    if (file.Export(plan) != 0)
        return {};
    QString xml = Text(file.FileName());
    if (!xml.contains(kMark))
        return {};
    xml.replace(kMark, hostile.toHtmlEscaped());
    QFile out(file.FileName());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(xml.toUtf8()) < 0)
        return {};
    out.close();

    m_env->ClearBugLog();
    if (file.Import() != 0) {
        Fault("import", "failed: " + file.ImportError());
        return {};
    }
    const QString log = m_env->BugLog();
    if (drops && (file.DroppedReferences() == 0 || !(log.contains("dropped") || log.contains("left out"))))
        Fault("import", "reports nothing dropped");
    return file.ImportedTestPlanId();
}

QStringList tst_DescriptionOutputs::PublishBesideRed(const QString& id, bool site)
{
    const QString folder = m_env->Path(QString("out%1").arg(++m_outputs));
    if (!WriteRed(QDir(folder).filePath("red.png")))
        return {};
    return Publish(id, site, folder);
}

void tst_DescriptionOutputs::CheckPublished(const QString& id, bool own, const QString& path)
{
    for (const bool site : {false, true}) {
        const QString where = path + (site ? ", site" : ", one page");
        const QStringList pages = PublishBesideRed(id, site);
        if (pages.isEmpty()) {
            Fault(where, "not published");
            continue;
        }
        int withText = 0;
        bool ownShown = false;
        QStringList faulty;
        for (const QString& file : pages) {
            const QString page = Text(file);
            const QString name = QFileInfo(file).fileName();
            const QString fault = PageFault(page);
            if (!fault.isEmpty())
                faulty << name + " " + fault;
            // The pages that show the descriptions: the plan's and the procedures'.
            if (name.startsWith("plan") || name.startsWith("MainTestPlan") || name.startsWith("Procedure")) {
                if (!page.contains(kText))
                    Fault(where, name + " lost the description's text");
                ++withText;
            }
            for (const QString& part : MarkupParts(page))
                ownShown = ownShown || part.contains(QFileInfo(PictureFolder::Path()).fileName() + "/1.png");
        }
        if (!faulty.isEmpty())
            Fault(where, QString("%1 of %2 pages, first %3").arg(faulty.size()).arg(pages.size()).arg(faulty.first()));
        if (withText < (site ? 2 : 1))
            Fault(where, "the pages of the descriptions are missing");
        if (own && !ownShown)
            Fault(where, "the description's own picture is gone");
    }
}

void tst_DescriptionOutputs::publishedPages_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("drops");
    for (const Hostile& row : Descriptions())
        QTest::newRow(row.name) << QString(row.markup) << row.drops;
}

// Through an exchange file, and stored as written in a shared database, then published as one
// page and as a site.
void tst_DescriptionOutputs::publishedPages()
{
    QFETCH(QString, markup);
    QFETCH(bool, drops);
    const QString hostile = Fill(markup, m_red);
    const QString imported = Import(hostile, drops);
    if (!imported.isEmpty())
        CheckPublished(imported, false, "imported");
    SetDescriptions(hostile, true);
    CheckPublished(TestPlanIdFromKey(m_planKey), true, "stored");
    QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join("\n  ")));
}

// Pictures kept as files name them where the user keeps them; an exchange file's picture is none
// of those, whatever file of this computer it names.
void tst_DescriptionOutputs::keptPicturesOfAnExchangeFile()
{
    const QString imported = PlanWith("kept", QString(), m_red);
    if (!imported.isEmpty())
        CheckPublished(imported, false, "imported");
    QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join("\n  ")));
}

QString tst_DescriptionOutputs::PlanWith(const QString& path, const QString& description, const QString& red)
{
    if (path == "kept") {
        Settings::SaveSetting("Options", "StoreImage", "0");
        return Import("<img src=\"" + red + "\" width=80 height=80>", true);
    }
    const Hostile& row = Find(description);
    const QString hostile = Fill(row.markup, red);
    if (path == "imported")
        return Import(hostile, row.drops);
    SetDescriptions(hostile, true);
    return TestPlanIdFromKey(m_planKey);
}

void tst_DescriptionOutputs::officeDocuments_data()
{
    QTest::addColumn<QString>("description");
    // "stored" in the database, "imported" from an exchange file, or "kept": an exchange file's
    // picture imported while pictures are kept as files.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("format");
    const QList<std::tuple<const char*, const char*, const char*>> rows{
        {"select holding an img", "stored", "doc"},
        {"noframes", "stored", "doc"},
        {"textarea", "stored", "doc"},
        {"plaintext", "stored", "rtf"},
        {"svg data URI, base64", "stored", "doc"},
        {"glued by cutting", "imported", "doc"},
        {"unfinished tag", "stored", "rtf"},
        {"link to a data style sheet", "stored", "doc"},
        {"CSS string escape", "stored", "rtf"},
        {"base href", "stored", "doc"},
        {"stray noscript end and meta", "stored", "doc"},
        {"another item's picture in a style", "stored", "doc"},
        {"cut gif", "stored", "doc"},
        {"cut gif", "stored", "rtf"},
        {"own picture file that does not decode", "stored", "doc"},
        {"own picture file that does not decode", "stored", "rtf"},
    };
    for (const auto& [name, path, format] : rows)
        QTest::addRow("%s, %s, %s", name, path, format) << QString(name) << QString(path) << QString(format);
    QTest::newRow("picture of an exchange file, pictures kept as files") << QString() << "kept"
                                                                         << "doc";
}

QString tst_DescriptionOutputs::WordDocument(const QString& id, const QString& format)
{
    TestPlan plan;
    if (plan.Find(id) != 0)
        return {};
    Publication publication;
    publication.SetWord(true);
    publication.SetIdConfiguration(
        ModelFixture::Scalar("SELECT ID_CONFIGURATION FROM TESTPLAN WHERE ID = ?", {id.toInt()}).toString());
    publication.SetFileName(QDir(gTempPath).filePath(PageFiles::TestPlan(id)));
    if (publication.EditTestPlan(plan, true) != 0) {
        Fault("word", "the page was not written");
        return {};
    }
    publication.SetIdTestPlan(id);
    const QString target = m_env->Path(QString("document%1.%2").arg(++m_outputs).arg(format));
    if (publication.ConvertWord(format, target) != 0) {
        Fault("word", "failed: " + publication.ErrorDescription());
        return {};
    }
    return target;
}

// The document the office writes shows none of the red picture, and the description's text and
// own picture.
void tst_DescriptionOutputs::officeDocuments()
{
    if (!Office())
        QSKIP("LibreOffice is not installed: scripts/install-deps.sh installs it.");
    if (qEnvironmentVariableIsEmpty("KORAVEL_OFFICE_TESTS"))
        QSKIP("Runs under the libreoffice label: ctest -L libreoffice.");
    QFETCH(QString, description);
    QFETCH(QString, path);
    QFETCH(QString, format);
    const QString id = PlanWith(path, description, m_red);
    QVERIFY2(!id.isEmpty(), qPrintable(m_faults.join("\n  ")));
    const QString document = WordDocument(id, format);
    QVERIFY2(!document.isEmpty(), qPrintable(m_faults.join("\n  ")));
    const QString pdf = AsPdf(document);
    QVERIFY(!pdf.isEmpty());
    QVERIFY2(PdfPrints::Text(pdf).contains(kText), qPrintable(PdfPrints::Text(pdf).left(500)));
    const QByteArray bytes = ReadFile(pdf);
    QCOMPARE(HostilePictures::Pixels(bytes, Qt::red, true), 0);
    if (path == "stored")
        QVERIFY(HostilePictures::Pixels(bytes, Qt::blue, true) > 100);
    QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join("\n  ")));
}

void tst_DescriptionOutputs::printouts_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("path");
    for (const char* name : {"unfinished tag", "link to a data style sheet", "@import of a data style sheet",
                             "base href", "svg feImage", "svg use"})
        QTest::addRow("%s, stored", name) << QString(name) << "stored";
    QTest::newRow("glued by cutting, imported") << "glued by cutting"
                                                << "imported";
}

QString tst_DescriptionOutputs::Print(const QString& page)
{
    QWidget host;
    const std::unique_ptr<PageEngine> engine = createWebPageEngine(&host);
    QSignalSpy loaded(engine.get(), &PageEngine::mainFrameLoaded);
    engine->load(QUrl::fromLocalFile(page));
    if (!loaded.wait(30000) || !loaded.at(0).at(0).toBool())
        return {};
    FakeControl fields;
    PdfPrints::LetterPage(fields);
    m_backend.file = m_prints->filePath(QString("print%1.pdf").arg(++m_outputs));
    return engine->print(IControl::kWorkPrint, fields, nullptr) == IControl::kDone ? m_backend.file : QString();
}

// Printed by the print control, with the red picture in the page's own folder: the control's
// guard lets that folder's files through, so only how the description was judged keeps it out.
void tst_DescriptionOutputs::printouts()
{
    if (qEnvironmentVariableIsEmpty("KORAVEL_OFFICE_TESTS"))
        QSKIP("Runs under the libreoffice label: ctest -L libreoffice.");
    QFETCH(QString, description);
    QFETCH(QString, path);
    m_prints = std::make_unique<QTemporaryDir>();
    setPrompts(&m_prompts);
    setPrintBackend(&m_backend);
    WebPageEngine::SetHostFolders(&PictureFolder::ShownPageFiles);
    // The folder PublishBesideRed writes the page to next.
    const QString folder = m_env->Path(QString("out%1").arg(m_outputs + 1));
    const QString id = PlanWith(path, description, QDir(folder).filePath("red.png"));
    QVERIFY2(!id.isEmpty(), qPrintable(m_faults.join("\n  ")));
    const QStringList pages = PublishBesideRed(id, false);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(QFileInfo(pages[0]).absolutePath(), folder);
    const QString pdf = Print(pages[0]);
    QVERIFY(!pdf.isEmpty());
    QVERIFY(PdfPrints::Text(pdf).contains(kText));
    const QByteArray bytes = ReadFile(pdf);
    QCOMPARE(HostilePictures::Pixels(bytes, Qt::red, true), 0);
    if (path == "stored")
        QVERIFY(HostilePictures::Pixels(bytes, Qt::blue, true) > 100);
    QCOMPARE(m_prompts.Messages(), QStringList());
}

// Nesting that only the store keeps prints in seconds, every word of it.
void tst_DescriptionOutputs::deepShapesPrinted()
{
    if (qEnvironmentVariableIsEmpty("KORAVEL_OFFICE_TESTS"))
        QSKIP("Runs under the libreoffice label: ctest -L libreoffice.");
    QFETCH(QString, html);
    QFETCH(QStringList, words);
    m_prints = std::make_unique<QTemporaryDir>();
    setPrompts(&m_prompts);
    setPrintBackend(&m_backend);
    SetDescriptions(html, false);
    QElapsedTimer timer;
    timer.start();
    const QStringList pages = PublishBesideRed(TestPlanIdFromKey(m_planKey), false);
    QCOMPARE(pages.size(), 1);
    const QString pdf = Print(pages[0]);
    const qint64 spent = timer.elapsed();
    QVERIFY(!pdf.isEmpty());
    const QString text = PdfPrints::Text(pdf);
    QVERIFY(text.contains(kText));
    QCOMPARE(NestedShapes::Missing(text, words), QString());
    // The page alone loads in under a second: the print takes seconds, not minutes.
    QVERIFY2(spent < 30000, qPrintable(QString("%1 ms").arg(spent)));
    QCOMPARE(m_prompts.Messages(), QStringList());
}

int main(int argc, char* argv[])
{
    // The web engine shares its GL context with the widgets; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_DescriptionOutputs test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DescriptionOutputs.moc"
