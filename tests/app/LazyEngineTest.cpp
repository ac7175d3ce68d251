// The program starts without the web engine: its libraries are not among the
// libraries of the program, which carries the engine's view inside itself
// and loads it on the first live browser.
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(LazyEngine, TheProgramNeedsNoEngineLibraryToStart)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(MENULOOM_BIN_DIR "/Menuloom.exe")});
    if (!readelf.waitForStarted())
        GTEST_SKIP() << "readelf is not installed";
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("WebEngine"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("libQt6Quick"))) << needed.toStdString();
}

} // namespace
