// The page window in the real designer when the inspector's page rows give
// it a new shape or border: the shape work runs once on the shown window at
// its own size, and the shadow overlay follows the new shape. Under an X
// server a picture of a shaped page with its shadow goes to the build folder.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "inspector/ValueListEditor.h"
#include "objects/ImageBase.h"
#include "objects/ObjectClasses.h"
#include "platform/Picture.h"
#include "storage/PictureData.h"
#include "storage/ProjectModel.h"

#include "../inspector/GridDriver.h"
#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts how often a widget is hidden.
class HideCounter : public QObject {
public:
    int hides = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

// A black disc on white: the white corners are cut away.
StoredPicture discPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRect(0, 0, w, h));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return StoredPicture{QStringLiteral("TPNGObject"), bytes};
}

class PageWindowRefresh : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"), 300, 200);
        main.color = 0x0000C0FF; // orange
        writeDisc(sample);
        // A white design area.
        writeSettings("[Option]\r\nBackColor=16777215\r\n");
        showDesigner(QSize(1100, 760), Shown::ActiveOffscreen);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(page());
        record()->Shadow = true;
        record()->ShadowColor = 0; // black
        record()->ShadowAlpha = 100;
        record()->ShadowXoff = 12;
        record()->ShadowYoff = 9;
        form->ComboBox1->setCurrentIndex(0);
        form->ComboBox1Click();
        page()->installEventFilter(&hides);
    }
    void TearDown() override
    {
        if (form && page())
            page()->removeEventFilter(&hides);
        DesignerFixture::TearDown();
    }

    A_CForm *record() const { return designer().editor.CurrentPage; }
    int rowOf(const QString &key) const { return gridtest::rowOf(grid(), key); }
    void pick(const QString &key, const QString &entry) { gridtest::pick(grid(), key, entry); }
    QImage overlay() const { return form->Image5->pixmap().toImage(); }
    QRect outer() const { return page()->geometry().marginsAdded(page()->frameMargins()); }

    HideCounter hides;
};

TEST_F(PageWindowRefresh, AStretchShapeWithoutAPictureRunsTheShapeWorkOnceAndShowsAnEmptyShadow)
{
    form->ShowPageShadow(true);
    ASSERT_FALSE(overlay().isNull());
    const QSize size = page()->size();
    QSignalSpy shapeWork(page(), &TEditForm::pageShapeApplied);
    pick(QStringLiteral("PageShape"), QStringLiteral("ShapeImageStretch"));
    EXPECT_EQ(record()->PageShape, QStringLiteral("ShapeImageStretch"));
    EXPECT_EQ(shapeWork.count(), 1);
    EXPECT_EQ(hides.hides, 0);
    EXPECT_TRUE(page()->isVisible());
    EXPECT_EQ(page()->size(), size);
    EXPECT_TRUE(page()->mask().isEmpty());
    EXPECT_TRUE(form->Image5->isVisibleTo(form.get()));
    EXPECT_TRUE(overlay().isNull());
}

TEST_F(PageWindowRefresh, AShapePictureCutsTheWindowAndItsShadowAndNormalTakesThemBack)
{
    ASSERT_TRUE(page()->ShapeImage->Picture().setStored(discPicture(60, 40)));
    QSignalSpy shapeWork(page(), &TEditForm::pageShapeApplied);
    pick(QStringLiteral("PageShape"), QStringLiteral("ShapeImageStretch"));
    EXPECT_EQ(shapeWork.count(), 1);
    EXPECT_EQ(hides.hides, 0);
    EXPECT_EQ(page()->size(), QSize(300, 200));
    EXPECT_TRUE(page()->mask().contains(QPoint(150, 100)));
    EXPECT_FALSE(page()->mask().contains(QPoint(2, 2)));

    // The shadow: black inside the shape, the white area outside it, at the
    // page's place plus the offsets.
    ASSERT_TRUE(form->Image5->isVisibleTo(form.get()));
    EXPECT_EQ(form->Image5->geometry(), outer().translated(12, 9));
    const QPoint inner(page()->frameMargins().left(), page()->frameMargins().top());
    const QImage shaped = overlay();
    EXPECT_EQ(shaped.pixel(inner + QPoint(150, 100)) & 0xFFFFFF, 0u);
    EXPECT_EQ(shaped.pixel(inner + QPoint(2, 2)) & 0xFFFFFF, 0xFFFFFFu);

    pick(QStringLiteral("PageShape"), QStringLiteral("Normal"));
    EXPECT_EQ(shapeWork.count(), 2);
    EXPECT_TRUE(page()->mask().isEmpty());
    EXPECT_EQ(overlay().pixel(inner + QPoint(2, 2)) & 0xFFFFFF, 0u);
}

