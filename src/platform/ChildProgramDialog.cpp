#include "platform/ChildProgramDialog.h"

#include "platform/ChildProgram.h"

#include <QApplication>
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
        QTimer::singleShot(500, dialog, [dialog] {
            if (!dialog->wasCanceled())
                dialog->show();
        });
        QObject::connect(dialog, &QProgressDialog::canceled, &running, &ChildProgram::Cancel);
        QObject::connect(&running, &ChildProgram::ended, dialog, [dialog] {
            dialog->hide();
            dialog->deleteLater();
        });
    });
}
