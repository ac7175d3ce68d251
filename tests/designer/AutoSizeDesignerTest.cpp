// An auto-sizing anti-aliased label in the real designer: the inspector's
// "AutoSize" row makes it take the size of its caption, a longer caption
// typed into its row widens it, and a shadow offset widens it once the page
// returns to the event loop; each time its selection frame takes the
// label's new bounds.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "inspector/Inspector.h"
#include "objects/MyALabel.h"
#include "objects/ObjectClasses.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"
#include "FakeSeams.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds one page with one label. Both helpers search again on each call, by object name and then
// through the page's resizer, so no pointer is kept between steps.
class DesignerAutoSize : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"),
                                          500, 400);
        // This local hides the label() method for the rest of SetUp.
        auto *label = new TMALabel;
        label->setObjectName(QStringLiteral("ALabel1"));
        label->common.CommentName = QStringLiteral("ALabel1");
        label->SetCaption(QStringLiteral("Menu"));
        label->common.CaptionBack = QStringLiteral("Menu");
        // Much larger than the short caption needs, so the later limits of 120 and 60 pixels hold
        // only if the label really shrinks from 240 by 90.
        label->setGeometry(20, 20, 240, 90);
        main.addObject(label);
        startDesigner(sample);
    }

    TMALabel *label() const { return page()->findChild<TMALabel *>(QStringLiteral("ALabel1")); }
    TMover *frame() const { return page()->Resizer1->moverOf(label()); }
};

TEST_F(DesignerAutoSize, TheFrameFollowsTheLabelAsItSizesItself)
{
    // These stop the test before a null label or frame is used below.
    ASSERT_NE(label(), nullptr);
    ASSERT_NE(frame(), nullptr);
    // Selecting the label through its frame comes first, since the rows edited below have to be
    // the label's own.
    QTest::mouseClick(frame(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_GT(designertest::rowOf(grid(), QStringLiteral("AutoSize")), 0);

    designertest::clickValue(grid(), QStringLiteral("AutoSize"));
    grid()->setValue(designertest::rowOf(grid(), QStringLiteral("AutoSize")), QStringLiteral("True"));
    ASSERT_TRUE(label()->AutoSize());
    // Kept as the base for the next step: were the label 40 wide here, the longer caption would
    // have to make it wider than 80.
    const QSize menu = label()->size();
    EXPECT_LT(menu.width(), 120);
    EXPECT_LT(menu.height(), 60);
    EXPECT_EQ(label()->pos(), QPoint(20, 20));
    EXPECT_EQ(frame()->geometry(), label()->geometry());

    designertest::typeInto(grid(), QStringLiteral("Caption"), QStringLiteral("Menu of the disc"));
    // Return commits the typed caption; the new bounds are checked with no explicit event
    // processing in between.
    QTest::keyClick(grid()->cellEditor(), Qt::Key_Return);
    EXPECT_GT(label()->width(), menu.width() + 40);
    EXPECT_EQ(frame()->geometry(), label()->geometry());

    const QSize longer = label()->size();
    designertest::typeInto(grid(), QStringLiteral("Shadow OffsetX"), QStringLiteral("20"));
    QTest::keyClick(grid()->cellEditor(), Qt::Key_Return);
    // Without this pass the width would be read before the deferred resize.
    QApplication::processEvents();
    // An offset of 20 must add at least 15 pixels, which leaves 5 for slack: a width of 110 has to
    // reach 125.
    EXPECT_GE(label()->width(), longer.width() + 15);
    EXPECT_EQ(frame()->geometry(), label()->geometry());
}

} // namespace
