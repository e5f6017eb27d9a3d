/*
 * Writes one HTML page per plan item: a sub-test page, a procedure sheet or a configuration page.
 * Each method opens a GenerationScope with its error label and builds the text in the shared
 * Generation's page. It then writes the page with WritePageFile(false) and returns 0, or returns 1
 * after logging any std::exception. Sub-test pages are begun by StartPage, while procedure and
 * configuration pages set the page text directly.
 */
#include "publishing/PublicationGeneration.h"

#include "model/OccurrenceKey.h"
#include "model/Procedure.h"
#include "platform/BugLog.h"
#include "platform/KvlError.h"
#include "publishing/FieldPlaceholders.h"

namespace FP = FieldPlaceholders;

namespace {

constexpr int kProcedureSheet = 20;

}  // namespace

long Publication::EditSubTest(SubTest& objSubTest)
{
    const QString label = QStringLiteral("Error_EditSubTest :");
    GenerationScope scope(*this, label);
    Generation& generation = *m_generation;
    try {
        generation.StartPage(objSubTest.Title());
        // The sub-test is written as the top of its own page, at level 1 with an empty title
        // order, whatever its place in the plan.
        objSubTest.SetLevel(1);
        objSubTest.SetTitleOrder(QString());
        // A nonzero result from WriteSubTests becomes a KvlError, so the catch below logs it and
        // the method returns 1.
        if (WriteSubTests(objSubTest) != 0)
            throw KvlError(KvlError::kGeneric, QStringLiteral("Writing the sub-test failed."));
        // With procedurePageBreak set, the page break left after the last procedure is dropped
        // before the closing tags are appended.
        if (generation.procedurePageBreak)
            DropTrailingPageBreak();
        generation.page += QStringLiteral("</BODY></HTML>") + kPageLine;
        WritePageFile(false);
        return 0;
    } catch (const std::exception& error) {
        LogError(label, error);
        return 1;
    }
}

long Publication::EditProcedureSheet(Procedure& objProcedure)
{
    const QString label = QStringLiteral("Error_EditProcedureSheet :");
    GenerationScope scope(*this, label);
    Generation& generation = *m_generation;
    try {
        // Unlike EditSubTest, this page starts from PageHead directly rather than from StartPage.
        generation.page = generation.PageHead(objProcedure.Title());
        // Reading the result of a procedure never played writes no row.
        QString text = ProcedureSection(kProcedureSheet, objProcedure);
        WriteSection(text);
        generation.page += QStringLiteral("</BODY></HTML>") + kPageLine;
        WritePageFile(false);
        return 0;
    } catch (const std::exception& error) {
        LogError(label, error);
        return 1;
    }
}

long Publication::EditConfiguration(Configuration& objConfiguration)
{
    const QString label = QStringLiteral("Error_EditConfiguration :");
    GenerationScope scope(*this, label);
    Generation& generation = *m_generation;
    try {
        // A page of its own, without head or closing tags.
        generation.page =
            QStringLiteral("<H1>") + objConfiguration.Title().toHtmlEscaped() + QStringLiteral("</H1>") + kPageLine;
        const std::optional<QVariant> description =
            generation.configurationDescriptions.Lookup()(objConfiguration.Id());
        // A missing entry and a null value both leave the description out, so only the title
        // heading is written.
        if (description && !description->isNull())
            generation.page += FP::DescriptionBlock(description->toString()) + kPageLine;
        WritePageFile(false);
        return 0;
    } catch (const std::exception& error) {
        LogError(label, error);
        return 1;
    }
}
