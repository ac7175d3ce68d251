/*
 * Sets the process-wide attribute and environment variables that the engine reads as it starts, so
 * they have no effect on one already running.
 */
#include "webengine/WebEngineBrowser.h"

#include <QByteArray>
#include <QCoreApplication>

#include <unistd.h>

namespace {

void addChromiumFlag(QByteArray &flags, const char *flag)
{
    // With "--foo" already set the result is "--foo --disable-gpu"; an empty value gets no leading
    // space.
    if (!flags.contains(flag))
        flags += (flags.isEmpty() ? "" : " ") + QByteArray(flag);
}

} // namespace


void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    setEngineFlags();
}

void setEngineFlags()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    addChromiumFlag(flags, "--disable-gpu");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

