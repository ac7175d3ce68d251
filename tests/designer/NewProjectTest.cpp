// The new-project wizard in the designer's main window, driven through the
// dialog seam with real key and mouse events: Finish with the blank and
// template choices, its two refusals, Cancel and the close box with and
// without a project in the CD root, and New Project's save question.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/window/MainForm.h"
#include "designer/document/ProjectCommands.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/library/PageTemplates.h"
#include "designer/dialogs/ProjectOptionsForm.h"
#include "objects/ObjectClasses.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A library offering one template in every group; it records what it is
// asked to add and adds nothing.
class OneTemplate : public PageTemplates {
public:
    // One recorded addPage call. The members stand in the order of addPage's arguments, because
    // the record is filled by position from {path, caption, tabName}; all three are strings, so a
    // reordering would swap values without a compile error.
    struct Added {
        QString path, caption, tabName;
    };
    QList<Added> added;
    // What readable() answers. SetUp puts it back to true, so a case that turns it off does not
    // spoil the next one.
    bool reads = true;
    // Echoes the asked group and offers the one name "001", so a test can predict the text of a
    // choice on whichever tab it opens: the splash tab gives "Splash Screen\001".
    QList<PageTemplateEntry> list(const QString &group) override
    {
        QImage thumb(128, 128, QImage::Format_RGB32);
        thumb.fill(Qt::blue);
        return {{group, QStringLiteral("001"), thumb}};
    }
    bool choose(int, int, PageTemplateEntry *) override { return false; }
    // Reports success without making a page. A test therefore finds the request in `added`, while
    // appState().PageList lacks the page a real library would have put there.
    bool addPage(const QString &path, const QString &caption, const QString &tabName) override
    {
        added.append({path, caption, tabName});
        return true;
    }
    bool readable(const QString &, QString *error) override
    {
        // The message is written only on failure, and then the caller must have passed a valid
        // pointer. The wizard's error box is expected to end with these words.
        if (!reads)
            *error = QStringLiteral("broken stream");
        return reads;
    }
};

