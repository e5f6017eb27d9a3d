// The page set-up dialog offscreen: what it shows from the section, borders dragged with the
// mouse, the orientation options, and OK and Cancel.

#include "TestEnvironment.h"

#include "core/ui/Twips.h"
#include "platform/Settings.h"
#include "publishing/ui/PageGrid.h"
#include "publishing/ui/frmPageSetUp.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using Stored = QMap<QString, QString>;

namespace {

const QStringList kKeys{"Name",      "FooterHeight", "HeaderHeight", "MarginBottom",
                        "MarginTop", "MarginLeft",   "MarginRight",  "Orientation"};

void Store(const Stored& stored)
{
    for (auto it = stored.begin(); it != stored.end(); ++it)
        Settings::SaveSetting("PageSetUp", it.key(), it.value());
}

QStringList StoredValues()
{
    QStringList values;
    for (const QString& key : kKeys)
        values << Settings::GetSetting("PageSetUp", key, "<none>");
    return values;
}

// Drags a border of the drawing with the mouse from `from` to `to` (pixels of the drawing).
void Drag(QWidget* drawing, QPoint from, QPoint to)
{
    QTest::mousePress(drawing, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, drawing->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(drawing, &move);
    QTest::mouseRelease(drawing, Qt::LeftButton, {}, to);
}

}  // namespace

class tst_frmPageSetUp : public QObject
{
    Q_OBJECT

private slots:
    void shown_data();
    void shown();
    void dragBorder_data();
    void dragBorder();
    void landscape();
    void okAndCancel_data();
    void okAndCancel();
};

void tst_frmPageSetUp::shown_data()
{
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<int>("logged");
    QTest::newRow("empty section") << Stored{} << "A4" << true << 0;
    QTest::newRow("letter, landscape") << Stored{{"Name", "1"}, {"Orientation", "0"}} << "Letter" << false << 0;
    QTest::newRow("a code not listed") << Stored{{"Name", "8"}} << "" << true << 0;
    // Each bad key keeps its default and is logged; the others are read.
    QTest::newRow("garbage") << Stored{{"MarginLeft", "wide"}, {"FooterHeight", "99999"}, {"Orientation", "<b>"}}
                             << "A4" << true << 3;
}

void tst_frmPageSetUp::shown()
{
    QFETCH(Stored, stored);
    QFETCH(QString, paper);
    QFETCH(bool, portrait);
    QFETCH(int, logged);
    TestEnvironment env;
    Store(stored);
    frmPageSetUp dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QString("Page Set Up"));
    QCOMPARE(dialog.fraPaper->title(), QString("Paper"));
    QCOMPARE(dialog.fraOrientation->title(), QString("Orientation"));
    QCOMPARE(dialog.cmdOK->text(), QString("&OK"));
    QCOMPARE(dialog.cmdCancel->text(), QString("&Cancel"));
    QStringList entries;
    for (int i = 0; i < dialog.cboType->count(); ++i)
        entries << dialog.cboType->itemText(i) + "=" + dialog.cboType->itemData(i).toString();
    QCOMPARE(entries, QStringList({"A4=9", "B5=13", "DL Envelope=27", "Executive=7", "Legal=5", "Letter=1"}));
    QCOMPARE(dialog.cboType->currentText(), paper);
    QCOMPARE(dialog.optPotrait->isChecked(), portrait);
    QCOMPARE(dialog.optLandscape->isChecked(), !portrait);
    QVERIFY(dialog.optPotrait->isEnabled() && dialog.optLandscape->isEnabled());
    QCOMPARE(dialog.picPortrait->isVisible(), portrait);
    QCOMPARE(dialog.picLandscape->isVisible(), !portrait);
    QCOMPARE(env.BugLogEntries(), logged);

    // The grey square of 5000 twips holds the drawing at the orientation's place and size.
    QCOMPARE(dialog.Picture1->width(), Pixels(&dialog, 5000));
    const QRect place = portrait ? QRect(840, 480, 3000, 4000) : QRect(480, 840, 4000, 3000);
    QCOMPARE(dialog.grdPage->geometry(),
             QRect(Pixels(&dialog, place.x()), Pixels(&dialog, place.y(), Qt::Vertical), Pixels(&dialog, place.width()),
                   Pixels(&dialog, place.height(), Qt::Vertical)));
    if (stored.isEmpty()) {
        QCOMPARE(dialog.Model().mdblMarginLeft, 15.75);
        QCOMPARE(dialog.Model().mdblFooterHeight, 25.61);
    }
}

void tst_frmPageSetUp::dragBorder_data()
{
    QTest::addColumn<bool>("column");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("toShare");  // where the border is dropped, share of the drawing
    QTest::addColumn<double>("share");    // the share of W or H the row or column keeps
    // The left margin: 40 % stops at 30 %, 1 % gives 2 %, past the drawing's edge as far as 30 %.
    QTest::newRow("left margin to 40 %") << true << 0 << 0.40 << 0.30;
    QTest::newRow("left margin to 1 %") << true << 0 << 0.01 << 0.02;
    QTest::newRow("left margin past the edge") << true << 0 << 1.5 << 0.30;
    QTest::newRow("left margin past the left edge") << true << 0 << -0.5 << 0.02;
    // The right margin, by the border between text and margin.
    QTest::newRow("right margin to 50 %") << true << 1 << 0.50 << 0.30;
    QTest::newRow("top margin to 20 %") << false << 0 << 0.20 << 0.10;
    QTest::newRow("header to 5 %") << false << 1 << 0.07 << 0.05;
}

