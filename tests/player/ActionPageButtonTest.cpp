// The page buttons OK, CANCEL and SUBMIT, the click dispatch and the media
// actions.
#include "ActionTestSupport.h"

#include "objects/MyButton.h"
#include "objects/MyCheckBox.h"
#include "objects/MyEdit.h"
#include "objects/MyLabel.h"
#include "objects/MyRadioButton.h"
#include "player/MouseFeedback.h"
#include "player/PageImage.h"

#include <QTest>
#include <QTimer>

namespace {

class PageButtonTest : public PlayerPageTest {
protected:
    // The press carries an action that would open a web site and has its close flag set. Should
    // the button type fail to take over, a shell call gives it away.
    void press(const char *type) { run(QStringLiteral("Visit Website"), QStringLiteral("x"), true, QString(),
                                       QString::fromLatin1(type)); }
    void submit() { press("Submit"); }
    // An edit expecting the designer's default text.
    TMEdit *newEdit()
    {
        auto *edit = new TMEdit(form.get());
        edit->AccurateText = QStringLiteral("Kiv");
        return edit;
    }
    // Turns the icons into words, so that a test can compare a whole series of boxes in one check,
    // in the order they were shown.
    QStringList boxIcons() const
    {
        QStringList icons;
        for (const seams::ShownBox &b : fakes.boxes.shown)
            icons << (b.icon == seams::Icon::Error ? "error" : "other");
        return icons;
    }
};

// The first four fields set up the press and the last three hold what it must lead to.
struct ButtonCase {
    const char *tab;
    int staytime;
    bool clickContinue;
    const char *type;
    // Compared only for exit pages with no stay time and no click to continue; in the other rows
    // the value just sets the starting flag.
    bool exitConfirmed;
    bool accepted;
    // 1 when the press must request the end of the program, 0 when it must not.
    int ends;
};

TEST_F(PageButtonTest, OkAndCancelCloseAcceptAndEndByPage)
{
    // OK accepts on every page listed, Cancel on none. Whether the program ends depends on the
    // page: on an exit page with stay time 0 and no click to continue, OK ends it and Cancel keeps
    // it running. With a stay time of 5 or with click to continue, the exit page behaves like the
    // others: OK goes on and Cancel ends the program. The mixed spellings show that the type
    // ignores case.
    const ButtonCase cases[] = {
        {"MainPage", 0, false, "Ok", false, true, 0},
        {"AgreementPage", 0, false, "OK", false, true, 0},
        {"ExitPage", 0, false, "ok", true, true, 1},
        {"ExitPage", 5, false, "Ok", false, true, 0},
        {"ExitPage", 0, true, "Ok", false, true, 0},
        {"ExitPage", 0, false, "Cancel", false, false, 0},
        {"ExitPage", 5, false, "CANCEL", false, false, 1},
        {"ExitPage", 0, true, "cancel", false, false, 1},
        {"AgreementPage", 0, false, "Cancel", false, false, 1},
        {"MainPage", 0, false, "Cancel", false, false, 1},
    };
    for (const ButtonCase &c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.type + " stay " + std::to_string(c.staytime));
        form->PageData().TabName = QString::fromLatin1(c.tab);
        form->PageData().Staytime = c.staytime;
        form->PageData().ClickContinue = c.clickContinue;
        // Starts from the opposite of the expected value, so the check passes only if the press
        // really writes the flag.
        form->ExitConfirmed = !c.exitConfirmed;
        closes->closes = 0;
        // A quit requested by the previous row must not leak into this one. The empty quit goes in
        // after the reset, so that a request is only recorded and the test process lives on.
        resetSequenceEnvironment();
        sequenceEnvironment().quit = [](int) {};

        press(c.type);

        EXPECT_EQ(closes->closes, 1);
        EXPECT_EQ(form->SecurityPassed, c.accepted);
        EXPECT_EQ(form->AgreementAccepted, c.accepted);
        // Only this kind of exit page asks a question that OK confirms and Cancel denies, so the
        // flag is compared for these rows alone.
        if (QString::fromLatin1(c.tab) == "ExitPage" && c.staytime == 0 && !c.clickContinue) {
            EXPECT_EQ(form->ExitConfirmed, c.exitConfirmed);
        }
        EXPECT_EQ(quitRequested(), c.ends == 1);
        EXPECT_TRUE(fakes.shell.calls.isEmpty()); // a page button never runs its action
    }
}

