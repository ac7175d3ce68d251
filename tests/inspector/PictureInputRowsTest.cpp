// The rows of the picture, rich text, bevel and input controls: what an
// edited row does to the object, the cell and the frame, the bevel's texts,
// and the rows that react to real keys (tab order, retry count, the
// password character) and to a pick (a radio button's siblings).
#include "inspector/PictureRows.h"
#include "objects/MyAvi.h"
#include "objects/MyBevel.h"
#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/MyMediaPlayer.h"
#include "objects/MySlideShow.h"
#include "objects/MyCheckBox.h"
#include "objects/MyEdit.h"
#include "objects/MyImage.h"
#include "objects/MyMemo.h"
#include "objects/MyRadioButton.h"
#include "objects/MyRichTextBox.h"
#include "platform/Picture.h"

#include "KindRowsFixture.h"

#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>

#include <functional>

namespace {

// ---- The bevel's texts ----

TEST(BevelTexts, EveryValueReadsBackFromItsText)
{
    // The loop casts the list index to TMBevelShape, so this list has to stand in the
    // enumeration's own order: index 0 is Box and index 7 is Circle. A shape added in the middle
    // of the enumeration shifts the ones behind it and has to be added at the same place here.
    const QStringList shapes{"Box", "Frame", "TopLine", "BottomLine", "LeftLine", "RightLine", "Spacer", "Circle",
                             "RoundRect"};
    for (int i = 0; i < shapes.size(); ++i) {
        // Both directions are checked for each shape. The way back alone would say little about
        // Box, since an unknown text gives the first value too.
        EXPECT_EQ(BevelShapeToText(TMBevelShape(i)), shapes[i]);
        EXPECT_EQ(TextToBevelShape(shapes[i]), TMBevelShape(i));
    }
    // This list is in enumeration order as well, Solid being 0 and GradientBottomTop 9. The
    // BevelFill case further down expects that 9 as the stored number.
    const QStringList fills{"Solid",
                            "Clear",
                            "BDiagonal",
                            "Cross",
                            "DiagCross",
                            "FDiagonal",
                            "Horizontal",
                            "Vertical",
                            "GradientTopBottom",
                            "GradientBottomTop",
                            "GradientRightLeft",
                            "GradientLeftRight",
                            "GradientTopBottomMiddle",
                            "GradientMiddleTopBottom",
                            "GradientMiddleLeftRight",
                            "GradientLeftRightMiddle"};
    for (int i = 0; i < fills.size(); ++i) {
        EXPECT_EQ(FillStyleToText(TMFillStyle(i)), fills[i]);
        EXPECT_EQ(TextToFillStyle(fills[i]), TMFillStyle(i));
    }
    EXPECT_EQ(BevelStyleToText(TMBevelStyle::bsy_Lowered), QStringLiteral("Lowered"));
    EXPECT_EQ(BevelStyleToText(TMBevelStyle::bsy_Raised), QStringLiteral("Raised"));
    EXPECT_EQ(TextToBevelStyle(QStringLiteral("Raised")), TMBevelStyle::bsy_Raised);
}

TEST(BevelTexts, AnUnknownTextGivesTheFirstValue)
{
    // Texts compare with case: "raised" is no style.
    EXPECT_EQ(TextToBevelStyle(QStringLiteral("raised")), TMBevelStyle::bsy_Lowered);
    // The shape's text is "Circle". The lower-case word does not match and falls back to Box, so a
    // mistyped shape gives a valid value and no error.
    EXPECT_EQ(TextToBevelShape(QStringLiteral("circle")), TMBevelShape::bsa_Box);
    EXPECT_EQ(TextToBevelShape(QString()), TMBevelShape::bsa_Box);
    // "Gradient" begins eight of the fill texts but is none of them. The comparison is of the
    // whole text, so a beginning does not pick the first gradient.
    EXPECT_EQ(TextToFillStyle(QStringLiteral("Gradient")), TMFillStyle::fsSolid);
    // 7 lies past the two styles tested above. A number without a text of its own reads as the
    // first style, the same fallback as in the other direction.
    EXPECT_EQ(BevelStyleToText(TMBevelStyle(7)), QStringLiteral("Lowered"));
}

// ---- Applying rows ----

} // namespace

