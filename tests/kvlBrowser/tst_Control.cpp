/*
 * Qt Test suite that drives the browser control over a fake page engine, which records loads,
 * engine calls and print jobs, while scripted prompts capture every message the user would see.
 * Each test gets a fresh temporary environment, prompts object and control from init, and cleanup
 * destroys them in the reverse order. Tests open pages, finish or fail loads through the engine,
 * and then check the jobs printed, the messages shown and the field values. They also reach the
 * members by dispatch identifier, and cover the widget's layout and full screen, page setup, the
 * library's live count and locks, and the installed printer list.
 */
#include "FakePageEngine.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "WhileModal.h"

#include "kvlBrowser/Control.h"
#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/PrintTemplate.h"
#include "kvlBrowser/ServerLocks.h"
#include "platform/JsonText.h"

#include <QPageSetupDialog>
#include <QtTest>

#include <memory>

using DispId = IControl::DispId;

namespace {

// Text that the system's 8-bit code page could not hold.
const QString kWide = QStringLiteral("Plan d'essai – 試験計画 Ωμέγα ✓ 😀");

}  // namespace

// The control over a page engine without Chromium: its fields, its members by dispatch
// identifier, what a page load runs, its layout and the library's live count.
class tst_Control : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fieldsAtCreation();
    void work_data();
    void work();
    void noDocument();
    void overdueLoad_data();
    void overdueLoad();
    void jobFields();
    void invokeMembers_data();
    void invokeMembers();
    void invokeMethods();
    void invokeRefused_data();
    void invokeRefused();
    void helpStrings();
    void layout_data();
    void layout();
    void fullScreen();
    void pageSetUp();
    void canUnloadNow();
    void printerInstalled();

private:
    // The static_cast holds only because the factory passed in init always builds a
    // FakePageEngine.
    FakePageEngine* Engine() const { return static_cast<FakePageEngine*>(m_control->Engine()); }

    // Declared in creation order; cleanup still resets them explicitly so the control goes first.
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<Control> m_control;
};

void tst_Control::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    // TEMP is pointed at the test root before the control exists; jobFields later reads
    // PrintTemplate.tmp from that root.
    qputenv("TEMP", m_environment->Root().toUtf8());
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_control =
        std::make_unique<Control>(nullptr, [](QWidget* parent) { return std::make_unique<FakePageEngine>(parent); });
}

void tst_Control::cleanup()
{
    // The control is destroyed first, while the prompts and the TEMP directory it was built
    // against still exist.
    m_control.reset();
    m_prompts.reset();
    m_environment.reset();
    qunsetenv("TEMP");
}

void tst_Control::fieldsAtCreation()
{
    const Control& c = *m_control;
    // All nine integer fields, Work included, start at zero.
    for (const qint32 value : {c.FooterHeight(), c.HeaderHeight(), c.MarginLeft(), c.MarginRight(), c.MarginTop(),
                               c.MarginBottom(), c.PageWidth(), c.PageHeight(), c.Work()})
        QCOMPARE(value, 0);
    QCOMPARE(c.Orientation(), QString());
    QCOMPARE(c.HTMLHeader(), QString());
    QCOMPARE(c.HTMLFooter(), QString());
    QVERIFY(!c.FullScreen());
}

// Steps: "open URL WORK", "loaded", "failed" (the main frame's load), "refresh".
void tst_Control::work_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("jobs");

    QTest::newRow("print once loaded") << QStringList{"open p.htm 1", "loaded"} << QList<int>{1};
    QTest::newRow("preview once loaded") << QStringList{"open p.htm 2", "loaded"} << QList<int>{2};
    QTest::newRow("show only") << QStringList{"open p.htm 0", "loaded"} << QList<int>{};
    QTest::newRow("refresh prints once") << QStringList{"open p.htm 1", "loaded", "refresh", "loaded"} << QList<int>{1};
    QTest::newRow("a followed link or a frame prints once")
        << QStringList{"open p.htm 1", "loaded", "loaded", "loaded"} << QList<int>{1};
    // The second open replaces the pending print before any load finishes, so its show-only work
    // is what the load runs.
    QTest::newRow("a later open shows only") << QStringList{"open p.htm 2", "open q.htm 0", "loaded"} << QList<int>{};
    QTest::newRow("a failed load prints nothing") << QStringList{"open missing.htm 1", "failed"} << QList<int>{};
    // Works 7 and -1 match no known work and print nothing.
    QTest::newRow("an unknown work acts as show")
        << QStringList{"open p.htm 7", "loaded", "open p.htm -1", "loaded"} << QList<int>{};
    // Each open prints once; the refresh after the second open reprints nothing, so the jobs are 1
    // then 2.
    QTest::newRow("each open prints its page")
        << QStringList{"open p.htm 1", "loaded", "open q.htm 2", "loaded", "refresh", "loaded"} << QList<int>{1, 2};
}

