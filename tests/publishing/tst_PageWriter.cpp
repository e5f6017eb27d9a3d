/*
 * Tests write generated pages to disk through WritePage, WriteFrameSetFile and the PageFiles name
 * builders, each in a fresh TestEnvironment that supplies a root folder, saved settings and a bug
 * log. The encoding of a page comes from a META declaration in its head; when there is none, it
 * comes from the Options/Charset setting saved before the write. Most writes run in both
 * HtmlWriteMode values and must give the same bytes. Failures come from folders that cannot be
 * written to, or from a file size limit lowered by FileSizeLimit. A failed write must raise
 * KvlError 75 and must leave no stray file behind.
 */
#include "platform/KvlError.h"
#include "platform/Settings.h"
#include "publishing/FrameSetFile.h"
#include "publishing/PageFiles.h"
#include "publishing/PageWriter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Registering HtmlWriteMode lets it serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(HtmlWriteMode)

namespace {

// This is the UTF-8 byte-order mark, expected at the start of pages that have no META line but do
// have text beyond ASCII.
const QByteArray kBom("\xEF\xBB\xBF");

// A file that cannot be opened reads as "<missing>" rather than as empty bytes, so a comparison
// with an expected empty file still fails and shows why.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sets up existing files such as an old page to be overwritten, or a plain file standing where a
// folder should be.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The head ends in CR LF, so every page built on it also checks that line ends pass through
// unchanged.
QString Head(const QString& meta)
{
    return QStringLiteral("<HTML><HEAD>") + meta + QStringLiteral("<TITLE>t</TITLE></HEAD>\r\n");
}

// Adds the mode column and one row per mode, named like "read-only, replace" and "read-only,
// plain".
void AddModeRows(const char* name)
{
    QTest::addColumn<HtmlWriteMode>("mode");
    QTest::newRow(qPrintable(QStringLiteral("%1, replace").arg(name))) << HtmlWriteMode::Replace;
    QTest::newRow(qPrintable(QStringLiteral("%1, plain").arg(name))) << HtmlWriteMode::Plain;
}

// Limits the size of any file this process writes, as a full disk would.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored before the soft limit drops, so a write past the limit fails with an
    // error instead of killing the test process. Only rlim_cur changes and the hard limit stays as
    // it was.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back the saved limit and handler, so writes after the scope have room again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

}  // namespace

// Generated pages on disk: the bytes in the charset the page declares or the options name, the
// overwriting of existing files, failures that raise without leaving a half page, and the names
// and frame set of a published site.
class tst_PageWriter : public QObject
{
    Q_OBJECT

private slots:
    void charsets_data();
    void charsets();
    void readOnlyFileOverwritten_data() { AddModeRows("read-only"); }
    void readOnlyFileOverwritten();
    void unwritableFolderRaises_data();
    void unwritableFolderRaises();
    void failedWriteRaises_data() { AddModeRows("file size limit"); }
    void failedWriteRaises();
    void pageFiles_data();
    void pageFiles();
    void frameSet();
    void frameSetFailureLogged();
};

