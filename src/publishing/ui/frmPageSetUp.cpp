/*
 * Lays out the page set-up dialog in twips through Place and Pixels, owns the PageSetupModel it
 * edits and wires each control to it. The paper list, the orientation options and the PageGrid all
 * work on m_model. Each change goes to the model first, and grdPage->Redraw then reads the new
 * drawing back. Save is called only from cmdOK_Click. The model lives as long as the dialog, so
 * Model() still gives its values after the dialog closes.
 */
#include "publishing/ui/frmPageSetUp.h"

#include "core/ui/Twips.h"
#include "publishing/ui/PageGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A small sheet of paper, upright or lying, with a few lines of text on it.
QPixmap SheetPicture(QSize size)
{
    QPixmap picture(size);
    // A transparent background leaves only the sheet itself visible.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // The rectangle is shrunk by one pixel so the pen's right and bottom lines stay inside the
    // pixmap.
    const QRect sheet = picture.rect().adjusted(0, 0, -1, -1);
    painter.drawRect(sheet);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // The margin is a sixth of the width, at least 3 pixels, and lines are 4 pixels apart; a sheet
    // 32 pixels wide gets a margin of 5.
    const int margin = std::max(3, sheet.width() / 6);
    for (int y = sheet.top() + margin; y < sheet.bottom() - margin / 2; y += 4)
        painter.drawLine(sheet.left() + margin, y, sheet.right() - margin, y);
    return picture;
}

}  // namespace

frmPageSetUp::frmPageSetUp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPageSetUp"));
    setWindowTitle(QStringLiteral("Page Set Up"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraGrid = new QGroupBox(this);
    fraGrid->setObjectName(QStringLiteral("fraGrid"));
    // Place takes twips: left, top, width, height.
    Place(fraGrid, 120, 120, 5535, 5655);
    Picture1 = new QWidget(fraGrid);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    QPalette grey = Picture1->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    Picture1->setPalette(grey);
    // A grey square kSquare twips wide behind the drawing; grdPage is its child, and Redraw places
    // it within the square as the model says.
    Place(Picture1, 240, 360, PageSetupModel::kSquare, PageSetupModel::kSquare);
    // m_model is built before the constructor body runs, so the grid can hold a reference to it.
    grdPage = new PageGrid(m_model, Picture1);

    fraPaper = new QGroupBox(QStringLiteral("Paper"), this);
    fraPaper->setObjectName(QStringLiteral("fraPaper"));
    Place(fraPaper, 120, 5880, 2655, 1335);
    cboType = new QComboBox(fraPaper);
    cboType->setObjectName(QStringLiteral("cboType"));
    for (const PageSetupModel::Paper& paper : PageSetupModel::Papers())
        cboType->addItem(paper.name, paper.code);
    cboType->move(Pixels(this, 240), Pixels(this, 480, Qt::Vertical));
    cboType->setFixedWidth(Pixels(this, 2175));

    fraOrientation = new QGroupBox(QStringLiteral("Orientation"), this);
    fraOrientation->setObjectName(QStringLiteral("fraOrientation"));
    Place(fraOrientation, 2880, 5880, 2775, 1335);
    // The two pictures swap the same sides, portrait short by long and landscape long by short,
    // and the one for the other orientation is hidden.
    const int shortSide = Pixels(this, 480);
    const int longSide = Pixels(this, 660);
    picPortrait = new QLabel(fraOrientation);
    picPortrait->setObjectName(QStringLiteral("picPortrait"));
    picPortrait->setPixmap(SheetPicture({shortSide, longSide}));
    picPortrait->setGeometry(Pixels(this, 480), Pixels(this, 400, Qt::Vertical), shortSide, longSide);
    picLandscape = new QLabel(fraOrientation);
    picLandscape->setObjectName(QStringLiteral("picLandscape"));
    picLandscape->setPixmap(SheetPicture({longSide, shortSide}));
    picLandscape->setGeometry(Pixels(this, 360), Pixels(this, 480, Qt::Vertical), longSide, shortSide);
    optPotrait = new QRadioButton(QStringLiteral("Portrait"), fraOrientation);
    optPotrait->setObjectName(QStringLiteral("optPotrait"));
    // Wide enough for the captions in the desktop's font, right of the drawings.
    Place(optPotrait, 1140, 360, 1575, 255);
    optLandscape = new QRadioButton(QStringLiteral("Landscape"), fraOrientation);
    optLandscape->setObjectName(QStringLiteral("optLandscape"));
    Place(optLandscape, 1140, 720, 1575, 375);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    Place(cmdOK, 2280, 7320, 1467, 375);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Place(cmdCancel, 3960, 7320, 1467, 375);
    setFixedSize(Pixels(this, 5895), Pixels(this, 7920, Qt::Vertical));

    // The values as read: the stored orientation and paper shown. A paper code not in the list
    // selects no entry and is kept as it was read.
    (m_model.mblnPortrait ? optPotrait : optLandscape)->setChecked(true);
    cboType->setCurrentIndex(m_model.PaperIndex());
    picPortrait->setVisible(m_model.mblnPortrait);
    picLandscape->setVisible(!m_model.mblnPortrait);
    grdPage->Redraw();

    // activated fires only on a user's choice, not on the setCurrentIndex above, so opening the
    // dialog does not select the stored paper again.
    connect(cboType, &QComboBox::activated, this, &frmPageSetUp::cboType_Click);
    // clicked, unlike toggled, is not emitted by the setChecked above.
    connect(optPotrait, &QRadioButton::clicked, this, &frmPageSetUp::optPotrait_Click);
    connect(optLandscape, &QRadioButton::clicked, this, &frmPageSetUp::optLandscape_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmPageSetUp::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPageSetUp::cmdCancel_Click);
}

void frmPageSetUp::Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(Pixels(this, left), Pixels(this, top, Qt::Vertical), Pixels(this, width),
                        Pixels(this, height, Qt::Vertical));
}

void frmPageSetUp::cboType_Click()
{
    // An index of -1 reaches the model as it is when no entry is selected.
    m_model.SelectPaper(cboType->currentIndex());
    grdPage->Redraw();
}

void frmPageSetUp::optPotrait_Click()
{
    OrientationChanged();
}

void frmPageSetUp::optLandscape_Click()
{
    OrientationChanged();
}

void frmPageSetUp::OrientationChanged()
{
    // Portrait is read as "not landscape", so the landscape option alone decides.
    const bool portrait = !optLandscape->isChecked();
    picPortrait->setVisible(portrait);
    picLandscape->setVisible(!portrait);
    // The pictures change first, then the model, then the drawing is read back from it.
    m_model.SetPortrait(portrait);
    grdPage->Redraw();
}

void frmPageSetUp::cmdOK_Click()
{
    // Save runs before accept, so the caller finds the values stored once the dialog returns.
    m_model.Save();
    accept();
}

void frmPageSetUp::cmdCancel_Click()
{
    reject();
}
