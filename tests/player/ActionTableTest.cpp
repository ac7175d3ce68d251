// The actions by name, with and without their files and close flag, as the
// seams see them.
#include "ActionTestSupport.h"

#include <QApplication>
#include <QUrl>

namespace {

// One row is one run: the first four fields are its input, the last three what the fakes must have
// recorded afterwards.
struct ActionCase {
    const char *name;
    // Written as a menu stores it, with backslashes; a leading one stands for the base folder.
    const char *file;
    const char *make; // created below the base folder first ("" none; ending "/" a folder)
    bool closeAfter;
    const char *call;  // expected shell call "kind target" ({} base folder) or ""
    const char *box;   // expected box "text / caption" or ""
    // Also tells whether the page must end up accepted, since closing after an action sets both
    // flags.
    int closes;
};

// Names ignore case and some have a short form such as "PRINTFILE", but "Nonee" and "Print Files"
// match nothing and do nothing. File paths are found whatever their case: "\Docs\README.TXT" opens
// docs/readme.txt. A missing file with an extension gets the box, while "\nothing" without one is
// handed on like a folder. Opening a folder this way ignores the close flag; Browse Cd/Folder
// obeys it. A failed action never closes the page.
const ActionCase kCases[] = {
    {"Open File/Run Program", "\\readme.txt", "readme.txt", true, "open {}/readme.txt", "", 1},
    {"open file/run program", "\\readme.txt", "readme.txt", false, "open {}/readme.txt", "", 0},
    {"Open File/Run Program", "\\Docs\\README.TXT", "docs/readme.txt", true, "open {}/docs/readme.txt", "", 1},
    {"Open File/Run Program", "\\missing.txt", "", true, "", "This appointed file not fond. / ERROR", 0},
    {"Open File/Run Program", "\\docs", "docs/", true, "open {}/docs", "", 0},
    {"Open File/Run Program", "\\nothing", "", true, "open {}/nothing", "", 0},
    {"Open File/Run Program", "\\..\\outside.txt", "", false, "", "This appointed file not fond. / ERROR", 0},
    {"Print File", "\\readme.txt", "readme.txt", true, "print {}/readme.txt", "", 1},
    {"PRINTFILE", "\\missing.txt", "", true, "", "This appointed file not fond. / ERROR", 0},
    {"Browse Cd/Folder", "\\docs", "docs/", true, "open {}/docs", "", 1},
    {"browsecd", "\\", "", false, "open {}", "", 0},
    {"Visit Website", "http:\\\\example.com\\a", "", true, "url http://example.com/a", "", 1},
    {"OpenUrl", "www.example.com", "", false, "url http://www.example.com", "", 0},
    {"Visit Website", "localhost:8000/page.html", "", false, "url http://localhost:8000/page.html", "", 0},
    {"Visit Website", "https://example.com/a b?q=1", "", false, "url https://example.com/a%20b?q=1", "", 0},
    {"Send Email", "me@example.com", "", true, "url mailto:me@example.com", "", 1},
    {"SENDEMAIL", "me@example.com", "", false, "url mailto:me@example.com", "", 0},
    {"Show Message", "Hello there", "", true, "", "Hello there / My Menu", 1},
    {"Play Sound", "\\missing.wav", "", true, "", "This appointed file not fond. / ERROR", 0},
    {"None", "\\readme.txt", "readme.txt", true, "", "", 0},
    {"Nonee", "\\readme.txt", "readme.txt", true, "", "", 0},
    {"Print Files", "\\readme.txt", "readme.txt", true, "", "", 0},
    {"", "\\readme.txt", "readme.txt", true, "", "", 0},
};

class ActionTableTest : public PlayerPageTest {};

TEST_F(ActionTableTest, EachNameCallsItsSeamShowsItsBoxAndClosesAsAsked)
{
    // All rows share one form and one base folder. Files made for earlier rows stay, so a row that
    // expects a missing file needs a name that no row creates.
    for (const ActionCase &c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.file);
        // The fakes collect over the whole test, so each row starts them afresh and then compares
        // complete lists. An extra call or box fails as surely as a missing one.
        fakes.shell.calls.clear();
        fakes.boxes.shown.clear();
        closes->closes = 0;
        // Tests the first character, so an empty string means that nothing has to be created.
        if (*c.make)
            make(QString::fromLatin1(c.make));

        run(QString::fromLatin1(c.name), QString::fromLatin1(c.file), c.closeAfter);

        QStringList calls;
        for (const seams::ShellCall &call : fakes.shell.calls)
            calls << call.kind + QLatin1Char(' ') + call.target;
        // The base folder is a new temporary one in each run, so the table holds "{}" and the real
        // path goes in here. The row for "\" expects "open {}", which is the base folder with no
        // slash at its end.
        const QString expected = QString::fromLatin1(c.call).replace(QStringLiteral("{}"), base.path());
        EXPECT_EQ(calls, expected.isEmpty() ? QStringList() : QStringList{expected});
        // An empty text in the table means no box at all, not a box without text.
        EXPECT_EQ(boxTexts(), *c.box ? QStringList{QString::fromLatin1(c.box)} : QStringList());
        EXPECT_EQ(closes->closes, c.closes);
        // Closing after an action accepts the page.
        EXPECT_EQ(form->SecurityPassed, c.closes == 1);
        EXPECT_EQ(form->AgreementAccepted, c.closes == 1);
    }
}

