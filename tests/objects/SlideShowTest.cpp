// The slide show: a new object's look and text, its stored text with every
// property set, the picture list of a folder, the show timer's walk, the
// choice of effects, stepping by hand with the bar's enabled states, the
// fitting of pictures, full screen, and the pictures that do not decode.
#include "GoldenText.h"
#include "objects/MySlideShow.h"

#include "FakeSeams.h"
#include "platform/Colors.h"
#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"

#include "../platform/PictureSamples.h"
#include "MetafileWriter.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using golden::expectGolden;
using golden::fixture;

// The enabled state of play, first, previous, next and last (their own,
// apart from the bar's), as a word:
// "P", "F", "<", ">" and "L" for an enabled button, "-" for a disabled one.
std::string buttons(const TMySlideShow &s)
{
    // A button counts as enabled by its own flag up to the control bar. The bar itself may be
    // disabled, which isEnabled() would mix in.
    std::string word;
    // The order here must match the letters below, since both are read with the same index.
    const QToolButton *b[] = {s.PlayButton(), s.FirstButton(), s.PriorButton(), s.NextButton(), s.LastButton()};
    const char letters[] = "PF<>L";
    for (int i = 0; i < 5; ++i)
        word += b[i]->isEnabledTo(s.ControlBar()) ? letters[i] : '-';
    return word;
}

// The four stepping buttons only.
std::string steppers(const TMySlideShow &s)
{
    // Drops the letter for play, so "PF<>L" becomes "F<>L".
    return buttons(s).substr(1);
}

// Each test gets its own fakes, folder and page. The pictures are written first, then a show is
// pointed at the folder, and the test calls SlideTimer() itself instead of waiting for real time.
class SlideShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerClass(TMSlideShowClass());
        // A failed ASSERT here keeps the test body from running, so no test works on a folder that
        // was never made.
        ASSERT_TRUE(folder.isValid());
    }

    // A picture file in the folder; `bytes` empty: a small real picture of
    // the form its name says.
    void file(const QString &name, const QByteArray &bytes = QByteArray())
    {
        // Returns nothing because ASSERT_TRUE can only be used in a void function. A failure
        // leaves this helper but does not end the calling test.
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Empty bytes ask for a drawn sample, so an empty file cannot be made through this helper.
        if (!bytes.isEmpty()) {
            f.write(bytes);
            return;
        }
        // Lower case lets "D.PNG" be encoded as PNG. Any suffix besides jpg and png gets BMP data,
        // so metafiles and text files must bring their own bytes.
        const QString suffix = QFileInfo(name).suffix().toLower();
        const char *format = suffix == QLatin1String("jpg") ? "JPG" : suffix == QLatin1String("png") ? "PNG" : "BMP";
        f.write(samples::encode(samples::solid(8, 6, samples::green), format));
    }

    // Ends in a slash, as does every folder these tests give to LoadFolder().
    QString path() const { return QDir(folder.path()).absolutePath() + QLatin1Char('/'); }

    // A show on `pictures` real pictures, listed, and its transitions ended
    // at once so every step shows at once.
    std::unique_ptr<TMSlideShow> loaded(int pictures)
    {
        // Names run p0.bmp, p1.bmp and so on, so the sorted list has the order of creation. That
        // holds up to ten pictures, because p10 would sort before p2.
        for (int i = 0; i < pictures; ++i)
            file(QStringLiteral("p%1.bmp").arg(i));
        // The page is the parent, yet the unique_ptr owns the show. It dies with the test body,
        // before the page, and so leaves the page's children in time not to be deleted twice.
        auto s = std::make_unique<TMSlideShow>(&page);
        s->SetPicPath(path());
        s->LoadFolder(path());
        // The enabled states are brought up to date by this call after the folder is listed. The
        // tests that check buttons before a tick rely on it.
        s->UpdateButtons();
        // With "Turn" the effect of each tick is known beforehand, where "Random" would draw one.
        s->SetShowMode(QStringLiteral("Turn"));
        return s;
    }

    // Needed between two ticks: a tick that comes while a transition runs does not move to the
    // next picture.
    static void finishTransition(TMySlideShow &s) { s.PicShow()->Stop(); }

    // Declared first, so it is built before the folder and the page and destroyed after them.
    // Message boxes land in its list, and the screen size is read from it.
    seams::FakeSeams fakes;
    QTemporaryDir folder;
    QWidget page;
};