TEST_F(PageButtonTest, AnUntickedNeededCheckBoxKeepsThePageWithItsBox)
{
    auto *check = new TMCheckBox(form.get());
    auto *free = new TMRadioButton(form.get());
    // This radio button stays unticked throughout, yet it must not block the page, because it does
    // not need a check.
    free->NeedCheck = false;
    submit();
    EXPECT_EQ(boxTexts(), QStringList{"Please select the check box. / Invalid"});
    EXPECT_EQ(boxIcons(), QStringList{"error"});
    EXPECT_EQ(closes->closes, 0);
    EXPECT_FALSE(form->SecurityPassed);

    // Ticking the one needed box is enough: the second submit closes the page and accepts it.
    check->setChecked(true);
    submit();
    EXPECT_EQ(closes->closes, 1);
    EXPECT_TRUE(form->SecurityPassed);
    EXPECT_TRUE(form->AgreementAccepted);
}

TEST_F(PageButtonTest, TheFirstFailingObjectInControlOrderSpeaks)
{
    TMEdit *edit = newEdit();
    edit->setText(QStringLiteral("wrong"));
    // Both objects fail at the first submit, but only the edit's box may appear: the check stops
    // at the first failure. Once the edit is right, the radio button is the next to speak.
    new TMRadioButton(form.get()); // unticked, after the edit
    submit();
    EXPECT_EQ(boxTexts(), QStringList{"Invalid text, please retry.. / Invalid"});
    edit->setText(QStringLiteral("Kiv"));
    // Forgets the first box, so the next comparison sees only what the second submit shows.
    fakes.boxes.shown.clear();
    submit();
    EXPECT_EQ(boxTexts(), QStringList{"Please select the radio button. / Invalid"});
    EXPECT_FALSE(form->SecurityPassed); // a passing edit before does not pass the page
    EXPECT_EQ(closes->closes, 0);
}

TEST_F(PageButtonTest, WrongTextsAreCountedAgainstRetryTimeThenTheProgramEnds)
{
    TMEdit *edit = newEdit();
    // Two wrong texts are allowed to be retried; the third one ends the program.
    edit->RetryTime = 2;
    edit->setText(QStringLiteral("kiv")); // the case counts
    const QString retry = QStringLiteral("Invalid text, please retry.. / Invalid");

    submit();
    submit();
    EXPECT_EQ(boxTexts(), (QStringList{retry, retry}));
    EXPECT_EQ(closes->closes, 0);
    EXPECT_FALSE(quitRequested());

    // The third wrong text exceeds RetryTime 2: the box changes its wording, the page closes and
    // the end is requested, still without passing the page.
    submit();
    EXPECT_EQ(boxTexts(), (QStringList{retry, retry, "Invalid text, exit. / Invalid"}));
    EXPECT_EQ(boxIcons(), (QStringList{"error", "error", "error"}));
    EXPECT_EQ(closes->closes, 1);
    EXPECT_TRUE(quitRequested());
    EXPECT_FALSE(form->SecurityPassed);
}

TEST_F(PageButtonTest, TheRetryCountStartsAgainAtEveryShowing)
{
    TMEdit *edit = newEdit();
    // With RetryTime 1 the second wrong submit within one showing would end the program. The
    // showing in between starts the count again, so the second submit is a first failure once more
    // and the third is the one that ends it.
    edit->RetryTime = 1;
    submit();
    form->show(); // a new showing
    form->hide();
    submit();
    EXPECT_EQ(fakes.boxes.shown.size(), 2);
    EXPECT_FALSE(quitRequested());
    submit();
    EXPECT_TRUE(quitRequested());
}