// Keeps two CD roots apart: the designer starts on `old` and the wizard is pointed at `new`, so
// DefaultPath tells which one is in force. A test calls start() first, then usually newProject().
// The members are public because the case table's lambdas reach them through a NewProject pointer,
// which protected access would not allow from a test's own class.
class NewProject : public DesignerFixture {
public:
    NewProject() : DesignerFixture(false) {}
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so the failure has to
        // be asked for here before the folder is used.
        if (HasFatalFailure())
            return;
        oldCd = QDir(folder.path()).filePath(QStringLiteral("old"));
        newCd = QDir(folder.path()).filePath(QStringLiteral("new"));
        // The table tests run SetUp again inside one test. Emptying the old root first keeps a
        // project written by an earlier case from turning up in a case that starts without one.
        QDir(oldCd).removeRecursively();
        QDir().mkpath(oldCd);
        QDir().mkpath(newCd);
        // The tests count the message boxes and the added pages from zero, so whatever was
        // recorded before this point is dropped.
        fakes.boxes.shown.clear();
        templates.added.clear();
        templates.reads = true;
        setPageTemplates(&templates);
    }
    void TearDown() override
    {
        // Scripts capture locals of the finished test by reference, so the script is dropped
        // before anything else is taken down.
        fakes.dialogs.script = nullptr;
        // The registered library is a member of this fixture, so the designer must let go of the
        // pointer before the fixture dies.
        setPageTemplates(nullptr);
        DesignerFixture::TearDown();
    }
    // The designer on the old CD root, with its two-page project or empty.
    void start(bool withProject)
    {
        if (withProject) {
            LoaderSample sample;
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Main caption"), 300,
                           200);
            sample.addPage(QStringLiteral("Sub"), QStringLiteral("SubPage0"), QStringLiteral("Sub caption"), 200, 100);
            QString error;
            // ASSERT needs a void function and leaves only start(), not the test that called it.
            // After such a failure on the first call `wizard` is still null.
            ASSERT_TRUE(sample.write(oldCd, &error)) << error.toStdString();
        }
        // The settings file has to exist before the window is made below, since DefaultPath in it
        // is what puts the designer on the old CD root.
        QFile f(QDir(folder.path()).filePath(QStringLiteral("Menuloom.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Start]\r\nDefaultPath=" + oldCd.toLocal8Bit() + "\r\n");
        f.close();
        form = std::make_unique<TMainForm>();
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The dialogs object keeps one wizard across showings. The pointer therefore stays usable
        // after the wizard closes, and tests read its boxes and visibility later.
        wizard = form->dialogs().newProject();
        // A marker that differs from the wizard's own "autorun", so a title written too early, or
        // after Cancel, shows up in the comparison.
        appState().ProjectOptions.Caption = QStringLiteral("Old Title");
    }
    // Runs "New Project..."; `act` works in the wizard as the author would
    // and the showing ends when the wizard closes (or `act` returns).
    void newProject(const std::function<void(TNewProjectForm *)> &act)
    {
        // The seam calls this in place of running the dialog. It holds `act` by reference, so it
        // is good only while newProject() runs; a test that triggers a command itself installs its
        // own script first.
        fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
            auto *w = qobject_cast<TNewProjectForm *>(dialog);
            // Any other dialog gets 0, which the save question takes as Cancel. A test that uses
            // this helper must therefore leave the project unmodified.
            if (!w || name != QLatin1String("NewProjectForm"))
                return 0;
            w->show();
            act(w);
            // The result is taken as soon as `act` is done. The hide() after it ends the showing
            // when the wizard is still open, as it is after a refused Finish.
            const int r = w->result();
            w->hide();
            return r;
        };
        // The command runs to its end inside trigger(), so the caller can check the outcome
        // directly after newProject() returns.
        form->action(QStringLiteral("New2"))->trigger();
    }
    // Aims five pixels in from the left edge at half height. A check box reacts on its indicator
    // and text but not on the empty space to the right, so the centre of a wide box could miss.
    static void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }
    // Selecting everything and pressing Backspace clears the old text first. An empty `text` then
    // leaves the box empty, which the "empty folder box" case relies on.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // The index follows the tab order checked in TheWizardsTextsAndTabs: 0 is the main page, 1 the
    // splash screen, 2 the screen background and 5 the exit page.
    static void openTab(TNewProjectForm *w, int index)
    {
        QTabBar *bar = w->WizardPage->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Double-clicks the first template of the shown tab.
    static void chooseFirstTemplate(TNewProjectForm *w)
    {
        // One list serves the tab in front, so openTab() has to come first for a kind other than
        // the main page.
        QListWidget *list = w->ListView1;
        ASSERT_GT(list->count(), 0);
        const QPoint at = list->visualItemRect(list->item(0)).center();
        // visualItemRect() is in viewport coordinates, so the events go to the viewport and not to
        // the list itself. The single click makes the row current before the double click chooses
        // it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList tabNames() const
    {
        QStringList names;
        for (const auto &p : appState().PageList)
            names << p->TabName;
        return names;
    }
    // The caption lives in the page's edit form and can differ from PageName: the page left by
    // Cancel has the caption "AutoRun" and the name "Main Page". Without an edit form the result
    // is empty.
    static QString caption(const A_CForm *p)
    {
        auto *page = qobject_cast<TEditForm *>(p->PageForm.data());
        return page ? page->pageCaption() : QString();
    }
    // Holds the values checked on every blank page that Finish makes. Staytime, ClickContinue and
    // Selected are left to the callers. It uses EXPECT throughout, so one run reports all the
    // values that differ.
    static void expectBlankDefaults(const A_CForm *p)
    {
        EXPECT_TRUE(p->FadeIn && p->FadeOut);
        EXPECT_EQ(p->FadeInDelay, 10);
        EXPECT_EQ(p->FadeInStep, 10);
        EXPECT_EQ(p->FadeOutDelay, 10);
        EXPECT_EQ(p->FadeOutStep, 10);
        EXPECT_EQ(p->BackImageStyle, QStringLiteral("Normal"));
        EXPECT_EQ(p->GradualColor, 0xFF0000);
        EXPECT_TRUE(p->Shadow);
        EXPECT_EQ(p->ShadowAlpha, 40);
        EXPECT_EQ(p->StartAction, QStringLiteral("None"));
        EXPECT_EQ(p->BorderStyle, QStringLiteral("Sizeable"));
        EXPECT_TRUE(p->TextObjectNames.isEmpty() && p->ImageObjectNames.isEmpty() && p->MediaObjectNames.isEmpty());
    }

    OneTemplate templates;
    QString oldCd, newCd;
    TNewProjectForm *wizard = nullptr;
};

TEST_F(NewProject, TheWizardsTextsAndTabs)
{
    start(true);
    EXPECT_EQ(wizard->Header->text(), QStringLiteral("  New AutoRun Project Wizard Step by Step"));
    QStringList tabs;
    for (int i = 0; i < wizard->WizardPage->count(); ++i)
        tabs << wizard->WizardPage->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Main Page", "Splash Screen", "Screen Background", "Agreement Page",
                                 "Security Page", "Exit Page", "Sub Pages"}));
    EXPECT_TRUE(wizard->Button7->isDefault());
    EXPECT_EQ(wizard->Button7->text(), QStringLiteral("&Finish"));
    EXPECT_EQ(wizard->Button8->text(), QStringLiteral("&Cancel"));
}

