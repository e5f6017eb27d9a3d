// Figure P38: a plan whose descriptions nest DIVs and SPANs 2,000 deep, a word at each level, as
// an import or a paste stores them, published as the browser window shows it and printed to PDF by
// the print control in a process of its own, so that its time and peak memory (with Chromium's
// processes) are its own. Every word must be in the PDF. The floor prints a plan of the same
// words, each description one paragraph.
#include "BenchClock.h"
#include "BenchPlans.h"
#include "BenchRun.h"
#include "PdfPrints.h"
#include "ScriptedPrompts.h"

#include "kvlBrowser/IControl.h"
#include "kvlBrowser/PageEngine.h"
#include "platform/Prompts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kConfiguration = QStringLiteral("1");
constexpr int kLevels = 2000;
// The plan's own description nests DIVs; the procedures nest DIVs and SPANs in turn.
constexpr int kProcedures = 2;

QString Words(int n)
{
    return n < 0 ? QStringLiteral("Plan innermost words") : QStringLiteral("Step %1 innermost words").arg(n);
}

// A word at each level, as a pasted outline or thread holds them, so that the text runs over
// pages; `levelWords` gets them all.
QString Nested(const QString& tag, int n, QString* levelWords = nullptr)
{
    QString html;
    html.reserve(kLevels * 24);
    for (int level = 0; level < kLevels; ++level) {
        const QString word = QStringLiteral("w%1x%2 ").arg(n + 1).arg(level);
        html += QStringLiteral("<%1>").arg(tag) + word;
        if (levelWords)
            *levelWords += word;
    }
    if (levelWords)
        *levelWords += Words(n);
    return html + Words(n) + QStringLiteral("</%1>").arg(tag).repeated(kLevels);
}

QString Deep(int n)
{
    return Nested(n % 2 ? QStringLiteral("span") : QStringLiteral("div"), n);
}

// The same words, unnested.
QString Plain(int n)
{
    QString words;
    Nested(QStringLiteral("div"), n, &words);
    return QStringLiteral("<p>") + words + QStringLiteral("</p>");
}

}  // namespace

int BenchRun::PrintInChild(const QString& planId, const QString& pdf)
{
    QTemporaryDir folder;
    ScriptedPrompts prompts;
    setPrompts(&prompts);
    PdfPrints::Backend backend;
    backend.file = pdf;
    setPrintBackend(&backend);
    QElapsedTimer timer;
    timer.start();
    bool done = Publish(planId, folder.filePath(QStringLiteral("plan.htm")));
    QWidget host;
    const std::unique_ptr<PageEngine> engine = createWebPageEngine(&host);
    if (done) {
        QEventLoop loop;
        bool loaded = false;
        QObject::connect(engine.get(), &PageEngine::mainFrameLoaded, &loop, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
        // Far past the print control's own limits: a page that never loads is reported, not waited for.
        QTimer::singleShot(30 * 60 * 1000, &loop, &QEventLoop::quit);
        engine->load(QUrl::fromLocalFile(folder.filePath(QStringLiteral("plan.htm"))));
        loop.exec();
        FakeControl fields;
        PdfPrints::LetterPage(fields);
        done = loaded && engine->print(IControl::kWorkPrint, fields, nullptr) == IControl::kDone;
    }
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("%.3f %.1f\n", seconds, BenchClock::TreePeakMb());
    std::fflush(stdout);
    for (const QString& message : prompts.Messages())
        std::fprintf(stderr, "figure P38: %s\n", qPrintable(message));
    setPrintBackend(nullptr);
    setPrompts(nullptr);
    return done && prompts.Messages().isEmpty() ? 0 : 1;
}

QList<BenchFigure> BenchRun::DeepPrintFigures()
{
    BenchFigure time{QStringLiteral("P38"),
                     QStringLiteral("plan of 2,000-deep DIVs and SPANs printed (floor: unnested)"),
                     QStringLiteral("10 s")};
    BenchFigure memory{QStringLiteral("P38a"), QStringLiteral("peak memory of that print, Chromium's included"),
                       QStringLiteral("< 1 GB")};
    time.unit = QStringLiteral("s");
    memory.unit = QStringLiteral("MB");
    if (m_databaseFile.isEmpty() || !SavePublicationTemplates()) {
        Expect(false, QStringLiteral("figure P38: the database or the templates are not there"));
        return {time, memory};
    }
    QList<BenchPlans::Written> written;
    try {
        const BenchPlans::Written deep = BenchPlans::Write(QStringLiteral("Deep"), kConfiguration,
                                                           Nested(QStringLiteral("div"), -1), kProcedures, Deep);
        written << deep;
        const BenchPlans::Written plain =
            BenchPlans::Write(QStringLiteral("Unnested"), kConfiguration, Plain(-1), kProcedures, Plain);
        written << plain;
        // Each print takes long enough that a few runs give a steady median.
        const int runs = std::min(m_runs, 3);
        const auto print = [&](const BenchPlans::Written& plan, BenchFigure& figure, BenchFigure& peak, bool value) {
            QList<double> times;
            QList<double> peaks;
            for (int run = 0; run < runs; ++run) {
                QTemporaryDir folder;
                const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
                double seconds = 0;
                double megabytes = 0;
                if (!InChild(QStringLiteral("--print"), QString::number(plan.plan), pdf, seconds, megabytes)) {
                    Expect(false, QStringLiteral("figure P38: the print failed"));
                    return;
                }
                const QString text = QLatin1Char(' ') + PdfPrints::Text(pdf).simplified() + QLatin1Char(' ');
                for (int n = -1; n < kProcedures; ++n) {
                    QString words;
                    Nested(QString(), n, &words);
                    for (const QString& word : words.split(QLatin1Char(' ')))
                        if (!text.contains(QLatin1Char(' ') + word + QLatin1Char(' '))) {
                            Expect(false, QStringLiteral("figure P38: the print lost \"%1\"").arg(word));
                            break;
                        }
                }
                times << seconds;
                peaks << megabytes;
            }
            std::sort(times.begin(), times.end());
            std::sort(peaks.begin(), peaks.end());
            (value ? figure.value : figure.floor) = times[times.size() / 2];
            (value ? peak.value : peak.floor) = peaks[peaks.size() / 2];
        };
        print(deep, time, memory, true);
        print(plain, time, memory, false);
    } catch (const std::exception& error) {
        Expect(false, QStringLiteral("figure P38: %1").arg(QString::fromUtf8(error.what())));
    }
    try {
        // The last written first: each removes the items numbered from its own.
        std::for_each(written.rbegin(), written.rend(), BenchPlans::Remove);
    } catch (const std::exception& error) {
        Expect(false, QStringLiteral("figure P38: %1").arg(QString::fromUtf8(error.what())));
    }
    return {time, memory};
}
