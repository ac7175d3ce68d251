// The main window's openers of the action editor, Project Options, Design
// Color and the CD-root dialog, with the project saved and read back.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/dialogs/FolderTree.h"
#include "designer/dialogs/ImageEditorForm.h"
#include "designer/window/MainForm.h"
#include "designer/document/ProjectCommands.h"
#include "designer/dialogs/ProjectOptionsForm.h"
#include "designer/surface/Resizer.h"
#include "designer/dialogs/SmallDialogs.h"
#include "designer/dialogs/StartActionForm.h"
#include "designer/dialogs/ColorBox.h"
#include "objects/ObjectClasses.h"
#include "objects/ProjectWriter.h"
#include "player/AutoRunForm.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"
#include "platform/Picture.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture whose tests begin with a project on disk, a settings file holding just an [Option]
// section, and a shown window with a current page. A test puts a script into fakes.dialogs.script,
// then calls one of the window's click handlers; the script gets the dialog, works its controls
// with real mouse and key events and returns a result. The checks that follow read the global
// state, the page or the fakes, so a script has to be installed before the handler is called.
class MainFormDialogs : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // A fatal gtest failure leaves just the function it occurs in, so the base SetUp can fail
        // and still return here. Without this test the disc would be written and the window opened
        // on a half-built fixture.
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        sample.addDefaultPages();
        writeDisc(sample);
        writeSettings("[Option]\r\n");
        start();
    }
    void start()
    {
        // Shared by SetUp and saveAndReopen. The assertion on the page guards object(), which
        // dereferences currentPageForm() without a check of its own.
        showDesigner(QSize(1000, 700), Shown::Exposed);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(form->currentPageForm());
    }
    void save()
    {
        QString error;
        ASSERT_TRUE(SaveProjectFolder(&error)) << error.toStdString();
    }
    // Saves, closes the window and opens the project again.
    void saveAndReopen()
    {
        // The order matters. Saving needs the loaded project, and the window is destroyed before
        // the global state it works on is reset. Role and folder are then set again before the new
        // window starts. What a test reads afterwards therefore comes from the files and not from
        // leftover memory.
        save();
        form.reset();
        resetAppState();
        resetDesigner();
        appState().Role = AppRole::Designer;
        appState().DesignerFolder = folder.path();
        start();
    }
    QWidget *object(const char *name) const
    {
        // Searches the current page by object name and gives null when nothing matches. The lookup
        // is repeated on each call because saveAndReopen destroys the widgets, so a pointer kept
        // from before it would dangle.
        return form->currentPageForm()->findChild<QWidget *>(QString::fromLatin1(name));
    }
    QString property(const char *object_, const char *name) const
    {
        QString text;
        readPropertyText(object(object_), name, &text);
        return text;
    }

};

