/*
 * Renders a report grid as one HTML page. It writes the page head, then the report template's body
 * with its test-plan and configuration placeholders filled, then the grid table from
 * FlexGridToHtml. The test plan's id is kept in m_idTestPlan, where ConvertWord reads it to fetch
 * the plan's Word template. An unknown m_idConfiguration aborts the page, logs the error and
 * returns 1.
 */
#include "publishing/PublicationGeneration.h"

#include "platform/BugLog.h"
#include "platform/KvlError.h"
#include "publishing/FieldPlaceholders.h"
#include "publishing/ReportGrid.h"
#include "publishing/modFlexGridHTML.h"

namespace FP = FieldPlaceholders;

long Publication::EditReport(TestPlan& objTestPlan, const ReportGrid& grdTable)
{
    const QString label = QStringLiteral("Error_EditReport : ");
    GenerationScope scope(*this, label);
    Generation& generation = *m_generation;
    try {
        m_idTestPlan = objTestPlan.Id();
        // The head ends with a BODY tag of its own; report pages have always carried a second one.
        generation.page = generation.PageHead(ReportName(grdTable)) + QStringLiteral("<BODY>") + kPageLine;
        // The body template is chosen by the grid's name, so each report kind has its own
        // template.
        QString body = generation.Template(ReportTemplatesOf(grdTable.Name()).body);
        FP::WriteTestPlanFields(body, objTestPlan, generation.planDescriptions.Lookup());
        const Configuration* configuration = generation.FindConfiguration(m_idConfiguration);
        // FindConfiguration returns null for an unknown id, and the page is then abandoned before
        // any body text is added.
        if (!configuration)
            throw KvlError(KvlError::kGeneric,
                           QStringLiteral("The configuration %1 does not exist.").arg(m_idConfiguration));
        FP::WriteConfigurationFields(body, *configuration, generation.configurationDescriptions.Lookup());
        WriteSection(body);
        generation.page += FlexGridToHtml(grdTable);
        generation.page += QStringLiteral("</BODY></HTML>") + kPageLine;
        WritePageFile(true);
        return 0;
    } catch (const std::exception& error) {
        LogError(label, error);
        return 1;
    }
}