void tst_PageWriter::charsets_data()
{
    QTest::addColumn<QString>("setting");  // Options/Charset; not stored when empty
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArray>("bytes");
    // Bug-log entries expected per write: one when the declared or configured charset is unknown,
    // otherwise none.
    QTest::addColumn<int>("logEntries");

    // é exists in ISO-8859-1 and € does not, and the body mixes CR LF with a bare LF.
    const QString body = QStringLiteral("<BODY>\u00e9t\u00e9 \u20ac\r\nline\n</BODY></HTML>\r\n");
    const QString latin1Meta =
        QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">");
    // The page's own declaration outranks the setting: UTF-8 is declared, so the ISO-8859-1
    // setting is ignored and no mark is written.
    QTest::newRow("UTF-8 declared, no mark") << QString("ISO-8859-1") << Head("<meta charset=\"UTF-8\">") + body
                                             << (Head("<meta charset=\"UTF-8\">") + body).toUtf8() << 0;
    // € is U+20AC, which is 8364, so it becomes the decimal reference &#8364;, while é becomes the
    // single byte E9.
    QTest::newRow("ISO-8859-1: the euro as a reference")
        << QString() << Head(latin1Meta) + body
        << Head(latin1Meta).toLatin1() + "<BODY>\xE9t\xE9 &#8364;\r\nline\n</BODY></HTML>\r\n"
        << 0;
    const QString cp1252Meta = QStringLiteral("<meta charset=windows-1252>");
    // windows-1252 encodes € as byte 80. Ā (256) and U+1F600 (128512) become references, one per
    // code point and not one per surrogate.
    QTest::newRow("windows-1252: euro encoded, beyond it references")
        << QString() << Head(cp1252Meta) + QStringLiteral("<BODY>\u20ac\u0100\U0001F600?</BODY>")
        << Head(cp1252Meta).toLatin1() + "<BODY>\x80&#256;&#128512;?</BODY>" << 0;
    // The single-quoted unknown name is replaced by "UTF-8" in double quotes, and the failure is
    // logged once.
    QTest::newRow("unknown declared: UTF-8 and the charset attribute rewritten")
        << QString() << Head("<meta charset='x-klingon'>") + body << (Head("<meta charset=\"UTF-8\">") + body).toUtf8()
        << 1;
    QTest::newRow("unknown declared: UTF-8 and the content rewritten")
        << QString() << Head("<META http-equiv=\"Content-Type\" content=\"text/html; charset=x-klingon\">") + body
        << (Head("<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">") + body).toUtf8() << 1;
    // With no META and no setting, the page goes out as UTF-8 with a mark, because it holds
    // non-ASCII text.
    QTest::newRow("no META, UTF-8: marked") << QString() << Head("") + body << kBom + (Head("") + body).toUtf8() << 0;
    // ASCII-only text gets no mark even when UTF-8 is configured.
    QTest::newRow("no META, UTF-8, ASCII only: unmarked")
        << QString("UTF-8") << Head("") + "<BODY>a</BODY>" << (Head("") + "<BODY>a</BODY>").toUtf8() << 0;
    QTest::newRow("no META, ISO-8859-1") << QString("ISO-8859-1") << Head("") + body
                                         << Head("").toLatin1() + "<BODY>\xE9t\xE9 &#8364;\r\nline\n</BODY></HTML>\r\n"
                                         << 0;
    // An unknown setting falls back to marked UTF-8 and logs once.
    QTest::newRow("no META, unknown setting: UTF-8 marked")
        << QString("x-klingon") << Head("") + body << kBom + (Head("") + body).toUtf8() << 1;
    // Every META line of the head names the charset the page is written in, whatever it said; one
    // naming it in other letters is left as it is.
    const auto three = [](const char* first, const char* second, const char* third) {
        return Head(QStringLiteral("<meta charset=\"%1\"><META http-equiv=\"Content-Type\" "
                                   "content=\"text/html; charset=%2\"><meta charset='%3'>")
                        .arg(first, second, third));
    };
    // The first declaration decides on ISO-8859-1. The second, which says UTF-8, is rewritten to
    // match. The third already names ISO-8859-1 in lower case and stays.
    QTest::newRow("later declarations rewritten") << QString() << three("ISO-8859-1", "UTF-8", "iso-8859-1") + body
                                                  << three("ISO-8859-1", "ISO-8859-1", "iso-8859-1").toLatin1() +
                                                         "<BODY>\xE9t\xE9 &#8364;\r\nline\n</BODY></HTML>\r\n"
                                                  << 0;
    // Every declaration becomes "UTF-8" except the third, "utf-8", which already names UTF-8 in
    // other letters.
    QTest::newRow("unknown declared: every declaration rewritten")
        << QString() << three("x-klingon", "ISO-8859-1", "utf-8") + body
        << (three("UTF-8", "UTF-8", "utf-8") + body).toUtf8() << 1;
    // A page of many pieces, encoded piece by piece, has the bytes of the page encoded whole: a
    // pair of surrogates split between two pieces stays one character, and a mark goes by the
    // whole page.
    const auto pieces = [](const QString& head, qsizetype at, const QString& character) {
        // The filler of 'a' puts the character exactly at index at. The run of more than 1 MiB of
        // 'b' after it makes the page span several pieces.
        const QString start = head + QStringLiteral("<BODY>");
        return start + QString(at - start.size(), QLatin1Char('a')) + character +
               QString(1024 * 1024 + 10, QLatin1Char('b')) + QStringLiteral("</BODY>");
    };
    const qsizetype pieceEnd = 1024 * 1024;
    const QString pair = QStringLiteral("\U0001F600");
    const QString utf8Meta = QStringLiteral("<meta charset=\"UTF-8\">");
    // With at = pieceEnd - 1 = 1048575, the high surrogate sits at 1048575 and the low one at
    // 1048576, on either side of the boundary.
    QTest::newRow("UTF-8 declared, a pair across pieces") << QString() << pieces(Head(utf8Meta), pieceEnd - 1, pair)
                                                          << pieces(Head(utf8Meta), pieceEnd - 1, pair).toUtf8() << 0;
    // é is the only non-ASCII character and lies past two pieces' worth of text, so deciding on
    // the mark from the first piece alone would miss it.
    const QString lastPiece = pieces(Head(""), 2 * pieceEnd + 3, QStringLiteral("\u00e9"));
    QTest::newRow("no META, UTF-8, beyond ASCII only in the last piece: marked")
        << QString() << lastPiece << kBom + lastPiece.toUtf8() << 0;
    const QString wide = pieces(Head(""), pieceEnd - 1, pair);
    // The expected bytes come from encoding the whole string at once, with a mark, to compare
    // against piecewise output.
    QTest::newRow("no META, UTF-16, a pair across pieces: marked")
        << QString("UTF-16LE") << wide
        << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(wide)) << 0;
    QTest::newRow("no META, UTF-32, a pair across pieces: marked")
        << QString("UTF-32BE") << wide
        << QByteArray(QStringEncoder(QStringConverter::Utf32BE, QStringConverter::Flag::WriteBom).encode(wide)) << 0;
    // Even an empty UTF-16LE page gets its mark, FF FE.
    QTest::newRow("no META, UTF-16, empty: marked") << QString("UTF-16LE") << QString() << QByteArray("\xFF\xFE") << 0;
    // A META line inside the body is content, not the page's declaration.
    const QString lateMeta = QStringLiteral("<BODY><meta charset=\"ISO-8859-1\">\u00e9</BODY>");
    // The head declares nothing, so the default applies: marked UTF-8.
    QTest::newRow("META in the body ignored")
        << QString() << Head("") + lateMeta << kBom + (Head("") + lateMeta).toUtf8() << 0;
}