TEST_F(MainFormDialogs, AButtonsClickActionIsEditedSavedReadBackAndRunByThePlayer)
{
    // Building the QFile does not touch the disk, so the folder can be made after it; it must
    // exist before open(), which creates a file but no directories. The file stays empty, as just
    // its path matters here.
    QFile doc(QDir(cd).filePath(QStringLiteral("docs/readme.txt")));
    QDir().mkpath(QDir(cd).filePath(QStringLiteral("docs")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    // The editor's selection is the mover frame around a button, not the button itself, so the
    // frame is looked up and selected directly instead of by a mouse click.
    TMover *frame = form->currentPageForm()->Resizer1->moverOf(object("Button1"));
    ASSERT_TRUE(frame);
    designer().editor.SelectedItem = frame;
    // Cleared so that the check after the click handler proves that accepting the dialog set it.
    designer().editor.ProjectModified = false;
    fakes.common.files = {doc.fileName()};
    // This script stays installed during saveAndReopen, where other dialogs run too. That is why a
    // failed cast quietly returns 0 here instead of counting as a test failure.
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        auto *editor = qobject_cast<TStartAction *>(dialog);
        if (!editor) // the splash of the next start
            return 0;
        EXPECT_EQ(name, QStringLiteral("StartAction"));
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Click Action"));
        // setCurrentIndex does not emit the combo box's activated signal, while a key press by the
        // user does. Starting at 0 and pressing Down lands on entry 1 in the way a user would
        // choose it.
        editor->ComboBox1->setCurrentIndex(0);
        editor->ComboBox1->setFocus();
        QTest::keyClick(editor->ComboBox1, Qt::Key_Down); // "Open File/Run Program"
        QTest::mouseClick(editor->Button3, Qt::LeftButton);
        QTest::keyClicks(editor->Edit3, QStringLiteral("-v"));
        QTest::mouseClick(editor->CheckBox1, Qt::LeftButton);
        QTest::mouseClick(editor->Button1, Qt::LeftButton);
        return 1;
    };
    form->ClickAction1Click();
    EXPECT_TRUE(designer().editor.ProjectModified);

    saveAndReopen();
    // The chosen absolute path is stored relative to the CD root with backslashes: cd +
    // "/docs/readme.txt" becomes "\docs\readme.txt". "Close" is "True" because the script clicked
    // CheckBox1.
    EXPECT_EQ(property("Button1", "ClickAction"), QStringLiteral("Open File/Run Program"));
    EXPECT_EQ(property("Button1", "Files"), QStringLiteral("\\docs\\readme.txt"));
    EXPECT_EQ(property("Button1", "Parameter"), QStringLiteral("-v"));
    EXPECT_EQ(property("Button1", "Close"), QStringLiteral("True"));

    // The player resolves the stored file below its own folder.
    const QString action = property("Button1", "ClickAction"), file = property("Button1", "Files");
    // The texts are copied out before the window is destroyed, since property() finds the button
    // through the open page.
    const QString parameter = property("Button1", "Parameter");
    form.reset();
    appState().Role = AppRole::Player;
    TAutoRunForm::setProgramFolder(cd);
    {
        TAutoRunForm player;
        // Cleared after the player is built, so the single call counted below can only come from
        // RunAction.
        fakes.shell.calls.clear();
        player.RunAction(action, file, parameter, false, QStringLiteral("Normal"), player.Auto1, false);
    }
    // The program folder is set through a static function and would outlive this test, so it is
    // emptied again once the player has gone out of scope.
    TAutoRunForm::setProgramFolder(QString());
    ASSERT_EQ(fakes.shell.calls.size(), 1);
    EXPECT_EQ(fakes.shell.calls[0].kind, QStringLiteral("open"));
    EXPECT_EQ(fakes.shell.calls[0].target, doc.fileName());
}

TEST_F(MainFormDialogs, AStartActionIsWrittenIntoTheCurrentPage)
{
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        auto *editor = qobject_cast<TStartAction *>(dialog);
        // This test never reopens the project, so a dialog of another class is a failure here,
        // unlike in the scripts that also meet the splash.
        EXPECT_TRUE(editor);
        if (!editor)
            return 0;
        EXPECT_EQ(editor->Label1->text(), QStringLiteral("Start Action"));
        // Entry 3 plus one Down gives entry 4, "Visit Website". CheckBox1 is left alone, which is
        // why Closeb is expected to be "False" below.
        editor->ComboBox1->setCurrentIndex(3);
        editor->ComboBox1->setFocus();
        QTest::keyClick(editor->ComboBox1, Qt::Key_Down); // "Visit Website"
        QTest::keyClicks(editor->Edit1, QStringLiteral("www.example.com"));
        QTest::mouseClick(editor->Button1, Qt::LeftButton);
        return 1;
    };
    form->StartAction1Click();
    A_CForm *page = designer().editor.CurrentPage;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->StartAction, QStringLiteral("Visit Website"));
    EXPECT_EQ(page->Files, QStringLiteral("www.example.com"));
    EXPECT_EQ(page->Closeb, QStringLiteral("False"));
}

