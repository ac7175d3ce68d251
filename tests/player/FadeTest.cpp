#include "player/Fades.h"

#include "objects/MyImage.h"
#include "player/AutoRunForm.h"
#include "player/PageSequence.h"
#include "storage/ProjectModel.h"

#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// An object kind whose start the page reports.
class StartProbe : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int starts = 0;
};

// An object kind that counts as a media player.
class MediaProbe : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class FadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        resetSequenceEnvironment();
        // Closing the page can end in a request to quit; the empty function keeps that from
        // reaching the test program.
        sequenceEnvironment().quit = [](int) {};
        PageObjectHooks probe;
        // The cast is valid because this hook is registered under the name StartProbe alone.
        probe.start = [](QWidget &o, TAutoRunForm &) { ++static_cast<StartProbe &>(o).starts; };
        setPageObjectHooks("StartProbe", probe);
        PageObjectHooks media;
        media.mediaPlayer = true;
        setPageObjectHooks("MediaProbe", media);

        page = new TAutoRunForm;
        page->setObjectName(QStringLiteral("SubA"));
        page->PageData().TabName = QStringLiteral("SubA");
        // The page owns the probe as its Qt parent, so the raw pointer dies with the page.
        probeObject = new StartProbe(page);
    }
    void TearDown() override
    {
        // If the page has already been destroyed, the QPointer gives null and the delete does
        // nothing.
        delete page.data();
        resetSequenceEnvironment();
        resetAppState();
    }

    // Steps Timer1 while it runs; the alpha value after each tick.
    QList<int> fadeIn(int limit = 300)
    {
        QList<int> values;
        // The limit ends a fade that stalls. The slowest step, 3, needs 85 ticks to reach 255,
        // well below 300.
        while (page->Timer1->isActive() && values.size() < limit) {
            page->Timer1Timer();
            values << page->AlphaBlendValue();
        }
        return values;
    }
    // Steps Timer2 until the page has closed; the number of ticks.
    int fadeOut(int limit = 300)
    {
        int ticks = 0;
        // The pointer is tested first, and again on each round, because a tick may close the page.
        while (page && page->isVisible() && page->Timer2->isActive() && ticks < limit) {
            page->Timer2Timer();
            ++ticks;
        }
        return ticks;
    }

    QPointer<TAutoRunForm> page;
    StartProbe *probeObject = nullptr;
};

TEST_F(FadeTest, StepValuesRoundHalfToEvenAndNeverStall)
{
    // The step is a percentage of 255. 10 gives 25.5 and rounds to 26, 30 gives 76.5 and rounds to
    // the even 76. Zero and negative percentages still give 3, as 1 percent does, so a fade always
    // moves. 200 gives 510: the step itself has no upper cap.
    const std::pair<int, int> cases[] = {{10, 26}, {100, 255}, {50, 128}, {30, 76},
                                         {1, 3},   {0, 3},     {-20, 3},  {200, 510}};
    for (auto [percent, value] : cases)
        EXPECT_EQ(fadeStepValue(percent), value) << percent;
    EXPECT_EQ(fadeInterval(0), 1);
    EXPECT_EQ(fadeInterval(-5), 1);
    EXPECT_EQ(fadeInterval(10), 10);
}

TEST_F(FadeTest, FadeInClimbsToOpaqueAndStartsThePageOnce)
{
    page->PageData().FadeIn = true;
    page->PageData().FadeInStep = 10;
    page->PageData().FadeInDelay = 0;
    // Opened by name first, as the close logic does, then shown.
    armFadeIn(*page);
    page->show();
    EXPECT_TRUE(page->AlphaBlend());
    EXPECT_EQ(page->AlphaBlendValue(), 0);
    EXPECT_EQ(appState().FadeInStepValue, 26);
    EXPECT_EQ(page->Timer1->interval(), 1);
    EXPECT_EQ(probeObject->starts, 0);

    // Nine steps of 26 make 234; the tenth would make 260 and is held at 255.
    EXPECT_EQ(fadeIn(), (QList<int>{26, 52, 78, 104, 130, 156, 182, 208, 234, 255}));
    EXPECT_EQ(probeObject->starts, 1);
    EXPECT_DOUBLE_EQ(page->windowOpacity(), 1.0);

    // A stray tick at full opacity starts nothing again.
    page->Timer1Timer();
    EXPECT_EQ(probeObject->starts, 1);
    EXPECT_FALSE(page->Timer1->isActive());
}

TEST_F(FadeTest, ZeroAndFullStepsFinish)
{
    const std::pair<int, int> cases[] = {{0, 85}, {100, 1}};
    for (auto [step, ticks] : cases) {
        // Hiding first makes the next show a new one; on the first round the page is still hidden
        // and nothing happens.
        page->hide();
        probeObject->starts = 0;
        page->PageData().FadeIn = true;
        page->PageData().FadeInStep = step;
        page->show();
        const QList<int> values = fadeIn();
        EXPECT_EQ(values.size(), ticks) << step;
        // With an empty list value() returns 0, so a fade that never ran fails here and does not
        // read out of range.
        EXPECT_EQ(values.value(values.size() - 1), 255) << step;
        EXPECT_EQ(probeObject->starts, 1) << step;
    }
}

