// A page whose size changes, in the designer framed by a window manager on
// the X server: typed into the inspector, dragged by its border or taken
// from a page template, the page takes its place in the design area as a
// page of its new size is placed when a project is read (centred where it
// fits beside the scroll bars it needs, at the edge where it does not), and
// the design area's scroll bars reach exactly its far edges, which the
// screen then shows after the author's clicks on the bars.
#include "designer/library/PageTemplateCommands.h"
#include "designer/library/PageTemplateLibrary.h"
#include "objects/ProjectWriter.h"
#include "storage/ProjectFile.h"

#include "FramedDesignerFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class PageReachUnderWindowManager : public FramedDesignerFixture {
protected:
    PageReachUnderWindowManager() : FramedDesignerFixture(false) {}

    void SetUp() override
    {
        FramedDesignerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The designer as it starts: the whole screen.
        QScreen *screen = QGuiApplication::primaryScreen();
        fakes.screen.screenRect = screen->geometry();
        fakes.screen.availableRect = screen->availableGeometry();
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Reached"), 400, 300);
        main.color = 0x00FFFFFF;
        sample.lastRecord().BorderStyle = QStringLiteral("Sizeable");
        startDesigner(sample, {}, QSize());
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->windowHandle()->frameMargins().top() > 0; }, 5000));
        QTest::qWait(200);
    }

    QScrollBar *across() const { return form->ScrollBox1->horizontalScrollBar(); }
    QScrollBar *down() const { return form->ScrollBox1->verticalScrollBar(); }
    QWidget *viewport() const { return form->ScrollBox1->viewport(); }
    // The room of the design area with no scroll bar shown.
    QSize room() const
    {
        const int frame = 2 * form->ScrollBox1->frameWidth();
        return form->ScrollBox1->size() - QSize(frame, frame);
    }
    QRect outer() const { return page()->geometry().marginsAdded(page()->frameMargins()); }

    // The page back at its size as read, where such a page stands.
    void reset()
    {
        page()->resizePage(400, 300);
        QTest::qWait(100);
        across()->setValue(0);
        down()->setValue(0);
    }

    // Each scroll bar shows exactly while the page needs it (the scroll
    // area shows and hides them a moment after a change).
    void waitForScrollBars()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                return across()->isVisible() == (across()->maximum() > 0) &&
                       down()->isVisible() == (down()->maximum() > 0);
            },
            3000));
        QTest::qWait(50);
    }

    // The page is placed as a page of its size is placed, and the scroll
    // range of each bar reaches its far edge and no further.
    void expectPlaced(const QSize &client)
    {
        waitForScrollBars();
        ASSERT_EQ(page()->size(), client);
        const QRect r = outer();
        const QSize seen = viewport()->size();
        if (r.width() <= seen.width()) {
            EXPECT_NEAR(r.left(), (seen.width() - r.width()) / 2, 1);
            EXPECT_EQ(across()->maximum(), 0);
        } else {
            EXPECT_EQ(r.left(), 0);
            EXPECT_EQ(across()->maximum(), r.width() - seen.width());
        }
        if (r.height() <= seen.height()) {
            EXPECT_NEAR(r.top(), (seen.height() - r.height()) / 2, 1);
            EXPECT_EQ(down()->maximum(), 0);
        } else {
            EXPECT_EQ(r.top(), 0);
            EXPECT_EQ(down()->maximum(), r.height() - seen.height());
        }
    }

    // The author's clicks into each bar's groove beside its far arrow, until
    // the bar stands at its end.
    void scrollToTheEnds()
    {
        for (QScrollBar *bar : {across(), down()}) {
            if (bar->maximum() == 0)
                continue;
            const bool horizontal = bar->orientation() == Qt::Horizontal;
            const int arrow = horizontal ? bar->height() : bar->width();
            const QPoint at = horizontal ? QPoint(bar->width() - arrow - 3, bar->height() / 2)
                                         : QPoint(bar->width() / 2, bar->height() - arrow - 3);
            for (int click = 0; click < 30 && bar->value() < bar->maximum(); ++click)
                input.click(bar, at);
            ASSERT_EQ(bar->value(), bar->maximum()) << (horizontal ? "across" : "down");
        }
        QTest::qWait(100);
    }

    static QRgb onScreen(QPoint global)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixel(0, 0) &
               0xFFFFFF;
    }

    // What the screen shows once the bars stand at their ends: the page's
    // last column and row in its own white, and its frame's right and
    // bottom edges, all inside the visible design area.
    void expectFarEdgesOnScreen(const char *shot)
    {
        scrollToTheEnds();
        if (HasFatalFailure())
            return;
        const QRect seen(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
        const QPoint corner = page()->mapToGlobal(QPoint(page()->width() - 1, page()->height() - 1));
        const QImage frame = page()->Frame->grab().toImage();
        const QPoint edge = page()->Frame->mapToGlobal(QPoint(frame.width() - 1, frame.height() / 2));
        const QPoint bottom = page()->Frame->mapToGlobal(QPoint(frame.width() / 2, frame.height() - 1));
        EXPECT_TRUE(seen.contains(corner)) << corner.x() << "," << corner.y();
        EXPECT_TRUE(seen.contains(edge)) << edge.x() << "," << edge.y();
        EXPECT_TRUE(seen.contains(bottom)) << bottom.x() << "," << bottom.y();
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(corner) == 0xFFFFFFu; }, 3000)) << onScreen(corner);
        EXPECT_EQ(onScreen(edge), frame.pixel(frame.width() - 1, frame.height() / 2) & 0xFFFFFF);
        EXPECT_EQ(onScreen(bottom), frame.pixel(frame.width() / 2, frame.height() - 1) & 0xFFFFFF);
        QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
        QGuiApplication::primaryScreen()
            ->grabWindow(0, seen.x(), seen.y(), seen.width(), seen.height())
            .save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QString::fromLatin1(shot) + ".png"));
    }

    // A value typed into the inspector's row of `key` with the server's
    // keys, and Return.
    void typeRow(const QString &key, int value)
    {
        clickCell(key);
        if (HasFatalFailure())
            return;
        input.chord(0xffe3 /* Control_L */, 'a');
        input.type(QString::number(value));
        input.key(0xff0d /* Return */);
        QTest::qWait(100);
    }
};

