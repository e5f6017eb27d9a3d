#include "LinkAddresses.h"
#include "PublicationFixture.h"
#include "OfficeReadBack.h"
#include "TestClocks.h"

#include "core/KeyHelpers.h"
#include "core/db/AdoConnection.h"
#include "core/services/ProgressBar.h"
#include "model/TestPlan.h"
#include "platform/ChildProgram.h"
#include "platform/Globals.h"
#include "platform/HtmlFile.h"
#include "platform/OfficeDocument.h"
#include "platform/Settings.h"
#include "publishing/PageFiles.h"
#include "publishing/Publication.h"
#include "publishing/XMLFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace PublicationFixture;

namespace {

const QByteArray kPrevious = "the previous document";
const QByteArray kOle2 = QByteArray::fromHex("d0cf11e0a1b11ae1");

QString ProfileFolder()
{
    return QDir(gTempPath).filePath("LibreOffice");
}

// Processes still running whose command line names this test's office profile.
QStringList OfficesLeft()
{
    QStringList left;
    const QByteArray profile = ProfileFolder().toUtf8();
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(profile))
            left << pid;
    }
    return left;
}

// The first process naming this test's office profile whose command line holds `part`, "" if none.
QString OfficeProcess(const QByteArray& part)
{
    for (const QString& pid : OfficesLeft()) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(part))
            return pid;
    }
    return {};
}

// True while the process runs (a zombie waiting for its parent counts as ended).
bool Running(const QString& pid)
{
    QFile stat("/proc/" + pid + "/stat");
    if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) != "Z";
}

// The documents as LibreOffice reads them back, as text. The office reads documents of one base
// name (plan.rtf, plan.doc) into one text: those are read in runs of their own.
QHash<QString, QString> ReadBack(const QStringList& documents)
{
    QHash<QString, QString> texts;
    QStringList left = documents;
    while (!left.isEmpty()) {
        QStringList run;
        QStringList later;
        QSet<QString> names;
        for (const QString& document : left) {
            const QString name = QFileInfo(document).completeBaseName();
            (names.contains(name) ? later : run) << document;
            names.insert(name);
        }
        texts.insert(ReaderTexts::OfficeText(run, ProfileFolder()));
        left = later;
    }
    return texts;
}

// The addresses of the documents' links as LibreOffice reads them back, in order, each made whole
// (a relative one is read from the document's folder), anchors as written.
QHash<QString, QStringList> ReadLinks(const QStringList& documents)
{
    QHash<QString, QStringList> links;
    for (const QString& document : documents) {
        // One run each: a.doc and a.rtf would be read back into one file.
        QTemporaryDir out;
        QProcess office;
        office.start("soffice",
                     {"-env:UserInstallation=" + QUrl::fromLocalFile(ProfileFolder()).toString(), "--headless",
                      "--norestore", "--convert-to", "fodt", "--outdir", out.path(), document});
        if (!office.waitForFinished(180000))
            office.kill();
        const QString path = out.filePath(QFileInfo(document).completeBaseName() + ".fodt");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList& found = links[document];
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("a"))
                continue;
            const QString href = xml.attributes().value("http://www.w3.org/1999/xlink", "href").toString();
            found << (href.startsWith('#')
                          ? href
                          : QUrl::fromLocalFile(path).resolved(QUrl(href)).toString(QUrl::FullyEncoded));
        }
    }
    return links;
}

// An address as a document in `folder` links to it, in the form ReadLinks gives.
QString Whole(const QString& address, const QString& folder)
{
    if (address.startsWith('#'))
        return address;
    return QUrl::fromLocalFile(folder + "/").resolved(QUrl(address)).toString(QUrl::FullyEncoded);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

// Word and RTF documents of the demonstration plan written by a headless LibreOffice.
class tst_WordDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void planDocuments();
    void template_();
    void pictures();
    void foreignPicturesStayOut();
    void pastedMarkup_data();
    void pastedMarkup();
    void links_data();
    void links();
    void linkFields();
    void shownAsThePage();
    void nestedTables_data();
    void nestedTables();
    void targetFolder_data();
    void targetFolder();
    void lockLeftByAnEndedOffice();
    void officeEndsWithItsScript();
    void noOffice_data();
    void noOffice();
    void failures_data();
    void failures();

private:
    // Writes the plan's page for a conversion, as the export commands do, into a new Publication;
    // the demonstration plan's unless another plan is given.
    std::unique_ptr<Publication> PlanPage(bool word = true, const QString& planId = QString());
    // The demonstration plan exported, its description replaced in the file, and imported as a new
    // plan, whose id is given; "" when that failed.
    QString ImportedWith(const QString& description);
    // The plan's RTF and Word documents as the office reads them back, by path; empty when one
    // could not be written.
    QHash<QString, QString> PlanDocuments(const QString& rtf, const QString& doc);
    QString Target(const QString& name) const { return m_out.filePath(name); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestDatabase> m_db;
    QString m_planKey;
    QTemporaryDir m_out;
    QByteArray m_path;
};

void tst_WordDocument::initTestCase()
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        QSKIP("LibreOffice is not installed: scripts/install-deps.sh installs it.");
    // One temp folder, and so one office profile, for every case: a profile is made once.
    OpenSqlitePlan(m_env, m_db, m_planKey);
    m_path = qgetenv("PATH");
}

