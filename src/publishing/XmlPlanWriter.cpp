/*
 * Writes a test plan as an exchange document. Write emits the plan's id and name, then its style
 * sheet unless that is left out, its title, configuration, description and history, then each
 * first-level sub-test. QXmlStreamWriter writes into a QBuffer over m_chunk, and Flush passes the
 * chunk to the device once it reaches kChunkBytes, and again at the end. ReadSubTree loads links,
 * descriptions and results once, before any sub-test is written. Each private writer runs inside
 * Trap, which logs a failure once and rethrows it as Failed.
 */
#include "publishing/XmlPlanWriter.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ProgressBar.h"
#include "model/Configuration.h"
#include "model/DbValues.h"
#include "model/OccurrenceKey.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/BugLog.h"
#include "platform/CssSanitizer.h"
#include "platform/KvlError.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/XmlPlanReader.h"

#include <QSqlQuery>

namespace {

// The template that holds the plan's style sheet.
constexpr int kStyleSheetTemplate = 17;
// 1 MiB: the chunk is handed to the device once it reaches this size.
constexpr qsizetype kChunkBytes = 1 << 20;

}  // namespace

XmlPlanWriter::XmlPlanWriter(QIODevice& device, TestPlan& plan)
    : m_device(device), m_buffer(&m_chunk), m_xml(&m_buffer), m_plan(plan), m_configurationId(plan.IdConfiguration())
{
    // The extra quarter leaves room for the element that takes the chunk past the threshold,
    // before the next flush empties it.
    m_chunk.reserve(kChunkBytes + kChunkBytes / 4);
    m_buffer.open(QIODevice::WriteOnly);
    // No indentation or line breaks are added between elements, as the format allows none.
    m_xml.setAutoFormatting(false);
    m_rows.SetRefusalLabel(QStringLiteral("Error_WriteSubTests XML :"));
}

void XmlPlanWriter::Write()
{
    m_xml.writeStartElement(QStringLiteral("testplan"));
    TextElement(QStringLiteral("id"), m_plan.Id());
    TextElement(QStringLiteral("name"), m_plan.Name());
    bool ok = true;
    // An unreadable sheet stops the export before anything past the name is written.
    const QString styleSheet = HTMLTemplate().Load(kStyleSheetTemplate, &ok);
    if (!ok)
        throw KvlError(KvlError::kGeneric, QStringLiteral("The style sheet could not be read."));
    // Stored by an older version or another client, a sheet an import refuses would make the whole
    // file refused: it is left out, and the import leaves its database's own sheet alone.
    if (HTMLTemplate::StyleSheetLeftOut(styleSheet, QStringLiteral("the exchange file"))) {
        // The reason is kept for StyleSheetLeftOut, and no CSS element is written.
        m_styleSheetLeftOut =
            QStringLiteral("The style sheet is longer than %1 characters and was left out of the file.")
                .arg(CssSanitizer::kMaxStyleSheetLength);
    } else if (XmlPlanReader::EndsStyleElement(styleSheet)) {
        LogError(QStringLiteral("Style sheet left out of the exchange file: "), 0,
                 QStringLiteral("it holds \"</style\"."));
        m_styleSheetLeftOut = QStringLiteral("The style sheet holds \"</style\" and was left out of the file.");
    } else {
        TextElement(QStringLiteral("CSS"), styleSheet);
    }
    TextElement(QStringLiteral("title"), m_plan.Title());

    Configuration configuration;
    // Find returns 0 on success; an empty id is refused without a lookup.
    if (m_configurationId.isEmpty() || configuration.Find(m_configurationId) != 0)
        throw KvlError(0, QStringLiteral("The configuration '%1' does not exist.").arg(m_configurationId));
    WriteConfiguration(configuration);
    WriteTestPlanDescription();
    WriteTestPlanHistory();

    // The plan's key gives every occurrence below it its own key, and so its own result.
    const QString planKey = Configuration::NodeKeyOf(m_configurationId) + NodeKey::kSeparator + m_plan.Id();
    // The key is set before LoadSubTests1, so the loaded sub-tests get keys under it.
    m_plan.SetKey(planKey);
    if (m_plan.LoadSubTests1(false) != 0)
        throw KvlError(KvlError::kGeneric, QStringLiteral("The sub-tests of the test plan could not be read."));
    const auto subTests = m_plan.SubTests1();
    const int count = subTests.Count();
    // With no sub-tests, nothing is read and the progress loop below never divides by zero.
    if (count > 0) {
        QStringList ids;
        for (const auto& subTest : subTests)
            ids << subTest->Id();
        ReadSubTree(ids);
    }
    int i = 0;
    for (const auto& subTest : subTests) {
        ++i;
        // With 3 sub-tests, progress reads 33, 66, then 100.
        gProgressBar().SetValue(i * 100 / count);
        // The loader gave it the key of its occurrence under the plan; its depth counts from 1.
        subTest->SetLevel(1);
        WriteSubTests(*subTest);
    }
    m_xml.writeEndElement();
    // The closing tag is written first, so the last, possibly short, chunk holds the whole end of
    // the document.
    Flush(true);
}

