/*
 * Keeps what one publication run reads, so that it is read once for all its pages. Templates and
 * plan, configuration and sub-test objects are cached by id, and the page head is built once and
 * then titled per page. Results are loaded for one plan and configuration pair at a time, and
 * descriptions are sanitized and kept within a character budget. GenerationScope creates the
 * Generation only when the publication has none, routes each description kind through Description,
 * and drops it when that owning scope ends; nested scopes reuse it.
 */
#include "publishing/PublicationGeneration.h"

#include "core/HtmlPages.h"
#include "core/ImageItemKind.h"
#include "core/KeyHelpers.h"
#include "core/OptionDefaults.h"
#include "platform/KvlError.h"
#include "publishing/LocalReferences.h"

#include <QFileInfo>

Publication::Generation::Generation()
    : storeImage(OptionDefaults::StoreImage()),
      procedurePageBreak(OptionDefaults::On(QStringLiteral("ProcedurePageBreak"))),
      subTestTemplate(OptionDefaults::On(QStringLiteral("SubTestTemplate"))),
      m_descriptionFiles(LocalReferences::DescriptionFiles())
{
}

QString Publication::Generation::Template(int id)
{
    // A cached text is returned without touching the store.
    const auto known = m_templates.constFind(id);
    if (known != m_templates.constEnd())
        return *known;
    bool ok = true;
    const QString text = m_store.Load(id, &ok);
    // A failed load is not cached, so a later call for the same id tries the store again.
    if (!ok)
        throw KvlError(KvlError::kGeneric, QStringLiteral("The template %1 could not be read.").arg(id));
    m_templates.insert(id, text);
    return text;
}

QString Publication::Generation::PageHead(const QString& title)
{
    // Built on the first call only; every later call copies it and inserts its own title.
    if (m_pageHead.isEmpty())
        m_pageHead = HtmlHead(0) + kPageLine;
    // The document title is what a print header's "&w" shows. A heading stays with the text
    // after it; the style sheet, which follows, may say otherwise.
    QString head = m_pageHead;
    const qsizetype end = head.indexOf(QLatin1String("</HEAD>"));
    // Without a "</HEAD>" the head is returned with no title or style sheet.
    if (end >= 0)
        head.insert(end, QStringLiteral("<TITLE>") + title.toHtmlEscaped() +
                             QStringLiteral("</TITLE><STYLE>H1, H2, H3, H4, H5, H6 { page-break-after: avoid; "
                                            "break-after: avoid }</STYLE>"));
    return head;
}

const TestPlan& Publication::Generation::Plan(const QString& id)
{
    // operator[] inserts an empty pointer for a new id, so each id is searched at most once, even
    // when the search fails.
    std::shared_ptr<TestPlan>& plan = m_plans[id];
    if (!plan) {
        plan = std::make_shared<TestPlan>();
        // The object of a failed search is swapped for a fresh empty one, so that no field it may
        // have set leaks into the page.
        if (plan->Find(id) != 0)
            plan = std::make_shared<TestPlan>();
    }
    return *plan;
}

const Configuration* Publication::Generation::FindConfiguration(const QString& id)
{
    // The check is on the key, not the pointer: a missing configuration is cached as nullptr and
    // is not searched again.
    if (!m_configurations.contains(id)) {
        auto configuration = std::make_shared<Configuration>();
        m_configurations.insert(id, configuration->Find(id) == 0 ? configuration : nullptr);
    }
    return m_configurations.value(id).get();
}

const SubTest& Publication::Generation::SubTestById(const QString& id)
{
    std::shared_ptr<SubTest>& subTest = m_subTests[id];
    if (!subTest) {
        subTest = std::make_shared<SubTest>();
        if (subTest->Find(id) != 0)
            subTest = std::make_shared<SubTest>();
    }
    return *subTest;
}

Result Publication::Generation::ResultOf(const QString& key)
{
    const QString plan = TestPlanIdFromKey(key);
    const QString configuration = ConfigurationIdFromKey(key);
    // A key lacking either id yields a new-row result without loading anything.
    if (plan.isEmpty() || configuration.isEmpty())
        return Result::NewRow(key);
    // Only one pair's results are held, so keys that alternate between two pairs reload on every
    // switch.
    if (!m_resultsRead || plan != m_resultsPlan || configuration != m_resultsConfiguration) {
        m_results.Load(plan, configuration);
        m_resultsRead = true;
        m_resultsPlan = plan;
        m_resultsConfiguration = configuration;
    }
    return m_results.ResultOf(key);
}

