/*
 * Builds a publication's page in memory in the generation's page string, then writes it to
 * FileName. EditTestPlan starts the page and fills the plan section with the plan's and
 * configuration's fields. It then walks the sub-tests recursively through WriteSubTests, which
 * writes each heading with WriteSubTestTitle and each procedure with WriteProcedures and
 * ProcedureSection. Finally it closes the body, numbers the headings, fills the table of contents
 * and writes the file. WriteSection appends each filled section and records where descriptions
 * shown as text sit in the page, for the later parse. A step that fails logs and returns 1, and
 * its caller throws StepFailed, so the first failure ends the whole generation before anything is
 * written.
 */
#include "publishing/PublicationGeneration.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "model/OccurrenceKey.h"
#include "model/Procedure.h"
#include "platform/BugLog.h"
#include "platform/HtmlDocument.h"
#include "platform/HtmlFile.h"
#include "platform/KvlError.h"
#include "publishing/FieldPlaceholders.h"
#include "publishing/HeadingNumbers.h"
#include "publishing/PageWriter.h"

#include <QRegularExpression>

#include <optional>

namespace FP = FieldPlaceholders;

namespace {

enum Templates { kTestPlanSection = 3, kSubTestSection = 4, kProcedureSection = 14 };

// A step that failed has logged under its own label; the generation stops there.
KvlError StepFailed(const QString& step)
{
    return KvlError(KvlError::kGeneric, QStringLiteral("%1 failed.").arg(step));
}

}  // namespace

Publication::Publication() = default;
Publication::~Publication() = default;

QString Publication::PlanKey(const TestPlan& plan) const
{
    // The plan's node key is the configuration prefix, the configuration id, the separator and
    // then the plan id. Occurrence keys below the plan are built from it.
    return NodeKey::kConfigurationPrefix + m_idConfiguration + NodeKey::kSeparator + plan.Id();
}

void Publication::WriteSection(QString& text)
{
    // The editor's page break is an inline BR, which no printer breaks at: written as the block
    // the generated breaks are.
    if (text.contains(QLatin1String("page-break-before"), Qt::CaseInsensitive)) {
        // Matches a BR whose style is only page-break-before: always, with either quote character;
        // the back-reference requires the same closing quote, and the semicolon and self-closing
        // slash are optional.
        static const QRegularExpression inlineBreak(
            QStringLiteral("<br\\s+style\\s*=\\s*([\"'])\\s*page-break-before\\s*:\\s*always\\s*;?\\s*\\1\\s*/?>"),
            QRegularExpression::CaseInsensitiveOption);
        text.replace(inlineBreak, FP::kPageBreak);
    }
    Generation& generation = *m_generation;
    // A refused description goes in as escaped text in a block of its own.
    const QString& open = FP::kDescriptionOpen;
    const QString& close = FP::kDescriptionClose;
    QList<HtmlDocument::TextRun> runs;
    // The page breaks are replaced before this search, so the offsets found match the text that is
    // appended. Adding page.size() turns them into page offsets, since the text goes onto the
    // page's end.
    for (const QString& shown : std::as_const(generation.shownAsText)) {
        for (qsizetype at = text.indexOf(shown); at >= 0; at = text.indexOf(shown, at + shown.size())) {
            if (QStringView(text).first(at).endsWith(open) &&
                QStringView(text).sliced(at + shown.size()).startsWith(close))
                runs.append({generation.page.size() + at, shown.size()});
        }
    }
    // Emptied so that the next section does not search for this section's texts again.
    generation.shownAsText.clear();
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    for (const HtmlDocument::TextRun& run : std::as_const(runs)) {
        // Runs are kept sorted, and one starting before the end of the previous kept run is
        // dropped, so pageTexts holds no overlapping or repeated runs.
        if (generation.pageTexts.isEmpty() ||
            generation.pageTexts.back().start + generation.pageTexts.back().length <= run.start)
            generation.pageTexts.append(run);
    }
    generation.page += text;
    generation.page += kPageLine;
}

void Publication::DropTrailingPageBreak()
{
    QString& page = m_generation->page;
    // Only a break written exactly as WriteSubTests writes it, break then page line, is removed.
    const QString ending = FP::kPageBreak + kPageLine;
    if (page.endsWith(ending))
        page.chop(ending.size());
}

