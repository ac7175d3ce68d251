// The designer's own icon in the windows that show it (the splash, the
// About box, the action editor, the main window), and the status bar after
// Edit > Clear.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/InfoForms.h"
#include "designer/window/MainForm.h"
#include "designer/dialogs/SplashForm.h"
#include "designer/dialogs/StartActionForm.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The opaque pixels of what a picture box shows.
int opaquePixels(const QLabel *box)
{
    const QImage image = box->pixmap().toImage();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 200;
    return opaque;
}

class InfoWindows : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Each showing of a window records how much of an icon it shows.
        fakes.dialogs.script = [this](QWidget *dialog, const QString &name) {
            dialog->show();
            const QLabel *box = nullptr;
            if (auto *splash = qobject_cast<TSplashForm *>(dialog))
                box = splash->Image2;
            else if (auto *about = qobject_cast<TAboutForm *>(dialog))
                box = about->Image2;
            else if (auto *action = qobject_cast<TStartAction *>(dialog))
                box = action->Image1;
            if (box)
                shownIcons[name] = box->isVisibleTo(dialog) ? opaquePixels(box) : -1;
            dialog->hide();
            return 0;
        };
        LoaderSample sample;
        SamplePage &main = sample.addMain();
        main.addObject(LoaderSample::label(QStringLiteral("Label9"), QStringLiteral("More")));
        startDesigner(sample);
    }
    QMap<QString, int> shownIcons;
};

TEST_F(InfoWindows, TheSplashAboutBoxAndActionEditorShowTheDesignersIcon)
{
    EXPECT_FALSE(form->windowIcon().isNull());
    form->action(QStringLiteral("About1"))->trigger();
    form->action(QStringLiteral("StartAction1"))->trigger();
    for (const char *window : {"SplashForm", "AboutForm", "StartAction"}) {
        SCOPED_TRACE(window);
        ASSERT_TRUE(shownIcons.contains(QString::fromLatin1(window))) << QStringList(shownIcons.keys()).join(QLatin1Char(',')).toStdString();
        // Most of a 32 x 32 icon is drawn.
        EXPECT_GT(shownIcons.value(QString::fromLatin1(window)), 400);
    }
}

TEST_F(InfoWindows, AfterClearTheStatusBarNamesThePageTheInspectorShows)
{
    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_NE(form->StatusPanel0->text(), QStringLiteral("Main Properties"));
    form->action(QStringLiteral("Clear1"))->trigger();
    EXPECT_TRUE(page()->objects().isEmpty());
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("Main Properties"));
}

} // namespace
