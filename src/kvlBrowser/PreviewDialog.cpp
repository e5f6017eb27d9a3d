/*
 * Previews the composed PDF. The bytes in m_pdf are read through m_buffer by m_document, whose
 * pages are rendered to images and drawn onto the sheets of a screen-resolution QPrinter shown by
 * a QPrintPreviewWidget. In single-page view, several pages can share one large sheet laid out as
 * a grid (m_grid), starting at page m_shown. Only pages near the current one are rendered and
 * cached (m_drawn, m_images), and a repaint is queued when the view needs more. The toolbar and
 * shortcuts drive goToPage, stepZoom and zoomChosen, which end in refreshControls.
 */
#include "kvlBrowser/PreviewDialog.h"

#include "kvlBrowser/PrintJob.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The numeric entries of the zoom list, which zooming in and out steps through.
const QList<int> kZoomSteps{10, 25, 50, 75, 100, 150, 200, 500};

// With an icon, the button shows only the icon and keeps the text unseen; without one, it shows
// the text.
QToolButton* Button(QToolBar* bar, const QString& name, const QString& tip, const QIcon& icon, const QString& text)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(tip);
    if (icon.isNull()) {
        button->setText(text);
    } else {
        button->setIcon(icon);
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    bar->addWidget(button);
    return button;
}

// Each key gets its own QShortcut, owned by the window, and every one of them runs the same
// action.
void Shortcut(QWidget* window, const QList<QKeySequence>& keys, const std::function<void()>& action)
{
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, window);
        QObject::connect(shortcut, &QShortcut::activated, window, action);
    }
}

}  // namespace