TEST_F(PageWindowRefresh, ANewNormalShapePictureSizesTheWindowWithoutASecondRun)
{
    ASSERT_TRUE(page()->ShapeImage->Picture().setStored(discPicture(160, 120)));
    QSignalSpy shapeWork(page(), &TEditForm::pageShapeApplied);
    pick(QStringLiteral("PageShape"), QStringLiteral("ShapeImageNormal"));
    EXPECT_EQ(shapeWork.count(), 1);
    EXPECT_EQ(page()->size(), QSize(160, 120));
    EXPECT_EQ(form->Image5->size(), outer().size());
}

TEST_F(PageWindowRefresh, ANewBorderStyleReframesTheShownWindowOnce)
{
    const QMargins before = page()->frameMargins();
    QSignalSpy shapeWork(page(), &TEditForm::pageShapeApplied);
    pick(QStringLiteral("BorderStyle"), QStringLiteral("None"));
    EXPECT_EQ(record()->BorderStyle, QStringLiteral("None"));
    EXPECT_EQ(shapeWork.count(), 1);
    EXPECT_EQ(hides.hides, 0);
    EXPECT_NE(page()->frameMargins(), before);
    EXPECT_EQ(page()->size(), QSize(300, 200));
    // The shadow follows the window's new outline.
    EXPECT_EQ(form->Image5->geometry(), outer().translated(12, 9));
}

TEST_F(PageWindowRefresh, OnScreenAShapedPageCastsItsShadowOnTheDesignArea)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    record()->ShadowAlpha = 50;
    ASSERT_TRUE(page()->ShapeImage->Picture().setStored(discPicture(60, 40)));
    pick(QStringLiteral("PageShape"), QStringLiteral("ShapeImageStretch"));
    const QRect shown = outer().translated(-20, -20).adjusted(0, 0, 60, 60);
    const QPoint topLeft = form->DesignArea->mapToGlobal(shown.topLeft());
    const QPoint origin = outer().topLeft() - shown.topLeft();
    const QPoint inner = origin + QPoint(page()->frameMargins().left(), page()->frameMargins().top());
    const int right = page()->width() + page()->frameMargins().right() + 2;
    QImage shot;
    // Shot again until the server has drawn the page and its shadow (the
    // busy window of the project's reading stood over the designer).
    (void)QTest::qWaitFor([&] {
        shot = QGuiApplication::primaryScreen()
                   ->grabWindow(0, topLeft.x(), topLeft.y(), shown.width(), shown.height())
                   .toImage();
        return (shot.pixel(inner + QPoint(150, 100)) & 0xFFFFFF) == (qRgb(255, 192, 0) & 0xFFFFFF) &&
               (shot.pixel(inner + QPoint(right, 100 + 9)) & 0xFFFFFF) != 0xFFFFFFu;
    });
    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    ASSERT_TRUE(shot.save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("page-shadow.png"))));
    // The page's own orange in the middle of the disc.
    EXPECT_EQ(shot.pixel(inner + QPoint(150, 100)) & 0xFFFFFF, qRgb(255, 192, 0) & 0xFFFFFF);
    // Right of the page's frame the shadow of the disc's right edge shows
    // grey (50 per cent black on white); above it the shadow is cut away
    // and the white design area shows.
    EXPECT_EQ(shot.pixel(inner + QPoint(right, 100 + 9)) & 0xFFFFFF, qRgb(127, 127, 127) & 0xFFFFFF);
    EXPECT_EQ(shot.pixel(inner + QPoint(right, 20)) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
