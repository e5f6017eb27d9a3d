// The daily history window, offscreen with a recording control on the demonstration plan: its
// load, the series list, browsing the pages, saving, printing and the refusals.

#include "FakeControl.h"
#include "ModelFixture.h"
#include "RecordingDesktop.h"
#include "ResultFillFixture.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WhileModal.h"
#include "WorkbookReader.h"

#include "core/KeyHelpers.h"
#include "core/services/ProgressBar.h"
#include "kvlBrowser/ControlLoader.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/ui/frmPageSetUp.h"
#include "reports/HistoryBrowser.h"
#include "reports/ui/frmHistoryBrowser.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// The user's choice of a series in the list.
void Choose(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

using Call = FakeControl::Call;
using DispId = IControl::DispId;

QString Temp(const QString& name)
{
    return QDir(gTempPath).filePath(name);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

Call Opened(const QString& path)
{
    return {DispId::Open, QStringList{path, "0"}};
}

// The demonstration plan with a few days of history, and the window made for it.
struct Window
{
    explicit Window(const QString& backend) : db(backend)
    {
        ControlLoader::SetFactory([](QWidget* parent) { return new FakeControl(parent); });
        SetInstalledPrintersForTests(QStringList{"PDF"});
    }
    ~Window()
    {
        window.reset();
        ControlLoader::SetFactory({});
        SetInstalledPrintersForTests(std::nullopt);
    }

    bool Build(bool history = true)
    {
        ModelFixture::AddSchema();
        HTMLTemplate::InstallStyleSheetLoader();
        planKey = ResultFillFixture::BuildPlan();
        if (planKey.isEmpty())
            return false;
        ModelFixture::Run("DELETE FROM HISTORY");
        if (history) {
            const QVariant plan = TestPlanIdFromKey(planKey).toInt();
            const QVariant configuration = ConfigurationIdFromKey(planKey).toInt();
            for (int day = 0; day < 3; ++day)
                ModelFixture::Run(
                    "INSERT INTO HISTORY (ID_TESTPLAN, ID_CONFIGURATION, DATE_UPDATE, ADVANCEMENT, WORKLOAD, "
                    "COUNT_PASSED, COUNT_FAILED, COUNT_WARNING, COUNT_CANCELED) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {plan, configuration, QDate(2026, 4, 1 + day).toString(Qt::ISODate), 0.3 * day, 2.0 * day, day, 1,
                     0, 0});
        }
        return true;
    }

    void Open()
    {
        window = std::make_unique<frmHistoryBrowser>(planKey);
        window->show();
    }

    FakeControl* Control() const { return qobject_cast<FakeControl*>(window->wbbWebBrowser()); }
    QAction* Button(const QString& key) const
    {
        return window->tlbWeb()->findChild<QAction*>(key, Qt::FindDirectChildrenOnly);
    }
    void Click(const QString& key) const { Button(key)->trigger(); }

    TestEnvironment env;
    TestDatabase db;
    ScriptedPrompts prompts;
    QString planKey;
    std::unique_ptr<frmHistoryBrowser> window;
};

#define OPEN_WINDOW(history)            \
    QFETCH(QString, backend);           \
    Window w(backend);                  \
    KORAVEL_REQUIRE_BACKEND(w.db);      \
    QVERIFY(w.Build(history));          \
    w.Open();                           \
    QVERIFY(w.window->Loaded());        \
    FakeControl* control = w.Control(); \
    QVERIFY(control)

const QStringList kCommands{"Back",         "Next",      "Stop",  "Refresh",    "Home", "Save",
                            "PrintPreview", "PageSetUp", "Print", "FullScreen", "Excel"};

}  // namespace

class tst_frmHistoryBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void layout_data() { TestDatabase::AddBackendRows(); }
    void layout();
    void noHistory_data() { TestDatabase::AddBackendRows(); }
    void noHistory();
    void unwritableFirstPage_data() { TestDatabase::AddBackendRows(); }
    void unwritableFirstPage();
    void browsing_data() { TestDatabase::AddBackendRows(); }
    void browsing();
    void save_data() { TestDatabase::AddBackendRows(); }
    void save();
    void excel_data() { TestDatabase::AddBackendRows(); }
    void excel();
    void printing_data() { TestDatabase::AddBackendRows(); }
    void printing();
    void refusedWindows_data() { TestDatabase::AddBackendRows(); }
    void refusedWindows();
};

