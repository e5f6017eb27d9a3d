/*
 * Tests the print and preview path end to end. Each test writes an HTML page into a temporary
 * folder and loads it into a web page engine. It prints through m_engine->print with the fields
 * held in a FakeControl, then reads the PDF back through the pdftotext and pdfinfo command-line
 * tools. The print dialog and printer queue are played by ScriptedPrintBackend, which answers
 * AskPrint with a preset PrintChoice and records each PDF sent. User messages go to
 * ScriptedPrompts so tests can compare them. init installs these hooks afresh for each test;
 * cleanup resets them and the test-only limits, and destroys the engine before its host widget.
 */
#include "FakeControl.h"
#include "HostilePictures.h"
#include "ScriptedPrompts.h"
#include "TestClocks.h"
#include "TestEnvironment.h"
#include "WhileModal.h"
#include "kvlBrowser/Control.h"
#include "kvlBrowser/PageEngine.h"
#include "kvlBrowser/PdfCompose.h"
#include "kvlBrowser/PreviewDialog.h"
#include "kvlBrowser/PrintBackend.h"
#include "kvlBrowser/PrintJob.h"
#include "kvlBrowser/WebPageEngine.h"
#include "platform/ChildProgram.h"
#include "platform/JsonText.h"
#include "platform/WebEngineSanitizerOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The print dialog's answer and the printer queue, recorded.
class ScriptedPrintBackend final : public PrintBackend
{
public:
    // The answer AskPrint hands back, copied over the caller's choice; tests set its range, pages,
    // printer and flags before calling Print.
    PrintChoice choice;
    // Returned by AskPrint; false plays a dialog the user cancelled.
    bool accept = true;
    // How many times the dialog was asked for; stays 0 when a print is refused before the dialog.
    int asked = 0;
    // The page count the last dialog was offered, so a test can check the count known before any
    // page is chosen.
    int askedPageCount = 0;
    // Whether the caller's own choice had selection set, read before that choice is overwritten
    // below.
    bool offeredSelection = false;
    // One queued print: the PDF bytes read back from the path handed over, and the job settings
    // that went with it.
    struct Sent
    {
        QByteArray pdf;
        PrinterJob job;
    };
    // Each SendToPrinter call, in order.
    QList<Sent> sent;

    // Counts the call and records what the caller offered before replacing its choice; the page
    // layout, title and parent widget are not used.
    bool AskPrint(const QPageLayout&, const QString&, int pageCount, PrintChoice& chosen, QWidget*) override
    {
        ++asked;
        askedPageCount = pageCount;
        offeredSelection = chosen.selection;
        // Must come after the two reads above: askedPageCount is a parameter, but offeredSelection
        // comes from chosen, which this overwrites.
        chosen = choice;
        return accept;
    }
    // Reads the PDF at once, so the test keeps its bytes whatever happens to the file after the
    // call; reports success and leaves the error text untouched.
    bool SendToPrinter(const QString& pdfPath, const PrinterJob& job, QString&) override
    {
        QFile file(pdfPath);
        file.open(QIODevice::ReadOnly);
        sent.append({file.readAll(), job});
        return true;
    }
};

// Waits up to 60 seconds for the program to finish, then returns what it wrote to standard output,
// decoded as UTF-8; standard error is not read.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one 1-based page: "-f" and "-l" both set to it, "-layout" keeps a table row on one
// line so "1 / 7" stays together, and "-" sends the text to standard output.
QString PageText(const QString& pdf, int page)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

// The count from pdfinfo's "Pages:" line; -1 when no such line is printed, as for a missing or
// unreadable file.
int Pages(const QString& pdf)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The page size in points as pdfinfo gives it, such as "612 x 792" for Letter: 8.5 x 11 inches at
// 72 points per inch. Empty when the line is absent.
QString PageSize(const QString& pdf)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+ x [0-9.]+) pts"))
                                              .match(Run(QStringLiteral("pdfinfo"), {pdf}));
    return match.captured(1);
}

// A word of the PDF and its box, as pdftotext -bbox reports it.
struct Word
{
    QString text;
    QRectF box;  // points
};

// Parses the XHTML that pdftotext -bbox writes into words with boxes; y grows down from the top of
// the page, which is why the tests' bands put the header at small y.
QList<Word> Words(const QString& pdf, int page)
{
    const QString html =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // Static, so the pattern is compiled once; it needs the four attributes in the order pdftotext
    // writes them, and the word text keeps its HTML escapes.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Captures 1 and 2 are the top-left corner, 3 and 4 the bottom-right.
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// "page / total" as the header shows it.
bool HasPageNumber(const QString& text, int page, int total)
{
    // The word boundaries keep page 1 of 7 from matching inside "11 / 7" or "1 / 70"; the optional
    // spaces allow for how the spans come out in the text, "1/7" or "1 / 7".
    return QRegularExpression(QStringLiteral("\\b%1 ?/ ?%2\\b").arg(page).arg(total)).match(text).hasMatch();
}

// The header and footer fields carry their HTML as a JSON string literal, so each template is
// quoted before it is set; headerNotAJsonString sets an unquoted value to see the other case.
QString Header(const QString& html)
{
    return JsonText::Quoted(html);
}

// The document title SevenPages writes; the header's hfTitle span and the queued job's title are
// both checked against it.
const QString kTitle = QStringLiteral("Fixture Title");

// Seven pages, each with its own words and a link.
QString SevenPages()
{
    // A body margin of 0 puts the words at the edge of the content rectangle that the band checks
    // measure against.
    QString html = QStringLiteral("<html><head><title>%1</title></head><body style='margin:0'>").arg(kTitle);
    // Each page's marker "Kvlcontent<n>" tells which page landed on which sheet. The break after
    // every div makes seven pages. Links go to p(n mod 3): p1, p2, p0, p1, p2, p0, p1, seven links
    // to three addresses.
    for (int page = 1; page <= 7; ++page)
        html += QStringLiteral(
                    "<div style='page-break-after:always'><p>Kvlcontent%1 words of page %1 "
                    "<a href='https://example.org/p%2'>link %1</a></p></div>")
                    .arg(page)
                    .arg(page % 3);
    return html + QStringLiteral("</body></html>");
}

}  // namespace

// Printing and previewing a loaded page: the content through Chromium, the header and footer
// drawn over it, the pages chosen, the PDF output or the printer queue.
class tst_PrintJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void printsEveryPageWithHeaderAndFooter();
    void landscape();
    void pagesChosen_data();
    void pagesChosen();
    void rangeFromAfterTo();
    void printerGetsOnePdfWithCopies();
    void tableOfLinks();
    void badFields_data();
    void badFields();
    void headerNotAJsonString();
    void quotesInOrientation();
    void unprintableSchemes_data();
    void unprintableSchemes();
    void longCellIsCut();
    void preview();
    void printsTheSelection_data();
    void printsTheSelection();
    void pageVisibilityKept();
    void hostilePageRunsNothing();
    void outsidePicturesNeverPrint_data();
    void outsidePicturesNeverPrint();
    void hostAllowsThePagesOwnFiles();
    void framesNeverShow_data();
    void framesNeverShow();
    void busyPageEndsWithinItsLimit();
    void deeplyNestedPagePrints();
    void hungPrinterQueue_data();
    void hungPrinterQueue();
    void pageNeverLoadedEndsTheJob_data();
    void pageNeverLoadedEndsTheJob();
    void autofocusedFieldScrollsNothing_data();
    void autofocusedFieldScrollsNothing();

