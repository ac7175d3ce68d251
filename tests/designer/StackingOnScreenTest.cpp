// The stacking commands on a real X server: after Send to Back and Bring to
// Front a click where two objects overlap selects the one in front, and a
// click on the part of the object sent back still reaches its frame.
#include "designer/DesignerContext.h"
#include "designer/EditForm.h"
#include "designer/MainForm.h"
#include "designer/GeometryCommands.h"
#include "designer/Resizer.h"
#include "objects/ObjectClasses.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class StackingOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server";
        ASSERT_TRUE(folder.isValid());
        registerObjectClasses();
        resetAppState();
        resetDesigner();
        appState().Role = AppRole::Designer;
        appState().DesignerFolder = folder.path();
        const QString cd = QDir(folder.path()).filePath(QStringLiteral("disc"));
        QDir().mkpath(cd);
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                          QStringLiteral("Stacking"), 360, 240);
        main.addObject(SampleProject::button(QStringLiteral("Button1"), QStringLiteral("One"), QRect(40, 40, 60, 30)));
        main.addObject(SampleProject::button(QStringLiteral("Button2"), QStringLiteral("Two"), QRect(70, 50, 60, 30)));
        QString error;
        ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
        QFile ini(QDir(folder.path()).filePath(QStringLiteral("Menuloom.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Option]\r\nGridX=8\r\nGridY=8\r\n[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
        ini.close();
        form = std::make_unique<TMainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(form->currentPageForm());
    }
    void TearDown() override
    {
        form.reset();
        resetDesigner();
        resetAppState();
    }

    TEditForm *page() const { return form->currentPageForm(); }
    QWidget *object(const char *name) const { return page()->findChild<QWidget *>(QString::fromLatin1(name)); }
    TMover *frame(const char *name) const { return page()->Resizer1->moverOf(object(name)); }
    // A click through the window at a point of the page: the window system
    // path finds what lies there.
    QObject *clickAt(QPoint onPage)
    {
        const QPoint inWindow = page()->mapTo(form.get(), onPage);
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
        QTest::qWait(20);
        return designer().editor.SelectedItem.data();
    }

    seams::FakeSeams fakes;
    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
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
