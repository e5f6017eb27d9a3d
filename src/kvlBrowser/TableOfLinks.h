#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class PageGeometry;
struct PageLink;

// The table of links printed after a page: a centred bordered table headed "Raccourci" and
// "Adresse Internet", one row of link text and address for each distinct address, in the order
// the page first names them.
QString TableOfLinksHtml(const QList<PageLink>& links);

// That table laid out in the content area of the pages, as many as it needs. False with the
// reason.
bool WriteTableOfLinksPdf(const PageGeometry& geometry, const QList<PageLink>& links, QByteArray& pdf, QString& error);
