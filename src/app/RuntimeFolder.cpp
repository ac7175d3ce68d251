#include "app/RuntimeFolder.h"

#include "designer/saving/PlayerRuntime.h"
#include "platform/Fonts.h"
#include "platform/RuntimeParts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

void set(const char *name, const QString &path)
{
    setRuntimeVariable(name, QFile::encodeName(path));
}

// The runtime that a disc's starter unpacked into the user's cache: the
// core part is there; the media and web parts come when a page first needs
// them, and their paths are set now for then.
void useUnpackedRuntime(const QDir &runtime)
{
    auto path = [&runtime](const char *relative) { return runtime.filePath(QString::fromLatin1(relative)); };
    // Only the runtime's plugins: those of another Qt on the machine would
    // not load into this one. The parts' own plugins are added as each is
    // made ready.
    QStringList plugins{path("core/plugins")};
    for (const char *part : {"media/plugins", "web/plugins"})
        if (QFileInfo(path(part)).isDir())
            plugins << path(part);
    QCoreApplication::setLibraryPaths(plugins);
    set("FONTCONFIG_FILE", path("core/fonts/fonts.conf"));
    useRuntimeFonts(path("core/fonts"));
    set("GST_PLUGIN_SYSTEM_PATH_1_0", path("media/gstreamer"));
    set("GST_PLUGIN_SCANNER_1_0", path("media/gstreamer/gst-plugin-scanner"));
    // What GStreamer learns of the elements is kept beside them: the
    // folder is this build's alone.
    set("GST_REGISTRY_1_0", path("gstreamer-registry.bin"));
    set("QTWEBENGINEPROCESS_PATH", path("web/QtWebEngineProcess"));
    set("QTWEBENGINE_RESOURCES_PATH", path("web/resources"));
    set("QTWEBENGINE_LOCALES_PATH", path("web/resources/qtwebengine_locales"));
    // The web engine makes its keyboard map from these files, which a
    // machine may lack; the player's own windows take theirs from the X
    // server.
    set("XKB_CONFIG_ROOT", path("web/xkb"));
    // The runtime carries no OpenGL driver: the web views draw with Qt
    // Quick's software renderer.
    setRuntimeVariable("QT_QUICK_BACKEND", "software");
}

} // namespace

bool useRuntimeFolder(const QString &programFolder)
{
    const QString unpacked = runtimeFolder();
    if (!unpacked.isEmpty()) {
        useUnpackedRuntime(QDir(unpacked));
        return true;
    }
    const QDir runtime(QDir(programFolder).filePath(QString::fromLatin1(publish::RuntimeFolderName)));
    if (!QFileInfo(runtime.filePath(QStringLiteral("lib"))).isDir())
        return false;
    auto setRelative = [&runtime](const char *name, const char *relative) {
        set(name, runtime.filePath(QString::fromLatin1(relative)));
    };
    // Only the runtime's plugins: those of another Qt on the machine would
    // not load into this one.
    QCoreApplication::setLibraryPaths({runtime.filePath(QStringLiteral("plugins"))});
    // Font configuration scans only the face that draws the stored
    // sans-serif faces and stands in for any other; the rest are taken in
    // when a text asks for them.
    setRelative("FONTCONFIG_FILE", "fonts/fonts.conf");
    useRuntimeFonts(runtime.filePath(QStringLiteral("fonts")));
    setRelative("GST_PLUGIN_SYSTEM_PATH_1_0", "gstreamer");
    setRelative("GST_PLUGIN_SCANNER_1_0", "gstreamer/gst-plugin-scanner");
    // GStreamer keeps what it learnt of its elements in a registry file in
    // the user's cache. Each disc's elements get one of their own, named
    // after the folder and its time, so that the registry of another disc
    // played from the same place, or of the machine's own elements, is
    // never taken for this one's.
    const QFileInfo elements(runtime.filePath(QStringLiteral("gstreamer")));
    if (elements.isDir()) {
        const QByteArray key = QCryptographicHash::hash(
            QFile::encodeName(elements.absoluteFilePath()) + ' ' +
                QByteArray::number(elements.lastModified().toMSecsSinceEpoch()),
            QCryptographicHash::Sha1).toHex().left(16);
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty())
            set("GST_REGISTRY_1_0", QDir(cache).filePath(QStringLiteral("AutoRun/gstreamer/registry-%1.bin")
                                                            .arg(QString::fromLatin1(key))));
    }
    setRelative("QTWEBENGINEPROCESS_PATH", "QtWebEngineProcess");
    setRelative("QTWEBENGINE_RESOURCES_PATH", "resources");
    setRelative("QTWEBENGINE_LOCALES_PATH", "resources/qtwebengine_locales");
    setRelative("LIBGL_DRIVERS_PATH", "dri");
    return true;
}