// What would leave the disc is refused with the missing-file box; what is
// no web site or no mail address the program may hand over with a box that
// names it: nothing is handed to the desktop and the page stays, whatever
// its close flag says.
TEST_F(ActionTableTest, WhatLeavesTheDiscOrIsNoSiteOrMailIsRefusedWithABox)
{
    // A second temporary folder plays the place outside the disc. Its file and folder really
    // exist, so a refusal cannot be explained by something missing.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QDir().mkpath(outside.filePath(QStringLiteral("docs")));
    QFile evil(outside.filePath(QStringLiteral("evil.sh")));
    ASSERT_TRUE(evil.open(QIODevice::WriteOnly));
    evil.write("#!/bin/sh\n");
    evil.close();
    // Links on the disc that point out of it.
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sh"), at(QStringLiteral("sh"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("docs")), at(QStringLiteral("outdocs"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("evil.sh")), at(QStringLiteral("setup.sh"))));
    // The same words as for a missing file, so the box does not tell the user whether anything
    // exists outside the base folder.
    const QString notFound = QStringLiteral("This appointed file not fond.");
    const QString notWeb = QStringLiteral("\"%1\" cannot be opened: it is not a web address (http, https or ftp).");
    const QString notMail = QStringLiteral("\"%1\" cannot be opened: it is not a mail address.");
    const QString attaches =
        QStringLiteral("\"%1\" cannot be opened: a mail address may not ask the mail program to attach files.");
    struct Case {
        const char *name;
        QString file;
        QString box; // its text; "%1" stands for the file argument
    };
    // The file rows leave the base folder in two ways, through ".." in the path and through a link
    // that lies inside it but points out. The web rows cover schemes other than http, https and
    // ftp as well as an empty address. In the mail rows "%61ttach" decodes to "attach" at once,
    // while "%2526" needs two rounds: first "%26", then "&".
    const Case cases[] = {
        {"Open File/Run Program", QStringLiteral("\\sh"), notFound},
        {"Open File/Run Program", QStringLiteral("\\outdocs"), notFound},
        {"Open File/Run Program", QStringLiteral("\\setup.sh"), notFound},
        {"Open File/Run Program", QStringLiteral("\\.."), notFound},
        {"Browse Cd/Folder", QStringLiteral("\\.."), notFound},
        {"BrowseCd", QStringLiteral("\\outdocs"), notFound},
        {"Browse Cd/Folder", QStringLiteral("\\..\\") + QDir(outside.path()).dirName(), notFound},
        {"Print File", QStringLiteral("\\setup.sh"), notFound},
        {"Play Sound", QStringLiteral("\\sh"), notFound},
        {"Visit Website", QStringLiteral("file:///tmp/outside/evil.sh"), notWeb},
        {"Visit Website", QUrl::fromLocalFile(outside.filePath(QStringLiteral("evil.sh"))).toString(), notWeb},
        {"Visit Website", QStringLiteral("javascript:alert(1)"), notWeb},
        {"Visit Website", QStringLiteral("mailto:me@example.com"), notWeb},
        {"OpenUrl", QStringLiteral("smb://server/share"), notWeb},
        {"Visit Website", QString(), notWeb},
        {"Send Email", QString(), notMail},
        // An attachment wherever it stands: after "?", after "&" alone,
        // after ";", in any case, percent-encoded once or twice.
        {"SendEmail", QStringLiteral("me@example.com?attach=/etc/passwd"), attaches},
        {"Send Email", QStringLiteral("me@example.com?subject=Hi&Attachment=%2Fhome"), attaches},
        {"Send Email", QStringLiteral("a@b.c&attach=/etc/passwd"), attaches},
        {"Send Email", QStringLiteral("a@b.c;ATTACH=/etc/passwd"), attaches},
        {"Send Email", QStringLiteral("a@b.c?%61ttach=/etc/passwd"), attaches},
        {"Send Email", QStringLiteral("a@b.c%3Fattach%3D%2Fetc%2Fpasswd"), attaches},
        {"Send Email", QStringLiteral("a@b.c%2526attachment%253D%252Fetc%252Fpasswd"), attaches},
        {"Send Email", QStringLiteral("a@b.c?subject=x&%20attach =/etc/passwd"), attaches},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.file.toStdString());
        fakes.shell.calls.clear();
        fakes.boxes.shown.clear();
        closes->closes = 0;
        // The close flag is set for every row, so a page that stays open shows that the refusal
        // comes before the flag.
        run(QString::fromLatin1(c.name), c.file, true);
        EXPECT_TRUE(fakes.shell.calls.isEmpty()) << fakes.shell.calls.value(0).target.toStdString();
        // The missing-file text has no place for the argument, and QString::arg warns when it
        // finds none, so it is called only for texts with "%1". The inserted text is not searched
        // again, so percent signs in the argument do no harm.
        const QString text = c.box.contains(QLatin1String("%1")) ? c.box.arg(c.file) : c.box;
        EXPECT_EQ(boxTexts(), QStringList{text + QStringLiteral(" / ERROR")});
        // A hard stop, because the next line indexes the list and must not run on an empty one.
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
        EXPECT_EQ(closes->closes, 0);
    }
    // What stays on the disc or is a web site or a mail address goes on.
    struct Allowed {
        const char *name;
        QString file;
    };
    // The other side of each rule: an upper case scheme, ftp, a harmless mail header, an address
    // that merely begins with the letters of "attach", and the base folder itself, which counts as
    // inside.
    const Allowed allowed[] = {
        {"Visit Website", QStringLiteral("ftp://ftp.example.com/pub")},
        {"Visit Website", QStringLiteral("HTTPS://example.com")},
        {"Send Email", QStringLiteral("me@example.com?subject=Hello")},
        // The letters alone, in the address itself, ask for nothing.
        {"Send Email", QStringLiteral("attacher@example.com")},
        {"Browse Cd/Folder", QStringLiteral("\\")},
    };
    for (const Allowed &c : allowed) {
        SCOPED_TRACE(std::string(c.name) + " " + c.file.toStdString());
        fakes.shell.calls.clear();
        fakes.boxes.shown.clear();
        run(QString::fromLatin1(c.name), c.file);
        // Only the number of calls matters here; the exact targets are compared in the table test
        // above.
        EXPECT_EQ(fakes.shell.calls.size(), 1);
        EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    }
}

