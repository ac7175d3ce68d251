// Mouse feedback of page objects: looks and sounds per kind and event, the
// comment viewers, and the window drag.
#include "ActionTestSupport.h"

#include "objects/MyButton.h"
#include "objects/MyImage.h"
#include "objects/MyLabel.h"
#include "objects/MyMemo.h"
#include "platform/Picture.h"
#include "player/MouseFeedback.h"

#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>

namespace {

TFontValue font(const char *name, int size)
{
    // The test compares font names, so each state must get a font with a different name.
    TFontValue f;
    f.Name = QString::fromLatin1(name);
    f.setSize(size);
    return f;
}

// A one-colour PNG picture.
void setPicture(TPictureValue &picture, QRgb colour)
{
    // Format_RGB32 has no transparency and PNG loses nothing, so the colour read back later is
    // exactly the one given here, with 0xFF in its top byte. This is why the expected colours in
    // the tests are written as 0xFF202020 and not 0x202020.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture.setStored({QStringLiteral("TPNGObject"), bytes});
}

// One pixel is enough because setPicture fills the whole picture with a single colour. An empty
// picture gives 0, which cannot be mistaken for a painted one: even black reads as 0xFF000000.
QRgb colourOf(const TPictureValue &picture)
{
    return picture.isEmpty() ? 0 : picture.image().pixel(0, 0);
}

// Adds to the page fixture a fixed date format, a label with a different look and sound for each
// state, and a short way to send the four mouse steps. The form and the recording fakes come from
// the base class.
class MouseFeedbackTest : public PlayerPageTest {
protected:
    void SetUp() override
    {
        PlayerPageTest::SetUp();
        // The time stamped into a memo follows the default locale. German gives day.month.year
        // with dots, which the expected text "02.01.26 03:04:05" relies on whatever the machine's
        // own settings are.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        // The default locale belongs to the whole process, so it is put back before other tests
        // run.
        QLocale::setDefault(QLocale::system());
        PlayerPageTest::TearDown();
    }