// The window's parts and its first page: the advancement, shown, with Back and Next off.
void tst_frmHistoryBrowser::layout()
{
    OPEN_WINDOW(true);
    QCOMPARE(w.window->windowTitle(), "Daily test reports");
    QStringList keys;
    QStringList tips;
    for (QAction* action : w.window->tlbWeb()->actions()) {
        keys << (action->isSeparator() ? "|" : action->objectName());
        tips << action->toolTip();
    }
    QCOMPARE(keys, QStringList({"|", "Back", "Next", "Stop", "Refresh", "Home", "|", "Save", "|", "PrintPreview",
                                "PageSetUp", "Print", "|", "FullScreen", "Excel"}));
    QCOMPARE(tips.mid(13), QStringList({"FullScreen", "Export to Excel"}));
    QCOMPARE(tips.at(4), "Actualize");
    QVERIFY(w.Button("FullScreen")->isCheckable());
    QCOMPARE(w.window->tlbClose()->actions().constFirst()->text(), "&Close  ");
    QStringList entries;
    for (int i = 0; i < w.window->cboReport()->count(); ++i)
        entries << w.window->cboReport()->itemText(i);
    QCOMPARE(entries,
             QStringList({"Progess", "Cumulated workload", "Realized procedures count", "Failed procedures count",
                          "Warning procedures count", "Canceled procedures count"}));

    QCOMPARE(control->calls, QList<Call>({Opened(Temp("HistoryAdvancement.htm"))}));
    QVERIFY(control->isVisible());
    QVERIFY(!w.Button("Back")->isEnabled() && !w.Button("Next")->isEnabled());
    QVERIFY(ReadFile(Temp("HistoryAdvancement.htm"))
                .contains("<DIV align=center>Daily report of " + SearchTestPlanName(w.planKey).toUtf8() +
                          " progess .</DIV>"));
    QCOMPARE(gProgressBar().Value(), 100);
    QVERIFY(!gProgressBar().Visible());
    QVERIFY(!Hourglass::IsSet());
    QVERIFY(w.prompts.History().isEmpty());

    // Maximised while pressed; a click on the status bar shows the page on the whole screen.
    w.Click("FullScreen");
    QVERIFY(w.window->isMaximized());
    w.Click("FullScreen");
    QVERIFY(!w.window->isMaximized());
    QTest::mouseClick(w.window->staWebBrowser(), Qt::LeftButton);
    QVERIFY(control->FullScreen());
}

// A plan without history: the message, an empty window, and nothing any button does.
void tst_frmHistoryBrowser::noHistory()
{
    OPEN_WINDOW(false);
    QCOMPARE(w.prompts.Messages(), QStringList({"No record found for the current testplan."}));
    QCOMPARE(w.prompts.History().constFirst().icon, Prompts::Icon::Information);
    QVERIFY(!control->isVisible());
    w.prompts.ClearHistory();
    control->calls.clear();
    for (const QString& key : kCommands) {
        w.Button(key)->setEnabled(true);
        w.Click(key);
    }
    QVERIFY(!w.window->isMaximized());
    QVERIFY(control->calls.isEmpty());
    QVERIFY(w.prompts.History().isEmpty());
    QVERIFY(!QFile::exists(Temp("HistoryWorkload.htm")));

    Choose(w.window->cboReport(), 3);
    QCOMPARE(w.prompts.Messages(), QStringList({"No record found for the current testplan."}));
    QVERIFY(control->calls.isEmpty());

    // Rows stored since: the next page written is the first of the list, and shown.
    ModelFixture::Run(
        "INSERT INTO HISTORY (ID_TESTPLAN, ID_CONFIGURATION, DATE_UPDATE, ADVANCEMENT, WORKLOAD, COUNT_PASSED, "
        "COUNT_FAILED, COUNT_WARNING, COUNT_CANCELED) VALUES (?, ?, '2026-06-01', 0.5, 1, 1, 1, 1, 1)",
        {TestPlanIdFromKey(w.planKey).toInt(), ConfigurationIdFromKey(w.planKey).toInt()});
    Choose(w.window->cboReport(), 2);
    QCOMPARE(control->calls, QList<Call>({Opened(Temp("HistoryPassedCount.htm"))}));
    QVERIFY(control->isVisible());
    QCOMPARE(w.window->Browser()->Pages().Position(), 1);
    QVERIFY(!w.Button("Back")->isEnabled() && !w.Button("Next")->isEnabled());
}

