#pragma once

#include "model/TestPlan.h"
#include "publishing/PageHistory.h"
#include "publishing/Publication.h"

#include <QDialog>
#include <functional>
#include <memory>

class IControl;
class PreviewOutline;
class QAction;
class QModelIndex;
class QSplitter;
class QStatusBar;
class QToolBar;
class QTreeView;

// "HTML Browser": the preview of one test plan. The outline on the left lists the plan, its
// sub-tests and procedures; a click writes that occurrence's own page into the temp folder (once
// per window) and shows it in the print and preview control on the right. The tool bar moves
// through the pages opened, prints and previews the page shown and opens the page set-up.
class frmWebBrowser : public QDialog
{
    Q_OBJECT

public:
    // The preview of the selected explorer node's test plan, loaded, as a modal window of `owner`.
    // Null when the print and preview control does not load (the reason in `reason`). When the node
    // names no test plan the user is told and the window comes back unloaded (IsLoaded false).
    static std::unique_ptr<frmWebBrowser> Create(QWidget* owner, QString* reason = nullptr);
    ~frmWebBrowser() override;

    bool IsLoaded() const { return m_loaded; }

    QToolBar* tlbWeb;
    QToolBar* tlbClose;
    QTreeView* vsgExplorer;
    QSplitter* picSplitter;
    QWidget* picWeb;
    QWidget* wbbWebBrowser;
    QStatusBar* staWebBrowser;

    IControl& Control() const { return *m_control; }
    PreviewOutline& Outline() const { return *m_outline; }
    const PageHistory& History() const { return m_history; }
    const Publication& PageWriter() const { return m_writer; }
    // The tool bar's button of that key; null for none.
    QAction* Button(const QString& key) const;

    // The page of the clicked cell.
    void vsgExplorer_Click(const QModelIndex& index);
    // The tool bar's commands by button key.
    void tlbWeb_ButtonClick(const QString& key);
    // Lays the window out with the outline `twips` wide, never less than 1,500.
    void SizeControls(double twips);
    // The outline's width in twips.
    double OutlineWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmWebBrowser(QWidget* owner, QWidget* control);
    void BuildToolbars();
    void BuildOutline();
    void Form_Load();
    void FillExplorer();
    void vsgExplorer_AfterRowColChange(const QModelIndex& current);
    // Shows the history's page at its position and sets Back and Next by it.
    void ShowCurrentPage();
    // Writes the plan's page and shows it; false (the user told) when it could not be written.
    bool ShowPlanPage();
    // Writes a page through `write` into `file`. When that fails nothing stale stays under the
    // name and the user is told; false.
    bool WritePage(const QString& file, const std::function<long()>& write);
    void PrintPage(bool preview);
    void PageSetUp();

    IControl* m_control;
    PreviewOutline* m_outline;
    TestPlan m_testPlan;
    Publication m_writer;
    PageHistory m_history;
    bool m_loaded = false;
};
