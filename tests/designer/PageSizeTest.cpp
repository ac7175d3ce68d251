// A page's size set by the author, typed into the inspector: the page
// repaints its background and grid over the whole new area, its frame and
// shadow follow, and the design area grows around it.
#include "designer/DesignerContext.h"
#include "designer/EditForm.h"
#include "designer/MainForm.h"
#include "designer/Resizer.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PageSize : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Sized"), 320, 240);
        main.color = 0x00FFFFFF;
        A_CForm &record = sample.lastRecord();
        record.BorderStyle = QStringLiteral("Sizeable");
        record.Shadow = true;
        record.ShadowColor = 0x00404040;
        record.ShadowAlpha = 50;
        record.ShadowXoff = 8;
        record.ShadowYoff = 8;
        main.addObject(LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Label")));
        // Black grid dots every 8 pixels.
        writeDisc(sample);
        writeSettings("[Option]\r\nDisplayGrid=1\r\nGridColor=0\r\n");
        showDesigner(QSize(1000, 700), Shown::ActiveOffscreen);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(page());
    }
    void typeInto(const QString &key, const QString &text)
    {
        designertest::typeInto(grid(), key, text);
        QTest::keyClick(grid()->cellEditor(), Qt::Key_Return);
    }
    // What the page must show after it took `size`.
    void expectRepaintedAt(QSize size)
    {
        EXPECT_EQ(page()->size(), size);
        const QImage &picture = page()->ImageDesign->picture;
        ASSERT_EQ(picture.size(), size);
        // The grid reaches into the new area; between the dots the colour.
        const QPoint dot(size.width() - 8 - (size.width() % 8), size.height() - 8 - (size.height() % 8));
        EXPECT_EQ(picture.pixel(dot) & 0xFFFFFF, 0u);
        EXPECT_EQ(picture.pixel(dot + QPoint(3, 3)) & 0xFFFFFF, 0xFFFFFFu);
        // The shadow lies behind the page at its new size, the frame around
        // it and the design area holds both.
        const QRect outer = page()->geometry().marginsAdded(page()->frameMargins());
        EXPECT_EQ(form->Image5->geometry(), outer.translated(8, 8));
        EXPECT_EQ(form->Image5->pixmap().size(), outer.size());
        EXPECT_EQ(page()->Frame->geometry(), outer);
        EXPECT_GE(form->DesignArea->width(), outer.right() + 1);
        EXPECT_GE(form->DesignArea->height(), outer.bottom() + 1);
    }
};

TEST_F(PageSize, AWidthOrHeightTypedInTheInspectorRepaintsReshapesAndMovesTheShadow)
{
    typeInto(QStringLiteral("Width"), QStringLiteral("500"));
    expectRepaintedAt(QSize(500, 240));
    typeInto(QStringLiteral("Height"), QStringLiteral("420"));
    expectRepaintedAt(QSize(500, 420));
    EXPECT_EQ(gridtest::valueOf(grid(), QStringLiteral("Width")), QStringLiteral("500"));
}

TEST_F(PageSize, OnScreenTheNewAreaShowsThePageNotTheDesignArea)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    typeInto(QStringLiteral("Width"), QStringLiteral("460"));
    const QPoint origin = page()->mapToGlobal(QPoint(0, 0));
    auto pixel = [](QPoint at) {
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
    };
    // A point of the new area between the grid dots shows the page's white,
    // a grid point its black dot.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixel(origin + QPoint(420, 100 + 3)) == 0xFFFFFFu; }, 3000));
    EXPECT_EQ(pixel(origin + QPoint(424, 104)), 0u);
}

} // namespace
