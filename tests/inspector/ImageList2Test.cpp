// The designer's shared icons: every index holds its own 16 x 16 picture.
#include "inspector/ImageList2.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(ImageList2, HoldsThirtyFiveDistinctDrawnIcons)
{
    const QVector<QPixmap> &list = ImageList2();
    ASSERT_EQ(list.size(), 35);
    QVector<QImage> images;
    for (int i = 0; i < list.size(); ++i) {
        const QImage img = list[i].toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(img.size(), QSize(16, 16)) << i;
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                opaque += qAlpha(img.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 10) << "image " << i << " is nearly empty";
        for (int j = 0; j < images.size(); ++j)
            EXPECT_NE(img, images[j]) << "images " << j << " and " << i << " are the same";
        images.append(img);
    }
    // The same list object each time: the cells and tabs share it.
    EXPECT_EQ(&ImageList2(), &list);

    // A gallery in the build folder, four times enlarged, for a look by eye.
    QImage gallery(12 * 68, 3 * 68, QImage::Format_ARGB32);
    gallery.fill(Qt::white);
    QPainter p(&gallery);
    for (int i = 0; i < images.size(); ++i)
        p.drawImage(QRect(i % 12 * 68 + 2, i / 12 * 68 + 2, 64, 64), images[i]);
    p.end();
    gallery.save(QDir(MENULOOM_BIN_DIR).filePath("imagelist2-gallery.png"));
}
