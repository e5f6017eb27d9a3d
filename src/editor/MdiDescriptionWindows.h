#pragma once

#include "core/services/DescriptionWindows.h"

#include <QObject>

class QMdiArea;
class QMdiSubWindow;
class frmDescription;

// Description windows as tabs of the main window's MDI area. Installs itself while it lives and
// keeps the active description window in step with the area's current tab, which stays set while
// a dialog is the active window.
class MdiDescriptionWindows : public QObject, public DescriptionWindows
{
    Q_OBJECT

public:
    explicit MdiDescriptionWindows(QMdiArea* area);
    ~MdiDescriptionWindows() override;

    DescriptionForm* Create() override;
    void Activate(DescriptionForm* form) override;
    void Show(DescriptionForm* form) override;
    void Unload(DescriptionForm* form) override;
    void SetProgressVisible(bool visible) override;
    void SetProgressValue(int value) override;
    void DefaultMousePointer() override;
    void RefreshProperties() override;
    void RefreshTabs() override;
    void DownLoadPicture(QString& html, const QString& idItem, int kind) override;
    HtmlSanitizer::Result Sanitized(const QString& html, const QString& idItem, int kind) override;

private:
    void FollowCurrentWindow();
    // The area's tabs read "&" as a shortcut mark: a title holding one is shown as typed.
    void ShowTitlesAsTyped();
    QMdiSubWindow* SubWindow(DescriptionForm* form) const;

    QMdiArea* m_area;
};