void tst_WordDocument::cleanup()
{
    qputenv("PATH", m_path);
    qunsetenv("PYTHONPATH");
    qunsetenv("KVL_SAVING");
    OfficeDocument::SetTimeOutForTests(std::nullopt);
    ChildProgram::SetWatcher(nullptr);
    ModelFixture::Run("UPDATE TESTPLAN SET WORDTEMPLATE = NULL");
    Settings::SaveSetting("Options", "StoreImage", "0");
    m_env->ClearBugLog();
    QVERIFY2(OfficesLeft().isEmpty(), qPrintable(OfficesLeft().join(' ')));
    // The folder each run's office saves into goes with the run, however it ended.
    QCOMPARE(QDir(gTempPath).entryList({"OfficeWork-*"}, QDir::Dirs | QDir::Hidden), QStringList());
}

std::unique_ptr<Publication> tst_WordDocument::PlanPage(bool word, const QString& planId)
{
    TestPlan plan;
    if (plan.Find(planId.isEmpty() ? TestPlanIdFromKey(m_planKey) : planId) != 0)
        return {};
    auto publication = std::make_unique<Publication>();
    publication->SetWord(word);
    publication->SetIdConfiguration(ConfigurationIdFromKey(m_planKey));
    publication->SetFileName(QDir(gTempPath).filePath(PageFiles::TestPlan(plan.Id())));
    if (publication->EditTestPlan(plan, true) != 0)
        return {};
    publication->SetIdTestPlan(plan.Id());
    return publication;
}

QHash<QString, QString> tst_WordDocument::PlanDocuments(const QString& rtf, const QString& doc)
{
    const auto publication = PlanPage();
    if (!publication || publication->ConvertWord("rtf", rtf) != 0 || publication->ConvertWord("doc", doc) != 0)
        return {};
    return ReadBack({rtf, doc});
}

QString tst_WordDocument::ImportedWith(const QString& description)
{
    const QString mark = "DESCRIPTION-MARK";
    ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ?", {mark});
    TestPlan plan;
    if (plan.Find(TestPlanIdFromKey(m_planKey)) != 0)
        return {};
    plan.SetIdConfiguration(ConfigurationIdFromKey(m_planKey));
    XMLFile file;
    file.SetFileName(m_out.filePath("plan.xml"));
    if (file.Export(plan) != 0)
        return {};
    QString xml = QString::fromUtf8(Read(file.FileName()));
    if (!xml.contains(mark))
        return {};
    xml.replace(mark, description.toHtmlEscaped());
    Write(file.FileName(), xml.toUtf8());
    const int imported = file.Import();
    QFile::remove(file.FileName());
    return imported == 0 ? file.ImportedTestPlanId() : QString();
}

void tst_WordDocument::planDocuments()
{
    const auto publication = PlanPage();
    QVERIFY(publication && publication->TableOfContents());
    QTemporaryDir out;
    const QString rtf = out.filePath("plan.rtf");
    const QString doc = out.filePath("plan.doc");
    // What a Koravel killed during a run leaves in its temp folder: gone with the next run.
    const QString left = QDir(gTempPath).filePath("OfficeWork-left");
    QVERIFY(QDir().mkpath(left));
    Write(left + "/lu1234.tmp", "part of a document");
    gProgressBar().SetValue(0);
    QCOMPARE(publication->ConvertWord("rtf", rtf), 0);
    QCOMPARE(gProgressBar().Value(), 90);
    QCOMPARE(publication->ConvertWord("doc", doc), 0);
    QCOMPARE(m_env->BugLogEntries(), 0);
    QCOMPARE(publication->ErrorDescription(), QString());
    QVERIFY(!QFileInfo::exists(left));
    // The page stays in the temp folder, and nothing else is left beside the documents.
    QVERIFY(QFile::exists(publication->FileName()));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"plan.doc", "plan.rtf"}));

    const QByteArray rtfBytes = Read(rtf);
    QVERIFY(rtfBytes.startsWith("{\\rtf"));
    QVERIFY(QRegularExpression(R"(\\fldinst[^}]*TOC )").match(QString::fromLatin1(rtfBytes)).hasMatch());
    QVERIFY(Read(doc).startsWith(kOle2));

    const auto texts = ReadBack({rtf, doc});
    for (const QString& document : {rtf, doc}) {
        const QString text = texts.value(document);
        QVERIFY2(!text.isEmpty(), qPrintable(document));
        // Table of contents lines: a heading, a tab, its page; all before the headings themselves.
        const QStringList tocLines{"1 Demonstration plan\t1",     "2 Power-on checks\t1",
                                   "2.1 Supply rail voltages\t2", "2.2 Built-in self-test\t3",
                                   "3 Serial communication\t4",   "3.1 Built-in self-test\t5"};
        qsizetype at = 0;
        for (const QString& line : tocLines) {
            const qsizetype found = text.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(document + ": " + line));
            at = found + line.size();
        }
        const qsizetype heading = text.indexOf("\n2 Power-on checks\n");
        QVERIFY2(heading > at, qPrintable(document));
        QVERIFY(text.indexOf("\n3.1 Built-in self-test\n") > heading);
        QVERIFY(text.contains("Every line ends with OK."));
    }
}

