/*
 * Moves a simulated mouse over a small form and checks when, where and how the hint balloon
 * appears. In most tests a TCustomhint is made with chosen pauses and kept alive, a mouse move
 * gives the HintManager its target and pending pause, and the balloon then comes up either by the
 * running timer or by a direct call of pauseTick. Pauses of 5000 keep the timer out of the way
 * where the test ticks by hand; short ones are used where the real wait is tested. Placement is
 * checked by activating the balloon window directly, and the last test sends tool tip events to
 * see which kind of hint answers.
 */
#include "HintTestSupport.h"
#include "objects/CustomHint.h"
#include "objects/HintBalloon.h"
#include "objects/HintManager.h"
#include "objects/NewHint.h"
#include "FakeSeams.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A form with two hint widgets and one whose hint is switched off. Every
// test leaves the application with the standard tool tips again.
class NewHintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is filled with a plain green so that the painting test can recognise it in the
        // balloon's pixels.
        form.setGeometry(100, 100, 400, 300);
        form.setAutoFillBackground(true);
        QPalette pal = form.palette();
        pal.setColor(QPalette::Window, QColor(0, 128, 0));
        form.setPalette(pal);
        for (auto [w, x, text, on] : {std::tuple{&first, 50, "Hello", true},
                                      std::tuple{&second, 200, "World", true},
                                      std::tuple{&silent, 50, "Quiet", false}}) {
            w->setParent(&form);
            w->setGeometry(x, w == &silent ? 150 : 50, 100, 40);
            w->setToolTip(QString::fromLatin1(text));
            setShowHint(w, on);
        }
        // The children get their parent before the form is shown, because a child added to a
        // visible form stays hidden until it is shown itself.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The mouse is parked at (5, 5), outside all three widgets, so the first move onto one of
        // them is a real change of target.
        QTest::mouseMove(&form, QPoint(5, 5));
    }

    void TearDown() override { restoreStandardHints(); }

    // Installs the balloon with quick timings.
    std::unique_ptr<TCustomhint> balloons(int pause, int hidePause, int shortPause = 100)
    {
        // The caller must keep the result in a variable for as long as balloons are wanted; a
        // dropped result destroys the TCustomhint at once.
        auto hint = std::make_unique<TCustomhint>();
        hint->SetHintPauseTime(pause);
        hint->SetHintHidePauseTime(hidePause);
        hint->SetHintShortPauseTime(shortPause);
        return hint;
    }

    // The window can be null, so balloonShown tests the pointer first. Both are static, which lets
    // qWaitFor take balloonShown as a plain function.
    static TNewHint *balloon() { return HintManager::instance().hintWindow(); }
    static bool balloonShown() { return balloon() && balloon()->isVisible(); }

    seams::FakeSeams fakes;
    // The form must be declared before its children. Members are destroyed in reverse order, so
    // the children leave the form first; the other way round, the form would delete widgets that
    // are members here.
    QWidget form;
    QWidget first, second, silent;
};

TEST_F(NewHintTest, ShowsAfterThePauseAtTheCursorAndHidesAfterTheHidePause)
{
    const auto hint = balloons(20, 300);
    QTest::mouseMove(&first, QPoint(20, 20));
    EXPECT_EQ(HintManager::instance().hintTarget(), &first);
    EXPECT_FALSE(balloonShown()); // not before the pause
    ASSERT_TRUE(QTest::qWaitFor(balloonShown, 2000));

    const QPoint cursor = first.mapToGlobal(QPoint(20, 20));
    const QRect r = balloon()->geometry();
    EXPECT_EQ(balloon()->text(), QStringLiteral("Hello"));
    EXPECT_EQ(balloon()->directionInUse(), THintDirection::hdUpRight);
    EXPECT_EQ(r.left(), cursor.x());
    // QRect::bottom() is the last row inside, so one is added to get the edge. The balloon ends 5
    // pixels above the cursor and starts at the cursor's own column.
    EXPECT_EQ(r.bottom() + 1, cursor.y() - 5);

    EXPECT_TRUE(QTest::qWaitFor([] { return !balloonShown(); }, 2000));
}

TEST_F(NewHintTest, HintSwitchedOffShowsNothing)
{
    const auto hint = balloons(20, 300);
    QTest::mouseMove(&silent, QPoint(20, 20));
    EXPECT_EQ(HintManager::instance().hintTarget(), nullptr);
    // With no target and no pause pending there is nothing left to wait for, so the test needs no
    // delay to show that no balloon comes.
    EXPECT_FALSE(HintManager::instance().isPausePending());
}