TEST_F(PageButtonTest, WithoutRetryTimeWrongTextsNeverEndTheProgram)
{
    // RetryTime keeps its default here, and even five failures in a row only repeat the box and
    // leave the page open.
    TMEdit *edit = newEdit();
    edit->setText(QStringLiteral("nope"));
    for (int i = 0; i < 5; ++i)
        submit();
    EXPECT_EQ(fakes.boxes.shown.size(), 5);
    EXPECT_FALSE(quitRequested());
    EXPECT_EQ(closes->closes, 0);
}

TEST_F(PageButtonTest, ARightTextPassesWhateverItsRetryTime)
{
    form->PageData().TabName = QStringLiteral("SecurityPage");
    TMEdit *edit = newEdit();
    // The retry limit concerns wrong texts only; a right text at the first try passes without a
    // box.
    edit->RetryTime = 3;
    edit->AccurateText = QStringLiteral("Open Sesame");
    edit->setText(QStringLiteral("Open Sesame"));
    submit();
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(closes->closes, 1);
    EXPECT_TRUE(form->SecurityPassed);
}

TEST_F(PageButtonTest, SubmitWithoutInputsClosesWithoutPassing)
{
    // The page has no input that could confirm anything, so it closes but does not count as
    // passed. A security page without inputs would not let the user through by this button.
    submit();
    EXPECT_EQ(closes->closes, 1);
    EXPECT_FALSE(form->SecurityPassed);
}

TEST_F(PageButtonTest, ClickingAButtonRunsItsActionByItsButtonType)
{
    auto *button = new TMButton(form.get());
    button->common.ClickAction = QStringLiteral("Visit Website");
    button->common.Files = QStringLiteral("example.com");
    // The lower case spelling has to work on a real button as well, not only when the type is
    // passed to the action directly.
    button->SetButtomType(QStringLiteral("submit"));
    WireObjectEvents(*form);
    button->click();
    EXPECT_TRUE(fakes.shell.calls.isEmpty());
    EXPECT_EQ(closes->closes, 1);

    // The button is not wired again after this change, so its type must be read at the click and
    // not at the wiring.
    button->SetButtomType(QStringLiteral("Normal"));
    button->click();
    ASSERT_EQ(fakes.shell.calls.size(), 1);
    EXPECT_EQ(fakes.shell.calls[0].target, "http://example.com");
}

TEST_F(PageButtonTest, ClickClickRunsTheClickOfDirectChildrenOnly)
{
    auto *label = new TMLabel(form.get());
    label->common.ClickAction = QStringLiteral("Send Email");
    label->common.Files = QStringLiteral("a@b.c");
    label->common.Close = true;
    // A child of the label is only a grandchild of the form, and the stranger has no tie to it at
    // all. Neither may trigger anything, not even the action of the label around the inner widget.
    auto *inner = new QWidget(label);
    QWidget stranger;

    form->ClickClick(inner);
    form->ClickClick(&stranger);
    EXPECT_TRUE(fakes.shell.calls.isEmpty());

    form->ClickClick(label);
    ASSERT_EQ(fakes.shell.calls.size(), 1);
    EXPECT_EQ(fakes.shell.calls[0].target, "mailto:a@b.c");
    EXPECT_EQ(closes->closes, 1);
}

TEST_F(PageButtonTest, ClickingAMediaPlayersVideoRunsItsClickOnce)
{
    for (int i = 0; i < 10; ++i) {
        auto *sibling = new TMLabel(form.get());
        sibling->common.ClickAction = QStringLiteral("Visit Website");
        sibling->common.Files = QStringLiteral("sibling");
    }
    auto *player = new StandInMediaPlayer(form.get());
    player->setGeometry(10, 10, 60, 40);
    player->common.ClickAction = QStringLiteral("Visit Website");
    player->common.Files = QStringLiteral("video-click");
    form->show();
    WireObjectEvents(*form);
    // Wiring twice must not connect twice; otherwise one click would make two shell calls and the
    // size check would fail.
    WireObjectEvents(*form); // every showing wires again

    // The click lands on the panel inside the player, not on the player itself, and still has to
    // run the player's action.
    QTest::mouseClick(player->findChild<QWidget *>(QStringLiteral("DisplayPanel")), Qt::LeftButton);
    ASSERT_EQ(fakes.shell.calls.size(), 1);
    EXPECT_EQ(fakes.shell.calls[0].target, "http://video-click");
}

