/*
 * Converts the generated HTML page at m_fileName into a Word 97 or RTF document through
 * OfficeDocument::Write. When the test plan has a stored Word template, it is first written from
 * the TESTPLAN table to a .dot file in gTempPath and passed in the request. ConvertWord clears and
 * then records the Office timing, the count of links left out and the last error text, so callers
 * read them after each call. It returns 0 on success and 1 on any exception.
 */
#include "publishing/Publication.h"

#include "core/db/AdoConnection.h"
#include "core/services/ProgressBar.h"
#include "model/DbValues.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"
#include "platform/OfficeDocument.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

// The test plan's stored Word template written to the temp folder; "" when it has none.
QString WriteWordTemplate(const QString& idTestPlan)
{
    QSqlQuery row = gConnection().Query(QStringLiteral("SELECT WORDTEMPLATE FROM TESTPLAN WHERE ID = ?"),
                                        {DbValues::Id(idTestPlan)});
    // No row or a null column means the plan has no template: an empty path is returned and the
    // conversion runs without one.
    if (!row.next() || row.value(0).isNull())
        return {};
    // An empty gTempPath is refused before mkpath, which also succeeds when the folder already
    // exists.
    if (gTempPath.isEmpty() || !QDir().mkpath(gTempPath))
        throw KvlError(76, QStringLiteral("Path not found: '%1'").arg(gTempPath));
    // The file name comes from the plan id, e.g. id 42 gives TestPlan42.dot, so a later export of
    // the same plan overwrites it.
    const QString path = QDir(gTempPath).filePath(QStringLiteral("TestPlan") + idTestPlan + QStringLiteral(".dot"));
    // An earlier export's work file may have been marked read-only.
    if (QFile::exists(path))
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
    QFile file(path);
    const QByteArray bytes = row.value(0).toByteArray();
    // A short write or a failed flush counts as a failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw KvlError(75, QStringLiteral("Path/File access error: '%1'").arg(path));
    return path;
}

}  // namespace

long Publication::ConvertWord(const QString& strExtension, const QString& strFileDoc)
{
    m_lastError.clear();
    m_officeMs = 0;
    m_linksLeftOut = 0;
    try {
        OfficeDocument::Request request;
        request.html = m_fileName;
        request.wordTemplate = WriteWordTemplate(m_idTestPlan);
        gProgressBar().SetValue(80);
        request.tableOfContents = m_tableOfContents;
        // "DOC" must not give an RTF document named .DOC.
        request.format = strExtension.compare(QLatin1String("doc"), Qt::CaseInsensitive) == 0
                             ? OfficeDocument::Format::Word97
                             : OfficeDocument::Format::Rtf;
        request.target = strFileDoc;
        const OfficeDocument::Outcome outcome = OfficeDocument::Write(request, gTempPath);
        // Timing and link counts are stored before the Done check, so they stay readable after a
        // failed conversion too.
        m_officeMs = outcome.officeMs;
        m_linksLeftOut = outcome.linksLeftOut;
        if (!outcome.Done())
            throw KvlError(outcome.number, outcome.reason);
        gProgressBar().SetValue(90);
        return 0;
    } catch (const std::exception& error) {
        const auto* raised = dynamic_cast<const KvlError*>(&error);
        // A KvlError supplies its own description, and any other exception falls back to what().
        m_lastError = raised ? raised->Description() : QString::fromStdString(error.what());
        LogError(QStringLiteral("ConvertWord :"), error);
        return 1;
    }
}
