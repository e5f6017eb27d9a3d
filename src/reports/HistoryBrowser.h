#pragma once

#include "model/TestPlan.h"
#include "publishing/Publication.h"
#include "reports/HistoryPageList.h"

#include <QString>
#include <functional>

class IControl;

// What the daily history window does, without the window: it writes the page of the series
// chosen into the temp folder, shows it in the window's print and preview control and browses
// the pages opened so far. Questions and messages go through Prompts.
class HistoryBrowser
{
public:
    // The window selects the list entry of a series when asked; a selection made while Loading()
    // writes nothing.
    std::function<void(int)> SelectSeries;

    explicit HistoryBrowser(IControl& control);

    // Reads the plan of the node and shows its advancement page. False when the node names no
    // test plan: the window closes.
    bool Load(const QString& nodeKey);
    // A series chosen in the list: its page written afresh and shown after the one shown.
    void ChooseSeries(int index);
    // The tool bar's commands by key ("Back", "Next", "Stop", "Refresh", "Home", "Save",
    // "PrintPreview", "Print", "Excel"); nothing happens before a page is shown. The window checks
    // for a printer before PrintPreview and Print.
    void Command(const QString& key);

    // "Daily report of <plan> <entry in lower case> ."
    QString Title(int index) const;
    // The page of a series in the temp folder.
    static QString PagePath(int index);

    bool Loading() const { return m_loading; }
    bool Shown() const { return m_shown; }
    int Series() const { return m_series; }
    bool BackEnabled() const { return m_shown && m_pages.BackEnabled(); }
    bool NextEnabled() const { return m_shown && m_pages.NextEnabled(); }
    const HistoryPageList& Pages() const { return m_pages; }
    Publication& Report() { return m_publication; }

private:
    void Open(const QString& page);
    // Selects the series whose page is shown, writing nothing.
    void SelectShownSeries();
    void Save();
    void Print(bool preview);

    IControl& m_control;
    Publication m_publication;
    TestPlan m_testPlan;
    HistoryPageList m_pages;
    QString m_planName;
    int m_series = 0;
    bool m_loading = false;
    bool m_shown = false;
};
