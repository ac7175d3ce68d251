// The rows of the clip, the browser, the slide show, the media player and
// the Flash movie: their numbers and words, the clip's file below the CD
// root, the placeholder captions, the browser-style switch with its nested
// change events, and the pane of a slide show as a picture.
#include "objects/MyAvi.h"
#include "objects/MyBevel.h"
#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/MyMediaPlayer.h"
#include "objects/MySlideShow.h"
#include "storage/ProjectModel.h"

#include "AviSamples.h"
#include "KindRowsFixture.h"
#include "ObjectRowsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

// Fixes the object type for the slide show cases. The reader casts without a check, so the class
// name in a case has to agree with it.
const auto slide = [](auto f) { return reader<TMSlideShow>(f); };

// The texts after each reader are the stored value, the cell and the message. A number out of
// range is limited in the object while the cell keeps what was entered: Step 150 is stored as 100,
// Delay -2 as 1. Text that is no number is not stored, and the cell goes back to the old value, as
// with "abc" and 40. The last field of the name is used as the test name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Media, KindApplyRows,
    ::testing::Values(
        KindApplyCase{"StepHigh", "TMSlideShow", "Step(%)", "150", false,
                  slide([](TMSlideShow *s) { return num(s->Step()); }), "100", "150", ""},
        KindApplyCase{"StepZero", "TMSlideShow", "Step(%)", "0", false,
                  slide([](TMSlideShow *s) { return num(s->Step()); }), "0", "0", ""},
        KindApplyCase{"StepPassedOnToTheEffects", "TMSlideShow", "Step(%)", "-7", false,
                  slide([](TMSlideShow *s) { return num(s->PicShow()->Step()); }), "0", "-7", ""},
        KindApplyCase{"IntervalZero", "TMSlideShow", "Interval(ms)", "0", false,
                  slide([](TMSlideShow *s) { return num(s->ShowTimer().interval()); }), "1", "0", ""},
        KindApplyCase{"DelayPastedNegative", "TMSlideShow", "Delay", "-2", false,
                  slide([](TMSlideShow *s) { return num(s->Delay()); }), "1", "-2", ""},
        KindApplyCase{"DelayLetters", "TMSlideShow", "Delay", "abc", false,
                  slide([](TMSlideShow *s) { return num(s->Delay()); }), "40", "40", ""},
        KindApplyCase{"IntervalEmptied", "TMSlideShow", "Interval(ms)", "", false,
                  slide([](TMSlideShow *s) { return num(s->Interval()); }), "1000", "1000", ""},
        KindApplyCase{"TransitionName", "TMSlideShow", "Style", "003-Slide in from right", false,
                  slide([](TMSlideShow *s) { return num(s->Style()); }), "3", "003-Slide in from right", ""},
        KindApplyCase{"Folder", "TMSlideShow", "Pictures Folder", "\\photos", false,
                  slide([](TMSlideShow *s) { return s->CaptionLabel()->text(); }), "\\photos", "\\photos", ""},
        KindApplyCase{"FolderEmptied", "TMSlideShow", "Pictures Folder", "", false,
                  slide([](TMSlideShow *s) { return s->CaptionLabel()->text(); }), "SlideShow", "", ""},
        KindApplyCase{"BarHidden", "TMSlideShow", "ToolBars", "False", false,
                  slide([](TMSlideShow *s) { return BoolToText(s->ControlBar()->isVisibleTo(s)); }), "False",
                  "False", ""},
        KindApplyCase{"SlideBackColor", "TMSlideShow", "BackColor", "clRed", false,
                  slide([](TMSlideShow *s) { return ColorToString(s->BackColor()); }), "clRed", "clRed", ""},
        KindApplyCase{"SlideLeftSilent", "TMSlideShow", "Left", "1.5", true,
                  [](QWidget *w) { return num(w->x()); }, "20", "20", ""},
        KindApplyCase{"MediaFileSetsFilesOnly", "TMMediaPlayer", "FileName", "\\music\\song.wav", false,
                  reader<TMMediaPlayer>([](TMMediaPlayer *m) {
                      // Joins three texts so that one comparison covers them. The nothing between
                      // the two bars is FileName, which stays empty while Files and the caption
                      // take the path.
                      return m->Files() + QLatin1Char('|') + m->FileName() + QLatin1Char('|') +
                             m->CaptionLabel->text();
                  }),
                  "\\music\\song.wav||\\music\\song.wav", "\\music\\song.wav", ""},
        KindApplyCase{"VeriDedeOtherWord", "TMMediaPlayer", "VeriDede", "yes", false,
                  reader<TMMediaPlayer>([](TMMediaPlayer *m) { return BoolToText(m->VeriDede()); }), "False", "yes",
                  ""},
        KindApplyCase{"AutoRewindOn", "TMMediaPlayer", "AutoRewind", "True", false,
                  reader<TMMediaPlayer>([](TMMediaPlayer *m) { return BoolToText(m->AutoRewind()); }), "True",
                  "True", ""},
        KindApplyCase{"MediaBorderOff", "TMMediaPlayer", "Border", "False", false,
                  reader<TMMediaPlayer>([](TMMediaPlayer *m) { return num(int(m->BevelOuter())); }), "0", "False",
                  ""},
        KindApplyCase{"LoopOtherWord", "TMPFlash", "Loop", "true", false,
                  reader<TMPFlash>([](TMPFlash *f) { return BoolToText(f->Loop()); }), "False", "true", ""},
        KindApplyCase{"ClipCenterOff", "TMAvi", "Center", "False", false,
                  reader<TMAvi>([](TMAvi *a) { return BoolToText(a->Center()); }), "False", "False", ""},
        KindApplyCase{"FlashLeftSilent", "TMPFlash", "Left", "-", true, [](QWidget *w) { return num(w->x()); }, "20",
                  "20", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Adds what the media tests need beyond a page and a grid: mouse picks from a drop-down, and a
// clean start for state that lives outside the fixture, namely the root path and the counters of
// the browser-style switch.
class MediaRows : public KindRowsFixture {
public:
    void SetUp() override
    {
        KindRowsFixture::SetUp();
        savedRoot = appState().DesignerSettings.DefaultPath;
        // The counters outlive a single test, so they start from zero here and a test reads only
        // its own switches.
        browserSwitchStats() = {};
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed ASSERT in SetUp or in the test body, so a
        // root changed by one test does not reach the next.
        appState().DesignerSettings.DefaultPath = savedRoot;
        KindRowsFixture::TearDown();
    }
    // Picks `entry` from the drop-down of the row, with the mouse.
    void pick(const QString &key, const QString &entry)
    {
        // The click comes first because it makes the row current and opens its editor, for which
        // the list is then dropped down. A failed ASSERT in this helper leaves only the helper;
        // the calling test goes on.
        clickRow(key);
        grid()->openDropDown();
        QListWidget *list = grid()->dropDown();
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem *> items = list->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << entry.toStdString();
        // The click position is taken from the item's rectangle in the viewport, so an entry
        // further down the list has to be scrolled into view first.
        list->scrollToItem(items[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        ASSERT_EQ(grid()->value(rowOf(key)), entry);
    }
    QString savedRoot;
};

// ---- The slide show ----

TEST_F(MediaRows, EachKeyTypedIntoAnIntervalIsApplied)
{
    auto *show = place<TMSlideShow>(QStringLiteral("TMSlideShow"));
    select(show);
    clickRow(QStringLiteral("Interval(ms)"));
    cell()->selectAll();
    QList<int> seen;
    // The first key replaces the selected text and the others append to it, so the cell reads 1,
    // 15, 150 and 1500 in turn. The interval is read after each key to show that no Enter or
    // change of row is needed.
    for (QChar c : QStringLiteral("1500")) {
        QTest::keyClick(cell(), c.toLatin1());
        seen << show->Interval();
    }
    EXPECT_EQ(seen, (QList<int>{1, 15, 150, 1500}));
    // A numeric row: letters are swallowed with a beep.
    QTest::keyClick(cell(), 'k');
    EXPECT_EQ(fakes.sound.beeps, 1);
    EXPECT_EQ(cell()->text(), QStringLiteral("1500"));
    // Emptied, the row shows the interval again at once.
    cell()->selectAll();
    QTest::keyClick(cell(), Qt::Key_Backspace);
    EXPECT_EQ(cell()->text(), QStringLiteral("1500"));
}

TEST_F(MediaRows, WidthReachesObjectAndFrameWhenEnterIsReleased)
{
    // Starts at 180 so that the typed 120 differs from it at each check.
    auto *show = place<TMSlideShow>(QStringLiteral("TMSlideShow"), QRect(20, 20, 180, 180));
    FakeFrame *frame = frameOf(show);
    select(show);
    clickRow(QStringLiteral("Width"));
    cell()->selectAll();
    QTest::keyClicks(cell(), QStringLiteral("120"));
    EXPECT_EQ(show->width(), 180);
    // Press and release are sent apart because the new width may only arrive with the release.
    // Unlike the interval, typing alone leaves the object at 180, and so does the press.
    QTest::keyPress(cell(), Qt::Key_Return);
    EXPECT_EQ(show->width(), 180);
    EXPECT_EQ(frame->bounds.width(), 180);
    QTest::keyRelease(cell(), Qt::Key_Return);
    EXPECT_EQ(show->width(), 120);
    EXPECT_EQ(frame->bounds, show->geometry());
    // Enter applies the value without moving on to another row.
    EXPECT_EQ(grid()->row(), rowOf(QStringLiteral("Width")));
}

TEST_F(MediaRows, RenamedMediaObjectsAreOfferedByTheActionRows)
{
    auto *player = place<TMMediaPlayer>(QStringLiteral("TMMediaPlayer"));
    auto *show = place<TMSlideShow>(QStringLiteral("TMSlideShow"));
    auto *bevel = place<TMBevel>(QStringLiteral("TMBevel"));
    player->common.CommentName = QStringLiteral("MediaPlayer1");
    show->common.CommentName = QStringLiteral("SlideShow1");
    // Set before the bevel is selected, since its rows are built from the object's fields at that
    // moment.
    bevel->common.ClickAction = QStringLiteral("Play");
    ws.page.MediaObjectNames = QStringList{"MediaPlayer1", "SlideShow1"};

    // The Name row belongs to whatever is selected, so each object is selected before its rename.
    // The page's list keeps its order: each new name takes the place of the old one.
    select(player);
    change(QStringLiteral("Name"), QStringLiteral("Video"));
    select(show);
    change(QStringLiteral("Name"), QStringLiteral("Photos"));
    EXPECT_EQ(ws.page.MediaObjectNames, (QStringList{"Video", "Photos"}));

    select(bevel);
    const int target = rowOf(QStringLiteral("ObjectName"));
    // Property rows count from 1, so the row must be above 0 before its properties are read.
    ASSERT_GT(target, 0);
    EXPECT_EQ(grid()->itemProp(target).PickList, (QStringList{"Video", "Photos"}));
}

// ---- The clip ----

class ClipRows : public MediaRows {
public:
    // Writes a real clip below a temporary root, points the designer at that root, and leaves a
    // clip object selected. The object is 150 by 150 and the clip 40 by 30, so taking over the
    // clip's size shows up in the geometry.
    void SetUp() override
    {
        MediaRows::SetUp();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("clips")));
        avisample::Clip clip;
        clip.width = 40;
        clip.height = 30;
        // Two frames of 40 * 30 pixels at 3 bytes each, so 3600 bytes per frame, each filled with
        // a single value.
        clip.frames = {QByteArray(40 * 30 * 3, '\x40'), QByteArray(40 * 30 * 3, '\x80')};
        // The extension is in capitals on purpose of the lookups below: one test asks for it as
        // written, another in small letters.
        QFile file(root.filePath(QStringLiteral("clips/intro.AVI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(avisample::build(clip));
        // Closing flushes the data, so the whole clip is on disk before a test asks the inspector
        // to open it.
        file.close();
        appState().DesignerSettings.DefaultPath = root.path();
        avi = place<TMAvi>(QStringLiteral("TMAvi"), QRect(30, 40, 150, 150));
        frame = frameOf(avi);
        select(avi);
    }
    // Removes the directory when the fixture is destroyed, which is after TearDown has put the old
    // root back.
    QTemporaryDir root;
    TMAvi *avi = nullptr;
    FakeFrame *frame = nullptr;
};

TEST_F(ClipRows, AClipBelowTheRootGivesObjectAndFrameItsSize)
{
    // The path starts at the root, not at the drive. Files keeps the text as entered, while
    // FileName holds the full path of the file found.
    change(QStringLiteral("Avi File"), QStringLiteral("\\clips\\intro.AVI"));
    EXPECT_EQ(avi->Files(), QStringLiteral("\\clips\\intro.AVI"));
    EXPECT_EQ(avi->FileName(), QDir(root.path()).filePath(QStringLiteral("clips/intro.AVI")));
    // Only the size comes from the clip; the position 30, 40 stays as placed.
    EXPECT_EQ(avi->geometry(), QRect(30, 40, 40, 30));
    EXPECT_EQ(frame->bounds, avi->geometry());

    // Not a clip: both names are emptied, the cell keeps the text and the
    // frame is left where it is.
    frame->bounds = QRect(1, 2, 3, 4);
    change(QStringLiteral("Avi File"), QStringLiteral("\\clips\\intro.mpg"));
    EXPECT_EQ(avi->Files(), QString());
    EXPECT_EQ(avi->FileName(), QString());
    EXPECT_EQ(valueOf(QStringLiteral("Avi File")), QStringLiteral("\\clips\\intro.mpg"));
    // The rectangle set above matches no object, so a call to frameFollowControl would have
    // replaced it.
    EXPECT_EQ(frame->bounds, QRect(1, 2, 3, 4));
}

TEST_F(ClipRows, APathLeavingTheRootOpensNothing)
{
    QTemporaryDir outside;
    QFile::copy(root.filePath(QStringLiteral("clips/intro.AVI")), outside.filePath(QStringLiteral("far.avi")));
    // Both temporary directories are made in the same parent, so one step up from the root and
    // down into the other names the copied clip itself. The path is turned down for leaving the
    // root, not because nothing is there.
    const QString climb = QStringLiteral("\\..\\") + QDir(outside.path()).dirName() + QStringLiteral("\\far.avi");
    // Three ways out of the root: a climb through the parent, a drive letter and a network share.
    for (const QString &text : {climb, QStringLiteral("C:\\far.avi"), QStringLiteral("\\\\server\\far.avi")}) {
        SCOPED_TRACE(text.toStdString());
        // Each round first loads a good clip, so that the empty names checked below are the work
        // of the refused path and not left from the start.
        change(QStringLiteral("Avi File"), QStringLiteral("\\clips\\intro.avi")); // found without regard to case
        ASSERT_EQ(avi->size(), QSize(40, 30));
        // Moves the size away from 40 by 30, so that a refused path that still resized the object
        // would be noticed.
        avi->resize(150, 150);
        change(QStringLiteral("Avi File"), text);
        EXPECT_EQ(avi->Files(), QString());
        EXPECT_EQ(avi->FileName(), QString());
        EXPECT_EQ(avi->size(), QSize(150, 150));
        EXPECT_EQ(valueOf(QStringLiteral("Avi File")), text);
    }
}

TEST_F(ClipRows, AutoSizeSwitchedOnTakesTheClipsSize)
{
    // Switched off before the file is set; otherwise the object would take the clip's size at once
    // and the later switch would have nothing to show.
    change(QStringLiteral("AutoSize"), QStringLiteral("False"));
    change(QStringLiteral("Avi File"), QStringLiteral("\\clips\\intro.AVI"));
    EXPECT_EQ(avi->size(), QSize(150, 150));
    // Emptied so that the comparison below holds only if switching AutoSize on also makes the
    // frame follow the object.
    frame->bounds = QRect();
    change(QStringLiteral("AutoSize"), QStringLiteral("True"));
    EXPECT_EQ(avi->size(), QSize(40, 30));
    EXPECT_EQ(frame->bounds, avi->geometry());
    EXPECT_GT(frame->invalidated, 0);
}

TEST_F(ClipRows, TheClipHasOnlyCursorHintAndShowHintOfTheInteractionRows)
{
    // Row 0 holds no property, so the keys are collected from row 1. The order counts too: "Left"
    // is the ninth key and "Width" the twelfth, the same places the table test at the end of the
    // file expects.
    QStringList keys;
    for (int r = 1; r < grid()->rowCount(); ++r)
        keys << grid()->key(r);
    EXPECT_EQ(keys, (QStringList{"Name", "Avi File", "AutoSize", "Center", "Transparent", "Cursor", "Hint",
                                 "ShowHint", "Left", "Top", "Height", "Width"}));
}

// ---- The placeholders ----

TEST_F(MediaRows, AFlashCaptionShowsTheNameUntilAMovieIsSet)
{
    // With no movie set, the caption follows the name. Once a movie is set the caption shows that
    // instead, and a rename changes only the stored name. Clearing the movie brings back the name
    // of that moment, "Other", not the one from before.
    auto *flash = place<TMPFlash>(QStringLiteral("TMPFlash"));
    flash->common.CommentName = QStringLiteral("Flash1");
    select(flash);
    change(QStringLiteral("Name"), QStringLiteral("Intro"));
    EXPECT_EQ(flash->Caption(), QStringLiteral("Intro"));

    // Emptied so that the check below proves that setting a movie makes the frame follow the
    // object.
    frameOf(flash)->bounds = QRect();
    change(QStringLiteral("Movie"), QStringLiteral("\\a.swf"));
    EXPECT_EQ(flash->Movie(), QStringLiteral("\\a.swf"));
    EXPECT_EQ(flash->Caption(), QStringLiteral("\\a.swf"));
    EXPECT_EQ(frameOf(flash)->bounds, flash->geometry());
    change(QStringLiteral("Name"), QStringLiteral("Other"));
    EXPECT_EQ(flash->Caption(), QStringLiteral("\\a.swf"));
    EXPECT_EQ(flash->common.CommentName, QStringLiteral("Other"));

    // Any case of ".swf" counts; anything else clears the movie.
    change(QStringLiteral("Movie"), QStringLiteral("\\B.SWF"));
    EXPECT_EQ(flash->Movie(), QStringLiteral("\\B.SWF"));
    // The object refuses the text but the cell keeps it, so the row and the stored movie differ
    // from here on.
    change(QStringLiteral("Movie"), QStringLiteral("\\b.swx"));
    EXPECT_EQ(flash->Movie(), QString());
    EXPECT_EQ(flash->Caption(), QStringLiteral("Other"));
    EXPECT_EQ(valueOf(QStringLiteral("Movie")), QStringLiteral("\\b.swx"));
}

TEST_F(MediaRows, ABrowserCaptionShowsItsTargetOrItsName)
{
    auto *html = place<TMPHtml>(QStringLiteral("TMPHtml"));
    html->common.CommentName = QStringLiteral("Browser1");
    select(html);
    ASSERT_EQ(grid()->key(3), QStringLiteral("WebSite"));
    // Read after the selection, so that only refills caused by the typing are compared.
    const int refills = ws.comboRefills;
    clickRow(QStringLiteral("WebSite"));
    // Seven keys make seven change events, each with a longer target, and none of them may refill
    // the selector.
    QTest::keyClicks(cell(), QStringLiteral("www.a.b"));
    EXPECT_EQ(html->Files(), QStringLiteral("www.a.b"));
    EXPECT_EQ(html->Caption(), QStringLiteral("www.a.b"));
    EXPECT_EQ(ws.comboRefills, refills); // a web address does not refill
    cell()->selectAll();
    // With the whole text selected, one Backspace empties the row in a single change, and the
    // caption falls back to the name.
    QTest::keyClick(cell(), Qt::Key_Backspace);
    EXPECT_EQ(html->Files(), QString());
    EXPECT_EQ(html->Caption(), QStringLiteral("Browser1"));
    change(QStringLiteral("Name"), QStringLiteral("Help"));
    EXPECT_EQ(html->Caption(), QStringLiteral("Help"));
}

TEST_F(MediaRows, ABrowserTargetRowFollowsItsStyle)
{
    auto *html = place<TMPHtml>(QStringLiteral("TMPHtml"));
    struct Case {
        const char *style;
        const char *row3;
        ValueListEditor::EditStyle edit;
    };
    // Row 3 is the target row, named after the style. The style is compared with regard to case:
    // "website" matches none of the three, so the target row is left out and "Left" moves up to
    // row 3.
    for (const Case &c : {Case{"File", "File", ValueListEditor::EditStyle::Ellipsis},
                          Case{"Folder", "Folder", ValueListEditor::EditStyle::Ellipsis},
                          Case{"WebSite", "WebSite", ValueListEditor::EditStyle::Simple},
                          Case{"website", "Left", ValueListEditor::EditStyle::Simple}}) {
        SCOPED_TRACE(c.style);
        // The style is set on the object itself and the grid filled afterwards, so this checks how
        // rows are built, without the switch that runs when the style row is changed.
        html->SetStyle(QString::fromLatin1(c.style));
        html->SetFiles(QStringLiteral("\\doc"));
        select(html);
        EXPECT_EQ(grid()->key(3), QString::fromLatin1(c.row3));
        EXPECT_EQ(grid()->itemProp(3).Style, c.edit);
        EXPECT_FALSE(grid()->itemProp(3).ReadOnly);
        // Without a target row, row 3 holds the object's left position, which is not the text set
        // above.
        if (QString::fromLatin1(c.row3) != QLatin1String("Left")) {
            EXPECT_EQ(grid()->value(3), QStringLiteral("\\doc"));
        }
    }
    // A file target refills the selector, keeping its index.
    html->SetStyle(QStringLiteral("File"));
    select(html);
    // The fake drops the index to -1 on a refill, so finding 1 again afterwards means the
    // inspector saved it and set it back.
    ws.comboIndex = 1;
    const int refills = ws.comboRefills;
    change(QStringLiteral("File"), QStringLiteral("\\help.htm"));
    EXPECT_EQ(html->Files(), QStringLiteral("\\help.htm"));
    EXPECT_EQ(ws.comboRefills, refills + 1);
    EXPECT_EQ(ws.comboIndex, 1);
}

// ---- The browser-style switch ----

TEST_F(MediaRows, SwitchingFromFileToWebSiteRenamesAndEmptiesTheTarget)
{
    auto *html = place<TMPHtml>(QStringLiteral("TMPHtml"));
    html->common.CommentName = QStringLiteral("Browser1");
    html->SetStyle(QStringLiteral("File"));
    html->SetFiles(QStringLiteral("\\index.htm"));
    // Brings the object to the state it has after a file was entered: the caption shows the
    // target. The switch must then return it to the name.
    html->SetCaption(html->Files());
    select(html);
    ASSERT_EQ(grid()->key(3), QStringLiteral("File"));
    ASSERT_EQ(grid()->key(4), QStringLiteral("Left"));
    ws.comboIndex = 1;

    pick(QStringLiteral("Browser Style"), QStringLiteral("WebSite"));
    EXPECT_EQ(html->Style(), QStringLiteral("WebSite"));
    EXPECT_EQ(grid()->key(3), QStringLiteral("WebSite"));
    EXPECT_EQ(grid()->value(3), QString());
    EXPECT_EQ(grid()->itemProp(3).Style, ValueListEditor::EditStyle::Simple);
    EXPECT_FALSE(grid()->itemProp(3).ReadOnly);
    EXPECT_EQ(html->Files(), QString());
    EXPECT_EQ(html->Caption(), QStringLiteral("Browser1"));
    EXPECT_EQ(ws.comboIndex, 1);
    // The target row is renamed in place, not added or removed: it stays at row 3, with "Left" at
    // 4 and "Width" at 7, the last.
    EXPECT_EQ(grid()->propertyCount(), 7);

    // The renamed row is applied by its new name.
    clickRow(QStringLiteral("WebSite"));
    QTest::keyClicks(cell(), QStringLiteral("x.org"));
    EXPECT_EQ(html->Files(), QStringLiteral("x.org"));

    // The same style again only refills the selector.
    const int refills = ws.comboRefills;
    // Picking the style already set must not empty the target, as a real switch does.
    pick(QStringLiteral("Browser Style"), QStringLiteral("WebSite"));
    EXPECT_EQ(html->Files(), QStringLiteral("x.org"));
    EXPECT_EQ(grid()->value(3), QStringLiteral("x.org"));
    EXPECT_GT(ws.comboRefills, refills);

    // The nested change events settled at once.
    EXPECT_EQ(browserSwitchStats().stopped, 0);
    // The two bounds together ask for a depth of exactly 2. The counters were cleared in SetUp, so
    // they cover both picks of this test.
    EXPECT_LE(browserSwitchStats().deepest, 2);
    EXPECT_GE(browserSwitchStats().deepest, 2);
}

TEST_F(MediaRows, SwitchingToFolderGivesAnEditorRow)
{
    auto *html = place<TMPHtml>(QStringLiteral("TMPHtml"));
    // Set before the switch, so that the empty target afterwards shows that a web address is not
    // carried over to a folder.
    html->SetFiles(QStringLiteral("www.x.y"));
    select(html);
    change(QStringLiteral("Browser Style"), QStringLiteral("Folder"));
    EXPECT_EQ(grid()->key(3), QStringLiteral("Folder"));
    EXPECT_EQ(grid()->itemProp(3).Style, ValueListEditor::EditStyle::Ellipsis);
    EXPECT_EQ(html->Files(), QString());
    // The row has to be addressed by its new key; "WebSite" no longer exists in the grid after the
    // switch.
    change(QStringLiteral("Folder"), QStringLiteral("\\docs"));
    EXPECT_EQ(html->Files(), QStringLiteral("\\docs"));
    EXPECT_EQ(html->Caption(), QStringLiteral("\\docs"));
    EXPECT_EQ(browserSwitchStats().stopped, 0);
}

// ---- The pane ----

TEST_F(MediaRows, ThePaneOfASlideShowIsWrittenToTheBuildFolder)
{
    auto *show = place<TMSlideShow>(QStringLiteral("TMSlideShow"));
    show->common.CommentName = QStringLiteral("SlideShow1");
    show->SetPicPath(QStringLiteral("\\photos"));
    select(show);
    // Makes a row in the middle current, so that the picture shows a selected row too.
    grid()->setCurrentRow(rowOf(QStringLiteral("Interval(ms)")));
    // Renders the widget itself instead of copying the screen. The picture is only saved, not
    // compared with another one.
    const QImage shot = grid()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString dir = QStringLiteral(MENULOOM_BIN_DIR "/../gallery");
    // Also succeeds when the folder exists, so the test can be run again; the picture is then
    // written over the old one.
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/inspector-slideshow.png")));
}

} // namespace

// ---- The kinds without the common interaction rows ----

namespace {

// The code is what makeSelected takes to create the object, and the class name is checked against
// the result, so the two have to belong together.
struct OwnTable {
    const char *className;
    int code;
    int position; // the grid row of "Left"
};

// GoogleTest finds this through the argument's type, so it has to stay in the same namespace as
// OwnTable to be used in failure messages.
void PrintTo(const OwnTable &t, std::ostream *os) { *os << t.className; }

class OwnRowTables : public ObjectRowsTest, public ::testing::WithParamInterface<OwnTable> {};

// A fresh object of the kind shows exactly its hand-written table and
// nothing after its position rows: these kinds have no action rows.
TEST_P(OwnRowTables, FreshObjectShowsItsTable)
{
    const OwnTable &t = GetParam();
    // The class name picks the file: TMAvi reads TMAvi.rows.
    QFile file(QStringLiteral(MENULOOM_FIXTURES "/inspector/objects/") + QString::fromLatin1(t.className) +
               QStringLiteral(".rows"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QWidget *object = makeSelected(t.code);
    ASSERT_TRUE(object);
    // Made a std::string so that the texts are compared and not the two pointers.
    ASSERT_EQ(std::string(object->metaObject()->className()), t.className);
    // Collects the inspector's pick lists by name, so that a table line can name a list instead of
    // spelling out its entries.
    QHash<QString, QStringList> lists;
    for (const auto &[name, list] : inspector->lists().all())
        lists.insert(QString::fromLatin1(name), *list);
    const auto style = [](ValueListEditor::EditStyle s) {
        return s == ValueListEditor::EditStyle::Ellipsis ? "ellipsis"
               : s == ValueListEditor::EditStyle::PickList ? "picklist"
                                                           : "simple";
    };
    // Raised before use, so the first table line is held against grid row 1. Blank lines and lines
    // starting with # do not count.
    int row = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Five fields parted by tabs: key, edit style, read-only as yes or no, the name of a pick
        // list or "-" for none, and the value. An empty value still counts as a field, because
        // split keeps empty parts, but its tab must be there.
        const QStringList f = line.split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        ++row;
        // Stops at the first line beyond the grid's last row and names it, before a row that does
        // not exist is read.
        ASSERT_LE(row, grid()->propertyCount()) << "missing " << f[0].toStdString();
        SCOPED_TRACE(f[0].toStdString());
        const ValueListEditor::ItemProp prop = grid()->itemProp(row);
        EXPECT_EQ(grid()->key(row).toStdString(), f[0].toStdString());
        EXPECT_EQ(style(prop.Style), f[1].toStdString());
        EXPECT_EQ(prop.ReadOnly ? "yes" : "no", f[2].toStdString());
        // A list name the inspector does not know gives an empty list, just as "-" does.
        EXPECT_EQ(prop.PickList.join('|').toStdString(),
                  (f[3] == QLatin1String("-") ? QString() : lists.value(f[3]).join('|')).toStdString());
        EXPECT_EQ(grid()->value(row).toStdString(), f[4].toStdString());
    }
    // The loop finds rows missing from the grid; this finds rows the grid has beyond the table.
    EXPECT_EQ(row, grid()->propertyCount());
    EXPECT_EQ(grid()->key(t.position).toStdString(), "Left");
    // Left, Top, Height and Width stand together, so Width is three rows on: 9 gives 12 for the
    // clip, 4 gives 7 for the browser and the movie.
    EXPECT_EQ(grid()->key(t.position + 3).toStdString(), "Width");
}

// The class name also serves as the test name, so a class can stand here only once.
INSTANTIATE_TEST_SUITE_P(Kinds, OwnRowTables,
                         ::testing::Values(OwnTable{"TMAvi", 9, 9}, OwnTable{"TMPHtml", 7, 4},
                                           OwnTable{"TMPFlash", 20, 4}),
                         [](const auto &info) { return std::string(info.param.className); });

} // namespace