TEST_F(SlideShowTest, ANewSlideShowIsABlackBoxWithItsCaptionAndOnlyFullScreenEnabled)
{
    auto *s = static_cast<TMSlideShow *>(NewMSlideShow(QPoint(16, 24), &page));
    EXPECT_EQ(s->size(), QSize(180, 180));
    EXPECT_EQ(s->Color(), Colors::clBlack);
    // The page is never shown here, so isVisible() would be false in any case. isHidden() tells
    // the object's own state.
    EXPECT_FALSE(s->isHidden());
    EXPECT_FALSE(s->TabStop());
    EXPECT_EQ(s->CaptionLabel()->text(), QStringLiteral("SlideShow"));
    EXPECT_EQ(s->CaptionLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(s->CaptionLabel()->pos(), QPoint(2, 2));
    EXPECT_TRUE(s->PicShow()->isHidden());
    EXPECT_EQ(buttons(*s), "-----");
    // Full screen is enabled in itself but sits in a disabled bar, hence the question relative to
    // the bar here and the bar's own state next.
    EXPECT_TRUE(s->FullScreenButton()->isEnabledTo(s->ControlBar()));
    EXPECT_FALSE(s->ControlBar()->isEnabled());
    EXPECT_FALSE(s->PicturePanel()->isEnabled());
    // The bar: 22 pixels at the bottom inside the bevel; six buttons in a
    // row; the two info panels share the rest.
    EXPECT_EQ(s->ControlBar()->geometry(), QRect(1, 157, 178, 22));
    // Buttons are 23 pixels wide, so the sixth starts at 5 * 23 = 115 and the row ends at 138.
    EXPECT_EQ(s->FullScreenButton()->geometry(), QRect(115, 0, 23, 22));
    // The bar is 178 wide. Less 138 for the buttons and 10 for gaps, 30 pixels remain, 15 for each
    // panel. The name runs from 160 to 175, the counter from 142 to 157.
    EXPECT_EQ(s->FileNamePanel()->geometry(), QRect(178 - 15 - 3, 2, 15, 18));
    EXPECT_EQ(s->CounterPanel()->geometry(), QRect(160 - 15 - 3, 2, 15, 18));
    // Starts inside the 1 pixel bevel and is 178 - 22 = 156 high, so it ends where the bar begins
    // at 157.
    EXPECT_EQ(s->PicturePanel()->geometry(), QRect(1, 1, 178, 156));
    s->setObjectName(QStringLiteral("SlideShow1"));
    s->common.CommentName = QStringLiteral("SlideShow1");
    expectGolden(s, "new-slideshow.txt");
}

// Sets the properties through setters, kept fields and the property table, then compares the whole
// stored text. A value lost or written under another name shows as a difference from the golden
// file.
TEST_F(SlideShowTest, EveryStoredPropertyAwayFromItsDefaultWritesTheGoldenText)
{
    TMSlideShow s;
    s.setObjectName(QStringLiteral("SlideShow3"));
    s.setGeometry(8, 16, 320, 240);
    s.SetCursor(crHandPoint);
    s.SetHint(QStringLiteral("pictures"));
    s.kept.Tag = 5;
    s.kept.Align = 5;
    s.kept.Anchors = 12;
    s.SetCaption(QStringLiteral("Panel"));
    // What every control stores besides, kept as given.
    const struct {
        const char *name, *text;
    } kept[] = {{"HelpType", "htKeyword"},    {"HelpKeyword", "intro"},     {"HelpContext", "9"},
                {"BiDiMode", "bdRightToLeft"}, {"Constraints.MaxHeight", "600"}, {"Constraints.MaxWidth", "800"},
                {"Constraints.MinHeight", "30"}, {"Constraints.MinWidth", "20"},
                {"Ctl3D", "False"},           {"DragCursor", "crNoDrop"},    {"DragKind", "dkDock"},
                {"DragMode", "dmAutomatic"},  {"Enabled", "False"},          {"Visible", "False"}};
    // These go in as text through the property table, by name. A name or value the table refuses
    // ends the test and is printed.
    for (const auto &k : kept)
        ASSERT_TRUE(writePropertyText(&s, k.name, QLatin1String(k.text))) << k.name;
    TFontValue font;
    font.Name = QStringLiteral("Arial");
    font.Height = -13;
    font.Color = Colors::clYellow;
    s.SetFont(font);
    s.SetTabOrder(3);
    s.SetTabStop(true);
    s.SetShowMode(QStringLiteral("Turn"));
    s.SetImageStyle(QStringLiteral("Stretch"));
    // Only the name is set, never the number. The check of Style() near the end expects 84, taken
    // from this name.
    s.SetStyleName(QStringLiteral("084-Circular reveal from centre"));
    s.SetStep(10);
    s.SetDelay(25);
    s.SetBackColor(Colors::clNavy);
    s.SetInterval(3000);
    s.SetPicPath(QStringLiteral("\\pictures\\holiday"));
    s.SetVisibleM(false);
    s.SetVisibleL(false);
    s.SetVisibleP(true);
    s.SetVisibleTV(true);
    s.SetPlay(true);
    s.SetDesignPlay(true);
    s.SetDesign(true);
    s.SetReverse(true);
    s.SetExactTiming(false);
    s.SetBackImageStyle(TPicBackgroundMode::bmpStretched);
    ASSERT_TRUE(s.BackImage().setStored(StoredPicture{QStringLiteral("TBitmap"), samples::rle8Bitmap()}));
    // The setter gets the very image the show returned, after that image was filled.
    s.SetBackImage(s.BackImage());
    s.common.CursorFile = QStringLiteral("\\hand.cur");
    s.common.Sound = true;
    // The four sound types differ, Sound2 to Sound5, so two events swapped in the stored text
    // would be noticed.
    s.common.SoundType = QStringLiteral("Sound2");
    s.common.SoundOut = true;
    s.common.SoundOutType = QStringLiteral("Sound3");
    s.common.SoundDown = true;
    s.common.SoundDownType = QStringLiteral("Sound4");
    s.common.SoundUp = true;
    s.common.SoundUpType = QStringLiteral("Sound5");
    s.common.CaptionBack = QStringLiteral("kept");
    s.common.CommentText = QStringLiteral("Our holiday");
    s.common.CommentViewer = QStringLiteral("Label1");
    ASSERT_TRUE(s.GraphicComment().setStored(StoredPicture{QStringLiteral("TBitmap"), samples::rle8Bitmap()}));
    s.common.GraphicCommentViewer = QStringLiteral("Image1");
    s.common.DSound = true;
    s.common.DDesignSound = false;
    s.common.ClickAction = QStringLiteral("Show SubPage");
    s.common.Files = QStringLiteral("Sub1");
    s.common.Parameter = QStringLiteral("p");
    s.common.StartDirectory = QStringLiteral("\\docs");
    s.common.Close = true;
    s.common.CommentName = QStringLiteral("Holiday");
    s.SetBorder(false);
    EXPECT_EQ(s.Style(), 84);
    expectGolden(&s, "full-slideshow.txt");
}

// Name and number are set from either side: a known name moves the number here and in the view,
// and a number gives the view its name.
TEST_F(SlideShowTest, StyleNameSetsTheNumberAndAnUnknownNameKeepsIt)
{
    TMSlideShow s;
    EXPECT_EQ(s.Style(), 0);
    s.SetStyleName(QStringLiteral("118-Fade"));
    EXPECT_EQ(s.Style(), 118);
    EXPECT_EQ(s.PicShow()->Style(), 118);
    // The unknown text is kept as the name while the number stays at 118, so the two may disagree
    // from here on.
    s.SetStyleName(QStringLiteral("No such effect"));
    EXPECT_EQ(s.StyleName(), QStringLiteral("No such effect"));
    EXPECT_EQ(s.Style(), 118);
    // The view's names carry the number padded to three digits: 12 gives "012-".
    s.SetStyle(12);
    EXPECT_EQ(s.PicShow()->StyleName(), QStringLiteral("012-Reveal in from sides"));
}

// The files are made out of order and with mixed case, so the expected list can only come from
// filtering and sorting.
TEST_F(SlideShowTest, TheFolderListsOnlyDecodablePicturesSortedWithoutRegardToCase)
{
    file(QStringLiteral("b.jpg"));
    file(QStringLiteral("a.bmp"));
    file(QStringLiteral("c.txt"), "text");
    file(QStringLiteral("D.PNG"));
    file(QStringLiteral("e.emf"), mfw::Emf(10, 10).bytes());
    file(QStringLiteral("F.WMF"), mfw::Wmf().bytes());
    // A leading dot keeps a file out of the list even with a picture suffix.
    file(QStringLiteral(".hidden.png"));
    // A directory named like a picture must not be listed either.
    QDir(folder.path()).mkdir(QStringLiteral("f.png"));
    TMSlideShow s;
    s.SetPicPath(path());
    s.LoadFolder(path());
    // Ignoring case puts D.PNG between b.jpg and e.emf. Sorting by character code would put D.PNG
    // and F.WMF before a.bmp.
    EXPECT_EQ(s.PictureList(), (QStringList{"a.bmp", "b.jpg", "D.PNG", "e.emf", "F.WMF"}));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    s.UpdateButtons();
    // Pictures are listed but none is shown yet, so play, next and last are open while first and
    // previous are closed.
    EXPECT_EQ(buttons(s), "P-->L");
    // One call stands for one tick of the timer. It moves from index -1 to 0, which the counter
    // writes as 1.
    s.SlideTimer();
    EXPECT_EQ(s.CounterPanel()->text(), QStringLiteral("1/5"));
    EXPECT_EQ(s.FileNamePanel()->text(), QStringLiteral("a.bmp"));
    EXPECT_EQ(s.ShownName(), QStringLiteral("a.bmp"));
}

// The counter is whole in the narrowest bar; the file name gets what is
// left, keeps its whole text and, shortened on the screen, shows it whole
// as its tooltip. A wide bar keeps both panels at their even shares.
TEST_F(SlideShowTest, TheInfoPanelsShowWholeTexts)
{
    // The number is padded to two digits so that sorting by name keeps 02 before 10.
    for (int i = 0; i < 12; ++i)
        file(QStringLiteral("holiday-picture-%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
    TMSlideShow s(&page);
    s.SetPicPath(path());
    s.LoadFolder(path());
    s.UpdateButtons();
    s.SetVisibleL(false);
    s.show();
    // Eleven ticks reach index 10, the picture numbered 10, and the counter reads 11/12. Each
    // transition is stopped so that the next tick is not held back.
    for (int i = 0; i < 11; ++i) {
        s.SlideTimer();
        s.PicShow()->Stop();
    }
    QLabel *counter = s.CounterPanel();
    QLabel *name = s.FileNamePanel();
    ASSERT_EQ(counter->text(), QStringLiteral("11/12"));
    EXPECT_EQ(name->text(), QStringLiteral("holiday-picture-10.bmp"));
    // The text must fit with 4 pixels to spare, measured in the label's own font, so the check
    // holds whatever font the machine has.
    EXPECT_GE(counter->contentsRect().width() - 4, counter->fontMetrics().horizontalAdvance(counter->text()));
    // QRect::right() is the last pixel inside, so 1 is added to get the edge.
    EXPECT_GE(counter->x(), s.FullScreenButton()->geometry().right() + 1);
    EXPECT_LE(counter->geometry().right() + 1, 178 - 3);
    // In so narrow a bar the name may be hidden altogether. When it is there, it must end 3 pixels
    // before the bar's end.
    if (!name->isHidden()) {
        EXPECT_EQ(name->geometry().right() + 1, 178 - 3);
    }

    // Even shares, the name shortened: its tooltip holds it whole.
    s.resize(260, 180);
    // grab() draws the show at its new size, so the geometry and tooltip read next belong to the
    // resized bar.
    s.grab();
    // The bar is 260 - 2 = 258 wide, so each share is (258 - 148) / 2 = 55. The counter starts at
    // 258 - 110 - 6 = 142 and the name at 200.
    const int half = (258 - 138 - 10) / 2;
    EXPECT_EQ(counter->geometry(), QRect(258 - 2 * half - 6, 2, half, 18));
    EXPECT_EQ(name->geometry(), QRect(258 - half - 3, 2, half, 18));
    EXPECT_FALSE(name->isHidden());
    EXPECT_EQ(name->toolTip(), QStringLiteral("holiday-picture-10.bmp"));

    s.resize(600, 180);
    s.grab();
    // Here each share is (598 - 148) / 2 = 225, wide enough for the whole name, so the tooltip
    // must be empty again.
    const int share = (598 - 138 - 10) / 2;
    EXPECT_EQ(counter->geometry(), QRect(598 - 2 * share - 6, 2, share, 18));
    EXPECT_EQ(name->geometry(), QRect(598 - share - 3, 2, share, 18));
    EXPECT_TRUE(name->toolTip().isEmpty());
}

// Three outcomes of LoadFolder() without pictures: a warning that leaves the old list, silence for
// a missing folder, and a show that never had a list.
TEST_F(SlideShowTest, AFolderWithoutPicturesWarnsAndKeepsTheList)
{
    auto s = loaded(2);
    QTemporaryDir empty;
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. The folder is thus not empty but holds no picture.
    QFile(empty.filePath(QStringLiteral("c.txt"))).open(QIODevice::WriteOnly);
    const QString emptyPath = empty.path() + QLatin1Char('/');
    s->LoadFolder(emptyPath);
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    const seams::ShownBox &box = fakes.boxes.shown.first();
    EXPECT_EQ(box.text, emptyPath + QStringLiteral("\n\rdoes not contain any supported image file"));
    EXPECT_EQ(box.icon, seams::Icon::Warning);
    EXPECT_EQ(box.buttons, seams::Buttons::Ok);
    EXPECT_EQ(s->PictureList(), (QStringList{"p0.bmp", "p1.bmp"}));

    // A folder that does not exist does nothing at all.
    s->LoadFolder(folder.filePath(QStringLiteral("missing/")));
    // Still one box, the one from the folder before.
    EXPECT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(s->PictureList().size(), 2);

    // Without pictures the buttons stay disabled.
    TMSlideShow none;
    none.LoadFolder(emptyPath);
    none.UpdateButtons();
    EXPECT_EQ(buttons(none), "-----");
    EXPECT_FALSE(none.ControlBar()->isEnabled());
}

// Four ticks over three pictures give the indexes 0, 1, 2 and 0, so the last one proves the wrap.
TEST_F(SlideShowTest, TheTimerWalksTheListInOrderAndWraps)
{
    auto s = loaded(3);
    s->Open();
    struct Tick {
        int index;
        const char *counter;
        const char *steppers;
    };
    // The first tick comes from before the first picture, so it opens all
    // four ways; the wrap back to the first closes first and previous.
    const Tick ticks[] = {{0, "1/3", "F<>L"}, {1, "2/3", "F<>L"}, {2, "3/3", "F<--"}, {0, "1/3", "-->L"}};
    for (const Tick &t : ticks) {
        s->SlideTimer();
        EXPECT_EQ(s->CurrentIndex(), t.index);
        EXPECT_EQ(s->CounterPanel()->text().toStdString(), t.counter);
        EXPECT_EQ(steppers(*s), t.steppers);
        EXPECT_TRUE(s->IsShowing());
        // Without this the next tick would find the view busy and the index would stay.
        finishTransition(*s);
    }
    // After the wrap from the third picture to the first, the previous index is the one left
    // behind, 2.
    EXPECT_EQ(s->PreviousIndex(), 2);
}

// The transition of the first tick is left running on purpose. The second tick changes no index
// and leaves the show going, although Open() was not called in this test.
TEST_F(SlideShowTest, ATickDuringATransitionWaitsForTheNextOne)
{
    auto s = loaded(3);
    s->SlideTimer();
    ASSERT_TRUE(s->PicShow()->Busy());
    s->SlideTimer();
    EXPECT_EQ(s->CurrentIndex(), 0);
    EXPECT_TRUE(s->IsShowing());
}

TEST_F(SlideShowTest, OnePictureIsShownAgainAtEveryTick)
{
    auto s = loaded(1);
    for (int i = 0; i < 2; ++i) {
        s->SlideTimer();
        EXPECT_EQ(s->CurrentIndex(), 0);
        EXPECT_EQ(s->CounterPanel()->text(), QStringLiteral("1/1"));
        // With a single picture there is nowhere to go, so play is disabled along with the four
        // steppers.
        EXPECT_EQ(buttons(*s), "-----");
        finishTransition(*s);
    }
}

// Open() starts the timer even without a list, and the first tick finds nothing to show and stops
// it.
TEST_F(SlideShowTest, AnEmptyListStopsTheTimerAtATick)
{
    TMSlideShow s;
    s.Open();
    s.SlideTimer();
    EXPECT_FALSE(s.IsShowing());
}

TEST_F(SlideShowTest, TheEffectOfEachPictureByShowMode)
{
    auto s = loaded(2);
    // 171 is the highest effect. The first tick goes from 170 to 171, and the second stays there
    // instead of starting again.
    s->SetStyle(170);
    s->SlideTimer();
    EXPECT_EQ(s->Style(), 171);
    finishTransition(*s);
    s->SlideTimer();
    EXPECT_EQ(s->Style(), 171);
    EXPECT_EQ(s->PicShow()->Style(), 171);
    finishTransition(*s);

    // Only the exact words choose; any other text keeps the effect.
    for (const char *mode : {"turn", "random", "Other", ""}) {
        s->SetShowMode(QLatin1String(mode));
        // Set again in each round, before the tick, so that any mode that moved the effect would
        // be seen.
        s->SetStyle(40);
        s->SlideTimer();
        EXPECT_EQ(s->Style(), 40) << mode;
        finishTransition(*s);
    }

    s->SetShowMode(QStringLiteral("Random"));
    // A fixed seed makes the draws the same at each run.
    s->SeedEffects(7);
    QSet<int> seen;
    for (int i = 0; i < 40; ++i) {
        s->SlideTimer();
        EXPECT_GE(s->Style(), 1);
        EXPECT_LE(s->Style(), 171);
        seen.insert(s->Style());
        finishTransition(*s);
    }
    // More than 20 different effects in 40 draws. An even draw from 171 would give about 36, so
    // the bound is loose but fails for a choice that is stuck or runs in a small circle.
    EXPECT_GT(seen.size(), 20);
}

// Stepping by hand from a given index: where it goes and which of first,
// previous, next and last are enabled after.
TEST_F(SlideShowTest, SteppingByHand)
{
    enum Op { First, Prior, Next, Last };
    // Previous wraps from the first picture to the last, but next at the last picture stays there,
    // unlike the timer. First with a single picture loads nothing, while the other three steps
    // load it again.
    const struct {
        Op op;
        int pictures;
        int from; // current index before; -1 before the first tick
        int to;
        const char *steppers;
        bool shown; // a picture is loaded and brought in
    } cases[] = {
        // From the last picture, first also enables next and last again.
        {First, 1, 0, 0, "----", false}, {First, 3, 2, 0, "-->L", true},  {First, 3, 0, 0, "-->L", true},
        {Prior, 1, 0, 0, "----", true},  {Prior, 3, 0, 2, "F<--", true},  {Prior, 3, 1, 0, "-->L", true},
        {Prior, 3, 2, 1, "F<>L", true},  {Prior, 3, -1, 2, "F<--", true}, {Next, 1, 0, 0, "----", true},
        {Next, 3, 1, 2, "F<--", true},   {Next, 3, 0, 1, "F<>L", true},   {Next, 3, 2, 2, "F<--", true},
        {Next, 3, -1, 0, "F<>L", true},  {Last, 1, 0, 0, "----", true},   {Last, 3, 0, 2, "F<--", true},
        {Last, 3, 2, 2, "F<--", true},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Prints the index of the failing row, counted from 0.
        SCOPED_TRACE(n++);
        // A folder for each row, so the pictures of one case are not counted in the next.
        QTemporaryDir pictures;
        auto s = std::make_unique<TMSlideShow>(&page);
        for (int i = 0; i < c.pictures; ++i) {
            QFile f(pictures.filePath(QStringLiteral("p%1.bmp").arg(i)));
            f.open(QIODevice::WriteOnly);
            f.write(samples::encode(samples::solid(4, 4, samples::red), "BMP"));
        }
        const QString where = pictures.path() + QLatin1Char('/');
        s->SetPicPath(where);
        s->LoadFolder(where);
        s->UpdateButtons();
        // Walk to the starting index with the timer, then step.
        for (int i = 0; i <= c.from; ++i) {
            s->SlideTimer();
            finishTransition(*s);
        }
        ASSERT_EQ(s->CurrentIndex(), c.from);
        // Starts the timer so that IsShowing() being false afterwards is the work of the step.
        s->Open();
        // Kept for the row that loads nothing, where the counter must stay as it was.
        const QString before = s->CounterPanel()->text();
        switch (c.op) {
        case First: s->ShowFirstImage(); break;
        case Prior: s->ShowPriorImage(); break;
        case Next: s->ShowNextImage(); break;
        case Last: s->ShowLastImage(); break;
        }
        EXPECT_EQ(s->CurrentIndex(), c.to);
        EXPECT_EQ(steppers(*s), c.steppers);
        EXPECT_FALSE(s->IsShowing());
        // Indexes count from 0 and the counter from 1: index 2 of 3 pictures reads "3/3".
        if (c.shown)
            EXPECT_EQ(s->CounterPanel()->text(), QStringLiteral("%1/%2").arg(c.to + 1).arg(c.pictures));
        else
            EXPECT_EQ(s->CounterPanel()->text(), before);
    }
}

TEST_F(SlideShowTest, SteppingAnEmptyShowOnlyStopsTheTimer)
{
    TMSlideShow s;
    for (void (TMySlideShow::*step)() : {&TMySlideShow::ShowFirstImage, &TMySlideShow::ShowPriorImage,
                                         &TMySlideShow::ShowNextImage, &TMySlideShow::ShowLastImage}) {
        // Started again in each round, because the step before has stopped it.
        s.Open();
        (s.*step)();
        EXPECT_FALSE(s.IsShowing());
        EXPECT_EQ(s.CurrentIndex(), -1);
    }
}

// Stepping back from -1 is treated like stepping back from the first picture, so it lands on index
// 2 of 3.
TEST_F(SlideShowTest, PreviousBeforeTheFirstTickShowsTheLastPicture)
{
    auto s = loaded(3);
    ASSERT_EQ(s->CurrentIndex(), -1);
    s->ShowPriorImage();
    EXPECT_EQ(s->CurrentIndex(), 2);
    EXPECT_EQ(s->CounterPanel()->text(), QStringLiteral("3/3"));
    EXPECT_EQ(s->ShownName(), QStringLiteral("p2.bmp"));
}

// A picture that does not decode shows the background and the show goes
// on, without a box.
TEST_F(SlideShowTest, APictureThatDoesNotDecodeIsSkippedAndTheShowGoesOn)
{
    // The suffix alone gets the file listed: it counts in "1/2" although its bytes cannot be
    // decoded.
    file(QStringLiteral("a.bmp"), "BM not really a bitmap");
    file(QStringLiteral("b.bmp"));
    TMSlideShow s;
    s.resize(40, 40);
    s.SetBackColor(Colors::clBlue);
    s.SetPicPath(path());
    s.LoadFolder(path());
    s.Open();
    s.SlideTimer();
    EXPECT_TRUE(s.IsShowing());
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(s.CounterPanel()->text(), QStringLiteral("1/2"));
    EXPECT_TRUE(s.PicShow()->Picture().isEmpty());
    finishTransition(s);
    // Read after the transition has ended, so the middle pixel is the plain background blue and
    // not a mixture on the way to it.
    const QImage frame = s.PicShow()->CurrentFrame();
    EXPECT_EQ(frame.pixel(frame.width() / 2, frame.height() / 2), qRgb(0, 0, 255));
    s.SlideTimer();
    EXPECT_EQ(s.CounterPanel()->text(), QStringLiteral("2/2"));
    EXPECT_FALSE(s.PicShow()->Picture().isEmpty());
}

// Metafiles in the folder are shown like the other pictures: an old one at
// its own size in the middle, an enhanced one stretched over the view.
TEST_F(SlideShowTest, MetafilesAreShownCentredOrStretched)
{
    const quint32 red = mfw::rgb(255, 0, 0), blue = mfw::rgb(0, 0, 255);
    file(QStringLiteral("a.wmf"),
         mfw::Wmf(true, QRect(0, 0, 100, 100), 480).brush(red).select(0).rectangle(QRect(0, 0, 100, 100)).bytes());
    // The rectangle fills the left 5 of 10 units, so when stretched the left half of the view is
    // blue and the right half shows the background.
    file(QStringLiteral("b.emf"), mfw::Emf(10, 10).brush(1, blue).select(1).stock(8)
                                      .rectangle(QRect(0, 0, 5, 10)).bytes());
    TMSlideShow s;
    s.resize(120, 120);
    s.SetBackColor(Colors::clBlack);
    s.SetPicPath(path());
    s.LoadFolder(path());
    s.SetVisibleL(false);
    s.SetVisibleP(true);
    s.SetShowMode(QStringLiteral("Turn"));
    s.SetImageStyle(QStringLiteral("Center"));
    s.SlideTimer();
    finishTransition(s);
    EXPECT_EQ(s.ShownName(), QStringLiteral("a.wmf"));
    QImage frame = s.PicShow()->CurrentFrame();
    const QPoint mid(frame.width() / 2, frame.height() / 2);
    // 100 units at 480 an inch: 20 pixels.
    EXPECT_EQ(frame.pixel(mid), qRgb(255, 0, 0));
    // A picture 20 pixels wide reaches 10 from the middle, so 12 away must already be background.
    EXPECT_EQ(frame.pixel(mid + QPoint(12, 0)), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(mid - QPoint(0, 12)), qRgb(0, 0, 0));

    // Changed before the tick, so the second picture is brought in with the new fitting.
    s.SetImageStyle(QStringLiteral("Stretch"));
    s.SlideTimer();
    finishTransition(s);
    EXPECT_EQ(s.ShownName(), QStringLiteral("b.emf"));
    frame = s.PicShow()->CurrentFrame();
    EXPECT_EQ(frame.pixel(frame.width() / 4, frame.height() / 2), qRgb(0, 0, 255));
    EXPECT_EQ(frame.pixel(frame.width() * 3 / 4, frame.height() / 2), qRgb(0, 0, 0));
    // Blue almost in the corner shows that the picture reaches the edges and is not merely
    // centred.
    EXPECT_EQ(frame.pixel(2, 2), qRgb(0, 0, 255));
}

TEST_F(SlideShowTest, ImageStyleSetsTheFittingByExactWords)
{
    TMSlideShow s;
    // The order matters. "Normal" clears all three flags, and "stretch" and "Tile" after it change
    // nothing, so they are expected to find and leave them cleared.
    const struct {
        const char *style;
        bool autoSize, stretch, center;
    } cases[] = {
        {"Stretch", false, true, false}, {"Center", false, false, true}, {"AutoSize", true, false, false},
        {"Normal", false, false, false}, {"stretch", false, false, false}, {"Tile", false, false, false},
    };
    for (const auto &c : cases) {
        s.SetImageStyle(QLatin1String(c.style));
        // The text is kept as given even when it selects no fitting.
        EXPECT_EQ(s.ImageStyle(), QLatin1String(c.style));
        EXPECT_EQ(s.PicShow()->AutoSize(), c.autoSize) << c.style;
        EXPECT_EQ(s.PicShow()->Stretch(), c.stretch) << c.style;
        EXPECT_EQ(s.PicShow()->Center(), c.center) << c.style;
    }
    // A word in another case keeps the fitting it found.
    s.SetImageStyle(QStringLiteral("Stretch"));
    s.SetImageStyle(QStringLiteral("STRETCH"));
    EXPECT_TRUE(s.PicShow()->Stretch());
}

TEST_F(SlideShowTest, SettersReachTheirParts)
{
    TMSlideShow s;
    s.SetPicPath(QStringLiteral("\\photos"));
    EXPECT_EQ(s.CaptionLabel()->text(), QStringLiteral("\\photos"));
    s.SetPicPath(QString());
    // Without a folder the label falls back to the show's caption.
    EXPECT_EQ(s.CaptionLabel()->text(), QStringLiteral("SlideShow"));
    s.SetInterval(250);
    EXPECT_EQ(s.ShowTimer().interval(), 250);
    s.SetStep(20);
    s.SetDelay(15);
    s.SetReverse(true);
    s.SetExactTiming(false);
    EXPECT_EQ(s.PicShow()->Step(), 20);
    EXPECT_EQ(s.PicShow()->Delay(), 15);
    EXPECT_TRUE(s.PicShow()->Reverse());
    EXPECT_FALSE(s.PicShow()->ExactTiming());
    s.SetBackImageStyle(TPicBackgroundMode::bmpStretched);
    EXPECT_EQ(s.PicShow()->BgMode(), TPicBackgroundMode::bmpStretched);
    s.SetBackColor(Colors::clRed);
    EXPECT_EQ(s.PicShow()->Color(), QColor(255, 0, 0));
    s.SetVisibleM(false);
    EXPECT_TRUE(s.ControlBar()->isHidden());
    // Without the bar the panel gains its 22 pixels: 156 + 22 = 178.
    EXPECT_EQ(s.PicturePanel()->geometry(), QRect(1, 1, 178, 178));
    s.SetBorder(false);
    EXPECT_EQ(s.BevelOuter(), 0);
    // Without the bevel the panel also gains 1 pixel on each side and fills the whole 180.
    EXPECT_EQ(s.PicturePanel()->geometry(), QRect(0, 0, 180, 180));

    s.SetDesign(true);
    EXPECT_EQ(buttons(s), "-----");
    EXPECT_FALSE(s.ControlBar()->isEnabled());
    s.SetDesign(false);
    // Leaving design mode enables all five buttons at once, although this show has no pictures
    // listed.
    EXPECT_EQ(buttons(s), "PF<>L");
    EXPECT_TRUE(s.ControlBar()->isEnabled());
    EXPECT_TRUE(s.PicturePanel()->isEnabled());
}

// A show timer without a positive interval never ticks.
TEST_F(SlideShowTest, NoIntervalNoShow)
{
    auto s = loaded(2);
    // A QTimer with interval 0 fires on every pass of the event loop, so Open() has to leave it
    // stopped.
    s->SetInterval(0);
    s->Open();
    EXPECT_FALSE(s->IsShowing());
}

TEST_F(SlideShowTest, FullScreenTakesTheWholeScreenAndComesBack)
{
    auto s = loaded(2);
    // Tiled background and AutoSize both differ from what full screen uses, so the return can be
    // seen to restore them.
    s->SetBackImageStyle(TPicBackgroundMode::bmpTiled);
    s->SetImageStyle(QStringLiteral("AutoSize"));
    s->SetVisibleP(true);
    // The same view object becomes the window and later goes back into the panel, so this pointer
    // stays good throughout.
    TPicShow *view = s->PicShow();
    s->ToggleFullScreen();
    EXPECT_TRUE(s->IsFullScreen());
    EXPECT_TRUE(view->isWindow());
    EXPECT_EQ(view->geometry(), fakes.screen.screenRect);
    EXPECT_TRUE(view->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(view->BgMode(), TPicBackgroundMode::bmpNone);
    EXPECT_FALSE(view->AutoSize());
    EXPECT_TRUE(view->Center());
    // Asking for full screen again changes nothing.
    s->SetFullScreen(true);
    EXPECT_TRUE(view->isWindow());

    // A double click on the picture comes back.
    emit view->doubleClicked();
    EXPECT_FALSE(s->IsFullScreen());
    EXPECT_EQ(view->parentWidget(), s->PicturePanel());
    EXPECT_EQ(view->geometry(), s->PicturePanel()->rect());
    // The repeated request above must not have saved the full screen settings over the original
    // ones, or bmpNone would be found here.
    EXPECT_EQ(view->BgMode(), TPicBackgroundMode::bmpTiled);
    EXPECT_TRUE(view->AutoSize());
    // Qt hides a widget when its parent changes, so the view has to be shown again after the
    // return.
    EXPECT_FALSE(view->isHidden());
}

TEST_F(SlideShowTest, DestroyedWhileInFullScreenItsWindowGoesToo)
{
    auto s = loaded(1);
    // QPointer turns null when its object is deleted, so it can be asked safely after the show is
    // gone.
    QPointer<TPicShow> view = s->PicShow();
    s->SetFullScreen(true);
    s.reset();
    EXPECT_TRUE(view.isNull());
}

} // namespace
