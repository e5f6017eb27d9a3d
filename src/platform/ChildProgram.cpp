/*
 * Runs an external program in a process group of its own while a nested event loop keeps the
 * windows painting, and reports how the run ended. Run installs an InputGuard for the run, calls
 * the installed Watcher so it can show the run and set its window, and then waits until the
 * program finishes, the limit timer fires or Cancel quits the loop. Each running group is kept in
 * a shared set, so EndAll, registered once as a post routine, can kill whatever still runs at
 * quit.
 */
#include "platform/ChildProgram.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <set>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// There is one watcher for all runs, replaced by SetWatcher.
ChildProgram::Watcher& CurrentWatcher()
{
    static ChildProgram::Watcher watcher;
    return watcher;
}

// When set, this overrides each run's own limit.
std::optional<int> limitForTests;

// The process groups of the programs running now.
std::set<pid_t>& Groups()
{
    static std::set<pid_t> groups;
    return groups;
}

void EndGroup(pid_t group)
{
    // The negative pid signals the whole group. A group of 0 would make kill address Koravel's own
    // group, so non-positive values are skipped.
    if (group > 0)
        ::kill(-group, SIGKILL);
}

// While a program runs, refuses the keys, clicks, drops and window closes that are not for the
// window showing it: each could start a command inside the one waiting for the program.
class InputGuard final : public QObject
{
public:
    explicit InputGuard(const QPointer<QObject>& window) : m_window(window)
    {
        // Filtering on the application sees events for every object. Destroying the guard at the
        // end of Run removes the filter.
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!IsInput(event) || ForWindow(receiver))
            return false;
        // A window of the platform hands its input on to its widgets, which are judged there.
        if (receiver->isWindowType() && event->type() != QEvent::Shortcut)
            return false;
        event->ignore();
        return true;
    }

private:
    static bool IsInput(const QEvent* event)
    {
        switch (event->type()) {
            // Made by the application from a key press, never sent as spontaneous.
            case QEvent::Shortcut:
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::Close:
                // Only input from the window system counts; events the application sends itself
                // pass.
                return event->spontaneous();
            default:
                return false;
        }
    }
    bool ForWindow(const QObject* receiver) const
    {
        // A null m_window, either never set or its window deleted, matches nothing, so all input
        // is refused.
        for (const QObject* object = receiver; object && m_window; object = object->parent()) {
            if (object == m_window)
                return true;
        }
        return false;
    }

    // This is a reference to the run's m_window, so a window that the watcher sets after the guard
    // is built is still seen.
    const QPointer<QObject>& m_window;
};

}  // namespace

ChildProgram::ChildProgram(const QString& task, int limitMs) : m_task(task), m_limitMs(limitMs) {}

int ChildProgram::LimitMs() const
{
    return limitForTests.value_or(m_limitMs);
}

void ChildProgram::SetWatcher(Watcher watcher)
{
    CurrentWatcher() = std::move(watcher);
}

void ChildProgram::SetLimitForTests(std::optional<int> milliseconds)
{
    limitForTests = milliseconds;
}

void ChildProgram::EndAll()
{
    for (pid_t group : Groups())
        EndGroup(group);
    Groups().clear();
}

void ChildProgram::Cancel()
{
    // The flag is set before the loop quits, so Run reports Cancelled. A Cancel that comes during
    // the watcher call makes Run skip the loop.
    m_cancelled = true;
    if (m_stop)
        m_stop();
}

ChildProgram::Outcome ChildProgram::Run(const QString& program, const QStringList& arguments)
{
    // The static initialiser registers EndAll once, on the first run.
    static const bool endAllOnQuit = [] {
        // A program still running when Koravel ends goes with it.
        qAddPostRoutine(&ChildProgram::EndAll);
        return true;
    }();
    Q_UNUSED(endAllOnQuit);

    Outcome outcome;
    m_cancelled = false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(m_environment);
    // With standard input on the null device, the program cannot wait for input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(m_outputFile.isEmpty() ? QProcess::nullDevice() : m_outputFile);
    const pid_t parent = ::getpid();
    // The modifier runs in the child between fork and exec.
    process.setChildProcessModifier([parent] {
        // Its own group, so that it and all it starts end together; and its end when Koravel's
        // comes, however that comes.
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A Koravel that died before prctl took effect is no longer the parent, so the child exits
        // rather than outlive it.
        if (::getppid() != parent)
            ::_exit(127);
    });
    process.start();
    // A failed start returns the default Outcome, whose end is NotStarted.
    if (!process.waitForStarted()) {
        outcome.startError = process.errorString();
        return outcome;
    }
    // After setsid, the child's pid is also its group id.
    const auto group = static_cast<pid_t>(process.processId());
    Groups().insert(group);

    InputGuard guard(m_window);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // m_stop lets Cancel quit this loop. It is cleared before the loop goes out of scope.
    m_stop = [&loop] { loop.quit(); };
    if (CurrentWatcher())
        CurrentWatcher()(*this);
    // The program may already have ended, or been cancelled, while the watcher ran; then the loop
    // never starts.
    if (process.state() != QProcess::NotRunning && !m_cancelled) {
        limit.start(LimitMs());
        loop.exec();
    }
    m_stop = nullptr;
    // Clearing the window means the next run starts with none until its watcher sets one.
    m_window = nullptr;
    // This is read before the group is killed, since the kill would make any program NotRunning
    // and hide a time-out.
    const bool finished = process.state() == QProcess::NotRunning;
    // Whatever it left running goes with it, even after a clean end.
    EndGroup(group);
    Groups().erase(group);
    if (!finished)
        process.waitForFinished(5000);
    // The signal comes after the kill, so the watcher's window goes once the program has gone.
    emit ended();

    outcome.errors = process.readAllStandardError();
    if (finished) {
        outcome.end = End::Finished;
        outcome.crashed = process.exitStatus() != QProcess::NormalExit;
        outcome.exitCode = process.exitCode();
    } else {
        // Only Cancel and the limit timer quit the loop before the end, so m_cancelled tells the
        // two apart.
        outcome.end = m_cancelled ? End::Cancelled : End::TimedOut;
    }
    return outcome;
}

QString ChildProgram::Explain(const QString& program, const Outcome& outcome, int limitMs)
{
    switch (outcome.end) {
        case End::NotStarted:
            return QStringLiteral("%1 could not be started: %2").arg(program, outcome.startError);
        case End::TimedOut:
            // A limit of 30000 ms reads "30" seconds and one of 1500 ms reads "1.5".
            return QStringLiteral("%1 did not finish within %2 seconds and was stopped.")
                .arg(program, QString::number(limitMs / 1000.0));
        case End::Cancelled:
            return QStringLiteral("%1 was cancelled.").arg(program);
        case End::Finished:
            break;
    }
    const QString errors = QString::fromLocal8Bit(outcome.errors).trimmed();
    if (outcome.crashed)
        return QStringLiteral("%1 stopped unexpectedly. %2").arg(program, errors).trimmed();
    return QStringLiteral("%1 failed (exit code %2): %3").arg(program).arg(outcome.exitCode).arg(errors);
}