void tst_Control::work()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, jobs);

    // Never shown, as the main window's control: the work runs all the same.
    QVERIFY(!m_control->isVisible());
    for (const QString& step : steps) {
        const QStringList parts = step.split(' ');
        // Open steps carry the URL and the work as text; the work is parsed with toInt.
        if (parts[0] == "open")
            QCOMPARE(m_control->Open(parts[1], parts[2].toInt()), IControl::kDone);
        else if (parts[0] == "refresh")
            QCOMPARE(m_control->Refresh(), IControl::kDone);
        else
            Engine()->finishLoad(parts[0] == "loaded");
    }
    // Collects the work of each recorded job in order, to compare with the expected list.
    QList<int> printed;
    for (const FakePageEngine::Job& job : Engine()->jobs)
        printed << job.work;
    QCOMPARE(printed, jobs);
    QVERIFY(m_prompts->Messages().isEmpty());
    // After a successful load the work has been consumed and reset to 0; after a failed load Work
    // is not checked.
    if (steps.last() != "failed")
        QCOMPARE(m_control->Work(), 0);
}

void tst_Control::noDocument()
{
    // Printing or previewing nothing tells the user so.
    QCOMPARE(m_control->PrintHTML(), IControl::kNotAvailable);
    QCOMPARE(m_prompts->Messages(), QStringList{"There is nothing to print: no page is loaded."});
    QCOMPARE(m_control->Preview(), IControl::kNotAvailable);
    QCOMPARE(m_prompts->Messages(), (QStringList{"There is nothing to print: no page is loaded.",
                                                 "L'aperçu avant impression n'est pas disponible"}));
    // The first prompt, the one about no page being loaded, uses the information icon.
    QCOMPARE(m_prompts->History().front().icon, Prompts::Icon::Information);
    QVERIFY(Engine()->jobs.isEmpty());

    // A page that failed to load is no document either.
    m_control->Open("missing.htm", 1);
    Engine()->finishLoad(false);
    QCOMPARE(m_control->PrintHTML(), IControl::kNotAvailable);
    // The failed load adds one more message, the same way an empty control does, and no job is
    // recorded.
    QCOMPARE(m_prompts->Messages().size(), 3);
    QVERIFY(Engine()->jobs.isEmpty());
}

void tst_Control::overdueLoad_data()
{
    QTest::addColumn<int>("work");
    // ended says whether the overdue load should end a print or preview with a failure message.
    QTest::addColumn<bool>("ended");
    QTest::newRow("print") << int(IControl::kWorkPrint) << true;
    QTest::newRow("preview") << int(IControl::kWorkPreview) << true;
    QTest::newRow("show only") << int(IControl::kWorkShow) << false;
}

// A page that outlasts the load's limit ends the print or preview waiting for it, told as a print
// that failed, and stops; one only shown goes on loading.
void tst_Control::overdueLoad()
{
    QFETCH(int, work);
    QFETCH(bool, ended);
    m_control->Open("p.htm", work);
    // Simulates the load passing its time limit, with the text the engine reports.
    Engine()->overdueLoad("p.htm did not finish loading within 300 seconds");
    QCOMPARE(m_prompts->Messages(), ended ? QStringList({"Koravel can not print the document."}) : QStringList());
    // A waiting print or preview stops the engine after the load; a show-only load gets no stop
    // call.
    QCOMPARE(Engine()->calls, ended ? QStringList({"load", "stop"}) : QStringList({"load"}));
    // The work is 0 in all three rows: ended for print and preview, and show-only leaves none to
    // run.
    QCOMPARE(m_control->Work(), 0);
    // Loaded after all, or once stopped: the job has ended.
    Engine()->finishLoad(true);
    QVERIFY(Engine()->jobs.isEmpty());
    QCOMPARE(m_prompts->Messages().size(), ended ? 1 : 0);
}