private:
    // Loads `html` into the engine; true when the page loaded.
    bool Load(const QString& html, int waitMs = 30000);
    // The same, from a page in `folder`.
    bool LoadIn(const QString& folder, const QString& html, int waitMs = 30000);
    // Prints the loaded page with m_fields as the control's fields and no parent widget; work
    // chooses print or preview, and the result is an IControl code such as kDone or kNotAvailable.
    int Print(int work = IControl::kWorkPrint);
    // The PDF of a print that went through; empty when it failed.
    QByteArray Printed();

    // Made anew in init for each test, as are the folder, host and engine below.
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_host;
    // Created with m_host as its parent widget; cleanup resets it before m_host, and declaration
    // order destroys it first as well.
    std::unique_ptr<PageEngine> m_engine;
    // Installed as the global prompts in init and removed in cleanup; its history is cleared so
    // messages never carry over between tests.
    ScriptedPrompts m_prompts;
    // Installed as the global print backend in init and removed in cleanup; reassigned per test so
    // counts and sent pages start empty.
    ScriptedPrintBackend m_backend;
    // The control's fields as Print passes them; init sets the Letter portrait template each test
    // starts from.
    FakeControl m_fields;
    // The output file the backend's choice names, so a print through the dialog writes here; a
    // fresh path per test, since the folder is new each time.
    QString m_pdf;
};

void tst_PrintJob::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_host = std::make_unique<QWidget>();
    m_engine = createWebPageEngine(m_host.get());
    m_prompts.ClearHistory();
    setPrompts(&m_prompts);
    // Assigning a fresh object zeroes the counts, empties sent and resets choice, so the output
    // file must be set after it.
    m_backend = ScriptedPrintBackend();
    m_pdf = m_dir->filePath(QStringLiteral("out.pdf"));
    m_backend.choice.outputFile = m_pdf;
    setPrintBackend(&m_backend);
    // Letter paper, 0.75 inch at the sides, the header 0.3 inch from the top and half an inch
    // high: the content starts 0.8 inch down and ends 0.8 inch above the bottom.
    m_fields.SetOrientation(QStringLiteral("portrait"));
    // Fields are in hundredths of an inch: 850 x 1100 is 8.5 x 11, margins 75 are 0.75 inch, and
    // the top margin of 30 plus the 50 header make the 0.8 inch before the content.
    m_fields.SetPageWidth(850);
    m_fields.SetPageHeight(1100);
    m_fields.SetMarginLeft(75);
    m_fields.SetMarginRight(75);
    m_fields.SetMarginTop(30);
    m_fields.SetMarginBottom(30);
    m_fields.SetHeaderHeight(50);
    m_fields.SetFooterHeight(50);
    // Title from hfTitle, a fixed centre cell of Cyrillic, Greek and the euro sign to check text
    // beyond Latin survives, and page over total kept on one line by NOBR.
    m_fields.SetHTMLHeader(Header(QStringLiteral(
        "<TABLE style=\"width:100%;\"><TR><TD style=\"text-align:left;width:33%;\"><SPAN class=hfTitle></SPAN></TD>"
        "<TD style=\"text-align:center;width:34%;\">Кабинет ψ €</TD><TD style=\"text-align:right;width:33%;\">"
        "<NOBR><SPAN class=hfPage></SPAN> / <SPAN class=hfPageTotal></SPAN></NOBR></TD></TR></TABLE>")));
    // The footer's hfPage span already holds the text "kept", which the first test checks is
    // printed rather than replaced.
    m_fields.SetHTMLFooter(
        Header(QStringLiteral("<TABLE><TR><TD>Footer text</TD><TD style=\"width:2in\">"
                              "<SPAN class=hfPage>kept</SPAN></TD></TR></TABLE>")));
}

// Resets each test-only hook so a wait limit, host folders, watcher or lp program set by one test
// never reaches the next; the engine goes before the host widget it was made with.
void tst_PrintJob::cleanup()
{
    WebPageEngine::SetWaitLimitForTests(std::nullopt);
    WebPageEngine::SetHostFolders(nullptr);
    ChildProgram::SetWatcher(nullptr);
    ChildProgram::SetLimitForTests(std::nullopt);
    setLpProgramForTests(std::nullopt);
    setPrintBackend(nullptr);
    setPrompts(nullptr);
    m_engine.reset();
    m_host.reset();
}

bool tst_PrintJob::Load(const QString& html, int waitMs)
{
    // Writes the page straight into the test's temporary folder.
    return LoadIn(m_dir->path(), html, waitMs);
}

// Writes html as UTF-8 to page.html in folder, made first if missing, loads it as a file URL and
// waits for mainFrameLoaded. The result is that signal's flag: false when it came with false, when
// it did not come within waitMs, or when the file could not be written.
bool tst_PrintJob::LoadIn(const QString& folder, const QString& html, int waitMs)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("page.html")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(html.toUtf8());
    file.close();
    // The spy is attached before load, so a signal sent at once is still counted.
    QSignalSpy loaded(m_engine.get(), &PageEngine::mainFrameLoaded);
    m_engine->load(QUrl::fromLocalFile(file.fileName()));
    // The first signal's argument is only read once wait returned true, since && stops at a false
    // wait.
    return loaded.wait(waitMs) && loaded.at(0).at(0).toBool();
}

int tst_PrintJob::Print(int work)
{
    return m_engine->print(work, m_fields, nullptr);
}

// The file is opened only when Print returns kDone, so a refused print gives an empty array even
// if an earlier print of the same test left a PDF at that path.
QByteArray tst_PrintJob::Printed()
{
    QFile pdf(m_pdf);
    return Print() == IControl::kDone && pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
}

