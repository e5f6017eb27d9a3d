#pragma once

#include <QString>
#include <functional>

class ExplorerNode;

// Test Plan > Publication without a window: the test plan of the selected node published as one
// HTML document or a framed site, or as a Word or RTF document.
class PublicationCommands
{
public:
    struct Host
    {
        // The node selected in the explorer tree; null when none.
        std::function<ExplorerNode*()> TreeNode;
        // Brings the main window to the front.
        std::function<void()> Raise;
    };

    explicit PublicationCommands(Host host) : m_host(std::move(host)) {}

    void mnuExportHTML_Click();
    void mnuExportWord_Click() { ExportWordDocument(QStringLiteral("doc")); }
    void mnuExportRTF_Click() { ExportWordDocument(QStringLiteral("rtf")); }

    // Settings/PublicationFolder, the folder both dialogs start in: the temp folder by default.
    static QString PublicationFolder();

private:
    // `extension` is "doc" or "rtf".
    void ExportWordDocument(const QString& extension);
    // The file the user chose, with the filter's extension; "" when cancelled. The folder
    // setting follows an accepted dialog.
    QString ChooseFile(const QString& caption, const QString& filter);

    Host m_host;
};
