/*
 * Logs why a print failed and tells the user, in an exclamation box, that the document cannot be
 * printed.
 */
#include "kvlBrowser/CannotPrint.h"

#include "platform/BugLog.h"
#include "platform/Prompts.h"

void TellCannotPrint(const QString& reason)
{
    LogError(QStringLiteral("kvlBrowser print : "), 0, reason);
    prompts().Message(QStringLiteral("Koravel can not print the document."), Prompts::ProgramTitle(),
                      Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
}
