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

namespace {

// Links on a disc may point anywhere on the machine; only what really lies
// inside the base folder may be reached.
TEST_F(StoredPathTest, LinksThatLeadOutOfTheBaseAreRefused)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile secret(outside.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    const QString b = base.path();
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sh"), b + "/tool"));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.txt")), b + "/sound.wav"));
    ASSERT_TRUE(QFile::link(outside.path(), b + "/Elsewhere"));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("gone")), b + "/dangling"));
    ASSERT_TRUE(QFile::link(b + "/Pictures/Logos/Logo.BMP", b + "/inside.bmp"));
    ASSERT_TRUE(QFile::link(QStringLiteral("Pictures"), b + "/Pics"));

    const struct {
        const char *stored;
        bool refused;
    } cases[] = {
        {"\\tool", true},
        {"\\TOOL", true}, // found without regard to case, still a link out
        {"\\sound.wav", true},
        {"\\Elsewhere\\secret.txt", true},
        {"\\elsewhere\\missing.txt", true}, // below a linked folder that leaves
        {"\\dangling", true},
        {"\\inside.bmp", false},
        {"\\Pics\\Logos\\Logo.BMP", false},
        {"\\Pictures\\Logos\\Logo.BMP", false},
        {"\\Pictures\\missing.txt", false},
    };
    for (const auto &c : cases) {
        bool leaves = !c.refused;
        const QString path = resolveStored(b, QString::fromLatin1(c.stored), &leaves);
        EXPECT_EQ(path.isEmpty(), c.refused) << c.stored << " gave " << path.toStdString();
        EXPECT_EQ(leaves, c.refused) << c.stored;
    }
    // A base that is itself reached through a link keeps what is inside it.
    QTemporaryDir other;
    const QString linkedBase = other.filePath(QStringLiteral("cd"));
    ASSERT_TRUE(QFile::link(b, linkedBase));
    EXPECT_EQ(resolveStored(linkedBase, QStringLiteral("\\Pictures\\Logos\\Logo.BMP")),
              linkedBase + "/Pictures/Logos/Logo.BMP");
    EXPECT_TRUE(resolveStored(linkedBase, QStringLiteral("\\tool")).isEmpty());
}

} // namespace
