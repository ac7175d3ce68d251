// The design surface on a real X server: a picture of a page with its grid,
// labels and the three grip colours, and the grid dialog's steps as dots on
// the screen.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/dialogs/GridForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "objects/ObjectClasses.h"
#include "platform/Colors.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Puts a designer with one white 360x240 page on a real screen and judges it by pixels grabbed
// from there, so the checks see what is painted and what lies on top, not just widget state. SetUp
// writes the project and the settings first and then shows the window; the tests drive it with
// mouse events or direct calls and poll the screen until the expected colour arrives.
class DesignSurfaceOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        // A skip or a fatal failure inside a helper returns only from that helper, so SetUp has to
        // look for itself and stop here.
        if (IsSkipped() || HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                          QStringLiteral("Design surface"), 360, 240);
        // White lets the tests tell grid dots, outlines and the band from the page by fixed
        // colours.
        main.color = 0x00FFFFFF;
        main.addObject(LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Normal")));
        main.addObject(SampleProject::label(QStringLiteral("Label2"), QStringLiteral("Multi"), QRect(40, 80, 100, 20)));
        main.addObject(SampleProject::label(QStringLiteral("Label3"), QStringLiteral("Locked"), QRect(200, 80, 100, 20)));
        // The project and the settings are on disk before showDesigner, so the window comes up
        // with this page, the 8 pixel grid and these grip colours.
        writeDisc(sample);
        // Black dots, grips black, blue and red.
        writeSettings("[Option]\r\nDisplayGrid=1\r\nGridColor=0\r\nGridX=8\r\nGridY=8\r\nNColor=0\r\nMColor=16711680\r\n"
                      "LColor=255\r\n");
        showDesigner(QSize(), Shown::Exposed);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(form->currentPageForm());
    }
    // The mask drops the alpha byte, so results compare with plain 24 bit values; qRgb sets alpha
    // to 255 and must be masked as well.
    QRgb screenPixel(QPoint global) const
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixel(0, 0) &
               0xFFFFFF;
    }
    // Painting reaches the X server some time after the call that caused it. The wait runs the
    // event loop for up to 3 seconds and grabs the pixel again on each try.
    bool waitForPixel(QPoint global, QRgb rgb) const
    {
        return QTest::qWaitFor([&] { return screenPixel(global) == (rgb & 0xFFFFFF); }, 3000);
    }
    void shoot(const char *file) const
    {
        const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
        QDir().mkpath(dir);
        // The page's geometry is in its parent's coordinates, hence the mapping through
        // parentWidget(). The picture takes in the window frame, 12 pixels to the left and above
        // and 28 to the right and below.
        const QRect outer = page()->geometry().marginsAdded(page()->frameMargins());
        const QPoint at = page()->parentWidget()->mapToGlobal(outer.topLeft()) - QPoint(12, 12);
        QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), outer.width() + 40, outer.height() + 40)
            .save(QDir(dir).filePath(QString::fromLatin1(file)));
    }

};

