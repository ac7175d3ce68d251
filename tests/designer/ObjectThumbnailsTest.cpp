// The library's thumbnails: where a picture lands, which properties the
// look-alike copy takes, and what the copy shows.
#include "designer/library/ObjectThumbnails.h"
#include "objects/ImageBase.h"
#include "objects/MyImage.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "objects/ObjectKinds.h"
#include "objects/MyBevel.h"
#include "platform/Colors.h"
#include "platform/Picture.h"
#include "storage/PropertyAccess.h"
#include "storage/PropertyTable.h"

#include "FakeSeams.h"

#include <QDir>
#include <QFrame>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Whether a table describes `name`: a value, a font, or a sub-object as a
// whole, dotted names through the sub-objects.
bool describes(const PropertyTable &table, QByteArrayView name)
{
    for (const PropertyDescriptor &d : table.entries()) {
        // A property matches under either of its two names, `name` or `storedName()`, so the lists
        // checked below may use whichever spelling the table knows.
        if (d.name == name || d.storedName() == name)
            return true;
        // The dot is part of the prefix, so a property whose name merely begins with the same
        // letters is not taken for the sub-object. "Brush.Color" passes the "Brush." prefix and
        // goes on as "Color" in that descriptor's own table.
        const QByteArray prefix = d.name + '.';
        if (d.subTable && name.startsWith(prefix) && describes(*d.subTable, name.sliced(prefix.size())))
            return true;
    }
    return false;
}

// The expected rectangles lie in a 64 x 48 thumbnail. The smaller of 64/width and 48/height sets
// the scale, and a picture that already fits keeps its size. For 200 x 100 the ratios are 0.32 and
// 0.48, so 0.32 gives 64 x 32, and the 16 rows left over put 8 above it.
TEST(ThumbnailPlacement, ScalesDownWithTheAspectKeptAndCentres)
{
    const struct {
        QSize size;
        QRect placed;
    } cases[] = {
        {{200, 100}, {0, 8, 64, 32}},
        {{100, 100}, {8, 0, 48, 48}},
        {{50, 30}, {7, 9, 50, 30}},   // unscaled; 7 and 9 are halves rounded to even
        {{64, 48}, {0, 0, 64, 48}},
        {{65, 48}, {0, 0, 64, 47}},   // 64 / (65/48) = 47.26
        {{96, 80}, {3, 0, 58, 48}},   // 48 * 1.2 = 57.6 -> 58, (64-58)/2 = 3
        {{10, 500}, {32, 0, 1, 48}},  // 0.96 -> 1; (64-1)/2 = 31.5 -> 32
    };
    for (const auto &c : cases)
        EXPECT_EQ(thumbnailPlacement(c.size), c.placed) << c.size.width() << "x" << c.size.height();
}

TEST(ThumbnailProperties, EveryNameIsAStoredPropertyOfItsKind)
{
    // This test has no fixture whose SetUp would register the classes, so it does so itself before
    // it walks the kinds.
    registerObjectClasses();
    for (const PageObjectKind &kind : pageObjectKinds()) {
        // A kind lacking a code or a class info function has no property table to compare with, so
        // it is passed over.
        if (!kind.code || !kind.classInfo)
            continue;
        const ClassInfo &info = kind.classInfo();
        // The table is dereferenced in the loop below, so a missing one has to end the test here.
        ASSERT_TRUE(info.table) << kind.tag;
        for (const QByteArray &name : thumbnailProperties(kind.code)) {
            EXPECT_TRUE(describes(*info.table, name)) << kind.tag << " " << name.constData();
        }
    }
}

class Thumbnails : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerObjectClasses();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder for its bitmaps.
        ASSERT_TRUE(folder.isValid());
        page.resize(400, 300);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, Qt::blue); // shows where a copy lets the page through
        page.setPalette(pal);
        page.setAutoFillBackground(true);
    }
    void set(QWidget *object, const char *name, const char *text)
    {
        QString error;
        // A refused property is reported with its name and the writer's error text, but the test
        // carries on.
        EXPECT_TRUE(writePropertyText(object, name, QString::fromLatin1(text), &error)) << name << error.toStdString();
    }
    // A bitmap file of one colour.
    QString bitmap(const char *name, QColor colour, QSize size = QSize(40, 30))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // The file goes into the fixture's temporary folder, which is deleted with its contents
        // when the fixture is destroyed.
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(name) + QStringLiteral(".bmp"));
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    seams::FakeSeams fakes;
    QTemporaryDir folder;
    QWidget page;
    // One form serves every thumbnail made within a test, so a second call also shows whether the
    // first copy has been cleared away.
    TTempForm temp;
};