void tst_PrintJob::printsEveryPageWithHeaderAndFooter()
{
    QVERIFY(Load(SevenPages()));
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(m_prompts.Messages(), QStringList());
    // The dialog is told 7 pages, the count of page breaks, before anything is chosen.
    QCOMPARE(m_backend.askedPageCount, 7);
    QCOMPARE(Pages(m_pdf), 7);
    // Letter in points: 8.5 x 72 by 11 x 72.
    QCOMPARE(PageSize(m_pdf), QStringLiteral("612 x 792"));
    for (int page = 1; page <= 7; ++page) {
        const QString text = PageText(m_pdf, page);
        QVERIFY2(text.contains(QStringLiteral("Kvlcontent%1").arg(page)), qPrintable(text));
        // page % 7 + 1 is the next page, wrapping: sheet 7 is checked against Kvlcontent1, so no
        // sheet carries a neighbour's words.
        QVERIFY2(!text.contains(QStringLiteral("Kvlcontent%1").arg(page % 7 + 1)), qPrintable(text));
        QVERIFY2(HasPageNumber(text, page, 7), qPrintable(text));
        QVERIFY2(text.contains(kTitle), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Кабинет ψ €")), qPrintable(text));
        // A span that holds text keeps it.
        QVERIFY2(text.contains(QStringLiteral("Footer text")) && text.contains(QStringLiteral("kept")),
                 qPrintable(text));
    }

    // Content inside the content rectangle, the header in its band, the footer in its band.
    const QRectF content(0.75 * 72, 0.8 * 72, 7 * 72, 9.4 * 72);
    // In points at 72 per inch: content 0.8 to 10.2 inches down and 7 = 8.5 - 2 x 0.75 wide;
    // header 0.3 to 0.8; footer 10.2 to 10.7, leaving the 0.3-inch bottom margin.
    const QRectF header(0.75 * 72, 0.3 * 72, 7 * 72, 0.5 * 72);
    const QRectF footer(0.75 * 72, 10.2 * 72, 7 * 72, 0.5 * 72);
    // Page 3 is a middle page, with pages both before and after it.
    const QList<Word> words = Words(m_pdf, 3);
    QVERIFY(!words.isEmpty());
    int seen = 0;
    for (const Word& word : words) {
        // Each word of interest picks its band; every other word gets a null rectangle and is
        // skipped below.
        const QRectF band = word.text == QLatin1String("Kvlcontent3") || word.text == QLatin1String("words")  ? content
                            : word.text == QLatin1String("Fixture") || word.text == QStringLiteral("Кабинет") ? header
                            : word.text == QLatin1String("Footer")                                            ? footer
                                                                   : QRectF();
        if (band.isNull())
            continue;
        ++seen;
        // One point of slack on each side allows for rounding in pdftotext's boxes.
        QVERIFY2(band.adjusted(-1, -1, 1, 1).contains(word.box),
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(word.text).arg(word.box.left()).arg(word.box.top())));
    }
    // Five words in all: Kvlcontent3, words, Fixture, Кабинет and Footer, each once on page 3; a
    // missing word lowers the count.
    QCOMPARE(seen, 5);
}

void tst_PrintJob::landscape()
{
    // Width and height are swapped with the orientation: 11 x 8.5 inches, so 792 x 612 points.
    m_fields.SetOrientation(QStringLiteral("landscape"));
    m_fields.SetPageWidth(1100);
    m_fields.SetPageHeight(850);
    QVERIFY(Load(SevenPages()));
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(PageSize(m_pdf), QStringLiteral("792 x 612"));
    const QString text = PageText(m_pdf, 1);
    QVERIFY2(text.contains(QStringLiteral("Kvlcontent1")) && HasPageNumber(text, 1, 7), qPrintable(text));
    // Landscape content band: 11 - 2 x 0.75 = 9.5 inches wide and 8.5 - 2 x 0.8 = 6.9 inches high.
    for (const Word& word : Words(m_pdf, 1)) {
        if (word.text == QLatin1String("Kvlcontent1"))
            QVERIFY(QRectF(0.75 * 72, 0.8 * 72, 9.5 * 72, 6.9 * 72).adjusted(-1, -1, 1, 1).contains(word.box));
    }
}

void tst_PrintJob::pagesChosen_data()
{
    // range holds a QPrinter::PrintRange as an int; from and to are 1-based pages, used only for
    // PageRange.
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("all") << int(QPrinter::AllPages) << 0 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("range") << int(QPrinter::PageRange) << 3 << 5 << QList<int>{3, 4, 5};
    // A range past the last page stops at page 7, giving two sheets.
    QTest::newRow("range past the end") << int(QPrinter::PageRange) << 6 << 40 << QList<int>{6, 7};
    QTest::newRow("one page") << int(QPrinter::PageRange) << 7 << 7 << QList<int>{7};
    // With nothing paged through, the current page is the first.
    QTest::newRow("current") << int(QPrinter::CurrentPage) << 0 << 0 << QList<int>{1};
}

// Sheet i must carry page pages[i] and keep its number out of the whole 7, so a range prints "3 /
// 7" rather than "1 / 3".
void tst_PrintJob::pagesChosen()
{
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, pages);
    m_backend.choice.range = QPrinter::PrintRange(range);
    m_backend.choice.from = from;
    m_backend.choice.to = to;
    QVERIFY(Load(SevenPages()));
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(Pages(m_pdf), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        const QString text = PageText(m_pdf, i + 1);
        QVERIFY2(text.contains(QStringLiteral("Kvlcontent%1").arg(pages[i])), qPrintable(text));
        QVERIFY2(HasPageNumber(text, pages[i], 7), qPrintable(text));
    }
}

// A range whose start is after its end is refused with a message, no file and kNotAvailable.
void tst_PrintJob::rangeFromAfterTo()
{
    m_backend.choice.range = QPrinter::PageRange;
    m_backend.choice.from = 5;
    m_backend.choice.to = 3;
    QVERIFY(Load(SevenPages()));
    QCOMPARE(Print(), IControl::kNotAvailable);
    QCOMPARE(m_prompts.Messages(),
             QStringList{QStringLiteral("La valeur 'de' ne peut pas être supérieure à la valeur 'à'.")});
    QVERIFY(!QFile::exists(m_pdf));
}

// Copies, collate and duplex go to the printer job, not into the PDF: one PDF of 7 pages rather
// than 21.
void tst_PrintJob::printerGetsOnePdfWithCopies()
{
    // With no output file the choice names a printer, so the PDF goes to the queue.
    m_backend.choice.outputFile.clear();
    m_backend.choice.printer = QStringLiteral("Office");
    m_backend.choice.copies = 3;
    m_backend.choice.collate = false;
    m_backend.choice.duplex = QPrinter::DuplexLongSide;
    QVERIFY(Load(SevenPages()));
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(m_backend.sent.size(), 1);
    const ScriptedPrintBackend::Sent& sent = m_backend.sent.front();
    QCOMPARE(PdfPageCount(sent.pdf), 7);
    QCOMPARE(sent.job.printer, QStringLiteral("Office"));
    QCOMPARE(sent.job.copies, 3);
    QCOMPARE(sent.job.collate, false);
    QCOMPARE(sent.job.duplex, QPrinter::DuplexLongSide);
    QCOMPARE(sent.job.title, kTitle);

    // Cancelled: nothing queued.
    m_backend.accept = false;
    // A cancelled dialog still ends as kDone, with nothing new queued.
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(m_backend.sent.size(), 1);
}

// The table of links adds a sheet, and every sheet's total counts it: page 1 reads "1 / 8".
void tst_PrintJob::tableOfLinks()
{
    m_backend.choice.tableOfLinks = true;
    QVERIFY(Load(SevenPages()));
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(Pages(m_pdf), 8);
    const QString text = PageText(m_pdf, 8);
    QVERIFY2(text.contains(QStringLiteral("Raccourci")) && text.contains(QStringLiteral("Adresse Internet")),
             qPrintable(text));
    QVERIFY2(HasPageNumber(text, 8, 8), qPrintable(text));
    // Seven links, three distinct addresses.
    QCOMPARE(text.count(QStringLiteral("https://example.org/p")), 3);
    QVERIFY(HasPageNumber(PageText(m_pdf, 1), 1, 8));
}