void tst_WordDocument::template_()
{
    const QByteArray dot = Read(KORAVEL_WORD_DIR "/template.dot");
    QVERIFY(dot.startsWith(kOle2));
    ModelFixture::Run("UPDATE TESTPLAN SET WORDTEMPLATE = ?", {dot});
    const auto publication = PlanPage();
    QVERIFY(publication);
    // An earlier export's work file, marked read-only.
    const QString work = QDir(gTempPath).filePath("TestPlan" + publication->IdTestPlan() + ".dot");
    Write(work, "an older template");
    QVERIFY(QFile::setPermissions(work, QFile::ReadOwner | QFile::ReadGroup));

    // Capitals, blanks, quotes and letters beyond ASCII in the name.
    const QString target = Target("Plan d'essai \"é\".DOC");
    Write(target, kPrevious);
    QCOMPARE(publication->ConvertWord("DOC", target), 0);
    QCOMPARE(m_env->BugLogEntries(), 0);
    QCOMPARE(Read(work), dot);
    // Made writable again: root writes a read-only file anyway, so the content alone proves nothing.
    QVERIFY(QFile::permissions(work) & QFile::WriteOwner);
    QVERIFY(Read(target).startsWith(kOle2));

    const QString text = ReadBack({target}).value(target);
    QVERIFY2(text.startsWith("Template of the bench test department\nConfidential: for internal use only.\n"
                             "1 Demonstration plan\n"),
             qPrintable(text.left(200)));
    QVERIFY(text.contains("2.1 Supply rail voltages\t2"));
    QVERIFY(text.contains("Every line ends with OK."));
}

// A picture of the page travels inside the Word document: Writer's import only links it, and a
// link to the temp folder is lost as soon as the document leaves the machine.
void tst_WordDocument::pictures()
{
    // A red picture of 40 by 30 pixels.
    const QByteArray png = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d49484452000000280000001e0802000000d1bfcb8a0000002949444154789cedcda10d"
        "00000c0230fe7f7a7b01876952df5c32b159c562b1582c168bc562b1585c793e9dab8de07973fe0000000049454e44"
        "ae426082");
    QTemporaryDir folder;
    Write(folder.filePath("wiring.png"), png);
    Write(folder.filePath("page.htm"),
          "<HTML><BODY><H1>Wiring</H1><P>Before <IMG src=\"wiring.png\"> after</P>"
          "<P>Again <IMG src=\"wiring.png\"> and one that is gone <IMG src=\"gone.png\"></P>"
          "</BODY></HTML>");
    Publication publication;
    publication.SetIdTestPlan(TestPlanIdFromKey(m_planKey));
    publication.SetFileName(folder.filePath("page.htm"));
    const QString doc = Target("pictures.doc");
    QCOMPARE(publication.ConvertWord("doc", doc), 0);
    const QByteArray bytes = Read(doc);
    QVERIFY(bytes.startsWith(kOle2));
    // The picture's own data after its signature, and no link to its file at either place it is
    // shown; the picture that cannot be read stays a link, as in the page.
    QVERIFY(bytes.contains(png.mid(8)));
    QVERIFY(!bytes.contains("wiring.png"));
    QVERIFY(bytes.contains("gone.png"));
}

// A description naming a picture of another folder, in a shared database: the document holds the
// description's own picture and not the other one, whatever form names it.
void tst_WordDocument::foreignPicturesStayOut()
{
    const QByteArray red = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d49484452000000280000001e0802000000d1bfcb8a0000002949444154789cedcda10d"
        "00000c0230fe7f7a7b01876952df5c32b159c562b1582c168bc562b1585c793e9dab8de07973fe0000000049454e44"
        "ae426082");
    QByteArray blue;
    {
        QBuffer buffer(&blue);
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    }
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath("red.png");
    Write(path, red);
    const QString planId = TestPlanIdFromKey(m_planKey);
    const QString before =
        ModelFixture::Scalar("SELECT DESCRIPTION FROM TESTPLAN WHERE ID = ?", {planId.toInt()}).toString();
    Settings::SaveSetting("Options", "StoreImage", "1");
    ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ? WHERE ID = ?",
                      {"<P>Wiring <IMG src=\"" + QUrl::fromLocalFile(path).toString() +
                           "\"> own <IMG src=\"1.png\"></P><TABLE background=\"" + path +
                           "\"><TR><TD>x</TD></TR></TABLE><P style=\"background-image: url(" + path +
                           ")\">styled</P><P><IMG srcset=\"" + path + " 1x\"></P>",
                       planId.toInt()});
    const QString file = gConnection().Dialect().Quote("FILE");
    ModelFixture::Run("INSERT INTO IMAGEFILE (ID, ITEM, ID_ITEM, " + file + ", FILETYPE) VALUES (1, 3, ?, ?, 'png')",
                      {planId, blue});
    const auto publication = PlanPage();
    ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ? WHERE ID = ?", {before, planId.toInt()});
    ModelFixture::Run("DELETE FROM IMAGEFILE");
    QVERIFY(publication);
    const QString doc = Target("foreign.doc");
    QCOMPARE(publication->ConvertWord("doc", doc), 0);
    const QByteArray bytes = Read(doc);
    QVERIFY(bytes.startsWith(kOle2));
    QVERIFY(bytes.contains(blue.mid(8)));
    QVERIFY(!bytes.contains(red.mid(8)));
    QVERIFY(!bytes.contains("red.png"));
}

