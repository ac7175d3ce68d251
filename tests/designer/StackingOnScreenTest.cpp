// The stacking commands on a real X server: after Send to Back and Bring to
// Front a click where two objects overlap selects the one in front, and a
// click on the part of the object sent back still reaches its frame.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/document/GeometryCommands.h"
#include "designer/surface/Resizer.h"
#include "objects/ObjectClasses.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class StackingOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        if (IsSkipped() || HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                          QStringLiteral("Stacking"), 360, 240);
        main.addObject(SampleProject::button(QStringLiteral("Button1"), QStringLiteral("One"), QRect(40, 40, 60, 30)));
        main.addObject(SampleProject::button(QStringLiteral("Button2"), QStringLiteral("Two"), QRect(70, 50, 60, 30)));
        writeDisc(sample);
        writeSettings("[Option]\r\nGridX=8\r\nGridY=8\r\n");
        showDesigner(QSize(), Shown::Exposed);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(form->currentPageForm());
    }
    // A click through the window at a point of the page: the window system
    // path finds what lies there.
    QObject *clickAt(QPoint onPage)
    {
        const QPoint inWindow = page()->mapTo(form.get(), onPage);
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
        QTest::qWait(20);
        return designer().editor.SelectedItem.data();
    }

};

TEST_F(StackingOnScreen, AClickHitsTheFrameOfTheObjectInFront)
{
    const QPoint overlap(80, 60);
    EXPECT_EQ(clickAt(overlap), frame("Button2"));
    // Button2 to the back: Button1 is in front where they overlap.
    form->geometry().SendtoBack2Click();
    EXPECT_EQ(clickAt(overlap), frame("Button1"));
    // The part of Button2 that nothing covers still selects it.
    EXPECT_EQ(clickAt(QPoint(120, 75)), frame("Button2"));
    form->geometry().BringtoFront2Click();
    EXPECT_EQ(clickAt(overlap), frame("Button2"));
    // A click on the page outside both selects neither.
    EXPECT_EQ(clickAt(QPoint(300, 200)), nullptr);
}

} // namespace