// Each row breaks one rule: a zero page, a left margin of 8 inches on an 8.5-inch page, a negative
// margin, a negative height, and a 20-inch header on an 11-inch page.
void tst_PrintJob::badFields_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("headerHeight");
    QTest::newRow("zero page") << 0 << 0 << 75 << 50;
    QTest::newRow("margins wider than the page") << 850 << 1100 << 800 << 50;
    QTest::newRow("negative margin") << 850 << 1100 << -10 << 50;
    QTest::newRow("negative height") << 850 << -1100 << 75 << 50;
    QTest::newRow("header lower than the page") << 850 << 1100 << 75 << 2000;
}

// Bad fields are refused before the dialog: asked stays 0, no file is written and the general
// message is shown.
void tst_PrintJob::badFields()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, left);
    QFETCH(int, headerHeight);
    m_fields.SetPageWidth(width);
    m_fields.SetPageHeight(height);
    m_fields.SetMarginLeft(left);
    m_fields.SetHeaderHeight(headerHeight);
    QVERIFY(Load(SevenPages()));
    QCOMPARE(Print(), IControl::kNotAvailable);
    QCOMPARE(m_prompts.Messages(), QStringList{QStringLiteral("Koravel can not print the document.")});
    QCOMPARE(m_backend.asked, 0);
    QVERIFY(!QFile::exists(m_pdf));
}

// An unquoted header is not a JSON string; the print still succeeds with all seven pages.
void tst_PrintJob::headerNotAJsonString()
{
    m_fields.SetHTMLHeader(QStringLiteral("alert('x')"));
    QVERIFY(Load(SevenPages()));
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(Pages(m_pdf), 7);
    const QString text = PageText(m_pdf, 2);
    QVERIFY(text.contains(QStringLiteral("Kvlcontent2")));
    // The page printed as if no template could be built: no header and no footer.
    QVERIFY2(!text.contains(kTitle) && !text.contains(QStringLiteral("Footer text")), qPrintable(text));
}

// An orientation with quotes in it is not "landscape"; the print goes ahead in portrait, 612 x
// 792.
void tst_PrintJob::quotesInOrientation()
{
    m_fields.SetOrientation(QStringLiteral("land'scape\""));
    QVERIFY(Load(SevenPages()));
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(PageSize(m_pdf), QStringLiteral("612 x 792"));
}

// Each refused scheme is tried in lower case and two in other cases; a scheme word later in an
// address, as in the https row, does not count, nor does an address with no scheme.
void tst_PrintJob::unprintableSchemes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("printable");
    for (const char* scheme : {"news", "snews", "telnet", "mailto", "vbscript", "javascript", "JavaScript", "MAILTO"})
        QTest::newRow(scheme) << QStringLiteral("%1:somewhere").arg(QLatin1String(scheme)) << false;
    QTest::newRow("file") << QStringLiteral("file:///tmp/a.html") << true;
    QTest::newRow("https") << QStringLiteral("https://example.org/mailto:x") << true;
    QTest::newRow("about") << QStringLiteral("about:blank") << true;
    QTest::newRow("no scheme") << QStringLiteral("page.html") << true;
}

// IsPrintableAddress is checked directly, with no engine or page.
void tst_PrintJob::unprintableSchemes()
{
    QFETCH(QString, address);
    QFETCH(bool, printable);
    QCOMPARE(IsPrintableAddress(address), printable);
}

