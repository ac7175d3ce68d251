#include "app/RuntimeFolder.h"

#include "designer/PlayerRuntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool useRuntimeFolder(const QString &programFolder)
{
    const QDir runtime(QDir(programFolder).filePath(QString::fromLatin1(publish::RuntimeFolderName)));
    if (!QFileInfo(runtime.filePath(QStringLiteral("lib"))).isDir())
        return false;
    auto set = [&runtime](const char *name, const char *relative) {
        qputenv(name, QFile::encodeName(runtime.filePath(QString::fromLatin1(relative))));
    };
    // Only the runtime's plugins: those of another Qt on the machine would
    // not load into this one.
    QCoreApplication::setLibraryPaths({runtime.filePath(QStringLiteral("plugins"))});
    set("FONTCONFIG_FILE", "fonts/fonts.conf");
    set("GST_PLUGIN_SYSTEM_PATH_1_0", "gstreamer");
    set("GST_PLUGIN_SCANNER_1_0", "gstreamer/gst-plugin-scanner");
    set("QTWEBENGINEPROCESS_PATH", "QtWebEngineProcess");
    set("QTWEBENGINE_RESOURCES_PATH", "resources");
    set("QTWEBENGINE_LOCALES_PATH", "resources/qtwebengine_locales");
    set("LIBGL_DRIVERS_PATH", "dri");
    return true;
}