// The first page cannot be written: the user is told, and no page is shown.
void tst_frmHistoryBrowser::unwritableFirstPage()
{
    QFETCH(QString, backend);
    Window w(backend);
    KORAVEL_REQUIRE_BACKEND(w.db);
    QVERIFY(w.Build(true));
    QVERIFY(QDir().mkpath(Temp("HistoryAdvancement.htm")));
    w.Open();
    QVERIFY(w.window->Loaded());
    QCOMPARE(w.prompts.Messages(), QStringList({"An error has occurred during history reporting."}));
    QCOMPARE(w.prompts.History().constFirst().icon, Prompts::Icon::Critical);
    const QList<Call>& calls = w.Control()->calls;
    QVERIFY(std::none_of(calls.cbegin(), calls.cend(), [](const Call& call) { return call.first == DispId::Open; }));
    QVERIFY(w.env.BugLogEntries() > 0);
}

// Pages opened by the list, browsed back and forth; Back and Home show pages without writing them.
void tst_frmHistoryBrowser::browsing()
{
    OPEN_WINDOW(true);
    QComboBox* list = w.window->cboReport();
    control->calls.clear();
    Choose(list, 1);
    QCOMPARE(control->calls, QList<Call>({Opened(Temp("HistoryWorkload.htm"))}));
    QVERIFY(w.Button("Back")->isEnabled() && !w.Button("Next")->isEnabled());
    // The series already shown, chosen again, is written again.
    WriteFile(Temp("HistoryWorkload.htm"), "stale");
    Choose(list, 1);
    QVERIFY(ReadFile(Temp("HistoryWorkload.htm")) != QByteArray("stale"));
    QCOMPARE(control->calls.constLast(), Opened(Temp("HistoryWorkload.htm")));
    // Set by the program, the list writes nothing.
    control->calls.clear();
    list->setCurrentIndex(3);
    QVERIFY(control->calls.isEmpty());
    list->setCurrentIndex(1);
    Choose(list, 2);

    // A page shown again is not written again.
    WriteFile(Temp("HistoryAdvancement.htm"), "as left");
    w.Click("Back");
    QCOMPARE(list->currentText(), "Cumulated workload");
    w.Click("Back");
    QCOMPARE(list->currentText(), "Progess");
    QVERIFY(!w.Button("Back")->isEnabled() && w.Button("Next")->isEnabled());
    QCOMPARE(control->calls.constLast(), Opened(Temp("HistoryAdvancement.htm")));
    QCOMPARE(ReadFile(Temp("HistoryAdvancement.htm")), QByteArray("as left"));

    // A series chosen after going back goes in after the page shown.
    Choose(list, 4);
    QCOMPARE(w.window->Browser()->Pages().Position(), 2);
    QCOMPARE(w.window->Browser()->Pages().Count(), 4);
    QVERIFY(w.Button("Back")->isEnabled() && w.Button("Next")->isEnabled());
    w.Click("Next");
    QCOMPARE(list->currentText(), "Cumulated workload");
    QCOMPARE(control->calls.constLast(), Opened(Temp("HistoryWorkload.htm")));

    // Home shows the first page and keeps the list's selection.
    w.Click("Home");
    QCOMPARE(control->calls.constLast(), Opened(Temp("HistoryAdvancement.htm")));
    QCOMPARE(list->currentText(), "Cumulated workload");
    QVERIFY(!w.Button("Back")->isEnabled() && w.Button("Next")->isEnabled());

    control->calls.clear();
    w.Click("Stop");
    w.Click("Refresh");
    QCOMPARE(control->calls, QList<Call>({{DispId::Stop, {}}, {DispId::Refresh, {}}}));
    QVERIFY(w.prompts.History().isEmpty());
}

