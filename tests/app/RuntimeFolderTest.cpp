// The player's runtime beside it: what is looked up by path points into
// the folder, and a player without the folder changes nothing.
#include "app/RuntimeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests lay out small runtime folders, call useRuntimeFolder and read back what it left in the
// process: environment variables and Qt's plugin paths. Both are shared by the whole process, so
// each test first creates a guard that saves and clears them and puts them back at its end. A
// value found afterwards therefore comes from the call or from the test itself, not from the
// machine. The guard covers just the names listed here, so a further variable to be tested has to
// be added to the list.
const char *const kVariables[] = {"FONTCONFIG_FILE", "GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_SCANNER_1_0",
                                  "GST_REGISTRY_1_0", "QTWEBENGINEPROCESS_PATH", "QTWEBENGINE_RESOURCES_PATH",
                                  "QTWEBENGINE_LOCALES_PATH", "LIBGL_DRIVERS_PATH", "XKB_CONFIG_ROOT",
                                  "MENULOOM_RUNTIME", "QT_QUICK_BACKEND"};

// Keeps the process's variables and plugin paths as they were.
struct KeptEnvironment {
    // The paths are read as the guard is built, before a test can call useRuntimeFolder and change
    // them.
    QStringList paths = QCoreApplication::libraryPaths();
    QList<QPair<QByteArray, QByteArray>> values;
    // Clearing follows saving for each name, so a variable already set on the machine can neither
    // satisfy a check nor upset one.
    KeptEnvironment()
    {
        for (const char *name : kVariables) {
            values.append({name, qgetenv(name)});
            qunsetenv(name);
        }
    }
    // This runs as well when a failed ASSERT leaves the test early. An empty saved value stands
    // for an unset variable, so a variable that was set but empty comes back unset.
    ~KeptEnvironment()
    {
        for (const auto &v : values)
            v.second.isEmpty() ? qunsetenv(v.first.constData()) : qputenv(v.first.constData(), v.second);
        QCoreApplication::setLibraryPaths(paths);
    }
};

