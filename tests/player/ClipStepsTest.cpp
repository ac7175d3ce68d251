// An AVI clip on a shown page plays the file below the base folder that it
// names; without that file it stays empty, and closing the page stops it.
#include "ActionTestSupport.h"
#include "AviSamples.h"

#include "objects/MyAvi.h"
#include "player/BrowserClipSteps.h"

#include <QTimer>

namespace {

class ClipStepsTest : public PlayerPageTest {
protected:
    void SetUp() override
    {
        PlayerPageTest::SetUp();
        installBrowserAndClipSteps();
    }
};

TEST_F(ClipStepsTest, AClipPlaysItsFileOrStaysEmpty)
{
    const QString file = make(QStringLiteral("Clips/Spin.avi"), avisample::twoFrames24());
    auto *found = new TMAvi(form.get());
    found->SetFiles(QStringLiteral("\\clips\\spin.avi")); // discs differ in letter case
    auto *missing = new TMAvi(form.get());
    missing->SetFiles(QStringLiteral("\\clips\\none.avi"));
    missing->SetFileName(file);
    const PageObjectHooks *hooks = pageObjectHooksOf(*found);
    ASSERT_TRUE(hooks && hooks->prepare && hooks->stop);
    hooks->prepare(*found, *form);
    hooks->prepare(*missing, *form);
    EXPECT_EQ(found->FileName(), file);
    EXPECT_TRUE(found->playing());
    EXPECT_EQ(found->size(), QSize(3, 2));
    EXPECT_EQ(missing->FileName(), QString());
    EXPECT_FALSE(missing->playing());
    EXPECT_EQ(missing->clip(), nullptr);
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    hooks->stop(*found, *form);
    EXPECT_FALSE(found->frameTimer()->isActive());
}

} // namespace