// Markup pasted from web pages into a page's templates: the office keeps what it cannot show as
// comments, and must neither abort on them nor carry them into the document.
void tst_WordDocument::pastedMarkup_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("wordTemplate");
    const QByteArray utf8 = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">";
    QTest::newRow("stray </noscript>") << utf8 << QByteArray("<P>Pasted</noscript> text</P>") << QString();
    QTest::newRow("noscript element") << utf8 << QByteArray("<NOSCRIPT><P>Scripts are off.</P></NOSCRIPT>")
                                      << QString();
    QTest::newRow("X-UA-Compatible in the body")
        << utf8 << QByteArray("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">") << QString();
    QTest::newRow("X-UA-Compatible in the head")
        << utf8 + "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">" << QByteArray() << QString();
    QTest::newRow("Content-Security-Policy in the head")
        << utf8 + "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'\">" << QByteArray()
        << QString();
    QTest::newRow("meta charset alone") << QByteArray("<meta charset=\"utf-8\">") << QByteArray() << QString();
    QTest::newRow("meta charset unquoted, with a viewport")
        << QByteArray("<META CHARSET=UTF-8><meta name=\"viewport\" content=\"width=device-width\">") << QByteArray()
        << QString();
    QTest::newRow("meta charset in the body") << utf8 << QByteArray("<meta charset=\"iso-8859-1\">") << QString();
    QTest::newRow("two charsets in the head, the content type last")
        << QByteArray(
               "<meta charset=\"utf-8\"><meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=windows-1252\">")
        << QByteArray() << QString();
    QTest::newRow("two charsets in the head, the charset attribute last")
        << utf8 + "<meta charset=\"iso-8859-1\">" << QByteArray() << QString();
    QTest::newRow("noembed") << utf8 << QByteArray("<NOEMBED>No plug-in.</NOEMBED>") << QString();
    QTest::newRow("word processor's conditional comment and o:p")
        << utf8 + "<!--[if gte mso 9]><xml><o:OfficeDocumentSettings></o:OfficeDocumentSettings></xml><![endif]-->"
        << QByteArray("<P class=MsoNormal>Pasted<o:p></o:p></P>") << QString();
    QTest::newRow("Word template holding a comment")
        << utf8 + "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">" << QByteArray()
        << QStringLiteral(KORAVEL_WORD_DIR "/commented-template.dot");
}

void tst_WordDocument::pastedMarkup()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(QString, wordTemplate);
    if (!wordTemplate.isEmpty())
        ModelFixture::Run("UPDATE TESTPLAN SET WORDTEMPLATE = ?", {Read(wordTemplate)});
    QTemporaryDir folder;
    // Written as the export writes its pages.
    WriteHtmlFile(
        folder.filePath("page.htm"),
        QString::fromUtf8("<HTML><HEAD>" + head + "<TITLE>Plan</TITLE></HEAD><BODY><H1>Été</H1><P>Before</P>" + body +
                          "<P>After</P></BODY></HTML>"));
    Publication publication;
    publication.SetIdTestPlan(TestPlanIdFromKey(m_planKey));
    publication.SetFileName(folder.filePath("page.htm"));
    const QString rtf = Target("pasted.rtf");
    QCOMPARE(publication.ConvertWord("rtf", rtf), 0);
    QCOMPARE(publication.ErrorDescription(), QString());
    QCOMPARE(m_env->BugLogEntries(), 0);
    const QByteArray bytes = Read(rtf);
    QVERIFY(bytes.startsWith("{\\rtf"));
    QVERIFY(!bytes.contains("\\annotation"));
    const QString text = ReadBack({rtf}).value(rtf);
    const qsizetype heading = text.indexOf("Été\nBefore\n");
    QVERIFY2(heading >= 0 && text.indexOf("After", heading) > heading, qPrintable(text));
    if (!wordTemplate.isEmpty())
        QVERIFY2(text.startsWith("Template of the bench test department\n"), qPrintable(text.left(200)));
}

// Only the finished document reaches the target's folder: moved there in one step on the same file
// system, copied and then moved on another; a document written again keeps the mode of the old one.
void tst_WordDocument::targetFolder_data()
{
    QTest::addColumn<QString>("parent");
    QTest::newRow("the temp folder's file system") << QString();
    QTest::newRow("another file system") << "/dev/shm";
}

void tst_WordDocument::targetFolder()
{
    QFETCH(QString, parent);
    struct stat temp = {}, other = {};
    if (!parent.isEmpty() && (::stat(QFile::encodeName(gTempPath), &temp) != 0 ||
                              ::stat(QFile::encodeName(parent), &other) != 0 || temp.st_dev == other.st_dev))
        QSKIP("No other file system to write to.");
    QTemporaryDir folder((parent.isEmpty() ? gTempPath : parent) + "/target-XXXXXX");
    const QString target = folder.filePath("plan.rtf");
    Write(target, kPrevious);
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(target, mode));
    const auto publication = PlanPage();
    QVERIFY(publication);
    QCOMPARE(publication->ConvertWord("rtf", target), 0);
    QCOMPARE(m_env->BugLogEntries(), 0);
    QVERIFY(Read(target).startsWith("{\\rtf"));
    QCOMPARE(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser), mode);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList({"plan.rtf"}));
}

