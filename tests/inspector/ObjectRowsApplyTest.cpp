// Applying the rows of the label, text and button kinds and of the shared
// groups: typed numbers with their bounds, the position rows on validation
// with and without the message, the image button's offsets and pick-list
// rows, renaming, the sounds, and the caption and relayout steps that make
// a frame follow its object.
#include "ObjectRowsTestSupport.h"

#include "objects/MyALabel.h"
#include "objects/MyAText.h"
#include "objects/MyButton.h"
#include "objects/MyImageButton.h"
#include "objects/MyLabel.h"

#include "platform/Picture.h"

#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace {

// Turning texts into std::string lets EXPECT_EQ compare them by content with the plain C strings
// of the table and print both sides readably when a check fails.
std::string s(const QString &text) { return text.toStdString(); }

// ---- The apply table ----

struct ApplyCase {
    // Becomes the last part of the test's name at the instantiation below, so it has to be unique
    // in the table and made of letters, digits or underscores.
    const char *name;
    int kind;
    // Must match the row's key as the grid shows it, spaces and underscores included, because the
    // same text is used to edit the row and to read its cell back.
    const char *key;
    const char *text;
    // False stops after the typed change. True also leaves the row, which is when the position
    // rows and the image button's offsets are applied.
    bool validated;
    // Reads the live object rather than the grid. The lambdas cast without a check, so the type
    // they name has to fit the case's kind, or the read is undefined behaviour.
    std::function<QString(QWidget *)> property; // what the object holds afterwards
    const char *stored;
    // Kept apart from the stored value because the two may differ: an Angle typed as 400 is held
    // as 360 while its cell goes on showing 400.
    const char *cellAfter;
    // Compared with all recorded messages joined by a bar, so a message shown twice fails the case
    // just as a missing one does.
    const char *message; // "" for none
};

// GoogleTest finds this by argument lookup. Without it, a failing case would be printed as the raw
// bytes of the struct.
void PrintTo(const ApplyCase &c, std::ostream *os) { *os << c.name; }

QString n(int v) { return QString::number(v); }
// The cast is unchecked and meant for the anti-aliased label kind. It returns the effect's own
// font settings, not a copy, so a read made after the edit sees the new state.
TAAEffect *labelFx(QWidget *w) { return static_cast<TAALabel *>(w)->Effect()->FontEffect; }
THotLink *hot(QWidget *w) { return static_cast<TAALinkLabel *>(w)->HotLink(); }
// For the plain text kind; the scrolling text's parameters are read through scroll(w)->Text()
// instead.
TTextParam *textParam(QWidget *w) { return static_cast<TAAText *>(w)->Text(); }
TAAScrollText *scroll(QWidget *w) { return static_cast<TAAScrollText *>(w); }
TMyImageButton *imageButton(QWidget *w) { return static_cast<TMyImageButton *>(w); }

