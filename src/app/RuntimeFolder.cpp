#include "app/RuntimeFolder.h"

#include "designer/saving/PlayerRuntime.h"
#include "platform/Fonts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
    // Font configuration scans only the face that draws the stored
    // sans-serif faces and stands in for any other; the rest are taken in
    // when a text asks for them.
    set("FONTCONFIG_FILE", "fonts/fonts.conf");
    useRuntimeFonts(runtime.filePath(QStringLiteral("fonts")));
    set("GST_PLUGIN_SYSTEM_PATH_1_0", "gstreamer");
    set("GST_PLUGIN_SCANNER_1_0", "gstreamer/gst-plugin-scanner");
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
            qputenv("GST_REGISTRY_1_0", QFile::encodeName(QDir(cache).filePath(
                                            QStringLiteral("AutoRun/gstreamer/registry-%1.bin")
                                                .arg(QString::fromLatin1(key)))));
    }
    set("QTWEBENGINEPROCESS_PATH", "QtWebEngineProcess");
    set("QTWEBENGINE_RESOURCES_PATH", "resources");
    set("QTWEBENGINE_LOCALES_PATH", "resources/qtwebengine_locales");
    set("LIBGL_DRIVERS_PATH", "dri");
    return true;
}