TEST_F(NewHintTest, NextHintWaitsTheShortPauseAndLeavingOrClickingHides)
{
    const auto hint = balloons(5000, 5000, 30);
    HintManager &m = HintManager::instance();
    QTest::mouseMove(&first, QPoint(20, 20));
    EXPECT_EQ(m.pendingPause(), 5000);
    // Ticking by hand ends the pause of 5000 at once, without waiting for the timer.
    m.pauseTick();
    ASSERT_TRUE(balloonShown());

    QTest::mouseMove(&second, QPoint(20, 20));
    EXPECT_FALSE(balloonShown());
    EXPECT_EQ(m.hintTarget(), &second);
    // The second widget follows a balloon that was showing, so its pause is the short one of 30
    // instead of 5000. Here the real timer is allowed to run out.
    EXPECT_EQ(m.pendingPause(), 30);
    ASSERT_TRUE(QTest::qWaitFor(balloonShown, 2000));
    EXPECT_EQ(balloon()->text(), QStringLiteral("World"));

    QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(balloonShown());

    QTest::mouseMove(&first, QPoint(20, 20));
    m.pauseTick();
    ASSERT_TRUE(balloonShown());
    QTest::mouseMove(&form, QPoint(5, 5));
    EXPECT_FALSE(balloonShown());
    EXPECT_EQ(m.hintTarget(), nullptr);
}

TEST_F(NewHintTest, BalloonPaintsOverTheFormUnderIt)
{
    const auto hint = balloons(5000, 5000);
    QTest::mouseMove(&first, QPoint(20, 20));
    HintManager::instance().pauseTick();
    ASSERT_TRUE(balloonShown());
    const QImage shown = balloon()->composedImage();
    // The sizes must agree before pixels are read at positions computed from the picture's width.
    ASSERT_EQ(shown.size(), balloon()->size());
    // Above the shadow at the right edge the form's own colour shows.
    EXPECT_EQ(shown.pixel(shown.width() - 1, 0), qRgb(0, 128, 0));
    EXPECT_EQ(balloon()->backgroundCopy().pixel(shown.width() / 2, 10), qRgb(0, 128, 0));
    // The window shows exactly that picture, paint after paint.
    EXPECT_EQ(balloon()->grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
    // The second grab would differ from the first if a paint drew over the result of the one
    // before it.
    EXPECT_EQ(balloon()->grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
}

TEST_F(NewHintTest, PlacesWithinTheSeamScreenAndLetsAHandlerChooseTheSide)
{
    const auto hint = balloons(5000, 5000);
    // The direction comes in by reference and is changed for the second widget only; for the first
    // it stays as passed.
    hint->OnSelectHintDirection = [this](QWidget *control, THintDirection &d) {
        if (control == &second)
            d = THintDirection::hdDownLeft;
    };
    TNewHint *window = balloon();
    ASSERT_NE(window, nullptr);
    const QRect textRect(0, 0, 60, 20);

    window->ActivateHint(textRect, QStringLiteral("x"), QPoint(300, 300), &second);
    EXPECT_EQ(window->directionInUse(), THintDirection::hdDownLeft);
    // The text of 60 x 20 gives a window 76 wide. Opening to the left, it ends 6 pixels right of
    // the point, so it starts at 306 - 76 = 230, and its top lies 15 below the point.
    EXPECT_EQ(window->geometry(), QRect(300 + 6 - 76, 315, 76, 49));
    // The handler's choice holds for that one balloon; the direction set on the TCustomhint is
    // unchanged.
    EXPECT_EQ(hint->HintDirection(), THintDirection::hdUpRight);

    // A screen narrower than the room the balloon needs at the right.
    fakes.screen.screenRect = QRect(0, 0, 320, 600);
    // To the right, the balloon would run from 300 to 376, past the screen's 320, so it turns left
    // and ends at 306. Its lower edge is 255 + 40 = 295, again 5 above the point.
    window->ActivateHint(textRect, QStringLiteral("x"), QPoint(300, 300), &first);
    EXPECT_EQ(window->directionInUse(), THintDirection::hdUpLeft);
    EXPECT_EQ(window->geometry(), QRect(300 + 6 - 76, 255, 76, 40));
}

TEST_F(NewHintTest, StandardToolTipsFollowTheSwitchAndBalloonsReplaceThem)
{
    struct Case {
        bool balloons;
        QWidget *widget;
        bool toolTipShown;
    };
    // The tool tip fades out slowly, so the case that shows it comes last.
    for (const Case &c : {Case{false, &silent, false}, Case{true, &first, false},
                          Case{false, &first, true}}) {
        std::unique_ptr<TCustomhint> hint;
        if (c.balloons)
            hint = balloons(5000, 5000);
        // A tip left from the previous round would spoil the check below. The event is then sent
        // directly, so its handler has run before the check.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), c.widget->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(c.widget, &help);
        EXPECT_EQ(QToolTip::isVisible(), c.toolTipShown) << c.widget->toolTip().toStdString();
        restoreStandardHints();
    }
}

} // namespace