TEST_F(PageButtonTest, BackgroundClicksContinueOnlySplashAndExitPagesThatAskForIt)
{
    struct Case {
        const char *tab;
        bool clickContinue;
        int closes;
    };
    // Here the page name must match in case as well: "splashpage" does not continue, unlike the
    // button types, which ignore case.
    const Case cases[] = {{"SplashPage", true, 1}, {"ExitPage", true, 1}, {"SplashPage", false, 0},
                          {"MainPage", true, 0}, {"splashpage", true, 0}};
    form->show();
    WireObjectEvents(*form);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        form->PageData().TabName = QString::fromLatin1(c.tab);
        form->PageData().ClickContinue = c.clickContinue;
        // Restarted for every row to show that the timer stops together with a close and runs on
        // when the click is ignored.
        form->Timer1->start();
        closes->closes = 0;
        QTest::mouseClick(form->ImageDesign, Qt::LeftButton);
        EXPECT_EQ(closes->closes, c.closes);
        EXPECT_EQ(form->Timer1->isActive(), c.closes == 0);
        // A closing row may have hidden the form, and the next click needs a visible one.
        form->show();
    }
    form->Timer1->stop();
}

TEST_F(PageButtonTest, InThePreviewABackgroundClickClosesAWindowWithoutParent)
{
    appState().Role = AppRole::Designer;
    form->setDesignTime(true);
    form->ImageClick(form->ImageDesign);
    EXPECT_EQ(closes->closes, 1);
    QWidget holder;
    // Once the form sits inside another widget, the same click must leave it open, so the count
    // stays at 1.
    form->setParent(&holder);
    form->ImageClick(form->ImageDesign);
    EXPECT_EQ(closes->closes, 1);
    // The holder dies at the end of this test and would delete its children. The fixture owns the
    // form too, so it has to be taken out first or it would be deleted twice.
    form->setParent(nullptr);
}

// ------------------------------------------------------------- media

struct MediaCase {
    const char *action;
    // For a media player this says whether its file is on the disc, for a slide show whether it
    // has a picture path.
    bool exists;
    bool playing;
    // The operations expected on the object, in the order they must run.
    QStringList ran;
};

TEST_F(PageButtonTest, MediaActionsDriveEveryPlayerOfThatName)
{
    make(QStringLiteral("clip.avi"));
    // Play closes what is open before it plays, and First/Back does the same to start over. Stop
    // acts only on a playing player. Pause needs the file to exist, whatever the playing flag
    // says. Next and Last/Step have no effect on a player, and Full Screen works even when the
    // file is gone.
    const MediaCase cases[] = {
        {"Play", true, false, {"ClosePlay", "Play"}},
        {"Play", false, false, {}},
        {"Stop", true, true, {"ClosePlay"}},
        {"Stop", true, false, {}},
        {"Pause", true, true, {"Pause"}},
        {"Pause", false, true, {}},
        {"Previous", true, false, {"Previous"}},
        {"Next", true, true, {}},
        {"First/Back", true, true, {"ClosePlay", "Play"}},
        {"Last/Step", true, false, {}},
        {"Full Screen", false, false, {"ToggleFullScreen"}},
    };
    auto *player = new StandInMediaPlayer(form.get());
    player->common.CommentName = QStringLiteral("Video");
    auto *twin = new StandInMediaPlayer(form.get());
    // The twin differs only in the case of its name, so both must obey "video" while the third
    // player stays untouched.
    twin->common.CommentName = QStringLiteral("VIDEO");
    auto *other = new StandInMediaPlayer(form.get());
    other->common.CommentName = QStringLiteral("Other");
    for (const MediaCase &c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.exists ? " exists" : "") + (c.playing ? " playing" : ""));
        for (StandInMedia *p : {static_cast<StandInMedia *>(player), static_cast<StandInMedia *>(twin),
                                static_cast<StandInMedia *>(other)}) {
            p->ran.clear();
            // The second file is not created by this test, so it stands for a path that leads
            // nowhere.
            p->Files = c.exists ? QStringLiteral("\\clip.avi") : QStringLiteral("\\gone.avi");
            p->MPlaying = c.playing;
        }
        run(QString::fromLatin1(c.action), QStringLiteral("video"));
        EXPECT_EQ(player->ran, c.ran);
        EXPECT_EQ(twin->ran, c.ran);
        EXPECT_TRUE(other->ran.isEmpty());
    }
    player->Files.clear();
    player->ran.clear();
    run(QStringLiteral("Play"), QStringLiteral("Video"));
    EXPECT_TRUE(player->ran.isEmpty()); // without a file the player is skipped
}