void Publication::WritePageFile(bool replace)
{
    // Built of sanitized descriptions, each closed whole, and of trusted templates: nothing to
    // judge again.
    WritePage(m_fileName, m_generation->page, replace ? HtmlWriteMode::Replace : HtmlWriteMode::Plain);
}

long Publication::EditTestPlan(TestPlan& objTestPlan, bool blnWithSubTest)
{
    const QString label = QStringLiteral("Error_EditTestPlan : ");
    // The Generation dereferenced below comes from this scope, which also decides through Owns()
    // whether this call may release it.
    GenerationScope scope(*this, label);
    Generation& generation = *m_generation;
    try {
        // Set first because AppendPlanFields and NumerateHeaders look the plan up by this id.
        m_idTestPlan = objTestPlan.Id();
        generation.StartPage(objTestPlan.Title());
        QString section = generation.Template(kTestPlanSection);
        FP::WriteTestPlanFields(section, objTestPlan, generation.planDescriptions.Lookup());
        const Configuration* configuration = generation.FindConfiguration(m_idConfiguration);
        // A missing configuration fails this document, whereas AppendPlanFields just skips its
        // fields.
        if (!configuration)
            throw KvlError(KvlError::kGeneric,
                           QStringLiteral("The configuration %1 does not exist.").arg(m_idConfiguration));
        FP::WriteConfigurationFields(section, *configuration, generation.configurationDescriptions.Lookup());
        WriteSection(section);

        if (blnWithSubTest) {
            // Every occurrence key below derives from the plan's, so each result is its own.
            objTestPlan.SetKey(PlanKey(objTestPlan));
            if (objTestPlan.LoadSubTests1(false) != 0)
                throw StepFailed(QStringLiteral("Reading the sub-tests"));
            const auto subTests = objTestPlan.SubTests1();
            QStringList ids;
            for (const auto& subTest : subTests)
                ids << subTest->Id();
            // One read fetches the sub-trees below all first-level sub-tests, for the depths left
            // beneath level 1.
            generation.ReadSubTrees(ids, OccurrenceKey::kMaxSubTestDepth - 1);
            for (const auto& subTest : subTests) {
                subTest->SetLevel(1);
                // First-level title orders are the bare order number, and children extend it; for
                // example, child order 3 under order 2 gives "2.3", which becomes the heading's
                // anchor name.
                subTest->SetTitleOrder(QString::number(subTest->Order()));
                if (WriteSubTests(*subTest) != 0)
                    throw StepFailed(QStringLiteral("Writing a sub-test"));
            }
        }
        // A break after the last sub-test's procedures would end the document on an empty page.
        if (generation.procedurePageBreak)
            DropTrailingPageBreak();
        generation.page += QStringLiteral("</BODY></HTML>") + kPageLine;
        // The page holds every description now: a plan of huge ones would keep them all a second
        // time while the page is parsed and written. A site goes on to show them on its pages.
        if (scope.Owns())
            generation.Release();
        // The headings are numbered on the finished page, and the file is written only after that,
        // as the last step, so a failure anywhere leaves FileName unchanged.
        if (NumerateHeaders() != 0)
            throw StepFailed(QStringLiteral("Numbering the headings"));
        WritePageFile(true);
        return 0;
    } catch (const std::exception& error) {
        LogError(label, error);
        return 1;
    }
}

