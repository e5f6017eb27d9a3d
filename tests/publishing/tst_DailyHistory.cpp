#include "PublicationFixture.h"
#include "RecordingDesktop.h"
#include "WorkbookReader.h"

#include "platform/Globals.h"
#include "publishing/Publication.h"

#include <QRegularExpression>
#include <QtTest>

using namespace PublicationFixture;

namespace {

struct HistoryRow
{
    QString day;
    double advancement;
    double workload;
    double passed;
    double failed;
    double warning;
    double canceled;
};

void Insert(const QString& plan, const QString& configuration, const HistoryRow& row)
{
    ModelFixture::Run(
        "INSERT INTO HISTORY (ID_TESTPLAN, ID_CONFIGURATION, DATE_UPDATE, ADVANCEMENT, WORKLOAD, COUNT_PASSED, "
        "COUNT_FAILED, COUNT_WARNING, COUNT_CANCELED) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {plan.toInt(), configuration.toInt(), row.day, row.advancement, row.workload, row.passed, row.failed,
         row.warning, row.canceled});
}

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The bar heights of a written page, "-" for a column without a bar.
QString Bars(const QString& path)
{
    static const QRegularExpression cell("\t<TD WIDTH = 20>\r\n(.*)\r\n\t</TD>");
    static const QRegularExpression height("height=(\\d+) >");
    QStringList bars;
    auto cells = cell.globalMatch(QString::fromUtf8(ReadFile(path)));
    while (cells.hasNext()) {
        const QString content = cells.next().captured(1);
        const auto match = height.match(content);
        bars << (match.hasMatch() ? match.captured(1) : "-");
    }
    return bars.join(' ');
}

}  // namespace

// The daily history page of a test plan in one configuration, read from its HISTORY rows.
class tst_DailyHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void page_data() { TestDatabase::AddBackendRows(); }
    void page();
    void series_data() { TestDatabase::AddBackendRows(); }
    void series();
    void refused_data() { TestDatabase::AddBackendRows(); }
    void refused();
    void workbook_data() { TestDatabase::AddBackendRows(); }
    void workbook();
};

// Rows stored out of day order, one in the locale's short form, a single precision 0.35 and
// rows of other plans and configurations: the same page on every engine.
void tst_DailyHistory::page()
{
    OPEN_PLAN();
    const QString configuration = ConfigurationIdFromKey(planKey);
    ModelFixture::Run("DELETE FROM HISTORY");
    QCOMPARE(HTMLTemplate().Save(
                 60, "<H1>" + Placeholder("TESTPLANNAME") + "</H1><P>" + Placeholder("CONFIGURATIONNAME") + "</P>"),
             0);
    Insert(plan.Id(), configuration, {"2026-03-12", 0.35, 8, 3, 1, 0, 0});
    Insert(plan.Id(), configuration, {"2026-03-02", 0.1, 2, 1, 0, 0, 0});
    Insert(plan.Id(), configuration, {"3/5/26", 0.2, 4, 2, 0, 1, 0});
    Insert(plan.Id(), configuration, {"2026-03-08", 0, 4, 2, 0, 1, 0});
    Insert(plan.Id(), configuration, {"2026-03-09", 0.25, 6, 2, 1, 1, 0});
    Insert(plan.Id(), configuration, {"soon", 0.9, 9, 9, 9, 9, 9});
    Insert(plan.Id(), QString::number(configuration.toInt() + 1000), {"2026-03-03", 0.9, 1, 1, 1, 1, 1});

    Publication publication;
    publication.SetIdTestPlan(plan.Id());
    publication.SetIdConfiguration(configuration);
    publication.SetFileName(env.Path("HistoryAdvancement.htm"));
    QCOMPARE(publication.EditHistory("Daily report of R&D <draft> progess .", 0, true), 0);
    QVERIFY(SameAsGolden(publication.FileName(), "HistoryAdvancement.htm"));
    QCOMPARE(env.BugLogEntries(), 0);
}

// Each series code takes its own column; a code outside them draws empty bars on a zero axis.
void tst_DailyHistory::series()
{
    OPEN_PLAN();
    const QString configuration = ConfigurationIdFromKey(planKey);
    ModelFixture::Run("DELETE FROM HISTORY");
    Insert(plan.Id(), configuration, {"2026-05-02", 0.5, 10, 4, 4, 4, 4});
    Insert(plan.Id(), configuration, {"2026-05-01", 0.25, 5, 1, 2, 3, 4});

    const QList<QPair<int, QString>> expected = {{0, "100 200"}, {1, "200 400"}, {2, "100 400"}, {3, "200 400"},
                                                 {4, "300 400"}, {5, "400 400"}, {6, "0 0"},     {-1, "0 0"}};
    for (const auto& [code, bars] : expected) {
        Publication publication;
        publication.SetIdTestPlan(plan.Id());
        publication.SetIdConfiguration(configuration);
        publication.SetFileName(env.Path(QString("series%1.htm").arg(code)));
        QCOMPARE(publication.EditHistory("Title", code, true), 0);
        QCOMPARE(Bars(publication.FileName()), bars + QString(" -").repeated(28));
    }
}