QString Publication::Generation::Description(const QString& stored, const QString& id, int kind)
{
    // For example, kind 3 and id "42" give the key "3/42".
    const QString key = QString::number(kind) + QLatin1Char('/') + id;
    const auto known = m_descriptions.constFind(key);
    // A hit counts only while the stored text is unchanged; edited text is judged again.
    if (known != m_descriptions.constEnd() && known->first == stored)
        return known->second;
    QString html = stored;
    if (storeImage && resolvePictures)
        resolvePictures(html, id, kind);
    HtmlSanitizer::Policy policy =
        LocalReferences::PicturePolicy(LocalReferences::OwnedBy(m_descriptionFiles, id, kind));
    policy.leaveOutHidden = leaveOutHidden;
    policy.budget = &m_parses;
    const HtmlSanitizer::Result judged = HtmlSanitizer::Fragment(html, policy);
    QString shown = judged.html;
    // Refused results of 1024 characters or more are queued; past 16 entries, the oldest is
    // dropped.
    if (judged.refused && shown.size() >= kTextRunChars) {
        shownAsText.append(shown);
        // Only the section being filled places them: those of another output are let go.
        if (shownAsText.size() > kShownAsTextKept)
            shownAsText.removeFirst();
    }
    // One judged again costs a parse at most. One refused for itself costs only its hash: kept,
    // it would be held twice more beside the page.
    const qsizetype chars = stored.size() + shown.size();
    // The old pair's size is subtracted before removal, so the running total always equals the sum
    // of the kept pairs.
    if (known != m_descriptions.constEnd()) {
        m_keptDescriptionChars -= known->first.size() + known->second.size();
        m_descriptions.remove(key);
    }
    // With a 32 MiB limit (33554432), a total of 33554000 plus a 1000-character pair is not kept,
    // but the result is still returned.
    if (!judged.refusedForItself && m_keptDescriptionChars + chars <= kKeptDescriptionChars) {
        m_descriptions.insert(key, {stored, shown});
        m_keptDescriptionChars += chars;
    }
    return shown;
}

void Publication::Generation::ReadSubTrees(const QStringList& subTestIds, int levels)
{
    QStringList unread;
    for (const QString& id : subTestIds)
        if (!rows.Has(id))
            unread << id;
    // When every id has already been read, nothing is loaded or prefetched.
    if (unread.isEmpty())
        return;
    rows.Load(unread, levels);
    Prefetch(rows);
}

Publication::GenerationScope::GenerationScope(Publication& publication, const QString& label)
    : m_publication(publication), m_owner(!publication.m_generation)
{
    if (m_owner) {
        m_publication.m_generation = std::make_unique<Generation>();
        Generation& generation = *m_publication.m_generation;
        generation.rows.SetRefusalLabel(label);
        generation.leaveOutHidden = m_publication.m_word;
        // Each description shows its own item's pictures, and no other's of the same number, nor
        // any other file of this computer: a shared database may hold what another user wrote.
        generation.resolvePictures = [this](QString& html, const QString& id, int kind) {
            m_publication.DownLoadPicture(html, id, kind);
        };
        const auto pictures = [&generation](int kind) {
            // Each kind gets its own callback, which replaces the HTML in place with what
            // Description returns.
            return [&generation, kind](QString& html, const QString& id) {
                html = generation.Description(html, id, kind);
            };
        };
        generation.planDescriptions.SetPictures(pictures(ImageItemKind::TestPlan));
        generation.configurationDescriptions.SetPictures(pictures(ImageItemKind::Configuration));
        generation.subTestDescriptions.SetPictures(pictures(ImageItemKind::SubTest));
        generation.procedureDescriptions.SetPictures(pictures(ImageItemKind::Procedure));
        generation.expectedResults.SetPictures(pictures(ImageItemKind::ProcedureExpectedResult));
    }
}

Publication::GenerationScope::~GenerationScope()
{
    // A scope that does not own the generation leaves it for the outer call.
    if (m_owner)
        m_publication.m_generation.reset();
}