TEST_F(ActionTableTest, BoxIconsAreErrorForMissingFilesAndInformationForMessages)
{
    run(QStringLiteral("Print File"), QStringLiteral("\\missing.txt"));
    run(QStringLiteral("Show Message"), QStringLiteral("Hi"));
    // The boxes are compared by position, in the order of the two runs, so there must be exactly
    // two.
    ASSERT_EQ(fakes.boxes.shown.size(), 2);
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
    EXPECT_EQ(fakes.boxes.shown[1].icon, seams::Icon::Information);
}

TEST_F(ActionTableTest, AProgramStartsWithItsArgumentsInTheBaseFolderWithoutAShell)
{
    // The blank and the semicolon would split this name if the command went through a shell. It
    // has to arrive whole as the target.
    const QString program = make(QStringLiteral("My Prog;x"), "#!/bin/sh\nexit 0\n");
    // The owner's executable bit is needed for a start; without it the program would be refused
    // with a box.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    run(QStringLiteral("Open File/Run Program"), QStringLiteral("\\My Prog;x"), false,
        QStringLiteral("-a \"b c\""));

    ASSERT_EQ(fakes.shell.calls.size(), 1);
    const seams::ShellCall &call = fakes.shell.calls[0];
    EXPECT_EQ(call.kind, "run");
    EXPECT_EQ(call.target, base.path() + QStringLiteral("/My Prog;x"));
    // The quotes group "b c" into one argument and are gone from the result.
    EXPECT_EQ(call.arguments, (QStringList{"-a", "b c"}));
    // The program runs in the base folder, so relative paths it uses start from there and not from
    // the player's own folder.
    EXPECT_EQ(call.workingFolder, base.path());
}