// This stands between the two unnamed namespaces because a member function has to be defined in a
// namespace that encloses its class, and KindApplyRows is not declared inside them.
QWidget *KindApplyRows::make(const QString &cls)
{
    // The table maps a class name to a function, not to an object, so looking up one kind places
    // one object and leaves the page free of the others.
    const QHash<QString, std::function<QWidget *()>> kinds{
        {"TMImage", [this] { return place<TMImage>("TMImage"); }},
        {"TMRichTextBox", [this] { return place<TMRichTextBox>("TMRichTextBox"); }},
        {"TMBevel", [this] { return place<TMBevel>("TMBevel"); }},
        {"TMEdit", [this] { return place<TMEdit>("TMEdit"); }},
        {"TMMemo", [this] { return place<TMMemo>("TMMemo"); }},
        {"TMCheckBox", [this] { return place<TMCheckBox>("TMCheckBox"); }},
        {"TMRadioButton", [this] { return place<TMRadioButton>("TMRadioButton"); }},
        {"TMAvi", [this] { return place<TMAvi>("TMAvi"); }},
        {"TMPHtml", [this] { return place<TMPHtml>("TMPHtml"); }},
        {"TMSlideShow", [this] { return place<TMSlideShow>("TMSlideShow"); }},
        {"TMMediaPlayer", [this] { return place<TMMediaPlayer>("TMMediaPlayer"); }},
        {"TMPFlash", [this] { return place<TMPFlash>("TMPFlash"); }},
    };
    // For a name the table lacks, value() gives an empty function, and calling that throws
    // std::bad_function_call. A case for a new class therefore needs its entry above first.
    return kinds.value(cls)();
}

// What a row does to the object and the cell; none of these moves the
// object.
TEST_P(KindApplyRows, StoreHoldAndWriteBack)
{
    const KindApplyCase &c = GetParam();
    QWidget *object = make(QString::fromLatin1(c.className));
    // The position is taken before the selection and the edit, so that the last check can tell
    // whether a refused Left text such as "1.5" moved the object after all.
    const QPoint at = object->pos();
    select(object);
    const QString key = QString::fromLatin1(c.key);
    change(key, QString::fromLatin1(c.text));
    // The change and the validation are separate steps. Cases with validated false show what the
    // text does while it is still being edited, and cases with true show what follows when the
    // edit is finished.
    if (c.validated)
        validate(key);
    // Object and cell are compared with different expectations because they may differ by design.
    // In TabOrderHigh the object holds 32767 while the cell still reads 40000.
    EXPECT_EQ(c.property(object), QString::fromLatin1(c.expect));
    EXPECT_EQ(valueOf(key), QString::fromLatin1(c.cell));
    // An empty message in the case means that no box may appear. The count is asserted before
    // shown[0] is read, so a missing box ends the test and does not index an empty list.
    if (*c.message) {
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Information"));
    } else {
        EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    }
    EXPECT_EQ(object->pos(), at);
}