void tst_frmPageSetUp::dragBorder()
{
    QFETCH(bool, column);
    QFETCH(int, index);
    QFETCH(double, toShare);
    QFETCH(double, share);
    TestEnvironment env;
    frmPageSetUp dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    PageGrid* drawing = dialog.grdPage;
    const PageSetupModel::Drawing& grid = dialog.Model().grdPage;

    // The border's place in pixels, and the pointer changes over it.
    int twips = 0;
    for (int i = 0; i <= index; ++i)
        twips += column ? grid.colWidth[i] : grid.rowHeight[i];
    const double across = column ? drawing->width() : drawing->height();
    const int at = static_cast<int>(twips * across / (column ? 3000 : 4000));
    const QPoint from = column ? QPoint(at, drawing->height() / 2) : QPoint(drawing->width() / 2, at);
    QTest::mouseMove(drawing, from);
    QCOMPARE(drawing->cursor().shape(), column ? Qt::SplitHCursor : Qt::SplitVCursor);

    const int target = static_cast<int>(std::lround(toShare * across));
    Drag(drawing, from, column ? QPoint(target, from.y()) : QPoint(from.x(), target));
    // The right margin is the column after the dragged border.
    const int kept = column ? grid.colWidth[index == 1 ? 2 : 0] : grid.rowHeight[index];
    const int whole = column ? 3000 : 4000;
    QVERIFY2(std::abs(kept - share * whole) <= whole * 0.01,
             qPrintable(QString("%1 twips of %2").arg(kept).arg(whole)));
    // The bands still fill the drawing.
    QCOMPARE(grid.colWidth[0] + grid.colWidth[1] + grid.colWidth[2], 3000);
    QCOMPARE(grid.rowHeight[0] + grid.rowHeight[1] + grid.rowHeight[2] + grid.rowHeight[3] + grid.rowHeight[4], 4000);
    // The value behind it follows the drawing.
    const double page = column ? 11906 / 56.7 : 16838 / 56.7;
    const double value = column ? (index == 0 ? dialog.Model().mdblMarginLeft : dialog.Model().mdblMarginRight)
                                : (index == 0 ? dialog.Model().mdblMarginTop : dialog.Model().mdblHeaderHeight);
    QCOMPARE(qRound(value * 100), qRound(kept * page / whole * 100));

    // Away from every border the pointer is the usual one.
    QTest::mouseMove(drawing, QPoint(drawing->width() / 2 + 1, drawing->height() / 2 + 1));
    QCOMPARE(drawing->cursor().shape(), Qt::ArrowCursor);
}

void tst_frmPageSetUp::landscape()
{
    TestEnvironment env;
    frmPageSetUp dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.optLandscape, Qt::LeftButton);
    QVERIFY(!dialog.Model().mblnPortrait);
    QCOMPARE(dialog.Model().grdPage.place, QRect(480, 840, 4000, 3000));
    QCOMPARE(dialog.grdPage->size(), QSize(Pixels(&dialog, 4000), Pixels(&dialog, 3000, Qt::Vertical)));
    QVERIFY(dialog.picLandscape->isVisible());
    QVERIFY(!dialog.picPortrait->isVisible());
    // The same margin on a page lying down is a larger share of its height.
    QCOMPARE(dialog.Model().grdPage.rowHeight[0], qRound(3000 / (11906 / 56.7) * 7));

    QTest::mouseClick(dialog.optPotrait, Qt::LeftButton);
    QCOMPARE(dialog.Model().grdPage.place, QRect(840, 480, 3000, 4000));
    QVERIFY(dialog.picPortrait->isVisible());
    QVERIFY(!dialog.picLandscape->isVisible());
}

void tst_frmPageSetUp::okAndCancel_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void tst_frmPageSetUp::okAndCancel()
{
    QFETCH(bool, ok);
    TestEnvironment env;
    {
        frmPageSetUp dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }
    // Unchanged defaults as OK writes them.
    QCOMPARE(StoredValues(), QStringList({"9", "2561", "2000", "1671", "700", "1575", "1575", "-1"}));

    frmPageSetUp dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.cboType->setCurrentIndex(dialog.cboType->findText("Letter"));
    emit dialog.cboType->activated(dialog.cboType->currentIndex());
    QCOMPARE(dialog.Model().mintPaperSize, qint16(1));
    QTest::mouseClick(dialog.optLandscape, Qt::LeftButton);
    QTest::mouseClick(ok ? dialog.cmdOK : dialog.cmdCancel, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(ok ? QDialog::Accepted : QDialog::Rejected));
    if (ok)
        QCOMPARE(StoredValues(), QStringList({"1", "2561", "2000", "1671", "700", "1575", "1575", "0"}));
    else
        QCOMPARE(StoredValues(), QStringList({"9", "2561", "2000", "1671", "700", "1575", "1575", "-1"}));
}

QTEST_MAIN(tst_frmPageSetUp)
#include "tst_frmPageSetUp.moc"