TEST_F(ActionTableTest, ADocumentMarkedExecutableIsOpenedNotRun)
{
    const QString doc = make(QStringLiteral("notes.txt"), "plain text");
    // Some file systems show every file as executable, so the bit alone must not turn a text file
    // into a program. The parameter "-x" does not change that either.
    QFile::setPermissions(doc, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    run(QStringLiteral("Open File/Run Program"), QStringLiteral("\\notes.txt"), false, QStringLiteral("-x"));
    ASSERT_EQ(fakes.shell.calls.size(), 1);
    EXPECT_EQ(fakes.shell.calls[0].kind, "open");
}

// A program without its executable bit (a copy that lost it, a disc without
// file modes) is neither run nor handed to the desktop's opener, which would
// open a script in an editor: the user is told why it does not start.
TEST_F(ActionTableTest, AProgramNotMarkedExecutableIsRefusedWithABox)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // One script and one binary without an extension. The literal is split after \x7f because a
    // hex escape takes all hex digits that follow, and the E of "ELF" is one. The length 7 counts
    // the first byte, the three letters and the three bytes after them.
    const Case cases[] = {{"setup.sh", "#!/bin/sh\nexit 0\n"}, {"tool", QByteArray("\x7f" "ELF\x02\x01\x01", 7)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakes.shell.calls.clear();
        fakes.boxes.shown.clear();
        const QString program = make(QString::fromLatin1(c.name), c.bytes);
        // Sets the mode without any executable bit explicitly, so the outcome does not hang on the
        // default mode of new files.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
        run(QStringLiteral("Open File/Run Program"), QStringLiteral("\\") + QString::fromLatin1(c.name), true);
        EXPECT_TRUE(fakes.shell.calls.isEmpty());
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        // The box names the bare file, without the leading backslash or the base folder.
        EXPECT_EQ(fakes.boxes.shown[0].text,
                  QStringLiteral("The program \"%1\" cannot be started because it is not marked as executable.")
                      .arg(QString::fromLatin1(c.name)));
        EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("ERROR"));
        EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
        // The page stays: the user may pick another button.
        EXPECT_EQ(closes->closes, 0);
    }
}

