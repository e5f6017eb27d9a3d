/*
 * Runs one XML import with the hourglass shown, then tells the user the outcome: on success a
 * message listing what the import left out, on failure the reason. Errors the import reports
 * itself come back through ImportError. An exception thrown out of it is caught here, and its
 * number and text are kept for the log.
 */
#include "publishing/XmlImportCommand.h"

#include "core/services/ProgressBar.h"
#include "platform/BugLog.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"
#include "publishing/XMLFile.h"
#include "publishing/XmlPlanStore.h"

int RunXmlImport(const QString& fileName, const XmlImportOptions& options)
{
    Hourglass::Set();
    int result = 1;
    QString reason;
    long number = 0;
    QString text;
    int dropped = 0;
    int droppedPictures = 0;
    int refused = 0;
    try {
        XMLFile file;
        file.SetFileName(fileName);
        file.SetCSS(options.css);
        file.SetKeepName(options.keepName);
        file.SetConfiguration(options.configuration);
        result = file.Import();
        reason = file.ImportError();
        dropped = file.DroppedReferences();
        droppedPictures = file.DroppedPictures();
        refused = file.RefusedDescriptions();
    } catch (const std::exception& error) {
        result = 1;
        // A KvlError keeps its own number; any other exception is logged as generic.
        const auto* raised = dynamic_cast<const KvlError*>(&error);
        number = raised ? raised->Number() : KvlError::kGeneric;
        text = reason = QString::fromStdString(error.what());
    }
    // The progress bar is hidden and the hourglass reset before any prompt, whatever the outcome.
    gProgressBar().SetVisible(false);
    Hourglass::Reset();
    // Only 1 counts as a failure; any other result of Import is treated as a success.
    if (result != 1) {
        const QStringList lines = QStringList{QStringLiteral("The test plan was imported successfully.")} +
                                  XmlPlanStore::LeftOut(dropped, droppedPictures, refused);
        prompts().Information(lines.join(QLatin1Char('\n')));
        return 0;
    }
    QString message = QStringLiteral("An error has occurred during test plan import.");
    if (!reason.isEmpty())
        message += QLatin1Char('\n') + reason;
    prompts().Critical(message);
    // The import logged its reason itself; an error of this handler comes with its own.
    LogError(QStringLiteral("Error_ImportXML : "), number, text);
    return 1;
}
