// Writes "metafile-gallery.png" into the build folder's "gallery" for a
// reviewer to look at: an enhanced and an old Windows metafile drawn by the
// player's picture code, and both again on a page through image objects
// (stretched and centred).
#include "objects/MyImage.h"
#include "platform/Metafile.h"
#include "platform/Picture.h"

#include "MetafileWriter.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mfw::rgb;

QImage photo()
{
    QImage image(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 + x * 12, 80 + y * 12, 200 - x * 8));
    return image;
}

// A menu-like drawing of 240 x 160 pixels: a ground, a hatched button with
// a caption, an ellipse, a pie, a star, a bitmap, a clipped circle and a
// turned square.
QByteArray galleryEmf()
{
    mfw::Emf e(240, 160, 32);
    e.stock(8);
    for (int i = 0; i < 8; ++i) {
        e.brush(1, rgb(20 + i * 10, 40 + i * 12, 120 + i * 15)).select(1);
        e.rectangle(QRect(0, i * 20, 240, 20)).stock(0).remove(1);
    }
    e.pen(2, rgb(255, 255, 255), 2).select(2).brush(3, rgb(255, 200, 0), 2, 5).select(3);
    e.bkMode(1).record(44, {16, 16, 136, 56, 20, 20});
    e.font(4, -18, QStringLiteral("Arial"), 700).select(4).textColor(rgb(255, 255, 255));
    e.textOut(28, 26, QStringLiteral("Start menu"));
    e.brush(5, rgb(220, 40, 40)).select(5).ellipse(QRect(150, 14, 70, 44));
    e.brush(6, rgb(40, 200, 90)).select(6).record(47, {150, 70, 220, 140, 220, 105, 185, 70});
    QList<QPoint> star;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 12 : 28;
        star.append(QPoint(int(60 + r * std::cos(a)), int(110 + r * std::sin(a))));
    }
    e.brush(7, rgb(250, 240, 120)).select(7).points16(86, star);
    e.stretchDib(QRect(100, 80, 40, 30), photo());
    e.saveDc().intersectClip(QRect(100, 115, 40, 20)).brush(8, rgb(0, 160, 255)).select(8);
    e.ellipse(QRect(100, 100, 40, 40)).restoreDc(-1);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    e.worldTransform(c, s, -s, c, 16, 80).brush(9, rgb(255, 120, 200)).select(9).rectangle(QRect(0, 0, 18, 18));
    e.worldTransform(1, 0, 0, 1, 0, 0);
    return e.bytes();
}

// The same kind of drawing as an old metafile with the placeable box: 2400
// x 1600 units at 960 an inch.
QByteArray galleryWmf()
{
    mfw::Wmf w(true, QRect(0, 0, 2400, 1600), 960, 16);
    w.brush(rgb(30, 30, 60)).select(0).pen(rgb(255, 255, 255), 20).select(1);
    w.rectangle(QRect(0, 0, 2400, 1600));
    w.brush(rgb(0, 120, 220), 2, 4).select(2).bkMode(1).rectangle(QRect(160, 160, 1200, 400));
    w.font(-180, QStringLiteral("Arial"), 700).select(3).textColor(rgb(255, 255, 0));
    w.textOut(240, 260, "Old metafile");
    w.brush(rgb(240, 90, 30)).select(4).ellipse(QRect(1500, 140, 700, 440));
    w.remove(2).brush(rgb(120, 220, 120)).select(2);
    w.polygon({{200, 1400}, {600, 800}, {1000, 1400}});
    w.stretchDib(QRect(1200, 800, 400, 300), photo());
    w.saveDc().excludeClip(QRect(1800, 900, 200, 200)).brush(rgb(200, 200, 255)).select(5);
    w.rectangle(QRect(1700, 800, 400, 400)).restoreDc(-1);
    w.pen(rgb(255, 80, 80), 40).select(6).moveTo(200, 700).lineTo(2200, 700);
    return w.bytes();
}

QString galleryFolder()
{
    const QString folder = QStringLiteral(MENULOOM_BIN_DIR "/../gallery");
    QDir().mkpath(folder);
    return folder;
}

TEST(MetafileGallery, AnEnhancedAndAnOldMetafileDrawnAndOnAPage)
{
    const QByteArray emf = galleryEmf(), wmf = galleryWmf();
    ASSERT_EQ(metafile::naturalSize(emf), QSize(240, 160));
    ASSERT_EQ(metafile::naturalSize(wmf), QSize(240, 160));

    // A page of 500 x 200 with the EMF stretched over 300 x 120 and the WMF
    // centred in a box larger than itself.
    QWidget page;
    page.resize(580, 200);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, QColor(236, 233, 216));
    page.setPalette(palette);
    auto *stretched = new TMImage(&page);
    stretched->setGeometry(10, 20, 300, 120);
    stretched->Picture().setStored({QStringLiteral("TMetafile"), emf});
    stretched->SetDisplayStyle(QStringLiteral("Stretch"));
    auto *centred = new TMImage(&page);
    centred->setGeometry(320, 10, 250, 180);
    centred->Picture().setStored({QStringLiteral("TMetafile"), wmf});
    centred->SetDisplayStyle(QStringLiteral("Center"));

    const int gap = 12;
    QImage sheet(gap * 2 + 580, gap * 5 + 160 + 200 + 36, QImage::Format_RGB32);
    sheet.fill(QColor(250, 250, 250));
    QPainter p(&sheet);
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("Arial"), 9));
    p.drawText(gap, gap + 10, QStringLiteral("Enhanced metafile (EMF), 240 x 160"));
    p.drawText(gap * 2 + 240, gap + 10, QStringLiteral("Old metafile (placeable WMF), 240 x 160"));
    const QImage drawnEmf = metafile::render(emf, QSize(240, 160));
    const QImage drawnWmf = metafile::render(wmf, QSize(240, 160));
    ASSERT_FALSE(drawnEmf.isNull());
    ASSERT_FALSE(drawnWmf.isNull());
    p.drawImage(gap, gap + 16, drawnEmf);
    p.drawImage(gap * 2 + 240, gap + 16, drawnWmf);
    const int pageTop = gap * 3 + 16 + 160;
    p.drawText(gap, pageTop - 4, QStringLiteral("On a page: the EMF stretched (300 x 120), the WMF centred"));
    p.end();
    QImage pageImage(page.size(), QImage::Format_RGB32);
    page.render(&pageImage);
    QPainter q(&sheet);
    q.drawImage(gap, pageTop + 4, pageImage);
    q.end();

    // What the sheet shows is what the records say.
    EXPECT_EQ(drawnEmf.pixel(185, 36), qRgb(220, 40, 40));    // the ellipse
    EXPECT_EQ(drawnWmf.pixel(185, 36), qRgb(240, 90, 30));    // its ellipse
    EXPECT_EQ(pageImage.pixel(10 + 185 * 300 / 240, 20 + 36 * 120 / 160), qRgb(220, 40, 40));
    EXPECT_EQ(pageImage.pixel(320 + 5 + 185, 10 + 10 + 36), qRgb(240, 90, 30));
    EXPECT_EQ(pageImage.pixel(320 + 2, 10 + 2), qRgb(236, 233, 216));

    const QString file = QDir(galleryFolder()).filePath(QStringLiteral("metafile-gallery.png"));
    ASSERT_TRUE(sheet.save(file));
}

} // namespace
