#include "reports/BarRect.h"

#include <QtTest>

// The advancement bar's frame in its cell.
class tst_BarRect : public QObject
{
    Q_OBJECT

private slots:
    void frame_data();
    void frame();
};

void tst_BarRect::frame_data()
{
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<double>("p");
    QTest::addColumn<QRect>("frame");
    // Cell 0..90 wide: the bar starts at 30 and reaches 30 + 60 p - 5.
    QTest::newRow("full") << QRect(0, 0, 90, 20) << 1.0 << QRect(30, 2, 55, 15);
    QTest::newRow("half") << QRect(0, 0, 90, 20) << 0.5 << QRect(30, 2, 25, 15);
    QTest::newRow("zero stub") << QRect(0, 0, 90, 20) << 0.0 << QRect(30, 2, 3, 15);
    // 10 + 80 / 3 = 36.67 starts at 37; 36.67 + 53.33 * 0.25 - 5 = 45 ends at 45.
    QTest::newRow("offset") << QRect(10, 5, 80, 18) << 0.25 << QRect(37, 7, 8, 13);
    // A quarter of a cell R wide ends at R / 2 - 5: halves go to the even pixel, 17.5 to 18 and
    // 20.5 to 20.
    QTest::newRow("half up to even") << QRect(0, 0, 45, 20) << 0.25 << QRect(15, 2, 3, 15);
    QTest::newRow("half down to even") << QRect(0, 0, 51, 20) << 0.25 << QRect(17, 2, 3, 15);
    QTest::newRow("small share is nothing") << QRect(0, 0, 90, 20) << 0.05 << QRect();
    QTest::newRow("frame alone") << QRect(0, 0, 90, 20) << 7.0 / 60 << QRect(30, 2, 2, 15);
    QTest::newRow("no width") << QRect(0, 0, 0, 20) << 1.0 << QRect();
    QTest::newRow("no height") << QRect(0, 0, 90, 4) << 1.0 << QRect();
}

void tst_BarRect::frame()
{
    QFETCH(QRect, cell);
    QFETCH(double, p);
    QTEST(barRect(cell, p), "frame");
}

QTEST_APPLESS_MAIN(tst_BarRect)
#include "tst_BarRect.moc"