TEST_F(NewProject, FinishWithTheDefaultsMakesOneBlankMainPage)
{
    start(true);
    newProject([&](TNewProjectForm *w) {
        // The title is already filled in. It is left untouched here, and the same word must arrive
        // in ProjectOptions.Caption after Finish.
        EXPECT_EQ(w->Edit2->text(), QStringLiteral("autorun"));
        type(w->Edit1, newCd);
        click(w->Button7);
    });
    // The old project had two pages, so a single name also proves that Finish dropped them. Being
    // an ASSERT, it guards the front() below against an empty list.
    ASSERT_EQ(tabNames(), QStringList{QStringLiteral("MainPage")});
    const A_CForm *p = appState().PageList.front().get();
    EXPECT_EQ(caption(p), QStringLiteral("Main Page"));
    EXPECT_EQ(p->PageName, QStringLiteral("Main Page"));
    EXPECT_EQ(p->Staytime, 10);
    EXPECT_TRUE(p->ClickContinue);
    EXPECT_TRUE(p->Selected);
    expectBlankDefaults(p);
    EXPECT_TRUE(appState().SubPageNames.isEmpty());
    EXPECT_EQ(designer().settings.DefaultPath, newCd);
    EXPECT_EQ(form->StatusPanel1->text(), newCd);
    EXPECT_EQ(designer().editor.CurrentPage, p);
    EXPECT_EQ(appState().ProjectOptions.Caption, QStringLiteral("autorun"));
    // Finish creates pages and changes the title, yet the fresh project must not count as
    // modified.
    EXPECT_FALSE(designer().editor.ProjectModified);
    EXPECT_FALSE(wizard->isVisible());
}

TEST_F(NewProject, ARelativeFolderIsStoredAsAnAbsoluteCdRoot)
{
    start(true);
    const QString before = QDir::currentPath();
    const QFileInfo target(newCd);
    // The parent of the new root becomes the working folder, so "./new" typed in the wizard names
    // an existing folder.
    ASSERT_TRUE(QDir::setCurrent(target.absolutePath()));
    newProject([&](TNewProjectForm *w) {
        type(w->Edit1, QStringLiteral("./") + target.fileName());
        click(w->Button7);
    });
    // The working folder belongs to the whole process. It is put back before the first ASSERT
    // after the wizard, which could leave the test early.
    QDir::setCurrent(before);
    ASSERT_EQ(tabNames(), QStringList{QStringLiteral("MainPage")});
    const QString stored = designer().settings.DefaultPath;
    EXPECT_TRUE(QDir::isAbsolutePath(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("./")));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, where two spellings of one folder differ as text.
    EXPECT_EQ(QFileInfo(stored).canonicalFilePath(), target.canonicalFilePath());
    EXPECT_EQ(form->StatusPanel1->text(), stored);
}

