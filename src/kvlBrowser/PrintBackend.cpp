/*
 * Supplies the print dialog and the printer queue that printing goes through. AskPrint runs a
 * QPrintDialog with a Table of links tab and copies the user's answers into a PrintChoice.
 * SendToPrinter runs lp on a PDF file through ChildProgram. printBackend() returns this backend
 * unless setPrintBackend installed another, and setLpProgramForTests changes which program the
 * real queue runs, so tests can replace either half without touching the callers.
 */
#include "kvlBrowser/PrintBackend.h"

#include "platform/ChildProgram.h"

#include <QCheckBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include <optional>

namespace {

// The time limit, 120 000 ms, handed to ChildProgram for each lp run.
constexpr int kLpLimitMs = 120'000;

// Setting the override and reading it go through this one function-local static:
// setLpProgramForTests writes it and each SendToPrinter reads it, and std::nullopt means plain lp.
std::optional<QString>& LpOverride()
{
    static std::optional<QString> program;
    return program;
}

QString LpProgram()
{
    return LpOverride().value_or(QStringLiteral("lp"));
}

class CupsPrintBackend final : public PrintBackend
{
public:
    bool AskPrint(const QPageLayout& layout, const QString& title, int pageCount, PrintChoice& choice,
                  QWidget* parent) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(layout);
        printer.setDocName(title);
        QPrintDialog dialog(&printer, parent);
        // A document of zero pages still gets the range 1..1, so the dialog never offers a range
        // from 1 to 0.
        dialog.setMinMax(1, std::max(1, pageCount));
        QAbstractPrintDialog::PrintDialogOptions offered =
            QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
            QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintCurrentPage |
            QAbstractPrintDialog::PrintShowPageSize;
        // The selection entry appears only when the caller set choice.selection beforehand.
        if (choice.selection)
            offered |= QAbstractPrintDialog::PrintSelection;
        dialog.setOptions(offered);
        auto* options = new QWidget;
        options->setWindowTitle(QObject::tr("Options"));
        auto* links = new QCheckBox(QStringLiteral("Print table of links"), options);
        links->setObjectName(QStringLiteral("chkTableOfLinks"));
        links->setChecked(choice.tableOfLinks);
        auto* column = new QVBoxLayout(options);
        column->addWidget(links);
        column->addStretch();
        // The dialog takes the tab over and deletes it with itself.
        dialog.setOptionTabs({options});
        // On cancel nothing is read back, so `choice` keeps exactly what the caller put in.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        choice.tableOfLinks = links->isChecked();
        // Only PDF output fills outputFile; for a real printer it stays empty, and the caller
        // takes that as the sign to queue the job.
        choice.outputFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
        choice.printer = printer.printerName();
        choice.range = printer.printRange();
        choice.from = printer.fromPage();
        choice.to = printer.toPage();
        choice.copies = printer.copyCount();
        choice.collate = printer.collateCopies();
        choice.duplex = printer.duplex();
        return true;
    }

    bool SendToPrinter(const QString& pdfPath, const PrinterJob& job, QString& error) override
    {
        // For example, printer "Office", 2 copies, title "Page", no collation and long-edge duplex
        // give: lp -d Office -n 2 -t Page -o collate=false -o sides=two-sided-long-edge --
        // file.pdf.
        QStringList arguments{QStringLiteral("-d"), job.printer, QStringLiteral("-n"), QString::number(job.copies)};
        if (!job.title.isEmpty())
            arguments << QStringLiteral("-t") << job.title;
        arguments << QStringLiteral("-o")
                  << (job.collate ? QStringLiteral("collate=true") : QStringLiteral("collate=false"));
        // DuplexAuto adds no sides option at all, so the queue's own setting applies; any other
        // mode not named here is sent as one-sided.
        const char* sides = job.duplex == QPrinter::DuplexLongSide    ? "two-sided-long-edge"
                            : job.duplex == QPrinter::DuplexShortSide ? "two-sided-short-edge"
                            : job.duplex == QPrinter::DuplexAuto      ? nullptr
                                                                      : "one-sided";
        if (sides)
            arguments << QStringLiteral("-o") << QStringLiteral("sides=%1").arg(QLatin1String(sides));
        // The -- ends lp's options, so a path that begins with a dash is still read as the file.
        arguments << QStringLiteral("--") << pdfPath;
        // The queue takes a file at once; a print server that does not answer is given up on.
        ChildProgram lp(QStringLiteral("Sending the document to the printer %1").arg(job.printer), kLpLimitMs);
        const ChildProgram::Outcome outcome = lp.Run(LpProgram(), arguments);
        if (outcome.Succeeded())
            return true;
        // When lp ran to its end and did not crash, its own error output is the reason; a timeout,
        // crash or failed start is worded by ChildProgram::Explain instead.
        error = outcome.end == ChildProgram::End::Finished && !outcome.crashed
                    ? QStringLiteral("lp: ") + QString::fromLocal8Bit(outcome.errors).trimmed()
                    : ChildProgram::Explain(QStringLiteral("lp"), outcome, lp.LimitMs());
        return false;
    }
};

PrintBackend* g_backend = nullptr;

}  // namespace

PrintBackend& printBackend()
{
    static CupsPrintBackend cups;
    // A backend installed by setPrintBackend takes precedence; otherwise the single static CUPS
    // backend is used, built on the first call.
    return g_backend ? *g_backend : cups;
}

void setPrintBackend(PrintBackend* backend)
{
    g_backend = backend;
}

void setLpProgramForTests(const std::optional<QString>& program)
{
    LpOverride() = program;
}