TEST(RuntimeFolder, TheFolderBesideThePlayerServesItsPluginsFontsElementsAndEngine)
{
    KeptEnvironment kept;
    QTemporaryDir disc;
    const QDir runtime(disc.filePath(QStringLiteral("AutoRunRuntime")));
    // Only these four folders are made. The "dri" and "resources" paths expected below do not
    // exist, so the variables are checked as paths, whether or not something is there.
    for (const char *folder : {"lib", "plugins", "gstreamer", "fonts"})
        ASSERT_TRUE(runtime.mkpath(QString::fromLatin1(folder)));
    ASSERT_TRUE(useRuntimeFolder(disc.path()));
    // The list must hold this one entry: the plugin paths the process had before are replaced, not
    // extended.
    EXPECT_EQ(QCoreApplication::libraryPaths(), QStringList{runtime.filePath(QStringLiteral("plugins"))});
    const struct {
        const char *name;
        const char *inside;
    } expected[] = {
        {"FONTCONFIG_FILE", "fonts/fonts.conf"},
        {"GST_PLUGIN_SYSTEM_PATH_1_0", "gstreamer"},
        {"GST_PLUGIN_SCANNER_1_0", "gstreamer/gst-plugin-scanner"},
        {"QTWEBENGINEPROCESS_PATH", "QtWebEngineProcess"},
        {"QTWEBENGINE_RESOURCES_PATH", "resources"},
        {"QTWEBENGINE_LOCALES_PATH", "resources/qtwebengine_locales"},
        {"LIBGL_DRIVERS_PATH", "dri"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(qEnvironmentVariable(e.name), runtime.filePath(QString::fromLatin1(e.inside))) << e.name;
    // The elements' registry is the disc's own, outside the disc.
    const QString registry = qEnvironmentVariable("GST_REGISTRY_1_0");
    EXPECT_FALSE(registry.startsWith(disc.path())) << registry.toStdString();
    EXPECT_TRUE(registry.contains(QStringLiteral("AutoRun/gstreamer/registry-"))) << registry.toStdString();

    // Another disc in another place gets another registry.
    QTemporaryDir other;
    // The first disc's registry is still in the environment here, so the comparison below also
    // fails if a second call leaves a variable alone because it is already set.
    ASSERT_TRUE(QDir(other.path()).mkpath(QStringLiteral("AutoRunRuntime/lib")));
    ASSERT_TRUE(QDir(other.path()).mkpath(QStringLiteral("AutoRunRuntime/gstreamer")));
    ASSERT_TRUE(useRuntimeFolder(other.path()));
    EXPECT_NE(qEnvironmentVariable("GST_REGISTRY_1_0"), registry);
}

// A player started by a disc's starter: the runtime in the cache serves,
// not a folder beside the program; the plugins of the parts not unpacked
// yet are added when they are.
TEST(RuntimeFolder, TheRuntimeTheStarterNamesServesItsPartsPluginsFontsElementsAndEngine)
{
    KeptEnvironment kept;
    QTemporaryDir cache, disc;
    // This folder beside the program is a decoy: if it were chosen, the paths below would start
    // with the disc's folder instead of the cache's.
    ASSERT_TRUE(QDir(disc.path()).mkpath(QStringLiteral("AutoRunRuntime/lib")));
    const QDir runtime(cache.filePath(QStringLiteral("0011223344556677")));
    // The "web" part is left out on purpose of the check: its variables are expected below all the
    // same, while the plugin paths list only the two parts that have a plugins folder.
    for (const char *folder : {"core/plugins", "core/fonts", "media/plugins"})
        ASSERT_TRUE(runtime.mkpath(QString::fromLatin1(folder)));
    // It has to come after the guard, which clears this variable, and before the call that reads
    // it.
    qputenv("MENULOOM_RUNTIME", QFile::encodeName(runtime.path()));
    ASSERT_TRUE(useRuntimeFolder(disc.path()));
    // The order counts, with "core" searched before "media". The extra parentheses keep the macro
    // from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(QCoreApplication::libraryPaths(), (QStringList{runtime.filePath(QStringLiteral("core/plugins")),
                                                             runtime.filePath(QStringLiteral("media/plugins"))}));
    const struct {
        const char *name;
        const char *inside;
    } expected[] = {
        {"FONTCONFIG_FILE", "core/fonts/fonts.conf"},
        {"GST_PLUGIN_SYSTEM_PATH_1_0", "media/gstreamer"},
        {"GST_PLUGIN_SCANNER_1_0", "media/gstreamer/gst-plugin-scanner"},
        {"GST_REGISTRY_1_0", "gstreamer-registry.bin"},
        {"QTWEBENGINEPROCESS_PATH", "web/QtWebEngineProcess"},
        {"QTWEBENGINE_RESOURCES_PATH", "web/resources"},
        {"QTWEBENGINE_LOCALES_PATH", "web/resources/qtwebengine_locales"},
        {"XKB_CONFIG_ROOT", "web/xkb"},
    };
    EXPECT_EQ(qgetenv("QT_QUICK_BACKEND"), QByteArray("software"));
    for (const auto &e : expected)
        EXPECT_EQ(qEnvironmentVariable(e.name), runtime.filePath(QString::fromLatin1(e.inside))) << e.name;
    // No OpenGL driver is carried.
    EXPECT_FALSE(qEnvironmentVariableIsSet("LIBGL_DRIVERS_PATH"));
}

TEST(RuntimeFolder, APlayerWithoutTheFolderChangesNothing)
{
    KeptEnvironment kept;
    const QStringList before = QCoreApplication::libraryPaths();
    QTemporaryDir disc;
    // The folder is empty and the guard has cleared MENULOOM_RUNTIME, so neither way of finding a
    // runtime applies and the call reports false.
    EXPECT_FALSE(useRuntimeFolder(disc.path()));
    EXPECT_EQ(QCoreApplication::libraryPaths(), before);
    // The guard left all of these unset, so one that is set now was set by the call, even though
    // it returned false.
    for (const char *name : kVariables)
        EXPECT_FALSE(qEnvironmentVariableIsSet(name)) << name;
}

} // namespace
