#pragma once

#include <QList>
#include <QString>

class ReportGrid;
class TestPlan;

// What sets one report window's printing and export apart from another's.
struct ReportOutputKind
{
    // The page written into the temp folder for printing, e.g. "Progress.html".
    QString page;
    int headerTemplate;
    int footerTemplate;
    // The label of the print handler's error-log entry.
    QString printLabel;
    // The picture of the page's bars goes beside an HTML export.
    bool barBeside = false;
    // The grid columns the workbook holds.
    QList<int> workbookColumns;
};

// Prints, previews and exports a report grid, without a window: the page is written by
// Publication::EditReport, printing and previewing go through the main window's print control
// (WindowServices::PrintControl), messages through Prompts. The caller checks for a printer
// first. A failure shows "An error has occurred in the " + key + "." and is logged; nothing that
// failed is handed to the control or reported as exported.
class ReportOutput
{
public:
    ReportOutput(const ReportOutputKind& kind, TestPlan& plan, const ReportGrid& grid, const QString& selectedNodeKey);

    // The page in the temp folder.
    QString TempPage() const;
    // By tool-bar key: "Print" and "WebPreview" print or preview the page written into the temp
    // folder; any other key only writes that page. 0 done, 1 failed.
    int ButtonClick(const QString& key);
    // By export menu key: "HTML" (the page, and Bar.bmp beside it when the kind says so) or
    // "MSExcel" (the workbook), to a file the user picks. 0 done, 1 failed, 2 cancelled (nothing
    // written, no message, one log entry).
    int ButtonMenuClick(const QString& key);

    // The chosen name with `extension` (".htm") added when it has none.
    static QString WithExtension(const QString& path, const QString& extension);

private:
    // Writes the report page to `path`: true when written.
    bool WritePage(const QString& path) const;
    int Failed(const QString& label, const QString& key, const QString& reason) const;

    ReportOutputKind m_kind;
    TestPlan& m_plan;
    const ReportGrid& m_grid;
    QString m_selectedKey;
};
