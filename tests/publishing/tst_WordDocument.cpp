#include "PublicationFixture.h"

#include "core/KeyHelpers.h"
#include "core/db/AdoConnection.h"
#include "core/services/ProgressBar.h"
#include "model/TestPlan.h"
#include "platform/ChildProgram.h"
#include "platform/Globals.h"
#include "platform/OfficeDocument.h"
#include "platform/Settings.h"
#include "publishing/PageFiles.h"
#include "publishing/Publication.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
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

// The documents as LibreOffice reads them back, as text, in one run of the office.
QHash<QString, QString> ReadBack(const QStringList& documents)
{
    QTemporaryDir out;
    QStringList arguments{"-env:UserInstallation=" + QUrl::fromLocalFile(ProfileFolder()).toString(),
                          "--headless",
                          "--norestore",
                          "--convert-to",
                          "txt:Text (encoded):UTF8",
                          "--outdir",
                          out.path()};
    arguments += documents;
    QProcess office;
    office.start("soffice", arguments);
    if (!office.waitForFinished(180000))
        office.kill();
    QHash<QString, QString> texts;
    for (const QString& document : documents) {
        QFile text(out.filePath(QFileInfo(document).completeBaseName() + ".txt"));
        if (text.open(QIODevice::ReadOnly))
            texts.insert(document, QString::fromUtf8(text.readAll()).remove(QChar(0xFEFF)));
    }
    return texts;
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
    void lockLeftByAnEndedOffice();
    void officeEndsWithItsScript();
    void noOffice_data();
    void noOffice();
    void failures_data();
    void failures();

private:
    // Writes the plan's page for a conversion, as the export commands do, into a new Publication.
    std::unique_ptr<Publication> PlanPage(bool word = true);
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
    OfficeDocument::SetTimeOutForTests(std::nullopt);
    ChildProgram::SetWatcher(nullptr);
    ModelFixture::Run("UPDATE TESTPLAN SET WORDTEMPLATE = NULL");
    Settings::SaveSetting("Options", "StoreImage", "0");
    m_env->ClearBugLog();
    QVERIFY2(OfficesLeft().isEmpty(), qPrintable(OfficesLeft().join(' ')));
}

std::unique_ptr<Publication> tst_WordDocument::PlanPage(bool word)
{
    TestPlan plan;
    if (plan.Find(TestPlanIdFromKey(m_planKey)) != 0)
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

void tst_WordDocument::planDocuments()
{
    const auto publication = PlanPage();
    QVERIFY(publication && publication->TableOfContents());
    QTemporaryDir out;
    const QString rtf = out.filePath("plan.rtf");
    const QString doc = out.filePath("plan.doc");
    gProgressBar().SetValue(0);
    QCOMPARE(publication->ConvertWord("rtf", rtf), 0);
    QCOMPARE(gProgressBar().Value(), 90);
    QCOMPARE(publication->ConvertWord("doc", doc), 0);
    QCOMPARE(m_env->BugLogEntries(), 0);
    QCOMPARE(publication->ErrorDescription(), QString());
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
                  "--target=" + Target("killed.rtf")});
    QVERIFY(python.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!OfficeProcess("soffice.bin").isEmpty(), 30000);
    // Well into its work, past its start.
    QTest::qWait(1500);
    QVERIFY(python.state() == QProcess::Running);
    QCOMPARE(::kill(static_cast<pid_t>(python.processId()), SIGKILL), 0);
    QVERIFY(python.waitForFinished());
    QTRY_VERIFY2_WITH_TIMEOUT(OfficesLeft().isEmpty(), qPrintable(OfficesLeft().join(' ')), 5000);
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
                                    << "LibreOffice did not finish the document within 3 seconds.";
    QTest::newRow("office hanging, cancelled") << "cancel"
                                               << "Cancelled: the document was not written";
    // Ended while the work file of the new document is there.
    QTest::newRow("storing, cancelled") << "storing cancel"
                                        << "Cancelled: the document was not written";
    QTest::newRow("storing, time limit") << "storing hang"
                                         << "LibreOffice did not finish the document within 20 seconds.";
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
    if (fault.startsWith("storing ")) {
        // The real office, and the script held (or killed) once it has written the new document
        // into its work file, before that replaces the target: the moment a slow disk or a large
        // plan keeps longest.
        Write(bin.filePath("sitecustomize.py"),
              "import os, signal, time\n"
              "size = os.path.getsize\n"
              "def held(path):\n"
              "    if os.path.basename(path).startswith('.plan.doc.'):\n"
              "        open(os.environ['KVL_STORED'], 'w').close()\n"
              "        if os.environ.get('KVL_STORED_END') == 'crash':\n"
              "            os.kill(os.getpid(), signal.SIGKILL)\n"
              "        time.sleep(600)\n"
              "    return size(path)\n"
              "os.path.getsize = held\n");
        qputenv("PYTHONPATH", bin.path().toLocal8Bit());
        qputenv("KVL_STORED", stored.toLocal8Bit());
        qputenv("KVL_STORED_END", fault.mid(8).toLocal8Bit());
        OfficeDocument::SetTimeOutForTests(fault == "storing hang" ? 20000 : 120000);
        if (fault == "storing cancel") {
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
        OfficeDocument::SetTimeOutForTests(fault == "cancel" ? 60000 : 3000);
    }
    QElapsedTimer clock;
    clock.start();

    const auto publication = PlanPage(fault != "bookmark");
    QVERIFY(publication && publication->TableOfContents());
    if (fault == "page")
        publication->SetFileName(folder.filePath("missing page.htm"));
    QCOMPARE(publication->ConvertWord("doc", target), 1);
    ChildProgram::SetWatcher(nullptr);
    if (fault.startsWith("storing ")) {
        QVERIFY(QFile::exists(stored));
        // The office goes with its script a moment later.
        QTRY_VERIFY2_WITH_TIMEOUT(OfficesLeft().isEmpty(), qPrintable(OfficesLeft().join(' ')), 5000);
    }
    QVERIFY2(publication->ErrorDescription().contains(reason), qPrintable(publication->ErrorDescription()));
    if (fault == "cancel")
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(m_env->BugLog().contains("ConvertWord :"));
    QVERIFY(m_env->BugLog().contains(publication->ErrorDescription()));
    QCOMPARE(m_env->BugLogEntries(), 1);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The previous document as it was, and no work file of the failed one beside it.
    QCOMPARE(Read(folder.filePath("plan.doc")), kPrevious);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"plan.doc"}));
    // The office outlived the script that started it: its end comes a moment after the kill.
    if (QFile::exists(pidFile))
        QTRY_VERIFY_WITH_TIMEOUT(!Running(QString::fromLatin1(Read(pidFile).trimmed())), 5000);
    else
        QVERIFY(fault != "crash" && fault != "hang");
}

QTEST_GUILESS_MAIN(tst_WordDocument)
#include "tst_WordDocument.moc"