// Each page gets the same bytes in both modes; line ends stay as given.
void tst_PageWriter::charsets()
{
    QFETCH(QString, setting);
    QFETCH(QString, page);
    QFETCH(QByteArray, bytes);
    QFETCH(int, logEntries);
    TestEnvironment env;
    if (!setting.isEmpty())
        Settings::SaveSetting("Options", "Charset", setting);
    // Both modes write the same file. The second write overwrites the first, and the log is
    // cleared so the count covers a single write.
    for (const HtmlWriteMode mode : {HtmlWriteMode::Replace, HtmlWriteMode::Plain}) {
        env.ClearBugLog();
        const QString path = env.Path(QStringLiteral("page.htm"));
        WritePage(path, page, mode);
        QCOMPARE(FileBytes(path), bytes);
        QCOMPARE(env.BugLogEntries(), logEntries);
        if (logEntries)
            QVERIFY(env.BugLog().contains("Error_WriteHtmlFile : "));
    }
}

void tst_PageWriter::readOnlyFileOverwritten()
{
    QFETCH(HtmlWriteMode, mode);
    TestEnvironment env;
    const QString path = env.Path(QStringLiteral("page.htm"));
    WriteFile(path, "old page, longer than the new one");
    // The file is made read-only, and its old content is longer than the new page. The bytes check
    // then proves the old tail is gone, and the last check proves the owner can write again.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    WritePage(path, QStringLiteral("<P>new</P>"), mode);
    QCOMPARE(FileBytes(path), QByteArray("<P>new</P>"));
    QVERIFY(QFile::permissions(path) & QFile::WriteOwner);
}

void tst_PageWriter::unwritableFolderRaises_data()
{
    QTest::addColumn<QString>("folder");  // relative to the test's root
    QTest::addColumn<HtmlWriteMode>("mode");
    for (const HtmlWriteMode mode : {HtmlWriteMode::Replace, HtmlWriteMode::Plain}) {
        const char* suffix = mode == HtmlWriteMode::Replace ? "replace" : "plain";
        QTest::addRow("missing folder, %s", suffix) << "missing" << mode;
        QTest::addRow("a file in place of the folder, %s", suffix) << "file" << mode;
        QTest::addRow("read-only folder, %s", suffix) << "readonly" << mode;
    }
}