// A word too long for a one-inch footer cell is cut and ended with "...", while the next cell
// still prints.
void tst_PrintJob::longCellIsCut()
{
    m_fields.SetHTMLFooter(
        Header(QStringLiteral("<TABLE><TR><TD style=\"width:1in\">Averyveryverylongwordthatcannotfit"
                              "</TD><TD>Next</TD></TR></TABLE>")));
    QVERIFY(Load(SevenPages()));
    QCOMPARE(Print(), IControl::kDone);
    const QString text = PageText(m_pdf, 1);
    // \w* allows any number of letters after "Avery", since how many fit depends on the font.
    QVERIFY2(QRegularExpression(QStringLiteral("Avery\\w*\\.\\.\\.")).match(text).hasMatch(), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("cannotfit")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Next")));
}

// The preview dialog is modal, so its checks run in the second callable with the dialog while it
// is shown, and Print's own result is compared in the first.
void tst_PrintJob::preview()
{
    QVERIFY(Load(SevenPages()));
    bool checked = false;
    const bool shown = WhileModal<PreviewDialog>(
        [&] { QCOMPARE(Print(IControl::kWorkPreview), IControl::kDone); },
        [&](PreviewDialog* dialog) {
            // The label beside the page field holds the total as " / 7".
            QCOMPARE(dialog->findChild<QLabel*>("lblPageCount")->text(), QStringLiteral(" / 7"));
            QCOMPARE(dialog->findChild<QComboBox*>("cboZoom")->currentText(), QStringLiteral("75%"));
            QCOMPARE(dialog->Zoom(), 75);
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto* first = dialog->findChild<QToolButton*>("btnFirst");
            auto* last = dialog->findChild<QToolButton*>("btnLast");
            // On page 1 First is disabled; after End, on page 7, Last is disabled instead.
            QVERIFY(!first->isEnabled());
            QVERIFY(last->isEnabled());
            QTest::keyClick(dialog, Qt::Key_End);
            QCOMPARE(dialog->CurrentPage(), 7);
            QVERIFY(first->isEnabled());
            QVERIFY(!last->isEnabled());
            // Alt+Left steps back one page, from 7 to 6.
            QTest::keyClick(dialog, Qt::Key_Left, Qt::AltModifier);
            QCOMPARE(dialog->CurrentPage(), 6);
            // Plus raises the zoom one step, from 75% to 100%.
            QTest::keyClick(dialog, Qt::Key_Plus);
            QCOMPARE(dialog->Zoom(), 100);
            // Escape closes the dialog, which lets Print return.
            QTest::keyClick(dialog, Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
            checked = true;
        });
    QVERIFY(shown);
    QVERIFY(checked);
    // A preview never asks the print dialog.
    QCOMPARE(m_backend.asked, 0);
}

void tst_PrintJob::printsTheSelection_data()
{
    QTest::addColumn<int>("fill");
    QTest::newRow("a paragraph") << 0;
    // More than a page handed to Chromium as data may hold.
    QTest::newRow("a paragraph of 3 MB") << 3'000'000;
}

// Text selected in the page: the dialog offers the selection, and the printout holds only it,
// with the header and footer. Without a selection none is offered.
void tst_PrintJob::printsTheSelection()
{
    // The size in characters the filler must reach; 0 adds none.
    QFETCH(int, fill);
    // Words with a note each, in small print: much HTML on few pages.
    QString filler;
    filler.reserve(fill + 200);
    // Each span adds one word with a long title; the loop stops once the filler reaches fill
    // characters, and word % 1000 keeps the numbers short.
    for (int word = 0; filler.size() < fill; ++word)
        filler += QStringLiteral(
                      "<span title='Measured at the test point after warm-up, with the load connected "
                      "and the supply at its nominal voltage.'>filler%1</span> ")
                      .arg(word % 1000);
    // The filler sits in 2-pixel type inside page 3's paragraph, so it is mostly markup on few
    // pages; Kvlend3 after it shows the whole selection was printed.
    QVERIFY(Load(SevenPages().replace(
        QStringLiteral("words of page 3 "),
        QStringLiteral("words of page 3 <span style='font-size:2px'>%1</span> Kvlend3 ").arg(filler))));
    // Only the plain row checks that, with no selection yet, the dialog offers none.
    if (fill == 0) {
        QCOMPARE(Print(), IControl::kDone);
        QVERIFY(!m_backend.offeredSelection);
    }

    // The cast holds because createWebPageEngine made the engine in init.
    QWebEnginePage* page = static_cast<WebPageEngine*>(m_engine.get())->view()->page();
    // Chromium runs scripts for a page it counts as visible; the page's own world runs none.
    page->setVisible(true);
    bool ran = false;
    // Selects all of the third p, page 3's paragraph; the trailing 1 gives the script a result so
    // the callback runs and sets ran.
    page->runJavaScript(QStringLiteral("var p = document.querySelectorAll('p')[2]; var r = document.createRange();"
                                       " r.selectNodeContents(p); window.getSelection().removeAllRanges();"
                                       " window.getSelection().addRange(r); 1"),
                        QWebEngineScript::ApplicationWorld, [&ran](const QVariant&) { ran = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ran, kEventDeadlineMs);
    // The page is hidden again, as the never-shown control's page was before.
    page->setVisible(false);
    m_backend.choice.range = QPrinter::Selection;
    QCOMPARE(Print(), IControl::kDone);
    QVERIFY(m_backend.offeredSelection);
    const int pages = Pages(m_pdf);
    // Only the short selection must fit on one sheet; the padded one may take more.
    QVERIFY(fill > 0 || pages == 1);
    const QString text = PageText(m_pdf, 1);
    QVERIFY2(text.contains(QStringLiteral("Kvlcontent3 words of page 3")), qPrintable(text));
    QVERIFY2(text.contains(kTitle) && text.contains(QStringLiteral("Footer text")), qPrintable(text));
    // The total counts the selection's sheets, not the document's 7.
    QVERIFY2(HasPageNumber(text, 1, pages), qPrintable(text));
    // The text of every sheet at once, to look for page markers anywhere.
    const QString all = Run(QStringLiteral("pdftotext"), {m_pdf, QStringLiteral("-")});
    QVERIFY(all.contains(QStringLiteral("Kvlend3")));
    for (int other : {1, 2, 4, 7})
        QVERIFY(!all.contains(QStringLiteral("Kvlcontent%1").arg(other)));

    // The whole page is still there for the other choices.
    if (fill == 0) {
        // With the selection still in the page, All Pages prints the whole document again.
        m_backend.choice.range = QPrinter::AllPages;
        QCOMPARE(Print(), IControl::kDone);
        QCOMPARE(Pages(m_pdf), 7);
    }
    QCOMPARE(m_prompts.Messages(), QStringList());
}

// The never-shown control's page is made visible only while it is captured: left visible, it
// kept the layout each print threw away. A shown control's page stays shown.
void tst_PrintJob::pageVisibilityKept()
{
    QVERIFY(Load(SevenPages()));
    QWebEnginePage* page = static_cast<WebPageEngine*>(m_engine.get())->view()->page();
    QVERIFY(!page->isVisible());
    // Printed twice, so the page's visibility is checked after each print and not only once.
    for (int print = 1; print <= 2; ++print) {
        QCOMPARE(Print(), IControl::kDone);
        QCOMPARE(Pages(m_pdf), 7);
        QVERIFY(!page->isVisible());
    }
    // Once the host is shown the page is visible through it, and a print must leave it visible.
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QVERIFY(page->isVisible());
    QCOMPARE(Print(), IControl::kDone);
    QVERIFY(page->isVisible());
    QCOMPARE(m_prompts.Messages(), QStringList());
}

namespace {

// The answer of a script run in the program's own world, or an invalid value after 20 seconds.
QVariant Ask(QWebEnginePage* page, const QString& script)
{
    // The answer and flag are written by the callback; qWaitFor keeps events running until the
    // flag is set or kEventDeadlineMs passes.
    QVariant answer;
    bool answered = false;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        answer = value;
        answered = true;
    });
    return QTest::qWaitFor([&] { return answered; }, kEventDeadlineMs) ? answer : QVariant();
}

}  // namespace

// A page is data: its handlers, scripts, frames, refresh and links neither run nor read a local
// file into the printout, and a script that would never end does not start.
void tst_PrintJob::hostilePageRunsNothing()
{
    // A second temporary folder, outside the page's folder.
    QTemporaryDir elsewhere;
    QFile secret(m_dir->filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("Kvlsecret");
    secret.close();
    // The same red 40 x 30 picture in both folders; a naturalWidth of 40 shows a picture loaded, 0
    // that it did not.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_dir->filePath(QStringLiteral("near.png"))));
    QVERIFY(picture.save(elsewhere.filePath(QStringLiteral("far.png"))));
    // A script that reads secret.txt with a synchronous request and writes "Kvlscript" and what it
    // read into the page; it is placed in an onerror handler and in a script element.
    const QString read = QStringLiteral(
                             "var r=new XMLHttpRequest();r.open('GET','%1',false);r.send();"
                             "document.body.insertAdjacentText('beforeend','Kvlscript '+r.responseText);")
                             .arg(QUrl::fromLocalFile(secret.fileName()).toString());
    // The page tries a refresh to the secret, a frame and an object of it, a frame of
    // /etc/hostname, a link to it, and an endless loop last.
    QVERIFY(Load(QStringLiteral("<html><head><meta http-equiv=refresh content='0;url=secret.txt'></head><body>"
                                "<p>Kvlvisible</p><img src=x onerror=\"%1\"><script>%1</script>"
                                "<img id=near src='near.png'><img id=far src='%2'>"
                                "<iframe src='secret.txt'></iframe><object data='secret.txt'></object>"
                                "<iframe src='%3'></iframe><a id=go href='secret.txt'>go</a>"
                                "<script>for (;;) {}</script></body></html>")
                     .arg(read, QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("far.png"))).toString(),
                          QUrl::fromLocalFile(QStringLiteral("/etc/hostname")).toString())));
    QWebEnginePage* page = static_cast<WebPageEngine*>(m_engine.get())->view()->page();
    // Made visible so Chromium runs the program's scripts, as in printsTheSelection.
    page->setVisible(true);
    // Pictures beside the page still show; one elsewhere on the disk is never read.
    QCOMPARE(Ask(page, QStringLiteral("document.getElementById('near').naturalWidth")).toInt(), 40);
    QCOMPARE(Ask(page, QStringLiteral("document.getElementById('far').naturalWidth")).toInt(), 0);
    // The program's own questions are answered; a click on a link of the page goes nowhere.
    Ask(page, QStringLiteral("document.getElementById('go').click()"));
    // A second for any navigation the click might start, before the URL is checked.
    QTest::qWait(1000);
    QCOMPARE(page->url().fileName(), QStringLiteral("page.html"));

    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(m_prompts.Messages(), QStringList());
    const QString text = PageText(m_pdf, 1);
    QVERIFY2(text.contains(QStringLiteral("Kvlvisible")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Kvlsecret")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Kvlscript")), qPrintable(text));
    // When the machine has a hostname file its name must not print; an empty name proves nothing
    // and passes.
    QFile hostname(QStringLiteral("/etc/hostname"));
    if (hostname.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(hostname.readAll()).trimmed();
        QVERIFY2(name.isEmpty() || !text.contains(name), qPrintable(text));
    }
    // After printing, the page is still page.html: neither the refresh nor the link moved it.
    QCOMPARE(page->url().fileName(), QStringLiteral("page.html"));
}

