#pragma once

#include <QString>
#include <functional>

class ExplorerNode;

// The main window's save, XML exchange, page set-up, preview and print commands without a window.
// The windows give what they own through the host; a hook left empty stands for a window that is
// not there.
class FileCommands
{
public:
    struct Host
    {
        // The node selected in the explorer tree; null when none.
        std::function<ExplorerNode*()> TreeNode;
        // Brings the main window to the front.
        std::function<void()> Raise;
        // Whether the main window has an active child window.
        std::function<bool()> HasActiveChild;
        // The import options dialog on the chosen file, modal.
        std::function<void(const QString& file)> ShowImport;
        // The page set-up dialog, modal.
        std::function<void()> ShowPageSetUp;
        // The preview of the current node's test plan, modal; false when it could not open.
        std::function<bool()> ShowPreview;
    };

    explicit FileCommands(Host host) : m_host(std::move(host)) {}

    void mnuFileSave_Click();
    void mnuFileSaveAll_Click();
    void mnuExportXML_Click();
    void mnuFileImport_Click();
    void mnuFilePageSetUp_Click();
    void mnuFilePreview_Click();
    void mnuFilePrint_Click();

    // The folder both XML dialogs start in.
    static QString XmlFolder();

private:
    Host m_host;
};
