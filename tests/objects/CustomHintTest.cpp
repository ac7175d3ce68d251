/*
 * Drives hint settings against the process-wide HintManager and reads the outcome back from it or
 * from the balloon window. Constructing a TCustomhint installs the balloon class, the three pauses
 * and the font there; its setters pass later changes on, and the window takes its colours from a
 * living settings object when it is activated. A TCustomHintLabel carries the same header values
 * but leaves the manager alone. The manager outlives each test, so the fixture restores the
 * standard hints before and after.
 */
#include "HintTestSupport.h"
#include "objects/CustomHint.h"
#include "objects/CustomHintLabel.h"
#include "objects/HintBalloon.h"
#include "objects/NewHint.h"
#include "FakeSeams.h"
#include "storage/ProjectModel.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

class CustomHintTest : public ::testing::Test {
protected:
    void SetUp() override { restoreStandardHints(); }
    void TearDown() override { restoreStandardHints(); }
    HintManager &app = HintManager::instance();
    seams::FakeSeams fakes;
};

// The pauses, direction, fill and font differ from the defaults, so a value that is not copied
// shows up in the comparisons.
ProjectHeader changedHeader()
{
    ProjectHeader h;
    h.Caption = QStringLiteral("My & Disc");
    h.Enabled = false;
    h.HintDirection = THintDirection::hdDownLeft;
    h.HintColor = 0x00EEFFC0;
    h.HintBorderColor = Colors::clNavy;
    h.HintShadowColor = Colors::clGray;
    h.HintFont.Name = QStringLiteral("Arial");
    h.HintFont.setSize(9);
    h.HintFont.Style = fsUnderline;
    h.HintPauseTime = 250;
    h.HintHidePauseTime = 4000;
    h.HintShortPauseTime = 20;
    return h;
}

TEST_F(CustomHintTest, MakingOneInstallsTheBalloonWithItsTimingsAndFont)
{
    TCustomhint hint;
    EXPECT_EQ(app.HintPause(), 600);
    EXPECT_EQ(app.HintHidePause(), 1000);
    EXPECT_EQ(app.HintShortPause(), 100);
    ASSERT_TRUE(app.balloonClass());
    ASSERT_NE(app.hintWindow(), nullptr);
    const QFont f = app.hintWindow()->font();
    EXPECT_EQ(f.pixelSize(), 16); // size 12 at 96 dots per inch
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_EQ(hint.style(), HintStyle());
}

// A setter compares with the value its own settings object holds, not with the manager's. With 600
// held and 777 in the manager, setting 600 is dropped and 777 stays; setting 601 is written
// through.
TEST_F(CustomHintTest, PauseSettersWriteOnlyChangedValues)
{
    struct Case {
        void (TCustomhint::*set)(int);
        int (HintManager::*read)() const;
        void (HintManager::*write)(int);
        // What a new settings object already holds, so setting it again counts as no change.
        int current;
    };
    const Case cases[] = {
        {&TCustomhint::SetHintPauseTime, &HintManager::HintPause, &HintManager::SetHintPause, 600},
        {&TCustomhint::SetHintHidePauseTime, &HintManager::HintHidePause, &HintManager::SetHintHidePause, 1000},
        {&TCustomhint::SetHintShortPauseTime, &HintManager::HintShortPause, &HintManager::SetHintShortPause, 100},
    };
    TCustomhint hint;
    HintManager &hints = app;
    for (const Case &c : cases) {
        (hints.*c.write)(777); // changed elsewhere
        (hint.*c.set)(c.current);
        EXPECT_EQ((hints.*c.read)(), 777);
        (hint.*c.set)(c.current + 1);
        EXPECT_EQ((hints.*c.read)(), c.current + 1);
    }
}

TEST_F(CustomHintTest, NewFontMakesTheHintWindowAnew)
{
    TCustomhint hint;
    // QPointer turns null when its object is destroyed, which shows that the old window is gone by
    // the time SetHintFont returns. A raw window pointer must not be kept across that call.
    QPointer<TNewHint> before = app.hintWindow();
    TFontValue font = hint.HintFont();
    font.setSize(20);
    font.Style = 0;
    hint.SetHintFont(font);
    EXPECT_TRUE(before.isNull());
    ASSERT_NE(app.hintWindow(), nullptr);
    // 20 * 96 / 72 is 26.67, rounded to 27 pixels.
    EXPECT_EQ(app.hintWindow()->font().pixelSize(), 27);
    EXPECT_FALSE(app.hintWindow()->font().bold());
    EXPECT_EQ(hint.HintFont(), font);
}

