// Stored paths below a base folder.
#include "storage/StoredPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class StoredPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        QDir(base.path()).mkpath(QStringLiteral("Pictures/Logos"));
        QFile f(base.filePath(QStringLiteral("Pictures/Logos/Logo.BMP")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString resolve(const char *stored) { return resolveStored(base.path(), QString::fromLatin1(stored)); }
    QTemporaryDir base;
};

TEST_F(StoredPathTest, BackslashesBecomeSeparatorsBelowTheBase)
{
    EXPECT_EQ(resolve("\\Pictures\\Logos\\Logo.BMP"), base.path() + "/Pictures/Logos/Logo.BMP");
    EXPECT_EQ(resolve("\\"), base.path());
    EXPECT_EQ(resolve("Pictures\\.\\Logos\\\\"), base.path() + "/Pictures/Logos");
}

TEST_F(StoredPathTest, EachComponentMatchesWithoutRegardToCaseWhenTheExactPathIsMissing)
{
    EXPECT_EQ(resolve("\\PICTURES\\logos\\logo.bmp"), base.path() + "/Pictures/Logos/Logo.BMP");
    // What matches nothing is kept as given, below the part that matched.
    EXPECT_EQ(resolve("\\pictures\\New\\a.txt"), base.path() + "/Pictures/New/a.txt");
}

TEST_F(StoredPathTest, PathsThatCouldLeaveTheBaseAreRefused)
{
    for (const char *stored : {"", "\\..\\secret.txt", "\\Pictures\\..\\..\\x", "..", "C:\\Windows\\win.ini",
                               "\\\\server\\share\\file", "//server/share"})
        EXPECT_TRUE(resolve(stored).isEmpty()) << stored;
    EXPECT_TRUE(resolveStored(base.path(), QStringLiteral("\\a") + QChar(0) + QStringLiteral("b")).isEmpty());
}

TEST(Paths, FileNameAndExecutableFolder)
{
    // The text behind the last backslash; forward slashes are no separators
    // in stored paths.
    const struct {
        const char *text, *part;
    } cases[] = {
        {"\\movies\\intro.swf", "intro.swf"}, {"a\\b\\c", "c"}, {"intro.swf", "intro.swf"},
        {"\\movies\\", ""},                 {"\\", ""},         {"", ""},
        {"a/b/c.txt", "a/b/c.txt"},           {"x\\y/z", "y/z"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileNameOfPath(QString::fromLatin1(c.text)), QString::fromLatin1(c.part)) << c.text;
    EXPECT_EQ(ExeFolder(), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(ExeFolder().endsWith(QLatin1Char('/')));
}

} // namespace