// The job works from the template as read back; a header the template can not hold prints the page
// without header and footer.
void tst_Control::jobFields()
{
    m_control->SetMarginTop(50);
    m_control->SetPageWidth(827);
    // Quotes and an apostrophe in the orientation reach the job unchanged.
    m_control->SetOrientation("it's \"landscape\"");
    // The header is given as a quoted JSON string; the job keeps it quoted while the template file
    // holds it decoded.
    const QString header = JsonText::Quoted(QStringLiteral("<b>%1</b>").arg(kWide));
    m_control->SetHTMLHeader(header);
    m_control->SetHTMLFooter(JsonText::Quoted(u"<span class=hfPage></span>"));
    m_control->Open("p.htm", 0);
    Engine()->finishLoad(true);

    QCOMPARE(m_control->PrintHTML(), IControl::kDone);
    QCOMPARE(Engine()->jobs.size(), 1);
    FakePageEngine::Job job = Engine()->jobs.front();
    QCOMPARE(job.work, int(IControl::kWorkPrint));
    QCOMPARE(job.marginTop, 50);
    QCOMPARE(job.pageWidth, 827);
    QCOMPARE(job.orientation, QString("it's \"landscape\""));
    QCOMPARE(job.header, header);
    PrintTemplateValues written;
    // Reading the template back returns 0 and yields the unquoted header, wide characters intact.
    QCOMPARE(ReadPrintTemplate(m_environment->Path("PrintTemplate.tmp"), written), 0);
    QCOMPARE(written.header, QStringLiteral("<b>%1</b>").arg(kWide));

    // A header that is not a JSON string drops both header and footer from the next job, but
    // margins still apply and no message is shown.
    m_control->SetHTMLHeader("<b>not a JSON string</b>");
    QCOMPARE(m_control->Preview(), IControl::kDone);
    job = Engine()->jobs.last();
    QCOMPARE(job.work, int(IControl::kWorkPreview));
    QCOMPARE(job.header, QString());
    QCOMPARE(job.footer, QString());
    QCOMPARE(job.marginTop, 50);
    QVERIFY(m_prompts->Messages().isEmpty());

    // An engine that refuses the job makes PrintHTML return the same kNotAvailable.
    Engine()->answer = IControl::kNotAvailable;
    QCOMPARE(m_control->PrintHTML(), IControl::kNotAvailable);
}

void tst_Control::invokeMembers_data()
{
    QTest::addColumn<int>("member");
    QTest::addColumn<QVariant>("value");

    // Values cover both 32-bit extremes, a negative margin, text beyond Latin-1 and an unclosed
    // quoted footer, which is stored as given.
    const QList<std::pair<DispId, QVariant>> rows{
        {DispId::Visible, false},
        {DispId::FullScreen, false},
        {DispId::FooterHeight, 30},
        {DispId::HeaderHeight, 2147483647},
        {DispId::MarginLeft, -2147483647 - 1},
        {DispId::MarginRight, -5},
        {DispId::MarginTop, 0},
        {DispId::MarginBottom, 66},
        {DispId::PageWidth, 827},
        {DispId::PageHeight, 1169},
        {DispId::Orientation, kWide},
        {DispId::HTMLHeader, JsonText::Quoted(kWide)},
        {DispId::HTMLFooter, kWide + QStringLiteral("\" unclosed")},
    };
    for (const auto& [member, value] : rows)
        QTest::newRow(qPrintable(Control::MemberName(member))) << int(member) << value;
}

// Every property set and read back by its dispatch identifier, text beyond Latin-1 included.
void tst_Control::invokeMembers()
{
    QFETCH(int, member);
    QFETCH(QVariant, value);

    const auto id = DispId(member);
    // One argument sets the property and returns kDone; no arguments reads it back as the same
    // QVariant.
    QCOMPARE(m_control->Invoke(id, {value}), QVariant(IControl::kDone));
    QCOMPARE(m_control->Invoke(id), value);
}