TEST_F(ActionTableTest, InTheDesignerEveryActionOnlyShowsTheDesignTimeBox)
{
    appState().Role = AppRole::Designer;
    form->setDesignTime(true);
    make(QStringLiteral("readme.txt"));
    const QString notice = QStringLiteral("The Start Action and Click Action is disabled at design time! / Information");

    // Four runs but only three notices. The file action, the start action Exit/Close and the OK
    // button each show one; the action "none" shows nothing, and its Cancel type neither closes
    // the window nor ends the program.
    run(QStringLiteral("Open File/Run Program"), QStringLiteral("\\readme.txt"), true);
    form->RunAction(QStringLiteral("Exit/Close"), QString(), QString(), true, QStringLiteral("Normal"),
                    form->Auto2, true);
    run(QStringLiteral("Visit Website"), QStringLiteral("x"), true, QString(), QStringLiteral("Ok"));
    run(QStringLiteral("none"), QString(), true, QString(), QStringLiteral("Cancel"));

    EXPECT_EQ(boxTexts(), (QStringList{notice, notice, notice}));
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Information);
    EXPECT_TRUE(fakes.shell.calls.isEmpty());
    EXPECT_EQ(closes->closes, 0);
    EXPECT_FALSE(quitRequested());
}

TEST_F(ActionTableTest, PlaySoundTogglesTheWindowsPlayer)
{
    const QString wav = make(QStringLiteral("sounds/tune.wav"));
    // Each run of the same sound on the same player flips its state: the first plays, the second
    // stops, the third plays again from the file.
    for (int i = 0; i < 3; ++i)
        run(QStringLiteral("playsound"), QStringLiteral("\\sounds\\tune.wav"), true);
    EXPECT_EQ(sounds, (QStringList{"play " + wav, "stop", "play " + wav}));
    EXPECT_EQ(closes->closes, 0); // the close flag does not apply
}

TEST_F(ActionTableTest, StopAllSoundStopsEveryBuiltWindowAndSkipsTheOthers)
{
    const QString wav = make(QStringLiteral("tune.wav"));
    // A second window with a player of its own, to show that the action reaches beyond the page it
    // was clicked on.
    auto other = std::make_unique<TAutoRunForm>();
    addPage(QStringLiteral("Other"), QStringLiteral("SubPage1"), other.get());
    // A page in the list whose window was never built; the action has to step over the null
    // window.
    addPage(QStringLiteral("Never opened"), QStringLiteral("SubPage2"), nullptr);
    auto released = std::make_unique<TAutoRunForm>();
    addPage(QStringLiteral("Splash"), QStringLiteral("SplashPage"), released.get());
    released->RunAction(QStringLiteral("Play Sound"), QStringLiteral("\\tune.wav"), QString(), false,
                        QStringLiteral("Normal"), released->Auto2, true);
    // The page's entry stays in the list after its window is gone. Stopping all sounds must
    // neither touch the dead window nor count its player.
    released.reset(); // a released splash window

    // This window plays through Auto2 while the page under test plays through Auto1, so both
    // places have to be searched.
    other->RunAction(QStringLiteral("Play Sound"), QStringLiteral("\\tune.wav"), QString(), false,
                     QStringLiteral("Normal"), other->Auto2, true);
    run(QStringLiteral("Play Sound"), QStringLiteral("\\tune.wav"));
    // Drops the play entries recorded so far, so only the effect of the next action is compared.
    sounds.clear();

    run(QStringLiteral("StopAll Sound"), QString());
    // Exactly two stops, one for each living window that was playing.
    EXPECT_EQ(sounds, (QStringList{"stop", "stop"}));
    EXPECT_FALSE(existingSoundFilePlayer(other->Auto2)->isPlaying());
    EXPECT_FALSE(existingSoundFilePlayer(form->Auto1)->isPlaying());
    EXPECT_EQ(existingSoundFilePlayer(other->Auto1), nullptr); // no player made only to stop it
}

TEST_F(ActionTableTest, StopSoundStopsOnlyTheGivenPlayer)
{
    make(QStringLiteral("tune.wav"));
    form->RunAction(QStringLiteral("Play Sound"), QStringLiteral("\\tune.wav"), QString(), false,
                    QStringLiteral("Normal"), form->Auto2, true);
    // This run acts on Auto1, which has not played anything. The sound started through Auto2 must
    // go on until the action is given that very player.
    run(QStringLiteral("Stop Sound"), QString());
    EXPECT_TRUE(existingSoundFilePlayer(form->Auto2)->isPlaying());
    form->RunAction(QStringLiteral("stop sound"), QString(), QString(), false, QStringLiteral("Normal"),
                    form->Auto2, true);
    EXPECT_FALSE(existingSoundFilePlayer(form->Auto2)->isPlaying());
}