void tst_WordDocument::lockLeftByAnEndedOffice()
{
    const auto publication = PlanPage();
    QVERIFY(publication);
    // What an office ended while it had the page open (Cancel, the time limit, a crash) leaves.
    const QFileInfo page(publication->FileName());
    Write(page.dir().filePath(".~lock." + page.fileName() + "#"),
          ",root,host,12.12.2026 14:23,file://" + ProfileFolder().toUtf8() + ";");
    const QString target = Target("after an ended office.rtf");
    QCOMPARE(publication->ConvertWord("rtf", target), 0);
    QCOMPARE(publication->ErrorDescription(), QString());
    QVERIFY(Read(target).startsWith("{\\rtf"));
    QCOMPARE(m_env->BugLogEntries(), 0);
}

void tst_WordDocument::officeEndsWithItsScript()
{
    // A page that keeps the office busy for many seconds: it imports many small lists slowly.
    QByteArray page = "<HTML><BODY>";
    for (int list = 0; list < 6000; ++list)
        page += "<UL><LI>item</LI></UL>\n";
    const QDir folder(gTempPath);
    Write(folder.filePath("busy.htm"), page + "</BODY></HTML>");
    const QString script = folder.filePath("WordDocument.py");
    QFile::remove(script);
    QVERIFY(QFile::copy(":/office/WordDocument.py", script));
    // The script alone, outside the process group that Koravel ends as a whole: so it is left when
    // Koravel itself is killed, and the script with it.
    QProcess python;
    python.start("/usr/bin/python3",
                 {script, "--soffice=" + QStandardPaths::findExecutable("soffice"), "--profile=" + ProfileFolder(),
                  "--pipe=koravel_killed_script", "--html=" + folder.filePath("busy.htm"), "--format=rtf",
                  "--document=" + Target("killed.rtf")});
    QVERIFY(python.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!OfficeProcess("soffice.bin").isEmpty(), kEventDeadlineMs);
    // Well into its work, past its start.
    QTest::qWait(1500);
    QVERIFY(python.state() == QProcess::Running);
    QCOMPARE(::kill(static_cast<pid_t>(python.processId()), SIGKILL), 0);
    QVERIFY(python.waitForFinished());
    QTRY_VERIFY2_WITH_TIMEOUT(OfficesLeft().isEmpty(), qPrintable(OfficesLeft().join(' ')), kEventDeadlineMs);
    QVERIFY(!QFile::exists(Target("killed.rtf")));
}

void tst_WordDocument::noOffice_data()
{
    QTest::addColumn<QStringList>("tools");
    QTest::newRow("nothing on the PATH") << QStringList();
    QTest::newRow("python without soffice") << QStringList{"python3"};
}

void tst_WordDocument::noOffice()
{
    QFETCH(QStringList, tools);
    QTemporaryDir bin;
    for (const QString& tool : tools)
        QVERIFY(QFile::link(QStandardPaths::findExecutable(tool), bin.filePath(tool)));
    qputenv("PATH", bin.path().toLocal8Bit());
    const QString target = Target("plan.doc");
    Write(target, kPrevious);

    const auto publication = PlanPage();
    QVERIFY(publication);
    QCOMPARE(publication->ConvertWord("doc", target), 1);
    QCOMPARE(publication->ErrorDescription(), OfficeDocument::kMissingOffice);
    QVERIFY(m_env->BugLog().contains("ConvertWord :429\r\n" + OfficeDocument::kMissingOffice));
    QCOMPARE(Read(target), kPrevious);
}

void tst_WordDocument::failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unwritable folder") << "unwritable"
                                       << "Path/File access error";
    QTest::newRow("missing folder") << "folder"
                                    << "Path not found";
    QTest::newRow("template that is no Word template") << "template"
                                                       << "is not a Word template";
    QTest::newRow("contents without their bookmark") << "bookmark"
                                                     << "no bookmark named TableofContent";
    QTest::newRow("page missing") << "page"
                                  << "File not found";
    QTest::newRow("office crashing") << "crash"
                                     << "LibreOffice ended before it could be reached (exit code 134)";
    QTest::newRow("office hanging") << "hang"
                                    << "LibreOffice did not finish the document within 15 seconds.";
    QTest::newRow("office hanging, cancelled") << "cancel"
                                               << "Cancelled: the document was not written";
    // Ended while the office saves the new document: it has its own work and lock files then.
    QTest::newRow("saving, cancelled") << "saving cancel"
                                       << "Cancelled: the document was not written";
    QTest::newRow("saving, time limit") << "saving hang"
                                        << "LibreOffice did not finish the document within 60 seconds.";
    // Ended once the new document is complete, before it replaces the old one.
    QTest::newRow("storing, cancelled") << "storing cancel"
                                        << "Cancelled: the document was not written";
    QTest::newRow("storing, time limit") << "storing hang"
                                         << "LibreOffice did not finish the document within 60 seconds.";
    QTest::newRow("storing, script killed") << "storing crash"
                                            << "LibreOffice stopped before the document was written";
}

