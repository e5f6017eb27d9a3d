#pragma once

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <optional>

class QWidget;

// What the user chose in the print dialog.
struct PrintChoice
{
    // PDF output when the file name is set, else the printer named.
    QString outputFile;
    QString printer;
    QPrinter::PrintRange range = QPrinter::AllPages;
    int from = 0;
    int to = 0;
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    bool tableOfLinks = false;
    // Set by the caller when text is selected in the page: the dialog then offers the selection,
    // and `range` is QPrinter::Selection when the user takes it.
    bool selection = false;
};

// A print job handed to a CUPS printer.
struct PrinterJob
{
    QString printer;
    QString title;
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};

// The print dialog and the printer queue, which tests replace.
class PrintBackend
{
public:
    virtual ~PrintBackend() = default;
    // Shows the print dialog for a document of `pageCount` pages laid out as `layout`, titled
    // `title`. False when cancelled.
    virtual bool AskPrint(const QPageLayout& layout, const QString& title, int pageCount, PrintChoice& choice,
                          QWidget* parent) = 0;
    // Queues a PDF file on a printer. False, with the reason, when the queue refused it.
    virtual bool SendToPrinter(const QString& pdfPath, const PrinterJob& job, QString& error) = 0;
};

// The backend in use: QPrintDialog and CUPS's lp, unless a test installed its own.
PrintBackend& printBackend();
// nullptr restores the real one.
void setPrintBackend(PrintBackend* backend);
// The printer queue program the real backend runs, for tests; std::nullopt restores lp.
void setLpProgramForTests(const std::optional<QString>& program);
