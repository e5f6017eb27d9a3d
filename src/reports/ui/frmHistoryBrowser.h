#pragma once

#include <QDialog>

#include <memory>

class HistoryBrowser;
class IControl;
class QAction;
class QComboBox;
class QStatusBar;
class QToolBar;

// The daily history window: the pages of one test plan's history, one series at a time, in the
// window's own print and preview control, with a tool bar to browse, save, print and export them.
class frmHistoryBrowser : public QDialog
{
    Q_OBJECT

public:
    // Loads the history of the test plan that holds `selectedNodeKey`. When the control cannot be
    // had or the key names no test plan, the window has said so and Loaded() is false.
    explicit frmHistoryBrowser(const QString& selectedNodeKey, QWidget* parent = nullptr);
    ~frmHistoryBrowser() override;

    // Makes the main window's daily history command open this window modally for the selected node.
    static void Install();

    bool Loaded() const { return m_loaded; }
    HistoryBrowser* Browser() const { return m_browser.get(); }
    QToolBar* tlbWeb() const { return m_toolbar; }
    QToolBar* tlbClose() const { return m_closeBar; }
    QComboBox* cboReport() const { return m_report; }
    QWidget* wbbWebBrowser() const { return m_controlWidget; }
    QStatusBar* staWebBrowser() const { return m_statusBar; }

    // The tool bar's commands by button key.
    void tlbWeb_ButtonClick(const QString& key);

private:
    void BuildToolbars();
    void Form_Load(const QString& selectedNodeKey);
    void cboReport_Click(int index);
    void UpdateView();
    QAction* Button(const QString& key) const;

    std::unique_ptr<HistoryBrowser> m_browser;
    QWidget* m_controlWidget = nullptr;
    IControl* m_control = nullptr;
    QToolBar* m_toolbar = nullptr;
    QToolBar* m_closeBar = nullptr;
    QComboBox* m_report = nullptr;
    QStatusBar* m_statusBar = nullptr;
    bool m_loaded = false;
};
