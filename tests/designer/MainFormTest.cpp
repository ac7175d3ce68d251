// The main window at work: its start-up with and without a project in the
// CD root, the tools, the view switches, the Option menu, the Help menu and
// closing.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/dialogs/InfoForms.h"
#include "designer/window/MainForm.h"
#include "designer/library/ObjectLibraryPane.h"
#include "designer/dialogs/NewProjectForm.h"
#include "objects/HintManager.h"
#include "objects/ImageBase.h"
#include "objects/MyALabel.h"
#include "objects/MyAText.h"
#include "objects/MyBevel.h"
#include "objects/MyButton.h"
#include "objects/MyImage.h"
#include "objects/MyImageButton.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "objects/ObjectList.h"
#include "platform/Picture.h"
#include "storage/ProjectModel.h"
#include "storage/SingleExecutable.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the designer's main window through its named actions and checks what comes of it in
// widgets, settings, the page list and recorded dialogs, boxes and shell calls. A test first puts
// its files into the temporary folder, then calls start(), which builds and shows the window, and
// only then triggers actions through act(). Files that start-up is to read must therefore exist
// before start(). The window, the fakes and the designer's global state come from DesignerFixture.
// The settings file doubles as evidence: where a test wrote none, its absence afterwards proves
// that the designer saved nothing.
class MainFormTest : public DesignerFixture {
protected:
    MainFormTest() : DesignerFixture(false) {}

    QString iniPath() const { return QDir(folder.path()).filePath(QStringLiteral("Menuloom.ini")); }
    // Opening with WriteOnly empties an existing file, so each call replaces the whole settings
    // file rather than adding to it. A failed ASSERT leaves only this helper; the calling test
    // goes on.
    void writeIni(const QByteArray &text)
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A missing file reads as empty text, so a test that looks for a key fails with an ordinary
    // message instead of needing its own check for the file.
    QByteArray readIni() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A CD root with the sample project, named in the settings file.
    QString writeProject()
    {
        const QString cd = QDir(folder.path()).filePath(QStringLiteral("disc"));
        QDir().mkpath(cd);
        LoaderSample sample;
        sample.addDefaultPages();
        QString error;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only
        // in functions that return void.
        EXPECT_TRUE(sample.write(cd, &error)) << error.toStdString();
        // This replaces all settings, so a test that needs other keys beside the CD root has to
        // write the file itself. The path goes in as local 8-bit text.
        writeIni("[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
        return cd;
    }
    // Start-up has run its dialogs and opened the project by the time show() returns; the tests
    // look at the results directly afterwards, without waiting for events.
    void start()
    {
        form = std::make_unique<TMainForm>();
        form->show();
    }
    // The name must be that of an existing action, since the callers use the returned pointer at
    // once without looking at it.
    QAction *act(const char *name) const { return form->action(QString::fromLatin1(name)); }

};

TEST_F(MainFormTest, WithoutAProjectTheSplashThenTheWizardOpenOnTheCdRoot)
{
    start();
    // The list holds the dialogs in the order they ran, so this one comparison checks both which
    // dialogs came and that the splash was first.
    EXPECT_EQ(fakes.dialogs.ran, (QStringList{"SplashForm", "NewProjectForm"}));
    // With no settings file the CD root falls back to CDROM inside the test's folder, and both the
    // wizard's edit field and the status bar name it.
    EXPECT_EQ(form->dialogs().newProject()->Edit1->text(), QDir(folder.path()).filePath(QStringLiteral("CDROM")));
    EXPECT_EQ(form->PageControl1->count(), 0);
    EXPECT_EQ(form->StatusPanel1->text(), QDir(folder.path()).filePath(QStringLiteral("CDROM")));
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(form->width(), 1024);
    EXPECT_FALSE(QFile::exists(iniPath())); // starting writes nothing
}

TEST_F(MainFormTest, AnExecutableWithoutAProjectOpensTheWizardToo)
{
    const QString cd = QDir(folder.path()).filePath(QStringLiteral("disc"));
    QDir().mkpath(cd);
    QFile exe(QDir(cd).filePath(QStringLiteral("autorun.exe")));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    // The file exists and can be read but carries no project, which must count the same as having
    // no executable at all.
    exe.write("not a packed project");
    exe.close();
    writeIni("[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    start();
    EXPECT_EQ(fakes.dialogs.ran, (QStringList{"SplashForm", "NewProjectForm"}));
    // The wizard offers the root named in the settings here, not the CDROM fallback of the test
    // above.
    EXPECT_EQ(form->dialogs().newProject()->Edit1->text(), cd);
}

TEST_F(MainFormTest, AProjectInTheCdRootOpensWithItsPagesAsTabsAndTheMainPageShown)
{
    const QString cd = writeProject();
    start();
    // An exact comparison: had the wizard run as well, the list would hold a second name and the
    // test would fail.
    EXPECT_EQ(fakes.dialogs.ran, QStringList{"SplashForm"});
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    ASSERT_EQ(form->PageControl1->count(), 2);
    EXPECT_EQ(form->PageControl1->tabText(0), QStringLiteral("Main"));
    EXPECT_EQ(form->PageControl1->tabText(1), QStringLiteral("Info"));
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    const A_CForm *page = designer().editor.CurrentPage;
    ASSERT_TRUE(page);
    // TabName is the page's internal name and differs from the tab's caption: the tab reads "Main"
    // for MainPage, and further down "Info" for Sub1.
    EXPECT_EQ(page->TabName, QStringLiteral("MainPage"));
    TEditForm *main = form->currentPageForm();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->parentWidget(), form->DesignArea);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->size(), QSize(400, 300));
    EXPECT_EQ(main->pageCaption(), QStringLiteral("Sample menu"));
    // The other page's form waits hidden; the design area is on tab 0.
    auto *info = qobject_cast<QWidget *>(appState().PageList[1]->PageForm.data());
    // Both pages have their form as soon as the project is open; ASSERT stops the test here
    // because the pointer is used in the lines that follow.
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->isVisible());
    // There is one design area for all tabs. It is moved into the current tab's widget, so its
    // parent tells which page is being edited.
    EXPECT_EQ(form->ScrollBox1->parentWidget(), form->PageControl1->widget(0));
    // With nothing selected yet, the inspector works on the page itself, which is why the status
    // bar speaks of the main page's properties.
    EXPECT_EQ(designer().editor.InspectedControl.data(), main);
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("Main Properties"));
    EXPECT_EQ(form->StatusPanel1->text(), cd);
    ASSERT_GE(form->ComboBox1->count(), 1);
    EXPECT_EQ(form->ComboBox1->itemText(0), pageListEntry(QStringLiteral("Main")));
    // Only the sub page is listed; the main page is left out although it has a tab.
    EXPECT_EQ(appState().SubPageNames, QStringList{QStringLiteral("Info")});
    QStringList objects;
    for (const QWidget *o : main->objects())
        objects << o->objectName();
    EXPECT_EQ(objects, (QStringList{"Label1", "Button1"}));
    // Switching tabs puts the design area on the other page.
    form->PageControl1->setCurrentIndex(1);
    // Changing the tab must move three things together: the current page, the visible form and the
    // parent of the design area. Checking one alone would miss a half-done switch.
    EXPECT_EQ(designer().editor.CurrentPage->TabName, QStringLiteral("Sub1"));
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(form->ScrollBox1->parentWidget(), form->PageControl1->widget(1));
}

