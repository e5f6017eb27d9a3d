#pragma once

#include <QString>

#include <memory>

class QApplication;
class QFileDialog;
class QWidget;

// The program's file dialogs tell files apart by their names alone. Qt's own would read each
// listed file's first bytes to tell its type: on the open database's folder that read, and the
// close after it, drops the locks SQLite holds on the database for the whole process.
namespace FileDialogs {

// Qt's dialog (never the desktop's, which reads files in this process too), on `folder` (the last
// folder a dialog was left in when ""), its files typed by name before it lists any of them.
std::unique_ptr<QFileDialog> Make(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

// Remembers where the user left an accepted dialog.
void Accepted(const QFileDialog& dialog);

// The same for the dialogs Qt opens itself (the print dialog's file chooser): typed by name from
// their first show on.
void GuardAll(QApplication& application);

}  // namespace FileDialogs