void tst_Control::invokeMethods()
{
    // A local path with non-ASCII characters is loaded as a file URL built from that path.
    const QString page = m_environment->Path(QStringLiteral("essai – 試験.htm"));
    QCOMPARE(m_control->Invoke(DispId::Open, {page, 2}), QVariant(IControl::kDone));
    QCOMPARE(Engine()->loads, QList<QUrl>{QUrl::fromLocalFile(page)});
    QCOMPARE(m_control->Work(), 2);
    // A web address is passed to the engine as a URL, accented query included.
    QCOMPARE(m_control->Invoke(DispId::Open, {"https://example.org/a?b=é", 0}), QVariant(IControl::kDone));
    QCOMPARE(Engine()->loads.last(), QUrl("https://example.org/a?b=é"));
    QCOMPARE(m_control->Invoke(DispId::Stop), QVariant(IControl::kDone));
    QCOMPARE(m_control->Invoke(DispId::Refresh), QVariant(IControl::kDone));
    QCOMPARE(Engine()->calls, (QStringList{"load", "load", "stop", "reload"}));
    // Until the load finishes there is no document, so both calls refuse and each adds a prompt.
    QCOMPARE(m_control->Invoke(DispId::PrintHTML), QVariant(IControl::kNotAvailable));
    QCOMPARE(m_control->Invoke(DispId::Preview), QVariant(IControl::kNotAvailable));
    QCOMPARE(m_prompts->Messages().size(), 2);
    Engine()->finishLoad(true);
    QCOMPARE(m_control->Invoke(DispId::PrintHTML), QVariant(IControl::kDone));
    QCOMPARE(m_control->Invoke(DispId::Preview), QVariant(IControl::kDone));
    QCOMPARE(Engine()->jobs.size(), 2);
    // WhileModal's result, checked true, reports that the page setup dialog appeared during the
    // Invoke call; the handler here takes no action on it.
    const bool shown = WhileModal<QPageSetupDialog>(
        [&] { QCOMPARE(m_control->Invoke(DispId::PageSetUp), QVariant(IControl::kDone)); }, [](QPageSetupDialog*) {});
    QVERIFY(shown);
}

void tst_Control::invokeRefused_data()
{
    QTest::addColumn<int>("member");
    QTest::addColumn<QVariantList>("args");

    QTest::newRow("unknown member") << 0 << QVariantList{};
    // 20 lies past the last identifier; helpStrings shows it has no help string either.
    QTest::newRow("member past the last") << 20 << QVariantList{};
    QTest::newRow("a long that is text") << int(DispId::MarginLeft) << QVariantList{"ten"};
    // 1 shifted left by 40 does not fit in 32 bits, so it is refused rather than cut down.
    QTest::newRow("a long past 32 bits") << int(DispId::PageWidth) << QVariantList{qlonglong(1) << 40};
    QTest::newRow("a long that is nothing") << int(DispId::PageHeight) << QVariantList{QVariant()};
    QTest::newRow("two values for a property") << int(DispId::MarginTop) << QVariantList{1, 2};
    QTest::newRow("a text that is a list") << int(DispId::HTMLHeader) << QVariantList{QVariant(QVariantList{1})};
    QTest::newRow("a flag that is text") << int(DispId::Visible) << QVariantList{"yes"};
    QTest::newRow("Open without its work") << int(DispId::Open) << QVariantList{"p.htm"};
    QTest::newRow("Open with a text work") << int(DispId::Open) << QVariantList{"p.htm", "print"};
    QTest::newRow("Stop with an argument") << int(DispId::Stop) << QVariantList{1};
}

// A member the control does not have, or an argument of the wrong kind: nothing runs or changes.
void tst_Control::invokeRefused()
{
    QFETCH(int, member);
    QFETCH(QVariantList, args);

    // A refused call returns an invalid QVariant; the checks below confirm every default is
    // unchanged and the engine was not called.
    QVERIFY(!m_control->Invoke(DispId(member), args).isValid());
    QCOMPARE(m_control->MarginLeft(), 0);
    QCOMPARE(m_control->PageWidth(), 0);
    QCOMPARE(m_control->MarginTop(), 0);
    QCOMPARE(m_control->HTMLHeader(), QString());
    // The Visible property starts true even though the widget is never shown, as work checks.
    QVERIFY(m_control->Visible());
    QVERIFY(Engine()->calls.isEmpty());
}

void tst_Control::helpStrings()
{
    // Help strings are "method" or "property" followed by the member name; an unknown identifier
    // gives an empty string.
    QCOMPARE(Control::HelpString(DispId::Open), QString("method Open"));
    QCOMPARE(Control::HelpString(DispId::Refresh), QString("method Refresh"));
    QCOMPARE(Control::HelpString(DispId::Visible), QString("property Visible"));
    QCOMPARE(Control::HelpString(DispId::HTMLFooter), QString("property HTMLFooter"));
    QCOMPARE(Control::HelpString(DispId(20)), QString());
}

void tst_Control::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("page");

    // The engine is inset 3 at left and top and loses 4 in width and 8 in height: 100 x 100 gives
    // 96 x 92, and 4 x 8 gives 0 x 0.
    QTest::newRow("4 x 8 leaves nothing") << QSize(4, 8) << QRect(3, 3, 0, 0);
    // Sizes below the inset are clamped to an empty rectangle rather than a negative one.
    QTest::newRow("smaller still") << QSize(2, 1) << QRect(3, 3, 0, 0);
    QTest::newRow("100 x 100") << QSize(100, 100) << QRect(3, 3, 96, 92);
    QTest::newRow("wide") << QSize(640, 200) << QRect(3, 3, 636, 192);
}

