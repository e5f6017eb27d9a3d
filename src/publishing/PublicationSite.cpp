#include "publishing/PublicationGeneration.h"

#include "core/KeyHelpers.h"
#include "core/services/ProgressBar.h"
#include "model/PlanWalk.h"
#include "model/Procedure.h"
#include "platform/BugLog.h"
#include "platform/HtmlFile.h"
#include "platform/KvlError.h"
#include "publishing/PageFiles.h"
#include "publishing/PageWriter.h"

#include <QFileInfo>

namespace {

const QString kIndent = QStringLiteral("&nbsp;&nbsp;&nbsp;");

KvlError PageFailed(const QString& page)
{
    return KvlError(KvlError::kGeneric, QStringLiteral("The page %1 could not be written.").arg(page));
}

}  // namespace

void Publication::WriteExplorerLink(int units, const QString& page, const QString& name)
{
    m_generation->explorer += kIndent.repeated(units) +
                              QStringLiteral("<A style = \"text-decoration:none\" HREF = \"") + page.toHtmlEscaped() +
                              QStringLiteral("\" target = \"Content\" >") + name.toHtmlEscaped() +
                              QStringLiteral("</A><BR>") + kPageLine;
}

long Publication::GenerateDocuments(TestPlan& objTestPlan)
{
    const QString label = QStringLiteral("Error_GenerateDocuments : ");
    GenerationScope scope(*this, label);
    Generation& generation = *m_generation;
    try {
        // The frame set the caller wrote must not be written over by a page of the site.
        if (PageFiles::IsSitePage(QFileInfo(m_fileName).fileName()))
            throw KvlError(KvlError::kGeneric,
                           QStringLiteral("The frame set %1 bears the name of a page of the site.").arg(m_fileName));
        generation.folder = QFileInfo(m_fileName).absolutePath();
        m_fileName = PageFiles::InFolder(generation.folder, PageFiles::MainTestPlan(objTestPlan.Id()));
        if (EditTestPlan(objTestPlan, true) != 0)
            throw PageFailed(m_fileName);
        gProgressBar().SetValue(40);

        generation.explorer = generation.PageHead(objTestPlan.Title());
        // The plan's key was set by the document; every occurrence takes its own from it, and its
        // own page, so a sub-test linked twice shows each occurrence's results.
        QList<PlanNode> nodes;
        PlanWalk::Walk(objTestPlan, nodes, label);
        const QStringList pages = PageFiles::OccurrencePages(nodes);
        generation.keepSections = true;
        for (qsizetype i = 1; i < nodes.size(); ++i) {
            const PlanNode& node = nodes[i];
            m_fileName = PageFiles::InFolder(generation.folder, pages[i]);
            if (node.kind == PlanNode::Kind::SubTest) {
                // The occurrences below a first-level sub-test show on no other page.
                if (node.depth == 1)
                    generation.sections.clear();
                if (EditSubTest(*node.subTest) != 0)
                    throw PageFailed(m_fileName);
                // Below the first level each page restarts its sub-test at level 1: one unit.
                WriteExplorerLink(node.depth == 1 ? 0 : 1, pages[i], node.name);
                if (node.depth == 1)
                    gProgressBar().SetValue(60);
            } else if (node.kind == PlanNode::Kind::Procedure) {
                if (EditProcedureSheet(*node.procedure) != 0)
                    throw PageFailed(m_fileName);
                WriteExplorerLink(2, pages[i], node.name);
            }
        }
        gProgressBar().SetValue(80);
        generation.explorer += QStringLiteral("</BODY></HTML>") + kPageLine;
        WritePage(PageFiles::InFolder(generation.folder, PageFiles::Explorer()), generation.explorer,
                  HtmlWriteMode::Plain);
        return 0;
    } catch (const std::exception& error) {
        LogError(label, error);
        return 1;
    }
}
