/*
 * Builds the printed PDF with qpdf. The content document first takes the appended pages. Its page
 * tree is then rebuilt to hold only the kept page numbers, in the order asked. Each kept page then
 * gets the matching page of the band document drawn over it as a form XObject. Every document
 * reads the caller's QByteArray in place, so those bytes must outlive the QPDF objects. Any
 * exception qpdf throws becomes a false return carrying its message.
 */
#include "kvlBrowser/PdfCompose.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <vector>

namespace {

// Warnings are suppressed so that recoverable problems are not printed; unreadable input still
// throws.
std::unique_ptr<QPDF> Open(const QByteArray& pdf, const char* name)
{
    auto document = std::make_unique<QPDF>();
    document->setSuppressWarnings(true);
    // The bytes stay with the caller for as long as the document lives.
    document->processMemoryFile(name, pdf.constData(), static_cast<size_t>(pdf.size()));
    return document;
}

// The band page is copied into the target document as a form XObject. The page needs a /Resources
// dictionary with an /XObject entry to name it. getUniqueResourceName picks a name starting with
// /Kvl that the page does not already use, so none of the page's own resources is replaced.
void Overlay(QPDF& target, QPDFPageObjectHelper& page, QPDFPageObjectHelper& band)
{
    QPDFObjectHandle form = target.copyForeignObject(band.getFormXObjectForPage());
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    if (!resources.getKey("/XObject").isDictionary())
        resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    int suffix = 0;
    const std::string name = resources.getUniqueResourceName("/Kvl", suffix);
    resources.getKey("/XObject").replaceKey(name, form);
    // The flags let the form be inverted, shrunk and expanded, so the band page is fitted onto
    // this page's trim box.
    const std::string placement =
        page.placeFormXObject(form, name, page.getTrimBox().getArrayAsRectangle(), true, true, true);
    // The content's own graphics state must not leak into the band.
    page.addPageContents(QPDFObjectHandle::newStream(&target, "q\n"), true);
    page.addPageContents(QPDFObjectHandle::newStream(&target, "\nQ\n" + placement), false);
}

}  // namespace

int PdfPageCount(const QByteArray& pdf)
{
    // Empty input answers -1 without asking qpdf.
    if (pdf.isEmpty())
        return -1;
    try {
        std::unique_ptr<QPDF> document = Open(pdf, "pages");
        return static_cast<int>(QPDFPageDocumentHelper(*document).getAllPages().size());
    } catch (const std::exception&) {
        return -1;
    }
}

bool ComposePdf(const QByteArray& content, const QByteArray& appended, const QList<int>& keep, const QByteArray& bands,
                QByteArray& out, QString& error)
{
    try {
        std::unique_ptr<QPDF> document = Open(content, "content");
        QPDFPageDocumentHelper pages(*document);
        std::unique_ptr<QPDF> extra;
        // Appended pages go to the end of the content's page tree, so their numbers follow the
        // content's own pages.
        if (!appended.isEmpty()) {
            extra = Open(appended, "appended");
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*extra).getAllPages())
                pages.addPage(page, false);
        }
        std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
        if (keep.isEmpty()) {
            error = QStringLiteral("no page to print");
            return false;
        }
        // All numbers are checked before any page is moved, and `out` is written only at the end.
        // Example: with 3 content pages, 2 appended pages and keep {5, 0}, the answer is false
        // with "page 0 of 5 pages".
        for (int number : keep) {
            if (number < 1 || number > static_cast<int>(all.size())) {
                error = QStringLiteral("page %1 of %2 pages").arg(number).arg(all.size());
                return false;
            }
        }
        // The kept pages in the order asked, a page asked twice copied.
        std::vector<QPDFPageObjectHelper> kept;
        // A page object can stand in the tree only once, so a second request for the same number
        // takes a shallow copy. keep {2, 2, 1} yields page 2, a copy of page 2, then page 1.
        std::vector<bool> used(all.size(), false);
        for (int number : keep) {
            QPDFPageObjectHelper page = all[static_cast<size_t>(number - 1)];
            if (used[static_cast<size_t>(number - 1)])
                page = page.shallowCopyPage();
            used[static_cast<size_t>(number - 1)] = true;
            kept.push_back(page);
        }
        // Every page is taken out and the kept ones are added back in order, which leaves pages
        // not listed in keep out of the tree.
        for (QPDFPageObjectHelper& page : all)
            pages.removePage(page);
        for (QPDFPageObjectHelper& page : kept)
            pages.addPage(page, false);

        std::unique_ptr<QPDF> bandDocument;
        if (!bands.isEmpty()) {
            bandDocument = Open(bands, "bands");
            std::vector<QPDFPageObjectHelper> bandPages = QPDFPageDocumentHelper(*bandDocument).getAllPages();
            std::vector<QPDFPageObjectHelper> target = pages.getAllPages();
            // Bands pair up with kept pages by position, so the counts must be equal.
            if (bandPages.size() != target.size()) {
                error =
                    QStringLiteral("%1 header and footer pages for %2 pages").arg(bandPages.size()).arg(target.size());
                return false;
            }
            for (size_t i = 0; i < target.size(); ++i)
                Overlay(*document, target[i], bandPages[i]);
        }

        // Compressed streams and generated object streams are written to memory, and the buffer is
        // then copied into `out`.
        QPDFWriter writer(*document);
        writer.setOutputMemory();
        writer.setCompressStreams(true);
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        out = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<qsizetype>(buffer->getSize()));
        return true;
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
        return false;
    }
}
