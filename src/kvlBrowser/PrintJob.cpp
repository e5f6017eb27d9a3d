/*
 * Turns a captured page into printed or previewed output. Print asks the backend's dialog for a
 * choice and turns it into page numbers with PagesToPrint. Compose then merges the content or the
 * selection, the table of links and the header and footer bands into one PDF. Print writes that
 * PDF either to the chosen file or to a temporary file handed to the printer queue. Preview
 * composes every content page, without the table of links, and shows the result in PreviewDialog.
 * The table of links is built once per job and kept in m_links and m_linksPages, which PageCount
 * and Compose both use.
 */
#include "kvlBrowser/PrintJob.h"

#include "kvlBrowser/HeaderFooterBand.h"
#include "kvlBrowser/IControl.h"
#include "kvlBrowser/PdfCompose.h"
#include "kvlBrowser/PreviewDialog.h"
#include "kvlBrowser/PrintBackend.h"
#include "kvlBrowser/TableOfLinks.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// The HTML a header or footer expression holds: true with `html` for a JSON string ("" for an
// empty expression), false for anything else.
bool HtmlOfExpression(const QString& expression, QString& html)
{
    // A blank expression means no band and counts as valid, so the caller keeps the other band.
    if (expression.trimmed().isEmpty()) {
        html.clear();
        return true;
    }
    QJsonParseError error;
    // Wrapping in brackets lets a bare JSON string parse as a one-element array:
    // "\"<b>Title</b>\"" becomes <b>Title</b>, while a number, an object or "\"a\",\"b\"" (two
    // elements) is refused.
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray("[") + expression.toUtf8() + QByteArray("]"), &error);
    if (error.error != QJsonParseError::NoError || json.array().size() != 1 || !json.array().at(0).isString())
        return false;
    html = json.array().at(0).toString();
    return true;
}