void tst_WordDocument::failures()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QString target = folder.filePath("plan.doc");
    Write(target, kPrevious);
    const bool root = ::geteuid() == 0;
    if (fault == "unwritable") {
        // Permissions do not stop root, but nobody writes into /proc.
        if (root)
            target = "/proc/plan.doc";
        else
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    } else if (fault == "folder") {
        target = folder.filePath("gone/plan.doc");
    } else if (fault == "template") {
        ModelFixture::Run("UPDATE TESTPLAN SET WORDTEMPLATE = ?", {QByteArray("Plain text, no template.\n")});
    }
    QTemporaryDir bin;
    const QString pidFile = bin.filePath("soffice.pid");
    if (fault == "cancel") {
        // The user's Cancel, pressed a moment into the run.
        ChildProgram::SetWatcher(
            [](ChildProgram& running) { QTimer::singleShot(1000, &running, &ChildProgram::Cancel); });
    }
    const QString stored = bin.filePath("stored");
    const bool saving = fault.startsWith("saving ");
    if (saving || fault.startsWith("storing ")) {
        // The real office, and the script held (or killed) once the new document is complete,
        // before it replaces the target: the moment a slow disk or a large plan keeps longest. Or
        // the office itself stopped in the middle of its save, as soon as it has made its work file
        // ("lu*.tmp") in the target's folder or in a folder of the temp folder.
        Write(bin.filePath("sitecustomize.py"),
              "import os, signal, subprocess, threading, time\n"
              "size = os.path.getsize\n"
              "def held(path):\n"
              "    if '.doc' in os.path.basename(path):\n"
              "        open(os.environ['KVL_STORED'], 'w').close()\n"
              "        if os.environ.get('KVL_STORED_END') == 'crash':\n"
              "            os.kill(os.getpid(), signal.SIGKILL)\n"
              "        time.sleep(600)\n"
              "    return size(path)\n"
              "offices = []\n"
              "class Recorded(subprocess.Popen):\n"
              "    def __init__(self, *args, **kwargs):\n"
              "        super().__init__(*args, **kwargs)\n"
              "        offices.append(self.pid)\n"
              "def saving(folder, depth):\n"
              "    try:\n"
              "        entries = list(os.scandir(folder))\n"
              "    except OSError:\n"
              "        return False\n"
              "    for entry in entries:\n"
              "        if entry.is_dir() and depth > 0 and saving(entry.path, depth - 1):\n"
              "            return True\n"
              "        if entry.name.startswith('lu') and entry.name.endswith('.tmp') and entry.is_file():\n"
              "            return True\n"
              "    return False\n"
              "def stop():\n"
              "    folders = os.environ['KVL_SAVING'].split(os.pathsep)\n"
              "    while not (offices and any(saving(folder, depth) for depth, folder in enumerate(folders))):\n"
              "        time.sleep(0.001)\n"
              "    os.kill(offices[-1], signal.SIGSTOP)\n"
              "    open(os.environ['KVL_STORED'], 'w').close()\n"
              "if os.environ.get('KVL_SAVING'):\n"
              "    subprocess.Popen = Recorded\n"
              "    threading.Thread(target=stop, daemon=True).start()\n"
              "else:\n"
              "    os.path.getsize = held\n");
        qputenv("PYTHONPATH", bin.path().toLocal8Bit());
        qputenv("KVL_STORED", stored.toLocal8Bit());
        qputenv("KVL_STORED_END", fault.mid(fault.indexOf(' ') + 1).toLocal8Bit());
        if (saving)
            qputenv("KVL_SAVING", (folder.path() + ":" + gTempPath).toLocal8Bit());
        // The office reaches its save in seconds, many more on a busy machine: the limit that is
        // to end it there comes far later.
        OfficeDocument::SetTimeOutForTests(fault.endsWith(" hang") ? 60000 : 120000);
        if (fault.endsWith(" cancel")) {
            ChildProgram::SetWatcher([stored](ChildProgram& running) {
                auto* poll = new QTimer(&running);
                QObject::connect(poll, &QTimer::timeout, &running, [stored, &running] {
                    if (QFile::exists(stored))
                        running.Cancel();
                });
                poll->start(100);
            });
        }
    }
    if (fault == "crash" || fault == "hang" || fault == "cancel") {
        // An office of our own making that dies at once or never answers.
        const QString soffice = bin.filePath("soffice");
        Write(soffice, "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\n" +
                           (fault == "crash" ? "exit 134\n" : "exec sleep 600\n"));
        QVERIFY(QFile::setPermissions(soffice, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + m_path);
        // Only the hanging one is to reach its limit, once its script has started it.
        OfficeDocument::SetTimeOutForTests(fault == "hang" ? 15000 : 120000);
    }
    const auto publication = PlanPage(fault != "bookmark");
    QVERIFY(publication && publication->TableOfContents());
    if (fault == "page")
        publication->SetFileName(folder.filePath("missing page.htm"));
    QCOMPARE(publication->ConvertWord("doc", target), 1);
    ChildProgram::SetWatcher(nullptr);
    if (saving || fault.startsWith("storing ")) {
        QVERIFY(QFile::exists(stored));
        // The office goes with its script a moment later.
        QTRY_VERIFY2_WITH_TIMEOUT(OfficesLeft().isEmpty(), qPrintable(OfficesLeft().join(' ')), kEventDeadlineMs);
    }
    QVERIFY2(publication->ErrorDescription().contains(reason), qPrintable(publication->ErrorDescription()));
    QVERIFY(m_env->BugLog().contains("ConvertWord :"));
    QVERIFY(m_env->BugLog().contains(publication->ErrorDescription()));
    QCOMPARE(m_env->BugLogEntries(), 1);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The previous document as it was, and no work file of the failed one beside it.
    QCOMPARE(Read(folder.filePath("plan.doc")), kPrevious);
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left == QStringList({"plan.doc"}), qPrintable(left.join(", ")));
    // The office outlived the script that started it: its end comes a moment after the kill.
    if (QFile::exists(pidFile))
        QTRY_VERIFY_WITH_TIMEOUT(!Running(QString::fromLatin1(Read(pidFile).trimmed())), kEventDeadlineMs);
    else
        QVERIFY(fault != "crash" && fault != "hang");
}

