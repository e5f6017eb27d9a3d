// Generated pages of the sample plan printed through Chromium and read back from the PDF: each
// occurrence of the shared self-test prints its own results, in the site and in the preview; the
// print header's "&w" prints the page's title; the page-break option starts each procedure
// sequence on a page of its own.

#include "FakeControl.h"
#include "PdfPrints.h"
#include "PublicationFixture.h"
#include "ScriptedPrompts.h"

#include "core/services/SelectedNode.h"
#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/PageEngine.h"
#include "kvlBrowser/PrintBackend.h"
#include "model/Result.h"
#include "platform/WebEngineSanitizerOptions.h"
#include "platform/Globals.h"
#include "publishing/PageFiles.h"
#include "publishing/PreviewOutline.h"
#include "publishing/Publication.h"
#include "publishing/ui/frmWebBrowser.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace PublicationFixture;

namespace {

int PdfPages(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(60000);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace

class tst_Printouts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void occurrencesPrintTheirOwnResults_data();
    void occurrencesPrintTheirOwnResults();
    void procedureSequencesBreakThePage_data();
    void procedureSequencesBreakThePage();

private:
    // Prints `page` with the header "&b&w&b" of `publication` into a new PDF; its file name.
    QString Print(const QString& page, const Publication& publication);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<PageEngine> m_engine;
    ScriptedPrompts m_prompts;
    PdfPrints::Backend m_backend;
    int m_printed = 0;
};

void tst_Printouts::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_host = std::make_unique<QWidget>();
    m_engine = createWebPageEngine(m_host.get());
    setPrompts(&m_prompts);
    setPrintBackend(&m_backend);
}

void tst_Printouts::cleanup()
{
    setPrintBackend(nullptr);
    setPrompts(nullptr);
    ControlLoader::SetFactory({});
    SetSelectedNode(QString());
    m_engine.reset();
    m_host.reset();
    gExplorerNodes().Clear();
    Settings::DeleteSetting("Options", "ProcedurePageBreak");
}

QString tst_Printouts::Print(const QString& page, const Publication& publication)
{
    QSignalSpy loaded(m_engine.get(), &PageEngine::mainFrameLoaded);
    m_engine->load(QUrl::fromLocalFile(page));
    if (!loaded.wait(30000) || !loaded.at(0).at(0).toBool())
        return {};
    FakeControl fields;
    PdfPrints::LetterPage(fields);
    fields.SetHTMLHeader(publication.FormatHeaderFooter(QStringLiteral("&b&w&b"), true));
    fields.SetHTMLFooter(publication.FormatHeaderFooter(QStringLiteral("&b&p&b"), false));
    m_backend.file = m_dir->filePath(QStringLiteral("print%1.pdf").arg(++m_printed));
    return m_engine->print(IControl::kWorkPrint, fields, nullptr) == IControl::kDone ? m_backend.file : QString();
}

void tst_Printouts::occurrencesPrintTheirOwnResults_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
}