    // Gives the label a different value for every state, so that a test can tell from the font,
    // colour or sound alone which state was applied. Tests that need a viewer use it too, with the
    // comment name by which other objects find it.
    TMLabel *newLabel(const char *commentName)
    {
        auto *label = new TMLabel(form.get());
        label->common.CommentName = QString::fromLatin1(commentName);
        label->SetFontIn(font("Impact", 20));
        label->SetFontOut(font("Arial", 12));
        label->SetFontDown(font("Courier New", 9));
        // TColor keeps red in its lowest byte, so the three colours are red for in, green for out
        // and blue for down.
        label->SetFontInColor(0x0000FF);
        label->SetFontOutColor(0x00FF00);
        label->SetFontDownColor(0xFF0000);
        label->common.SoundType = QStringLiteral("Sound1");
        label->common.SoundOutType = QStringLiteral("Sound2");
        label->common.SoundDownType = QStringLiteral("Sound3");
        label->common.SoundUpType = QStringLiteral("Sound4");
        return label;
    }
    // Calls the form's handlers directly, without going through Qt's event delivery. Any word
    // other than enter, leave and down is taken as a release, so a new step needs its own branch.
    // A release passes NoButton as the held buttons, as Qt does once the last button is up.
    void event(QObject *object, const char *step, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const QByteArray s(step);
        if (s == "enter")
            form->MouseEnter(object);
        else if (s == "leave")
            form->MouseLeave(object);
        else if (s == "down")
            form->MouseDown(object, Qt::LeftButton, buttons, QPoint(2, 2));
        else
            form->MouseUp(object, Qt::LeftButton, Qt::NoButton, QPoint(2, 2));
    }
};

// One mouse step and what the object must look and sound like after it. The button test leaves the
// sound blank and does not compare it.
struct LookCase {
    const char *step;
    const char *fontName;
    TColor color;
    const char *sound;
};

// The rows are one continuous visit to the same label, so their order matters. After the release
// the pointer is still over the label, so it goes back to the in look (Impact, red) and not to the
// out look; only leaving brings Arial and green.
TEST_F(MouseFeedbackTest, ALabelTakesTheFontColourAndSoundOfEachStep)
{
    const LookCase cases[] = {
        {"enter", "Impact", 0x0000FF, "SOUND1"},
        {"down", "Courier New", 0xFF0000, "SOUND3"},
        {"up", "Impact", 0x0000FF, "SOUND4"},
        {"leave", "Arial", 0x00FF00, "SOUND2"},
    };
    TMLabel *label = newLabel("L");
    for (const LookCase &c : cases) {
        // Names the step in the message of a failed check inside this loop.
        SCOPED_TRACE(c.step);
        // Cleared before each step, so the list must hold exactly the one sound of this step. The
        // fake records names in upper case: "Sound1" on the label is compared as "SOUND1".
        fakes.sound.played.clear();
        event(label, c.step);
        EXPECT_EQ(label->Font().Name, c.fontName);
        EXPECT_EQ(label->Color(), c.color);
        EXPECT_EQ(fakes.sound.played, QStringList{c.sound});
    }
}

// Same visit as for the label, but only the font may change.
TEST_F(MouseFeedbackTest, AButtonTakesItsFontsAndKeepsItsColour)
{
    auto *button = new TMButton(form.get());
    button->SetFontIn(font("Impact", 20));
    button->SetFontOut(font("Arial", 12));
    button->SetFontDown(font("Courier New", 9));
    // Read before the first event, so each later comparison is with the button's colour as it was
    // made.
    const TColor colour = button->Color();
    const LookCase cases[] = {{"enter", "Impact", colour, ""}, {"down", "Courier New", colour, ""},
                              {"up", "Impact", colour, ""},    {"leave", "Arial", colour, ""}};
    for (const LookCase &c : cases) {
        event(button, c.step);
        EXPECT_EQ(button->Font().Name, c.fontName) << c.step;
        EXPECT_EQ(button->Color(), colour) << c.step;
    }
}

// The player's events give a picture object its states (the state table
// itself is the image's own test).
TEST_F(MouseFeedbackTest, ThePageEventsGiveAPictureItsStates)
{
    // Three shades of grey stand for out, in and down. The shown picture starts as a copy of the
    // out picture, the state of an object the mouse has not touched yet.
    auto *image = new TMImage(form.get());
    setPicture(image->PictureOut(), 0xFF101010);
    setPicture(image->PictureIn(), 0xFF202020);
    setPicture(image->PictureDown(), 0xFF303030);
    image->SetPicture(image->PictureOut());
    // States are 1 for out, 2 for in and 3 for down. The release gives state 2 again, because the
    // pointer has not left; the leave step then gives 1.
    const struct {
        const char *step;
        QRgb shown;
        int state;
    } steps[] = {{"enter", 0xFF202020, 2}, {"down", 0xFF303030, 3}, {"up", 0xFF202020, 2}, {"leave", 0xFF101010, 1}};
    for (const auto &s : steps) {
        event(image, s.step);
        EXPECT_EQ(colourOf(image->Picture()), s.shown) << s.step;
        EXPECT_EQ(image->SelectPic(), s.state) << s.step;
    }
}

// Entering plays the object's enter sound by its name alone: the Sound
// switch beside it is not consulted. (Which names play is the sound
// names' own table.)
TEST_F(MouseFeedbackTest, TheEnterSoundFollowsItsNameNotItsSwitch)
{
    // The first row plays although its switch is off. The next two stay silent although the switch
    // is on, with "None" matched in either case. A name that is not one of the known sounds, such
    // as "Doorbell", plays nothing from the list but beeps once.
    const struct {
        bool sound;
        const char *name;
        QStringList played;
        int beeps;
    } cases[] = {{false, "Sound3", {"SOUND3"}, 0},
                 {true, "None", {}, 0},
                 {true, "none", {}, 0},
                 {true, "Doorbell", {}, 1}};
    TMLabel *label = newLabel("L");
    for (const auto &c : cases) {
        // Both records are emptied for each row, since a sound or beep left over from the row
        // before would be counted again.
        fakes.sound.played.clear();
        fakes.sound.beeps = 0;
        label->common.Sound = c.sound;
        label->common.SoundType = QString::fromLatin1(c.name);
        event(label, "enter");
        EXPECT_EQ(fakes.sound.played, c.played) << c.name;
        EXPECT_EQ(fakes.sound.beeps, c.beeps) << c.name;
    }
}

// Follows one hover through both kinds of comment: the text goes to each label and memo that
// carries the viewer's name, the picture to the image that carries the graphic viewer's name.
TEST_F(MouseFeedbackTest, EnteringFillsEveryNamedViewerAndLeavingRestoresThem)
{
    TMLabel *source = newLabel("Source");
    // Viewer names are matched without regard to case: "info" here reaches both the label "Info"
    // and the memo "INFO", and "PICTURE" reaches the image "Picture".
    source->common.CommentViewer = QStringLiteral("info");
    source->common.CommentText = QStringLiteral("About us");
    source->common.GraphicCommentViewer = QStringLiteral("PICTURE");
    TPictureValue comment;
    setPicture(comment, 0xFF505050);
    source->SetGraphicComment(comment);

    TMLabel *caption = newLabel("Info");
    caption->SetCaption(QStringLiteral("Welcome"));
    // CaptionBack differs from the current caption on purpose. Leaving must show this stored text,
    // not the "Welcome" that stood there before the hover.
    caption->common.CaptionBack = QStringLiteral("Welcome back");
    auto *memo = new TMMemo(form.get());
    memo->common.CommentName = QStringLiteral("INFO");
    memo->SetLines({"old"});
    // The carriage return and line feed split this into two memo lines when it is put back.
    memo->common.TextBack = QStringLiteral("first\r\nsecond");
    // A label under another name, to show that the text goes only to viewers that were named.
    TMLabel *elsewhere = newLabel("Other");
    elsewhere->SetCaption(QStringLiteral("Untouched"));
    auto *picture = new TMImage(form.get());
    picture->common.CommentName = QStringLiteral("Picture");
    // Only the shown picture is set; PictureOut stays empty. The shown one must therefore give way
    // twice: to the comment picture on entering, and to the empty PictureOut on leaving.
    setPicture(picture->Picture(), 0xFF606060);

    form->MouseEnter(source);
    EXPECT_EQ(caption->Caption(), "About us");
    // The stamp follows the comment directly, with no space between. A comment that wants one has
    // to end with it. The old line is replaced, not added to.
    EXPECT_EQ(memo->Lines(), QStringList{"About us02.01.26 03:04:05"}); // the clock of the fakes
    EXPECT_EQ(elsewhere->Caption(), "Untouched");
    EXPECT_EQ(colourOf(picture->Picture()), 0xFF505050u);

    form->MouseLeave(source);
    EXPECT_EQ(caption->Caption(), "Welcome back");
    EXPECT_EQ(memo->Lines(), (QStringList{"first", "second"}));
    EXPECT_TRUE(picture->Picture().isEmpty()); // its normal picture is empty
}

// The same hover from an image instead of a label: the memo gets the bare text, with no time
// behind it. A label used as viewer shows the bare text as well.
TEST_F(MouseFeedbackTest, OnlyALabelStampsTheTimeIntoAMemo)
{
    auto *image = new TMImage(form.get());
    image->common.CommentViewer = QStringLiteral("Info");
    image->common.CommentText = QStringLiteral("Plain");
    auto *memo = new TMMemo(form.get());
    memo->common.CommentName = QStringLiteral("Info");
    TMLabel *caption = newLabel("info");
    form->MouseEnter(image);
    EXPECT_EQ(memo->Lines(), QStringList{"Plain"});
    EXPECT_EQ(caption->Caption(), "Plain");
}

// The label is both source and viewer, so entering changes its own caption and leaving restores it
// from CaptionBack.
TEST_F(MouseFeedbackTest, AnObjectMayBeItsOwnViewerAndAnEmptyPictureChangesNothing)
{
    TMLabel *label = newLabel("Self");
    label->SetCaption(QStringLiteral("Me"));
    label->common.CaptionBack = QStringLiteral("Me");
    label->common.CommentViewer = QStringLiteral("self");
    label->common.CommentText = QStringLiteral("Hovered");
    // A graphic viewer is named but the label has no graphic comment. The image must keep its
    // picture instead of being emptied, so its colour is still 0xFF707070 after the enter.
    label->common.GraphicCommentViewer = QStringLiteral("Pic");
    auto *picture = new TMImage(form.get());
    picture->common.CommentName = QStringLiteral("Pic");
    setPicture(picture->Picture(), 0xFF707070);

    form->MouseEnter(label);
    EXPECT_EQ(label->Caption(), "Hovered");
    EXPECT_EQ(colourOf(picture->Picture()), 0xFF707070u);
    form->MouseLeave(label);
    EXPECT_EQ(label->Caption(), "Me");
}

TEST_F(MouseFeedbackTest, AnObjectWithoutViewerLeavesUnnamedObjectsAlone)
{
    TMLabel *source = newLabel("Source");
    // The source has a comment text but no viewer set. An object without a comment name must not
    // be taken as the match for it, neither when the text is shown nor when it is restored.
    source->common.CommentText = QStringLiteral("Comment");
    TMLabel *unnamed = newLabel("");
    unnamed->SetCaption(QStringLiteral("Keep me"));
    form->MouseEnter(source);
    form->MouseLeave(source);
    EXPECT_EQ(unnamed->Caption(), "Keep me");
}

// Sends real Qt events to the label, so it also covers the wiring from the widget to the form's
// handlers, which the tests above bypass.
TEST_F(MouseFeedbackTest, ARealHoverOverALabelFillsTheMemoAndLeavingRestoresIt)
{
    TMLabel *label = newLabel("Hot");
    label->setGeometry(10, 10, 80, 30);
    label->common.CommentViewer = QStringLiteral("Notes");
    // The trailing space is what separates the text from the time stamp in the expected line.
    label->common.CommentText = QStringLiteral("Hover text ");
    auto *memo = new TMMemo(form.get());
    memo->setGeometry(10, 100, 80, 60);
    memo->common.CommentName = QStringLiteral("Notes");
    memo->common.TextBack = QStringLiteral("Normal text");
    form->show();
    WireObjectEvents(*form);

    // The three points are the same spot as seen by the label, the window and the screen. The
    // label sits at (10, 10), so (5, 5) inside it is (15, 15) in the window.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), label->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(memo->Lines(), QStringList{"Hover text 02.01.26 03:04:05"});
    EXPECT_EQ(fakes.sound.played, QStringList{"SOUND1"});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_EQ(memo->Lines(), QStringList{"Normal text"});
}

TEST_F(MouseFeedbackTest, RealPressAndReleaseGiveTheLookAndAClick)
{
    TMLabel *label = newLabel("Hot");
    label->setGeometry(10, 10, 80, 30);
    // The website action reaches the fake shell, so the number of shell calls shows whether a
    // click was carried out.
    label->common.ClickAction = QStringLiteral("Visit Website");
    label->common.Files = QStringLiteral("example.com");
    form->show();
    WireObjectEvents(*form);

    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(label->Font().Name, "Courier New");
    // The press alone changes the look but must not start the action; that waits for the release.
    EXPECT_TRUE(fakes.shell.calls.isEmpty());
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(label->Font().Name, "Impact");
    // Stops the test here if the click did not arrive, since the next part counts from this one
    // call.
    ASSERT_EQ(fakes.shell.calls.size(), 1);
    EXPECT_EQ(fakes.sound.played, (QStringList{"SOUND3", "SOUND4"}));

    // Released outside: no click.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    // The label is 80 wide, so x = 200 is well outside it. The call count stays at the 1 from the
    // first click.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(fakes.shell.calls.size(), 1);
}

// Adds a complete drag gesture to the feedback fixture, so that the look and sound can be checked
// together with the window's movement.
class WindowDragTest : public MouseFeedbackTest {
protected:
    // Presses on the object, moves the mouse by (30, 20) with the buttons
    // held, releases; gives how far the window moved.
    QPoint drag(QWidget *object, Qt::MouseButton button)
    {
        form->show();
        WireObjectEvents(*form);
        const QPoint start = form->pos();
        const QPoint from(5, 5);
        QTest::mousePress(object, button, {}, from);
        const QPointF to = QPointF(from + QPoint(30, 20));
        // Built by hand so that it carries the held button. For a move, Qt reports NoButton as the
        // button that caused the event and lists the held ones separately. The screen position is
        // worked out before the window moves, so it is exactly (30, 20) from the press.
        QMouseEvent move(QEvent::MouseMove, to, object->mapToGlobal(to), Qt::NoButton, button, {});
        QApplication::sendEvent(object, &move);
        // The release point (35, 25) still lies within the 80 by 30 objects used here, so it is
        // not a release outside.
        QTest::mouseRelease(object, button, {}, from + QPoint(30, 20));
        return form->pos() - start;
    }
};

TEST_F(WindowDragTest, AHandleDragsTheWholeWindowWithTheLeftButton)
{
    TMLabel *label = newLabel("Handle");
    label->setGeometry(10, 10, 80, 30);
    label->common.WindowsMoveHandle = true;
    // A known starting place; drag reads the position itself and returns only the difference.
    form->move(100, 100);
    EXPECT_EQ(drag(label, Qt::LeftButton), QPoint(30, 20));
    EXPECT_EQ(label->Font().Name, "Impact"); // the press look came first, then the release look
}

TEST_F(WindowDragTest, TheRightButtonOrANonHandleOnlyGivesTheLook)
{
    TMLabel *label = newLabel("Handle");
    label->setGeometry(10, 10, 80, 30);
    label->common.WindowsMoveHandle = true;
    // The object is a handle, but a right-button drag must leave the window where it is. The press
    // and release sounds still play.
    EXPECT_EQ(drag(label, Qt::RightButton), QPoint(0, 0));
    EXPECT_EQ(fakes.sound.played, (QStringList{"SOUND3", "SOUND4"}));

    TMLabel *plain = newLabel("Plain");
    // Placed below the first label, which ends at y = 40, so the two do not overlap. This one is
    // dragged with the left button but is not a handle.
    plain->setGeometry(10, 60, 80, 30);
    EXPECT_EQ(drag(plain, Qt::LeftButton), QPoint(0, 0));
}

TEST_F(WindowDragTest, AButtonIsNeverAHandle)
{
    auto *button = new TMButton(form.get());
    button->setGeometry(10, 10, 80, 30);
    // The same setting that makes a label drag the window has no effect on a button.
    button->common.WindowsMoveHandle = true;
    EXPECT_EQ(drag(button, Qt::LeftButton), QPoint(0, 0));
}

} // namespace
