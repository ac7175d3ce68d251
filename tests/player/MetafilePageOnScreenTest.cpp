// Metafile pictures on a shown player page, as the X server shows them: an
// enhanced one stretched over its image object and an old one centred in
// its own. Writes the screenshot "metafile-on-page.png".
#include "ActionTestSupport.h"

#include "objects/MyImage.h"
#include "platform/Picture.h"

#include "MetafileWriter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

class MetafileOnScreen : public PlayerPageTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server";
        PlayerPageTest::SetUp();
    }
    static QRgb screenPixel(QPoint at)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
    }
};

TEST_F(MetafileOnScreen, EnhancedStretchedAndOldCentredAreDrawnOnThePage)
{
    const quint32 red = mfw::rgb(255, 0, 0), blue = mfw::rgb(0, 0, 255);
    // Left half red, right half blue, 40 x 20 pixels each.
    const QByteArray emf = mfw::Emf(40, 20).brush(1, red).brush(2, blue).stock(8).select(1)
                               .rectangle(QRect(0, 0, 20, 20)).select(2).rectangle(QRect(20, 0, 20, 20)).bytes();
    const QByteArray wmf = mfw::Wmf(true, QRect(0, 0, 400, 200), 960).brush(blue).brush(red).select(0)
                               .rectangle(QRect(0, 0, 200, 200)).select(1).rectangle(QRect(200, 0, 200, 200)).bytes();
    form->setGeometry(100, 100, 320, 200);
    auto *stretched = new TMImage(form.get());
    stretched->setGeometry(10, 10, 200, 100);
    stretched->Picture().setStored({QStringLiteral("TMetafile"), emf});
    stretched->SetDisplayStyle(QStringLiteral("Stretch"));
    auto *centred = new TMImage(form.get());
    centred->setGeometry(220, 10, 90, 60);
    centred->Picture().setStored({QStringLiteral("TMetafile"), wmf});
    centred->SetDisplayStyle(QStringLiteral("Center"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    auto at = [&](QWidget *w, QPoint p) { return w->mapToGlobal(p); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenPixel(at(stretched, QPoint(50, 50))) == 0xFF0000; }, 3000));
    EXPECT_EQ(screenPixel(at(stretched, QPoint(150, 50))), 0x0000FFu);
    EXPECT_EQ(screenPixel(at(stretched, QPoint(195, 95))), 0x0000FFu);
    // The old one at its own 40 x 20 in the middle of 90 x 60: 25..65, 20..40.
    EXPECT_EQ(screenPixel(at(centred, QPoint(35, 30))), 0x0000FFu);
    EXPECT_EQ(screenPixel(at(centred, QPoint(55, 30))), 0xFF0000u);
    EXPECT_NE(screenPixel(at(centred, QPoint(10, 30))), 0xFF0000u);
    EXPECT_NE(screenPixel(at(centred, QPoint(10, 30))), 0x0000FFu);

    const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
    QDir().mkpath(dir);
    const QPoint origin = form->mapToGlobal(QPoint(0, 0));
    QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), form->width(), form->height())
        .save(QDir(dir).filePath(QStringLiteral("metafile-on-page.png")));
}

} // namespace