long Publication::WriteSubTests(SubTest& objSubTest)
{
    Generation& generation = *m_generation;
    try {
        if (WriteSubTestTitle(objSubTest) != 0)
            throw StepFailed(QStringLiteral("Writing the heading"));
        // The depth still allowed shrinks with the level, e.g. kMaxSubTestDepth − 2 at level 2.
        generation.ReadSubTrees({objSubTest.Id()}, OccurrenceKey::kMaxSubTestDepth - objSubTest.Level());
        if (objSubTest.FillProcedures(generation.rows.Procedures(objSubTest.Id()), false) != 0)
            throw StepFailed(QStringLiteral("Reading the procedures"));
        const auto procedures = objSubTest.Procedures();
        const bool hasProcedures = procedures.Count() > 0;
        // When the sub-test template flag is set, a sub-test without procedures gets its heading
        // only, with no section.
        if (!generation.subTestTemplate || hasProcedures) {
            QList<FP::FieldValue> fields;
            FP::AppendSubTestFields(fields, objSubTest, generation.subTestDescriptions.Lookup());
            AppendPlanFields(fields);
            QString section = generation.Template(kSubTestSection);
            FP::ReplaceTags(section, fields);
            WriteSection(section);
            // The current parent is saved and restored, on failure as well, so a procedure's
            // fields find this sub-test without a lookup and an enclosing sub-test becomes the
            // parent again afterwards.
            const SubTest* parent = generation.parent;
            generation.parent = &objSubTest;
            for (const auto& procedure : procedures) {
                if (WriteProcedures(*procedure) != 0) {
                    generation.parent = parent;
                    throw StepFailed(QStringLiteral("Writing a procedure"));
                }
            }
            generation.parent = parent;
        }
        // The break follows only sub-tests that wrote procedures.
        if (generation.procedurePageBreak && hasProcedures)
            generation.page += FP::kPageBreak + kPageLine;

        // The image level of a depth is three more; ten levels down the walk stops.
        const int imageLevel = objSubTest.Level() + kImageSubTestFirst - 1;
        if (objSubTest.FillSubTestChildren(generation.rows.ChildrenAt(objSubTest.Id(), imageLevel, objSubTest.Name()),
                                           false) != 0)
            throw StepFailed(QStringLiteral("Reading the child sub-tests"));
        for (const auto& child : objSubTest.SubTestChildren()) {
            child->SetLevel(objSubTest.Level() + 1);
            const QString order = QString::number(child->Order());
            child->SetTitleOrder(
                objSubTest.TitleOrder().isEmpty() ? order : objSubTest.TitleOrder() + QLatin1Char('.') + order);
            // Recursion is bounded by WriteSubTestTitle, which fails any level above
            // kMaxSubTestDepth.
            if (WriteSubTests(*child) != 0)
                throw StepFailed(QStringLiteral("Writing a child sub-test"));
        }
        return 0;
    } catch (const std::exception& error) {
        // Each enclosing level catches its child's StepFailed and logs again, so a deep failure is
        // logged once per level.
        LogError(QStringLiteral("Error_WriteSubTests"), error);
        return 1;
    }
}

long Publication::WriteSubTestTitle(SubTest& objSubTest)
{
    try {
        const int level = objSubTest.Level();
        // The level chooses the heading tag and the nesting; for example, level 2 gives two
        // blockquotes around an H2.
        if (level < 1 || level > OccurrenceKey::kMaxSubTestDepth)
            throw KvlError(9, QStringLiteral("Subscript out of range"));
        const QString heading = QStringLiteral("H") + QString::number(level);
        QString& page = m_generation->page;
        page += QStringLiteral("<blockquote>").repeated(level) + kPageLine;
        // Both the anchor name (the title order) and the title are HTML-escaped, so a title cannot
        // open or close a tag.
        page += QStringLiteral("<a name=\"") + objSubTest.TitleOrder().toHtmlEscaped() + QStringLiteral("\" ><") +
                heading + QLatin1Char('>') + objSubTest.Title().toHtmlEscaped() + QStringLiteral("</") + heading +
                QStringLiteral("></a>") + kPageLine;
        page += QStringLiteral("</blockquote>").repeated(level) + kPageLine;
        return 0;
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_WriteSubTestTitle :"), error);
        return 1;
    }
}

long Publication::WriteProcedures(Procedure& objProcedure)
{
    Generation& generation = *m_generation;
    try {
        // Sections are reused only for occurrences that have a key, as the key is what identifies
        // them.
        const bool keep = generation.keepSections && !objProcedure.Key().isEmpty();
        if (keep) {
            const auto kept = generation.sections.constFind(objProcedure.Key());
            if (kept != generation.sections.constEnd()) {
                // A kept section goes in as it was stored, without WriteSection, so no description
                // runs are recorded for this copy.
                generation.page += *kept;
                generation.page += kPageLine;
                return 0;
            }
        }
        QString text = ProcedureSection(kProcedureSection, objProcedure);
        WriteSection(text);
        // The text is stored after WriteSection has converted its page breaks.
        if (keep)
            generation.sections.insert(objProcedure.Key(), text);
        return 0;
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_WriteProcedures"), error);
        return 1;
    }
}

