// The page window's cursor files: which paths are used and where the
// cursor goes.
#include "CursorSamples.h"
#include "platform/CursorFile.h"
#include "player/AutoRunForm.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace cursorsamples;

class CursorFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Both spellings of arrow.cur hold the same bytes, so the result is the same where the
        // file system treats them as one file.
        write("arrow.CUR", arrowCursor());
        write("arrow.cur", arrowCursor());
        write("arrow.Ico", arrowCursor());
        write("spin.ANI", spinner());
        write("arrow.cursor", arrowCursor());
        // The files with other endings hold a valid cursor, so only their names can be the reason
        // they are refused.
        write("arrow.bmp", arrowCursor());
        write("arrowcur", arrowCursor());
        write(".cur", arrowCursor());
        write("a.cur", arrowCursor());
        // The cut files are the reverse: the ending is right and the content stops too early.
        write("cut.cur", arrowCursor().left(100));
        write("cut.ani", spinner().left(60));
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        // A failed assertion leaves only this helper; SetUp goes on with the next file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(CursorFiles, OnlyCursorEndingsInAnyCaseAreUsed)
{
    const struct {
        const char *path;
        bool used;
        QPoint hotSpot;
    } cases[] = {
        {"arrow.CUR", true, {5, 3}},  {"arrow.cur", true, {5, 3}},     {"arrow.Ico", true, {5, 3}},
        {"spin.ANI", true, {1, 1}},   {"arrow.cursor", false, {}},     {"arrow.bmp", false, {}},
        {"arrowcur", false, {}},      {"missing.cur", false, {}},      {"cut.cur", false, {}},
        {"cut.ani", false, {}},
    };
    TAutoRunForm form;
    // Each case installs under a number of its own, 101 to 110, so a cursor from an earlier case
    // cannot be mistaken for this one.
    int slot = 100;
    for (const auto &c : cases) {
        QWidget control;
        // A cursor that is not the default shows whether a refused file left the control as it
        // was.
        control.setCursor(Qt::PointingHandCursor);
        const QString path = dir.filePath(QString::fromLatin1(c.path));
        EXPECT_EQ(form.LoadCursorFile(path, &control, ++slot), c.used) << c.path;
        QCursor installed;
        EXPECT_EQ(installedCursor(slot, &installed), c.used) << c.path;
        if (c.used) {
            EXPECT_EQ(control.cursor().shape(), Qt::BitmapCursor) << c.path;
            EXPECT_EQ(control.cursor().hotSpot(), c.hotSpot) << c.path;
            EXPECT_EQ(installed.hotSpot(), c.hotSpot) << c.path;
        } else {
            EXPECT_EQ(control.cursor().shape(), Qt::PointingHandCursor) << c.path;
        }
    }
}

TEST_F(CursorFiles, PathsOfFourCharactersOrFewerAreIgnored)
{
    const QString before = QDir::currentPath();
    // Short paths can only be relative ones, so the folder of samples becomes the current one.
    // ".cur" has four characters and is ignored though the file is valid; "a.cur" has five and is
    // used.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TAutoRunForm form;
    QWidget control;
    EXPECT_FALSE(form.LoadCursorFile(QStringLiteral(".cur"), &control, 201));
    EXPECT_EQ(control.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(form.LoadCursorFile(QStringLiteral("a.cur"), &control, 202));
    EXPECT_EQ(control.cursor().shape(), Qt::BitmapCursor);
    // The current folder is shared by the whole process and must not stay inside a folder that is
    // about to be removed.
    QDir::setCurrent(before);
}

} // namespace