void XmlPlanWriter::Flush(bool end)
{
    if (m_chunk.size() < kChunkBytes && !end)
        return;
    // After a refused write the rest is dropped: the file will not be saved.
    if (!m_deviceFailed && m_device.write(m_chunk) != m_chunk.size())
        m_deviceFailed = true;
    // The allocation stays for the next chunk.
    m_chunk.resize(0);
    // The buffer's position goes back to 0, so the next text overwrites the emptied chunk from its
    // start.
    m_buffer.seek(0);
}

void XmlPlanWriter::ReadSubTree(const QStringList& subTestIds)
{
    // The deepest level whose children are read: ten levels of sub-tests in all.
    m_rows.Load(subTestIds, OccurrenceKey::kMaxSubTestDepth - 1);
    m_columns.Prefetch(m_rows);
    // Only results for this plan under this configuration are loaded.
    m_results.Load(m_plan.Id(), m_configurationId);
}

void XmlPlanWriter::WriteConfiguration(const Configuration& configuration)
{
    Trap(QStringLiteral("Error_WriteConfiguration XML :"), [&] {
        m_xml.writeStartElement(QStringLiteral("configuration"));
        TextElement(QStringLiteral("id"), configuration.Id());
        TextElement(QStringLiteral("title"), configuration.Title());
        TextElement(QStringLiteral("name"), configuration.Name());
        TextElement(QStringLiteral("equipment1"), configuration.Equipment1());
        TextElement(QStringLiteral("equipment2"), configuration.Equipment2());
        TextElement(QStringLiteral("equipment3"), configuration.Equipment3());
        WriteDescription(QStringLiteral("Error_WriteConfigurationDescription XML :"),
                         m_columns.configurationDescriptions, configuration.Id(), QStringLiteral("description"));
        m_xml.writeEndElement();
    });
}

void XmlPlanWriter::WriteTestPlanDescription()
{
    WriteDescription(QStringLiteral("Error_WriteTestPlanDescription XML :"), m_columns.planDescriptions, m_plan.Id(),
                     QStringLiteral("description"));
}

void XmlPlanWriter::WriteTestPlanHistory()
{
    Trap(QStringLiteral("Error_WriteTestPlanHistory XML :"), [&] {
        // A database without history writes no history elements and no error.
        if (!HasHistory())
            return;
        // The day is ISO text, so its order is the days' order.
        gConnection().ForEachRow(
            QStringLiteral("SELECT ADVANCEMENT, WORKLOAD, DATE_UPDATE, COUNT_PASSED, COUNT_FAILED, COUNT_WARNING, "
                           "COUNT_CANCELED FROM HISTORY WHERE ID_TESTPLAN = ? AND ID_CONFIGURATION = ? "
                           "ORDER BY DATE_UPDATE"),
            {DbValues::Id(m_plan.Id()), DbValues::Id(m_configurationId)}, [&](const QSqlQuery& row) {
                m_xml.writeStartElement(QStringLiteral("history"));
                // NumberText keeps "." as the decimal point whatever the locale, so an import
                // reads back the same value.
                TextElement(QStringLiteral("advancement"), NumberText(row.value(0).toDouble()));
                TextElement(QStringLiteral("workload"), NumberText(row.value(1).toDouble()));
                TextElement(QStringLiteral("Date"), row.value(2).toString());
                TextElement(QStringLiteral("Passed"), NumberText(row.value(3).toDouble()));
                TextElement(QStringLiteral("Failed"), NumberText(row.value(4).toDouble()));
                TextElement(QStringLiteral("Warning"), NumberText(row.value(5).toDouble()));
                TextElement(QStringLiteral("Canceled"), NumberText(row.value(6).toDouble()));
                m_xml.writeEndElement();
            });
    });
}
