#pragma once

#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A program Koravel starts and waits for (pg_dump, lp, the office) without freezing its windows:
// the events go on while it runs, a watcher the program installs shows it with a Cancel button,
// and it ends at its time limit. Meanwhile the user's input reaches that window alone, so that no
// command starts inside the one that waits. It runs in a process group of its own, which is ended as a whole
// when it finishes, times out or is cancelled, and it dies with Koravel even when Koravel is
// killed.
class ChildProgram : public QObject
{
    Q_OBJECT

public:
    enum class End { Finished, NotStarted, TimedOut, Cancelled };

    struct Outcome
    {
        End end = End::NotStarted;
        int exitCode = -1;
        bool crashed = false;
        QByteArray errors;   // its error output
        QString startError;  // why it did not start
        bool Succeeded() const { return end == End::Finished && !crashed && exitCode == 0; }
    };

    // `task` tells the user what runs, as "Backing up the database".
    ChildProgram(const QString& task, int limitMs);

    void SetEnvironment(const QProcessEnvironment& environment) { m_environment = environment; }
    // Its output is thrown away unless kept in a file.
    void SetStandardOutputFile(const QString& path) { m_outputFile = path; }

    Outcome Run(const QString& program, const QStringList& arguments);

    const QString& Task() const { return m_task; }
    int LimitMs() const;
    // Why a run that did not succeed ended, for the log: "<program> did not finish within 30
    // seconds", "... was cancelled", its exit code and last line of error output.
    static QString Explain(const QString& program, const Outcome& outcome, int limitMs);

    // Shows a run to the user; called as the run starts, it ends its showing on ended().
    using Watcher = std::function<void(ChildProgram& running)>;
    static void SetWatcher(Watcher watcher);
    // The watcher's window for this run: the one window whose keys and clicks are taken while it
    // runs. Until it is set, none are.
    void SetWindow(QObject* window) { m_window = window; }
    // A shorter limit for every run, for tests; std::nullopt restores each run's own.
    static void SetLimitForTests(std::optional<int> milliseconds);
    // Ends every program still running, as the application quits.
    static void EndAll();

public slots:
    void Cancel();

signals:
    void ended();

private:
    QString m_task;
    int m_limitMs;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QString m_outputFile;
    bool m_cancelled = false;
    std::function<void()> m_stop;
    QPointer<QObject> m_window;
};