PreviewDialog::PreviewDialog(const PrintJob& job, const QByteArray& pdf, QWidget* parent)
    : QDialog(parent), m_job(job), m_pdf(pdf)
{
    setWindowTitle(QStringLiteral("Koravel, print preview"));
    setObjectName(QStringLiteral("PreviewDialog"));
    // The buffer reads m_pdf, the dialog's own member, so the bytes stay alive as long as the
    // document that reads them.
    m_buffer.setData(m_pdf);
    m_buffer.open(QIODevice::ReadOnly);
    m_document.load(&m_buffer);

    // The preview draws full sheets: the composed pages already carry their margins.
    m_printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    QPageLayout layout = job.Geometry().Layout();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    m_printer->setPageLayout(layout);
    m_printer->setFullPage(true);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    QToolButton* printButton =
        Button(bar, QStringLiteral("btnPrint"), QStringLiteral("Print(Alt+I)"), {}, QStringLiteral("Print..."));
    bar->addSeparator();
    m_first = Button(bar, QStringLiteral("btnFirst"), QStringLiteral("First page  (Alt+Origin)"),
                     style()->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("First"));
    m_previous = Button(bar, QStringLiteral("btnPrevious"), QStringLiteral("Previous (Alt+Left)"),
                        style()->standardIcon(QStyle::SP_ArrowLeft), QStringLiteral("Previous"));
    auto* pageLabel = new QLabel(QStringLiteral("&Page"), bar);
    bar->addWidget(pageLabel);
    // The validator accepts digits only, and an empty box too; pageTyped ignores empty text and
    // zero.
    m_page = new QLineEdit(QStringLiteral("1"), bar);
    m_page->setObjectName(QStringLiteral("txtPage"));
    m_page->setToolTip(QStringLiteral("Page preview (Alt+P)"));
    m_page->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_page));
    m_page->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    pageLabel->setBuddy(m_page);
    bar->addWidget(m_page);
    m_count = new QLabel(QStringLiteral(" / %1").arg(PageCount()), bar);
    m_count->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_count);
    m_next = Button(bar, QStringLiteral("btnNext"), QStringLiteral("Next (Alt+Right)"),
                    style()->standardIcon(QStyle::SP_ArrowRight), QStringLiteral("Next"));
    m_last = Button(bar, QStringLiteral("btnLast"), QStringLiteral("Last page (Alt+End)"),
                    style()->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Last"));
    bar->addSeparator();
    m_zoomOut =
        Button(bar, QStringLiteral("btnZoomOut"), QStringLiteral("Zoom out (Alt+less sign)"), {}, QStringLiteral("-"));
    m_zoomIn =
        Button(bar, QStringLiteral("btnZoomIn"), QStringLiteral("Zoom in (Alt+plus sign)"), {}, QStringLiteral("+"));
    m_zoomList = new QComboBox(bar);
    m_zoomList->setObjectName(QStringLiteral("cboZoom"));
    // The percent entries come first, largest first. The three computed entries follow with
    // non-positive data: zoomChosen computes any entry that is not positive from the window size,
    // and resizeEvent recomputes any negative one.
    for (int zoom : {500, 200, 150, 100, 75, 50, 25, 10})
        m_zoomList->addItem(QStringLiteral("%1%").arg(zoom), zoom);
    m_zoomList->addItem(QStringLiteral("Page width"), kPageWidth);
    m_zoomList->addItem(QStringLiteral("Entire page"), kEntirePage);
    m_zoomList->addItem(QStringLiteral("Two pages "), kTwoPages);
    m_zoomList->setCurrentIndex(m_zoomList->findData(75));
    bar->addWidget(m_zoomList);
    bar->addSeparator();
    QToolButton* close =
        Button(bar, QStringLiteral("btnClose"), QStringLiteral("Close preview (Alt+F)"), {}, QStringLiteral("Close"));

    // The widget asks for every repaint through paintRequested. previewChanged then refreshes the
    // buttons and the page box, and may queue further pages.
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("pvwPages"));
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->setZoomFactor(m_zoom / 100.0);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &PreviewDialog::paintPages);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &PreviewDialog::refreshControls);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_preview, 1);

    connect(printButton, &QToolButton::clicked, this, &PreviewDialog::print);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_first, &QToolButton::clicked, this, [this] { goToPage(1); });
    connect(m_previous, &QToolButton::clicked, this, [this] { goToPage(CurrentPage() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { goToPage(CurrentPage() + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { goToPage(PageCount()); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { stepZoom(1); });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { stepZoom(-1); });
    connect(m_zoomList, &QComboBox::activated, this, &PreviewDialog::zoomChosen);
    connect(m_page, &QLineEdit::textEdited, this, &PreviewDialog::pageTyped);
    // Both editing and Return go to pageTyped, so the view jumps while the user types.
    connect(m_page, &QLineEdit::returnPressed, this, &PreviewDialog::pageTyped);

    Shortcut(this, {QKeySequence(Qt::ALT | Qt::Key_I)}, [this] { print(); });
    Shortcut(this, {QKeySequence(Qt::ALT | Qt::Key_F)}, [this] { reject(); });
    Shortcut(this, {QKeySequence(Qt::ALT | Qt::Key_Left)}, [this] { goToPage(CurrentPage() - 1); });
    Shortcut(this, {QKeySequence(Qt::ALT | Qt::Key_Right)}, [this] { goToPage(CurrentPage() + 1); });
    // Home and End work with and without Alt.
    Shortcut(this, {QKeySequence(Qt::Key_Home), QKeySequence(Qt::ALT | Qt::Key_Home)}, [this] { goToPage(1); });
    Shortcut(this, {QKeySequence(Qt::Key_End), QKeySequence(Qt::ALT | Qt::Key_End)}, [this] { goToPage(PageCount()); });
    Shortcut(this,
             {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus),
              QKeySequence(Qt::ALT | Qt::Key_Plus)},
             [this] { stepZoom(1); });
    Shortcut(this,
             {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus),
              QKeySequence(Qt::ALT | Qt::Key_Less)},
             [this] { stepZoom(-1); });

    resize(900, 700);
    // The keys page through the preview, not through the page box's text.
    m_preview->setFocus();
    // Sets the buttons for the first page, and may queue the first render of the pages around it.
    refreshControls();
}

PreviewDialog::~PreviewDialog()
{
    // The preview widget draws on the printer until it goes.
    delete m_preview;
}

int PreviewDialog::PageCount() const
{
    return m_document.pageCount();
}

int PreviewDialog::CurrentPage() const
{
    // In grid mode this is the first page on the sheet. Otherwise it is the preview's page clamped
    // to 1 through the page count, which is 1 for an empty document.
    if (gridShown())
        return m_shown;
    return std::clamp(m_preview->currentPage(), 1, std::max(1, PageCount()));
}

// Counts how many pages at `zoom` percent fit across and down `area`, each page taking its pixel
// size plus a 10-pixel gap. Example: area 1000×700, page 816×1056, zoom 25 gives columns
// floor(100000/20650) = 4 and rows floor(70000/26650) = 2. At least 1 each way, and 1×1 for a bad
// size or zoom.
QSize PreviewDialog::GridSlots(const QSizeF& area, const QSizeF& page, int zoom)
{
    if (page.width() <= 0 || page.height() <= 0 || zoom <= 0)
        return {1, 1};
    const int columns = static_cast<int>(std::floor(area.width() * 100 / (zoom * (page.width() + 10))));
    const int rows = static_cast<int>(std::floor(area.height() * 100 / (zoom * (page.height() + 10))));
    return {std::max(1, columns), std::max(1, rows)};
}

// Works out the grid for the current zoom and window size. Facing-pages view and one-page
// documents keep 1×1. Only a changed grid rebuilds the printer sheet and drops the cached images.
void PreviewDialog::layoutGrid()
{
    QSize grid{1, 1};
    if (m_preview->viewMode() == QPrintPreviewWidget::SinglePageView && PageCount() > 1) {
        grid = GridSlots(m_preview->size(), pagePixels(), m_zoom);
        // No empty rows or columns for a short document.
        grid.setWidth(std::min(grid.width(), PageCount()));
        grid.setHeight(std::min(grid.height(), (PageCount() + grid.width() - 1) / grid.width()));
    }
    if (grid == m_grid)
        return;
    // Read before m_grid changes, since CurrentPage depends on the grid state.
    const int current = CurrentPage();
    const bool wasGrid = gridShown();
    m_grid = grid;
    QPageLayout layout = m_job.Geometry().Layout();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    if (gridShown()) {
        // One sheet holds the grid: the pages and the gaps around them.
        const QSizeF page = pagePixels();
        const double dpi = m_preview->logicalDpiX();
        // The sheet in screen pixels, turned into inches through the preview's dpi. Example: 3×1
        // pages of 816×1056 give 3·826+10 = 2488 by 1066+10 = 1076.
        const QSizeF sheet(grid.width() * (page.width() + 10) + 10, grid.height() * (page.height() + 10) + 10);
        layout.setOrientation(QPageLayout::Portrait);
        layout.setPageSize(QPageSize(sheet / dpi, QPageSize::Inch, QString(), QPageSize::ExactMatch));
        // m_shown is clamped so the last grid is full: 10 pages in a 4×2 grid allow 1 to 3.
        m_shown = std::clamp(current, 1, std::max(1, PageCount() - grid.width() * grid.height() + 1));
    }
    m_printer->setPageLayout(layout);
    m_images.clear();
    // {0, -1} is an empty range, so renderWhenNeeded sees every wanted page as undrawn.
    m_drawn = {0, -1};
    m_preview->updatePreview();
    // On leaving the grid, the preview returns to the page that led the grid.
    if (wasGrid && !gridShown())
        m_preview->setCurrentPage(current);
}

// The percent that fits a page into `area` less a 20-pixel border. Example: area 1000×700, page
// 816×1056 gives page width floor(98000/816) = 120, entire page min(120, floor(68000/1056) = 64) =
// 64, and two pages floor(97000/1632) = 59. The result is kept within 10 to 1000.
int PreviewDialog::ComputedZoom(int entry, const QSizeF& area, const QSizeF& page)
{
    if (page.width() <= 0 || page.height() <= 0)
        return 100;
    const double pageWidth = std::floor((area.width() - 20) * 100 / page.width());
    double zoom = pageWidth;
    if (entry == kEntirePage)
        zoom = std::min(pageWidth, std::floor((area.height() - 20) * 100 / page.height()));
    else if (entry == kTwoPages)
        zoom = std::floor((area.width() - 30) * 100 / (2 * page.width()));
    return std::clamp(static_cast<int>(zoom), 10, 1000);
}

QSizeF PreviewDialog::pagePixels() const
{
    // The sheet in inches times the horizontal screen dpi, used for both axes.
    return m_job.Geometry().Sheet() * m_preview->logicalDpiX();
}

std::pair<int, int> PreviewDialog::wantedPages() const
{
    // In grid mode the wanted range is the pages on the sheet. Otherwise it runs from one page
    // before the current page to twice the number of pages that fit the preview's height after it.
    // Example: a 1056-pixel page at 75% is 792 pixels; in a 700-pixel preview, page 5 wants 4 to
    // 7.
    if (gridShown())
        return {m_shown, std::min(PageCount(), m_shown + m_grid.width() * m_grid.height() - 1)};
    const double pageHeight = pagePixels().height() * m_zoom / 100.0;
    const int shown = pageHeight > 0 ? static_cast<int>(std::ceil(m_preview->height() / pageHeight)) : 1;
    const int current = CurrentPage();
    return {std::max(1, current - 1), std::min(PageCount(), current + 2 * std::max(1, shown))};
}

void PreviewDialog::paintPages(QPrinter* printer)
{
    QPainter painter(printer);
    const QRectF sheet = printer->pageLayout().fullRectPixels(printer->resolution());
    // Screen resolution: the preview's images are as sharp as the screen shows them at 100%.
    const double dpi = logicalDpiX();
    if (gridShown()) {
        paintGrid(painter, dpi);
        m_renderQueued = false;
        return;
    }
    keepImages(1);
    // Every PDF page still gets a printer page, which keeps the preview's numbering and scroll
    // length right. Only pages inside m_drawn get an image; the others stay blank.
    for (int page = 1; page <= PageCount(); ++page) {
        if (page > 1)
            printer->newPage();
        if (page < m_drawn.first || page > m_drawn.second)
            continue;
        if (!m_images.contains(page)) {
            const QSizeF points = m_document.pagePointSize(page - 1);
            // Rendered at screen dpi from the page's size in points, then stretched over the whole
            // sheet.
            m_images.insert(page, m_document.render(page - 1, (points * dpi / 72).toSize()));
        }
        painter.drawImage(sheet, m_images.value(page));
    }
    // Clearing the flag lets the next move outside the drawn range queue another repaint.
    m_renderQueued = false;
}

// A new scale invalidates every cached image. Then m_drawn becomes the wanted range, and images
// outside it are dropped, so the cache never holds more than that range.
void PreviewDialog::keepImages(double scale)
{
    if (scale != m_imageScale) {
        m_images.clear();
        m_imageScale = scale;
    }
    m_drawn = wantedPages();
    for (auto it = m_images.begin(); it != m_images.end();) {
        if (it.key() < m_drawn.first || it.key() > m_drawn.second)
            it = m_images.erase(it);
        else
            ++it;
    }
}

void PreviewDialog::paintGrid(QPainter& painter, double dpi)
{
    // Small pages are drawn from small images: the grid's pages are seen at the zoom.
    const double scale = std::min(1.0, 2 * m_zoom / 100.0);
    keepImages(scale);
    const QSizeF page = pagePixels();
    // Slot positions are worked out in preview pixels; this ratio maps them to the painted
    // device's dpi.
    const double ratio = painter.device()->logicalDpiX() / m_preview->logicalDpiX();
    painter.fillRect(QRectF(QPointF(), QSizeF(painter.device()->width(), painter.device()->height())),
                     palette().color(QPalette::Mid));
    for (int slot = 0; slot < m_grid.width() * m_grid.height(); ++slot) {
        const int number = m_shown + slot;
        // Past the last page the remaining slots keep the background colour.
        if (number > PageCount())
            break;
        const QRectF target(QPointF(10 + (slot % m_grid.width()) * (page.width() + 10),
                                    10 + (slot / m_grid.width()) * (page.height() + 10)) *
                                ratio,
                            page * ratio);
        if (!m_images.contains(number)) {
            const QSizeF points = m_document.pagePointSize(number - 1);
            m_images.insert(number, m_document.render(number - 1, (points * dpi * scale / 72).toSize()));
        }
        painter.fillRect(target, Qt::white);
        painter.drawImage(target, m_images.value(number));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(target);
    }
}

// Queues a repaint only when the wanted range reaches beyond the drawn one and none is queued yet.
// m_renderQueued, cleared by each paint, keeps at most one queued.
void PreviewDialog::renderWhenNeeded()
{
    const std::pair<int, int> wanted = wantedPages();
    if (m_renderQueued || (wanted.first >= m_drawn.first && wanted.second <= m_drawn.second))
        return;
    m_renderQueued = true;
    // Not from within the preview's own signal, which this would re-enter.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A paint that ran in the meantime has already cleared the flag, and then the repaint
            // is skipped.
            if (m_renderQueued)
                m_preview->updatePreview();
        },
        Qt::QueuedConnection);
}

