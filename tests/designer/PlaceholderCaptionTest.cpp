// A Flash or browser placeholder made with its tool shows its name at
// once, drawn on the page, as it does after the page is read again.
#include "designer/document/DesignerContext.h"
#include "designer/window/MainForm.h"
#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class PlaceholderCaption : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Main"), 640, 480);
        main.color = 0x00FFFFFF;
        startDesigner(sample);
    }
    // Chooses the tool with its button and clicks the page at `at`: the
    // new object.
    TPanel *make(const char *tool, QPoint at)
    {
        QWidget *button = form->ToolBar1->widgetForAction(form->action(QString::fromLatin1(tool)));
        EXPECT_TRUE(button);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        const QList<QWidget *> before = page()->objects();
        QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier, at);
        for (QWidget *o : page()->objects())
            if (!before.contains(o))
                return qobject_cast<TPanel *>(o);
        return nullptr;
    }
    // Dark pixels of the caption's letters on the white box.
    static int darkPixels(QWidget *w)
    {
        const QImage image = w->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    }
};

TEST_F(PlaceholderCaption, NewFlashAndBrowserPlaceholdersShowTheirNameAtOnce)
{
    for (const char *tool : {"ToolButton_Flash", "ToolButton_Browser"}) {
        SCOPED_TRACE(tool);
        TPanel *made = make(tool, QPoint(40, 40 + (tool[11] == 'F' ? 0 : 220)));
        ASSERT_TRUE(made);
        EXPECT_FALSE(made->objectName().isEmpty());
        EXPECT_EQ(made->Caption(), made->objectName());
        EXPECT_GT(darkPixels(made), 20);
    }
}

} // namespace
