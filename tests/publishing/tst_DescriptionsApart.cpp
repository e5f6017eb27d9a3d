// Sibling descriptions in every form a database holds them (the browser pane's bare text and
// DIVs, an older version's paragraphs, a heading, a list, a table, and ends styled to look like
// blocks or to be none) go through every output, and each output is read as its reader shows it:
// the page and the site's page as the browser lays them out, the Word and RTF documents as the
// office reads them back, the printout as its PDF's text. Every line of a description stands on a
// line of its own, never joined to its neighbour's, and what the page hides no output shows.

#include "PdfPrints.h"
#include "PublicationFixture.h"
#include "ReaderTexts.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/db/AdoConnection.h"
#include "core/services/ExplorerNodes.h"
#include "kvlBrowser/PageEngine.h"
#include "kvlBrowser/WebPageEngine.h"
#include "model/Configuration.h"
#include "model/Procedure.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/Globals.h"
#include "publishing/PageFiles.h"
#include "publishing/Publication.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace PublicationFixture;

namespace {

// {a} and {b} are the description's two lines; a form with one line leaves out {b}. {h} is a
// text the browser hides.
struct Form
{
    const char* name;
    const char* markup;
};

const QList<Form> kForms{
    {"bare text", "{a}"},
    {"bare text then DIVs", "{a}<div>{b}</div>"},
    {"bare text and a line break", "{a}<br>{b}"},
    {"paragraphs", "<p>{a}</p><p>{b}</p>"},
    {"a heading alone", "<h2>{a}</h2>"},
    {"a list", "<ul><li>{a}</li><li>{b}</li></ul>"},
    {"a table", "<table border=1><tr><td>{a}</td></tr><tr><td>{b}</td></tr></table>"},
    {"text between hidden paragraphs", "<p hidden>{h}</p>{a}<p hidden>{h}</p>"},
    {"text between DIVs displayed as none",
     "<div style=\"display:none\">{h}</div>{a}<div style=\"display: none\">{h}</div>"},
    {"an inline paragraph", "<p style=\"display:inline\">{a}</p>"},
    {"a DIV displayed as its contents", "<div style=\"display:contents\">{a}</div>"},
    {"an inline-block DIV", "<div style=\"display:inline-block\">{a}</div>"},
    {"a DIV displayed as a table cell", "<div style=\"display:table-cell\">{a}</div>"},
    {"a floated paragraph", "<p style=\"float:left\">{a}</p>"},
    {"an inline heading", "<h3 style=\"display:inline\">{a}</h3>"},
    {"text between empty tables", "<table border=1></table>{a}<table border=1></table>"},
    {"a hidden paragraph displayed as a block", "<p>{a}</p><p hidden style=\"display:block\">{b}</p>"},
};

// A word no other line holds, for the form `form`'s item `item` and line `line`.
QString Word(int form, const QString& item, char line)
{
    return QStringLiteral("kvw%1%2%3").arg(QChar('a' + form)).arg(item).arg(QLatin1Char(line));
}

// A word no output may show.
QString HiddenWord(int form)
{
    return QStringLiteral("kvhidden%1x").arg(QChar('a' + form));
}

QString Filled(int form, const QString& item)
{
    return QString::fromLatin1(kForms[form].markup)
        .replace("{a}", Word(form, item, 'a'))
        .replace("{b}", Word(form, item, 'b'))
        .replace("{h}", HiddenWord(form));
}

ExplorerNode* Node(const QString& key)
{
    return gExplorerNodes().Item(key);
}

bool Office()
{
    return !QStandardPaths::findExecutable("soffice").isEmpty();
}

}  // namespace

class tst_DescriptionsApart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void apart_data();
    void apart();

private:
    // A plan with a sub-test per form, each with two procedures described and expected in that
    // form; the plan's id.
    QString BuildPlan();
    QString PublishPage(bool site);
    QString Printed(const QString& page);
    QHash<QString, QString> OfficeTexts();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestDatabase> m_db;
    QString m_planId;
    QStringList m_words;
    QHash<QString, QString> m_texts;  // what each output's reader shows
    QStringList m_faults;
};