TEST_F(NewProject, AllBlankMakesSixPagesInKindOrderOnlyTheMainSelected)
{
    start(false);
    newProject([&](TNewProjectForm *w) {
        type(w->Edit1, newCd);
        // Ticks the box that marks all six kinds as blank at once. The seventh tab, Sub Pages,
        // adds no page of its own.
        click(w->CheckBox13);
        // The blanks around the title are there to be trimmed: "  My Menu  " must be stored as "My
        // Menu".
        type(w->Edit2, QStringLiteral("  My Menu  "));
        click(w->Button7);
    });
    ASSERT_EQ(tabNames(), (QStringList{"MainPage", "SplashPage", "ScreenPage", "AgreementPage", "SecurityPage",
                                       "ExitPage"}));
    const QStringList captions{"Main Page",      "Splash Screen Page", "Screen Background Page",
                               "Agreement Page", "Security Page",      "Exit Page"};
    for (size_t i = 0; i < appState().PageList.size(); ++i) {
        const A_CForm *p = appState().PageList[i].get();
        EXPECT_EQ(caption(p), captions[int(i)]);
        EXPECT_EQ(p->PageName, captions[int(i)]);
        EXPECT_EQ(form->PageControl1->tabText(int(i)), captions[int(i)]);
        // Six pages are made but just the first may carry the mark, so the expected value is true
        // for index 0 and false for 1 to 5.
        EXPECT_EQ(p->Selected, i == 0) << i;
        EXPECT_EQ(p->Staytime, 10);
        EXPECT_TRUE(p->ClickContinue);
        expectBlankDefaults(p);
    }
    EXPECT_EQ(designer().editor.CurrentPage, appState().PageList.front().get());
    EXPECT_EQ(appState().ProjectOptions.Caption, QStringLiteral("My Menu"));
}

TEST_F(NewProject, AChosenTemplateMakesThePageAndABlankBoxTakesItBack)
{
    // Chosen and kept: the template's page is asked for with the kind's
    // caption and TabName.
    start(true);
    newProject([&](TNewProjectForm *w) {
        type(w->Edit1, newCd);
        openTab(w, 1);
        chooseFirstTemplate(w);
        // Choosing a template unticks the kind's blank box, as the two are alternatives; the field
        // then names the choice as group, backslash, template.
        EXPECT_FALSE(w->CheckBox4->isChecked());
        EXPECT_EQ(w->Panel4->text(), QStringLiteral("Splash Screen\\001"));
        click(w->Button7);
    });
    ASSERT_EQ(templates.added.size(), 1);
    EXPECT_EQ(templates.added[0].path, QDir(folder.path()).filePath(QStringLiteral("Option/Pages/Splash Screen/001")));
    EXPECT_EQ(templates.added[0].caption, QStringLiteral("Splash Screen Page"));
    EXPECT_EQ(templates.added[0].tabName, QStringLiteral("SplashPage"));
    EXPECT_EQ(tabNames(), QStringList{QStringLiteral("MainPage")}); // the fake adds nothing itself

    // Checked again, the box empties the field; cleared, the kind is out.
    templates.added.clear();
    newProject([&](TNewProjectForm *w) {
        type(w->Edit1, newCd);
        openTab(w, 1);
        chooseFirstTemplate(w);
        click(w->CheckBox4);
        EXPECT_TRUE(w->Panel4->text().isEmpty());
        // CheckBox3 is the splash kind's include flag and is tested as a value, while CheckBox4 is
        // the box on screen. Ticking the box keeps the kind in as a blank page, and clearing it
        // takes the kind out.
        EXPECT_TRUE(w->CheckBox3);
        click(w->CheckBox4);
        EXPECT_FALSE(w->CheckBox3);
        click(w->Button7);
    });
    EXPECT_TRUE(templates.added.isEmpty());
    EXPECT_EQ(tabNames(), QStringList{QStringLiteral("MainPage")});
}

TEST_F(NewProject, AMainPageFromATemplateNeedsNoBlankBox)
{
    start(true);
    newProject([&](TNewProjectForm *w) {
        type(w->Edit1, newCd);
        // No tab is opened first, because New Project shows the wizard with the main-page tab in
        // front.
        chooseFirstTemplate(w);
        EXPECT_FALSE(w->CheckBox2->isChecked());
        EXPECT_EQ(w->Panel2->text(), QStringLiteral("Main Page\\001"));
        click(w->Button7);
    });
    ASSERT_EQ(templates.added.size(), 1);
    EXPECT_EQ(templates.added[0].caption, QStringLiteral("Main Page"));
    EXPECT_EQ(templates.added[0].tabName, QStringLiteral("MainPage"));
    // The old pages are gone and the fake adds none, so an empty list shows that no blank main
    // page was slipped in beside the template.
    EXPECT_TRUE(appState().PageList.empty());
}