// No row, ids that are no ids and rows without a readable day write nothing and leave the
// older page as it was; only the failures are logged.
void tst_DailyHistory::refused()
{
    OPEN_PLAN();
    const QString configuration = ConfigurationIdFromKey(planKey);
    ModelFixture::Run("DELETE FROM HISTORY");
    const QString path = env.Path("HistoryWorkload.htm");
    WriteText(path, "older page");

    const auto run = [&](const QString& planId, const QString& configurationId) {
        Publication publication;
        publication.SetIdTestPlan(planId);
        publication.SetIdConfiguration(configurationId);
        publication.SetFileName(path);
        return publication.EditHistory("Title", 1, true);
    };
    QCOMPARE(run(plan.Id(), configuration), 2);
    QCOMPARE(env.BugLogEntries(), 0);

    Insert(plan.Id(), configuration, {"someday", 0.5, 10, 4, 4, 4, 4});
    QCOMPARE(run(plan.Id(), configuration), 1);
    QVERIFY(env.BugLog().contains("Error_History : "));
    QVERIFY(env.BugLog().contains("has a day that can be read"));
    for (const auto& [planId, configurationId] :
         QList<QPair<QString, QString>>{{"", configuration}, {plan.Id(), ""}, {"1 OR 1=1", configuration}}) {
        env.ClearBugLog();
        QCOMPARE(run(planId, configurationId), 1);
        QCOMPARE(env.BugLogEntries(), 1);
    }
    QCOMPARE(ReadFile(path), QByteArray("older page"));
}

// The chart as a workbook in the temp folder, opened with the desktop's program: the cells of the
// days on Sheet1 (32-bit, halves to even, a day without a row repeating the one before, a real 0
// kept) and a chart sheet of them titled in plain text.
void tst_DailyHistory::workbook()
{
    OPEN_PLAN();
    const QString configuration = ConfigurationIdFromKey(planKey);
    ModelFixture::Run("DELETE FROM HISTORY");
    Insert(plan.Id(), configuration, {"2026-05-06", 0, 7, 0, 0, 0, 0});
    Insert(plan.Id(), configuration, {"2026-05-01", 0, 2.5, 0, 0, 0, 0});
    Insert(plan.Id(), configuration, {"2026-05-04", 0, 0, 0, 0, 0, 0});
    Insert(plan.Id(), configuration, {"2026-05-03", 0, 40000.5, 0, 0, 0, 0});

    RecordingDesktop desktop;
    Publication publication;
    publication.SetIdTestPlan(plan.Id());
    publication.SetIdConfiguration(configuration);
    const QString title = "Daily report of R&D <draft> cumulated workload .";
    QCOMPARE(publication.EditHistory(title, 1, false), 0);
    const QString path = QDir(gTempPath).filePath("HistoryWorkload.xlsx");
    QCOMPARE(desktop.Opened(), QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(env.BugLogEntries(), 0);

    const WorkbookReader reader(path);
    QVERIFY(reader.IsValid());
    QCOMPARE(reader.SheetNames().size(), 2);
    QCOMPARE(reader.SheetNames().constFirst(), "Sheet1");
    QVERIFY(reader.SheetPart(reader.SheetNames().at(1)).startsWith("xl/chartsheets/"));
    QStringList column;
    for (const QStringList& row : reader.Rows("Sheet1", 1))
        column << row.value(0);
    QCOMPARE(column, QStringList({"2", "2", "40000", "0", "0", "7"}));
    QCOMPARE(reader.Cells("Sheet1").size(), 6);

    const QString chart = QString::fromUtf8(reader.Part("xl/charts/chart1.xml"));
    QVERIFY(chart.contains("<c:barDir val=\"col\"/>"));
    QVERIFY(chart.contains("<c:grouping val=\"clustered\"/>"));
    QVERIFY(chart.contains("<c:f>Sheet1!$A$1:$A$30</c:f>"));
    QCOMPARE(chart.count("<c:title>"), 1);  // the chart's; the axes have none
    QVERIFY(chart.contains(">Daily report of R&amp;D &lt;draft&gt; cumulated workload .<"));
    QVERIFY(!chart.contains("<c:legend>"));

    // Nothing takes the workbook: it is written all the same, where the caller can name it.
    desktop.OpenAnswer = false;
    QCOMPARE(publication.EditHistory(title, 0, false), 3);
    QCOMPARE(Publication::HistoryWorkbookPath(0), QDir(gTempPath).filePath("HistoryAdvancement.xlsx"));
    QVERIFY(QFile::exists(Publication::HistoryWorkbookPath(0)));
    QVERIFY(!env.BugLog().contains("Error_History : "));

    // A workbook that cannot be written is not opened.
    desktop.Clear();
    desktop.OpenAnswer = true;
    QVERIFY(QDir().mkpath(QDir(gTempPath).filePath("HistoryPassedCount.xlsx/in the way")));
    QCOMPARE(publication.EditHistory(title, 2, false), 1);
    QVERIFY(desktop.Opened().isEmpty());

    // No row: nothing written, nothing opened.
    ModelFixture::Run("DELETE FROM HISTORY");
    QFile::remove(path);
    QCOMPARE(publication.EditHistory(title, 1, false), 2);
    QVERIFY(!QFile::exists(path));
    QVERIFY(desktop.Opened().isEmpty());
}

QTEST_MAIN(tst_DailyHistory)
#include "tst_DailyHistory.moc"