QString tst_DescriptionsApart::BuildPlan()
{
    ExplorerNodes& tree = gExplorerNodes();
    tree.Clear();
    tree.Add({}, NodeKey::kRoot, QStringLiteral("Test Plan Database"), kImageRoot);
    Configuration bench;
    if (bench.Create() != 0)
        return {};
    bench.SetName("Bench");
    bench.Update();
    TestPlan plan;
    if (plan.Create(bench.Id()) != 0)
        return {};
    plan.SetName("Plan");
    plan.Update();
    plan.Link(Node(Configuration::NodeKeyOf(bench.Id())));
    const QString planKey = Configuration::NodeKeyOf(bench.Id()) + NodeKey::kSeparator + plan.Id();
    for (int form = 0; form < kForms.size(); ++form) {
        SubTest subTest;
        subTest.Create();
        subTest.SetName(QStringLiteral("Sub-test %1").arg(form));
        subTest.Update();
        subTest.Link(Node(planKey));
        ModelFixture::Run("UPDATE SUBTEST SET DESCRIPTION = ? WHERE ID = ?", {Filled(form, "s"), subTest.Id().toInt()});
        for (const char* item : {"p", "q"}) {
            Procedure procedure;
            procedure.Create();
            procedure.SetName(QStringLiteral("Procedure %1%2").arg(form).arg(item));
            procedure.Update();
            procedure.Link(Node(subTest.Key()));
            ModelFixture::Run("UPDATE PROCEDURES SET DESCRIPTION = ?, RESULT = ? WHERE ID = ?",
                              {Filled(form, item), Filled(form, QString(item) + "r"), procedure.Id().toInt()});
        }
        for (const QString item : {"s", "p", "q", "pr", "qr"}) {
            m_words << Word(form, item, 'a');
            if (QString(kForms[form].markup).contains("{b}"))
                m_words << Word(form, item, 'b');
        }
    }
    return plan.Id();
}

void tst_DescriptionsApart::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = std::make_unique<TestDatabase>("sqlite");
    QVERIFY2(m_db->Open(), qPrintable(m_db->Error()));
    ModelFixture::AddSchema();
    HTMLTemplate::InstallStyleSheetLoader();
    // The built-in templates a new database has, the procedure's showing its expected result
    // straight after its description.
    QCOMPARE(HTMLTemplate().Save(14, Placeholder("PROCEDUREDESCRIPTION") + Placeholder("PROCEDUREEXPECTEDRESULT")), 0);
    m_planId = BuildPlan();
    QVERIFY(!m_planId.isEmpty());
    const QString stored = ModelFixture::Scalar("SELECT GROUP_CONCAT(DESCRIPTION, '|') FROM SUBTEST").toString();

    const QString page = PublishPage(false);
    QVERIFY(!page.isEmpty());
    m_texts["page"] = ReaderTexts::Rendered(page);
    const QString site = PublishPage(true);
    QVERIFY(!site.isEmpty());
    m_texts["site"] = ReaderTexts::Rendered(site);
    m_texts["print"] = Printed(page);
    if (Office() && !qEnvironmentVariableIsEmpty("KORAVEL_OFFICE_TESTS")) {
        const QHash<QString, QString> office = OfficeTexts();
        for (auto it = office.begin(); it != office.end(); ++it)
            m_texts[it.key()] = it.value();
    }
    // Outputs read what is stored; they never rewrite it.
    QCOMPARE(ModelFixture::Scalar("SELECT GROUP_CONCAT(DESCRIPTION, '|') FROM SUBTEST").toString(), stored);
}

QString tst_DescriptionsApart::PublishPage(bool site)
{
    TestPlan plan;
    if (plan.Find(m_planId) != 0)
        return {};
    const QString folder = m_env->Path(site ? "site" : "page");
    QDir().mkpath(folder);
    Publication publication;
    publication.SetIdConfiguration(
        ModelFixture::Scalar("SELECT ID_CONFIGURATION FROM TESTPLAN WHERE ID = ?", {m_planId.toInt()}).toString());
    publication.SetFileName(QDir(folder).filePath(site ? "site.htm" : "plan.htm"));
    const long result = site ? publication.GenerateDocuments(plan) : publication.EditTestPlan(plan, true);
    if (result != 0)
        return {};
    // The site's content frame first shows the plan's whole document.
    return QDir(folder).filePath(site ? PageFiles::MainTestPlan(m_planId) : QStringLiteral("plan.htm"));
}

