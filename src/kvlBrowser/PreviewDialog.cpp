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
    connect(m_page, &QLineEdit::returnPressed, this, &PreviewDialog::pageTyped);

    Shortcut(this, {QKeySequence(Qt::ALT | Qt::Key_I)}, [this] { print(); });
    Shortcut(this, {QKeySequence(Qt::ALT | Qt::Key_F)}, [this] { reject(); });
    Shortcut(this, {QKeySequence(Qt::ALT | Qt::Key_Left)}, [this] { goToPage(CurrentPage() - 1); });
    Shortcut(this, {QKeySequence(Qt::ALT | Qt::Key_Right)}, [this] { goToPage(CurrentPage() + 1); });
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
    return std::clamp(m_preview->currentPage(), 1, std::max(1, PageCount()));
}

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
    return m_job.Geometry().Sheet() * m_preview->logicalDpiX();
}

std::pair<int, int> PreviewDialog::wantedPages() const
{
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
    m_drawn = wantedPages();
    for (auto it = m_images.begin(); it != m_images.end();) {
        if (it.key() < m_drawn.first || it.key() > m_drawn.second)
            it = m_images.erase(it);
        else
            ++it;
    }
    for (int page = 1; page <= PageCount(); ++page) {
        if (page > 1)
            printer->newPage();
        if (page < m_drawn.first || page > m_drawn.second)
            continue;
        if (!m_images.contains(page)) {
            const QSizeF points = m_document.pagePointSize(page - 1);
            m_images.insert(page, m_document.render(page - 1, (points * dpi / 72).toSize()));
        }
        painter.drawImage(sheet, m_images.value(page));
    }
    m_renderQueued = false;
}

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
            if (m_renderQueued)
                m_preview->updatePreview();
        },
        Qt::QueuedConnection);
}

void PreviewDialog::goToPage(int page)
{
    m_preview->setCurrentPage(std::clamp(page, 1, std::max(1, PageCount())));
    refreshControls();
}

void PreviewDialog::pageTyped()
{
    bool ok = false;
    const int page = m_page->text().toInt(&ok);
    if (ok && page > 0)
        goToPage(page);
}

void PreviewDialog::zoomChosen()
{
    const int entry = m_zoomList->currentData().toInt();
    m_preview->setViewMode(entry == kTwoPages ? QPrintPreviewWidget::FacingPagesView
                                              : QPrintPreviewWidget::SinglePageView);
    applyZoom(entry > 0 ? entry : ComputedZoom(entry, m_preview->size(), pagePixels()));
}

void PreviewDialog::applyZoom(int zoom)
{
    m_zoom = std::clamp(zoom, 10, 1000);
    m_preview->setZoomFactor(m_zoom / 100.0);
    refreshControls();
}

void PreviewDialog::stepZoom(int direction)
{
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
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_zoomList->setCurrentIndex(m_zoomList->findData(next));
    applyZoom(next);
}

void PreviewDialog::print()
{
    if (m_job.Print(this, CurrentPage()) == PrintJob::Outcome::Printed)
        accept();
}

void PreviewDialog::refreshControls()
{
    renderWhenNeeded();
    const int page = CurrentPage();
    // Facing pages show the last two together.
    const int lastSlot = m_preview->viewMode() == QPrintPreviewWidget::FacingPagesView ? PageCount() - 1 : PageCount();
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < lastSlot);
    m_last->setEnabled(page < lastSlot);
    m_zoomIn->setEnabled(m_zoom < kZoomSteps.back());
    m_zoomOut->setEnabled(m_zoom > kZoomSteps.front());
    if (!m_page->hasFocus() || m_page->text().toInt() != page)
        m_page->setText(QString::number(page));
}

void PreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_zoomList->currentData().toInt() < 0)
        zoomChosen();
}