TEST_F(PageReachUnderWindowManager, ASizeTypedIntoTheInspectorPlacesThePageWithinReach)
{
    const QSize r = room();
    const int bar = down()->sizeHint().width();
    const struct {
        const char *what;
        QSize client;
    } sizes[] = {
        {"wider, and still within the room", QSize(r.width() - 60, 300)},
        {"wider than the room", QSize(r.width() + 300, 300)},
        {"taller than the room", QSize(400, r.height() + 200)},
        // Beside the vertical bar it needs, the page still fits across.
        {"taller, and as wide as fits beside the vertical bar", QSize(r.width() - bar - 6 - 10, r.height() + 100)},
    };
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.what);
        reset();
        typeRow(QStringLiteral("Width"), s.client.width());
        typeRow(QStringLiteral("Height"), s.client.height());
        expectPlaced(s.client);
        expectFarEdgesOnScreen("page-reached-after-typing");
    }
}

TEST_F(PageReachUnderWindowManager, ABorderDraggedWiderPlacesThePageWithinReachWhenTheDragEnds)
{
    TPageFrame *frame = page()->Frame;
    ASSERT_TRUE(frame && frame->sizeable());
    const QPoint at(frame->width() - 2, frame->height() / 2);
    const QPoint start = frame->mapToGlobal(at);
    input.moveTo(frame, at);
    input.button(true);
    for (int step = 1; step <= 8; ++step)
        input.moveToScreen(start + QPoint(step * 20, 0));
    // While the border is dragged it stays under the pointer.
    EXPECT_EQ(frame->mapToGlobal(QPoint(frame->width() - 2, 0)).x(), start.x() + 160);
    input.button(false);
    expectPlaced(QSize(560, 300));
    expectFarEdgesOnScreen("page-reached-after-dragging");
}

TEST_F(PageReachUnderWindowManager, APageTemplateLoadedOntoThePagePlacesItWithinReach)
{
    // A template of a page larger than the room both ways.
    const QSize large = room() + QSize(200, 150);
    const QString group = pageGroupFolder(folder.path(), QStringLiteral("Main Page"));
    ASSERT_TRUE(QDir().mkpath(group));
    page()->resizePage(large.width(), large.height());
    QByteArray text;
    QString error;
    ASSERT_TRUE(pageTemplateText(pageBlockValuesOf(*designer().editor.CurrentPage, *page()), *page(), &text, &error))
        << error.toStdString();
    ASSERT_TRUE(writePageTemplateFiles(group, QStringLiteral("001"), text, QImage(128, 128, QImage::Format_RGB32), &error))
        << error.toStdString();
    reset();
    expectPlaced(QSize(400, 300));
    ASSERT_TRUE(form->pageTemplateCommands().LoadPageFromTemplate(pageTemplatePath(group, QStringLiteral("001"))));
    expectPlaced(large);
    expectFarEdgesOnScreen("page-reached-after-template");
}

} // namespace