QString tst_DescriptionsApart::Printed(const QString& page)
{
    QWidget host;
    const std::unique_ptr<PageEngine> engine = createWebPageEngine(&host);
    QSignalSpy loaded(engine.get(), &PageEngine::mainFrameLoaded);
    engine->load(QUrl::fromLocalFile(page));
    if (!loaded.wait(30000) || !loaded.at(0).at(0).toBool())
        return {};
    PdfPrints::Backend backend;
    backend.file = m_env->Path("print.pdf");
    setPrintBackend(&backend);
    FakeControl fields;
    PdfPrints::LetterPage(fields);
    const bool printed = engine->print(IControl::kWorkPrint, fields, nullptr) == IControl::kDone;
    setPrintBackend(nullptr);
    return printed ? PdfPrints::Text(backend.file) : QString();
}

// The plan as Word and RTF documents, read back by the office as text in one run.
QHash<QString, QString> tst_DescriptionsApart::OfficeTexts()
{
    QHash<QString, QString> texts;
    TestPlan plan;
    if (plan.Find(m_planId) != 0)
        return texts;
    Publication publication;
    publication.SetWord(true);
    publication.SetIdConfiguration(
        ModelFixture::Scalar("SELECT ID_CONFIGURATION FROM TESTPLAN WHERE ID = ?", {m_planId.toInt()}).toString());
    publication.SetFileName(QDir(gTempPath).filePath(PageFiles::TestPlan(m_planId)));
    if (publication.EditTestPlan(plan, true) != 0)
        return texts;
    publication.SetIdTestPlan(m_planId);
    QStringList documents;
    for (const char* format : {"doc", "rtf"}) {
        const QString target = m_env->Path(QStringLiteral("plan-%1.%1").arg(format));
        if (publication.ConvertWord(format, target) != 0) {
            m_faults << QStringLiteral("%1: %2").arg(format, publication.ErrorDescription());
            continue;
        }
        documents << target;
    }
    const QHash<QString, QString> read =
        ReaderTexts::OfficeText(documents, QDir(gTempPath).filePath(QStringLiteral("LibreOffice")));
    for (auto it = read.begin(); it != read.end(); ++it)
        texts.insert(QFileInfo(it.key()).suffix(), it.value());
    return texts;
}

void tst_DescriptionsApart::apart_data()
{
    QTest::addColumn<int>("form");
    for (int form = 0; form < kForms.size(); ++form)
        QTest::newRow(kForms[form].name) << form;
}

// In every output, every word of the form's descriptions is shown, its hidden text is not, and no
// line holds two words: each description line, wherever its description was set beside another,
// is a line of its own.
void tst_DescriptionsApart::apart()
{
    QFETCH(int, form);
    QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join('\n')));
    const bool office = Office() && !qEnvironmentVariableIsEmpty("KORAVEL_OFFICE_TESTS");
    if (!office)
        qInfo(
            "Word and RTF are read under the libreoffice label, where the office is installed: ctest -L libreoffice.");
    // Words run together by an output are read apart, and neither is the word shown.
    static const QRegularExpression word(QStringLiteral("kvw(?:(?!kvw)[a-z])+"));
    const QString ofForm = QStringLiteral("kvw") + QChar('a' + form);
    QStringList faults;
    for (const char* output : {"page", "site", "print", "doc", "rtf"}) {
        const QString text = m_texts.value(output);
        if (!office && (qstrcmp(output, "doc") == 0 || qstrcmp(output, "rtf") == 0))
            continue;
        if (text.trimmed().isEmpty()) {
            faults << QStringLiteral("%1 shows nothing").arg(output);
            continue;
        }
        QStringList shown;
        QStringList wrong;
        QSet<QString> seen;
        for (const QString& line : text.split(QRegularExpression("[\r\n\f]+"))) {
            QStringList words;
            for (const QRegularExpressionMatch& match : word.globalMatch(line))
                words << match.captured();
            seen.unite(QSet<QString>(words.begin(), words.end()));
            if (std::none_of(words.cbegin(), words.cend(), [&](const QString& w) { return w.startsWith(ofForm); }))
                continue;
            shown << line.simplified();
            if (words.size() > 1)
                wrong << "one line: " + line.simplified();
        }
        for (const QString& expected : m_words) {
            if (expected.startsWith(ofForm) && !seen.contains(expected))
                wrong << "not shown: " + expected;
        }
        if (text.contains(HiddenWord(form)))
            wrong << "shown though hidden: " + HiddenWord(form);
        if (!wrong.isEmpty())
            faults << QStringLiteral("%1:\n  %2\n  --- the form's lines read:\n  %3")
                          .arg(output, wrong.join("\n  "), shown.join("\n  "));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

int main(int argc, char* argv[])
{
    // The web engine shares its GL context with the widgets; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_DescriptionsApart test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DescriptionsApart.moc"
