// The Demolet window with real events: its fixed frame, its text and a
// button and keys that leave it open; only closing the window ends the loop.
#include "demo/Form1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The missing space after "done." and the trailing space are part of the expected text, because
// the tests compare whole lines exactly.
const QString kLine = QStringLiteral("A good beginning is half done.Four eyes see more than two. ");

// GoogleTest builds a new fixture for each test, so edits, focus changes and a closed window never
// carry over to the next one.
class Form1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        // Keyboard focus needs an active window: without it QApplication::focusWidget() may be
        // null and the Tab test would have no target. A failed ASSERT here keeps the test body
        // from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    TForm1 form;
};

TEST_F(Form1Test, TitleAndFixedClientSize)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("AutoRun Demo"));
    EXPECT_EQ(form.objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form.size(), QSize(348, 178));
    EXPECT_EQ(form.minimumSize(), QSize(348, 178));
    EXPECT_EQ(form.maximumSize(), QSize(348, 178));
    // Qt clamps the request to the equal minimum and maximum, so asking for 600 x 400 leaves 348 x
    // 178.
    form.resize(600, 400);
    EXPECT_EQ(form.size(), QSize(348, 178));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.windowIcon().availableSizes().size(), 7);
}

TEST_F(Form1Test, CentredOnTheDesktop)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::center() rounds down to whole pixels, for example (0 + 347) / 2 = 173 for a width of
    // 348, so the two centres may differ by one.
    EXPECT_NEAR(form.frameGeometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(form.frameGeometry().center().y(), area.center().y(), 1);
}

TEST_F(Form1Test, ControlsInTheirPlaces)
{
    EXPECT_EQ(form.Memo1->geometry(), QRect(16, 24, 313, 113));
    EXPECT_EQ(form.Button1->geometry(), QRect(128, 144, 75, 25));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("Close"));
    EXPECT_TRUE(form.Button1->isDefault());
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(form.Memo1->verticalScrollBar()->isVisible());
    EXPECT_FALSE(form.Memo1->horizontalScrollBar()->isVisible());
}

TEST_F(Form1Test, TheThirtyLines)
{
    const QTextDocument *doc = form.Memo1->document();
    ASSERT_EQ(doc->blockCount(), 30);
    // The lines come in groups of three: blocks 0 and 1 hold the sentence, block 2 is empty, and
    // so on up to the empty block 29.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(doc->findBlockByNumber(i).text(), i % 3 == 2 ? QString() : kLine) << "line " << i;
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << kLine << kLine << QString();
    // Thirty entries are joined by 29 line breaks. The last entry is empty, so the text ends with
    // a line break.
    EXPECT_EQ(form.Memo1->toPlainText(), expected.join(QLatin1Char('\n')));
    EXPECT_EQ(TForm1::memoLines(), expected);
}

TEST_F(Form1Test, TabMovesFromTheMemoToTheButtonAndBack)
{
    EXPECT_EQ(QApplication::focusWidget(), form.Memo1);
    const QString before = form.Memo1->toPlainText();
    // The key goes to whatever has the focus at that moment, so each step starts where the
    // previous one really ended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Memo1);
    // Tab moved the focus; it put nothing into the text.
    EXPECT_EQ(form.Memo1->toPlainText(), before);
}

TEST_F(Form1Test, TheTextCanBeEditedAndScrolled)
{
    form.Memo1->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form.Memo1, QStringLiteral("Hi "));
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith(QStringLiteral("Hi A good beginning")));
    QScrollBar *bar = form.Memo1->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    QTest::keyClick(form.Memo1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(bar->value(), 0);
    // cursorRect() is in viewport coordinates, so this holds only if the view followed the cursor
    // to the end.
    EXPECT_TRUE(form.Memo1->viewport()->rect().contains(form.Memo1->cursorRect()));
}

TEST_F(Form1Test, CloseButtonEnterAndEscapeLeaveItOpen)
{
    bool finished = false;
    // QDialog emits finished when it is accepted or rejected, which QDialog does by default for
    // Escape, so the flag catches an ending that visibility alone could miss.
    QObject::connect(&form, &QDialog::finished, [&] { finished = true; });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    // Enter with the button focused presses it; still nothing happens.
    form.Button1->setFocus();
    QTest::keyClick(form.Button1, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    for (QWidget *w : {static_cast<QWidget *>(form.Memo1), static_cast<QWidget *>(form.Button1)}) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
    }
    // Runs what is still queued, so that a close posted for later would show up as well.
    QApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(finished);
}

TEST_F(Form1Test, ClosingTheWindowEndsTheEventLoop)
{
    bool timedOut = false;
    // The window system's close, as the title bar or the system menu sends it.
    QTimer::singleShot(0, &form, [&] { form.windowHandle()->close(); });
    // Without this guard a window that fails to end the loop would hang the test run. After ten
    // seconds it makes exec() return 1 instead.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(10000);
    // The zero timer set above fires only once this loop runs. Qt then quits with 0 when the last
    // visible window closes.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
