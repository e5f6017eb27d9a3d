#pragma once

#include "reports/OutlineReport.h"

#include <QDialog>

#include <memory>

class OutlineGridView;
class QStatusBar;
class QToolBar;
class QToolButton;
class ReportGridModel;
class ReportOutput;

// The window shared by the progress and execution-time reports: the read-only outline grid, the
// tool bar that prints, previews and exports it, Close, and F12/F11 to expand or collapse all.
class OutlineReportWindow : public QDialog
{
    Q_OBJECT

public:
    ~OutlineReportWindow() override;

    OutlineReport& Report() const { return *m_report; }
    OutlineGridView* Grid() const { return m_grid; }
    QToolBar* tlbProgress() const { return m_toolbar; }
    QToolBar* tlbClose() const { return m_closeBar; }
    QStatusBar* staStatusBar() const { return m_statusBar; }

    // Print, preview and the Export button itself: the printer check first.
    void tlbProgress_ButtonClick(const QString& key);
    void tlbProgress_ButtonMenuClick(const QString& key);
    void ExpandAllRows();
    void CollapseAllRows();

protected:
    struct Setup
    {
        QString name;
        QString caption;
        QString gridName;
        QString noPrinter;
        QString page;
        int headerTemplate;
        int footerTemplate;
        bool barBeside;
    };
    OutlineReportWindow(OutlineReport::Kind kind, const Setup& setup, const QString& selectedNodeKey,
                        QWidget* parent);

private:
    void BuildToolbars();
    void Form_Load();
    void TakeViewWidth();

    Setup m_setup;
    std::unique_ptr<OutlineReport> m_report;
    std::unique_ptr<ReportOutput> m_output;
    ReportGridModel* m_model;
    OutlineGridView* m_grid;
    QToolBar* m_toolbar;
    QToolButton* m_export;
    QToolBar* m_closeBar;
    QStatusBar* m_statusBar;
};