TEST_F(Thumbnails, ARedBevelIsRedAtTheCentreAndWhiteInTheCorners)
{
    QWidget *bevel = NewMBevel(QPoint(0, 0), &page);
    // A square object leaves strips beside its picture: 100 x 100 shrinks by 0.48 to 48 x 48, and
    // (64-48)/2 = 8 columns stay free on each side.
    bevel->resize(100, 100);
    set(bevel, "Shape", "bsa_Circle");
    set(bevel, "Brush.Color", "clRed");
    set(bevel, "Pen.Color", "clRed");
    const QImage t = makeObjectThumbnail(&temp, bevel);
    ASSERT_EQ(t.size(), QSize(64, 48));
    EXPECT_EQ(QColor(t.pixel(32, 24)), QColor(Qt::red));
    // The 48 x 48 picture lies at (8, 0): its corners and the sides outside it are white.
    for (QPoint p : {QPoint(9, 1), QPoint(54, 1), QPoint(9, 46), QPoint(54, 46), QPoint(2, 24), QPoint(61, 24)})
        EXPECT_EQ(QColor(t.pixel(p)), QColor(Qt::white)) << p.x() << "," << p.y();
    EXPECT_TRUE(temp.testAttribute(Qt::WA_DontShowOnScreen));
}

TEST_F(Thumbnails, ATransparentLabelShowsWhiteWherePageWouldShow)
{
    auto *label = NewMLabel(QPoint(0, 0), &page);
    // Smaller than the thumbnail both ways, so pixels map one to one. The empty caption keeps text
    // off the centre pixel that is read below.
    label->resize(50, 30);
    set(label, "Caption", "");
    set(label, "Color", "clBlue");
    set(label, "Transparent", "True");
    const QImage t = makeObjectThumbnail(&temp, label);
    // Unscaled at (7, 9).
    EXPECT_EQ(QColor(t.pixel(7 + 25, 9 + 15)), QColor(Qt::white));
    EXPECT_EQ(QColor(t.pixel(7, 9)), QColor(Qt::white));
    // Not transparent: its own colour.
    set(label, "Transparent", "False");
    const QImage opaque = makeObjectThumbnail(&temp, label);
    EXPECT_EQ(QColor(opaque.pixel(7 + 25, 9 + 15)), QColor(Qt::blue));
    EXPECT_EQ(QColor(opaque.pixel(3, 3)), QColor(Qt::white)); // outside the picture
}

TEST_F(Thumbnails, AnImageShowsItsNormalPictureNotItsHoverPicture)
{
    auto *image = static_cast<TMyImage *>(NewMImage(QPoint(0, 0), &page));
    // At 40 x 30 the picture is unscaled and lies at (12, 9), so (32, 24) is its middle.
    image->resize(40, 30);
    ASSERT_TRUE(image->Picture().loadFromFile(bitmap("normal", Qt::green)));
    ASSERT_TRUE(image->PictureIn().loadFromFile(bitmap("hover", Qt::red)));
    set(image, "Stretch", "True");
    const QImage t = makeObjectThumbnail(&temp, image);
    EXPECT_EQ(QColor(t.pixel(32, 24)), QColor(Qt::green));
    // The copy carries no hover picture at all.
    auto *copy = qobject_cast<TMyImage *>(CloneObjectToPanel(&temp, image));
    // The cast gives null if the copy is of another class, and the checks below dereference it.
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->PictureIn().isEmpty());
    EXPECT_FALSE(copy->Picture().isEmpty());
    // Only direct children are counted, so widgets nested inside a copy would not disturb the
    // number.
    EXPECT_EQ(temp.Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1); // the last copy only
}

TEST_F(Thumbnails, AnObjectWithoutAreaGivesAWhiteThumbnail)
{
    auto *label = NewMLabel(QPoint(0, 0), &page);
    // A zero width alone leaves no area and no aspect ratio to scale by, although the height is
    // 20.
    label->resize(0, 20);
    const QImage t = makeObjectThumbnail(&temp, label);
    ASSERT_FALSE(t.isNull());
    EXPECT_EQ(t.size(), QSize(64, 48));
    EXPECT_EQ(QColor(t.pixel(32, 24)), QColor(Qt::white));
}

} // namespace
