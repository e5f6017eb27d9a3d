/*
 * Shares GL contexts and, for root, turns off the sandbox unless the variable is already set.
 */
#include "platform/WebEngineStart.h"

#include <QCoreApplication>

#include <unistd.h>

void PrepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