TEST_F(NewProject, RefusedFinishKeepsTheWizardOpenAndChangesNothing)
{
    const struct {
        const char *what;
        // Prepares the wizard for one refusal before Finish is clicked. The fixture is passed in
        // because the lambdas capture nothing.
        std::function<void(NewProject *, TNewProjectForm *)> act;
        QString text;
        QString caption;
    } cases[] = {
        {"missing folder",
         [](NewProject *t, TNewProjectForm *w) { type(w->Edit1, QDir(t->newCd).filePath(QStringLiteral("nope"))); },
         QStringLiteral("The CD-ROM Base folder does not exists!"), QStringLiteral("Information")},
        {"empty folder box", [](NewProject *, TNewProjectForm *w) { type(w->Edit1, QString()); },
         QStringLiteral("The CD-ROM Base folder does not exists!"), QStringLiteral("Information")},
        {"no main page",
         [](NewProject *t, TNewProjectForm *w) {
             type(w->Edit1, t->newCd);
             click(w->CheckBox2);
         },
         QStringLiteral("Main page  must Checked,Please check \"Blank Page\" or \"Select Template\"!  "),
         QStringLiteral("Information")},
        {"template that does not read",
         [](NewProject *t, TNewProjectForm *w) {
             t->templates.reads = false;
             type(w->Edit1, t->newCd);
             // The main page stays blank and ticked, so Finish gets past the main-page rule, and
             // the refusal comes from the exit page's template.
             openTab(w, 5);
             chooseFirstTemplate(w);
         },
         QStringLiteral("The page template \"Exit Page\\001\" cannot be read: broken stream"), QStringLiteral("Error")},
    };
    for (const auto &c : cases) {
        // gtest has already run SetUp once, so every round first takes that state down and then
        // builds a fresh one. This leaves exactly one SetUp for the TearDown that gtest runs at
        // the end.
        TearDown();
        SetUp();
        start(true);
        const QStringList before = tabNames();
        bool stillOpen = false;
        newProject([&](TNewProjectForm *w) {
            c.act(this, w);
            click(w->Button7);
            // Has to be noted inside the action, because newProject() hides the wizard as soon as
            // the action returns.
            stillOpen = w->isVisible() && !w->Done;
        });
        EXPECT_TRUE(stillOpen) << c.what;
        ASSERT_EQ(fakes.boxes.shown.size(), 1) << c.what;
        EXPECT_EQ(fakes.boxes.shown[0].text, c.text) << c.what;
        EXPECT_EQ(fakes.boxes.shown[0].caption, c.caption) << c.what;
        EXPECT_EQ(tabNames(), before) << c.what;
        EXPECT_EQ(designer().settings.DefaultPath, oldCd) << c.what;
        EXPECT_EQ(appState().ProjectOptions.Caption, QStringLiteral("Old Title")) << c.what;
        EXPECT_TRUE(templates.added.isEmpty()) << c.what;
    }
}

