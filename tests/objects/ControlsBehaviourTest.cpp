// What the windowed page objects do: typing into edits, exclusive radio
// buttons, the sides of a check box, the lines of memos and rich texts, and
// the mouse events the player wires.
#include "ControlsTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// ----------------------------------------------------------------- edits

TEST(EditTest, TypedTextTakesTheCharacterCase)
{
    // The space and the digit in each typed string must pass through unchanged, while the letters
    // show the conversion: "aBc d1" becomes "ABC D1" and ecNormal leaves all of it alone.
    const struct {
        TEditCharCase charCase;
        const char *typed;
        const char *shown;
    } cases[] = {
        {TEditCharCase::ecUpperCase, "aBc d1", "ABC D1"},
        {TEditCharCase::ecLowerCase, "aBc D1", "abc d1"},
        {TEditCharCase::ecNormal, "aBc D1", "aBc D1"},
    };
    for (const auto &c : cases) {
        TMyEdit edit;
        // The case is set before any key arrives, so this covers conversion during typing. The
        // next test covers text that is already there when the case changes.
        edit.SetCharCase(c.charCase);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.Text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST(EditTest, SettingTheCaseConvertsTheText)
{
    TMyEdit edit;
    edit.SetText(QStringLiteral("Mixed"));
    // The text stored before the change is converted on the spot, and the case then also applies
    // to text set later, so both orders give capitals.
    edit.SetCharCase(TEditCharCase::ecUpperCase);
    EXPECT_EQ(edit.Text(), QStringLiteral("MIXED"));
    edit.SetText(QStringLiteral("again"));
    EXPECT_EQ(edit.Text(), QStringLiteral("AGAIN"));
}

TEST(EditTest, MaxLengthStopsTypingButKeepsALongerStoredText)
{
    TMyEdit edit;
    edit.SetMaxLength(3);
    QTest::keyClicks(&edit, QStringLiteral("abcdef"));
    EXPECT_EQ(edit.Text(), QStringLiteral("abc"));

    TMyEdit stored;
    stored.SetMaxLength(3);
    // The limit binds typing, not the setter. A plain QLineEdit with a maximum length of 3 would
    // cut this to "lon", and a stored text would be damaged on loading.
    stored.SetText(QStringLiteral("longer"));
    EXPECT_EQ(stored.Text(), QStringLiteral("longer"));
    // Moves the cursor to the end without selecting. With a selection, the typed x would replace
    // the selected text instead of being refused.
    stored.end(false);
    QTest::keyClicks(&stored, QStringLiteral("x"));
    EXPECT_EQ(stored.Text(), QStringLiteral("longer"));
    // Deleting below the limit lets typing fill it again.
    stored.SetText(QString());
    // From an empty edit, w, x and y fill the limit of 3 and z is refused.
    QTest::keyClicks(&stored, QStringLiteral("wxyz"));
    EXPECT_EQ(stored.Text(), QStringLiteral("wxy"));
}

TEST(EditTest, PasswordCharacterMasksTheText)
{
    // Text() must give the real text whatever is shown, while displayText() gives one mask
    // character per letter. The null QChar in the last row means no masking, so "abc" is shown as
    // typed.
    const struct {
        QChar passwordChar;
        const char *shown;
    } cases[] = {{QLatin1Char('*'), "***"}, {QLatin1Char('#'), "###"}, {QChar(), "abc"}};
    for (const auto &c : cases) {
        TMyEdit edit;
        edit.SetPasswordChar(c.passwordChar);
        QTest::keyClicks(&edit, QStringLiteral("abc"));
        EXPECT_EQ(edit.Text(), QStringLiteral("abc"));
        EXPECT_EQ(edit.displayText(), QString::fromLatin1(c.shown));
    }
    // Changing the character of a masked edit shows the new one.
    TMyEdit edit;
    edit.SetPasswordChar(QLatin1Char('*'));
    edit.SetText(QStringLiteral("ab"));
    // The edit is already masked here, so the new character must replace the old one without the
    // text being set again: two letters give "xx".
    edit.SetPasswordChar(QLatin1Char('x'));
    EXPECT_EQ(edit.displayText(), QStringLiteral("xx"));
}

// --------------------------------------------------------- radio buttons

TEST(RadioButtonTest, TickingOneClearsItsSiblingsOnly)
{
    QWidget page;
    // Declared after page, so it is destroyed first and detaches itself. The other order would
    // have page delete a child that lives on the stack.
    QWidget otherParent(&page);
    auto *a = create<TMyRadioButton>(okRadioButton, &page, QPoint(0, 0));
    auto *b = create<TMyRadioButton>(okRadioButton, &page, QPoint(0, 20));
    auto *elsewhere = create<TMyRadioButton>(okRadioButton, &otherParent, QPoint(0, 0));
    // Ticked before the other two, so that a group reaching beyond one parent would clear it.
    // Exclusivity is per direct parent: this button's parent is itself a child of page, and it
    // still stays ticked.
    elsewhere->SetChecked(true);
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(elsewhere->Checked());
}

TEST(RadioButtonTest, ClickingOneClearsTheTickedSibling)
{
    QWidget page;
    page.resize(200, 100);
    auto *a = create<TMyRadioButton>(okRadioButton, &page, QPoint(0, 0));
    auto *b = create<TMyRadioButton>(okRadioButton, &page, QPoint(0, 40));
    a->SetChecked(true);
    page.show();
    // The click needs a shown window. The assertion ends the test here if the window does not
    // appear, rather than letting the click checks fail for that reason.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The point lies 8 pixels in from the left edge and halfway down, on the side where the
    // default alignment puts the indicator.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    // Clicking the ticked one keeps it ticked.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    EXPECT_TRUE(b->Checked());
}

TEST(RadioButtonTest, TheTickedButtonCanBeCleared)
{
    QWidget page;
    auto *a = create<TMyRadioButton>(okRadioButton, &page, QPoint(0, 0));
    auto *b = create<TMyRadioButton>(okRadioButton, &page, QPoint(0, 20));
    a->SetChecked(true);
    // Qt does not let setChecked(false) clear the ticked button of an auto-exclusive group, so
    // SetChecked has to get past that. Afterwards no button is ticked, and b does not take over.
    a->SetChecked(false);
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(b->Checked());
    // Still exclusive afterwards.
    a->SetChecked(true);
    // Guards against a clearing that leaves exclusivity switched off: ticking b must clear a
    // again.
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
}

// ---------------------------------------------------- check box, sides

// The style option the box draws with.
template <class Box> struct Probe : Box {
    // initStyleOption is protected in Qt's button classes, so the probe derives from the box to
    // call it. The explicit this-> is needed because the base class depends on the template
    // parameter.
    QRect indicator() const
    {
        QStyleOptionButton option;
        this->initStyleOption(&option);
        return this->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    }
};

TEST(CheckBoxTest, AlignmentPutsTheCaptionBesideTheBox)
{
    Probe<TMyCheckBox> box;
    Probe<TMyRadioButton> radio;
    box.resize(150, 20);
    radio.resize(150, 20);
    EXPECT_LT(box.indicator().center().x(), 40);
    EXPECT_LT(radio.indicator().center().x(), 40);
    // taLeftJustify puts the caption on the left, so the indicator moves to the right end. The
    // bounds mirror each other in a width of 150: below 40 before, above 150 - 40 = 110 after.
    box.SetAlignment(TAlignment::taLeftJustify);
    radio.SetAlignment(TAlignment::taLeftJustify);
    EXPECT_GT(box.indicator().center().x(), 110);
    EXPECT_GT(radio.indicator().center().x(), 110);
}

TEST(CheckBoxTest, ClicksReachTheGrayedStateOnlyWhenAllowed)
{
    // With grayed allowed, a click goes from unchecked to grayed and from grayed to checked.
    // Without it, clicks swap checked and unchecked, and a box that was set to grayed by code
    // leaves that state for checked.
    const struct {
        bool allowGrayed;
        TCheckBoxState before;
        TCheckBoxState after;
    } cases[] = {
        {false, TCheckBoxState::cbUnchecked, TCheckBoxState::cbChecked},
        {false, TCheckBoxState::cbChecked, TCheckBoxState::cbUnchecked},
        {false, TCheckBoxState::cbGrayed, TCheckBoxState::cbChecked},
        {true, TCheckBoxState::cbUnchecked, TCheckBoxState::cbGrayed},
        {true, TCheckBoxState::cbGrayed, TCheckBoxState::cbChecked},
    };
    for (const auto &c : cases) {
        TMyCheckBox box;
        box.resize(100, 20);
        box.SetAllowGrayed(c.allowGrayed);
        box.SetState(c.before);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
        EXPECT_EQ(box.State(), c.after) << c.allowGrayed << int(c.before);
        // Checked() is true for cbChecked alone, so a grayed box counts as not checked.
        EXPECT_EQ(box.Checked(), c.after == TCheckBoxState::cbChecked);
        // Matters most for the third row: a QCheckBox turns its tristate mode on by itself when
        // set to partially checked, yet AllowGrayed must still report false.
        EXPECT_EQ(box.AllowGrayed(), c.allowGrayed);
    }
}

// ------------------------------------------------------ memo, rich text

TEST(MemoTest, LinesComeBackAsGiven)
{
    // No lines and one empty line must stay distinct, although a text document holds at least one
    // block in both cases. Empty lines at the start or the end must not be dropped either.
    const QStringList cases[] = {
        {},
        {QString()},
        {QStringLiteral("a"), QString()},
        {QString(), QStringLiteral("b")},
        {QStringLiteral("one"), QStringLiteral("two")},
    };
    for (const QStringList &lines : cases) {
        TMyMemo memo;
        memo.SetLines(lines);
        EXPECT_EQ(memo.Lines(), lines) << lines.join(QLatin1Char('|')).toStdString();
    }
}

TEST(MemoTest, AlignmentPlacesTheLines)
{
    // Gives the x position of the first character on the first laid-out line, so the alignment is
    // measured from the layout and not from a stored property.
    auto lineStart = [](TMyMemo &memo) {
        const QTextLayout *layout = memo.document()->firstBlock().layout();
        return layout->lineAt(0).cursorToX(0);
    };
    TMyMemo memo;
    memo.resize(300, 100);
    memo.SetLines({QStringLiteral("short")});
    // A fixed width gives the alignment room to move the line without showing the memo.
    memo.document()->setTextWidth(280);
    memo.document()->size(); // lays the text out
    const qreal left = lineStart(memo);
    memo.SetAlignment(TAlignment::taCenter);
    const qreal centre = lineStart(memo);
    memo.SetAlignment(TAlignment::taRightJustify);
    const qreal right = lineStart(memo);
    // The bounds are loose because the font's width varies. If "short" were 30 wide, the centred
    // line would start near (280 - 30) / 2 = 125 and the right-aligned one near 250.
    EXPECT_LT(left, 10);
    EXPECT_GT(centre, 80);
    EXPECT_GT(right, centre + 50);
}

QByteArray rtfFixture(const char *name)
{
    // MENULOOM_FIXTURES must be a string literal, since it is joined to the one beside it. A file
    // that cannot be opened gives an empty array.
    QFile f(QStringLiteral(MENULOOM_FIXTURES "/rtf/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RichTextTest, DataStringShowsTheFormattedText)
{
    const QByteArray rtf = rtfFixture("formats.rtf");
    ASSERT_FALSE(rtf.isEmpty());
    TMyRichTextBox rich;
    rich.SetLines({QStringLiteral("old")});
    // fromLatin1 maps each byte to one character, which is how the box expects RTF bytes.
    // DataString() then returns the same string, while Lines() gives the decoded text in place of
    // "old".
    rich.SetDataString(QString::fromLatin1(rtf));
    EXPECT_EQ(rich.DataString(), QString::fromLatin1(rtf));
    const QStringList lines = rich.Lines();
    // Asserted, not just expected, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Plain bold italic under gone"));
    EXPECT_EQ(lines[2], QStringLiteral("Caf\u00e9 costs 5\u20ac"));

    QTextCursor cursor(rich.document());
    // charFormat() describes the character before the cursor, hence the + 1: "bold" starts at 6,
    // and position 7 reports the format of its b. The first line starts at document position 0, so
    // its index serves as a position.
    cursor.setPosition(int(lines[0].indexOf(QStringLiteral("bold"))) + 1);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(rich.document()->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

TEST(RichTextTest, EmptyDataStringKeepsTheLines)
{
    TMyRichTextBox rich;
    rich.SetDataString(QStringLiteral("{\\rtf1 {\\b shown}\\par}"));
    // An empty string clears the stored RTF but not the text shown from it. The closing \par ends
    // the line and adds no empty one after it.
    rich.SetDataString(QString());
    EXPECT_TRUE(rich.DataString().isEmpty());
    EXPECT_EQ(rich.Lines(), QStringList{QStringLiteral("shown")});
}

TEST(RichTextTest, RtfOfAnotherCodePageShowsItsLetters)
{
    // As WordPad in a Cyrillic locale stores it; the stored text is the
    // bytes, one character each.
    TMyRichTextBox rich;
    // The escaped bytes must be decoded with the code page or font charset named in the RTF. Taken
    // as Latin-1, they would show six accented Western letters.
    rich.SetDataString(QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}"
                                      "\\f0\\fs20 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}"));
    EXPECT_EQ(rich.Lines(), QStringList{QString::fromUtf8("Привет")});
}

TEST(RichTextTest, DataStringThatIsNotRtfShowsAsPlainText)
{
    TMyRichTextBox rich;
    rich.SetDataString(QStringLiteral("just words"));
    EXPECT_EQ(rich.Lines(), QStringList{QStringLiteral("just words")});
}

TEST(RichTextTest, ItsOwnRtfShowsTheSameInAnotherBox)
{
    TMyRichTextBox source;
    source.SetDataString(QString::fromLatin1(rtfFixture("formats.rtf")));
    TMyRichTextBox copy;
    // The RTF is generated from the source's formatted content, so this checks writer and reader
    // together. Bold is tested at position 8, which reports the character before it, the o of
    // "bold".
    copy.SetDataString(source.LinesAsDataString());
    EXPECT_EQ(copy.Lines(), source.Lines());
    QTextCursor cursor(copy.document());
    cursor.setPosition(8);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
}

TEST(RichTextTest, ClickRaisesOnClick)
{
    TMyRichTextBox rich;
    rich.show();
    QObject *sender = nullptr;
    rich.OnClick = [&sender](QObject *s) { sender = s; };
    // The click goes to the viewport, because that child receives the mouse events of a scroll
    // area. The sender must still be the box itself.
    QTest::mouseClick(rich.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(sender, &rich);
}

// ---------------------------------------------------------- mouse events

TEST(ControlsMouseTest, EveryControlRaisesEnterAndLeave)
{
    QWidget page;
    // These tests have no fixture to register the classes, so it is done here before the factory
    // is used.
    registerObjectClasses();
    for (const ControlKind &kind : controlKinds()) {
        QWidget *w = create(kind.code, &page);
        PageObject *o = asPageObject(w);
        QList<std::pair<QString, QObject *>> seen;
        o->OnMouseEnter = [&seen](QObject *s) { seen.append({QStringLiteral("enter"), s}); };
        o->OnMouseLeave = [&seen](QObject *s) { seen.append({QStringLiteral("leave"), s}); };
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        // sendEvent delivers at once, so the handlers have run when it returns, and no window or
        // real pointer is needed.
        QApplication::sendEvent(w, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
        // The lists must match exactly: one enter, then one leave, each with the control itself as
        // sender.
        const QList<std::pair<QString, QObject *>> expected = {{QStringLiteral("enter"), w},
                                                               {QStringLiteral("leave"), w}};
        EXPECT_EQ(seen, expected) << kind.name;
    }
}

} // namespace