namespace {

const auto left = [](QWidget *w) { return num(w->x()); };
// The cast goes from the widget to TabOrderedInput, and its result is used at once. This reader
// fits only classes that have that base, here TMEdit, TMCheckBox and TMRadioButton.
const auto tabOrder = [](QWidget *w) { return num(dynamic_cast<TabOrderedInput *>(w)->TOrder()); };
// reader<TMBevel> makes a function on TMBevel fit the property field of a case, which is called
// with a plain QWidget. The class in the case has to be the one named here.
const auto penWidth = reader<TMBevel>([](TMBevel *b) { return num(b->Pen()->Width()); });
// The border width of the rich text box is read from the kept values of its page object, not from
// a property of the widget.
const auto richBorder = [](QWidget *w) { return num(asPageObject(w)->kept.BorderWidth); };

// The strings of a case are the test's name, class, row and text, then, after the validated flag
// and the reader, the object's value, the cell's text and the message. TabOrderHigh types 40000,
// the object stops at 32767 and the cell keeps 40000. TabOrderLetter types "4a", which is no
// number, so object and cell both end at the stored 0. The last argument turns the first string
// into the test's name, so it has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindApplyRows,
    ::testing::Values(
        // Position rows: a text that is no whole number, on validation.
        KindApplyCase{"MemoLeftMessage", "TMMemo", "Left", "1.5", true, left, "20", "20", "\" 1.5\" is invalidation!"},
        KindApplyCase{"RichLeftMessage", "TMRichTextBox", "Left", "1.5", true, left, "20", "20",
                  "\" 1.5\" is invalidation!"},
        KindApplyCase{"EditLeftSilent", "TMEdit", "Left", "1.5", true, left, "20", "20", ""},
        KindApplyCase{"ImageLeftSilent", "TMImage", "Left", "1.5", true, left, "20", "20", ""},
        KindApplyCase{"BevelLeftSilent", "TMBevel", "Left", "1.5", true, left, "20", "20", ""},
        KindApplyCase{"CheckLeftSilent", "TMCheckBox", "Left", "x", true, left, "20", "20", ""},
        KindApplyCase{"LeftWaitsForValidation", "TMMemo", "Left", "1.5", false, left, "20", "1.5", ""},
        // Typed numbers applied at every change, held to their bounds; the
        // cell keeps what was typed.
        KindApplyCase{"TabOrderHigh", "TMEdit", "TabOrder", "40000", false, tabOrder, "32767", "40000", ""},
        KindApplyCase{"TabOrderLow", "TMCheckBox", "TabOrder", "-5", false, tabOrder, "-1", "-5", ""},
        KindApplyCase{"TabOrderRadio", "TMRadioButton", "TabOrder", "7", false, tabOrder, "7", "7", ""},
        KindApplyCase{"TabOrderLetter", "TMEdit", "TabOrder", "4a", false, tabOrder, "0", "0", ""},
        KindApplyCase{"RetryTimeLow", "TMEdit", "RetryTime", "-3", false,
                  reader<TMEdit>([](TMEdit *e) { return num(e->RetryTime); }), "0", "-3", ""},
        KindApplyCase{"MaxLengthZero", "TMEdit", "MaxLength", "0", false,
                  reader<TMEdit>([](TMEdit *e) { return num(e->MaxLength()); }), "0", "0", ""},
        KindApplyCase{"MaxLengthEmptied", "TMEdit", "MaxLength", "", false,
                  reader<TMEdit>([](TMEdit *e) { return num(e->MaxLength()); }), "0", "0", ""},
        KindApplyCase{"RichBorderNegative", "TMRichTextBox", "BorderWidth", "-3", false, richBorder, "0", "-3", ""},
        KindApplyCase{"RichBorderLoneMinus", "TMRichTextBox", "BorderWidth", "-", false, richBorder, "0", "0", ""},
        KindApplyCase{"RichBorderNoUpperBound", "TMRichTextBox", "BorderWidth", "900", false, richBorder, "900", "900",
                  ""},
        // The bevel's outline width waits for validation and takes no
        // negative width.
        KindApplyCase{"BevelWidthChangeOnly", "TMBevel", "BorderWidth", "4", false, penWidth, "1", "4", ""},
        KindApplyCase{"BevelWidthValidated", "TMBevel", "BorderWidth", "4", true, penWidth, "4", "4", ""},
        KindApplyCase{"BevelWidthNegative", "TMBevel", "BorderWidth", "-2", true, penWidth, "1", "-2", ""},
        KindApplyCase{"BevelWidthLetter", "TMBevel", "BorderWidth", "w", true, penWidth, "1", "1", ""},
        KindApplyCase{"BevelRaised", "TMBevel", "Style", "Raised", false,
                  reader<TMBevel>([](TMBevel *b) { return BevelStyleToText(b->Style()); }), "Raised", "Raised", ""},
        KindApplyCase{"BevelFill", "TMBevel", "FillStyle", "GradientBottomTop", false,
                  reader<TMBevel>([](TMBevel *b) { return num(int(b->FillStyle())); }), "9", "GradientBottomTop",
                  ""},
        KindApplyCase{"BevelBorderColor", "TMBevel", "BorderColor", "clRed", false,
                  reader<TMBevel>([](TMBevel *b) { return ColorToString(b->Pen()->Color()); }), "clRed", "clRed",
                  ""},
        // Words.
        KindApplyCase{"CheckAlignmentCenter", "TMCheckBox", "Alignment", "Center", false,
                  reader<TMCheckBox>([](TMCheckBox *b) { return AlignmentToText(b->Alignment()); }), "Center",
                  "Center", ""},
        KindApplyCase{"EditCharCase", "TMEdit", "CharCase", "UpperCase", false,
                  reader<TMEdit>([](TMEdit *e) { return CharCaseToText(e->CharCase()); }), "UpperCase", "UpperCase", ""},
        KindApplyCase{"MemoScrollBars", "TMMemo", "ScrollBars", "Both", false,
                  reader<TMMemo>([](TMMemo *m) { return ScrollStyleToText(m->ScrollBars()); }), "Both", "Both", ""},
        KindApplyCase{"CheckNeedCheck", "TMCheckBox", "NeedCheck", "False", false,
                  reader<TMCheckBox>([](TMCheckBox *b) { return BoolToText(b->NeedCheck); }), "False", "False", ""},
        KindApplyCase{"EditFailedText", "TMEdit", "FailedInformation", "Go away", false,
                  reader<TMEdit>([](TMEdit *e) { return e->FailedInformation; }), "Go away", "Go away", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Frames that follow ----

class FrameRows : public KindRowsFixture {};

// The row must not resize the object while a number is half typed: on the way to 150 the cell
// reads 1 and 15, and the memo would shrink to those widths.
TEST_F(FrameRows, WidthReachesObjectAndFrameOnlyOnValidation)
{
    auto *memo = place<TMMemo>(QStringLiteral("TMMemo"));
    FakeFrame *frame = frameOf(memo);
    select(memo);
    change(QStringLiteral("Width"), QStringLiteral("150"));
    // 120 is the width that place() gives when no rectangle is passed. Both checks have to come
    // before the validation, or they would see the new width.
    EXPECT_EQ(memo->width(), 120);
    EXPECT_EQ(frame->bounds.width(), 120);
    validate(QStringLiteral("Width"));
    EXPECT_EQ(memo->width(), 150);
    // The frame is compared with the whole geometry, so a frame that took the new width but lost
    // its position or height fails as well.
    EXPECT_EQ(frame->bounds, memo->geometry());
}

TEST_F(FrameRows, AutoSizeDisplayStyleGivesTheFrameThePictureSize)
{
    auto *image = place<TMImage>(QStringLiteral("TMImage"));
    // 64 by 48 is not the size the image is placed with, so the later size check can pass only if
    // the object really took the picture's size.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture goes through a file because the value is loaded from a path. The folder is
    // deleted when dir goes out of scope, which is after the last check.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("red.bmp"));
    ASSERT_TRUE(picture.save(path, "BMP"));
    TPictureValue value;
    ASSERT_TRUE(value.loadFromFile(path));
    // The picture is set before the object is selected, so the two cells checked below show what
    // the selection read from the object, not the result of an edit in the grid.
    image->SetPicture(value);
    FakeFrame *frame = frameOf(image);
    select(image);
    EXPECT_EQ(valueOf(QStringLiteral("NormalImage")), QStringLiteral("[TBitmap]"));
    // No hot picture was set. The mark belongs to each picture row by itself and does not follow
    // the normal image.
    EXPECT_EQ(valueOf(QStringLiteral("HotImage")), QStringLiteral("[None]"));

    change(QStringLiteral("DisplayStyle"), QStringLiteral("AutoSize"));
    EXPECT_EQ(image->size(), QSize(64, 48));
    // The object changed its own size here, without an edit of Width or Height, so the row has to
    // pass the new geometry on to the frame.
    EXPECT_EQ(frame->bounds, image->geometry());

    // Stretch keeps the size the image has now, and the frame is not told.
    frame->bounds = QRect();
    change(QStringLiteral("DisplayStyle"), QStringLiteral("Stretch"));
    // The size stays at the picture's 64 by 48 and does not go back to the one the image had
    // before AutoSize.
    EXPECT_EQ(image->size(), QSize(64, 48));
    EXPECT_TRUE(image->Stretch());
    // The frame's bounds were emptied just before the change as a marker. Had the row told the
    // frame, they would hold the image's geometry now.
    EXPECT_EQ(frame->bounds, QRect());
}

TEST_F(FrameRows, AutoHightGivesTheEditItsFontHeight)
{
    // 90 is far taller than one line of text needs, so the shrinking to the font's height can be
    // seen.
    auto *edit = place<TMEdit>(QStringLiteral("TMEdit"), QRect(10, 10, 120, 90));
    FakeFrame *frame = frameOf(edit);
    select(edit);
    // Switching to False must leave the height alone. It also makes the next change a real step
    // from False to True.
    change(QStringLiteral("AutoHight"), QStringLiteral("False"));
    EXPECT_EQ(edit->height(), 90);
    EXPECT_EQ(frame->bounds.height(), 90);
    change(QStringLiteral("AutoHight"), QStringLiteral("True"));
    EXPECT_EQ(edit->height(), edit->sizeHint().height());
    // This keeps the check above from passing for nothing: if the size hint were 90 too, an edit
    // that did not shrink at all would satisfy it.
    EXPECT_LT(edit->height(), 90);
    EXPECT_EQ(frame->bounds, edit->geometry());
}

// ---- Real keys ----

class TypedRows : public KindRowsFixture {};

TEST_F(TypedRows, TabOrderAndRetryTimeTakeEveryKey)
{
    auto *edit = place<TMEdit>(QStringLiteral("TMEdit"));
    select(edit);
    clickRow(QStringLiteral("TabOrder"));
    // The stored number is selected first so that the first digit replaces it. Otherwise the
    // digits would be added to the old text.
    cell()->selectAll();
    QList<int> seen;
    // The keys are sent one at a time and the object is read after each, which shows that the row
    // applies the text at every key and does not wait for the end of the edit.
    for (QChar c : QStringLiteral("40000")) {
        QTest::keyClick(cell(), c.toLatin1());
        seen << edit->TOrder();
    }
    // The texts in turn are 4, 40, 400, 4000 and 40000. The last is over the upper bound, so the
    // object gets 32767.
    EXPECT_EQ(seen, (QList<int>{4, 40, 400, 4000, 32767}));
    // The cell keeps the typed text while the object holds the bounded value. Rewriting a number
    // that is merely too large would disturb the author in the middle of typing.
    EXPECT_EQ(cell()->text(), QStringLiteral("40000"));
    // Not a numeric row: a letter passes the key filter without a beep and
    // the row puts the stored value back at once.
    QTest::keyClick(cell(), 'q');
    EXPECT_EQ(fakes.sound.beeps, 0);
    // With the letter the text is no longer a number, so the row shows what the object holds. That
    // is the bounded 32767, not the 40000 typed before.
    EXPECT_EQ(cell()->text(), QStringLiteral("32767"));

    clickRow(QStringLiteral("RetryTime"));
    cell()->selectAll();
    // Sent as keys, "-3" never stands in the cell as a whole, because the minus sign alone is no
    // number and is replaced at once.
    QTest::keyClicks(cell(), QStringLiteral("-3"));
    // The lone "-" put the old count back before the digit came.
    EXPECT_EQ(edit->RetryTime, 3);
    cell()->selectAll();
    QTest::keyClick(cell(), Qt::Key_Backspace);
    // An emptied cell is no number either, so the stored 3 comes back and is not taken as 0.
    EXPECT_EQ(cell()->text(), QStringLiteral("3"));
    // The count is moved off 3 and away from 0, so the 0 expected below can only come from the
    // change that follows.
    edit->RetryTime = 5;
    // change() hands over the whole text at once. "-3" is then a valid number below the lower
    // bound and is held to 0, unlike the same text typed key by key.
    change(QStringLiteral("RetryTime"), QStringLiteral("-3"));
    EXPECT_EQ(edit->RetryTime, 0);
}

TEST_F(TypedRows, PasswordCharIsSetRestoredAndRemoved)
{
    auto *edit = place<TMEdit>(QStringLiteral("TMEdit"));
    select(edit);
    // An edit without a password character shows an empty cell. A null character must not turn
    // into a one-character text.
    EXPECT_EQ(valueOf(QStringLiteral("PasswordChar")), QString());
    clickRow(QStringLiteral("PasswordChar"));
    QTest::keyClick(cell(), '*');
    EXPECT_EQ(edit->PasswordChar(), QLatin1Char('*'));
    // A second character is refused: the first comes back.
    QTest::keyClick(cell(), 'x');
    EXPECT_EQ(cell()->text(), QStringLiteral("*"));
    // The refused key must not reach the object either. Restoring the cell alone would leave x
    // stored while the cell shows the star.
    EXPECT_EQ(edit->PasswordChar(), QLatin1Char('*'));
    QTest::keyClick(cell(), Qt::Key_Backspace);
    // Here an empty cell is a real value, meaning no password character. The number rows instead
    // put their old value back when they are emptied.
    EXPECT_TRUE(edit->PasswordChar().isNull());
    EXPECT_EQ(cell()->text(), QString());
    // Selecting again fills the cells from the object, so the check below tests how the null
    // character is read and not what the Backspace left in the cell.
    select(edit);
    EXPECT_EQ(valueOf(QStringLiteral("PasswordChar")), QString());
}

TEST_F(TypedRows, ACaptionTakesLettersAndTextIsAppliedWhenItDiffers)
{
    auto *box = place<TMCheckBox>(QStringLiteral("TMCheckBox"));
    select(box);
    clickRow(QStringLiteral("Caption"));
    cell()->selectAll();
    QTest::keyClicks(cell(), QStringLiteral("Ok?"));
    EXPECT_EQ(box->Caption(), QStringLiteral("Ok?"));
    // The question mark and the letters have to pass the key filter. A beep would mean that the
    // filter treated Caption as a row for digits.
    EXPECT_EQ(fakes.sound.beeps, 0);
}

TEST_F(TypedRows, ACheckedRadioButtonClearsItsSiblings)
{
    auto *a = place<TMRadioButton>(QStringLiteral("TMRadioButton"), QRect(10, 10, 120, 20));
    auto *b = place<TMRadioButton>(QStringLiteral("TMRadioButton"), QRect(10, 40, 120, 20));
    auto *c = place<TMRadioButton>(QStringLiteral("TMRadioButton"), QRect(10, 70, 120, 20));
    a->SetChecked(true);
    b->SetChecked(true); // clears a
    select(b);
    EXPECT_EQ(valueOf(QStringLiteral("Checked")), QStringLiteral("True"));

    // The drop-down belongs to the current row, so the Checked row is clicked before the list is
    // opened.
    select(c);
    clickRow(QStringLiteral("Checked"));
    grid()->openDropDown();
    QListWidget *list = grid()->dropDown();
    ASSERT_NE(list, nullptr);
    // The entry is found by its text and clicked at its own place, so the order of True and False
    // in the list does not matter.
    const QList<QListWidgetItem *> yes = list->findItems(QStringLiteral("True"), Qt::MatchExactly);
    ASSERT_EQ(yes.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(yes[0]).center());
    EXPECT_TRUE(c->Checked());
    EXPECT_FALSE(a->Checked());
    // b was the checked one before the pick, so this is the sibling the pick really had to clear.
    // a was cleared earlier and must stay so.
    EXPECT_FALSE(b->Checked());
    // Each sibling is selected again so that its cell is read anew. The cell has to agree with the
    // cleared object.
    select(b);
    EXPECT_EQ(valueOf(QStringLiteral("Checked")), QStringLiteral("False"));
    select(a);
    EXPECT_EQ(valueOf(QStringLiteral("Checked")), QStringLiteral("False"));
}

TEST_F(TypedRows, RenamingAMemoRenamesTheLastEqualEntryOnly)
{
    auto *memo = place<TMMemo>(QStringLiteral("TMMemo"));
    memo->common.CommentName = QStringLiteral("Memo1");
    // The list is filled by hand because the memo's name was set directly on the object. "Memo1"
    // stands at 0 and at 2, and the rename has to change index 2.
    ws.page.TextObjectNames = QStringList{"Memo1", "Label1", "Memo1"};
    auto *edit = place<TMEdit>(QStringLiteral("TMEdit"));
    edit->common.CommentName = QStringLiteral("Memo1"); // an edit is in no list
    // 2 is the index of the entry about to be renamed. The combo box is filled again by the rename
    // and has to come back to the same index.
    ws.comboIndex = 2;
    select(memo);
    change(QStringLiteral("Name"), QStringLiteral("Notes"));
    EXPECT_EQ(ws.page.TextObjectNames, (QStringList{"Memo1", "Label1", "Notes"}));
    EXPECT_EQ(frameOf(memo)->commentName, QStringLiteral("Notes"));
    EXPECT_EQ(ws.comboIndex, 2);
    // The number of refills is left open. What counts is that the combo box was filled at least
    // once, since it would show the old name otherwise.
    EXPECT_GT(ws.comboRefills, 0);

    // "Memo1" still stands at index 0, and the edit has that name too. If renaming an edit
    // searched the list, that entry would now read "Answer".
    select(edit);
    change(QStringLiteral("Name"), QStringLiteral("Answer"));
    EXPECT_EQ(ws.page.TextObjectNames, (QStringList{"Memo1", "Label1", "Notes"}));
    EXPECT_EQ(edit->common.CommentName, QStringLiteral("Answer"));
}

TEST_F(TypedRows, TextMarksFollowVisibleCharacters)
{
    auto *memo = place<TMMemo>(QStringLiteral("TMMemo"));
    auto *rich = place<TMRichTextBox>(QStringLiteral("TMRichTextBox"));
    // Two lines are present, but they hold nothing except blanks and a tab. The mark depends on
    // visible characters, not on whether there is any text.
    memo->SetLines({QStringLiteral("  "), QStringLiteral("\t")});
    rich->setPlainText(QStringLiteral(" \n "));
    select(memo);
    EXPECT_EQ(valueOf(QStringLiteral("Text")), QStringLiteral("[None]"));
    select(rich);
    EXPECT_EQ(valueOf(QStringLiteral("Text")), QStringLiteral("[None]"));
    // An empty first line does not decide the mark: one visible character in a later line is
    // enough for [Text].
    memo->SetLines({QString(), QStringLiteral(" x")});
    rich->setPlainText(QStringLiteral(" y"));
    // The texts were set on the objects, not through the grid, so each object is selected again
    // before its mark is read.
    select(memo);
    EXPECT_EQ(valueOf(QStringLiteral("Text")), QStringLiteral("[Text]"));
    select(rich);
    EXPECT_EQ(valueOf(QStringLiteral("Text")), QStringLiteral("[RichText]"));
}

} // namespace
