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
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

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

// The per-run folders of the office's work, in Koravel's temp folder.
const QString kWorkFolderPrefix = QStringLiteral("OfficeWork-");

// A hidden name beside `target` that no file holds yet.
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

OfficeDocument::Outcome AccessError(const QString& path, const QString& reason)
{
    return {75, QStringLiteral("Path/File access error: '%1': %2.").arg(path, reason)};
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool Rename(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Another file system: the document is copied to a hidden file of ours beside the target, which
// then replaces it; the hidden file is removed on any failure.
OfficeDocument::Outcome CopyOver(const QString& document, const QString& target)
{
    QFile source(document);
    QFile copy(WorkFileName(target));
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return AccessError(target, copy.errorString());
    QString failure;
    if (!source.open(QIODevice::ReadOnly) || !copy.setPermissions(source.permissions()))
        failure = source.isOpen() ? copy.errorString() : source.errorString();
    while (failure.isEmpty() && !source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || copy.write(block) != block.size())
            failure = block.isEmpty() ? source.errorString() : copy.errorString();
    }
    if (failure.isEmpty() && !copy.flush())
        failure = copy.errorString();
    if (failure.isEmpty() && ::fsync(copy.handle()) != 0)
        failure = SystemError();
    copy.close();
    if (failure.isEmpty() && !Rename(copy.fileName(), target))
        failure = SystemError();
    if (failure.isEmpty())
        return {};
    copy.remove();
    return AccessError(target, failure);
}

// Only the finished document reaches the target's folder, in one step where it can.
OfficeDocument::Outcome Place(const QString& document, const QString& target)
{
    if (QFileInfo(document).size() <= 0)
        return {75, QStringLiteral("Path/File access error: '%1' could not be written.").arg(target)};
    // A document written again keeps the mode of the one it replaces.
    if (QFileInfo::exists(target))
        QFile::setPermissions(document, QFile::permissions(target));
    if (Rename(document, target))
        return {};
    if (errno == EXDEV)
        return CopyOver(document, target);
    return AccessError(target, SystemError());
}

// The work folders of a Koravel that was killed during a run: none is in use while the profile's
// lock is held.
void RemoveLeftWorkFolders(const QDir& folder)
{
    for (const QString& name : folder.entryList({kWorkFolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
        QDir(folder.filePath(name)).removeRecursively();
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

// "links left out: <n>", which the script writes when it finished without them.
int LinksLeftOut(const QByteArray& errors)
{
    static const QByteArray kLine = QByteArrayLiteral("links left out: ");
    for (const QByteArray& line : errors.split('\n')) {
        if (line.startsWith(kLine))
            return std::max(line.mid(kLine.size()).trimmed().toInt(), 0);
    }
    return 0;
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
    // Known before the office is started for nothing.
    const QFileInfo target(request.target);
    if (!target.absoluteDir().exists())
        return {76, QStringLiteral("Path not found: '%1'.").arg(target.absolutePath())};
    if (target.exists() && ::access(QFile::encodeName(request.target).constData(), W_OK) != 0)
        return {75, QStringLiteral("Path/File access error: '%1' is read-only.").arg(request.target)};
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

    // The office saves into a folder of this run, where it also leaves its own work files and
    // lock files when it is ended while saving; removed after any end of the run.
    RemoveLeftWorkFolders(folder);
    QTemporaryDir work(folder.filePath(kWorkFolderPrefix + QStringLiteral("XXXXXX")));
    if (!work.isValid())
        return AccessError(workFolder, work.errorString());
    const QString document = work.filePath(request.format == Format::Word97 ? QStringLiteral("document.doc")
                                                                            : QStringLiteral("document.rtf"));

    // Options joined with their values, so that no path is ever taken for an option.
    QStringList arguments{script, QStringLiteral("--soffice=") + soffice,
                          QStringLiteral("--profile=") + folder.filePath(QStringLiteral("LibreOffice")),
                          QStringLiteral("--pipe=koravel_") + QUuid::createUuid().toString(QUuid::Id128),
                          QStringLiteral("--html=") + request.html,
                          QStringLiteral("--format=") +
                              (request.format == Format::Word97 ? QStringLiteral("doc") : QStringLiteral("rtf")),
                          QStringLiteral("--document=") + document,
                          // Where the document's relative links are read from, once it is there.
                          QStringLiteral("--links-from=") + QFileInfo(request.target).absolutePath()};
    if (!request.wordTemplate.isEmpty())
        arguments << QStringLiteral("--template=") + request.wordTemplate;
    if (request.tableOfContents)
        arguments << QStringLiteral("--toc");

    for (const QString& interpreter : interpreters) {
        ChildProgram script(QStringLiteral("Writing the document with LibreOffice"), timeOut);
        QElapsedTimer clock;
        clock.start();
        const ChildProgram::Outcome run = script.Run(interpreter, arguments);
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
        else
            outcome = Place(document, request.target);
        if (outcome.Done())
            outcome.linksLeftOut = LinksLeftOut(run.errors);
        outcome.officeMs = clock.elapsed();
        return outcome;
    }
    return {kNoOffice, kMissingOffice};
}