TEST_F(ActionTableTest, ClosingAPageStopsItsSoundPlayers)
{
    make(QStringLiteral("tune.wav"));
    // The page is shown first, so that the close further down is that of a visible window.
    form->show();
    run(QStringLiteral("Play Sound"), QStringLiteral("\\tune.wav"));
    // Makes sure that the sound is really playing; otherwise the last check would pass without the
    // close having done anything.
    ASSERT_TRUE(existingSoundFilePlayer(form->Auto1)->isPlaying());
    form->close();
    EXPECT_FALSE(existingSoundFilePlayer(form->Auto1)->isPlaying());
}

TEST_F(ActionTableTest, ShowSubPageAsksForTheNamedPageAndCloses)
{
    addPage(QStringLiteral("Products"), QStringLiteral("SubPage1"), nullptr);
    // Set beforehand, so the false at the end shows that going to a sub page does not count as
    // accepting this one.
    form->SecurityPassed = true;

    // A name that is not in the page list is ignored: the page stays open and no next page is
    // noted.
    run(QStringLiteral("Show SubPage"), QStringLiteral("nowhere"));
    EXPECT_EQ(closes->closes, 0);
    EXPECT_TRUE(form->NextPageName.isEmpty());

    // The last argument marks this as a start action. Even with the close flag set, it leaves the
    // page open.
    form->RunAction(QStringLiteral("Show SubPage"), QStringLiteral("products"), QString(), true,
                    QStringLiteral("Normal"), form->Auto2, true);
    EXPECT_EQ(closes->closes, 0); // a start action's sub page is the sequence's

    run(QStringLiteral("show subpage"), QStringLiteral("PRODUCTS"), true);
    // The name is looked at in the moment of closing, so it has to be set before the close. It is
    // the spelling from the page list, "Products", not the "PRODUCTS" that was asked for.
    EXPECT_EQ(closes->nextPageAtClose, "Products");
    EXPECT_EQ(closes->closes, 1);
    EXPECT_FALSE(form->SecurityPassed);
    EXPECT_FALSE(form->AgreementAccepted);
}

TEST_F(ActionTableTest, ExitCloseOnASubPageDecidesWhetherTheMainPageGoesToo)
{
    // The close flag has its own meaning for Exit/Close on a sub page: the sub page closes either
    // way, and the flag decides whether the main page closes with it.
    for (bool closeAfter : {false, true}) {
        SCOPED_TRACE(closeAfter);
        auto sub = std::make_unique<TAutoRunForm>();
        sub->setObjectName(QStringLiteral("SubPage1"));
        addPage(QStringLiteral("Products"), QStringLiteral("SubPage1"), sub.get());
        // Declared after the window it watches, so it is destroyed before that window in each
        // round.
        CloseCounter subCloses(sub.get());
        mainCloses->closes = 0;
        // The main page still names this sub page as the next one. The action has to clear that in
        // both rounds, whether the main page stays or goes.
        mainWindow->NextPageName = QStringLiteral("Products");
        // Starts from the opposite of the expected value, so an action that leaves the flag alone
        // fails in either round.
        sub->CloseMainToo = !closeAfter;

        sub->RunAction(QStringLiteral("Exit/Close"), QString(), QString(), closeAfter, QStringLiteral("Normal"),
                       sub->Auto1, false);

        EXPECT_EQ(subCloses.closes, 1);
        EXPECT_TRUE(sub->SecurityPassed);
        EXPECT_EQ(sub->CloseMainToo, closeAfter);
        EXPECT_TRUE(mainWindow->NextPageName.isEmpty());
        EXPECT_EQ(mainCloses->closes, closeAfter ? 1 : 0);
        // The window dies at the end of this round. Its entry has to go first, or the next round
        // would find two pages called "Products", the first with a dead window.
        appState().PageList.pop_back();
    }
}