void tst_Control::layout()
{
    QFETCH(QSize, size);
    QFETCH(QRect, page);

    m_control->resize(size);
    m_control->show();
    // The engine's geometry is read only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_control.get()));
    QCOMPARE(Engine()->widget()->geometry(), page);
}

void tst_Control::fullScreen()
{
    m_control->resize(300, 200);
    m_control->show();
    // Waits for activation so that full screen and the later key click act on a live window.
    QVERIFY(QTest::qWaitForWindowActive(m_control.get()));
    m_control->SetFullScreen(true);
    // Full screen is applied to the top-level window, not only to the control, and the property
    // reads back true.
    QVERIFY(m_control->window()->isFullScreen());
    QCOMPARE(m_control->Invoke(DispId::FullScreen), QVariant(true));
    m_control->SetFullScreen(false);
    QVERIFY(!m_control->window()->isFullScreen());

    // Esc leaves full screen too.
    m_control->SetFullScreen(true);
    // Focus goes to the engine widget so the Esc click arrives where a user's key press would.
    Engine()->widget()->setFocus();
    QTest::keyClick(Engine()->widget(), Qt::Key_Escape);
    QVERIFY(!m_control->FullScreen());
    QVERIFY(!m_control->window()->isFullScreen());
}

void tst_Control::pageSetUp()
{
    m_control->SetMarginLeft(62);
    m_control->SetPageWidth(827);
    m_control->SetOrientation("portrait");
    // The dialog is accepted; the control's fields keep their values and the engine's printer
    // margins stay empty.
    const bool shown = WhileModal<QPageSetupDialog>([&] { QCOMPARE(m_control->PageSetUp(), IControl::kDone); },
                                                    [](QPageSetupDialog* dialog) { dialog->accept(); });
    QVERIFY(shown);
    QCOMPARE(m_control->MarginLeft(), 62);
    QCOMPARE(m_control->PageWidth(), 827);
    QCOMPARE(m_control->Orientation(), QString("portrait"));
    QCOMPARE(Engine()->printerMargins(), QMarginsF());
}

void tst_Control::canUnloadNow()
{
    // The control built in init is the one live control, so CanUnloadNow gives 1.
    QCOMPARE(ServerLocks::LiveControls(), 1);
    QCOMPARE(ServerLocks::CanUnloadNow(), 1);
    m_control.reset();
    QCOMPARE(ServerLocks::CanUnloadNow(), 0);

    // Locks are counted: after two locks and one unlock the library still cannot unload.
    ServerLocks::Lock(true);
    ServerLocks::Lock(true);
    ServerLocks::Lock(false);
    QCOMPARE(ServerLocks::CanUnloadNow(), 1);
    ServerLocks::Lock(false);
    QCOMPARE(ServerLocks::CanUnloadNow(), 0);
    // More unlocks than locks do not lock it again.
    ServerLocks::Lock(false);
    QCOMPARE(ServerLocks::CanUnloadNow(), 0);

    const auto maker = [](QWidget* parent) { return std::make_unique<FakePageEngine>(parent); };
    // An unknown name yields no control.
    QVERIFY(!Control::Create(nullptr, "KvlBrowser.Other", maker));
    // The plain name, the versioned name and the braced identifier each create a control that
    // counts as live while it exists.
    for (const char* name : {"KvlBrowser.Control", "KvlBrowser.Control.1", "{615d39f1-97e1-4e04-a2c8-1e0e56bedd51}"}) {
        const std::unique_ptr<Control> control(Control::Create(nullptr, name, maker));
        QVERIFY2(control, name);
        QCOMPARE(ServerLocks::CanUnloadNow(), 1);
    }
    // Each control was destroyed when its unique_ptr left the loop body, so nothing is left live.
    QCOMPARE(ServerLocks::CanUnloadNow(), 0);
}

void tst_Control::printerInstalled()
{
    // Qt's PDF output is always there to print to.
    QVERIFY(PrinterInstalled());
    QVERIFY(InstalledPrinters().contains("Print to File (PDF)"));
    // An empty printer list set for tests means no printer is installed; nullopt brings back the
    // real list.
    SetInstalledPrintersForTests(QStringList{});
    QVERIFY(!PrinterInstalled());
    SetInstalledPrintersForTests(std::nullopt);
    QVERIFY(PrinterInstalled());
}

// QTEST_MAIN supplies main and runs every private slot, with init and cleanup around each test.
QTEST_MAIN(tst_Control)
#include "tst_Control.moc"
