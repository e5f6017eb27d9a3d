#pragma once

#include "publishing/PageSetupModel.h"

#include <QDialog>

class PageGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// "Page Set Up": the paper, the orientation and a drawing of the page whose margin, header and
// footer borders the user drags. Opened modally with no arguments; OK stores the section that the
// next print or preview reads, Cancel stores nothing.
class frmPageSetUp : public QDialog
{
    Q_OBJECT

public:
    explicit frmPageSetUp(QWidget* parent = nullptr);

    const PageSetupModel& Model() const { return m_model; }

    QGroupBox* fraGrid;
    QWidget* Picture1;
    PageGrid* grdPage;
    QGroupBox* fraPaper;
    QComboBox* cboType;
    QGroupBox* fraOrientation;
    QLabel* picPortrait;
    QLabel* picLandscape;
    QRadioButton* optPotrait;
    QRadioButton* optLandscape;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cboType_Click();
    void optPotrait_Click();
    void optLandscape_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    // Both options run the same change.
    void OrientationChanged();
    // A widget at its place and size in twips.
    void Place(QWidget* widget, int left, int top, int width, int height);

    PageSetupModel m_model;
};