TEST_F(PageButtonTest, MediaActionsDriveSlideShows)
{
    // A slide show has no pause of its own, so Pause and Stop both stop it. First/Back shows the
    // first picture and then opens the show again, while Last/Step takes two steps in the given
    // order. Unlike a player, a show without a picture path ignores Full Screen too. The playing
    // column plays no part here.
    const MediaCase cases[] = {
        {"Play", true, false, {"Open"}},
        {"Stop", true, false, {"Stop"}},
        {"Pause", true, false, {"Stop"}},
        {"Previous", true, false, {"ShowPriorImage"}},
        {"Next", true, false, {"ShowNextImage"}},
        {"First/Back", true, false, {"ShowFirstImage", "Open"}},
        {"Last/Step", true, false, {"ShowLastImage", "ShowNextImage"}},
        {"Full Screen", true, false, {"ToggleFullScreen"}},
        {"Full Screen", false, false, {}},
    };
    auto *show = new StandInSlideShow(form.get());
    show->common.CommentName = QStringLiteral("Slides");
    for (const MediaCase &c : cases) {
        SCOPED_TRACE(c.action);
        show->ran.clear();
        // The test does not create this folder: a path that is not empty is enough for the
        // operations to run.
        show->PicPath = c.exists ? QStringLiteral("\\pictures\\") : QString();
        run(QString::fromLatin1(c.action), QStringLiteral("slides"));
        EXPECT_EQ(show->ran, c.ran);
    }
}

TEST_F(PageButtonTest, AClassMaySupplyItsOwnMediaOperations)
{
    // Static, so the lambda can reach it without a capture; cleared because it would keep its
    // contents if the test were repeated in one process.
    static QStringList supplied;
    supplied.clear();
    registerMediaOperation("StandInSlideShow", [](QObject *, const char *operation) {
        supplied << QString::fromLatin1(operation);
        return true;
    });
    auto *show = new StandInSlideShow(form.get());
    show->common.CommentName = QStringLiteral("Slides");
    run(QStringLiteral("Last/Step"), QStringLiteral("Slides"));
    // The registration goes by class name and outlives this test. Left in place, it would take
    // over the slide shows of later tests.
    registerMediaOperation("StandInSlideShow", nullptr);
    EXPECT_EQ(supplied, (QStringList{"ShowLastImage", "ShowNextImage"}));
    EXPECT_TRUE(show->ran.isEmpty());
}

TEST_F(PageButtonTest, AnEmptyNameDrivesNoMedia)
{
    // The show is given no name, and the action names none either. Two empty names must not count
    // as a match, or a nameless Play would start every unnamed object.
    auto *show = new StandInSlideShow(form.get());
    run(QStringLiteral("Play"), QString());
    EXPECT_TRUE(show->ran.isEmpty());
}

} // namespace
