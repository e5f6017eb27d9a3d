// The print and preview control's figures on a 100-page A4 page with header and footer: the print
// to PDF, the PDF's size, the preview of page 1 and the peak memory, each beside the floor that
// Chromium or QtPdf alone sets.
#include "BenchClock.h"
#include "BenchFigure.h"
#include "FakeControl.h"
#include "ScriptedPrompts.h"
#include "kvlBrowser/PageEngine.h"
#include "kvlBrowser/PreviewDialog.h"
#include "kvlBrowser/PrintBackend.h"
#include "kvlBrowser/WebPageEngine.h"
#include "platform/JsonText.h"
#include "platform/WebEngineSanitizerOptions.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>

#include <cstdio>

namespace {

// Stands in for the print dialog and the printer, so the print control writes its output to a file
// of the benchmark's choosing and never waits for a user. main installs it with setPrintBackend
// before any print and removes it before it goes out of scope.
class PdfOutput final : public PrintBackend
{
public:
    // The PDF path each print is sent to; main sets it inside the temporary folder before
    // installing the backend.
    QString file;
    // Ignores the layout, title, page count and parent, and accepts at once with the output file
    // filled in. No dialog is shown, so the timed print holds no wait for a person.
    bool AskPrint(const QPageLayout&, const QString&, int, PrintChoice& choice, QWidget*) override
    {
        choice.outputFile = file;
        return true;
    }
    bool SendToPrinter(const QString&, const PrinterJob&, QString& error) override
    {
        // Reporting false with this text makes any attempt to reach a real printer fail with a
        // message rather than send a job.
        error = QStringLiteral("no printer in the benchmark");
        return false;
    }
};

// The tree's present memory: resident (RSS, each process counting the pages it shares with the
// others, Chromium's libraries above all) and proportional (PSS, shared pages split among them).
std::pair<double, double> TreeNowMb()
{
    double resident = 0;
    double proportional = 0;
    // Finds the first line that starts with `key` and takes the first number after it. For
    // example, "VmRSS:   204800 kB" gives 204800. Gives 0 when no line has the key.
    const auto kilobytes = [](const QByteArray& text, const QByteArray& key) {
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith(key))
                return line.mid(key.size()).trimmed().split(' ').first().toDouble();
        return 0.0;
    };
    // Each process that BenchClock::ProcessTree lists adds its own share to both sums.
    for (const QString& pid : BenchClock::ProcessTree()) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        // A process whose files cannot be opened, such as one that ended after the list was read,
        // adds nothing to either sum.
        if (!status.open(QIODevice::ReadOnly) || !rollup.open(QIODevice::ReadOnly))
            continue;
        // The /proc values are in kilobytes, so 204800 kB adds 200 MB.
        resident += kilobytes(status.readAll(), "VmRSS:") / 1024.0;
        proportional += kilobytes(rollup.readAll(), "Pss:") / 1024.0;
    }
    return {resident, proportional};
}

// Starts a new peak for this process through BenchClock and for every listed process. Writing "5"
// to /proc/<pid>/clear_refs makes the Linux kernel reset that process's peak resident size to its
// present one, so a peak read afterwards covers only the work that follows. A process whose file
// cannot be opened keeps its old peak.
void ResetTreePeak()
{
    BenchClock::ResetPeakMemory();
    for (const QString& pid : BenchClock::ProcessTree()) {
        QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
    }
}

QString Page(int pages)
{
    QString html = QStringLiteral("<html><head><title>Benchmark plan</title></head><body>");
    const QString paragraph = QStringLiteral(
        "<p>Procedure step: connect the unit, power it on, check that the status light turns green within "
        "five seconds, then record the reading shown on the display and compare it with the expected value.</p>");
    // Each section is a div with page-break-after, so every section starts a new printed page.
    // With the default of 100 pages this gives 100 sections and 900 paragraphs.
    for (int page = 1; page <= pages; ++page) {
        html += QStringLiteral("<div style='page-break-after:always'><h2>Section %1</h2>").arg(page);
        for (int i = 0; i < 9; ++i)
            html += paragraph;
        html += QStringLiteral("</div>");
    }
    return html + QStringLiteral("</body></html>");
}

