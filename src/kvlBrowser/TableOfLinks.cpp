/*
 * Builds an HTML table of a page's links and renders it into PDF bytes laid out on a print
 * geometry. TableOfLinksHtml turns the links into rows. WriteTableOfLinksPdf lays that HTML out in
 * a QTextDocument sized to the geometry's content area, then paints it page by page onto a
 * QPdfWriter that writes into the caller's byte array.
 */
#include "kvlBrowser/TableOfLinks.h"

#include "kvlBrowser/PageGeometry.h"
#include "kvlBrowser/PrintJob.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTextDocument>

#include <cmath>

QString TableOfLinksHtml(const QList<PageLink>& links)
{
    QString html = QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" align=\"center\">"
        "<tr><th>Raccourci</th><th>Adresse Internet</th></tr>");
    // Only the first link with a given address makes a row, so [("Home","a"),("Start","a")] gives
    // one row reading "Home"; links with an empty address give none.
    QSet<QString> seen;
    for (const PageLink& link : links) {
        if (link.address.isEmpty() || seen.contains(link.address))
            continue;
        seen.insert(link.address);
        // Both cells are HTML-escaped so markup in a link cannot break the table; simplified()
        // folds the text's runs of whitespace to single spaces.
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(link.text.simplified().toHtmlEscaped(), link.address.toHtmlEscaped());
    }
    return html + QStringLiteral("</table>");
}

bool WriteTableOfLinksPdf(const PageGeometry& geometry, const QList<PageLink>& links, QByteArray& pdf, QString& error)
{
    // Returns before opening the buffer, so `pdf` is left as the caller passed it.
    if (!geometry.IsValid()) {
        error = QStringLiteral("no content area for the table of links");
        return false;
    }
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(720);
        writer.setCreator(QStringLiteral("Koravel"));
        writer.setPageLayout(geometry.Layout());
        // The area is the content size times the writer's resolution; a content width of 6.5
        // becomes 4680 device units at 720.
        const QRectF area(QPointF(), geometry.Content().size() * writer.resolution());

        QTextDocument document;
        // Lays the text out with the writer's metrics, so fonts are sized for 720 dpi rather than
        // for the screen.
        document.documentLayout()->setPaintDevice(&writer);
        document.setDocumentMargin(0);
        document.setHtml(TableOfLinksHtml(links));
        document.setPageSize(area.size());
        // At least one page is painted, so the header row is always drawn.
        const int pages = std::max(1, document.pageCount());

        QPainter painter;
        if (!painter.begin(&writer)) {
            error = QStringLiteral("the table of links cannot be started");
            return false;
        }
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            // Shifting the painter up by i page heights while drawing only the i-th slice puts
            // that slice at the top of the sheet; with a height of 6000, page 2 draws y 6000–12000
            // at 0–6000.
            painter.translate(0, -i * area.height());
            document.drawContents(&painter, area.translated(0, i * area.height()));
            painter.restore();
        }
        painter.end();
    }
    // The comma expression stores the reason and yields false when no bytes reached the buffer.
    return !pdf.isEmpty() || (error = QStringLiteral("the table of links is empty"), false);
}