TEST_F(MainFormDialogs, ProjectOptionsOkIsSavedIntoTheHeaderAndCancelIsNot)
{
    const TColor before = appState().ProjectOptions.HintColor;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        auto *options = qobject_cast<TProjectOptionsForm *>(dialog);
        EXPECT_TRUE(options);
        if (!options)
            return 0;
        // The sample's hints are off; they are switched on first.
        EXPECT_FALSE(options->ColorBox1->isEnabled());
        QTest::mouseClick(options->CheckBox1, Qt::LeftButton);
        // Selecting the entry before Lime and pressing Down makes the choice a user action: were
        // Lime at 10, the box would go from 9 to 10. Lime must exist and must not be the first
        // entry, or the index would be negative.
        options->ColorBox1->setCurrentIndex(options->ColorBox1->findText(QStringLiteral("Lime")) - 1);
        options->ColorBox1->setFocus();
        QTest::keyClick(options->ColorBox1, Qt::Key_Down);
        options->Edit1->setText(QStringLiteral("Cancelled title"));
        QTest::mouseClick(options->Button2, Qt::LeftButton);
        return 0;
    };
    form->Projectoption1Click();
    EXPECT_EQ(appState().ProjectOptions.HintColor, before);
    EXPECT_FALSE(appState().ProjectOptions.Enabled);
    EXPECT_FALSE(designer().editor.ProjectModified);

    // The second round repeats the steps but presses Button1, which accepts. Finding ColorBox1
    // disabled again also shows that the tick made in the cancelled round was not kept.
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        auto *options = qobject_cast<TProjectOptionsForm *>(dialog);
        if (!options) // the splash of the next start
            return 0;
        // The sample's hints are off; they are switched on first.
        EXPECT_FALSE(options->ColorBox1->isEnabled());
        QTest::mouseClick(options->CheckBox1, Qt::LeftButton);
        options->ColorBox1->setCurrentIndex(options->ColorBox1->findText(QStringLiteral("Lime")) - 1);
        options->ColorBox1->setFocus();
        QTest::keyClick(options->ColorBox1, Qt::Key_Down);
        options->Edit1->setText(QStringLiteral("My Menu"));
        QTest::mouseClick(options->Button1, Qt::LeftButton);
        return 1;
    };
    form->Projectoption1Click();
    EXPECT_TRUE(designer().editor.ProjectModified);
    saveAndReopen();
    EXPECT_EQ(appState().ProjectOptions.HintColor, Colors::clLime);
    EXPECT_EQ(appState().ProjectOptions.Caption, QStringLiteral("My Menu"));
    EXPECT_TRUE(appState().ProjectOptions.Enabled);
}

TEST_F(MainFormDialogs, OpenAsksForTheCdRootOnTheDesktopWithTheCurrentOneSelected)
{
    // Dialogs may already have run while the window was starting, so the list is emptied to let
    // the later comparison cover just this one opening.
    fakes.dialogs.ran.clear();
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        auto *folders = qobject_cast<TCopyFileForm *>(dialog);
        EXPECT_EQ(name, QStringLiteral("CopyFileForm"));
        if (!folders)
            return 0;
        EXPECT_EQ(folders->MyShellTreeView1->rootNode()->text(0),
                  QStringLiteral("Current CD-ROM base Folder [") + cd + QStringLiteral("]"));
        EXPECT_EQ(folders->MyShellTreeView1->selectedPath(), cd);
        QTest::mouseClick(folders->Button2, Qt::LeftButton);
        return 0;
    };
    form->project().Open2Click();
    EXPECT_EQ(fakes.dialogs.ran, QStringList{QStringLiteral("CopyFileForm")});
    // Button2 cancels the folder choice, so the project with its two default pages must still be
    // loaded.
    EXPECT_EQ(appState().PageList.size(), 2u);
}

