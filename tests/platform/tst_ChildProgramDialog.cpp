#include "platform/ChildProgram.h"
#include "platform/ChildProgramDialog.h"

#include "TestClocks.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// A window whose button, shortcut and close box each start a command, recorded as it starts.
class CommandsWindow : public QWidget
{
public:
    explicit CommandsWindow(QStringList& log) : m_log(log)
    {
        button = new QPushButton(QStringLiteral("Print"), this);
        button->resize(100, 30);
        connect(button, &QPushButton::clicked, this, [this] { m_log << QStringLiteral("click"); });
        auto* action = new QAction(this);
        action->setShortcut(Qt::Key_F5);
        addAction(action);
        connect(action, &QAction::triggered, this, [this] { m_log << QStringLiteral("shortcut"); });
        resize(300, 200);
    }
    QPushButton* button;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        m_log << QStringLiteral("close");
        QWidget::closeEvent(event);
    }

private:
    QStringList& m_log;
};

QProgressDialog* ShownDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QProgressDialog*>(top); found && found->isVisible())
            return found;
    return nullptr;
}

}  // namespace

// The window of a child program that lasts: it comes up over the program's windows, its Cancel
// ends the run, and it goes with the run.
class tst_ChildProgramDialog : public QObject
{
    Q_OBJECT

private slots:
    void typedAheadCommandsDoNotRunInside_data();
    void typedAheadCommandsDoNotRunInside();
    void noWindowOutlivesTheRun();
    void cancelEndsTheRun()
    {
        InstallChildProgramDialog();
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window's Cancel, clicked once the window has come up.
        bool seen = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&seen, &poll] {
            QProgressDialog* dialog = ShownDialog();
            if (!dialog || dialog->labelText() != QStringLiteral("Backing up the database"))
                return;
            poll.stop();
            seen = true;
            QPushButton* cancel = dialog->findChild<QPushButton*>();
            if (cancel)
                cancel->click();
        });
        poll.start(50);
        // A limit far beyond the Cancel: the run ends by the Cancel alone.
        ChildProgram child(QStringLiteral("Backing up the database"), kEventDeadlineMs);
        const ChildProgram::Outcome outcome =
            child.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 600")});
        poll.stop();
        QVERIFY(seen);
        QCOMPARE(outcome.end, ChildProgram::End::Cancelled);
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
        QElapsedTimer clock;
        clock.start();
        QVERIFY(child.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.2")}).Succeeded());
        // A busy machine may stretch the run past the delay, and then the window rightly comes.
        QVERIFY2(!shown || clock.elapsed() >= kChildProgramShowDelayMs, qPrintable(QString::number(clock.elapsed())));
        ChildProgram::SetWatcher(nullptr);
    }
};

void tst_ChildProgramDialog::typedAheadCommandsDoNotRunInside_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("windowShown");
    // Before the window shows, nothing else stands in the way of the input.
    QTest::newRow("shortcut, window not shown") << "shortcut" << false;
    QTest::newRow("click, window not shown") << "click" << false;
    QTest::newRow("close box, window not shown") << "close" << false;
    QTest::newRow("shortcut, window shown") << "shortcut" << true;
}

// A key, click or close of the main window while a program runs starts no command inside the
// one waiting for it; the program's own window still takes the click on Cancel.
void tst_ChildProgramDialog::typedAheadCommandsDoNotRunInside()
{
    QFETCH(QString, input);
    QFETCH(bool, windowShown);
    InstallChildProgramDialog();
    QStringList log;
    CommandsWindow window(log);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bool running = false;
    bool sent = false;
    QStringList inside;
    const auto send = [&] {
        sent = true;
        if (input == "shortcut") {
            QTest::keyClick(&window, Qt::Key_F5);
        } else if (input == "click") {
            QTest::mouseClick(window.button, Qt::LeftButton);
        } else {
            // As the window manager's close box sends it.
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(&window, &close);
        }
        if (running)
            inside = log;
    };
    if (!windowShown)
        QTimer::singleShot(100, this, send);
    bool cancelled = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        QProgressDialog* dialog = ShownDialog();
        if (!dialog)
            return;
        if (!sent) {
            send();
            return;
        }
        poll.stop();
        auto* cancel = dialog->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelled = true;
    });
    poll.start(20);
    ChildProgram child(QStringLiteral("Printing"), kEventDeadlineMs);
    running = true;
    const ChildProgram::Outcome outcome =
        child.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 600")});
    running = false;
    QVERIFY(cancelled);
    QCOMPARE(outcome.end, ChildProgram::End::Cancelled);
    QVERIFY2(inside.isEmpty(), qPrintable(inside.join(", ")));
    QVERIFY(window.isVisible());
    ChildProgram::SetWatcher(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs that end before, about when or after their window is due: once a run is over its window
// never comes up, neither on the delay nor on the dialog's own timer, and the message that a
// command shows next is the window that takes the input. The command runs inside the event loop,
// as a menu command does, so that the message box is a loop nested in it.
void tst_ChildProgramDialog::noWindowOutlivesTheRun()
{
    InstallChildProgramDialog();
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList faults;
    QEventLoop program;
    QTimer::singleShot(0, &window, [&] {
        // Together the runs outlast the dialog's own four-second delay.
        const QList<double> lengths = {0.5, 1.0, 1.0, 1.0, 1.4, 1.0};
        for (int run = 1; run <= lengths.size(); ++run) {
            const QString seconds = QString::number(lengths[run - 1] * kChildProgramShowDelayMs / 1000.0);
            ChildProgram child(QStringLiteral("Writing the document with LibreOffice"), kEventDeadlineMs);
            if (!child.Run(QStringLiteral("sleep"), {seconds}).Succeeded())
                faults << QStringLiteral("run %1 failed").arg(run);
            QMessageBox message(QMessageBox::Information, QStringLiteral("Koravel"),
                                QStringLiteral("The word generation is realized successfully."), QMessageBox::Ok,
                                &window);
            QTimer::singleShot(kChildProgramShowDelayMs + 400, &message, [&faults, &message, run] {
                if (ShownDialog())
                    faults << QStringLiteral("run %1: a progress window is shown").arg(run);
                if (QApplication::activeModalWidget() != &message)
                    faults << QStringLiteral("run %1: the message does not take the input").arg(run);
                message.accept();
            });
            message.exec();
        }
        program.quit();
    });
    program.exec();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    ChildProgram::SetWatcher(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_ChildProgramDialog)
#include "tst_ChildProgramDialog.moc"
