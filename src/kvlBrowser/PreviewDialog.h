#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QDialog>
#include <QPdfDocument>

#include <memory>

class PrintJob;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;

// The print preview of a composed document: its pages stacked, or as facing pages, drawn as
// images at the screen's resolution. The toolbar pages through them, zooms, prints (then closes)
// and closes.
class PreviewDialog : public QDialog
{
    Q_OBJECT

public:
    PreviewDialog(const PrintJob& job, const QByteArray& pdf, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    int PageCount() const;
    int CurrentPage() const;
    // The zoom in percent, 10 to 1000.
    int Zoom() const { return m_zoom; }

    // The entries of the zoom list that compute their zoom from the window.
    static constexpr int kPageWidth = -1;
    static constexpr int kEntirePage = -2;
    static constexpr int kTwoPages = -3;
    // The zoom of a computed entry for a page area of `area` pixels and pages of `page` pixels at
    // 100%, clamped to 10..1000.
    static int ComputedZoom(int entry, const QSizeF& area, const QSizeF& page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintPages(QPrinter* printer);
    // The pages that are drawn as images: those around the current one that the page area can
    // show. The others stay blank sheets until the user comes near them, so that a long document
    // opens as fast as its first page renders.
    std::pair<int, int> wantedPages() const;
    void renderWhenNeeded();
    void goToPage(int page);
    void zoomChosen();
    void applyZoom(int zoom);
    void stepZoom(int direction);
    void pageTyped();
    void print();
    void refreshControls();
    QSizeF pagePixels() const;

    const PrintJob& m_job;
    QByteArray m_pdf;
    QBuffer m_buffer;
    QPdfDocument m_document;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QLineEdit* m_page = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QComboBox* m_zoomList = nullptr;
    int m_zoom = 75;
    std::pair<int, int> m_drawn{0, -1};
    QHash<int, QImage> m_images;
    bool m_renderQueued = false;
};