void PreviewDialog::goToPage(int page)
{
    // In grid mode the first page is clamped so the grid stays full, and the sheet is repainted
    // only when it moves.
    if (gridShown()) {
        const int shown = std::clamp(page, 1, std::max(1, PageCount() - m_grid.width() * m_grid.height() + 1));
        if (shown != m_shown) {
            m_shown = shown;
            m_preview->updatePreview();
        }
    } else {
        m_preview->setCurrentPage(std::clamp(page, 1, std::max(1, PageCount())));
    }
    refreshControls();
}

void PreviewDialog::pageTyped()
{
    bool ok = false;
    const int page = m_page->text().toInt(&ok);
    // A number past the end is clamped by goToPage.
    if (ok && page > 0)
        goToPage(page);
}

void PreviewDialog::zoomChosen()
{
    const int entry = m_zoomList->currentData().toInt();
    // Only the two-pages entry switches to facing view; positive entries are percents used as they
    // are.
    m_preview->setViewMode(entry == kTwoPages ? QPrintPreviewWidget::FacingPagesView
                                              : QPrintPreviewWidget::SinglePageView);
    applyZoom(entry > 0 ? entry : ComputedZoom(entry, m_preview->size(), pagePixels()));
}

void PreviewDialog::applyZoom(int zoom)
{
    m_zoom = std::clamp(zoom, 10, 1000);
    // The grid is rebuilt for the new zoom before the widget rescales.
    layoutGrid();
    m_preview->setZoomFactor(m_zoom / 100.0);
    refreshControls();
}