QString Band(const QString& left, const QString& right)
{
    // The three cells have fixed widths (33%, 34%, 33%) under a fixed table layout, so their text
    // does not move the columns, and NOBR keeps each cell on one line. The markup is returned as a
    // JSON string literal, which is the form SetHTMLHeader and SetHTMLFooter are given below.
    return JsonText::Quoted(
        QStringLiteral("<TABLE style=\"border:0;width:100%;table-layout:fixed;\"><TR>"
                       "<TD style=\"text-align:left;width:33%;\"><NOBR>%1</NOBR></TD>"
                       "<TD style=\"text-align:center;width:34%;\"><NOBR>Koravel</NOBR></TD>"
                       "<TD style=\"text-align:right;width:33%;\"><NOBR>%2</NOBR></TD></TR></TABLE>")
            .arg(left, right));
}

void Report(const BenchFigure& figure)
{
    const auto amount = [&](double value) {
        // A negative amount prints "-". For example, 2.5 with the unit "MB" prints "2.50 MB".
        return value < 0 ? QStringLiteral("-") : QStringLiteral("%1 %2").arg(value, 0, 'f', 2).arg(figure.unit);
    };
    // A figure that could not be measured, or that failed, prints its reason in place of its
    // numbers.
    if (!figure.missing.isEmpty()) {
        std::printf("%-9s %-3s %-52s %s\n", "kvl", qPrintable(figure.number), qPrintable(figure.label),
                    qPrintable(figure.missing));
        return;
    }
    // Value over floor to one decimal: 2400 ms against 800 ms prints 3.0. A floor of zero or less
    // prints "-" instead of a division.
    const QString ratio = figure.floor > 0 ? QString::number(figure.value / figure.floor, 'f', 1) : QStringLiteral("-");
    std::printf("%-9s %-3s %-52s %12s %12s %8s  %s\n", "kvl", qPrintable(figure.number), qPrintable(figure.label),
                qPrintable(amount(figure.value)), qPrintable(amount(figure.floor)), qPrintable(ratio),
                qPrintable(figure.goal));
    // Flushing makes each row appear as its figure finishes, even when stdout goes to a pipe or a
    // file.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Qt WebEngine needs shared OpenGL contexts, and this attribute must be set before the
    // QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    int pages = 100;
    int runs = 3;
    // Where to keep the printed PDF and a picture of the preview, to look at them.
    QString keepPdf;
    QString keepPreview;
    QString keepGrid;
    const QStringList arguments = app.arguments();
    // Each option takes the argument after it as its value, so an option given as the last
    // argument is ignored. Unknown arguments are skipped. A value that is not a number makes
    // --pages or --runs 0.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--pages"))
            pages = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--runs"))
            runs = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--keep-pdf"))
            keepPdf = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--keep-preview"))
            keepPreview = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--keep-grid"))
            keepGrid = arguments[i + 1];
    }

    // The folder and the printed PDF are deleted when main returns, which is why --keep-pdf copies
    // the file out first.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // The scripted prompts collect any message the print control shows. Any message counts as a
    // failure of figure 26.
    setPrompts(&prompts);
    PdfOutput output;
    output.file = dir.filePath(QStringLiteral("printed.pdf"));
    setPrintBackend(&output);

    QFile file(dir.filePath(QStringLiteral("plan.html")));
    // Setup failures return 2. A failed print returns 1 at the end.
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(Page(pages).toUtf8());
    file.close();

    QWidget host;
    WebPageEngine engine(&host);
    // The spy is attached before the load starts, so a load that completes quickly is not missed.
    QSignalSpy loaded(&engine, &PageEngine::mainFrameLoaded);
    engine.load(QUrl::fromLocalFile(file.fileName()));
    // Waits up to 60 s for the first load signal, and its first argument must be true.
    if (!loaded.wait(60000) || !loaded.at(0).at(0).toBool()) {
        std::fprintf(stderr, "the page did not load\n");
        return 2;
    }

    // 827 × 1169 matches the 8.27 × 11.69 inch sheet of `layout` below. The 0.8 inch top and
    // bottom margins there equal 40 of margin plus 40 of header or footer here, so Chromium's
    // floor and the control lay out the same printable area.
    FakeControl fields;
    fields.SetOrientation(QStringLiteral("portrait"));
    fields.SetPageWidth(827);
    fields.SetPageHeight(1169);
    fields.SetMarginLeft(75);
    fields.SetMarginRight(75);
    fields.SetMarginTop(40);
    fields.SetMarginBottom(40);
    fields.SetHeaderHeight(40);
    fields.SetFooterHeight(40);
    fields.SetHTMLHeader(Band(QStringLiteral("<SPAN class=hfTitle></SPAN>"), QStringLiteral("2026-12-11")));
    fields.SetHTMLFooter(Band(QStringLiteral("<SPAN class=hfUrl></SPAN>"),
                              QStringLiteral("<SPAN class=hfPage></SPAN> / <SPAN class=hfPageTotal></SPAN>")));
    const QPageLayout layout(QPageSize(QSizeF(8.27, 11.69), QPageSize::Inch, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(0.75, 0.8, 0.75, 0.8), QPageLayout::Inch);

    std::printf("Koravel print control benchmark: a %d-page A4 page with header and footer, median of %d runs\n", pages,
                runs);
    std::printf("%-9s %-3s %-52s %12s %12s %8s  %s\n", "", "#", "figure", "value", "floor", "ratio", "goal");

    // Floors: Chromium's PDF alone, its size and its peak.
    QByteArray content;
    // The peak is reset before the floor, so chromiumPeak covers only Chromium's prints. ownStart
    // is this process's peak at that moment, which becomes the floor of figure 29a.
    ResetTreePeak();
    const double ownStart = BenchClock::PeakMemoryMb();
    const double chromium = BenchClock::MedianMs(runs, [&] {
        // printToPdf answers through a callback. The local event loop keeps the timed call running
        // until the PDF arrives. The last PDF stays in `content` as the size floor of figure 27.
        QEventLoop loop;
        engine.view()->page()->printToPdf(
            [&](const QByteArray& pdf) {
                content = pdf;
                loop.quit();
            },
            layout);
        loop.exec();
    });
    const double chromiumPeak = BenchClock::TreePeakMb();

    // Resetting again keeps the floor's prints out of figure 26's peak.
    ResetTreePeak();
    BenchFigure printed(QStringLiteral("26"), QStringLiteral("printed to PDF with header and footer"),
                        QStringLiteral("5 s"));
    // The first lambda deletes the previous PDF before each run, so the existence check below
    // shows that the last run wrote one.
    printed.value = BenchClock::MedianMs(
        runs, [&] { QFile::remove(output.file); }, [&] { engine.print(IControl::kWorkPrint, fields, nullptr); });
    printed.floor = chromium;
    const double printPeak = BenchClock::TreePeakMb();
    const double ownPrintPeak = BenchClock::PeakMemoryMb();
    // A missing file or any prompt message marks the figure FAILED. Report then prints the
    // messages, and main returns 1.
    if (!QFileInfo::exists(output.file) || !prompts.Messages().isEmpty())
        printed.missing = QStringLiteral("FAILED: ") + prompts.Messages().join(QLatin1Char(' '));
    Report(printed);

    BenchFigure size(QStringLiteral("27"), QStringLiteral("size of that PDF"), QStringLiteral("< 5 MB"));
    size.unit = QStringLiteral("MB");
    // Decimal megabytes: 2,500,000 bytes give 2.50 MB.
    size.value = QFileInfo(output.file).size() / 1e6;
    size.floor = content.size() / 1e6;
    Report(size);

    // The preview, from the call until page 1 is on the screen.
    ResetTreePeak();
    BenchFigure preview(QStringLiteral("28"), QStringLiteral("preview of page 1"), QStringLiteral("3 s"));
    // The timer has to fire while engine.print is still running, because `poll` lives only inside
    // this lambda. Closing the dialog is what lets the timed run end. The 1 ms interval keeps the
    // delay between the page appearing and its detection small.
    preview.value = BenchClock::MedianMs(runs, [&] {
        QElapsedTimer shown;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<PreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            // Handles pending events, including the dialog's painting, before the dialog is
            // grabbed or closed.
            QApplication::processEvents();
            if (!keepPreview.isEmpty()) {
                QApplication::processEvents();
                dialog->grab().save(keepPreview);
            }
            if (!keepGrid.isEmpty()) {
                // The page grid at 25%.
                auto* zoom = dialog->findChild<QComboBox*>(QStringLiteral("cboZoom"));
                // Selects the zoom entry whose item data is 25. Emitting `activated` by hand is
                // needed because setCurrentIndex alone does not emit it, and `activated` is what
                // the dialog reacts to as a user's choice.
                zoom->setCurrentIndex(zoom->findData(25));
                emit zoom->activated(zoom->currentIndex());
                QApplication::processEvents();
                dialog->grab().save(keepGrid);
            }
            dialog->close();
        });
        poll.start();
        engine.print(IControl::kWorkPreview, fields, nullptr);
    });
    // Read straight after the preview runs, before the floor below adds QtPdf's work to the
    // process.
    const double previewPeak = BenchClock::TreePeakMb();
    const std::pair<double, double> afterPreview = TreeNowMb();
    const double ownPreviewPeak = BenchClock::PeakMemoryMb();
    QPdfDocument rendered;
    QFile composed(output.file);
    composed.open(QIODevice::ReadOnly);
    QBuffer buffer;
    // The whole PDF is read into memory once, so the floor times parsing and rendering rather than
    // disk reads. The seek(0) after each run rewinds the buffer for the next load.
    buffer.setData(composed.readAll());
    buffer.open(QIODevice::ReadOnly);
    preview.floor = BenchClock::MedianMs(runs, [&] {
        rendered.load(&buffer);
        // The page size is in points (1/72 inch) and is scaled to screen pixels. An A4 width of
        // 595.4 pt at 96 dpi gives about 794 px.
        const QImage image = rendered.render(0, (rendered.pagePointSize(0) * host.logicalDpiX() / 72).toSize());
        rendered.close();
        buffer.seek(0);
    });
    Report(preview);

    BenchFigure memory(QStringLiteral("29"), QStringLiteral("peak memory, print and preview (with Chromium's)"),
                       QStringLiteral("800 MB"));
    memory.unit = QStringLiteral("MB");
    // The larger of the print and preview peaks, against the peak of Chromium printing alone.
    memory.value = std::max(printPeak, previewPeak);
    memory.floor = chromiumPeak;
    Report(memory);
    // Chromium's processes keep what they took for earlier prints: the program's own share apart.
    BenchFigure own(QStringLiteral("29a"), QStringLiteral("peak memory of the program alone"), QStringLiteral("-"));
    own.unit = QStringLiteral("MB");
    own.value = std::max(ownPrintPeak, ownPreviewPeak);
    own.floor = ownStart;
    Report(own);
    // Figure 29 adds resident sizes, so the libraries the processes share count once in each;
    // their proportional sum beside it, read after the preview (the kernel keeps no peak of it).
    BenchFigure shared(QStringLiteral("29b"), QStringLiteral("memory after the preview, PSS (floor: RSS)"),
                       QStringLiteral("-"));
    shared.unit = QStringLiteral("MB");
    // Proportional against resident. For example, 600 MB of PSS beside 900 MB of RSS prints a
    // ratio of 0.7; the difference is shared pages that RSS counts more than once.
    shared.value = afterPreview.second;
    shared.floor = afterPreview.first;
    Report(shared);
    if (!keepPdf.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(keepPdf);
        QFile::copy(output.file, keepPdf);
    }
    // The backend and the prompts are unset here, before `output` and `prompts` go out of scope
    // when main returns.
    setPrintBackend(nullptr);
    setPrompts(nullptr);
    // Only figure 26 decides the exit code: the other figures are printed but cannot fail the run.
    return printed.missing.isEmpty() ? 0 : 1;
}