TEST_F(FadeTest, WithoutFadeInThePageStartsAtOnceReadyToFadeOut)
{
    page->PageData().FadeOut = true;
    page->PageData().FadeOutStep = 10;
    page->PageData().FadeOutDelay = -3;
    page->show();
    EXPECT_EQ(probeObject->starts, 1);
    EXPECT_TRUE(page->AlphaBlend());
    EXPECT_EQ(page->AlphaBlendValue(), 255);
    EXPECT_EQ(appState().FadeOutStepValue, 26);
    EXPECT_EQ(page->Timer2->interval(), 1);
}

TEST_F(FadeTest, FadeOutClosesThePageAtTransparent)
{
    // From 255, nine steps of 26 leave 21 and the tenth ends at 0. A step of 0 percent takes off 3
    // a tick, so 85 ticks.
    const std::pair<int, int> cases[] = {{10, 10}, {0, 85}};
    for (auto [step, ticks] : cases) {
        page->PageData().FadeOut = true;
        page->PageData().FadeOutStep = step;
        // On the second round the page was left at alpha 0; the count of 85 holds only if showing
        // it brings the alpha back to 255.
        page->show();
        // The first request defers the close to the fade-out.
        page->close();
        EXPECT_TRUE(page->isVisible()) << step;
        EXPECT_TRUE(page->Timer2->isActive()) << step;
        EXPECT_EQ(fadeOut(), ticks) << step;
        EXPECT_FALSE(page->isVisible()) << step;
        EXPECT_EQ(page->AlphaBlendValue(), 0) << step;
        EXPECT_FALSE(page->Timer2->isActive()) << step;
    }
}

// Closed halfway through its fade-in, a page fades out and goes; the
// fade-in must not keep pushing the alpha value back up.
TEST_F(FadeTest, ClosingDuringTheFadeInFadesOutAndCloses)
{
    page->PageData().FadeIn = page->PageData().FadeOut = true;
    page->PageData().FadeInStep = page->PageData().FadeOutStep = 10;
    page->PageData().FadeInDelay = page->PageData().FadeOutDelay = 20;
    page->show();
    for (int i = 0; i < 3; ++i)
        page->Timer1Timer();
    ASSERT_EQ(page->AlphaBlendValue(), 78);
    page->close();
    // Both timers share one interval, so they tick in turns.
    for (int round = 0; round < 100 && page->isVisible(); ++round) {
        // If the fade-in went on beside the fade-out, plus 26 and minus 26 would cancel out and
        // the page would still be visible after 100 rounds.
        if (page->Timer1->isActive())
            page->Timer1Timer();
        if (page->Timer2->isActive())
            page->Timer2Timer();
    }
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(page->AlphaBlendValue(), 0);
    EXPECT_FALSE(page->Timer1->isActive());
    // The page never finished fading in, so it was never started.
    EXPECT_EQ(probeObject->starts, 0);
}

TEST_F(FadeTest, APageWithAMediaPlayerNeitherBlendsNorFadesOut)
{
    new MediaProbe(page);
    page->PageData().FadeOut = true;
    page->show();
    EXPECT_FALSE(page->AlphaBlend());
    page->close();
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(page->Timer2->isActive());

    // With a fade-in it fades, then switches blending off when started.
    page->PageData().FadeIn = true;
    page->PageData().FadeInStep = 100;
    page->show();
    EXPECT_TRUE(page->AlphaBlend());
    fadeIn();
    EXPECT_FALSE(page->AlphaBlend());
    // One start came from the plain show above, the second from the end of this fade-in.
    EXPECT_EQ(probeObject->starts, 2);
}

TEST_F(FadeTest, OnThe98FamilyPagesShowOpaqueAtOnce)
{
    appState().WindowsPlatform = QStringLiteral("98");
    page->PageData().FadeIn = true;
    page->PageData().FadeOut = true;
    page->show();
    EXPECT_FALSE(page->AlphaBlend());
    // FadeIn is set, yet the alpha must not be left at 0, where a page that never ticks would stay
    // unseen.
    EXPECT_EQ(page->AlphaBlendValue(), 255);
    EXPECT_EQ(probeObject->starts, 1);
    EXPECT_FALSE(page->Timer1->isActive());
    page->close();
    EXPECT_FALSE(page->isVisible());
}

TEST_F(FadeTest, PicturesRunTheirGifOnlyWhileThePageIsUp)
{
    auto *image = new TMImage(page);
    page->show();
    EXPECT_TRUE(image->PlayGif());
    page->close();
    EXPECT_FALSE(image->PlayGif());
}

} // namespace

#include "FadeTest.moc"