void Publication::AppendPlanFields(QList<FP::FieldValue>& fields)
{
    Generation& generation = *m_generation;
    // The plan is looked up by m_idTestPlan; configuration fields are added only when the
    // configuration exists.
    FP::AppendTestPlanFields(fields, generation.Plan(m_idTestPlan), generation.planDescriptions.Lookup());
    if (const Configuration* configuration = generation.FindConfiguration(m_idConfiguration))
        FP::AppendConfigurationFields(fields, *configuration, generation.configurationDescriptions.Lookup());
}

QString Publication::ProcedureSection(int templateId, const Procedure& procedure)
{
    Generation& generation = *m_generation;
    QList<FP::FieldValue> fields;
    FP::AppendProcedureFields(fields, procedure, generation.ResultOf(procedure.Key()),
                              generation.procedureDescriptions.Lookup(), generation.expectedResults.Lookup());
    // Without a plan being published, only the procedure's and its sub-test's fields fill the
    // template.
    if (!m_idTestPlan.isEmpty())
        AppendPlanFields(fields);
    AppendParentSubTestFields(fields, procedure.Key());
    QString text = generation.Template(templateId);
    FP::ReplaceTags(text, fields);
    return text;
}

void Publication::AppendParentSubTestFields(QList<FP::FieldValue>& fields, const QString& key)
{
    Generation& generation = *m_generation;
    // The sub-test id lies between the key's last separator and the next "|". A key with no
    // separator, one at position 0, or no "|" after it adds no sub-test fields.
    const qsizetype separator = key.lastIndexOf(NodeKey::kSeparator);
    const qsizetype bar = separator < 0 ? -1 : key.indexOf(QLatin1Char('|'), separator);
    if (separator <= 0 || bar <= separator)
        return;
    const QString id = key.mid(separator + 1, bar - separator - 1);
    // The sub-test being written is used directly when it matches; otherwise the generation looks
    // the id up.
    const SubTest& parent =
        generation.parent && generation.parent->Id() == id ? *generation.parent : generation.SubTestById(id);
    FP::AppendSubTestFields(fields, parent, generation.subTestDescriptions.Lookup());
}

long Publication::NumerateHeaders()
{
    Generation& generation = *m_generation;
    try {
        // One parse of the page serves the numbers and the placeholders of the table of contents:
        // a number goes in after a heading's start tag, where it changes no tag of the page.
        // The parse goes before the numbers go in, so that the page is numbered in place rather
        // than copied whole.
        std::optional<HtmlDocument> parsed(std::in_place, generation.page, generation.pageTexts);
        generation.pageTexts.clear();
        NumberedHeadings numbered = ::NumerateHeaders(*parsed, false);
        const QList<FP::PlaceholderSpan> spans = FP::FieldSpans(*parsed, QStringLiteral("TESTPLANTOC"));
        parsed.reset();
        QString& page = generation.page;
        // Moved() maps offsets from before the numbers went in to offsets after them.
        numbered.InsertInto(page);
        QString contents = numbered.tableOfContents;
        const TestPlan& plan = generation.Plan(m_idTestPlan);
        // Plan fields are filled only when the plan was found with an id.
        if (!plan.Id().isEmpty())
            FP::WriteTestPlanFields(contents, plan, generation.planDescriptions.Lookup());
        if (const Configuration* configuration = generation.FindConfiguration(m_idConfiguration))
            FP::WriteConfigurationFields(contents, *configuration, generation.configurationDescriptions.Lookup());
        m_tableOfContentsText = contents;

        // Any placeholder of the table of contents, by the placeholder rule, from the last.
        const QString bookmark = QStringLiteral("<a name=\"TableofContent\" >&nbsp;<a>");
        // For Word the placeholder becomes a bookmark, where the word-processor conversion puts
        // its own table of contents.
        const QString markup = FP::HtmlMarkup(m_word ? bookmark : contents);
        // Replacing from the last span keeps the offsets of earlier spans valid.
        for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
            const qsizetype at = numbered.Moved(span->start);
            // The flag is set only when a replacement changes the text, and nothing here ever
            // clears it.
            if (QStringView(page).sliced(at, span->length) != markup)
                m_tableOfContents = true;
            page.replace(at, span->length, markup);
        }
        return 0;
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_NumerateHeaders: "), error);
        return 1;
    }
}
