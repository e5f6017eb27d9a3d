#include "platform/OfficeDocument.h"

#include "platform/ChildProgram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

const QString OfficeDocument::kMissingOffice = QStringLiteral(
    "LibreOffice is needed to write Word and RTF documents: install the packages "
    "libreoffice-writer-nogui and python3-uno.");

namespace {

// The script's exit code for an interpreter without the UNO bridge.
constexpr int kExitNoUno = 3;

std::optional<int> timeOutForTests;

// Interpreters that may hold the UNO bridge: the one an office bundles, the one on the PATH, the
// distribution's own (the PATH may lead to another Python, as pyenv's).
QStringList Interpreters(const QString& soffice)
{
    QStringList found;
    const auto add = [&found](const QString& path) {
        if (!path.isEmpty() && QFileInfo(path).isExecutable() && !found.contains(path))
            found << path;
    };
    add(QFileInfo(QFileInfo(soffice).canonicalFilePath()).dir().filePath(QStringLiteral("python")));
    add(QStandardPaths::findExecutable(QStringLiteral("python3")));
    add(QStringLiteral("/usr/bin/python3"));
    return found;
}

// The built-in script, written out before each run so that the build tree and an installed
// program run the same file.
QString WriteScript(const QDir& folder)
{
    QFile source(QStringLiteral(":/office/WordDocument.py"));
    const QString path = folder.filePath(QStringLiteral("WordDocument.py"));
    QSaveFile target(path);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return {};
    const QByteArray script = source.readAll();
    if (target.write(script) != script.size() || !target.commit())
        return {};
    return path;
}

// A hidden name beside `target` that no file holds yet, as the script's own work file would have.
QString WorkFileName(const QString& target)
{
    const QFileInfo info(target);
    QString name;
    do {
        name = info.absoluteDir().filePath(
            QStringLiteral(".%1.%2.tmp")
                .arg(info.fileName(), QString::number(QRandomGenerator::system()->generate64(), 36)));
    } while (QFileInfo(name).exists() || QFileInfo(name).isSymLink());
    return name;
}

// "<number> <reason>" on the script's last line of error output.
OfficeDocument::Outcome ReadFailure(const QByteArray& errors, int exitCode)
{
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    const QString last = QString::fromUtf8(lines.isEmpty() ? QByteArray() : lines.last().trimmed());
    const qsizetype blank = last.indexOf(QLatin1Char(' '));
    bool numbered = false;
    const long number = blank > 0 ? last.left(blank).toLong(&numbered) : 0;
    if (numbered && number != 0)
        return {number, last.mid(blank + 1)};
    QString reason =
        QStringLiteral("LibreOffice stopped before the document was written (exit code %1).").arg(exitCode);
    if (!last.isEmpty())
        reason += QLatin1Char(' ') + last;
    return {OfficeDocument::kFailed, reason};
}

}  // namespace

int OfficeDocument::TimeOutMs(qint64 htmlBytes, qint64 templateBytes)
{
    if (timeOutForTests)
        return *timeOutForTests;
    // Two minutes for starting the office and a small plan, then a minute per megabyte: the
    // office's HTML import of a plan of 10,000 occurrences takes well under that.
    constexpr qint64 kBase = 120'000;
    constexpr qint64 kPerMegabyte = 60'000;
    const qint64 bytes = std::max<qint64>(htmlBytes, 0) + std::max<qint64>(templateBytes, 0);
    return static_cast<int>(std::min<qint64>(kBase + bytes * kPerMegabyte / (1024 * 1024), INT_MAX));
}

void OfficeDocument::SetTimeOutForTests(std::optional<int> milliseconds)
{
    timeOutForTests = milliseconds;
}

OfficeDocument::Outcome OfficeDocument::Write(const Request& request, const QString& workFolder)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QStringList interpreters = Interpreters(soffice);
    if (soffice.isEmpty() || interpreters.isEmpty())
        return {kNoOffice, kMissingOffice};
    if (workFolder.isEmpty() || !QDir().mkpath(workFolder))
        return {75, QStringLiteral("Path not found: '%1'").arg(workFolder)};
    const QDir folder(workFolder);
    const QString script = WriteScript(folder);
    if (script.isEmpty())
        return {75,
                QStringLiteral("Path/File access error: '%1'").arg(folder.filePath(QStringLiteral("WordDocument.py")))};

    const int timeOut = TimeOutMs(QFileInfo(request.html).size(),
                                  request.wordTemplate.isEmpty() ? 0 : QFileInfo(request.wordTemplate).size());
    // One office per profile: a second one would hand its work to the first and end.
    QLockFile profileLock(folder.filePath(QStringLiteral("LibreOffice.lock")));
    // Held as long as the conversion runs, which may be minutes; stale only when its owner died.
    profileLock.setStaleLockTime(0);
    if (!profileLock.tryLock(timeOut))
        return {kFailed, QStringLiteral("LibreOffice is busy with another document of Koravel.")};

    // Options joined with their values, so that no path is ever taken for an option.
    QStringList arguments{script,
                          QStringLiteral("--soffice=") + soffice,
                          QStringLiteral("--profile=") + folder.filePath(QStringLiteral("LibreOffice")),
                          QStringLiteral("--pipe=koravel_") + QUuid::createUuid().toString(QUuid::Id128),
                          QStringLiteral("--html=") + request.html,
                          QStringLiteral("--format=") +
                              (request.format == Format::Word97 ? QStringLiteral("doc") : QStringLiteral("rtf")),
                          QStringLiteral("--target=") + request.target};
    if (!request.wordTemplate.isEmpty())
        arguments << QStringLiteral("--template=") + request.wordTemplate;
    if (request.tableOfContents)
        arguments << QStringLiteral("--toc");
    // The script writes the document there before it replaces the target. Removed here after
    // any end: a script killed by Cancel or its time limit cleans nothing up.
    const QString work = WorkFileName(request.target);
    arguments << QStringLiteral("--work=") + work;

    for (const QString& interpreter : interpreters) {
        ChildProgram script(QStringLiteral("Writing the document with LibreOffice"), timeOut);
        QElapsedTimer clock;
        clock.start();
        const ChildProgram::Outcome run = script.Run(interpreter, arguments);
        QFile::remove(work);
        if (run.end == ChildProgram::End::NotStarted)
            continue;
        Outcome outcome;
        if (run.end == ChildProgram::End::TimedOut)
            outcome = {kFailed, QStringLiteral("LibreOffice did not finish the document within %1 seconds.")
                                    .arg(script.LimitMs() / 1000)};
        else if (run.end == ChildProgram::End::Cancelled)
            outcome = {kCancelled,
                       QStringLiteral("Cancelled: the document was not written and the file was left as it was.")};
        else if (!run.crashed && run.exitCode == kExitNoUno)
            continue;
        else if (!run.Succeeded())
            outcome = ReadFailure(run.errors, run.exitCode);
        outcome.officeMs = clock.elapsed();
        return outcome;
    }
    return {kNoOffice, kMissingOffice};
}