void tst_Printouts::occurrencesPrintTheirOwnResults()
{
    OPEN_PLAN();
    const QString power = Id("SUBTEST", "Power-on");
    const QString selfTest = Id("SUBTEST", "Self-test");
    const QString builtIn = Id("PROCEDURES", "Run the built-in test");
    const QString procedureTitle =
        ModelFixture::Scalar("SELECT TITLE FROM PROCEDURES WHERE ID = ?", {builtIn}).toString();
    // The self-test under Power-on passed with a comment; the one under Communication failed.
    const QString underPower = planKey + NodeKey::kSeparator + plan.Id() + "|" + power + "|1" + NodeKey::kSeparator +
                               power + "|" + selfTest + "|2";
    Result played;
    played.SetKey(underPower + NodeKey::kSeparator + selfTest + "|" + builtIn + "|1$");
    QCOMPARE(played.Create(), 0);
    played.SetStatus(kWarning);
    played.SetComment("Kvlpoweron comment");
    QCOMPARE(played.Update(), 0);

    // Power-on's occurrence prints its own result; Communication's its own.
    const auto check = [&](const QString& pdf, bool first, const QString& title) {
        QVERIFY(!pdf.isEmpty());
        const QString text = PdfPrints::Text(pdf);
        QVERIFY2(text.contains("Kvlpoweron comment") == first, qPrintable(text));
        QVERIFY2(text.contains("Failed") != first, qPrintable(text));
        // The header's "&w": the page's title.
        QVERIFY2(text.contains(title), qPrintable(text));
    };

    // The framed site.
    QTemporaryDir site;
    Publication publication;
    publication.SetFileName(site.filePath("site.htm"));
    publication.SetIdConfiguration(ConfigurationIdFromKey(planKey));
    publication.SetIdTestPlan(plan.Id());
    QCOMPARE(publication.GenerateDocuments(plan), 0);
    for (int occurrence : {1, 2}) {
        const QString suffix = "_" + QString::number(occurrence) + ".htm";
        check(Print(site.filePath("SubTest" + selfTest + suffix), publication), occurrence == 1, "Built-in self-test");
        check(Print(site.filePath("Procedure" + builtIn + "_" + selfTest + suffix), publication), occurrence == 1,
              procedureTitle);
    }

    // The preview window writes the same occurrences' pages when their rows are clicked.
    ControlLoader::SetFactory([](QWidget* parent) { return new FakeControl(parent); });
    SetSelectedNode(planKey);
    auto window = frmWebBrowser::Create(nullptr);
    QVERIFY(window);
    const PreviewOutline& outline = window->Outline();
    QStringList pages;
    for (int row = 0; row < outline.Rows().size(); ++row) {
        if (outline.Rows()[row].rowKey != "Sbt:" + selfTest && outline.Rows()[row].rowKey != "Prc:" + builtIn)
            continue;
        const int column = outline.Rows()[row].level < 0 ? PreviewOutline::kProcedureTitle : PreviewOutline::kTitle;
        window->vsgExplorer_Click(outline.IndexOf(row, column));
        pages << window->History().Current().file;
    }
    QCOMPARE(pages.size(), 4);
    QCOMPARE(QSet<QString>(pages.cbegin(), pages.cend()).size(), 4);
    // In outline order: under Power-on the sub-test then its procedure, then under Communication.
    for (int i = 0; i < pages.size(); ++i)
        check(Print(pages[i], window->PageWriter()), i < 2,
              i % 2 == 0 ? QString("Built-in self-test") : procedureTitle);
    QCOMPARE(m_prompts.Messages(), QStringList());
    QCOMPARE(env.BugLogEntries(), 0);
}

void tst_Printouts::procedureSequencesBreakThePage_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
}

void tst_Printouts::procedureSequencesBreakThePage()
{
    OPEN_PLAN();
    // The procedures of each sub-test occurrence, in document order.
    const QList<QStringList> sequences = {{"Read the boot banner"},
                                          {"Measure the 3.3 V rail"},
                                          {"Run the built-in test"},
                                          {"Read the boot banner", "Echo a frame"},
                                          {"Run the built-in test"}};
    Publication publication;
    publication.SetIdConfiguration(ConfigurationIdFromKey(planKey));
    publication.SetIdTestPlan(plan.Id());

    // Without the option the short plan runs on; with it, each sequence starts a page.
    for (const bool breaks : {false, true}) {
        Settings::SaveSetting("Options", "ProcedurePageBreak", breaks ? "1" : "0");
        const QString page = m_dir->filePath(breaks ? "breaks.htm" : "plain.htm");
        publication.SetFileName(page);
        QCOMPARE(publication.EditTestPlan(plan, true), 0);
        const QString pdf = Print(page, publication);
        QVERIFY(!pdf.isEmpty());
        if (!breaks) {
            QVERIFY(PdfPages(pdf) < sequences.size());
            continue;
        }
        QCOMPARE(PdfPages(pdf), sequences.size());
        for (int i = 0; i < sequences.size(); ++i) {
            const QString text = PdfPrints::Text(pdf, i + 1);
            for (const QString& name : sequences[i])
                QVERIFY2(text.contains(name), qPrintable(QString("page %1: %2").arg(i + 1).arg(text)));
            // The page holds its sequence alone: the next one's first procedure is not on it.
            if (i + 1 < sequences.size() && !sequences[i].contains(sequences[i + 1].first()))
                QVERIFY2(!text.contains(sequences[i + 1].first()), qPrintable(text));
        }
        // The document's title heads every page (a long one cut to its cell).
        for (int i = 1; i <= sequences.size(); ++i)
            QVERIFY2(PdfPrints::Text(pdf, i).contains(plan.Title().left(20)), qPrintable(PdfPrints::Text(pdf, i)));
    }
    QCOMPARE(m_prompts.Messages(), QStringList());
}

int main(int argc, char* argv[])
{
    // The web engine shares its GL context with the widgets; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_Printouts test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_Printouts.moc"