// A row of this table is one test with an object of its own, so the order of the rows has no
// effect. Bounds are probed from outside: 400 and -400 must end as 360 and -360. Where the typed
// text is no number, the expected value is the one a fresh object starts with, such as 300 for the
// fade delay.
const ApplyCase applyCases[] = {
    // Text-effect numbers: held to their bounds, the cell keeps the text.
    {"AngleAbove", okALabel, "Angle", "400", false, [](QWidget *w) { return n(labelFx(w)->Angle); }, "360", "400", ""},
    {"AngleBelow", okALabel, "Angle", "-400", false, [](QWidget *w) { return n(labelFx(w)->Angle); }, "-360", "-400", ""},
    {"OffsetX", okALabel, "Shadow OffsetX", "25", false, [](QWidget *w) { return n(labelFx(w)->Shadow->OffsetX); },
     "20", "25", ""},
    {"Noise", okALabel, "Noise", "150", false, [](QWidget *w) { return n(labelFx(w)->Noise); }, "100", "150", ""},
    {"TextSpray", okText, "Spray(%)", "-7", false, [](QWidget *w) { return n(textParam(w)->FontEffect->Spray); }, "0",
     "-7", ""},
    // Not yet whole: the current value comes back at once.
    {"LoneMinus", okALabel, "Angle", "-", false, [](QWidget *w) { return n(labelFx(w)->Angle); }, "0", "0", ""},
    {"EmptiedAlpha", okALabel, "Alpha(%)", "", false, [](QWidget *w) { return n(labelFx(w)->Alpha); }, "100", "100",
     ""},
    // The hot twins, and the fade delay that a negative number would wrap.
    {"HotOffsetY", okALinkLabel, "Hot_Shadow OffsetY", "-30", false,
     [](QWidget *w) { return n(hot(w)->FontEffect->Shadow->OffsetY); }, "-20", "-30", ""},
    {"FadeDelayNegative", okALinkLabel, "Hot_FadeDelay", "-1", false, [](QWidget *w) { return n(hot(w)->FadeDelay); },
     "0", "-1", ""},
    {"FadeDelay", okALinkLabel, "Hot_FadeDelay", "5000", false, [](QWidget *w) { return n(hot(w)->FadeDelay); }, "5000",
     "5000", ""},
    {"FadeDelayLetters", okALinkLabel, "Hot_FadeDelay", "x", false, [](QWidget *w) { return n(hot(w)->FadeDelay); },
     "300", "300", ""},
    // The texts' own numbers.
    {"RowPitchAbove", okText, "RowPitch", "200", false, [](QWidget *w) { return n(textParam(w)->RowPitch); }, "150",
     "200", ""},
    {"RowPitchBelow", okScrollText, "RowPitch", "-120", false,
     [](QWidget *w) { return n(scroll(w)->Text()->RowPitch); }, "-100", "-120", ""},
    {"RepeatDelayAbove", okScrollText, "RepeatDelay", "70000", false,
     [](QWidget *w) { return n(scroll(w)->RepeatDelay()); }, "65535", "70000", ""},
    {"RepeatDelayBelow", okScrollText, "RepeatDelay", "-5", false, [](QWidget *w) { return n(scroll(w)->RepeatDelay()); },
     "0", "-5", ""},
    {"ScrollDelay", okScrollText, "ScrollDelay", "99999", false, [](QWidget *w) { return n(scroll(w)->ScrollDelay()); },
     "65535", "99999", ""},
    {"HeadSpaceAbove", okScrollText, "HeadSpace", "151", false,
     [](QWidget *w) { return n(scroll(w)->Text()->HeadSpace); }, "150", "151", ""},
    {"TailSpaceBelow", okScrollText, "TailSpace", "-4", false,
     [](QWidget *w) { return n(scroll(w)->Text()->TailSpace); }, "0", "-4", ""},
    {"FadeHeight", okScrollText, "FadeHeight", "30", false, [](QWidget *w) { return n(scroll(w)->Text()->FadeHeight); },
     "30", "30", ""},
    // "ScrollStep" is DStep; the component's own step stays still.
    {"ScrollStep", okScrollText, "ScrollStep", "5", false,
     [](QWidget *w) {
         // Both steps go into one text so that a mix-up shows: typing 5 must give "5/0", while
         // writing it to the component's own step would give "0/5".
         return n(static_cast<TMyAScrollText *>(w)->DStep()) + QLatin1Char('/') + n(scroll(w)->ScrollStep());
     },
     "5/0", "5", ""},
    {"BorderLabel", okALabel, "Border", "12", false, [](QWidget *w) { return n(static_cast<TAALabel *>(w)->Border()); },
     "12", "12", ""},
    {"BorderNegative", okALabel, "Border", "-3", false,
     [](QWidget *w) { return n(static_cast<TAALabel *>(w)->Border()); }, "-3", "-3", ""},
    {"BorderLetters", okALabel, "Border", "abc", false,
     [](QWidget *w) { return n(static_cast<TAALabel *>(w)->Border()); }, "0", "0", ""},
    {"TextBorderLetters", okText, "Border", "abc", false,
     [](QWidget *w) { return n(static_cast<TAAText *>(w)->Border()); }, "0", "0", ""},
    // The image button's offsets, on validation only.
    {"MarginNegative", okImageButton, "Margin", "-4", true, [](QWidget *w) { return n(imageButton(w)->Margin()); }, "0",
     "0", ""},
    {"MarginUnvalidated", okImageButton, "Margin", "9", false, [](QWidget *w) { return n(imageButton(w)->Margin()); },
     "2", "9", ""},
    {"MarginLoneMinus", okImageButton, "Margin", "-", true, [](QWidget *w) { return n(imageButton(w)->Margin()); }, "2",
     "2", ""},
    {"SpacingNegative", okImageButton, "Spacing", "-4", true, [](QWidget *w) { return n(imageButton(w)->Spacing()); },
     "-4", "-4", ""},
    {"TextY", okImageButton, "TextY", "-7", true, [](QWidget *w) { return n(imageButton(w)->TextY()); }, "-7", "-7", ""},
    // Position rows: the message on the plain label only.
    {"LeftFractionLabel", okLabel, "Left", "1.5", true, [](QWidget *w) { return n(w->x()); }, "48", "48",
     "\" 1.5\" is invalidation!"},
    {"TopFractionALabel", okALabel, "Top", "1.5", true, [](QWidget *w) { return n(w->y()); }, "32", "32", ""},
    {"HeightLettersButton", okButton, "Height", "x", true, [](QWidget *w) { return n(w->height()); }, "25", "25", ""},
    {"LeftUnbounded", okText, "Left", "-5000", true, [](QWidget *w) { return n(w->x()); }, "-5000", "-5000", ""},
    {"WidthUnvalidated", okLabel, "Width", "120", false, [](QWidget *w) { return n(w->width()); }, "105", "120", ""},
    // Pick lists and plain values.
    {"LayoutLowerTop", okLabel, "Layout", "top", false,
     [](QWidget *w) { return TextLayoutToText(static_cast<TLabel *>(w)->Layout()); }, "Top", "top", ""},
    {"LayoutBottom", okALabel, "Layout", "Bottom", false,
     [](QWidget *w) { return TextLayoutToText(static_cast<TAALabel *>(w)->Effect()->Layout); }, "Bottom", "Bottom", ""},
    {"ButtonTypeOk", okButton, "ButtonType", "Ok", false,
     [](QWidget *w) { return static_cast<TMyButton *>(w)->ButtomType(); }, "Ok", "Ok", ""},
    {"ImageButtonStyle", okImageButton, "ButtonStyle", "Flat", false,
     [](QWidget *w) { return ImageButtonStyleToText(imageButton(w)->ButtonStyle()); }, "Flat", "Flat", ""},
    {"QualityOther", okText, "Quality", "Best", false,
     [](QWidget *w) { return QualityToText(textParam(w)->Quality); }, "None", "Best", ""},
    {"TransparentAnyWord", okALabel, "Transparent", "true", false,
     [](QWidget *w) { return BoolToText(static_cast<TAALabel *>(w)->Effect()->Transparent); }, "False", "true", ""},
    {"HotUnderLine", okALinkLabel, "Hot_UnderLine", "False", false, [](QWidget *w) { return BoolToText(hot(w)->UnderLine); },
     "False", "False", ""},
    {"GradualStyle", okALinkLabel, "Hot_Gradual Style", "CenterToTB", false,
     [](QWidget *w) { return GradualStyleToText(hot(w)->FontEffect->Gradual->Style); }, "CenterToTB", "CenterToTB", ""},
    {"CursorTyped", okButton, "Cursor", "\\cur\\hand.cur", false,
     [](QWidget *w) { return asPageObject(w)->common.CursorFile; }, "\\cur\\hand.cur", "\\cur\\hand.cur", ""},
    {"ViewerNamesNobody", okImageButton, "CommentViewer", "Nobody", false,
     [](QWidget *w) { return asPageObject(w)->common.CommentViewer; }, "Nobody", "Nobody", ""},
};