TEST_F(MainFormDialogs, DesignColorOkReachesTheSettings)
{
    // The colour handed out by the fake chooser has three different bytes, so a mix-up of their
    // order would show: reversed it would read 0x665544.
    fakes.common.colors = {0x00445566};
    fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
        auto *colors = qobject_cast<TDesignColorForm *>(dialog);
        EXPECT_TRUE(colors);
        if (!colors)
            return 0;
        QTest::mouseClick(colors->Button1, Qt::LeftButton);
        QTest::mouseClick(colors->Button4, Qt::LeftButton);
        return 1;
    };
    form->DesignColor1Click();
    EXPECT_EQ(designer().settings.NColor, 0x00445566);
}

} // namespace

namespace {

// "CD Icon..." and a click on the box open the image editor in icon mode on
// the box's own picture; OK shows the choice, Clear then OK empties the box,
// Cancel keeps it; nothing is written.
TEST_F(MainFormDialogs, CdIconIsChosenClearedAndKeptOnCancel)
{
    const QString file = QDir(folder.path()).filePath(QStringLiteral("disc.ico"));
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(file, "ICO"));
    // A missing icon file reads as an empty array. The same expression is used at the end, so
    // "absent before and after" passes, while a newly created file with content fails.
    const QByteArray icoBefore = [&] {
        QFile f(QDir(cd).filePath(QStringLiteral("autorun.ico")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QStringList seen;
    fakes.common.files = {file};
    // Installs a script that logs each opening in seen and then runs the given steps. The steps
    // are captured by value because the parameter is gone once run() returns, before the script is
    // called. The script returns 1 even when the steps press Cancel, so the button pressed in the
    // editor decides the outcome.
    auto run = [&](auto steps) {
        fakes.dialogs.script = [&, steps](QWidget *dialog, const QString &name) {
            auto *editor = qobject_cast<TImageEditorForm *>(dialog);
            if (!editor)
                return 0;
            seen << name + QLatin1Char(' ') + editor->OpenFilter;
            steps(editor);
            return 1;
        };
    };
    auto *box = form->findChild<QLabel *>(QStringLiteral("Image2"));
    ASSERT_TRUE(box);

    // Load a picture and accept it, through the menu command.
    run([](TImageEditorForm *e) {
        QTest::mouseClick(e->Button1, Qt::LeftButton);
        QTest::mouseClick(e->Button4, Qt::LeftButton);
    });
    form->CDIcon1Click();
    ASSERT_EQ(seen, QStringList{QStringLiteral("ImageEditorForm All (*.ico)|*.ico")});
    ASSERT_FALSE(box->pixmap().isNull());
    // The centre pixel is sampled so that scaling or a margin at the edges cannot disturb the
    // comparison.
    EXPECT_EQ(box->pixmap().toImage().pixelColor(box->pixmap().width() / 2, box->pixmap().height() / 2),
              QColor(Qt::blue));
    EXPECT_EQ(form->cdIconPicture()->graphicClass(), QStringLiteral("TIcon"));

    // A click on the box opens the editor on that picture; Cancel keeps it.
    bool hadPicture = false;
    // hadPicture starts out false, so the later check also fails if the editor never opens.
    run([&](TImageEditorForm *e) {
        hadPicture = e->Button2->isEnabled(); // "Save As..." needs a picture
        QTest::mouseClick(e->Button5, Qt::LeftButton);
    });
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(seen.size(), 2);
    EXPECT_TRUE(hadPicture);
    EXPECT_FALSE(box->pixmap().isNull());

    // Clear then OK empties the box.
    run([](TImageEditorForm *e) {
        QTest::mouseClick(e->Button3, Qt::LeftButton);
        QTest::mouseClick(e->Button4, Qt::LeftButton);
    });
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(seen.size(), 3);
    EXPECT_TRUE(box->pixmap().isNull());
    EXPECT_TRUE(form->cdIconPicture()->isEmpty());

    // Nothing was written.
    QFile after(QDir(cd).filePath(QStringLiteral("autorun.ico")));
    EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), icoBefore);
}

} // namespace
