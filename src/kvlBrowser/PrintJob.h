#pragma once

#include "kvlBrowser/CannotPrint.h"
#include "kvlBrowser/PageGeometry.h"
#include "kvlBrowser/PrintTemplate.h"

#include <QByteArray>
#include <QList>
#include <QPrinter>
#include <QString>
#include <QStringList>

class IControl;
class QWidget;

// A link of the page, for the table of links.
struct PageLink
{
    QString text;
    QString address;
};

// What the print takes of the loaded page: its address, title and links, and its content laid
// out on the pages as a PDF.
struct CapturedPage
{
    QString url;
    QString title;
    QList<PageLink> links;
    QByteArray content;
    int pageCount = 0;
    // The text selected in the page, laid out alone with the page's styles; empty without one.
    QByteArray selection;
    int selectionPages = 0;
    // The folders and files the page may load, which its header and footer may show pictures of.
    QStringList allowed;
};

// False for an address whose scheme (the text before its first colon, any case) names no page
// that can be printed: news, snews, telnet, mailto, vbscript, javascript.
bool IsPrintableAddress(const QString& address);

// The page values of a control's fields: its lengths and orientation, and the HTML of its header
// and footer, each a JSON string. A header or footer that is not one prints the page without
// either, as a print template that could not be built would.
PrintTemplateValues ValuesOfFields(const IControl& fields);

// The pages a print dialog's choice asks for, numbered 1..total: all of them, the current one,
// or the range clamped to the document. Empty with `fromAfterTo` set when the range starts
// after its end.
QList<int> PagesToPrint(QPrinter::PrintRange range, int from, int to, int current, int total, bool& fromAfterTo);

// One print or preview of a captured page.
class PrintJob
{
public:
    enum class Outcome { Printed, Cancelled, Failed };

    PrintJob(const PrintTemplateValues& values, const PageGeometry& geometry, CapturedPage page);

    // The document's pages, the table of links included when asked for.
    int PageCount(bool tableOfLinks) const;
    // The pages `pages` of the document (of the selection alone when `selection` is set), with
    // their header and footer. False with the reason.
    bool Compose(const QList<int>& pages, bool tableOfLinks, QByteArray& pdf, QString& error,
                 bool selection = false) const;
    // The print dialog, then the pages chosen to the PDF file or the printer. `current` is the
    // page the user looks at. Failures are told to the user.
    Outcome Print(QWidget* parent, int current) const;
    // The preview window, modal. False (told to the user) when the pages could not be made.
    bool Preview(QWidget* parent) const;

    const PageGeometry& Geometry() const { return m_geometry; }

private:
    bool LinksPdf(QByteArray& pdf, QString& error) const;

    PrintTemplateValues m_values;
    PageGeometry m_geometry;
    CapturedPage m_page;
    mutable QByteArray m_links;
    mutable int m_linksPages = -1;
};