TEST_F(DesignSurfaceOnScreen, APageShowsItsGridLabelsAndTheThreeGripColours)
{
    TMover *normal = frame("Label1");
    TMover *multi = frame("Label2");
    TMover *locked = frame("Label3");
    // One frame of each colour at once: the colours follow SelType.
    QTest::mouseClick(normal, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(multi, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    // Locked is set before the Ctrl+click that adds the frame, and the click then gives it SelType
    // 2.
    locked->Locked = true;
    QTest::mouseClick(locked, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_EQ(multi->SelType, 1);
    EXPECT_EQ(locked->SelType, 2);
    // Set by hand, so that this frame takes NColor although two others are selected with it.
    normal->SelType = 0;
    // GripTimer is called directly to bring the grips up to date now, without waiting for the
    // clock.
    for (TMover *m : {normal, multi, locked})
        m->GripTimer();
    // Grip 7 is the bottom right one, and (2, 2) is a point inside it.
    const auto corner = [&](TMover *m) { return m->Grips[7]->mapToGlobal(QPoint(2, 2)); };
    EXPECT_TRUE(waitForPixel(corner(normal), qRgb(0, 0, 0)));
    // MColor=16711680 is $FF0000 with blue in the high byte, so the screen shows pure blue;
    // LColor=255 fills only the low byte, which is red.
    EXPECT_TRUE(waitForPixel(corner(multi), qRgb(0, 0, 255)));
    EXPECT_TRUE(waitForPixel(corner(locked), qRgb(255, 0, 0)));
    // Grid dots 8 apart on the white page, none between them.
    const QPoint origin = page()->mapToGlobal(QPoint(0, 0));
    // 160 is 20 steps of 8, and the point is clear of the labels. Once this dot is on the screen
    // the grid is painted, so the next line can read its pixel without waiting.
    EXPECT_TRUE(waitForPixel(origin + QPoint(160, 160), qRgb(0, 0, 0)));
    EXPECT_EQ(screenPixel(origin + QPoint(164, 164)), qRgb(255, 255, 255) & 0xFFFFFF);
    // Labels carry a grey dotted outline drawn over what lies below.
    const QPoint top = frame("Label2")->mapToGlobal(QPoint(0, 0));
    // Twenty pixels of the label's top row, starting 10 pixels in to keep clear of the corner
    // grip.
    const QImage edge = QGuiApplication::primaryScreen()->grabWindow(0, top.x() + 10, top.y(), 20, 1).toImage();
    int grey = 0;
    for (int x = 0; x < edge.width(); ++x)
        grey += (edge.pixel(x, 0) & 0xFFFFFF) == 0x7F7F7Fu;
    // The outline is dotted, so only part of the strip can be grey; a quarter of it is asked for.
    EXPECT_GE(grey, 5);
    shoot("design-surface.png");
}

TEST_F(DesignSurfaceOnScreen, TheGridDialogsStepsShowAsDotsAndDragsSnapToThem)
{
    // Runs in place of the dialog's own event loop: FormShow fills the fields, the new steps are
    // typed over them and Button1Click takes them over.
    fakes.dialogs.script = [](QWidget *dialog, const QString &) {
        auto *grid = qobject_cast<TGridForm *>(dialog);
        grid->FormShow();
        grid->SpinEdit1->setValue(16);
        grid->SpinEdit2->setValue(12);
        grid->Button1Click();
        return int(QDialog::Accepted);
    };
    form->GridSize1Click();
    const QPoint origin = page()->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(waitForPixel(origin + QPoint(160, 168), qRgb(0, 0, 0)));
    EXPECT_TRUE(waitForPixel(origin + QPoint(176, 180), qRgb(0, 0, 0)));
    // Both white points would be dots on the 8x8 grid (168 is 21 x 8, 160 is 20 x 8, 176 is 22 x
    // 8), so they also prove that the old dots are gone.
    EXPECT_EQ(screenPixel(origin + QPoint(168, 168)), 0xFFFFFFu);
    EXPECT_EQ(screenPixel(origin + QPoint(160, 176)), 0xFFFFFFu);
    shoot("design-surface-grid-16x12.png");
    page()->Resizer1->SnaptoGrid = true;
    TMover *label = frame("Label2");
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(label, QPoint(20, 10));
    QTest::mouseMove(label, QPoint(40, 30));
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    // The pointer went 35 right and 25 down, which snaps to 2 x 16 and 2 x 12. The offset is
    // snapped, not the position: 72 is no multiple of 16.
    EXPECT_EQ(label->pos(), QPoint(40 + 32, 80 + 24));
}

// The rubber band is a dotted grey drawn by exclusive or: on the white page
// its dots are $7F7F7F, the drag outline's silver would give $3F3F3F.
TEST_F(DesignSurfaceOnScreen, TheRubberBandIsADottedGreyOutline)
{
    // The band is drawn below Label2 and Label3, which end at y 100, so its edge crosses plain
    // page.
    QWidget *surface = page()->ImageDesign;
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(150, 130));
    QTest::mouseMove(surface, QPoint(200, 160));
    QTest::mouseMove(surface, QPoint(290, 210));
    const QPoint origin = page()->mapToGlobal(QPoint(0, 0));
    // The top edge runs one pixel inside the band's corner.
    auto topEdge = [&] {
        // Row 131 is no multiple of 8 and so holds no grid dots, which would add black to the
        // count.
        return QGuiApplication::primaryScreen()->grabWindow(0, origin.x() + 171, origin.y() + 131, 40, 1).toImage();
    };
    int grey = 0, white = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QImage edge = topEdge();
        // The counts start afresh on each try, so the checks after the wait see the last grab
        // alone.
        grey = white = 0;
        for (int x = 0; x < edge.width(); ++x) {
            grey += (edge.pixel(x, 0) & 0xFFFFFF) == 0x7F7F7Fu;
            white += (edge.pixel(x, 0) & 0xFFFFFF) == 0xFFFFFFu;
        }
        return grey > 0;
    }, 3000)) << "no grey dots on the band's edge";
    // Dotted: grey and white alternate, nothing else.
    EXPECT_GE(grey, 10);
    EXPECT_GE(white, 10);
    // White exclusive-or $808080 gives $7F7F7F. The sum of 40 rules out a third colour anywhere in
    // the strip.
    EXPECT_EQ(grey + white, 40);
    shoot("design-surface-rubber-band.png");
    // The button stays down until the picture is taken, because the release takes the band away.
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(290, 210));
    EXPECT_TRUE(page()->Resizer1->overlay()->isHidden());
}

} // namespace