TEST_F(NewProject, CancelAndTheCloseBoxKeepAProjectOrLeaveOneBlankMainPage)
{
    enum class Way { CancelButton, CloseBox, Escape };
    const struct {
        bool withProject;
        Way way;
    } cases[] = {{true, Way::CancelButton}, {true, Way::CloseBox},   {true, Way::Escape},
                 {false, Way::CancelButton}, {false, Way::CloseBox}, {false, Way::Escape}};
    for (const auto &c : cases) {
        TearDown();
        SetUp();
        start(c.withProject);
        const QStringList before = tabNames();
        newProject([&](TNewProjectForm *w) {
            // Folder, boxes and title are all changed before leaving, so any of them that leaked
            // into the project would fail a check below.
            type(w->Edit1, newCd);
            click(w->CheckBox13);
            type(w->Edit2, QStringLiteral("Other"));
            switch (c.way) {
            case Way::CancelButton: click(w->Button8); break;
            case Way::CloseBox: w->close(); break;
            // The key goes to the title box, where type() left the focus, so Escape has to work
            // from inside a field.
            case Way::Escape: QTest::keyClick(w->Edit2, Qt::Key_Escape); break;
            }
        });
        // Names the case in a failure by its start and the number of its way out: "empty 2" is
        // Escape without a project.
        const std::string what = std::string(c.withProject ? "project " : "empty ") + std::to_string(int(c.way));
        EXPECT_FALSE(wizard->isVisible()) << what;
        EXPECT_EQ(appState().ProjectOptions.Caption, QStringLiteral("Old Title")) << what;
        EXPECT_EQ(designer().settings.DefaultPath, oldCd) << what;
        if (c.withProject) {
            EXPECT_EQ(tabNames(), before) << what;
            EXPECT_EQ(tabNames(), (QStringList{"MainPage", "SubPage0"})) << what;
        } else {
            // With nothing in the CD root the designer still needs a page to work on, so leaving
            // the wizard makes one. Its values differ from Finish's blank page: no stay time
            // instead of 10, and ClickContinue off.
            ASSERT_EQ(tabNames(), QStringList{QStringLiteral("MainPage")}) << what;
            const A_CForm *p = appState().PageList.front().get();
            EXPECT_EQ(caption(p), QStringLiteral("AutoRun")) << what;
            EXPECT_EQ(p->PageName, QStringLiteral("Main Page")) << what;
            EXPECT_EQ(p->Staytime, 0) << what;
            EXPECT_FALSE(p->ClickContinue) << what;
            EXPECT_TRUE(p->Selected) << what;
            EXPECT_EQ(designer().editor.CurrentPage, p) << what;
        }
    }
}

TEST_F(NewProject, ProjectOptionsFromTheWizardFillTheTitleBoxOnly)
{
    start(true);
    // Serves two dialogs. The click on Button1 below opens the options dialog while the wizard's
    // own call is still running, so this script is entered a second time from within itself.
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        if (auto *options = qobject_cast<TProjectOptionsForm *>(dialog)) {
            // The options dialog starts from the wizard's title and not from the open project's
            // "Old Title".
            EXPECT_EQ(options->Edit1->text(), QStringLiteral("autorun"));
            options->show();
            type(options->Edit1, QStringLiteral("From Options"));
            click(options->Button1);
            options->hide();
            return int(QDialog::Accepted);
        }
        auto *w = qobject_cast<TNewProjectForm *>(dialog);
        if (!w || name != QLatin1String("NewProjectForm"))
            return 0;
        w->show();
        click(w->Button1);
        EXPECT_EQ(w->Edit2->text(), QStringLiteral("From Options"));
        // The new title has reached the wizard's box but not the project; the Cancel that follows
        // must leave it so.
        EXPECT_EQ(appState().ProjectOptions.Caption, QStringLiteral("Old Title"));
        click(w->Button8);
        w->hide();
        return w->result();
    };
    form->action(QStringLiteral("New2"))->trigger();
    EXPECT_EQ(appState().ProjectOptions.Caption, QStringLiteral("Old Title"));
    EXPECT_FALSE(designer().editor.ProjectModified);
}

TEST_F(NewProject, SelectFolderUsesTheCommonPickerAndCreateFolderItsDialog)
{
    start(true);
    // One answer is queued for two clicks on Button9: the first gets newCd, the second finds none
    // left and counts as cancelled.
    fakes.common.folders << newCd;
    const QString made = QDir(newCd).filePath(QStringLiteral("made"));
    QStringList ran;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        ran << name;
        if (auto *create = qobject_cast<TCreateFolderForm *>(dialog)) {
            // The dialog made the folder and says so.
            QDir().mkpath(made);
            create->FolderPath = made;
            create->Accepted = true;
            return int(QDialog::Accepted);
        }
        auto *w = qobject_cast<TNewProjectForm *>(dialog);
        if (!w)
            return 0;
        w->show();
        click(w->Button9);
        EXPECT_EQ(w->Edit1->text(), newCd);
        click(w->Button9); // cancelled: the box keeps its text
        EXPECT_EQ(w->Edit1->text(), newCd);
        click(w->Button10);
        EXPECT_EQ(w->Edit1->text(), made);
        // A folder typed afterwards is what Finish checks.
        type(w->Edit1, QDir(newCd).filePath(QStringLiteral("typed")));
        // The folder "typed" was never made, so Finish refuses, although the folder picked just
        // before does exist. This shows that the box's text counts and not the last picked folder.
        click(w->Button7);
        EXPECT_TRUE(w->isVisible());
        click(w->Button8);
        w->hide();
        return w->result();
    };
    form->action(QStringLiteral("New2"))->trigger();
    EXPECT_EQ(fakes.common.titles, (QStringList{"Select Directory", "Select Directory"}));
    EXPECT_EQ(ran, (QStringList{"NewProjectForm", "CreateFolderForm"}));
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("The CD-ROM Base folder does not exists!"));
}