// Joins the inspector fixture with the table parameter. GoogleTest builds a fresh fixture for each
// case, so no selection, frame or message carries over from the one before.
class ApplyTable : public ObjectRowsTest, public ::testing::WithParamInterface<ApplyCase> {};

// Makes and selects an object, types the text, leaves the row if the case asks for it, then checks
// object, cell and messages. For MarginUnvalidated, typing 9 leaves the margin at 2 and the cell
// at "9"; MarginNegative goes on to validate, and both end at 0.
TEST_P(ApplyTable, RowReachesTheObject)
{
    const ApplyCase &c = GetParam();
    QWidget *object = makeSelected(c.kind);
    ASSERT_TRUE(object);
    // Taken after selecting and before the edit, so a difference found below comes from the edit
    // and not from filling the grid.
    const QRect before = object->geometry();
    change(QString::fromLatin1(c.key), QString::fromLatin1(c.text));
    if (c.validated)
        validate(QString::fromLatin1(c.key));
    EXPECT_EQ(s(c.property(object)), c.stored);
    EXPECT_EQ(s(cellText(QString::fromLatin1(c.key))), c.cellAfter);
    EXPECT_EQ(s(messages().join(QLatin1Char('|'))), c.message);
    // Only a position row that took a number moves the object, and its
    // frame then has the object's bounds.
    if (object->geometry() != before) {
        // LeftUnbounded takes this branch: x goes from 48 to -5000. The frame got its bounds when
        // the object was made, so it agrees here only if the edit carried the new geometry over to
        // it.
        EXPECT_EQ(frameOf(object)->bounds, object->geometry());
    }
}

