#include "platform/ChildProgramDialog.h"

#include "platform/ChildProgram.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

void InstallChildProgramDialog()
{
    ChildProgram::SetWatcher([](ChildProgram& running) {
        auto* dialog = new QProgressDialog(running.Task(), QObject::tr("Cancel"), 0, 0, QApplication::activeWindow());
        dialog->setObjectName(QStringLiteral("dlgChildProgram"));
        dialog->setWindowTitle(QApplication::applicationName());
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        running.SetWindow(dialog);
        // Quick runs, as most printer queues take, never flash a window. (The dialog's own delay is
        // fixed as it is made, since a busy bar is never stepped.)
        QTimer::singleShot(kChildProgramShowDelayMs, dialog, [dialog] {
            if (!dialog->wasCanceled())
                dialog->show();
        });
        QObject::connect(dialog, &QProgressDialog::canceled, &running, &ChildProgram::Cancel);
        // Gone at once with its timers, the delay above and the dialog's own: a later deletion
        // waits for the loop the command returns to, and a message the command shows meanwhile
        // would find the window come up over it and take its input.
        QObject::connect(&running, &ChildProgram::ended, &running,
                         [dialog = QPointer<QProgressDialog>(dialog)] { delete dialog.data(); });
    });
}