void Tell(const QString& text)
{
    prompts().Message(text, Prompts::ProgramTitle(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString& error)
{
    // An empty path can only come from a PDF choice with no name, and it is refused before any
    // file is opened.
    if (path.isEmpty()) {
        error = QStringLiteral("no file name for the PDF output");
        return false;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed write
    // leaves any existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace

bool IsPrintableAddress(const QString& address)
{
    // An address with no colon has no scheme and is printable; with a colon, only the text before
    // the first one is compared, trimmed and in any case, so " JavaScript :x" is refused.
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return true;
    static const QStringList unprintable{QStringLiteral("news"),     QStringLiteral("snews"),
                                         QStringLiteral("telnet"),   QStringLiteral("mailto"),
                                         QStringLiteral("vbscript"), QStringLiteral("javascript")};
    return !unprintable.contains(address.left(colon).trimmed(), Qt::CaseInsensitive);
}

PrintTemplateValues ValuesOfFields(const IControl& fields)
{
    PrintTemplateValues values;
    values.Orientation = fields.Orientation();
    values.MarginRight = fields.MarginRight();
    values.MarginBottom = fields.MarginBottom();
    values.MarginTop = fields.MarginTop();
    values.MarginLeft = fields.MarginLeft();
    values.FooterHeight = fields.FooterHeight();
    values.HeaderHeight = fields.HeaderHeight();
    values.PageWidth = fields.PageWidth();
    values.PageHeight = fields.PageHeight();
    // Either band failing to parse clears both, so a page never prints with just one of them.
    if (!HtmlOfExpression(fields.HTMLHeader(), values.header) ||
        !HtmlOfExpression(fields.HTMLFooter(), values.footer)) {
        values.header.clear();
        values.footer.clear();
    }
    return values;
}

QList<int> PagesToPrint(QPrinter::PrintRange range, int from, int to, int current, int total, bool& fromAfterTo)
{
    fromAfterTo = false;
    QList<int> pages;
    // With no pages there is nothing to clamp into, so the result is empty and fromAfterTo stays
    // false.
    if (total < 1)
        return pages;
    const auto clamp = [total](int page) { return std::clamp(page, 1, total); };
    // The current page is clamped too: with 10 pages, current 0 gives page 1 and current 14 gives
    // page 10.
    if (range == QPrinter::CurrentPage) {
        pages.append(clamp(current));
        return pages;
    }
    int first = 1;
    int last = total;
    // A range of 0..0 counts as no range and yields all pages, as does any range other than
    // PageRange and CurrentPage, Selection included.
    if (range == QPrinter::PageRange && (from > 0 || to > 0)) {
        // A to of 0 means open-ended, so 5..0 is not reversed, but 5..2 is.
        if (from > to && to > 0) {
            fromAfterTo = true;
            return pages;
        }
        // With 10 pages: 3..0 gives 3..10, 0..4 gives 1..4, and 12..15 clamps to the single page
        // 10.
        first = clamp(from);
        last = to > 0 ? clamp(to) : total;
    }
    for (int page = first; page <= last; ++page)
        pages.append(page);
    return pages;
}

PrintJob::PrintJob(const PrintTemplateValues& values, const PageGeometry& geometry, CapturedPage page)
    : m_values(values), m_geometry(geometry), m_page(std::move(page))
{
}

bool PrintJob::LinksPdf(QByteArray& pdf, QString& error) const
{
    // A negative count means the table was never built, or its last build failed, so it is built
    // again.
    if (m_linksPages < 0) {
        if (!WriteTableOfLinksPdf(m_geometry, m_page.links, m_links, error))
            return false;
        m_linksPages = PdfPageCount(m_links);
        if (m_linksPages < 1) {
            error = QStringLiteral("the table of links has no page");
            // The count is reset so that a later call tries again instead of trusting an empty
            // table.
            m_linksPages = -1;
            return false;
        }
    }
    pdf = m_links;
    return true;
}

int PrintJob::PageCount(bool tableOfLinks) const
{
    QByteArray links;
    QString error;
    // A table that cannot be built adds no pages; the error is dropped here and surfaces later
    // through Compose.
    return m_page.pageCount + (tableOfLinks && LinksPdf(links, error) ? m_linksPages : 0);
}

bool PrintJob::Compose(const QList<int>& pages, bool tableOfLinks, QByteArray& pdf, QString& error,
                       bool selection) const
{
    QByteArray links;
    // The table of links lists the page's links, not the selection's.
    if (!selection && tableOfLinks && !LinksPdf(links, error))
        return false;
    // The bands number the pages against this total: the selection's own pages, or the content
    // plus the table of links when it is printed.
    const int total = selection ? m_page.selectionPages : PageCount(tableOfLinks);
    QByteArray bands;
    // Without header or footer, `bands` stays empty and no band PDF is made.
    if (!m_values.header.isEmpty() || !m_values.footer.isEmpty()) {
        QList<BandPage> numbered;
        // Each page gets its own number and the same total, address and title, so the band can
        // show "page n of total".
        for (int page : pages)
            numbered.append({page, total, m_page.url, m_page.title});
        if (!WriteBandPdf(m_geometry, m_values.header, m_values.footer, numbered, m_page.allowed, bands, error))
            return false;
    }
    // `links` is still empty when the selection is printed, so the selection never gets a table of
    // links.
    return ComposePdf(selection ? m_page.selection : m_page.content, links, pages, bands, pdf, error);
}

PrintJob::Outcome PrintJob::Print(QWidget* parent, int current) const
{
    const QString title = m_page.title.isEmpty() ? m_page.url : m_page.title;
    PrintChoice choice;
    choice.selection = m_page.selectionPages > 0;
    // The dialog is offered the content page count alone, and a choice of zero copies is treated
    // as a cancel.
    if (!printBackend().AskPrint(m_geometry.Layout(), title, m_page.pageCount, choice, parent) || choice.copies <= 0)
        return Outcome::Cancelled;
    // A Selection range is honoured only when the page has selection pages; otherwise PagesToPrint
    // falls back to all pages.
    const bool selection = choice.range == QPrinter::Selection && m_page.selectionPages > 0;
    bool fromAfterTo = false;
    QList<int> pages;
    if (selection) {
        for (int page = 1; page <= m_page.selectionPages; ++page)
            pages.append(page);
    } else {
        // The total includes the table of links when it was asked for, so a range can reach into
        // its pages.
        pages =
            PagesToPrint(choice.range, choice.from, choice.to, current, PageCount(choice.tableOfLinks), fromAfterTo);
    }
    if (fromAfterTo) {
        // The message tells the user that the "from" value cannot exceed the "to" value.
        Tell(QStringLiteral("La valeur 'de' ne peut pas être supérieure à la valeur 'à'."));
        return Outcome::Failed;
    }
    QByteArray pdf;
    QString error;
    if (!Compose(pages, choice.tableOfLinks, pdf, error, selection)) {
        TellCannotPrint(error);
        return Outcome::Failed;
    }
    // A non-empty outputFile means PDF output was chosen, so the PDF is saved there and never
    // reaches the queue.
    if (!choice.outputFile.isEmpty()) {
        if (!WriteFile(choice.outputFile, pdf, error)) {
            TellCannotPrint(error);
            return Outcome::Failed;
        }
        return Outcome::Printed;
    }
    // The XXXXXX is replaced by QTemporaryFile with a unique name, and the file is removed when
    // `file` goes out of scope after SendToPrinter returns.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("koravel-print-XXXXXX.pdf")));
    // The flush puts every byte on disk before lp reads the file by its name.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
        TellCannotPrint(file.fileName() + QStringLiteral(": ") + file.errorString());
        return Outcome::Failed;
    }
    const PrinterJob job{choice.printer, title, choice.copies, choice.collate, choice.duplex};
    if (!printBackend().SendToPrinter(file.fileName(), job, error)) {
        TellCannotPrint(error);
        return Outcome::Failed;
    }
    return Outcome::Printed;
}

bool PrintJob::Preview(QWidget* parent) const
{
    QList<int> all;
    // The preview shows the content pages only, from 1 to pageCount; with zero pages the list is
    // empty.
    for (int page = 1; page <= m_page.pageCount; ++page)
        all.append(page);
    QByteArray pdf;
    QString error;
    if (!Compose(all, false, pdf, error)) {
        TellCannotPrint(error);
        return false;
    }
    // The dialog keeps a reference to this job, which outlives it because exec() returns before
    // the function does.
    PreviewDialog dialog(*this, pdf, parent);
    dialog.exec();
    return true;
}