// The generator passes the case name through, giving names like
// Rows/ApplyTable.RowReachesTheObject/AngleAbove, which can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Rows, ApplyTable, ::testing::ValuesIn(applyCases),
                         [](const ::testing::TestParamInfo<ApplyCase> &info) { return std::string(info.param.name); });

// ---- The sounds ----

TEST_F(ObjectRowsTest, MouseEnterSoundReachesTheFrameTheOthersOnlyTheObject)
{
    // The steps below share this one label and build on each other: the sound set first has to
    // survive the two edits that follow it.
    QWidget *label = makeSelected(okALinkLabel);
    PageObject *o = asPageObject(label);
    FakeFrame *frame = frameOf(label);
    change(QStringLiteral("MouseEnterSoundType"), QStringLiteral("Sound3"));
    EXPECT_EQ(o->common.SoundType, QStringLiteral("Sound3"));
    EXPECT_EQ(frame->soundType, QStringLiteral("Sound3"));
    EXPECT_TRUE(frame->sound);

    change(QStringLiteral("MouseDownSoundType"), QStringLiteral("Sound5"));
    EXPECT_EQ(o->common.SoundDownType, QStringLiteral("Sound5"));
    // Still the mouse-enter sound of the step before. Had the mouse-down row written to the frame
    // as well, this would read Sound5.
    EXPECT_EQ(frame->soundType, QStringLiteral("Sound3"));
    // A background mode changes the mode alone.
    change(QStringLiteral("BackGroundMode"), QStringLiteral("Stretched"));
    EXPECT_EQ(static_cast<TAALabel *>(label)->Effect()->BackGroundMode, TBackGroundMode::bmStretched);
    // The flag was set by the first edit, so this catches a mode change that resets the frame's
    // sound on the way.
    EXPECT_TRUE(frame->sound);

    change(QStringLiteral("MouseEnterSoundType"), QStringLiteral("None"));
    // "None" is kept as the type's text, so the flag, not an empty text, is what tells that the
    // frame has no sound.
    EXPECT_FALSE(frame->sound);
    EXPECT_EQ(frame->soundType, QStringLiteral("None"));
}

