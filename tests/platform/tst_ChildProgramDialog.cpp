#include "platform/ChildProgram.h"
#include "platform/ChildProgramDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The window of a child program that lasts: it comes up over the program's windows, its Cancel
// ends the run, and it goes with the run.
class tst_ChildProgramDialog : public QObject
{
    Q_OBJECT

private slots:
    void cancelEndsTheRun()
    {
        InstallChildProgramDialog();
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool seen = false;
        QTimer::singleShot(1500, this, [&seen] {
            auto* dialog = qApp->findChild<QProgressDialog*>(QStringLiteral("dlgChildProgram"));
            if (!dialog) {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* found = qobject_cast<QProgressDialog*>(top); found && found->isVisible())
                        dialog = found;
            }
            if (!dialog || !dialog->isVisible() || dialog->labelText() != QStringLiteral("Backing up the database"))
                return;
            seen = true;
            QPushButton* cancel = dialog->findChild<QPushButton*>();
            if (cancel)
                cancel->click();
        });
        ChildProgram child(QStringLiteral("Backing up the database"), 20'000);
        QElapsedTimer clock;
        clock.start();
        const ChildProgram::Outcome outcome =
            child.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 600")});
        QVERIFY(seen);
        QCOMPARE(outcome.end, ChildProgram::End::Cancelled);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QProgressDialog*>(top));

        // A quick run shows no window at all.
        bool shown = false;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&shown] {
            for (QWidget* top : QApplication::topLevelWidgets())
                shown = shown || (qobject_cast<QProgressDialog*>(top) && top->isVisible());
        });
        look.start(50);
        QVERIFY(child.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.2")}).Succeeded());
        QVERIFY(!shown);
        ChildProgram::SetWatcher(nullptr);
    }
};

QTEST_MAIN(tst_ChildProgramDialog)
#include "tst_ChildProgramDialog.moc"
