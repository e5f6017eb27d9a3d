#pragma once

// Pages printed by the print control into PDF files, and the text those show.

#include "FakeControl.h"

#include "kvlBrowser/PrintBackend.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace PdfPrints {

// Every print goes to the PDF file named.
class Backend final : public PrintBackend
{
public:
    QString file;
    bool AskPrint(const QPageLayout&, const QString&, int, PrintChoice& chosen, QWidget*) override
    {
        chosen = PrintChoice();
        chosen.outputFile = file;
        return true;
    }
    bool SendToPrinter(const QString&, const PrinterJob&, QString& error) override
    {
        error = QStringLiteral("no printer in this test");
        return false;
    }
};

// A letter page upright, with half-inch margins, header and footer.
inline void LetterPage(FakeControl& fields)
{
    fields.SetOrientation(QStringLiteral("portrait"));
    fields.SetPageWidth(850);
    fields.SetPageHeight(1100);
    fields.SetMarginLeft(50);
    fields.SetMarginRight(50);
    fields.SetMarginTop(50);
    fields.SetMarginBottom(50);
    fields.SetHeaderHeight(50);
    fields.SetFooterHeight(50);
}

// The text of the PDF file `pdf` as laid out, of its page `page` when that is above 0.
inline QString Text(const QString& pdf, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace PdfPrints