// ---- Renaming ----

TEST_F(ObjectRowsTest, RenameChangesTheLastEqualEntryOfTheTextList)
{
    QWidget *label = makeSelected(okLabel);
    asPageObject(label)->common.CommentName = QStringLiteral("Label1");
    // The old name stands at index 0 and index 2. A search from the front would change the first
    // entry; the expected list has the one at index 2 renamed.
    ws.page.TextObjectNames = {QStringLiteral("Label1"), QStringLiteral("Text1"), QStringLiteral("Label1")};
    // A value set by hand before the rename. The refill that the rename causes has to leave the
    // same index behind, or the check for 4 below fails.
    ws.comboIndex = 4;
    // The name was changed directly on the object after the grid was filled, so the object is
    // selected again to bring the rows up to date.
    select(label);
    change(QStringLiteral("Name"), QStringLiteral("Title"));
    EXPECT_EQ(ws.page.TextObjectNames,
              (QStringList{QStringLiteral("Label1"), QStringLiteral("Text1"), QStringLiteral("Title")}));
    EXPECT_EQ(asPageObject(label)->common.CommentName, QStringLiteral("Title"));
    EXPECT_EQ(frameOf(label)->commentName, QStringLiteral("Title"));
    EXPECT_EQ(ws.comboRefills, 1);
    EXPECT_EQ(ws.comboIndex, 4);
    // A name no entry bears leaves the list alone; the empty name is taken.
    change(QStringLiteral("Name"), QString());
    // The entry renamed to "Title" a moment ago is found again by that name and emptied, rather
    // than being removed from the list.
    EXPECT_EQ(ws.page.TextObjectNames.last(), QString());
    // Gives the object a name that the list does not hold, so the next rename finds no entry to
    // replace and must not append one either.
    asPageObject(label)->common.CommentName = QStringLiteral("Elsewhere");
    change(QStringLiteral("Name"), QStringLiteral("Again"));
    EXPECT_EQ(ws.page.TextObjectNames,
              (QStringList{QStringLiteral("Label1"), QStringLiteral("Text1"), QString()}));
}

// Compares the page's text and image lists before and after renaming a button of either kind. The
// name itself must change, so a rename that did nothing would fail too.
TEST_F(ObjectRowsTest, RenamedButtonsChangeNoPageList)
{
    for (int kind : {okButton, okImageButton}) {
        QWidget *button = makeSelected(kind);
        // The fixture put "Text1" in the text list. Borrowing that name gives a wrongly made
        // search something to find; with an unlisted name the test would pass even if buttons were
        // looked up.
        asPageObject(button)->common.CommentName = QStringLiteral("Text1");
        // Copies of the lists, not references, so they keep the old entries whatever the rename
        // does to the page.
        const QStringList text = ws.page.TextObjectNames, image = ws.page.ImageObjectNames;
        change(QStringLiteral("Name"), QStringLiteral("Go"));
        EXPECT_EQ(asPageObject(button)->common.CommentName, QStringLiteral("Go"));
        EXPECT_EQ(ws.page.TextObjectNames, text);
        EXPECT_EQ(ws.page.ImageObjectNames, image);
    }
}

// ---- Captions and relayout ----

TEST_F(ObjectRowsTest, ButtonCaptionsTakeEveryText)
{
    QWidget *button = makeSelected(okButton);
    change(QStringLiteral("Caption"), QStringLiteral("Go on"));
    EXPECT_EQ(static_cast<TMyButton *>(button)->Caption(), QStringLiteral("Go on"));
    // Selecting the second object refills the grid, so the next change goes to the image button's
    // Caption row and not to the first button's.
    QWidget *image = makeSelected(okImageButton);
    change(QStringLiteral("Caption"), QStringLiteral("Back"));
    EXPECT_EQ(imageButton(image)->Caption(), QStringLiteral("Back"));
}