void tst_PrintJob::outsidePicturesNeverPrint_data()
{
    // Rows of markup and a style-sheet flag, from HostilePictures.
    HostilePictures::AddFormRows();
}

// Whatever names it and however it is spelled, a file outside the page's folder and the host's
// is never printed, in the page or in its header (but for the pictures of the header's own
// template), while the host's own pictures are.
void tst_PrintJob::outsidePicturesNeverPrint()
{
    QFETCH(QString, markup);
    QFETCH(bool, styleSheet);
    // The temporary folder is the root; the page lives in its "page" subfolder, so the root is
    // outside the page's folder.
    const QString root = m_dir->path();
    const QString pictures = m_dir->filePath(QStringLiteral("pictures"));
    QVERIFY(HostilePictures::WriteOutside(root));
    QVERIFY(HostilePictures::WriteAllowed(QDir(pictures).filePath(QStringLiteral("12.png"))));
    QImage green(40, 40, QImage::Format_RGB32);
    green.fill(Qt::green);
    // A green 40 x 40 picture in the host's folder, drawn by the header's template.
    QVERIFY(green.save(QDir(pictures).filePath(QStringLiteral("13.png"))));
    // The host names the pictures folder for any page file.
    WebPageEngine::SetHostFolders([pictures](const QString&) { return QStringList{pictures}; });
    const QString page = m_dir->filePath(QStringLiteral("page"));
    const QString allowed = QUrl::fromLocalFile(QDir(pictures).filePath(QStringLiteral("12.png"))).toString();
    // A header's own IMG elements are its template's pictures, which show wherever they are.
    const bool templatePicture = QLatin1String(QTest::currentDataTag()) == QLatin1String("img src");
    m_fields.SetHTMLHeader(
        Header(QStringLiteral("<table><tr><td><img src=\"%1\" width=40 height=40>%2</td></tr></table>")
                   .arg(QUrl::fromLocalFile(QDir(pictures).filePath(QStringLiteral("13.png"))).toString(),
                        templatePicture ? QString() : HostilePictures::Body(markup, styleSheet, root, page))));
    QVERIFY(LoadIn(page, QStringLiteral("<html><body><p>Kvlvisible</p><img id=own src=\"%1\" width=80 height=80> %2"
                                        "</body></html>")
                             .arg(allowed, HostilePictures::Body(markup, styleSheet, root, page))));
    QWebEnginePage* shown = static_cast<WebPageEngine*>(m_engine.get())->view()->page();
    shown->setVisible(true);
    // Waits until the allowed picture has loaded at 80 wide, so the print does not race its load.
    QTRY_VERIFY_WITH_TIMEOUT(Ask(shown, QStringLiteral("document.getElementById('own').naturalWidth")).toInt() == 80,
                             kEventDeadlineMs);
    const QByteArray printed = Printed();
    QVERIFY(!printed.isEmpty());
    // No red pixel may print, while blue must and the green of the header's template picture must
    // too.
    QCOMPARE(HostilePictures::Pixels(printed, Qt::red), 0);
    QVERIFY(HostilePictures::Pixels(printed, Qt::blue) > 100);
    QVERIFY(HostilePictures::Pixels(printed, Qt::green) > 50);
}

// The host is asked, with the page's file, what that page may load: a single file it names (a
// picture linked where the user keeps it) shows and prints, beside nothing else of its folder.
void tst_PrintJob::hostAllowsThePagesOwnFiles()
{
    // A picture in kept, with other files under kept beside it.
    const QString linked = m_dir->filePath(QStringLiteral("kept/linked.png"));
    QVERIFY(QDir().mkpath(QFileInfo(linked).absolutePath()));
    QVERIFY(HostilePictures::WriteAllowed(linked));
    QVERIFY(HostilePictures::WriteOutside(m_dir->filePath(QStringLiteral("kept"))));
    QString asked;
    // Records the page file it is asked about and names a single file, not a folder.
    WebPageEngine::SetHostFolders([&asked, linked](const QString& pageFile) {
        asked = pageFile;
        return QStringList{linked};
    });
    const QString page = m_dir->filePath(QStringLiteral("page"));
    // A file in kept/outside, which must exist for its absence from the print to mean anything.
    const QString other = m_dir->filePath(QStringLiteral("kept/outside/red.png"));
    QVERIFY(QFile::exists(other));
    QVERIFY(LoadIn(page, QStringLiteral("<html><body><img id=linked src=\"%1\" width=80 height=80>"
                                        "<img id=other src=\"%2\" width=80 height=80></body></html>")
                             .arg(QUrl::fromLocalFile(linked).toString(), QUrl::fromLocalFile(other).toString())));
    // The host is asked with the page's own file, page/page.html, not its folder.
    QCOMPARE(asked, QDir(page).filePath(QStringLiteral("page.html")));
    QWebEnginePage* shown = static_cast<WebPageEngine*>(m_engine.get())->view()->page();
    shown->setVisible(true);
    QTRY_VERIFY_WITH_TIMEOUT(Ask(shown, QStringLiteral("document.getElementById('linked').naturalWidth")).toInt() == 80,
                             kEventDeadlineMs);
    // The other picture stays at width 0: a named file grants nothing beside it.
    QCOMPARE(Ask(shown, QStringLiteral("document.getElementById('other').naturalWidth")).toInt(), 0);
    const QByteArray printed = Printed();
    QVERIFY(!printed.isEmpty());
    QCOMPARE(HostilePictures::Pixels(printed, Qt::red), 0);
    QVERIFY(HostilePictures::Pixels(printed, Qt::blue) > 100);
}