TEST_F(NewProject, ChoicesStayBetweenShowingsAndNewProjectResetsThem)
{
    start(true);
    // Open on a folder without a project shows the wizard without a reset.
    form->project().selectCdRoot = [&](const QString &, QString *chosen) {
        *chosen = newCd;
        return true;
    };
    newProject([&](TNewProjectForm *w) {
        openTab(w, 2);
        click(w->CheckBox6);
        click(w->Button8);
    });
    EXPECT_TRUE(wizard->CheckBox6->isChecked());
    // Proves that the script met the wizard at all. The checks inside it would otherwise pass
    // unnoticed if the command showed nothing.
    bool seen = false;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        if (auto *w = qobject_cast<TNewProjectForm *>(dialog)) {
            seen = true;
            EXPECT_TRUE(w->CheckBox6->isChecked());
            EXPECT_TRUE(w->CheckBox5);
        }
        return 0;
    };
    form->action(QStringLiteral("Open2"))->trigger();
    EXPECT_TRUE(seen);
    seen = false;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        if (auto *w = qobject_cast<TNewProjectForm *>(dialog)) {
            seen = true;
            // New Project returns the wizard to its starting state: the screen background out, the
            // main page blank, and no folder.
            EXPECT_FALSE(w->CheckBox6->isChecked());
            EXPECT_FALSE(w->CheckBox5);
            EXPECT_TRUE(w->CheckBox2->isChecked());
            EXPECT_TRUE(w->Edit1->text().isEmpty());
        }
        return 0;
    };
    form->action(QStringLiteral("New2"))->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(NewProject, AllBlankSetInCodeCascadesThroughTheBoxes)
{
    start(true);
    // The handlers are called directly here and the wizard is never shown. This call comes first
    // so that the list is filled before row 0 is made current.
    wizard->WizardPageChange();
    wizard->ListView1->setCurrentRow(0);
    wizard->ListView1DblClick(); // a main-page template
    // The field must hold a choice first, or finding it empty after the cascade would prove
    // nothing.
    ASSERT_FALSE(wizard->Panel2->text().isEmpty());
    wizard->CheckBox13->setChecked(true);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(wizard->includeFlag(i)) << i;
        EXPECT_TRUE(wizard->blankBox(i)->isChecked()) << i;
        EXPECT_TRUE(wizard->templateField(i)->text().isEmpty()) << i;
    }
    wizard->CheckBox13->setChecked(false);
    EXPECT_FALSE(wizard->CheckBox2->isChecked());
    // Clearing the all-blank box unticks the main page's blank box but leaves its include flag
    // set, while the other five kinds drop out entirely.
    EXPECT_TRUE(wizard->CheckBox1);
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(wizard->includeFlag(i)) << i;
}

TEST_F(NewProject, CancelInTheSaveQuestionLeavesProjectAndWizardAlone)
{
    start(true);
    // An unsaved change is what makes New Project ask before it goes on.
    designer().editor.ProjectModified = true;
    wizard->CheckBox6->setChecked(true);
    QStringList ran;
    fakes.dialogs.script = [&](QWidget *, const QString &name) {
        ran << name;
        return 0; // the save question closed: cancel
    };
    form->action(QStringLiteral("New2"))->trigger();
    // Just one dialog name means that the wizard was not reached after the cancelled question, and
    // the box ticked above shows that it was not reset either.
    EXPECT_EQ(ran, QStringList{QStringLiteral("SaveChangeForm")});
    EXPECT_EQ(tabNames(), (QStringList{"MainPage", "SubPage0"}));
    EXPECT_TRUE(designer().editor.ProjectModified);
    EXPECT_TRUE(wizard->CheckBox6->isChecked());
    EXPECT_EQ(appState().ProjectOptions.Caption, QStringLiteral("Old Title"));
}

} // namespace