TEST_F(ActionTableTest, ExitCloseOnAnyOtherPageClosesItAsAccepted)
{
    // An ordinary page and the main page follow the same rule: the window closes once as accepted
    // and does not ask for the main page to close as well, although the close flag is set.
    for (TAutoRunForm *window : {form.get(), mainWindow.get()}) {
        CloseCounter counter(window);
        window->RunAction(QStringLiteral("Exit/Close"), QString(), QString(), true, QStringLiteral("Normal"),
                          window->Auto1, false);
        EXPECT_EQ(counter.closes, 1);
        EXPECT_TRUE(window->SecurityPassed);
        EXPECT_FALSE(window->CloseMainToo);
    }
}

TEST_F(ActionTableTest, MinimizeMinimisesTheVisibleWindows)
{
    form->show();
    // The close flag is set on purpose: minimizing must leave the page open all the same.
    run(QStringLiteral("Minimize"), QString(), true);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_EQ(closes->closes, 0);
}

TEST_F(ActionTableTest, EveryActionStartsWithTheFlagsCleared)
{
    // Leftovers of an earlier action. Even "None", which does nothing else, has to clear them, or
    // a later close could be taken for an accepted page or lead to an old sub page.
    form->SecurityPassed = form->AgreementAccepted = true;
    form->NextPageName = QStringLiteral("Old");
    run(QStringLiteral("None"), QString());
    EXPECT_FALSE(form->SecurityPassed);
    EXPECT_FALSE(form->AgreementAccepted);
    EXPECT_TRUE(form->NextPageName.isEmpty());
}

TEST(ActionNames, TheOfferedNamesInOrderAndEachRunsAnAction)
{
    const QStringList &names = actionNames();
    // A hard stop, since the next lines index fixed positions up to 10.
    ASSERT_EQ(names.size(), 21);
    EXPECT_EQ(names.first(), "None");
    EXPECT_EQ(names[1], "Open File/Run Program");
    EXPECT_EQ(names[10], "StopAll Sound");
    EXPECT_EQ(names.last(), "Exit/Close");
    // Each offered name must be known to the lookup, or a menu could hold a choice that silently
    // does nothing. The upper case form has to lead to the same action.
    for (const QString &name : names) {
        EXPECT_NE(actionOfName(name), ActionId::Unknown) << name.toStdString();
        EXPECT_EQ(actionOfName(name.toUpper()), actionOfName(name)) << name.toStdString();
    }
    EXPECT_EQ(actionOfName(QStringLiteral("playsound")), ActionId::PlaySound);
    // A blank at the end is not trimmed, so the name is unknown; ignoring case is as far as the
    // tolerance goes.
    EXPECT_EQ(actionOfName(QStringLiteral("Play Sound ")), ActionId::Unknown);
}

struct SplitCase {
    const char *parameters;
    QStringList arguments;
};

TEST(SplitCommandLine, BlanksSeparateQuotesGroupBackslashesEscapeOnlyQuotes)
{
    // Quotes join text to what touches them, so a"b c"d gives "ab cd", and an empty pair still
    // makes an empty argument. Inside quotes a doubled quote stands for one. Backslashes stay as
    // they are unless a quote follows: C:\dir\file.txt is unchanged, while two of them before the
    // closing quote of "C:\dir\\" become one and the quote still closes. Shell characters such as
    // ; and | have no meaning, and an unclosed quote runs to the end.
    const SplitCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"-a \"b c\"", {"-a", "b c"}},
        {"  one\ttwo  ", {"one", "two"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\" x", {"", "x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"C:\\dir\\file.txt", {"C:\\dir\\file.txt"}},
        {"\\\"quoted\\\"", {"\"quoted\""}},
        {"\"C:\\dir\\\\\" next", {"C:\\dir\\", "next"}},
        {"a;b|c&d $(e)", {"a;b|c&d", "$(e)"}},
        {"\"unclosed quote", {"unclosed quote"}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(splitCommandLine(QString::fromLatin1(c.parameters)), c.arguments) << c.parameters;
}

} // namespace