void PreviewDialog::stepZoom(int direction)
{
    // Steps to the next larger or smaller entry of kZoomSteps, even from a computed zoom between
    // steps: 64 goes up to 75 or down to 50. Going up from 500 or down from 10 does nothing.
    // kZoomSteps must stay sorted for upper_bound and lower_bound.
    int next = -1;
    if (direction > 0) {
        const auto above = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom);
        if (above != kZoomSteps.end())
            next = *above;
    } else {
        const auto below = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom);
        if (below != kZoomSteps.begin())
            next = *(below - 1);
    }
    if (next < 0)
        return;
    // A step always leaves facing view. The combo box can show the step because every step is one
    // of its entries.
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_zoomList->setCurrentIndex(m_zoomList->findData(next));
    applyZoom(next);
}

void PreviewDialog::print()
{
    // The dialog closes only once the job has printed; a cancel or a failure keeps it open.
    if (m_job.Print(this, CurrentPage()) == PrintJob::Outcome::Printed)
        accept();
}

void PreviewDialog::refreshControls()
{
    renderWhenNeeded();
    const int page = CurrentPage();
    // Facing pages show the last two together.
    const int lastSlot = gridShown() ? PageCount() - m_grid.width() * m_grid.height() + 1
                         : m_preview->viewMode() == QPrintPreviewWidget::FacingPagesView ? PageCount() - 1
                                                                                         : PageCount();
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < lastSlot);
    m_last->setEnabled(page < lastSlot);
    m_zoomIn->setEnabled(m_zoom < kZoomSteps.back());
    m_zoomOut->setEnabled(m_zoom > kZoomSteps.front());
    // The box is left alone while the user is typing the same number, so the cursor is not moved.
    if (!m_page->hasFocus() || m_page->text().toInt() != page)
        m_page->setText(QString::number(page));
}

void PreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Computed zoom entries (negative data) are recomputed for the new size; a fixed percent only
    // needs a new grid.
    if (m_zoomList->currentData().toInt() < 0)
        zoomChosen();
    else
        layoutGrid();
}
