#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The number of pages of a PDF, -1 when it cannot be read.
int PdfPageCount(const QByteArray& pdf);

// The printed document: the pages of `content` followed by those of `appended` (may be empty),
// of which the 1-based numbers in `keep` are kept in that order; on the k-th kept page, page k
// of `bands` (empty for none) is laid over the content as a form, so both stay vector text.
// False, with the reason, when a PDF cannot be read, a number is out of range or the bands do
// not match the pages kept.
bool ComposePdf(const QByteArray& content, const QByteArray& appended, const QList<int>& keep, const QByteArray& bands,
                QByteArray& out, QString& error);