TEST_F(MainFormTest, AProjectPackedIntoTheRootsExecutableOpensToo)
{
    const QString cd = writeProject();
    QFile player(QDir(cd).filePath(QStringLiteral("autorun.exe")));
    ASSERT_TRUE(player.open(QIODevice::WriteOnly));
    // The player's content does not matter for opening the project. The file has to be closed
    // before the build below, so that these bytes are on disk when it reads them.
    player.write("the player program");
    player.close();
    QString error;
    ASSERT_TRUE(BuildSingleExecutable(cd, &error)) << error.toStdString();
    const QDir root(cd);
    // The loose project has to go, or the window could open that one and the test would pass
    // without reading the packed copy.
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("AutoRunSrc"))).removeRecursively());
    // QFile::rename does not overwrite an existing file, so the plain player is removed before the
    // packed autoruntemp.exe can take its name.
    ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("autorun.exe"))));
    ASSERT_TRUE(QFile::rename(root.filePath(QStringLiteral("autoruntemp.exe")), root.filePath(QStringLiteral("autorun.exe"))));
    start();
    EXPECT_EQ(fakes.dialogs.ran, QStringList{"SplashForm"});
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    ASSERT_EQ(form->PageControl1->count(), 2);
    EXPECT_EQ(form->PageControl1->tabText(1), QStringLiteral("Info"));
    TEditForm *main = form->currentPageForm();
    ASSERT_TRUE(main);
    QStringList objects;
    for (const QWidget *o : main->objects())
        objects << o->objectName();
    EXPECT_EQ(objects, (QStringList{"Label1", "Button1"}));
    // The page that is not on show is checked too: its objects must have been read from the
    // executable, not only those of the current page.
    auto *info = dynamic_cast<PageSurface *>(appState().PageList[1]->PageForm.data());
    ASSERT_TRUE(info);
    ASSERT_EQ(info->objects().size(), 1);
    EXPECT_EQ(info->objects()[0]->objectName(), QStringLiteral("Label2"));
}