// Runs over the three label kinds and reads the copy kept in the common data, which the caption
// row has to write along with the caption. The kind's code is added to a failure, as the loop
// would otherwise hide which label broke.
TEST_F(ObjectRowsTest, CaptionKeepsItsCopy)
{
    for (int kind : {okLabel, okALabel, okALinkLabel}) {
        QWidget *label = makeSelected(kind);
        change(QStringLiteral("Caption"), QStringLiteral("Hello"));
        EXPECT_EQ(asPageObject(label)->common.CaptionBack, QStringLiteral("Hello")) << kind;
    }
}

TEST_F(ObjectRowsTest, AutoSizeOnAPlainLabelMovesTheFrameWithIt)
{
    auto *label = static_cast<TMyLabel *>(makeSelected(okLabel));
    // Position and size are checked apart against this: switching on must change the size but
    // leave the top left corner where it was.
    const QRect before = label->geometry();
    change(QStringLiteral("AutoSize"), QStringLiteral("True"));
    EXPECT_TRUE(label->AutoSize());
    EXPECT_NE(label->geometry().size(), before.size());
    EXPECT_EQ(label->pos(), before.topLeft());
    EXPECT_EQ(frameOf(label)->bounds, label->geometry());
    // Off again: label and frame keep their bounds.
    const QRect sized = label->geometry();
    change(QStringLiteral("AutoSize"), QStringLiteral("False"));
    EXPECT_EQ(label->geometry(), sized);
    EXPECT_EQ(frameOf(label)->bounds, sized);
}

TEST_F(ObjectRowsTest, RightAlignmentMovesAnAutoSizedPlainLabelOnlyTheAntiAliasedKeepsItsFrame)
{
    // An auto-sized label read as it was stored still has its stored size.
    auto *label = static_cast<TMyLabel *>(make(okLabel));
    // Set before selecting, on the object itself, so that no row edit has fitted the label yet.
    // The alignment change below is then the step that lays it out again.
    label->SetAutoSize(true);
    select(label);
    const QRect before = label->geometry();
    change(QStringLiteral("Alignment"), QStringLiteral("Right"));
    EXPECT_EQ(label->Alignment(), TAlignment::taRightJustify);
    // The right edge is the fixed point. A label at x 48 and 105 wide has right() 152; shrinking
    // to 60 would have to move x to 93, since 93 + 60 - 1 is 152 again.
    EXPECT_EQ(label->geometry().right(), before.right());
    EXPECT_GT(label->x(), before.x());
    EXPECT_EQ(frameOf(label)->bounds, label->geometry());

    auto *aLabel = static_cast<TAALabel *>(makeSelected(okALabel));
    const QRect aBefore = aLabel->geometry();
    // Pins the frame to the label's bounds just before the edit, so the last check speaks for the
    // alignment change alone.
    frameOf(aLabel)->bounds = aBefore;
    change(QStringLiteral("Alignment"), QStringLiteral("Right"));
    EXPECT_EQ(aLabel->Effect()->Alignment, TAlignment::taRightJustify);
    EXPECT_EQ(aLabel->geometry(), aBefore);
    EXPECT_EQ(frameOf(aLabel)->bounds, aBefore);
}

TEST_F(ObjectRowsTest, ImageButtonLayoutAndStyleRepaintOnlyWhenChanged)
{
    // A hidden widget gets no paint events, so without this the count would stay at zero whatever
    // the rows did.
    showWindow();
    auto *button = imageButton(makeSelected(okImageButton));
    // Counts paint events on their way to the button. Returning false lets them through, so the
    // button still paints as usual.
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    // Delivers the paints still pending from showing and selecting before the filter goes in;
    // otherwise they would be counted as caused by the edits.
    QApplication::processEvents();
    button->installEventFilter(&counter);
    change(QStringLiteral("Layout"), QStringLiteral("ImageStretch")); // as it is
    change(QStringLiteral("ButtonStyle"), QStringLiteral("Default"));  // as it is
    EXPECT_EQ(counter.paints, 0);
    change(QStringLiteral("Layout"), QStringLiteral("ImageTop"));
    EXPECT_EQ(button->ButtonLayout(), TImageButtonLayout::bbsImageTop);
    // At least one, since the number of paints for a change is not fixed. The test handles no
    // events itself between the edit and this check, so the paint has to arrive while the edit
    // runs.
    EXPECT_GE(counter.paints, 1);
    button->removeEventFilter(&counter);
}

