// The last occurrence of a text and making folders with their parents.
#include "storage/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The text to look for comes first, the text to search second. Positions count from 1, which
// leaves 0 for "not found": the backslashes in the first example stand at 2 and 4, and the last
// one counts.
TEST(LastPos, OneBasedPositionOfTheLastOccurrence)
{
    EXPECT_EQ(LastPos(QStringLiteral("\\"), QStringLiteral("a\\b\\c")), 4);
    EXPECT_EQ(LastPos(QStringLiteral("ab"), QStringLiteral("abab")), 3);
    EXPECT_EQ(LastPos(QStringLiteral("x"), QStringLiteral("abc")), 0);
    EXPECT_EQ(LastPos(QStringLiteral("abcd"), QStringLiteral("abc")), 0);
    EXPECT_EQ(LastPos(QStringLiteral("A"), QStringLiteral("aaa")), 0); // exact case
    EXPECT_EQ(LastPos(QString(), QStringLiteral("abc")), 0);
}

TEST(ForceFolder, MakesMissingParentsFirst)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString deep = QDir(root.path()).filePath(QStringLiteral("a/b/c"));
    QString error;
    ASSERT_TRUE(ForceFolder(deep, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A folder that already exists is a success, and the error argument may be left out.
    EXPECT_TRUE(ForceFolder(deep)); // already there
}

// Making "plain/sub/more" fails at "plain", which is a file. The call has to return false, and its
// message has to contain that name.
TEST(ForceFolder, AFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A file stands where a parent folder should be.
    const QString file = QDir(root.path()).filePath(QStringLiteral("plain"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString error;
    EXPECT_FALSE(ForceFolder(QDir(file).filePath(QStringLiteral("sub/more")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("plain")));
}

} // namespace
