/*
 * Measures work for the benchmark: each MedianMs call times repeated runs of a body after an
 * untimed preparation and returns their median. The memory readings parse the VmHWM line of /proc
 * status files, either for this process or summed over the tree of processes it started.
 * ResetPeakMemory is called before a reading that should count only what follows.
 */
#include "BenchClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <algorithm>
#include <malloc.h>

namespace BenchClock {

double MedianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& body)
{
    QList<double> times;
    // std::max makes a zero or negative run count still take one run, so the median never indexes
    // an empty list.
    for (int i = 0; i < std::max(runs, 1); ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        body();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    const qsizetype middle = times.size() / 2;
    // Sorted times 1, 2, 3, 9 give middle 2 and (2 + 3) / 2 = 2.5; three times give times[1].
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

double MedianMs(int runs, const std::function<void()>& body)
{
    return MedianMs(runs, {}, body);
}

double PeakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // "VmHWM:   2048 kB" gives 2048 kB / 1024 = 2 MB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

QStringList ProcessTree()
{
    QStringList tree{QString::number(QCoreApplication::applicationPid())};
    // The index loop walks the list while it grows, so grandchildren are visited too; appending
    // would invalidate a range-for's iterators.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(tree[i]));
        // Linux lists children per thread, so every task of the process is read.
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks.filePath(task + QStringLiteral("/children")));
            if (children.open(QIODevice::ReadOnly))
                for (const QByteArray& pid : children.readAll().split(' '))
                    if (!pid.trimmed().isEmpty())
                        tree << QString::fromLatin1(pid.trimmed());
        }
    }
    return tree;
}

double TreePeakMb()
{
    double total = 0;
    for (const QString& pid : ProcessTree()) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        // A process that ended after the listing is skipped.
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                total += line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return total;
}

}  // namespace BenchClock

void BenchClock::ResetPeakMemory()
{
    // What the engine before left free goes back first, or it would count as this one's.
    malloc_trim(0);
    // Writing 5 to clear_refs resets the high-water mark to the current resident size.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