// Nothing is left behind: no page, no temporary file beside it.
void tst_PageWriter::unwritableFolderRaises()
{
    QFETCH(QString, folder);
    QFETCH(HtmlWriteMode, mode);
    TestEnvironment env;
    WriteFile(env.Path("file"), "a file");
    // The read-only folder exists in every row, so the final emptiness check always has a folder
    // to list.
    QVERIFY(QDir(env.Root()).mkdir("readonly"));
    if (folder == "readonly") {
        // The superuser ignores permission bits, so the read-only row could not fail.
        if (geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        // Read and execute without write: the folder can be listed but nothing can be created in
        // it.
        QVERIFY(QFile::setPermissions(env.Path(folder), QFile::ReadOwner | QFile::ExeOwner));
    }
    // For the "file" row this path runs through a regular file, and for "missing" through a folder
    // that does not exist.
    const QString path = PageFiles::InFolder(env.Path(folder), PageFiles::Explorer());
    long number = 0;
    try {
        WritePage(path, QStringLiteral("<P>page</P>"), mode);
    } catch (const KvlError& error) {
        number = error.Number();
    }
    // Write permission comes back before any comparison, so the temporary root can still be
    // removed when a check fails.
    QFile::setPermissions(env.Path("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(number, 75L);
    QVERIFY(!QFile::exists(path));
    // An empty read-only folder shows that no temporary file was created beside the page.
    QCOMPARE(QDir(env.Path("readonly")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// A write that stops half way raises; replacing keeps the old page whole and leaves no
// temporary file.
void tst_PageWriter::failedWriteRaises()
{
    QFETCH(HtmlWriteMode, mode);
    TestEnvironment env;
    QVERIFY(QDir(env.Root()).mkdir("site"));
    const QString path = env.Path("site/page.htm");
    WriteFile(path, "old page");
    // At over 64 KiB, the page is far beyond the 4096-byte limit.
    const QString page = QStringLiteral("<P>%1</P>").arg(QString(64 * 1024, QLatin1Char('x')));
    bool raised = false;
    {
        // Scoping the limit lifts it before the checks and before the rewrite below.
        FileSizeLimit limit(4096);
        try {
            WritePage(path, page, mode);
        } catch (const KvlError& error) {
            // Only error number 75 counts as the expected failure.
            raised = error.Number() == 75;
        }
    }
    QVERIFY(raised);
    // Only Replace promises the old page survives, so Plain is not checked for leftover content.
    if (mode == HtmlWriteMode::Replace) {
        QCOMPARE(FileBytes(path), QByteArray("old page"));
        QCOMPARE(QDir(env.Path("site")).entryList(QDir::Files), QStringList{"page.htm"});
    }
    // With room again the same page is written whole.
    WritePage(path, page, mode);
    // The page is ASCII with no META, so it is written unmarked and its Latin-1 bytes equal the
    // expected file.
    QCOMPARE(FileBytes(path), page.toLatin1());
}

void tst_PageWriter::pageFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("main page") << PageFiles::MainTestPlan("12") << "MainTestPlan12.htm";
    QTest::newRow("test plan") << PageFiles::TestPlan("12") << "TestPlan12.htm";
    // A sub-test page's name depends only on its number, not on its depth.
    QTest::newRow("sub-test, one name at every depth") << PageFiles::SubTest("3") << "SubTest3.htm";
    QTest::newRow("configuration") << PageFiles::Configuration("4") << "Configuration4.htm";
    QTest::newRow("procedure") << PageFiles::Procedure("7") << "Procedure7.htm";
    QTest::newRow("navigation page") << PageFiles::Explorer() << "Explorer.htm";
    QTest::newRow("in a folder") << PageFiles::InFolder("/srv/site", "Explorer.htm") << "/srv/site/Explorer.htm";
    // A trailing separator on the folder is not doubled.
    QTest::newRow("in a folder ending in a separator")
        << PageFiles::InFolder("/srv/site/", PageFiles::SubTest("3")) << "/srv/site/SubTest3.htm";
}

void tst_PageWriter::pageFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(name, expected);
}

// Six lines in CR LF, byte for byte, with no byte-order mark whatever the charset of the
// options, over a read-only file the user chose.
void tst_PageWriter::frameSet()
{
    TestEnvironment env;
    // The missing spaces before FRAMEBORDER and SRC are part of the expected bytes and must be
    // kept.
    const QByteArray expected =
        "<HTML>\r\n"
        "<FRAMESET COLS=\"200,*\"FRAMEBORDER=\"0\" BORDER=\"no\" FRAMESPACING=\"0\">\r\n"
        "<FRAME SRC=\"Explorer.htm\">\r\n"
        "<FRAME Name = \"Content\"SRC=\"MainTestPlan42.htm\">\r\n"
        "</FRAMESET>\r\n"
        "</HTML>\r\n";
    const QString path = env.Path("site.htm");
    WriteFile(path, "old");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    // Neither charset setting may change the bytes or add a mark.
    for (const QString charset : {"UTF-8", "ISO-8859-1"}) {
        Settings::SaveSetting("Options", "Charset", charset);
        // 0 means success, and the read-only file is overwritten anyway.
        QCOMPARE(WriteFrameSetFile(path, "42"), 0L);
        QCOMPARE(FileBytes(path), expected);
    }
    QCOMPARE(env.BugLogEntries(), 0);
}

void tst_PageWriter::frameSetFailureLogged()
{
    TestEnvironment env;
    // A missing folder yields 1 and a single log line naming error 75, ending in CR LF.
    QCOMPARE(WriteFrameSetFile(env.Path("missing/site.htm"), "42"), 1L);
    QCOMPARE(env.BugLogEntries(), 1);
    QVERIFY(env.BugLog().contains("Error_WriteFrameSetFile : 75\r\n"));
}

QTEST_MAIN(tst_PageWriter)
#include "tst_PageWriter.moc"
