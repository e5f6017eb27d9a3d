#include "platform/ChildProgram.h"

#include "TestClocks.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <signal.h>

namespace {

// True while a process of that id runs (a zombie counts as ended).
bool Running(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype paren = fields.lastIndexOf(')');
    return paren > 0 && fields.mid(paren + 2, 1) != "Z";
}

QString ReadPid(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

// A shell line that writes its own id and that of a child it leaves behind, then hangs.
QStringList Hanging(const QTemporaryDir& dir)
{
    return {QStringLiteral("-c"),
            QStringLiteral("sleep 600 & echo $! > '%1'; echo $$ > '%2'; exec sleep 600")
                .arg(dir.filePath(QStringLiteral("grandchild")), dir.filePath(QStringLiteral("child")))};
}

}  // namespace

// Programs Koravel waits for: the events go on meanwhile, a hung one ends at its limit or on
// Cancel with all it started, and none outlives Koravel.
class tst_ChildProgram : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        ChildProgram::SetWatcher(nullptr);
        ChildProgram::SetLimitForTests(std::nullopt);
    }

    void endsHungProgramAtItsLimit()
    {
        QTemporaryDir dir;
        ChildProgram child(QStringLiteral("Hanging"), 1500);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(100);
        const ChildProgram::Outcome outcome = child.Run(QStringLiteral("/bin/sh"), Hanging(dir));
        // Stopped by its limit: a program that is never stopped runs on for ten minutes.
        QCOMPARE(outcome.end, ChildProgram::End::TimedOut);
        // The events went on while it ran: a wait that held them would let none through.
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        QVERIFY(!outcome.Succeeded());
        QTRY_VERIFY_WITH_TIMEOUT(!Running(ReadPid(dir.filePath(QStringLiteral("child")))), kEventDeadlineMs);
        QTRY_VERIFY_WITH_TIMEOUT(!Running(ReadPid(dir.filePath(QStringLiteral("grandchild")))), kEventDeadlineMs);
        QCOMPARE(ChildProgram::Explain(QStringLiteral("lp"), outcome, child.LimitMs()),
                 QStringLiteral("lp did not finish within 1.5 seconds and was stopped."));
    }

    void cancelEndsIt()
    {
        QTemporaryDir dir;
        ChildProgram::SetWatcher([](ChildProgram& running) {
            QCOMPARE(running.Task(), QStringLiteral("Backing up"));
            QTimer::singleShot(500, &running, &ChildProgram::Cancel);
        });
        ChildProgram child(QStringLiteral("Backing up"), 600'000);
        // Cancelled, not left to run on to its ten-minute limit.
        const ChildProgram::Outcome outcome = child.Run(QStringLiteral("/bin/sh"), Hanging(dir));
        QCOMPARE(outcome.end, ChildProgram::End::Cancelled);
        QTRY_VERIFY_WITH_TIMEOUT(!Running(ReadPid(dir.filePath(QStringLiteral("grandchild")))), kEventDeadlineMs);
        QCOMPARE(ChildProgram::Explain(QStringLiteral("pg_dump"), outcome, child.LimitMs()),
                 QStringLiteral("pg_dump was cancelled."));
    }

    void reportsHowItEnded()
    {
        ChildProgram child(QStringLiteral("Failing"), 60'000);
        ChildProgram::Outcome outcome =
            child.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo no queue >&2; exit 3")});
        QCOMPARE(outcome.end, ChildProgram::End::Finished);
        QCOMPARE(outcome.exitCode, 3);
        QCOMPARE(ChildProgram::Explain(QStringLiteral("lp"), outcome, 0),
                 QStringLiteral("lp failed (exit code 3): no queue"));

        outcome = child.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")});
        QVERIFY(outcome.crashed);
        QVERIFY(!outcome.Succeeded());

        outcome = child.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
        QVERIFY(outcome.Succeeded());

        outcome = child.Run(QStringLiteral("/nonexistent/pg_dump"), {});
        QCOMPARE(outcome.end, ChildProgram::End::NotStarted);
        QVERIFY(
            ChildProgram::Explain(QStringLiteral("pg_dump"), outcome, 0).startsWith("pg_dump could not be started"));
    }

    // Koravel killed outright: the program it waited for ends too.
    void endsWithKoravel()
    {
        QTemporaryDir dir;
        QProcess koravel;
        koravel.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), dir.path()});
        QVERIFY(koravel.waitForStarted());
        const QString pidFile = dir.filePath(QStringLiteral("child"));
        QTRY_VERIFY_WITH_TIMEOUT(!ReadPid(pidFile).isEmpty(), kEventDeadlineMs);
        const QString pid = ReadPid(pidFile);
        QVERIFY(Running(pid));
        ::kill(static_cast<pid_t>(koravel.processId()), SIGKILL);
        QVERIFY(koravel.waitForFinished(kEventDeadlineMs));
        QTRY_VERIFY_WITH_TIMEOUT(!Running(pid), kEventDeadlineMs);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0) {
        // Stands for Koravel waiting on a program when it is killed.
        const QString folder = QString::fromLocal8Bit(argv[2]);
        ChildProgram child(QStringLiteral("Holding"), 600'000);
        child.Run(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("echo $$ > '%1/child'; exec sleep 600").arg(folder)});
        return 0;
    }
    tst_ChildProgram test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ChildProgram.moc"
