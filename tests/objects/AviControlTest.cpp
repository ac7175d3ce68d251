// The AVI clip control: it opens its file when switched on, takes the
// frame size, leaves the background colour out, and steps its frames on
// its timer.
#include "AviSamples.h"

#include "objects/MyAvi.h"
#include "objects/ObjectClasses.h"

#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class AviControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TextToComponent finds a class by the name in the text, so the classes are registered
        // before a test reads one.
        registerObjectClasses();
        ASSERT_TRUE(dir.isValid());
    }
    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        // A fatal ASSERT can't be used in a function that returns a value. The file closes when f
        // goes out of scope, so its bytes are written out before the caller opens the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(AviControlTest, SwitchedOnItPlaysAtTheFileFrameTimeAndSizesItself)
{
    TMAvi avi;
    avi.SetFileName(write("rle.avi", avisample::twoFramesRle8()));
    EXPECT_EQ(avi.clip(), nullptr) << "nothing is opened until the clip runs";
    avi.SetActive(true);
    ASSERT_NE(avi.clip(), nullptr);
    EXPECT_TRUE(avi.Active());
    EXPECT_EQ(avi.size(), QSize(4, 2)) << "AutoSize takes the frame size";
    EXPECT_TRUE(avi.frameTimer()->isActive());
    EXPECT_EQ(avi.frameTimer()->interval(), 100);
    EXPECT_EQ(avi.currentFrame(), 0);
    // The tick is called by hand, so the test doesn't wait the 100 ms. The clip has two frames: 0
    // goes to 1, then back to 0.
    avi.TimerTick();
    EXPECT_EQ(avi.currentFrame(), 1);
    avi.TimerTick();
    EXPECT_EQ(avi.currentFrame(), 0) << "without Repetitions it plays on";
}

TEST_F(AviControlTest, TheBackgroundColourIsLeftOutWhileTransparent)
{
    TMAvi avi;
    avi.SetFileName(write("rle.avi", avisample::twoFramesRle8()));
    avi.SetActive(true);
    // The first frame's top-left pixel is green: every green pixel goes.
    const QImage shown = avi.currentImage();
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    // The neighbouring pixel has another colour and stays fully opaque, so the whole frame hasn't
    // simply vanished.
    EXPECT_EQ(qAlpha(shown.pixel(1, 0)), 255);
    avi.SetTransparent(false);
    avi.SetActive(true);
    // The OR sets the alpha byte, so only the colour is compared.
    EXPECT_EQ(avi.currentImage().pixel(0, 0) | 0xFF000000, qRgb(0, 255, 0));
}

TEST_F(AviControlTest, RepetitionsAndFramesBoundThePlay)
{
    TMAvi avi;
    avi.SetFileName(write("rgb.avi", avisample::twoFrames24()));
    avi.SetRepetitions(1);
    // StartFrame counts from 1 and currentFrame from 0, so 2 shows as 1. That is also the last of
    // the two frames, and a single tick ends the one repetition.
    avi.SetStartFrame(2);
    avi.SetActive(true);
    EXPECT_EQ(avi.currentFrame(), 1);
    avi.TimerTick();
    EXPECT_FALSE(avi.Active()) << "one play of the frames from the second on";
    EXPECT_FALSE(avi.frameTimer()->isActive());
}

TEST_F(AviControlTest, AFileThatDoesNotReadLeavesTheClipEmpty)
{
    // One path has no file behind it; the other has a file cut off after 100 bytes, which opens
    // but can't be read as a clip.
    for (const QString &path : {dir.filePath(QStringLiteral("missing.avi")),
                                write("cut.avi", avisample::twoFrames24().left(100))}) {
        TMAvi avi;
        avi.SetFileName(path);
        avi.SetActive(true);
        EXPECT_FALSE(avi.playing());
        EXPECT_EQ(avi.clip(), nullptr);
        EXPECT_FALSE(avi.openError().isEmpty());
        // With no frame to take a size from, the control keeps the size it was built with.
        EXPECT_EQ(avi.size(), QSize(150, 150));
    }
}

// Every stored property away from its default reads and writes back byte
// for byte, also when the stored file cannot be opened here, and a copy
// made property by property writes the same text.
TEST_F(AviControlTest, TheFullTextReadsAndWritesBack)
{
    QFile f(QStringLiteral(MENULOOM_FIXTURES "/objects/full-avi.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray golden = f.readAll();
    TextError error;
    std::unique_ptr<QObject> avi(TextToComponent(golden, nullptr, &error));
    ASSERT_TRUE(avi) << error.line << ": " << error.message.toStdString();
    EXPECT_STREQ(avi->metaObject()->className(), "TMAvi");
    EXPECT_EQ(ComponentToText(avi.get()).toStdString(), golden.toStdString());
    // Guards the fixture itself: a property added to the table fails here until the golden text
    // holds it too. The line break and two spaces tie the name to the start of a line, and it is
    // followed by " =" for a plain value or "." for a nested one.
    for (const PropertyDescriptor &d : TMAviClass().table->entries()) {
        const QByteArray name = d.storedName();
        EXPECT_TRUE(golden.contains("\r\n  " + name + " =") || golden.contains("\r\n  " + name + "."))
            << name.constData();
    }
    TMAvi copy;
    copy.setObjectName(avi->objectName());
    copyProperties(avi.get(), &copy, *TMAviClass().table);
    EXPECT_EQ(ComponentToText(&copy).toStdString(), golden.toStdString());
}

} // namespace