// The links of every kind the Hyperlink command makes, or an exchange file brings, reach the
// documents, each to its address as the office reads it back, and no other link does: a relative
// one is read from the document's folder, not from the work page's, however escapes and
// backslashes mix in it, and a file's address stays whole, not made relative to where the office
// wrote it.
void tst_WordDocument::links_data()
{
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<bool>("imported");
    QTest::newRow("opened in a new window") << true << false;
    QTest::newRow("pasted, without a target") << false << false;
    QTest::newRow("imported from an exchange file") << true << true;
}

void tst_WordDocument::links()
{
    QFETCH(bool, newWindow);
    QFETCH(bool, imported);
    const QString paragraphs = LinkAddresses::Paragraph(LinkAddresses::Kept(), newWindow) +
                               LinkAddresses::Paragraph(LinkAddresses::Refused(), newWindow);
    const QString description = "<TABLE><TR><TD>" + paragraphs + "</TD></TR></TABLE>" + paragraphs;
    QString planId;
    if (imported) {
        planId = ImportedWith(description);
        QVERIFY(!planId.isEmpty());
    } else {
        ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ?", {description});
    }
    const auto publication = PlanPage(true, planId);
    QVERIFY(publication);
    const QString name = imported ? "links-imported" : newWindow ? "links-window" : "links-pasted";
    const QString rtf = Target(name + ".rtf");
    const QString doc = Target(name + ".doc");
    QCOMPARE(publication->ConvertWord("rtf", rtf), 0);
    const int rtfLeftOut = publication->LinksLeftOut();
    QCOMPARE(publication->ConvertWord("doc", doc), 0);
    const int docLeftOut = publication->LinksLeftOut();
    const QHash<QString, QStringList> links = ReadLinks({rtf, doc});
    for (const QString& document : {rtf, doc}) {
        const bool word = document == doc;
        QStringList expected;
        int leftOut = 0;
        for (const LinkAddresses::Address& address : LinkAddresses::Kept()) {
            if (address.linkedBy == LinkAddresses::Documents::Neither ||
                (word && address.linkedBy == LinkAddresses::Documents::RtfOnly)) {
                ++leftOut;
                continue;
            }
            // A relative address's backslashes, as a browser reads them on a page of files.
            QString kept = address.kept;
            if (QUrl(kept).isRelative() && !kept.startsWith('#'))
                kept.replace('\\', '/');
            QString whole = Whole(kept, m_out.path());
            // The office reads a query on a file's address back as part of the file's name: the
            // RTF's field holds it as written, which is what Word reads.
            if (whole.startsWith("file:"))
                whole.replace('?', "%3F");
            expected << whole;
            if (!word && QUrl(kept).isRelative() && kept.contains('?')) {
                const QByteArray field = "HYPERLINK \"" + kept.toUtf8() + "\"";
                QVERIFY2(Read(document).contains(field), field.constData());
            }
        }
        // In the table and after it.
        expected += expected;
        QStringList read = links.value(document);
        // The table of contents' own links to its headings.
        read.removeIf([](const QString& link) { return link.startsWith("#__RefHeading"); });
        QCOMPARE(read, expected);
        // Each link left out is told of.
        QCOMPARE(word ? docLeftOut : rtfLeftOut, 2 * leftOut);
    }
    // Their text stays.
    const QHash<QString, QString> texts = ReadBack({rtf, doc});
    for (const QString& document : {rtf, doc})
        QVERIFY(texts.value(document).contains("web page with a user and password"));
}

