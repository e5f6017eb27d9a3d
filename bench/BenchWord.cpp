// Figure 35: the big plan exported as an RTF document, as the RTF command does it: the one-file
// document written for the word processor, then converted by LibreOffice. The floor is that HTML
// document alone (figure P22's work). Figure 35a is Koravel's own part of the conversion (the
// template, the work files, starting the script): the conversion's time less the office's.
#include "BenchClock.h"
#include "BenchRun.h"

#include "model/TestPlan.h"
#include "platform/Globals.h"
#include "publishing/PageFiles.h"
#include "publishing/Publication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

QList<BenchFigure> BenchRun::WordFigures()
{
    BenchFigure rtf{QStringLiteral("35"), QStringLiteral("big plan as RTF by LibreOffice (floor: its HTML)"),
                    QStringLiteral("for information")};
    BenchFigure own{QStringLiteral("35a"), QStringLiteral("Koravel's own part of the conversion"),
                    QStringLiteral("1 s")};
    rtf.unit = own.unit = QStringLiteral("s");
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        rtf.missing = own.missing = QStringLiteral("LibreOffice is not installed");
        return {rtf, own};
    }
    if (!SavePublicationTemplates()) {
        Expect(false, QStringLiteral("figure 35: the templates could not be saved"));
        return {rtf, own};
    }
    // A conversion of the big plan takes far longer than the rest: at most 3 runs.
    const int runs = std::min(m_runs, 3);
    QTemporaryDir folder;
    const QString page = QDir(gTempPath).filePath(PageFiles::TestPlan(m_bigPlanId));
    const QString target = folder.filePath(QStringLiteral("plan.rtf"));
    const auto writePage = [&](Publication& publication) {
        publication.SetWord(true);
        publication.SetIdConfiguration(QStringLiteral("1"));
        publication.SetFileName(page);
        TestPlan plan;
        return plan.Find(m_bigPlanId) == 0 && publication.EditTestPlan(plan, true) == 0;
    };

    bool done = true;
    rtf.floor = BenchClock::MedianMs(runs, [&] {
                    Publication publication;
                    done = writePage(publication) && done;
                }) /
                1000;
    QList<double> ownMs;
    QString reason;
    rtf.value = BenchClock::MedianMs(runs, [&] { QFile::remove(target); },
                                     [&] {
                                         Publication publication;
                                         if (!writePage(publication)) {
                                             done = false;
                                             return;
                                         }
                                         QElapsedTimer clock;
                                         clock.start();
                                         if (publication.ConvertWord(QStringLiteral("rtf"), target) != 0) {
                                             done = false;
                                             reason = publication.ErrorDescription();
                                         }
                                         ownMs << double(clock.elapsed() - publication.OfficeMs());
                                     }) /
                1000;
    std::sort(ownMs.begin(), ownMs.end());
    own.value = ownMs.isEmpty() ? -1 : ownMs[ownMs.size() / 2] / 1000;

    QFile file(target);
    const QByteArray document = file.open(QIODevice::ReadOnly) ? file.read(64) : QByteArray();
    Expect(done && document.startsWith("{\\rtf"),
           QStringLiteral("figure 35: the RTF export failed%1").arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    return {rtf, own};
}