// Save writes the page afresh where the user says, ".htm" added, with the picture of its bars
// beside it; a failure says so and keeps the older file.
void tst_frmHistoryBrowser::save()
{
    OPEN_WINDOW(true);
    Choose(w.window->cboReport(), 1);
    QDir().mkpath(w.env.Path("out"));
    w.prompts.Push(w.env.Path("out/report"));
    w.Click("Save");
    QCOMPARE(w.prompts.History().size(), 1);
    const ScriptedPrompts::Shown asked = w.prompts.History().constFirst();
    QCOMPARE(asked.kind, "save");
    QCOMPARE(asked.caption, "Save report to HTML file");
    QCOMPARE(asked.filter, "HTML (*.htm)");
    QCOMPARE(asked.defaultText, "Cumulated workload");
    const QByteArray page = ReadFile(w.env.Path("out/report.htm"));
    QCOMPARE(page, ReadFile(Temp("HistoryWorkload.htm")));
    QVERIFY(page.contains("src=\"Bar.bmp\""));
    QVERIFY(!QImage(w.env.Path("out/Bar.bmp")).isNull());
    QCOMPARE(w.window->Browser()->Pages().Count(), 2);
    QCOMPARE(w.env.BugLogEntries(), 0);

    // Cancelled: nothing written.
    w.prompts.ClearHistory();
    w.prompts.Push(QVariant());
    w.Click("Save");
    QCOMPARE(w.prompts.Messages(), QStringList());

    // A folder that cannot take the file.
    WriteFile(w.env.Path("out/blocked"), "a file, not a folder");
    w.prompts.Push(w.env.Path("out/blocked/report.htm"));
    w.Click("Save");
    QCOMPARE(w.prompts.Messages(), QStringList({"An error has occurred during history reporting."}));
    QCOMPARE(w.prompts.History().constLast().icon, Prompts::Icon::Critical);
    QCOMPARE(ReadFile(w.env.Path("out/blocked")), QByteArray("a file, not a folder"));

    // The page written but not its picture: a page without bars is no saved report either.
    w.prompts.ClearHistory();
    QVERIFY(QDir().mkpath(w.env.Path("pictureless/Bar.bmp")));
    w.prompts.Push(w.env.Path("pictureless/report.htm"));
    w.Click("Save");
    QCOMPARE(w.prompts.Messages(), QStringList({"An error has occurred during history reporting."}));
    QVERIFY(w.env.BugLog().contains(w.env.Path("pictureless/Bar.bmp")));

    // Rows gone since the page was shown: said, and nothing written.
    w.prompts.ClearHistory();
    ModelFixture::Run("DELETE FROM HISTORY");
    w.prompts.Push(w.env.Path("out/gone.htm"));
    w.Click("Save");
    QCOMPARE(w.prompts.Messages(), QStringList({"No record found for the current testplan."}));
    QVERIFY(!QFile::exists(w.env.Path("out/gone.htm")));
}