TEST_F(CustomHintTest, LoadedInstallsAgainAndHeaderSettingsAreCopiedIn)
{
    TCustomhint hint;
    restoreStandardHints(); // as the designer does when custom hints are off
    ASSERT_EQ(app.hintWindow(), nullptr);
    hint.AssignHeader(changedHeader());
    // Results are checked only after both calls: AssignHeader brings the values in, and Loaded has
    // to put back the balloon removed above.
    hint.Loaded();
    ASSERT_TRUE(app.balloonClass());
    ASSERT_NE(app.hintWindow(), nullptr);
    EXPECT_TRUE(app.hintWindow()->font().underline());
    EXPECT_EQ(hint.style(), HintStyle::fromHeader(changedHeader()));
    EXPECT_EQ(app.HintPause(), 250);
    EXPECT_EQ(app.HintHidePause(), 4000);
    EXPECT_EQ(app.HintShortPause(), 20);
}

TEST_F(CustomHintTest, BalloonFollowsTheFirstSettingsAliveOrTheDefaults)
{
    // Held by pointer so that it can be destroyed while the second settings object lives on.
    auto first = std::make_unique<TCustomhint>();
    TCustomhint second;
    first->SetHintColor(Colors::clLime);
    second.SetHintColor(Colors::clAqua);
    TNewHint *window = app.hintWindow();
    ASSERT_NE(window, nullptr);
    const QRect textRect(0, 0, 60, 20);
    // Activates again before each reading, then samples (30, 10), half the 60 by 20 text rectangle
    // each way.
    const auto fillAfterActivation = [&] {
        window->ActivateHint(textRect, QString(), QPoint(300, 300), nullptr);
        return QColor(window->composedImage().pixel(30, 10));
    };
    EXPECT_EQ(fillAfterActivation(), QColor(0, 255, 0));
    // The same window is used afterwards, so destroying a settings object must not replace it; the
    // fill passes from lime to the second object's aqua.
    first.reset();
    EXPECT_EQ(fillAfterActivation(), QColor(0, 255, 255));
}

TEST_F(CustomHintTest, BalloonWithoutSettingsUsesTheDefaults)
{
    { TCustomhint installOnly; }
    // The balloon stays installed after the settings object that installed it has gone.
    TNewHint *window = app.hintWindow();
    ASSERT_NE(window, nullptr);
    window->ActivateHint(QRect(0, 0, 60, 20), QString(), QPoint(300, 300), nullptr);
    EXPECT_EQ(window->directionInUse(), THintDirection::hdUpRight);
    EXPECT_EQ(QColor(window->composedImage().pixel(30, 10)), QColor(255, 255, 0));
}

TEST_F(CustomHintTest, HeaderLabelHasTheDefaultsAndTouchesNothing)
{
    // A marker value: it must still be there after the label is built, loaded and changed.
    app.SetHintPause(123);
    TCustomHintLabel label;
    ProjectHeader fromLabel;
    // Saving has to overwrite this even though the label's own caption is empty.
    fromLabel.Caption = QStringLiteral("stale");
    label.SaveToHeader(fromLabel);
    const ProjectHeader fresh;
    EXPECT_EQ(HintStyle::fromHeader(fromLabel), HintStyle::fromHeader(fresh));
    EXPECT_EQ(fromLabel.Caption, QString());
    EXPECT_TRUE(fromLabel.Enabled);

    label.LoadFromHeader(changedHeader());
    label.SetHintPauseTime(999);
    label.SetHintFont(TFontValue());
    EXPECT_EQ(app.HintPause(), 123);
    EXPECT_FALSE(app.balloonClass());
    EXPECT_EQ(app.hintWindow(), nullptr);
}

TEST_F(CustomHintTest, HeaderLabelCarriesEveryHeaderValue)
{
    TCustomHintLabel label;
    label.LoadFromHeader(changedHeader());
    EXPECT_EQ(label.Caption(), QStringLiteral("My & Disc"));
    EXPECT_FALSE(label.Enabled());
    // Starts from a fresh header, so the values compared below can only have come through the
    // label.
    ProjectHeader back;
    label.SaveToHeader(back);
    EXPECT_EQ(back.Caption, QStringLiteral("My & Disc"));
    EXPECT_FALSE(back.Enabled);
    EXPECT_EQ(HintStyle::fromHeader(back), HintStyle::fromHeader(changedHeader()));
}

} // namespace