// A page whose links hold what the office would write into its link fields as it stands (a
// quote ending the field and a second field after it, in an address or a target; a file's address
// with a fragment, which the Word writer repeats; two relative addresses naming different files
// that the office reads alike): every document still links where the page does, or not at all,
// its text kept and counted, and to nothing the page does not name.
void tst_WordDocument::linkFields()
{
    QTemporaryDir folder;
    // Written as a template could hold them, without the description rule.
    WriteHtmlFile(folder.filePath("page.htm"),
                  "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></HEAD><BODY>"
                  "<P><A href=\"http://x.invalid/a#q\" target='x\" HYPERLINK \"vnd.sun.star.script:foo'>target</A> "
                  "<A href=\"a&quot; HYPERLINK &quot;macro:///a.b.c\">relative</A> "
                  "<A href=\"../up/x.html#p2\">fragment</A> "
                  "<A href=\"file:///srv/x%20y.html#p3\">file fragment</A> "
                  "<A href=\"specs\\req.doc\">backslash</A> "
                  "<A href=\"http://x.invalid/s?q=%22exact%22\">quoted</A> "
                  "<A href=\"a%20b\\c.doc\">escaped once</A> <A href=\"a%2520b/c.doc\">escaped twice</A></P>"
                  "</BODY></HTML>");
    Publication publication;
    publication.SetIdTestPlan(TestPlanIdFromKey(m_planKey));
    publication.SetFileName(folder.filePath("page.htm"));
    const QString rtf = Target("fields.rtf");
    const QString doc = Target("fields.doc");
    QCOMPARE(publication.ConvertWord("rtf", rtf), 0);
    QCOMPARE(publication.LinksLeftOut(), 2);
    QCOMPARE(publication.ConvertWord("doc", doc), 0);
    QCOMPARE(publication.LinksLeftOut(), 3);
    const QString out = m_out.path();
    QStringList expected{"http://x.invalid/a#q", Whole("a%22%20HYPERLINK%20%22macro:///a.b.c", out),
                         Whole("../up/x.html#p2", out), "file:///srv/x%20y.html#p3", Whole("specs/req.doc", out)};
    const QHash<QString, QStringList> links = ReadLinks({rtf, doc});
    // A web address holding a quote: the Word writer reads its escapes into the field, where no
    // escape of a quote is read back. The link goes there; its text stays.
    QCOMPARE(links.value(rtf), expected + QStringList{"http://x.invalid/s?q=%22exact%22"});
    QCOMPARE(links.value(doc), expected);
    const QHash<QString, QString> texts = ReadBack({rtf, doc});
    QVERIFY(texts.value(doc).contains("quoted"));
    for (const QString& document : {rtf, doc})
        QVERIFY(texts.value(document).contains("escaped once escaped twice"));
    for (const QString& document : {rtf, doc}) {
        const QByteArray bytes = Read(document);
        // No field argument of its own.
        for (const QString& refused : {QStringLiteral("\"vnd.sun.star"), QStringLiteral("\"macro:")}) {
            // A Word document's text is in UTF-16.
            const QByteArray wide(reinterpret_cast<const char*>(refused.utf16()), refused.size() * 2);
            QVERIFY2(!bytes.contains(refused.toLatin1()) && !bytes.contains(wide), qPrintable(refused));
        }
    }
}

// The documents show what the page shows: no hidden text, a control's words apart, and a
// description nested past what the office lays out in time still exported with the plan.
void tst_WordDocument::shownAsThePage()
{
    ModelFixture::Run(
        "UPDATE TESTPLAN SET DESCRIPTION = ?",
        {"<P>Shown <SPAN hidden>secret one</SPAN>text<SPAN style=\"display:none\">secret two</SPAN>.</P>"
         "<DIV HIDDEN><P>secret three</P></DIV>"
         "<P><LABEL>Name</LABEL><INPUT><BUTTON>Send it</BUTTON><SELECT><OPTION>Option A<OPTION>Option B</SELECT></P>"
         "<P><OPTION>choice one<OPTION>choice two</P>" +
         QString("<TABLE border=1 width=\"100%\"><TR><TD>cell").repeated(200) + "deepest cell" +
         QString("</TD></TR></TABLE>").repeated(200) + QString("<BLOCKQUOTE>").repeated(4000) + "deepest quote" +
         QString("</BLOCKQUOTE>").repeated(4000)});
    const QString rtf = Target("shown.rtf");
    const QString doc = Target("shown.doc");
    const QHash<QString, QString> texts = PlanDocuments(rtf, doc);
    QCOMPARE(texts.size(), 2);
    for (const QString& document : {rtf, doc}) {
        const QString text = texts.value(document).simplified();
        QVERIFY2(text.contains("Shown text."), qPrintable(document));
        QVERIFY2(!text.contains("secret"), qPrintable(document));
        QVERIFY2(text.contains("Name Send it Option A Option B"), qPrintable(document));
        QVERIFY2(text.contains("choice one choice two"), qPrintable(document));
        QVERIFY2(text.contains("deepest cell") && text.contains("deepest quote"), qPrintable(document));
    }
}

// Tables in tables, each cell holding text before the table it holds: the office's RTF reader
// drops the text of such tables from three levels on, so the RTF writes those past two levels as
// plain blocks; the Word document and two levels keep their tables.
void tst_WordDocument::nestedTables_data()
{
    QTest::addColumn<int>("levels");
    QTest::newRow("two levels") << 2;
    QTest::newRow("three levels") << 3;
    QTest::newRow("forty levels") << 40;
}

void tst_WordDocument::nestedTables()
{
    QFETCH(int, levels);
    QString description;
    QStringList words;
    for (int level = 1; level <= levels; ++level) {
        words << QString("level%1 text").arg(level);
        description += "<TABLE border=1><TR><TD><B>" + words.last() + "</B>";
    }
    words << "innermost words";
    description += words.last() + QString("</TD></TR></TABLE>").repeated(levels) + "<P>after the tables</P>";
    words << "after the tables";
    ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ?", {description});
    const QString rtf = Target("nested.rtf");
    const QString doc = Target("nested.doc");
    const QHash<QString, QString> texts = PlanDocuments(rtf, doc);
    QCOMPARE(texts.size(), 2);
    // Nothing beside the page is left in the temp folder.
    QCOMPARE(QDir(gTempPath).entryList({"tmp*"}, QDir::Files), QStringList());
    for (const QString& document : {rtf, doc}) {
        const QString text = texts.value(document);
        qsizetype at = 0;
        for (const QString& word : words) {
            const qsizetype found = text.indexOf(word, at);
            QVERIFY2(found >= 0, qPrintable(document + ": " + word + " in " + text.left(2000)));
            at = found + word.size();
        }
    }
    // Two levels stay tables in the RTF.
    QVERIFY(Read(rtf).contains("\\itap2"));
}

QTEST_GUILESS_MAIN(tst_WordDocument)
#include "tst_WordDocument.moc"
