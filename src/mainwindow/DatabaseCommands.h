#pragma once

#include <functional>

// The main window's database and tools commands without a window: connect, create and back up a
// database, repair it, and open the users, options and style-sheet dialogs and the template
// editor. The windows give what they own through the host; a hook left empty stands for a window
// that is not there.
class DatabaseCommands
{
public:
    struct Host
    {
        // The modal dialogs.
        std::function<void()> ShowConnection;
        std::function<void()> ShowUsers;
        std::function<void()> ShowOptions;
        std::function<void()> ShowStyleSheet;
        // Builds the explorer tree again from the open database.
        std::function<void()> InitializeTree;
        // Empties the property grid.
        std::function<void()> InitializeProperties;
        // View > Refresh.
        std::function<void()> Refresh;
        // Brings the main window to the front.
        std::function<void()> Raise;
    };

    explicit DatabaseCommands(Host host) : m_host(std::move(host)) {}

    void mnuDatabaseOpen_Click();
    void mnuDatabaseCreate_Click();
    void mnuDatabaseBackUp_Click();
    void mnuRepairDatabase_Click();
    void mnuToolsUsers_Click() { Run(m_host.ShowUsers); }
    void mnuToolsOptions_Click() { Run(m_host.ShowOptions); }
    void mnuToolsCSS_Click() { Run(m_host.ShowStyleSheet); }
    void mnuToolTemplates_Click();

private:
    static void Run(const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }

    Host m_host;
};
