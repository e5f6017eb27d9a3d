#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PageGeometry;

// What the header and footer spans show on one printed page.
struct BandPage
{
    int page = 0;
    int total = 0;
    QString url;
    QString title;
};

// The band's HTML for one page: every SPAN of class hfPageTotal gets the page count; hfPage,
// hfUrl and hfTitle get theirs only while empty, so a host's own text stays.
QString FillBandSpans(const QString& html, const BandPage& values);

// One cell of a header or footer table as it is drawn: its HTML on one line, the width it
// declared in inches (negative when it declared none), its alignment and its font size.
struct BandCell
{
    QString html;
    double width = -1;
    Qt::Alignment alignment = Qt::AlignLeft;
    double pointSize = 12;
};

// The cells of a band whose usable width is `bandWidth` inches: the cells of its first table
// row, or the whole HTML as one cell when it holds no table. Cells without a declared width
// share what the others leave.
QList<BandCell> BandCells(const QString& html, double bandWidth);

// Writes one PDF page per entry of `pages`, each the size of the sheet, holding only that page's
// header and footer as vector text. Of this computer's files the bands show only the pictures
// below `allowed` (folders or files, as the page's own guard takes them), and read no other.
// False (and `error`) when the PDF cannot be written.
bool WriteBandPdf(const PageGeometry& geometry, const QString& header, const QString& footer,
                  const QList<BandPage>& pages, const QStringList& allowed, QByteArray& pdf, QString& error);