TEST_F(MainFormTest, TheCdIconBoxShowsTheRootsIconOnlyWhenThereIsOne)
{
    const QString cd = writeProject();
    start();
    EXPECT_TRUE(form->Image2->pixmap().isNull());
    // The first window is destroyed before resetDesigner() clears the state it works on; the
    // second start then meets the same project with only the icon added.
    form.reset();
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // Qt writes ICO through an image plugin, so this stops the test if the plugin is missing
    // instead of letting the window take the blame.
    ASSERT_TRUE(icon.save(QDir(cd).filePath(QStringLiteral("AutoRun.ico")), "ICO"));
    resetDesigner();
    start();
    EXPECT_FALSE(form->Image2->pixmap().isNull());
}

TEST_F(MainFormTest, AProjectThatDoesNotReadShowsOneErrorAndNoPages)
{
    const QString cd = writeProject();
    QFile bin(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin")));
    // The project file stays in place but its content is replaced, so this is a project that
    // exists and cannot be read, unlike the start without any project.
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bin.write("no zlib stream");
    bin.close();
    start();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    // The message begins with the name of the file that failed. Only the start is compared, which
    // leaves the wording of the reason free.
    EXPECT_TRUE(fakes.boxes.shown[0].text.startsWith(QStringLiteral("autorun.bin")))
        << fakes.boxes.shown[0].text.toStdString();
    EXPECT_EQ(form->PageControl1->count(), 0);
    // After the failed read nothing half-loaded may remain, neither tabs nor entries in the page
    // list.
    EXPECT_TRUE(appState().PageList.empty());
}

// A picture that does not decode is told with its object and file; the
// project opens with everything else, the picture's bytes kept for saving.
TEST_F(MainFormTest, AnUndecodablePictureIsToldOnceAndTheProjectStillOpens)
{
    // writeProject() offers no way to add an object before writing, so this test builds its own
    // sample with just the main page.
    const QString cd = QDir(folder.path()).filePath(QStringLiteral("disc"));
    QDir().mkpath(cd);
    LoaderSample sample;
    SamplePage &main = sample.addMain();
    auto *image = new TMImage;
    image->setObjectName(QStringLiteral("Image1"));
    TPictureValue broken;
    // The stored form holds a class name and raw bytes, which lets the test save a picture that
    // claims to be a PNG but is not one.
    broken.setStored(StoredPicture{QStringLiteral("TPNGObject"), QByteArray("not a PNG")});
    image->SetPicture(broken);
    main.addObject(image);
    QString error;
    ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
    writeIni("[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    start();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    // The message places the fault by page and line; the number itself is not compared, so the
    // sample's layout may change.
    EXPECT_TRUE(fakes.boxes.shown[0].text.startsWith(QStringLiteral("MainPage, line ")))
        << fakes.boxes.shown[0].text.toStdString();
    EXPECT_TRUE(fakes.boxes.shown[0].text.contains(QStringLiteral("The picture of Image1 cannot be shown")));
    ASSERT_EQ(form->PageControl1->count(), 1);
    TEditForm *page = form->currentPageForm();
    ASSERT_TRUE(page);
    QStringList objects;
    for (const QWidget *o : page->objects())
        objects << o->objectName();
    // The test's image is listed between the sample's two objects, and the index 1 used below
    // relies on that order.
    EXPECT_EQ(objects, (QStringList{"Label1", "Image1", "Button1"}));
    auto *read = qobject_cast<TMImage *>(page->objects()[1]);
    ASSERT_TRUE(read);
    // The undecodable bytes must come back unchanged, or saving the project would destroy a
    // picture the author merely could not see.
    EXPECT_EQ(read->Picture().stored().fileBytes, QByteArray("not a PNG"));
}

TEST_F(MainFormTest, OneTemplateTabPerGroupFolderSortedWithoutRegardToCase)
{
    const QDir objects(QDir(folder.path()).filePath(QStringLiteral("Option/Objects")));
    // The names are chosen to tell the two orders apart: a case-sensitive sort would give Buttons,
    // R&D, arrows, while the expected one puts arrows first.
    ASSERT_TRUE(QDir().mkpath(objects.filePath(QStringLiteral("Buttons"))));
    ASSERT_TRUE(QDir().mkpath(objects.filePath(QStringLiteral("arrows"))));
    ASSERT_TRUE(QDir().mkpath(objects.filePath(QStringLiteral("R&D"))));
    // A plain file in the library folder is no group.
    QFile stray(objects.filePath(QStringLiteral("notes")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    start();
    QStringList groups;
    for (int i = 0; i < form->PageControl2->count(); ++i)
        groups << form->library().objectGroupOfTab(i);
    EXPECT_EQ(groups, (QStringList{"arrows", "Buttons", "R&D"}));
    // The caption shows the ampersand; the group is the tab's data.
    EXPECT_EQ(form->PageControl2->tabText(2), QStringLiteral("R&&D"));
    EXPECT_EQ(form->PageControl2->currentIndex(), 0);
    // As with the page tabs, one scroll box serves all groups and sits in the current tab.
    EXPECT_EQ(form->ScrollBox4->parentWidget(), form->PageControl2->widget(0));
    EXPECT_TRUE(form->ScrollBox4->isVisible());
}

TEST_F(MainFormTest, WithoutAnObjectLibraryThereAreNoTemplateTabs)
{
    start();
    EXPECT_EQ(form->PageControl2->count(), 0);
    // With no tab to hold it, the shared scroll box must be hidden and not left lying loose in the
    // pane.
    EXPECT_FALSE(form->ScrollBox4->isVisible());
}

TEST_F(MainFormTest, MenuChecksFollowTheSettingsAtTheFirstShow)
{
    // Two keys are left out to show that a missing one counts as off, and DesignHint is 5 to show
    // that a value other than 0 and 1 still counts as on.
    writeIni("[Option]\r\nDisplayGrid=1\r\nKeepInForm=1\r\nDesignHint=5\r\n");
    start();
    EXPECT_TRUE(act("DisplayGrid1")->isChecked());
    EXPECT_FALSE(act("SnapToGrid1")->isChecked());
    EXPECT_TRUE(act("KeepInForm1")->isChecked());
    EXPECT_FALSE(act("DesignSound1")->isChecked());
    EXPECT_TRUE(act("DesignHint1")->isChecked());
}

TEST_F(MainFormTest, EachToolSetsItsKindCodeAndSelectReturnsToZero)
{
    start();
    // The codes do not follow the order of the buttons and have gaps, so each pair is spelled out.
    // GetObjectKind() returns the same numbers for the classes its own test covers, for example 1
    // for a label and 21 for a bevel.
    const struct {
        const char *button;
        int code;
    } tools[] = {{"ToolButton_Label", 1},      {"ToolButton_Button", 2},      {"ToolButton_ImageButton", 3},
                 {"ToolButton_Image", 4},      {"ToolButton_Bevel", 21},      {"ToolButton_ALabel", 11},
                 {"ToolButton_Link", 12},      {"ToolButton_Text", 15},       {"ToolButton_ScrollText", 8},
                 {"ToolButton_Memo", 14},      {"ToolButton_RichTextBox", 6}, {"ToolButton_Flash", 20},
                 {"ToolButton_Browser", 7},    {"ToolButton_AVI", 9},         {"ToolButton_MediaPlayer", 5},
                 {"ToolButton_SlideShow", 18}, {"ToolButton_Edit", 13},       {"ToolButton_RadioButton", 16},
                 {"ToolButton_CheckBox", 17}};
    // Select is not pressed between the rounds, so each tool has to replace the one before it.
    for (const auto &t : tools) {
        act(t.button)->trigger();
        EXPECT_EQ(form->CurrentTool(), t.code) << t.button;
        EXPECT_TRUE(act(t.button)->isChecked()) << t.button;
        EXPECT_FALSE(act("ToolButton_Select")->isChecked()) << t.button;
    }
    act("ToolButton_Select")->trigger();
    EXPECT_EQ(form->CurrentTool(), 0);
    // The hidden Objects menu presses the tool button too.
    act("ObjMemo")->trigger();
    EXPECT_EQ(form->CurrentTool(), 14);
    EXPECT_TRUE(act("ToolButton_Memo")->isChecked());
    // ObjNone is the menu's counterpart of the Select button and has to press that button again,
    // not merely set the code to 0.
    act("ObjNone")->trigger();
    EXPECT_EQ(form->CurrentTool(), 0);
    EXPECT_TRUE(act("ToolButton_Select")->isChecked());
    // Its Bevel and Flash items choose nothing.
    act("ObjBevel")->trigger();
    act("ObjFlash")->trigger();
    // The toolbar's Bevel and Flash buttons give 21 and 20, so a code still at 0 shows that these
    // two menu items did not reach them.
    EXPECT_EQ(form->CurrentTool(), 0);
}

TEST_F(MainFormTest, ViewSwitchesHideAndShowTheirRegionsIndependently)
{
    start();
    // The table is built after start() because it copies the region pointers from the finished
    // window.
    const struct {
        const char *item;
        QWidget *region;
    } views[] = {{"Toolbar", form->ToolBar2},
                 {"Objects2", form->ToolBar1},
                 {"Statusbar2", form->StatusBar1},
                 {"PropertyEditor1", form->Panel2},
                 {"ObjectTemplates1", form->Panel5}};
    for (const auto &v : views) {
        act(v.item)->trigger();
        EXPECT_FALSE(act(v.item)->isChecked()) << v.item;
        EXPECT_FALSE(v.region->isVisible()) << v.item;
        // The inner loop catches a switch that takes a neighbour with it, as can happen when
        // regions share a parent or a splitter.
        for (const auto &other : views)
            if (other.region != v.region) {
                EXPECT_TRUE(other.region->isVisible()) << v.item << " hid " << other.item;
            }
        // The second trigger brings the region back, so the next round again starts with all five
        // visible.
        act(v.item)->trigger();
        EXPECT_TRUE(v.region->isVisible()) << v.item;
    }
    // The template pane's splitter handle goes with it.
    act("ObjectTemplates1")->trigger();
    // In a QSplitter, handle(1) lies between the first and the second widget; handle 0 is always
    // hidden and would prove nothing.
    EXPECT_FALSE(form->Splitter3->handle(1)->isVisible());
}

TEST_F(MainFormTest, OptionSwitchesChangeTheSettingsInMemoryOnly)
{
    start();
    const struct {
        const char *item;
        // A pointer to member ties each menu item to its settings field, so one loop can check
        // both; an item wired to the wrong field shows up by name.
        bool DesignerSettings::*field;
    } switches[] = {{"DisplayGrid1", &DesignerSettings::DisplayGrid},
                    {"SnapToGrid1", &DesignerSettings::SnaptoGrid},
                    {"KeepInForm1", &DesignerSettings::KeepInForm},
                    {"DesignSound1", &DesignerSettings::DesignSound},
                    {"DesignHint1", &DesignerSettings::DesignHint}};
    for (const auto &s : switches) {
        // Without a settings file all five switches start off, so the first trigger has to turn
        // the field on and the second off again.
        act(s.item)->trigger();
        EXPECT_TRUE(designer().settings.*s.field) << s.item;
        EXPECT_TRUE(act(s.item)->isChecked()) << s.item;
        act(s.item)->trigger();
        EXPECT_FALSE(designer().settings.*s.field) << s.item;
    }
    // One switch is left changed on purpose: closing with nothing altered would not show whether
    // changes get written.
    act("DisplayGrid1")->trigger();
    // Closing the designer writes nothing either.
    form->close();
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(MainFormTest, ColourCommandsTakeTheChosenColourAndIgnoreACancel)
{
    start();
    QList<TColor> answers{0x00112233, -1};
    designer().chooseColor = [&answers](TColor *c) {
        const TColor next = answers.takeFirst();
        // A cancel returns false and leaves the colour behind the pointer untouched.
        if (next < 0)
            return false;
        *c = next;
        return true;
    };
    act("BackColor1")->trigger();
    EXPECT_EQ(designer().settings.BackColor, 0x00112233);
    // A TColor keeps blue in the high byte and red in the low one. 0x00112233 is thus blue 0x11,
    // green 0x22, red 0x33, and QColor, which takes red first, gets 0x33, 0x22, 0x11.
    EXPECT_EQ(form->DesignArea->palette().color(QPalette::Window), QColor(0x33, 0x22, 0x11));
    act("GridColor1")->trigger(); // cancelled
    // 255 is the grid colour from before the command, pure red in the same byte order; the cancel
    // must not replace it.
    EXPECT_EQ(designer().settings.GridColor, 255);
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(MainFormTest, ARefusedCloseKeepsTheWindowAndLetsTheInspectorApplyEdits)
{
    start();
    int asked = 0;
    // Returning false stands for an author who cancels the question; the counter shows that it is
    // put only once.
    designer().askSaveChanges = [&asked](bool) {
        ++asked;
        return false;
    };
    designer().editor.ProjectModified = true;
    // close() returns false when the window turns the close request down.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(form->isVisible());
    // A successful close sets SelectingObject and Closing, as the second half shows. After a
    // refusal both must be false, or the inspector would go on holding back edits in a window that
    // is still in use.
    EXPECT_FALSE(designer().editor.SelectingObject);
    EXPECT_FALSE(designer().Closing);
    EXPECT_TRUE(designer().editor.ProjectModified);

    // The same window is closed again with consent, which proves that the refusal left it able to
    // close.
    designer().askSaveChanges = [](bool) { return true; };
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(designer().Closing);
    EXPECT_TRUE(designer().editor.SelectingObject);
    // No project was open here, so the list was empty all along; the test of Exit below shows two
    // pages being cleared.
    EXPECT_TRUE(appState().PageList.empty());
}

TEST_F(MainFormTest, ExitClosesThroughTheCloseRequest)
{
    writeProject();
    start();
    ASSERT_EQ(appState().PageList.size(), 2u);
    int asked = 0;
    // Counts the call and always agrees, since the counter is at least 1 after the increment.
    designer().askSaveChanges = [&asked](bool) { return ++asked > 0; };
    act("Exit1")->trigger();
    // Exactly one question: Exit must pass through the window's close request and not ask a second
    // time by itself.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(appState().PageList.empty());
}

TEST_F(MainFormTest, KindOfAnObjectInTestOrder)
{
    // The page is the parent of the objects created below and deletes them when the test ends.
    QWidget page;
    const struct {
        QObject *object;
        int code;
    } cases[] = {
        {new TMButton(&page), 2},   {new TMLabel(&page), 1},       {new TMImage(&page), 4},
        {new TImage(&page), 19},    {new TMImageButton(&page), 3}, {new TMBevel(&page), 21},
        // A link label is no anti-aliased label, though both share a base.
        {new TMALabel(&page), 11},  {new TMALinkLabel(&page), 12}, {new TMText(&page), 15},
        {new TMScrollText(&page), 8},
        {new QWidget(&page), 0},    {new QObject(&page), 0},       {nullptr, 0},
    };
    // GetObjectKind() is static, so this test needs no window and does not call start(). Objects
    // of no known kind, and null, give 0, the same code as having no tool chosen.
    for (const auto &c : cases)
        EXPECT_EQ(TMainForm::GetObjectKind(c.object), c.code)
            << (c.object ? c.object->metaObject()->className() : "null");
}

TEST_F(MainFormTest, TheFirstShowPutsTheStandardHintsBack)
{
    HintManager &hints = HintManager::instance();
    // The class and both pauses are set to values other than the standard ones, so the checks
    // below can pass only if the first show really put them back.
    hints.setBalloonClass(true);
    hints.recreateHintWindow();
    hints.SetHintPause(600);
    hints.SetHintHidePause(1000);
    start();
    EXPECT_FALSE(hints.balloonClass());
    EXPECT_EQ(hints.hintWindow(), nullptr);
    EXPECT_EQ(hints.HintPause(), 500);
    EXPECT_EQ(hints.HintHidePause(), 2000);
}

TEST_F(MainFormTest, HelpCommandsGoThroughTheShell)
{
    start();
    act("HelpContents1")->trigger();
    act("echnicSupport1")->trigger();
    act("HomePage1")->trigger();
    // The calls are recorded in the order of the triggers, and the indices below depend on that.
    // The guide goes out as a file to open, the support address as a URL.
    ASSERT_EQ(fakes.shell.calls.size(), 3);
    EXPECT_EQ(fakes.shell.calls[0].kind, QStringLiteral("open"));
    EXPECT_EQ(fakes.shell.calls[0].target, QDir(folder.path()).filePath(QStringLiteral("help/index.html")));
    EXPECT_EQ(fakes.shell.calls[1].kind, QStringLiteral("url"));
    EXPECT_EQ(fakes.shell.calls[1].target, QStringLiteral("mailto:") + makerSupportMail());
    EXPECT_EQ(fakes.shell.calls[2].target, makerHomePage());
    act("About1")->trigger();
    // Only the last entry is compared, because the dialogs of start-up stand before it in the
    // list.
    EXPECT_EQ(fakes.dialogs.ran.last(), QStringLiteral("AboutForm"));
}

// With the desktop's own shell on a computer without an opener, Help
// Contents says so in a box that names the guide.
TEST_F(MainFormTest, HelpContentsWithoutADesktopOpenerShowsABoxNamingTheGuide)
{
    start();
    QTemporaryDir emptyPath;
    ASSERT_TRUE(emptyPath.isValid());
    const QByteArray oldPath = qgetenv("PATH");
    // PATH names an empty directory, so no opener program can be found whatever the computer has
    // installed.
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    // Null takes the recording fake away and lets the desktop's own shell answer; the message
    // boxes are still caught by the fakes.
    seams::setShell(nullptr);
    act("HelpContents1")->trigger();
    // PATH is put back before the first check, so that a failing ASSERT cannot leave the later
    // tests without their programs.
    qputenv("PATH", oldPath);
    const QString guide = QDir(folder.path()).filePath(QStringLiteral("help/index.html"));
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text, QString::fromLatin1(seams::shelltext::NoOpener).arg(guide));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("ERROR"));
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
}

// Every way of the designer into the desktop's opener, with the desktop's
// own shell: when the desktop cannot open the file or address, the author
// gets one box that says why, never a second one from the command after
// the shell's own. Without an opener the shell knows at once; with one that
// finds no program for the type (xdg-open ends with 3), only afterwards.
TEST_F(MainFormTest, AFailedOpeningOfTheDesktopIsToldInOneBox)
{
    start();
    const QDir beside(folder.path());
    ASSERT_TRUE(beside.mkpath(QStringLiteral("help")));
    ASSERT_TRUE(beside.mkpath(QStringLiteral("licences")));
    // The files and the licences folder really exist, so a failure below can come only from the
    // opener and not from a missing target.
    for (const char *file : {"help/index.html", "Info.rtf"}) {
        QFile f(beside.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The About box's click handlers are called directly; the box does not have to be shown for
    // that.
    TAboutForm *about = form->dialogs().about();
    const struct {
        const char *what;
        std::function<void()> open;
        QString target;
    } ways[] = {
        {"Help > Menuloom Help", [&] { act("HelpContents1")->trigger(); }, beside.filePath(QStringLiteral("help/index.html"))},
        {"Help > Technic Support", [&] { act("echnicSupport1")->trigger(); }, QStringLiteral("mailto:") + makerSupportMail()},
        {"Help > Home Page", [&] { act("HomePage1")->trigger(); }, makerHomePage()},
        {"About: Home Page", [&] { about->Label8Click(); }, makerHomePage()},
        {"About: Support", [&] { about->Label9Click(); }, QStringLiteral("mailto:") + makerSupportMail()},
        {"About: Sales", [&] { about->Label11Click(); }, QStringLiteral("mailto:") + makerSalesMail()},
        {"About: the guide", [&] { about->GuideLinkClick(); }, beside.filePath(QStringLiteral("help/index.html"))},
        {"About: what's new", [&] { about->WhatsNewLinkClick(); }, beside.filePath(QStringLiteral("Info.rtf"))},
        {"About: the licences", [&] { about->LicencesLinkClick(); }, beside.filePath(QStringLiteral("licences"))},
    };
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // The PATH holds nothing but the test's stand-in, until the test ends.
    struct PathOf {
        // Restoring in the destructor also covers an ASSERT that leaves the test from inside the
        // loops. The object is created after the temporary directory and so is destroyed first,
        // and PATH is back before that directory goes.
        explicit PathOf(const QString &only) : old(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(only)); }
        ~PathOf() { qputenv("PATH", old); }
        QByteArray old;
    } path(bin.path());
    seams::setShell(nullptr);
    // The order matters: the first round needs the directory empty, and the opener written in the
    // second stays there until the end.
    for (const bool withOpener : {false, true}) {
        if (withOpener) {
            // An opener that finds no program for anything.
            QFile opener(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
            // The script names its shell by full path, so it runs although PATH leads only to this
            // directory.
            opener.write("#!/bin/sh\nexit 3\n");
            opener.close();
            // Without the execute permission the script could not be started, and the second round
            // would not reach the exit code it is meant to test.
            opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        for (const auto &way : ways) {
            SCOPED_TRACE(std::string(way.what) + (withOpener ? ", no program for it" : ", no opener"));
            // Cleared for each way, so the texts compared below belong to this one opening.
            fakes.boxes.shown.clear();
            way.open();
            // The shell's box comes at once, or when the opener has ended; a
            // second one from the command would come with the first, since
            // the command hears the shell's answer at once.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !fakes.boxes.shown.isEmpty(); }, 5000));
            // Gives a second box that is already waiting in the event queue the chance to appear
            // before the texts are gathered.
            QCoreApplication::processEvents();
            QStringList texts;
            for (const seams::ShownBox &box : std::as_const(fakes.boxes.shown))
                texts << box.text;
            // Only file paths begin with a slash; mail and web addresses appear in the box exactly
            // as they were passed.
            const QString shown = way.target.startsWith(QLatin1Char('/')) ? QDir::toNativeSeparators(way.target) : way.target;
            // Joining the texts checks number and wording at once: two boxes would give "first |
            // second", which matches no single message and shows both in the failure.
            EXPECT_EQ(texts.join(QStringLiteral(" | ")),
                      QString::fromLatin1(withOpener ? seams::shelltext::NoHandler : seams::shelltext::NoOpener)
                          .arg(shown));
        }
    }
}

TEST_F(MainFormTest, AboutBoxLinksOpenThePageAndNewMails)
{
    start();
    TAboutForm *about = form->dialogs().about();
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about->Label3->text(), QStringLiteral("Menuloom 2.0.0.1"));
    EXPECT_EQ(about->Label8->text(), QStringLiteral("Home Page: ") + makerHomePage());
    // The fake shell is in place here, so the three clicks are merely recorded, in this order.
    about->Label8Click();
    about->Label9Click();
    about->Label11Click();
    ASSERT_EQ(fakes.shell.calls.size(), 3);
    EXPECT_EQ(fakes.shell.calls[0].target, makerHomePage());
    EXPECT_EQ(fakes.shell.calls[1].target, QStringLiteral("mailto:") + makerSupportMail());
    EXPECT_EQ(fakes.shell.calls[2].target, QStringLiteral("mailto:") + makerSalesMail());
}

TEST_F(MainFormTest, WhatsNewWithoutInfoRtfOpensNothing)
{
    start();
    act("Whatsnew1")->trigger();
    // The window object exists even when there is nothing to show, so the test asks whether it is
    // visible.
    EXPECT_FALSE(form->dialogs().infoNew()->isVisible());
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(MainFormTest, WhatsNewShowsTheRtfAndItsOkWritesTheSwitchAtOnce)
{
    QFile rtf(QDir(folder.path()).filePath(QStringLiteral("Info.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    // The font table and the bold group are there to show that the RTF is interpreted: neither
    // "Arial" nor any control word may turn up in the plain text. The closing \par adds a line
    // end, which trimmed() removes below.
    rtf.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 New: {\\b bold} things\\par}");
    rtf.close();
    start();
    act("Whatsnew1")->trigger();
    TInfoNewForm *info = form->dialogs().infoNew();
    // The window is already visible when trigger() returns, so it does not block the designer as a
    // modal dialog would.
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->windowTitle(), QStringLiteral("What's new"));
    EXPECT_TRUE(info->RichEdit1->isReadOnly());
    EXPECT_EQ(info->RichEdit1->toPlainText().trimmed(), QStringLiteral("New: bold things"));
    // Closed with its close box: nothing written.
    info->close();
    EXPECT_FALSE(QFile::exists(iniPath()));
    act("Whatsnew1")->trigger();
    EXPECT_TRUE(info->CheckBox1->isChecked()); // kept between showings
    info->CheckBox1->setChecked(false);
    // OK does three things that are checked in turn: it closes the window, takes the box's state
    // into the settings and writes the file at once.
    info->BitBtn1->click();
    EXPECT_FALSE(info->isVisible());
    EXPECT_FALSE(designer().settings.Show);
    // The line ends on both sides make this a match of the whole line, so a longer key ending in
    // Show or a value such as 01 would not pass.
    EXPECT_TRUE(readIni().contains("\r\nShow=0\r\n")) << readIni().toStdString();
    act("Whatsnew1")->trigger();
    EXPECT_FALSE(info->CheckBox1->isChecked());
}

TEST_F(MainFormTest, ClickActionWithoutASelectionDoesNothing)
{
    start();
    act("ClickAction1")->trigger();
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    // Still only the two dialogs of start-up, so the command opened none of its own.
    EXPECT_EQ(fakes.dialogs.ran, (QStringList{"SplashForm", "NewProjectForm"}));
}

TEST_F(MainFormTest, RefreshGivesTheTabTheRenamedPagesCaptionAndRebuildsTheList)
{
    writeProject();
    start();
    A_CForm *page = designer().editor.CurrentPage;
    ASSERT_TRUE(page);
    // The name is changed in the page itself, behind the window's back; tab and list keep the old
    // text until the refresh reads it again.
    page->PageName = QStringLiteral("Welcome");
    form->RefreshDesignerState();
    EXPECT_EQ(form->PageControl1->tabText(0), QStringLiteral("Welcome"));
    ASSERT_GE(form->ComboBox1->count(), 1);
    // Rebuilding the list must not lose the selection: the renamed page is still the current
    // entry.
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form->ComboBox1->itemText(0), pageListEntry(QStringLiteral("Welcome")));
}

} // namespace