// ---- What the comment, text and picture rows show ----

TEST_F(ObjectRowsTest, TextAndPictureRowsShowWhetherTheyHoldSomething)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // QImage::save picks the format from the file's suffix, so the same picture gives one JPEG and
    // one bitmap file. The folder and both files go when dir is destroyed.
    const QString jpeg = dir.filePath(QStringLiteral("c.jpg")), bitmap = dir.filePath(QStringLiteral("n.bmp"));
    ASSERT_TRUE(image.save(jpeg) && image.save(bitmap));

    QWidget *label = make(okLabel);
    // Blanks, tabs and line ends alone count as no text; further down, a single dot after two
    // blanks is enough for "[Text]".
    asPageObject(label)->common.CommentText = QStringLiteral(" \t\r\n ");
    select(label);
    EXPECT_EQ(cellText(QStringLiteral("CommentText")), QStringLiteral("[None]"));
    asPageObject(label)->common.CommentText = QStringLiteral("  .");
    TPictureValue picture;
    ASSERT_TRUE(picture.loadFromFile(jpeg));
    asPageObject(label)->SetGraphicComment(picture);
    // The object's data was set behind the grid's back, so the cells show it only after the rows
    // are filled anew.
    select(label);
    EXPECT_EQ(cellText(QStringLiteral("CommentText")), QStringLiteral("[Text]"));
    EXPECT_EQ(cellText(QStringLiteral("GraphicComment")), QStringLiteral("[TJPEGImage]"));

    auto *text = static_cast<TAAText *>(make(okText));
    // The two texts differ in one letter on their second line. Blank lines count as nothing
    // however many there are, and looking at the first line alone would miss the "x" in the
    // scrolling text.
    text->Text()->Lines = {QString(), QStringLiteral("   ")};
    auto *scrolling = static_cast<TAAScrollText *>(make(okScrollText));
    scrolling->Text()->Lines = {QString(), QStringLiteral("  x")};
    select(text);
    EXPECT_EQ(cellText(QStringLiteral("Text")), QStringLiteral("[None]"));
    select(scrolling);
    EXPECT_EQ(cellText(QStringLiteral("Text")), QStringLiteral("[Text]"));

    auto *button = imageButton(make(okImageButton));
    // The value is loaded again from the bitmap, after which the row must name the bitmap type
    // instead of the JPEG one. Setting one of the three pictures must leave the other two rows at
    // "[None]".
    ASSERT_TRUE(picture.loadFromFile(bitmap));
    button->SetImageNormal(picture);
    select(button);
    EXPECT_EQ(cellText(QStringLiteral("NormalImage")), QStringLiteral("[TBitmap]"));
    EXPECT_EQ(cellText(QStringLiteral("HotImage")), QStringLiteral("[None]"));
    EXPECT_EQ(cellText(QStringLiteral("MouseDownImage")), QStringLiteral("[None]"));
}

// A stored fade delay beyond 31 bits shows as the unsigned number it is.
TEST_F(ObjectRowsTest, FadeDelayShowsUnsigned)
{
    auto *label = static_cast<TAALinkLabel *>(make(okALinkLabel));
    // Written directly because the row would hold a typed -1 to 0. In 32 bits, -1 has all bits
    // set, which read without a sign is 2^32 - 1, or 4294967295.
    label->HotLink()->FadeDelay = -1;
    select(label);
    EXPECT_EQ(cellText(QStringLiteral("Hot_FadeDelay")), QStringLiteral("4294967295"));
}

} // namespace
