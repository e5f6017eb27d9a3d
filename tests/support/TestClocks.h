#pragma once

#include <QtGlobal>

#include <time.h>

// The processor time that a piece of work takes, which a busy machine does not stretch as it
// stretches the wall clock. Tests bound work with it, generously, to catch what grows with the
// square of its input; speed itself is measured by the benchmarks.
class CpuClock
{
public:
    enum class Of { Thread, Process };

    explicit CpuClock(Of of = Of::Thread)
        : m_clock(of == Of::Thread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID), m_startNs(Now())
    {
    }

    qint64 ElapsedMs() const { return (Now() - m_startNs) / 1'000'000; }

    // The time since the start (or the last restart), and a new start.
    qint64 RestartMs()
    {
        const qint64 now = Now();
        const qint64 elapsed = (now - m_startNs) / 1'000'000;
        m_startNs = now;
        return elapsed;
    }

private:
    qint64 Now() const
    {
        timespec now{};
        clock_gettime(m_clock, &now);
        return static_cast<qint64>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
    }

    clockid_t m_clock;
    qint64 m_startNs;
};

// How long a test waits for something that normally comes within a second or two: far longer,
// so that a machine busy with other work never fails it, while one that never comes still ends
// the test well within the test runner's own limit.
constexpr int kEventDeadlineMs = 120'000;
