// The object rows edited with real key and mouse events: what reaches the
// object with every key, and what only when the cell is validated.
#include "ObjectRowsTestSupport.h"

#include "objects/MyImageButton.h"
#include "objects/MyLabel.h"

namespace {

// Drives the object rows of the property grid on a shown window, then compares the object's
// property, its geometry and the bounds of its frame. Each test makes an object, selects it, opens
// a row and edits through the cell of that row. Captions reach the object key by key, while Width
// and Margin wait until the cell is confirmed or left.
class ObjectRowsTyping : public ObjectRowsTest {
protected:
    void SetUp() override
    {
        ObjectRowsTest::SetUp();
        showWindow();
    }
};

TEST_F(ObjectRowsTyping, AutoSizedLabelFrameFollowsEveryKeyOfTheCaption)
{
    auto *label = static_cast<TMyLabel *>(make(okLabel));
    label->SetAutoSize(true);
    select(label);
    clickRow(QStringLiteral("Caption"));
    cell()->selectAll();
    QList<int> widths;
    // One key at a time, so that frame and label are compared after each letter. The first key
    // replaces the selected text, so widths holds the sizes for W, Wi, Wid and Wide.
    for (QChar c : QStringLiteral("Wide")) {
        QTest::keyClick(cell(), c.toLatin1());
        EXPECT_EQ(frameOf(label)->bounds, label->geometry());
        widths << frameOf(label)->bounds.width();
    }
    EXPECT_EQ(label->Caption(), QStringLiteral("Wide"));
    for (int i = 1; i < widths.size(); ++i)
        EXPECT_GT(widths[i], widths[i - 1]);
}

TEST_F(ObjectRowsTyping, LabelWithoutAutoSizeKeepsItsFrame)
{
    auto *label = static_cast<TMyLabel *>(makeSelected(okLabel));
    const QRect frame = frameOf(label)->bounds;
    clickRow(QStringLiteral("Caption"));
    QTest::keyClicks(cell(), QStringLiteral(" and more"));
    // Nothing was selected before typing, so the text is added to the default caption.
    EXPECT_EQ(label->Caption(), QStringLiteral("New Label and more"));
    EXPECT_EQ(label->geometry(), frame);
    EXPECT_EQ(frameOf(label)->bounds, frame);
}

TEST_F(ObjectRowsTyping, WidthReachesObjectAndFrameWhenEnterIsReleased)
{
    QWidget *label = makeSelected(okLabel);
    clickRow(QStringLiteral("Width"));
    cell()->selectAll();
    QTest::keyClicks(cell(), QStringLiteral("120"));
    // Still the width the label started with: the three digits have changed only the cell.
    EXPECT_EQ(label->width(), 105);
    QTest::keyPress(cell(), Qt::Key_Return);
    QTest::keyRelease(cell(), Qt::Key_Return);
    EXPECT_EQ(label->width(), 120);
    EXPECT_EQ(frameOf(label)->bounds.width(), 120);
}

TEST_F(ObjectRowsTyping, LetterIsRefusedInMarginAndTakenInCaption)
{
    auto *button = static_cast<TMyImageButton *>(makeSelected(okImageButton));
    clickRow(QStringLiteral("Margin"));
    cell()->selectAll();
    QTest::keyClick(cell(), '7');
    QTest::keyClick(cell(), 'q');
    // The refused letter leaves the digit in place and costs one beep. The count must still be 1
    // after Caption has taken the same letter.
    EXPECT_EQ(cell()->text(), QStringLiteral("7"));
    EXPECT_EQ(fakes.sound.beeps, 1);

    clickRow(QStringLiteral("Caption"));
    QTest::keyClick(cell(), 'q');
    EXPECT_EQ(button->Caption(), QStringLiteral("New ImageButtonq"));
    EXPECT_EQ(fakes.sound.beeps, 1);
    // Leaving "Margin" validated it.
    EXPECT_EQ(button->Margin(), 7);
}

TEST_F(ObjectRowsTyping, PickedAlignmentRelaysAnAutoSizedLabel)
{
    auto *label = static_cast<TMyLabel *>(make(okLabel));
    label->SetAutoSize(true);
    select(label);
    const QRect before = label->geometry();
    pick(QStringLiteral("Alignment"), QStringLiteral("Right"));
    EXPECT_EQ(label->Alignment(), TAlignment::taRightJustify);
    // The label takes its text's width and keeps its right edge.
    EXPECT_EQ(label->geometry().right(), before.right());
    // With the right edge fixed and a narrower label, the left edge has to move right.
    EXPECT_GT(label->x(), before.x());
    EXPECT_EQ(frameOf(label)->bounds, label->geometry());
}

} // namespace
