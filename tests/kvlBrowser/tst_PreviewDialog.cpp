#include "kvlBrowser/PreviewDialog.h"
#include "kvlBrowser/PrintJob.h"

#include <QBuffer>
#include <QComboBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Letter sheets, each with its number in large type.
QByteArray Pages(int count)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    for (int page = 1; page <= count; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter,
                         QStringLiteral("Page %1").arg(page));
    }
    return pdf;
}

// The grid's slots, found as the box of the white pages on the sheet, that hold dark pixels (the
// page number) inside their frame.
int SlotsWithText(const QImage& shot, const QSize& grid)
{
    QRect pages;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == Qt::white)
                pages |= QRect(x, y, 1, 1);
    if (pages.isEmpty())
        return 0;
    int found = 0;
    for (int slot = 0; slot < grid.width() * grid.height(); ++slot) {
        const int column = slot % grid.width();
        const int row = slot / grid.width();
        const QRect cell(pages.left() + column * pages.width() / grid.width(),
                         pages.top() + row * pages.height() / grid.height(), pages.width() / grid.width(),
                         pages.height() / grid.height());
        bool text = false;
        for (int y = cell.top() + 3; y < cell.bottom() - 3 && !text; ++y)
            for (int x = cell.left() + 3; x < cell.right() - 3 && !text; ++x)
                text = qGray(shot.pixel(x, y)) < 128;
        found += text ? 1 : 0;
    }
    return found;
}

PrintTemplateValues Letter()
{
    PrintTemplateValues values;
    values.Orientation = QStringLiteral("portrait");
    values.PageWidth = 850;
    values.PageHeight = 1100;
    values.MarginLeft = values.MarginRight = values.MarginTop = values.MarginBottom = 50;
    return values;
}

}  // namespace

// The print preview's page grid: at a small zoom as many pages as fit side by side and in rows,
// paged through by the same buttons and keys; back to one page under the other when zoomed in.
class tst_PreviewDialog : public QObject
{
    Q_OBJECT

private slots:
    void gridSlots_data();
    void gridSlots();
    void gridAtSmallZoom();
};

void tst_PreviewDialog::gridSlots_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QSize>("grid");
    // Letter at 96 dots per inch: 816 x 1056 pixels, 10 pixels apart.
    QTest::newRow("75%: one") << QSizeF(900, 700) << 75 << QSize(1, 1);
    QTest::newRow("50%: two across") << QSizeF(900, 700) << 50 << QSize(2, 1);
    QTest::newRow("25%") << QSizeF(900, 700) << 25 << QSize(4, 2);
    QTest::newRow("10%") << QSizeF(900, 700) << 10 << QSize(10, 6);
    QTest::newRow("no area") << QSizeF(0, 0) << 10 << QSize(1, 1);
}

void tst_PreviewDialog::gridSlots()
{
    QFETCH(QSizeF, area);
    QFETCH(int, zoom);
    QFETCH(QSize, grid);
    QCOMPARE(PreviewDialog::GridSlots(area, QSizeF(816, 1056), zoom), grid);
}

void tst_PreviewDialog::gridAtSmallZoom()
{
    const QByteArray pdf = Pages(7);
    const PrintTemplateValues values = Letter();
    const PageGeometry geometry(values, QMarginsF());
    CapturedPage page;
    page.content = pdf;
    page.pageCount = 7;
    const PrintJob job(values, geometry, page);
    PreviewDialog dialog(job, pdf);
    dialog.resize(700, 700);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* preview = dialog.findChild<QPrintPreviewWidget*>(QStringLiteral("pvwPages"));
    auto* zoom = dialog.findChild<QComboBox*>(QStringLiteral("cboZoom"));
    auto* last = dialog.findChild<QToolButton*>(QStringLiteral("btnLast"));
    QCOMPARE(dialog.Grid(), QSize(1, 1));
    QCOMPARE(preview->pageCount(), 7);
    QTest::keyClick(&dialog, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(dialog.CurrentPage(), 2);

    // 25%: a grid of the pages from the one shown, on one sheet of the preview.
    zoom->setCurrentIndex(zoom->findData(25));
    emit zoom->activated(zoom->currentIndex());
    const QSize grid = dialog.Grid();
    QVERIFY2(grid.width() > 1 && grid.height() > 1, qPrintable(QString("%1x%2").arg(grid.width()).arg(grid.height())));
    const int cells = grid.width() * grid.height();
    QVERIFY(cells < 7);
    QCOMPARE(preview->pageCount(), 1);
    QCOMPARE(dialog.CurrentPage(), 2);
    // The last page ends the grid; the keys and buttons page through it.
    QTest::keyClick(&dialog, Qt::Key_End);
    QCOMPARE(dialog.CurrentPage(), 7 - cells + 1);
    QVERIFY(!last->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(dialog.CurrentPage(), 7 - cells);
    QVERIFY(last->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Home);
    QCOMPARE(dialog.CurrentPage(), 1);
    // The pages drawn are those of the grid: each slot of the sheet shows its page's number.
    QTRY_VERIFY2(SlotsWithText(preview->grab().toImage(), grid) == cells,
                 qPrintable(QString::number(SlotsWithText(preview->grab().toImage(), grid))));

    // 10%: every page fits; the grid has no empty row.
    QTest::keyClick(&dialog, Qt::Key_Minus);
    QCOMPARE(dialog.Zoom(), 10);
    QVERIFY(dialog.Grid().width() * dialog.Grid().height() >= 7);
    QVERIFY(dialog.Grid().width() * (dialog.Grid().height() - 1) < 7);
    QCOMPARE(dialog.CurrentPage(), 1);

    // Zoomed in again: one page under the other, at the page the grid started with.
    QTest::keyClick(&dialog, Qt::Key_End);
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(&dialog, Qt::Key_Plus);
    QCOMPARE(dialog.Zoom(), 75);
    QCOMPARE(dialog.Grid(), QSize(1, 1));
    QCOMPARE(preview->pageCount(), 7);
    QCOMPARE(dialog.CurrentPage(), 1);
}

QTEST_MAIN(tst_PreviewDialog)
#include "tst_PreviewDialog.moc"
