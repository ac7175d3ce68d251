// A page's size set by the author, typed into the inspector or dragged by
// the page's border: the page repaints its background and grid over the
// whole new area, its frame and shadow follow, and the design area grows
// around it. Only a sizeable border can be dragged.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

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
    // Drags the page's frame from `at` (frame coordinates) by `by` with the
    // mouse; the frame moves under the mouse as the page follows.
    // `beforeRelease` sees the page while the button is still held.
    void dragFrame(QPoint at, QPoint by, const std::function<void()> &beforeRelease = {})
    {
        TPageFrame *frame = page()->Frame;
        ASSERT_TRUE(frame);
        const QPoint start = frame->mapToGlobal(at);
        QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, at);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(frame, frame->mapFromGlobal(start + by * step / 4));
        if (beforeRelease)
            beforeRelease();
        QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, frame->mapFromGlobal(start + by));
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

struct EdgeDrag {
    const char *what;
    // Where the press goes, as a fraction of the frame's width and height
    // (0 and 1 are the left and right border, 0.5 the middle).
    double fx, fy;
    QPoint by;
    bool snap;
    QRect expected; // the page's client rectangle after the drag, from its start
};

TEST_F(PageSize, ASizeableBorderDraggedBySideOrCornerResizesThePage)
{
    const EdgeDrag drags[] = {
        {"right side", 1, 0.5, QPoint(80, 30), false, QRect(0, 0, 400, 240)},
        {"bottom side", 0.5, 1, QPoint(-50, 60), false, QRect(0, 0, 320, 300)},
        {"left side", 0, 0.5, QPoint(-40, 0), false, QRect(-40, 0, 360, 240)},
        {"top side", 0.5, 0, QPoint(0, 30), false, QRect(0, 30, 320, 210)},
        {"bottom-right corner in grid steps", 1, 1, QPoint(37, 21), true, QRect(0, 0, 360, 264)},
        {"top-left corner", 0, 0, QPoint(-20, -10), false, QRect(-20, -10, 340, 250)},
    };
    for (const EdgeDrag &drag : drags) {
        SCOPED_TRACE(drag.what);
        // Each drag starts from the page as read, with room on every side.
        page()->resizePage(320, 240);
        page()->move(200, 150);
        page()->Resizer1->SnaptoGrid = drag.snap;
        designer().document.setModified(false);
        const QRect start = page()->geometry();
        const QSize frame = page()->Frame->size();
        const QPoint at(drag.fx == 0 ? 1 : drag.fx == 1 ? frame.width() - 2 : int(frame.width() * drag.fx),
                        drag.fy == 0 ? 1 : drag.fy == 1 ? frame.height() - 2 : int(frame.height() * drag.fy));
        // While the button is held the dragged sides follow the mouse and
        // the others stay; once it is let go the page stands where a page
        // of its new size is placed.
        dragFrame(at, drag.by, [&] { EXPECT_EQ(page()->geometry(), drag.expected.translated(start.topLeft())); });
        const QRect after = page()->geometry();
        EXPECT_EQ(after.size(), drag.expected.size());
        form->placeInDesignArea(page());
        EXPECT_EQ(page()->geometry(), after);
        expectRepaintedAt(drag.expected.size());
        EXPECT_TRUE(designer().editor.ProjectModified);
        EXPECT_EQ(gridtest::valueOf(grid(), QStringLiteral("Width")), QString::number(drag.expected.width()));
        EXPECT_EQ(gridtest::valueOf(grid(), QStringLiteral("Height")), QString::number(drag.expected.height()));
    }
}

TEST_F(PageSize, ABorderThatIsNotSizeableCannotBeDragged)
{
    gridtest::pick(grid(), QStringLiteral("BorderStyle"), QStringLiteral("Single"), form.get());
    ASSERT_EQ(page()->frameMargins().left(), 3);
    designer().document.setModified(false);
    const QSize size = page()->size();
    dragFrame(QPoint(page()->Frame->width() - 2, page()->Frame->height() / 2), QPoint(60, 0));
    EXPECT_EQ(page()->size(), size);
    EXPECT_EQ(page()->Frame->edgesAt(QPoint(page()->Frame->width() - 2, 100)), 0);
}

TEST_F(PageSize, OnScreenTheBorderIsWhatLiesUnderThePointerWithTheSizingCursors)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    TPageFrame *frame = page()->Frame;
    const struct {
        QPoint at;
        Qt::CursorShape cursor;
    } spots[] = {
        {QPoint(frame->width() - 2, frame->height() / 2), Qt::SizeHorCursor},
        {QPoint(frame->width() / 2, frame->height() - 2), Qt::SizeVerCursor},
        {QPoint(frame->width() - 2, frame->height() - 2), Qt::SizeFDiagCursor},
        {QPoint(1, frame->height() - 2), Qt::SizeBDiagCursor},
    };
    for (const auto &spot : spots) {
        const QPoint global = frame->mapToGlobal(spot.at);
        EXPECT_EQ(QApplication::widgetAt(global), frame);
        QTest::mouseMove(frame, spot.at);
        // The pointer is moved on the X server; its motion arrives a moment
        // later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->cursor().shape() == spot.cursor; }, 2000))
            << spot.at.x() << "," << spot.at.y() << ": " << int(frame->cursor().shape());
    }
    // Inside the page the page's own surface is under the pointer.
    EXPECT_EQ(QApplication::widgetAt(page()->mapToGlobal(QPoint(300, 100))), page()->ImageDesign);
    // A drag on the screen resizes the page.
    dragFrame(QPoint(frame->width() - 2, frame->height() / 2), QPoint(64, 0));
    EXPECT_EQ(page()->width(), 384);
    QTest::qWait(100);
    const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
    QDir().mkpath(dir);
    const QRect area(form->ScrollBox1->viewport()->mapToGlobal(QPoint(0, 0)), form->ScrollBox1->viewport()->size());
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(dir).filePath(QStringLiteral("page-border-dragged.png")));
}

} // namespace