// Excel writes the selected series' workbook into the temp folder and hands it to the desktop;
// only a failure shows a message.
void tst_frmHistoryBrowser::excel()
{
    OPEN_WINDOW(true);
    RecordingDesktop desktop;
    Choose(w.window->cboReport(), 3);
    control->calls.clear();
    w.Click("Excel");
    QCOMPARE(desktop.Opened(), QList<QUrl>{QUrl::fromLocalFile(Temp("HistoryFailedCount.xlsx"))});
    QVERIFY(w.prompts.History().isEmpty());
    QVERIFY(control->calls.isEmpty());
    QCOMPARE(w.window->Browser()->Pages().Count(), 2);

    // Written, but no program opened it: the user is told where it is.
    desktop.OpenAnswer = false;
    w.Click("Excel");
    QCOMPARE(w.prompts.Messages(), QStringList({QString("The workbook was written to %1, but no program opened it.")
                                                    .arg(QDir::toNativeSeparators(Temp("HistoryFailedCount.xlsx")))}));
    QCOMPARE(w.prompts.History().constLast().icon, Prompts::Icon::Information);
    QVERIFY(QFile::exists(Temp("HistoryFailedCount.xlsx")));
    // The workbook opens on its chart.
    const WorkbookReader book(Temp("HistoryFailedCount.xlsx"));
    QVERIFY(book.IsValid());
    QCOMPARE(book.SheetNames(), (QStringList{"Sheet1", "Chart1"}));
    const QByteArray workbook = book.Part("xl/workbook.xml");
    QVERIFY2(workbook.contains("activeTab=\"1\""), workbook.constData());
    QVERIFY(book.Part(book.SheetPart("Chart1")).contains("tabSelected=\"1\""));

    // A failure to write says so.
    w.prompts.ClearHistory();
    QVERIFY(QFile::remove(Temp("HistoryFailedCount.xlsx")));
    QVERIFY(QDir().mkpath(Temp("HistoryFailedCount.xlsx")));
    w.Click("Excel");
    QCOMPARE(w.prompts.Messages(), QStringList({"An error has occurred during history export."}));
    QCOMPARE(w.prompts.History().constLast().icon, Prompts::Icon::Critical);
    QVERIFY(QDir(Temp("HistoryFailedCount.xlsx")).removeRecursively());

    // Rows gone since the page was shown: nothing written, nothing said.
    w.prompts.ClearHistory();
    desktop.Clear();
    ModelFixture::Run("DELETE FROM HISTORY");
    w.Click("Excel");
    QVERIFY(w.prompts.History().isEmpty());
    QVERIFY(desktop.Opened().isEmpty());
    QVERIFY(!QFile::exists(Temp("HistoryFailedCount.xlsx")));
}

// Print and preview hand the page set-up, header and footer to the control first; without a
// printer they and the page set-up refuse.
void tst_frmHistoryBrowser::printing()
{
    OPEN_WINDOW(true);
    for (const QString& key : {QString("Print"), QString("PrintPreview")}) {
        control->calls.clear();
        w.Click(key);
        QVERIFY(!control->calls.isEmpty());
        QCOMPARE(control->calls.constLast().first, key == "Print" ? DispId::PrintHTML : DispId::Preview);
        QCOMPARE(control->calls.at(control->calls.size() - 2).first, DispId::HTMLFooter);
        QCOMPARE(control->calls.at(control->calls.size() - 3).first, DispId::HTMLHeader);
        QVERIFY(control->HTMLHeader().contains("Daily historic Report"));
        QVERIFY(std::any_of(control->calls.cbegin(), control->calls.cend(),
                            [](const Call& call) { return call.first == DispId::PageWidth; }));
    }
    QVERIFY(w.prompts.History().isEmpty());
    QVERIFY(WhileModal<frmPageSetUp>([&] { w.Click("PageSetUp"); }, [](frmPageSetUp*) {}));

    SetInstalledPrintersForTests(QStringList{});
    control->calls.clear();
    w.Click("Print");
    w.Click("PrintPreview");
    w.Click("PageSetUp");
    QCOMPARE(w.prompts.Messages(),
             QStringList({"No printers defined.", "No printers defined.", "Page Setup not available."}));
    QVERIFY(control->calls.isEmpty());
}

// A node without a test plan and a control that cannot be had: the window says so and is not shown.
void tst_frmHistoryBrowser::refusedWindows()
{
    QFETCH(QString, backend);
    Window w(backend);
    KORAVEL_REQUIRE_BACKEND(w.db);
    QVERIFY(w.Build(true));

    w.planKey = "";
    w.Open();
    QVERIFY(!w.window->Loaded());
    QCOMPARE(w.prompts.Messages(), QStringList({"Can't find Test Plan in database."}));
    QVERIFY(!gProgressBar().Visible());

    w.prompts.ClearHistory();
    ControlLoader::SetFactory([](QWidget*) { return nullptr; });
    w.Open();
    QVERIFY(!w.window->Loaded());
    QCOMPARE(w.prompts.Messages(), QStringList({"Preview not avalaible."}));
    QVERIFY(w.env.BugLog().contains("Error_HistoryBrowserLoad:"));
    QVERIFY(!Hourglass::IsSet());
}

QTEST_MAIN(tst_frmHistoryBrowser)
#include "tst_frmHistoryBrowser.moc"