void tst_PrintJob::framesNeverShow_data()
{
    // Frames written in the page, of a file beside the page, and of a data address, in an iframe,
    // an object and a table.
    QTest::addColumn<QString>("markup");
    QTest::newRow("iframe srcdoc") << QStringLiteral("<iframe srcdoc=\"<p>Kvlframe</p>\"></iframe>");
    QTest::newRow("srcdoc over a src") << QStringLiteral(
        "<iframe src=\"inside.html\" srcdoc=\"<p>Kvlframe</p>\"></iframe>");
    QTest::newRow("frame srcdoc in a table")
        << QStringLiteral("<table><tr><td><iframe srcdoc='&lt;b&gt;Kvlframe&lt;/b&gt;'></iframe></td></tr></table>");
    QTest::newRow("iframe of the page's folder") << QStringLiteral("<iframe src=\"inside.html\"></iframe>");
    QTest::newRow("object of the page's folder")
        << QStringLiteral("<object data=\"inside.html\" type=\"text/html\"></object>");
    QTest::newRow("iframe of data") << QStringLiteral("<iframe src=\"data:text/html,<p>Kvlframe</p>\"></iframe>");
}

// No frame shows a page, not even one of the page's own folder or one written in the page.
void tst_PrintJob::framesNeverShow()
{
    QFETCH(QString, markup);
    // inside.html beside the page holds the marker too, so the rows naming it would print it if
    // frames showed.
    QFile inside(m_dir->filePath(QStringLiteral("inside.html")));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.write("<p>Kvlframe</p>");
    inside.close();
    QVERIFY(Load(QStringLiteral("<html><body><p>Kvlvisible</p>%1</body></html>").arg(markup)));
    // Half a second for any frame to load before printing.
    QTest::qWait(500);
    QCOMPARE(Print(), IControl::kDone);
    const QString text = PageText(m_pdf, 1);
    QVERIFY2(text.contains(QStringLiteral("Kvlvisible")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Kvlframe")), qPrintable(text));
}

// A page that keeps Chromium busy past the limit fails the print at the limit, the user is told,
// and the next print works once Chromium answers again.
void tst_PrintJob::busyPageEndsWithinItsLimit()
{
    QVERIFY(Load(SevenPages()));
    // A limit of 1.5 seconds, well under the 15-second busy loop started below.
    WebPageEngine::SetWaitLimitForTests(1500);
    QWebEnginePage* page = static_cast<WebPageEngine*>(m_engine.get())->view()->page();
    page->setVisible(true);
    bool busyEnded = false;
    // A 15-second loop in the program's world keeps the page busy; the callback records when it
    // ends.
    page->runJavaScript(QStringLiteral("var t = Date.now(); while (Date.now() - t < 15000) {} 1"),
                        QWebEngineScript::ApplicationWorld, [&](const QVariant&) { busyEnded = true; });
    const int first = Print();
    // Given up while the page was still busy: a print without its limit waits for the page and
    // then prints it.
    const bool stillBusy = !busyEnded;
    // Later prints in this test run with no limit.
    WebPageEngine::SetWaitLimitForTests(std::nullopt);
    QCOMPARE(first, IControl::kNotAvailable);
    QVERIFY(stillBusy);
    QCOMPARE(m_prompts.Messages(), QStringList{QStringLiteral("Koravel can not print the document.")});
    QCOMPARE(m_backend.asked, 0);

    // The next print waits until the loop has ended.
    QTRY_VERIFY_WITH_TIMEOUT(busyEnded, kEventDeadlineMs);
    m_prompts.ClearHistory();
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(m_prompts.Messages(), QStringList());
    QCOMPARE(Pages(m_pdf), 7);
}

// A page nested as deep as a description may be, in the preview: shown and printed with its text.
void tst_PrintJob::deeplyNestedPagePrints()
{
    // 4096 nested divs with the marker at the deepest, and text before them.
    QVERIFY(Load(QStringLiteral("<html><body><p>Kvlbefore</p>") + QStringLiteral("<div>").repeated(4096) +
                 QStringLiteral("Kvldeep") + QStringLiteral("</div>").repeated(4096) +
                 QStringLiteral("</body></html>")));
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(m_prompts.Messages(), QStringList());
    const QString text = PageText(m_pdf, 1);
    QVERIFY2(text.contains(QStringLiteral("Kvlbefore")) && text.contains(QStringLiteral("Kvldeep")), qPrintable(text));
}

void tst_PrintJob::hungPrinterQueue_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("ended at its limit") << false;
    QTest::newRow("cancelled") << true;
}

// A printer queue that never answers is ended, at its limit or by Cancel, while the events go
// on, and the reason is given.
void tst_PrintJob::hungPrinterQueue()
{
    QFETCH(bool, cancel);
    const QString lp = m_dir->filePath(QStringLiteral("lp"));
    {
        QFile file(lp);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // exec replaces the shell with sleep under the same id, so lp.pid names the process that
        // must be ended.
        file.write("#!/bin/sh\necho $$ > \"$(dirname \"$0\")/lp.pid\"\nexec sleep 600\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    setLpProgramForTests(lp);
    QPointer<ChildProgram> running;
    if (cancel) {
        // Cancelled a few events into the run; the limit, far beyond, is not what ends it.
        ChildProgram::SetWatcher([&running](ChildProgram& program) { running = &program; });
        // A limit far beyond the five 100 ms ticks after which Cancel is called, so only Cancel
        // can end the run.
        ChildProgram::SetLimitForTests(kEventDeadlineMs);
    } else {
        // 1.5 seconds is about 15 ticks of 100 ms; the check below asks for only 3.
        ChildProgram::SetLimitForTests(1500);
    }
    // The real backend, which runs the lp program set above.
    setPrintBackend(nullptr);
    int ticks = 0;
    QTimer tick;
    // The fifth tick, about half a second in, cancels the child if one is running.
    connect(&tick, &QTimer::timeout, this, [&ticks, &running] {
        if (++ticks == 5 && running)
            running->Cancel();
    });
    tick.start(100);
    QString error;
    QVERIFY(!printBackend().SendToPrinter(m_dir->filePath(QStringLiteral("any.pdf")),
                                          PrinterJob{QStringLiteral("Queue"), QString(), 1, true, QPrinter::DuplexNone},
                                          error));
    // The events went on while it ran: a wait that held them would let none through.
    QVERIFY2(ticks >= (cancel ? 5 : 3), qPrintable(QString::number(ticks)));
    QCOMPARE(error, cancel ? QStringLiteral("lp was cancelled.")
                           : QStringLiteral("lp did not finish within 1.5 seconds and was stopped."));
    QFile pid(m_dir->filePath(QStringLiteral("lp.pid")));
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const QByteArray id = pid.readAll().trimmed();
    // Reaped as soon as it was ended.
    QVERIFY(!id.isEmpty());
    // No /proc entry for the id: the process was ended and reaped.
    QVERIFY(!QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(id)));
}

void tst_PrintJob::pageNeverLoadedEndsTheJob_data()
{
    // The control's work: print or preview.
    QTest::addColumn<int>("work");
    QTest::newRow("print") << IControl::kWorkPrint;
    QTest::newRow("preview") << IControl::kWorkPreview;
}

// A page whose picture never arrives, as one on a share that never answers, ends the control's
// print or preview within the limit, told as a print that failed; the control then prints the
// next page it is sent.
void tst_PrintJob::pageNeverLoadedEndsTheJob()
{
    QFETCH(int, work);
    // A pipe nobody writes: Chromium waits on it for ever.
    const QByteArray hung = QFile::encodeName(m_dir->filePath(QStringLiteral("hung.png")));
    // 0600 gives the owner read and write; mkfifo returns 0 on success.
    QCOMPARE(mkfifo(hung.constData(), 0600), 0);
    // Opening for writing without blocking and closing gives a waiting reader end of file; the
    // open fails when no reader holds the pipe.
    const auto release = qScopeGuard([&hung] {
        // Chromium's reader, let go once the test is over.
        const int fd = ::open(hung.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    QFile page(m_dir->filePath(QStringLiteral("hung.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>Kvlbefore</p><img src='hung.png'></body></html>");
    page.close();

    WebPageEngine::SetWaitLimitForTests(1500);
    // A full Control with its own engine, made by the factory under the host widget and given the
    // same fields as m_fields.
    Control control(m_host.get(), [](QWidget* parent) { return createWebPageEngine(parent); });
    control.SetOrientation(m_fields.Orientation());
    control.SetPageWidth(m_fields.PageWidth());
    control.SetPageHeight(m_fields.PageHeight());
    control.SetMarginLeft(m_fields.MarginLeft());
    control.SetMarginRight(m_fields.MarginRight());
    control.SetMarginTop(m_fields.MarginTop());
    control.SetMarginBottom(m_fields.MarginBottom());
    control.SetHeaderHeight(m_fields.HeaderHeight());
    control.SetFooterHeight(m_fields.FooterHeight());
    control.SetHTMLHeader(m_fields.HTMLHeader());
    control.SetHTMLFooter(m_fields.HTMLFooter());
    QElapsedTimer clock;
    clock.start();
    // Open returns kDone at once; the failure comes later as a message.
    QCOMPARE(control.Open(page.fileName(), work), IControl::kDone);
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompts.Messages().isEmpty(), 30000);
    // Not before the limit (a coarse timer may fire 5% early).
    QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_prompts.Messages(), QStringList{QStringLiteral("Koravel can not print the document.")});
    // Work() back to 0: the control no longer holds a job.
    QCOMPARE(control.Work(), 0);
    QCOMPARE(m_backend.asked, 0);
    // Nothing more comes of it.
    QTest::qWait(500);
    // Still one message after another half second.
    QCOMPARE(m_prompts.Messages().size(), 1);

    m_prompts.ClearHistory();
    QFile next(m_dir->filePath(QStringLiteral("next.html")));
    QVERIFY(next.open(QIODevice::WriteOnly));
    next.write(SevenPages().toUtf8());
    next.close();
    // The same control prints a normal page next, through the dialog to the PDF file.
    QCOMPARE(control.Open(next.fileName(), IControl::kWorkPrint), IControl::kDone);
    QTRY_COMPARE_WITH_TIMEOUT(m_backend.asked, 1, kEventDeadlineMs);
    QCOMPARE(m_prompts.Messages(), QStringList());
    QCOMPARE(Pages(m_pdf), 7);
}

void tst_PrintJob::autofocusedFieldScrollsNothing_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("onEveryPage");

    // 150 lines push the field far below the first screen.
    QString lines;
    for (int line = 1; line <= 150; ++line)
        lines += QStringLiteral("<p>Line %1 of the page</p>").arg(line);
    QString entries;
    for (int entry = 1; entry <= 60; ++entry)
        entries += QStringLiteral("<p>Entry %1</p>").arg(entry);
    const QString field = QStringLiteral("<input autofocus value='Kvlfield'>");
    // The field sits between two runs of the 150 lines.
    QTest::newRow("far down the page")
        << QStringLiteral("<html><body><p>Kvltop</p>%1%2%1</body></html>").arg(lines, field) << false;
    // A manual's layout: the sidebar stands on every page, its search field at its foot.
    QTest::newRow("in a fixed sidebar")
        << QStringLiteral(
               "<html><body style='margin:0'>"
               "<div style='position:fixed;top:0;bottom:0;left:0;width:2in;overflow:auto'>"
               "<p>Kvltop</p>%1%2</div><div style='margin-left:2.2in'>%3</div></body></html>")
               .arg(entries, field, lines)
        << true;
    // The field sits at the foot of a 3-inch box that scrolls its 60 entries.
    QTest::newRow("in a scrolled box")
        << QStringLiteral(
               "<html><body><div style='height:3in;overflow:auto'><p>Kvltop</p>%1%2</div>"
               "<p>Kvlafter</p></body></html>")
               .arg(entries, field)
        << false;
}

// A field that takes the focus as its page loads scrolls nothing: the print starts at the top of
// the page and of every box on it, on every page the box stands on.
void tst_PrintJob::autofocusedFieldScrollsNothing()
{
    QFETCH(QString, html);
    QFETCH(bool, onEveryPage);
    // Shown, as in the preview window: the field takes the focus as the page is first drawn.
    m_host->resize(800, 600);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QVERIFY(Load(html));
    QWebEnginePage* page = static_cast<WebPageEngine*>(m_engine.get())->view()->page();
    // Two nested animation frames: the flag is set only after a frame has been drawn following the
    // first, by which time the focus has moved.
    Ask(page, QStringLiteral("requestAnimationFrame(function () {"
                             " requestAnimationFrame(function () { window.kvlDrawn = true; }); }); 0"));
    QTRY_VERIFY_WITH_TIMEOUT(Ask(page, QStringLiteral("window.kvlDrawn === true")).toBool(), kEventDeadlineMs);
    QCOMPARE(Print(), IControl::kDone);
    QCOMPARE(m_prompts.Messages(), QStringList());
    const int printed = Pages(m_pdf);
    // The sidebar row needs more than one sheet, since it checks the sidebar's top on every sheet.
    QVERIFY(onEveryPage ? printed > 1 : printed >= 1);
    // The content starts 0.8 inch down: the top line stands within the first inch of it.
    const QRectF top(0, 0.8 * 72 - 1, 8.5 * 72, 72);
    for (int sheet = 1; sheet <= (onEveryPage ? printed : 1); ++sheet) {
        bool seen = false;
        for (const Word& word : Words(m_pdf, sheet))
            seen = seen || (word.text == QLatin1String("Kvltop") && top.contains(word.box));
        QVERIFY2(seen, qPrintable(QStringLiteral("page %1: %2").arg(sheet).arg(PageText(m_pdf, sheet))));
    }
}

// A hand-written main in place of QTEST_MAIN, so the attribute is set before the QApplication is
// built.
int main(int argc, char* argv[])
{
    // The web engine shares its GL context with the widgets; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_PrintJob test;
    // qExec runs the private slots in declaration order, each between init and cleanup, and
    // returns the number of failures.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PrintJob.moc"
