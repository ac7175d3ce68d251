// The Option menu's switches act on the page being edited at once, in a
// one-page project where no other page is ever shown: dragged objects snap
// and stay inside, the frames already on the page show hints and play
// hover sounds, and the page's shadow is mixed from the new design-area
// colour.
#include "designer/document/DesignerContext.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "objects/PageObject.h"
#include "platform/Colors.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class OptionSwitches : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Options"), 320, 240);
        A_CForm &record = sample.lastRecord();
        record.Shadow = true;
        record.ShadowColor = 0x00404040;
        record.ShadowAlpha = 50;
        record.ShadowXoff = 6;
        record.ShadowYoff = 6;
        TMLabel *label = SampleProject::label(QStringLiteral("Label1"), QStringLiteral("Drag me"), QRect(64, 40, 80, 20));
        PageObject *po = asPageObject(label);
        po->common.Sound = true;
        po->common.SoundType = QStringLiteral("Sound3");
        po->common.CommentName = QStringLiteral("The label");
        main.addObject(label);
        startDesigner(sample);
    }

    // Drags the label's frame by `by` with the mouse.
    void drag(QPoint by)
    {
        TMover *label = frame("Label1");
        const QPoint grab(5, 5);
        QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, grab);
        QTest::mouseMove(label, grab + by / 2);
        QTest::mouseMove(label, grab + by);
        QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, grab + by);
    }
    QAction *act(const char *name) const { return form->action(QString::fromLatin1(name)); }
};

TEST_F(OptionSwitches, SnapToGridActsOnTheOnePageAtOnce)
{
    ASSERT_FALSE(designer().settings.SnaptoGrid);
    act("SnapToGrid1")->trigger();
    drag(QPoint(9, 0));
    EXPECT_EQ(object("Label1")->x(), 72); // one grid step of 8, not 73

    act("SnapToGrid1")->trigger();
    drag(QPoint(3, 0));
    EXPECT_EQ(object("Label1")->x(), 75);
}

TEST_F(OptionSwitches, KeepInPageActsOnTheOnePageAtOnce)
{
    page()->Resizer1->KeepInParent = false;
    designer().settings.KeepInForm = false;
    act("KeepInForm1")->trigger();
    ASSERT_TRUE(designer().settings.KeepInForm);
    drag(QPoint(400, 0));
    QWidget *label = object("Label1");
    EXPECT_LE(label->x() + label->width(), page()->width());

    act("KeepInForm1")->trigger();
    drag(QPoint(400, 0));
    EXPECT_GT(label->x() + label->width(), page()->width());
}

TEST_F(OptionSwitches, DesignHintReachesTheFramesAlreadyOnThePage)
{
    TMover *label = frame("Label1");
    ASSERT_FALSE(label->showHint());
    act("DesignHint1")->trigger();
    EXPECT_TRUE(label->showHint());
    QTest::mouseMove(label, QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->toolTip().contains(QStringLiteral("The label")); }, 1000))
        << label->toolTip().toStdString();

    act("DesignHint1")->trigger();
    EXPECT_FALSE(label->showHint());
}

TEST_F(OptionSwitches, DesignSoundReachesTheFramesAlreadyOnThePage)
{
    TMover *label = frame("Label1");
    ASSERT_FALSE(label->SoundEnabel);
    act("DesignSound1")->trigger();
    EXPECT_TRUE(label->SoundEnabel);
    // The pointer comes onto the frame from the page around it.
    QTest::mouseMove(page(), QPoint(20, 200));
    QTest::mouseMove(label, QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fakes.sound.played.contains(QStringLiteral("SOUND3")); }, 1000))
        << fakes.sound.played.join(QLatin1Char(',')).toStdString();

    act("DesignSound1")->trigger();
    EXPECT_FALSE(label->SoundEnabel);
}

TEST_F(OptionSwitches, BackColorRedrawsThePageShadowInTheNewColour)
{
    QLabel *shadow = form->Image5;
    ASSERT_TRUE(shadow->isVisible());
    // A dark grey design area and a lighter shadow at half strength: the
    // grey between them.
    designer().chooseColor = [](TColor *c) {
        *c = 0x00202020;
        return true;
    };
    act("BackColor1")->trigger();
    const QImage picture = shadow->pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2) & 0xFFFFFF, 0x303030u);
}

} // namespace
