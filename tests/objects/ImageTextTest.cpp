// The image object and the plain picture control as component text.
#include "GoldenText.h"
#include "objects/MyImage.h"
#include "platform/Picture.h"
#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"

// The picture samples are compiled into this test program from here.
#include "../platform/PictureSamples.cpp"

#include <QFile>
#include <QPoint>

#include <gtest/gtest.h>

#include <memory>

namespace {

using golden::fixture;
using golden::readBack;

// Pairs a graphic class name with raw bytes. Nothing here checks that the two belong together,
// which the undecodable PNG sample further down relies on. The class names in this file are plain
// ASCII, so QLatin1String widens them without loss.
StoredPicture stored(const char *graphicClass, const QByteArray &bytes)
{
    return StoredPicture{QLatin1String(graphicClass), bytes};
}

class ImageTextTest : public ::testing::Test {
protected:
    // gtest runs this before each test of the fixture, so in one process registerClass gets the
    // same class again and again and has to accept that.
    void SetUp() override { registerClass(TMImageClass()); }
};

// As the factory leaves it: snapped point, named, CommentName set.
TEST_F(ImageTextTest, NewImageWritesTheGoldenText)
{
    // The page must outlive the image: the image is its child and is destroyed with it, so the
    // test never deletes it.
    QWidget page;
    auto *image = static_cast<TMImage *>(NewMImage(QPoint(16, 24), &page));
    image->setObjectName(QStringLiteral("Image1"));
    image->common.CommentName = QStringLiteral("Image1");
    EXPECT_EQ(image->parentWidget(), &page);
    EXPECT_FALSE(image->isHidden());

    const QByteArray golden = fixture("new-image.txt");
    ASSERT_FALSE(golden.isEmpty());
    const QByteArray text = ComponentToText(image);
    EXPECT_EQ(text.toStdString(), golden.toStdString());

    // qobject_cast gives null for a null pointer too, so the assertion covers a failed read as
    // well as a wrong class.
    auto back = readBack(text);
    ASSERT_NE(qobject_cast<TMImage *>(back.get()), nullptr);
    EXPECT_EQ(ComponentToText(back.get()), text);
}

TEST_F(ImageTextTest, EveryStoredPropertySurvivesTextAndBack)
{
    TMImage image;
    image.setObjectName(QStringLiteral("Image7"));
    image.SetTransparent(true);
    // Each of the five slots gets its own bytes, so a blob read into the wrong slot shows. The two
    // PNGs differ as well: 2x2 red and 1x1 blue.
    image.Picture().setStored(stored("TBitmap", samples::encode(samples::sixColours(), "BMP")));
    image.PictureDown().setStored(stored("TPNGObject", samples::encode(samples::solid(2, 2, samples::red), "PNG")));
    image.PictureIn().setStored(stored("TGIFImage", samples::twoFrameGif()));
    image.PictureOut().setStored(stored("TMetafile", samples::emf(100, 50)));
    image.GraphicComment().setStored(stored("TPNGObject", samples::encode(samples::solid(1, 1, samples::blue), "PNG")));
    // Center is not set directly anywhere in this test. The style has to bring about both the
    // "Center = True" line and Center() on the copy.
    image.SetDisplayStyle(QStringLiteral("Center"));
    image.SetPicUpS(QStringLiteral("up"));
    image.SetPicDownS(QStringLiteral("down"));
    image.SetSupported(false);
    image.SetSelectPic(3);
    image.SetPlayGif(true);
    image.common.ClickAction = QStringLiteral("Visit Website");
    image.common.Files = QStringLiteral("http://example.org/");
    image.common.WindowsMoveHandle = true;
    image.common.CursorFile = QStringLiteral("\\hand.cur");
    image.SetHint(QStringLiteral("a picture"));
    image.SetShowHint(true);

    const QByteArray text = ComponentToText(&image);
    // The stored order: the base image's properties, then the object's,
    // with Picture, Hint and ShowHint where the object declares them again.
    const char *order[] = {"  Center = True", "  ParentShowHint = False", "  Transparent = True",
                           "  PictureDown.Data", "  PictureIn.Data", "  PictureOut.Data", "  Picture.Data",
                           "  DisplayStyle = 'Center'", "  Sound = ", "  GraphicComment.Data", "  DSound = True",
                           "  ClickAction", "  PicUpS = 'up'", "  PicDownS = 'down'", "  Supported = False",
                           "  WindowsMoveHandle = True", "  SelectPic = 3", "  CursorFile", "  Hint = ",
                           "  ShowHint = True", "  PlayGif = True"};
    // Each search starts at the previous hit, so a line that comes too early is not found and
    // gives -1, which fails the check. qMax then keeps the old position, so one missing line does
    // not restart the search for those after it. The two leading spaces matter: "  Hint = " cannot
    // match inside "  ShowHint = ".
    qsizetype at = 0;
    for (const char *line : order) {
        const qsizetype next = text.indexOf(line, at);
        EXPECT_GT(next, at) << line << " out of order in\n" << text.constData();
        at = qMax(at, next);
    }

    auto back = readBack(text);
    auto *copy = qobject_cast<TMImage *>(back.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ComponentToText(copy), text);
    EXPECT_EQ(copy->PictureOut().stored(), image.PictureOut().stored());
    EXPECT_TRUE(copy->Center());
    // Only the image was told to be transparent; its picture has to take that over while the text
    // is read.
    EXPECT_TRUE(copy->Picture().transparent());
}

// The blob of each graphic class comes back byte for byte, also one whose
// bytes do not decode.
TEST_F(ImageTextTest, PictureDataOfEveryGraphicClassIsKeptExactly)
{
    using namespace samples;
    // The last entry is 15 bytes long: 8 of PNG signature, 6 letters and the literal's closing
    // zero. The explicit length keeps that zero, so a blob cut at a zero byte would not compare
    // equal.
    const StoredPicture pictures[] = {
        stored("TBitmap", encode(sixColours(), "BMP")),
        stored("TJPEGImage", encode(solid(8, 8, red), "JPG")),
        stored("TMetafile", emf(2646, 1323)),
        stored("TIcon", icon({{2, 2, 32, iconDib32(2, 2, {red, green, blue, white})}})),
        stored("TGIFImage", twoFrameGif()),
        stored("TPNGObject", encode(sixColours(), "PNG")),
        stored("TPNGObject", QByteArray("\x89PNG\r\n\x1a\nbroken", 15)),
    };
    for (const StoredPicture &p : pictures) {
        SCOPED_TRACE(p.graphicClass.toStdString());
        TMImage image;
        image.setObjectName(QStringLiteral("Image1"));
        image.Picture().setStored(p);
        const QByteArray text = ComponentToText(&image);

        // The property text is one unbroken run of uppercase hex, two digits for each byte of
        // toData().
        QString hex;
        ASSERT_TRUE(readPropertyText(&image, "Picture.Data", &hex));
        EXPECT_EQ(hex.toLatin1(), p.toData().toHex().toUpper());

        auto back = readBack(text);
        auto *copy = qobject_cast<TMImage *>(back.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Picture().stored(), p);
        EXPECT_EQ(ComponentToText(copy), text);
    }
}

TEST_F(ImageTextTest, TextNamingTImageReadsIntoAPlainImage)
{
    // SetUp hands only TMImageClass to registerClass, yet text that names TImage has to be
    // readable too.
    const QByteArray text = fixture("back-image.txt");
    ASSERT_FALSE(text.isEmpty());
    auto back = readBack(text);
    auto *image = qobject_cast<TImage *>(back.get());
    ASSERT_NE(image, nullptr);
    // The cast to TImage would also accept a class derived from it; this one rules out TMyImage.
    EXPECT_EQ(qobject_cast<TMyImage *>(image), nullptr);
    EXPECT_EQ(image->objectName(), QStringLiteral("BackImage"));
    EXPECT_EQ(image->parent(), nullptr);
    EXPECT_TRUE(image->Stretch());
    EXPECT_EQ(image->Picture().graphicClass(), QStringLiteral("TBitmap"));
    // The picture's own size stays 2x2 although the control is 640x480 and stretches it.
    EXPECT_EQ(image->Picture().size(), QSize(2, 2));
    EXPECT_EQ(image->size(), QSize(640, 480));
    EXPECT_EQ(ComponentToText(image), text);
}

TEST_F(ImageTextTest, ImageOnlyPropertiesAreNotPartOfThePlainImage)
{
    const QByteArray text = "object BackImage: TImage\r\n  PlayGif = True\r\nend\r\n";
    TextError error;
    EXPECT_EQ(TextToComponent(text, nullptr, &error), nullptr);
    EXPECT_EQ(error.line, 2);
}

} // namespace
