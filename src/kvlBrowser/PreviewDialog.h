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
// images at the screen's resolution; at a zoom small enough for several pages to fit, a grid of as
// many pages side by side and in rows as the window holds, from the shown page on. The toolbar
// pages through them, zooms, prints (then closes) and closes.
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
    // The grid of page slots (columns, rows) that an area of `area` pixels holds at `zoom` percent
    // for pages of `page` pixels at 100%, 10 pixels apart; never less than one of each.
    static QSize GridSlots(const QSizeF& area, const QSizeF& page, int zoom);
    // The grid shown: (1, 1) when the pages are shown one under the other or facing.
    QSize Grid() const { return m_grid; }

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
    bool gridShown() const { return m_grid.width() * m_grid.height() > 1; }
    // Chooses the grid for the zoom and the window, and redraws the preview when it changed.
    void layoutGrid();
    void paintGrid(QPainter& painter, double dpi);
    // The pages to draw now; the images kept are those among them made at `scale`.
    void keepImages(double scale);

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
    QSize m_grid{1, 1};
    // The first page of the grid, 1-based.
    int m_shown = 1;
    // The scale of the images kept, to the screen's resolution.
    double m_imageScale = 1;
};
