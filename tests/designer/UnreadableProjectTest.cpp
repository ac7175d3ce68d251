// A CD root whose project does not read, or is not read: the designer says
// why, keeps nothing open that a save could write over it, and every save
// command, pressed by its key or picked from its menu, leaves every byte of
// the CD root as it was. A save cut off between its two renames is mended
// before the designer looks. Cancel in the new-project wizard keeps the open
// project, whatever the CD root holds.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/window/MainForm.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/document/ProjectCommands.h"
#include "designer/saving/SaveChangeForm.h"
#include "inspector/ValueListEditor.h"
#include "storage/ProjectModel.h"
#include "storage/SingleExecutable.h"
#include "storage/TextBytes.h"

#include "DesignerFixture.h"
#include "FakeBuild.h"
#include "DiscSnapshot.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>

namespace {

// A compressed project file with `from` replaced by `to` in its text.
void editPacked(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QByteArray text;
    ASSERT_TRUE(inflateStream(readAll(path), &text));
    ASSERT_TRUE(text.contains(from)) << from.toStdString();
    text.replace(from, to);
    writeAll(path, deflateStream(text));
}

class UnreadableProject : public DesignerFixture {
public:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The starter and packs that a save would lay: with them every save
        // would go through, so only the refusal keeps the CD root as it is.
        packs = std::make_unique<FakeBuild>("unreadable", QByteArray(), folder.path());
        // The plain player beside the designer, which a disc's
        // "autorun.exe" is judged against.
        writeAll(QDir(folder.path()).filePath(QStringLiteral("VeriDede.exe")), QByteArray("\x7f" "ELF player", 10));
        outside = QDir(folder.path()).filePath(QStringLiteral("outside"));
        QDir().mkpath(outside);
        fakes.boxes.shown.clear();
        fakes.dialogs.ran.clear();
        fakes.shell.calls.clear();
    }
    QString inCd(const QString &name) const { return QDir(cd).filePath(name); }
    std::unique_ptr<FakeBuild> packs;

    // The two-page sample as a project folder.
    void writeFolderProject()
    {
        LoaderSample sample;
        sample.addDefaultPages();
        writeDisc(sample);
    }
    // The two-page sample packed into "autorun.exe", without a folder.
    void writeSingleExecutable()
    {
        writeFolderProject();
        writeAll(inCd(QStringLiteral("autorun.exe")), QByteArray("\x7f" "ELF player", 10));
        QString error;
        ASSERT_TRUE(BuildSingleExecutable(cd, &error)) << error.toStdString();
        ASSERT_TRUE(QFile::remove(inCd(QStringLiteral("autorun.exe"))));
        ASSERT_TRUE(QFile::rename(inCd(QStringLiteral("autoruntemp.exe")), inCd(QStringLiteral("autorun.exe"))));
        ASSERT_TRUE(QDir(inCd(QStringLiteral("AutoRunSrc"))).removeRecursively());
    }
    // Rewrites the packed index of "autorun.exe" through `change`.
    void editIndex(const std::function<void(TFileindex &, qint64 fileSize)> &change)
    {
        const QString exe = inCd(QStringLiteral("autorun.exe"));
        QByteArray bytes = readAll(exe);
        const qsizetype at = bytes.size() - pack::TrailerSize - pack::IndexSize;
        TFileindex index = unpackIndexBytes(QByteArrayView(bytes).sliced(at, pack::IndexSize));
        change(index, bytes.size());
        bytes.replace(at, pack::IndexSize, packIndexBytes(index));
        writeAll(exe, bytes);
    }

    void start()
    {
        writeSettings("[Option]\r\n");
        showDesigner(QSize(1000, 700), Shown::Active);
    }

    // Presses every save command by its key, then picks each from the File
    // menu with the mouse; the texts of the boxes they showed.
    QStringList pressEverySave()
    {
        activate();
        fakes.boxes.shown.clear();
        for (int key : {Qt::Key_S, Qt::Key_M, Qt::Key_T}) {
            activate();
            QTest::keyClick(form.get(), Qt::Key(key), Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
        for (const char *name : {"Save2", "SaveRun", "SaveExecutable1", "SaveSingleExecutableandRun1", "Publish1"})
            pickFromFileMenu(name);
        QStringList texts;
        for (const seams::ShownBox &box : std::as_const(fakes.boxes.shown))
            texts << box.caption + QStringLiteral(": ") + box.text;
        return texts;
    }

    // Opens the File menu with a click on the menu bar and clicks the item.
    void pickFromFileMenu(const char *name)
    {
        QAction *item = form->action(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        QMenuBar *bar = form->menuBar();
        QAction *file = nullptr;
        for (QAction *a : bar->actions())
            if (a->menu() && a->menu()->actions().contains(item))
                file = a;
        ASSERT_TRUE(file) << name;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        QMenu *menu = file->menu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << name;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        (void)QTest::qWaitFor([&] { return !menu->isVisible(); });
        QCoreApplication::processEvents();
    }

    int tabs() const { return form->PageControl1->count(); }

    // The main window takes the keys again, as after a dialog has gone.
    void activate()
    {
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The wizard the fake dialog runner showed and hid keeps the keys
        // otherwise; a modal showing gives them back by itself.
        if (QWidget *focus = QApplication::focusWidget(); !focus || focus->window() != form.get())
            form->ComboBox1->setFocus(Qt::ActiveWindowFocusReason);
    }

    QString outside;
};

const QString kNothingSaved = QStringLiteral("Information: No project is open, so nothing was saved; the CD root is "
                                             "left as it is.");
const QString kNothingPublished = QStringLiteral("Information: No project is open, so there is nothing to publish.");

// Each way a CD root's project cannot be read: the reader's reason in one
// box, no page, no tab, no wizard, and no save writes a byte.
TEST_F(UnreadableProject, TheReadersFaultIsToldAndNoSaveTouchesTheCdRoot)
{
    const struct {
        const char *what;
        std::function<void(UnreadableProject &)> make;
        const char *box; // the start of the error box's text
    } cases[] = {
        {"bad Left value",
         [](UnreadableProject &t) {
             t.writeFolderProject();
             editPacked(t.inCd(QStringLiteral("AutoRunSrc/MainPage")), "Left = 10", "Left = ten");
         },
         "MainPage, line "},
        {"unknown property",
         [](UnreadableProject &t) {
             t.writeFolderProject();
             editPacked(t.inCd(QStringLiteral("AutoRunSrc/Sub1")), "Left = 10", "Leftish = 10");
         },
         "Sub1, line "},
        {"project folder linked outside the CD root",
         [](UnreadableProject &t) {
             t.writeFolderProject();
             const QString moved = QDir(t.outside).filePath(QStringLiteral("AutoRunSrc"));
             ASSERT_TRUE(QDir().rename(t.inCd(QStringLiteral("AutoRunSrc")), moved));
             ASSERT_TRUE(QFile::link(moved, t.inCd(QStringLiteral("AutoRunSrc"))));
         },
         "AutoRunSrc: "},
        {"a page less than nothing wide",
         [](UnreadableProject &t) {
             t.writeFolderProject();
             editPacked(t.inCd(QStringLiteral("AutoRunSrc/autorun.bin")), " Width = 400", " Width = -500");
         },
         "autorun.bin, line 21: The page \"Main\" is -500 pixels wide; a page cannot be less than 0 pixels wide"},
        {"a page less than nothing high",
         [](UnreadableProject &t) {
             t.writeFolderProject();
             editPacked(t.inCd(QStringLiteral("AutoRunSrc/autorun.bin")), " Height = 200", " Height = -1");
         },
         "autorun.bin, line 60: The page \"Info\" is -1 pixels high"},
        {"pages that lost the main page's name",
         [](UnreadableProject &t) {
             t.writeFolderProject();
             editPacked(t.inCd(QStringLiteral("AutoRunSrc/autorun.bin")), " TabName = MainPage", " TabName = Page1");
         },
         "autorun.bin: The project has no main page: none of its pages has the TabName \"MainPage\""},
        {"a page file that is a folder",
         [](UnreadableProject &t) {
             t.writeFolderProject();
             ASSERT_TRUE(QFile::remove(t.inCd(QStringLiteral("AutoRunSrc/Sub1"))));
             ASSERT_TRUE(QDir().mkdir(t.inCd(QStringLiteral("AutoRunSrc/Sub1"))));
         },
         "Sub1: The page's object file is a folder, not a file"},
        {"single executable with 32 entries",
         [](UnreadableProject &t) {
             t.writeSingleExecutable();
             t.editIndex([](TFileindex &index, qint64) { index.Count = 32; });
         },
         "autorun.exe: "},
        {"single executable with an entry outside the file",
         [](UnreadableProject &t) {
             t.writeSingleExecutable();
             t.editIndex([](TFileindex &index, qint64 size) { index.Files[1].Offset = size + 100; });
         },
         "autorun.exe: "},
        {"single executable with a packed file that does not inflate",
         [](UnreadableProject &t) {
             t.writeSingleExecutable();
             TFileinfo bin;
             t.editIndex([&](TFileindex &index, qint64) {
                 for (int i = 0; i < index.Count; ++i)
                     if (index.Files[size_t(i)].FileName == "autorun.bin")
                         bin = index.Files[size_t(i)];
             });
             ASSERT_GT(bin.Size, 4);
             QByteArray bytes = readAll(t.inCd(QStringLiteral("autorun.exe")));
             bytes[bin.Offset + 2] = char(~bytes[bin.Offset + 2]);
             bytes[bin.Offset + 3] = char(~bytes[bin.Offset + 3]);
             writeAll(t.inCd(QStringLiteral("autorun.exe")), bytes);
         },
         "autorun.exe: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.make(*this);
        if (HasFatalFailure())
            return;
        const auto before = snapshot(cd);
        start();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Error"));
        EXPECT_TRUE(fakes.boxes.shown[0].text.startsWith(QString::fromLatin1(c.box)))
            << fakes.boxes.shown[0].text.toStdString();
        EXPECT_FALSE(fakes.dialogs.ran.contains(QStringLiteral("NewProjectForm")));
        EXPECT_TRUE(appState().PageList.empty());
        EXPECT_EQ(tabs(), 0);

        const QStringList boxes = pressEverySave();
        EXPECT_EQ(boxes, (QStringList{kNothingSaved, kNothingSaved, kNothingSaved, kNothingSaved, kNothingSaved,
                                      kNothingSaved, kNothingSaved, kNothingPublished}));
        EXPECT_TRUE(fakes.shell.calls.isEmpty()); // no test run
        // Closing asks nothing and writes nothing either.
        fakes.dialogs.ran.clear();
        form->close();
        EXPECT_FALSE(fakes.dialogs.ran.contains(QStringLiteral("SaveChangeForm")));
        EXPECT_EQ(snapshot(cd), before);
    }
}

// A project open in the designer, then Open on a CD root whose project does
// not read: neither folder loses a byte, whatever is saved afterwards.
TEST_F(UnreadableProject, OpeningAnUnreadableProjectLeavesBothCdRootsAsTheyWere)
{
    writeFolderProject();
    start();
    ASSERT_EQ(tabs(), 2);
    const QString first = cd;
    const auto firstBefore = snapshot(first);

    cd = QDir(folder.path()).filePath(QStringLiteral("second"));
    QDir().mkpath(cd);
    writeSingleExecutable();
    editIndex([](TFileindex &index, qint64) { index.Count = 32; });
    const auto secondBefore = snapshot(cd);
    const QString second = cd;
    form->project().selectCdRoot = [&](const QString &, QString *chosen) {
        *chosen = second;
        return true;
    };
    fakes.boxes.shown.clear();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(fakes.boxes.shown[0].text.startsWith(QStringLiteral("autorun.exe: ")))
        << fakes.boxes.shown[0].text.toStdString();
    EXPECT_EQ(designer().document.cdRoot(), second);
    EXPECT_EQ(tabs(), 0);
    EXPECT_FALSE(fakes.dialogs.ran.contains(QStringLiteral("NewProjectForm")));

    EXPECT_EQ(pressEverySave().size(), 8);
    // Add Page makes no page that a save would write over the project.
    fakes.boxes.shown.clear();
    form->action(QStringLiteral("AddPage1"))->trigger();
    EXPECT_FALSE(fakes.dialogs.ran.contains(QStringLiteral("SelectPageForm")));
    EXPECT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(tabs(), 0);
    EXPECT_EQ(pressEverySave().size(), 8);
    EXPECT_EQ(snapshot(first), firstBefore);
    EXPECT_EQ(snapshot(second), secondBefore);
}

// Open on a CD root whose project does not read: the window's title says
// that no project is open, and nothing of the title of the project open
// before stays; opening a project that reads gives the plain title back.
TEST_F(UnreadableProject, AfterAFailedOpenTheTitleSaysNoProjectIsOpen)
{
    writeFolderProject();
    start();
    ASSERT_EQ(tabs(), 2);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Menuloom"));
    EXPECT_EQ(appState().ProjectOptions.Caption, QStringLiteral("Sample title"));
    const QString good = cd;

    cd = QDir(folder.path()).filePath(QStringLiteral("second"));
    QDir().mkpath(cd);
    writeSingleExecutable();
    editIndex([](TFileindex &index, qint64) { index.Count = 32; });
    QString chosen = cd;
    form->project().selectCdRoot = [&](const QString &, QString *answer) {
        *answer = chosen;
        return true;
    };
    activate();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(tabs(), 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Menuloom - No project is open"));
    EXPECT_TRUE(appState().ProjectOptions.Caption.isEmpty()) << appState().ProjectOptions.Caption.toStdString();

    chosen = good;
    activate();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(tabs(), 2);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Menuloom"));
    EXPECT_EQ(appState().ProjectOptions.Caption, QStringLiteral("Sample title"));
}

// What the inspector pane shows: the grid with its rows, the label
// "Multi - Selected", the object selector's entries.
struct InspectorPane {
    bool gridShown = false;
    int rows = -1;
    bool multiShown = false;
    int entries = -1;
    int entry = -2;
    QString status;
};

InspectorPane inspectorPane(const TMainForm &form)
{
    return {form.ValueEdit->isVisible(), form.ValueEdit->propertyCount(), form.Label1->isVisible(),
            form.ComboBox1->count(), form.ComboBox1->currentIndex(), form.StatusPanel0->text()};
}

// An open that is refused closes the open project in every view: the
// inspector shows an empty grid (neither the rows of what was selected nor
// "Multi - Selected"), the object selector has no entry, and a value typed
// into the grid goes nowhere. A project that reads fills them again.
TEST_F(UnreadableProject, ARefusedOpenLeavesTheInspectorAndTheObjectSelectorEmpty)
{
    writeFolderProject();
    start();
    ASSERT_EQ(tabs(), 2);
    const QString good = cd;
    // Label1 selected with a click on its frame, and the project changed.
    TEditForm *page = form->currentPageForm();
    ASSERT_TRUE(page);
    QWidget *label = page->findChild<QWidget *>(QStringLiteral("Label1"));
    ASSERT_TRUE(label);
    QTest::mouseClick(page->Resizer1->moverOf(label), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_GT(form->ValueEdit->propertyCount(), 0);
    ASSERT_EQ(form->ValueEdit->value(1), QStringLiteral("Label1"));
    designer().document.setModified(true);

    // A damaged single executable in the CD root chosen next; "No Save".
    cd = QDir(folder.path()).filePath(QStringLiteral("second"));
    QDir().mkpath(cd);
    writeAll(inCd(QStringLiteral("autorun.exe")), "\x7f" "ELF other program");
    QString chosen = cd;
    form->project().selectCdRoot = [&](const QString &, QString *answer) {
        *answer = chosen;
        return true;
    };
    fakes.dialogs.script = [](QWidget *dialog, const QString &) {
        if (auto *ask = qobject_cast<TSaveChangeForm *>(dialog)) {
            ask->Button3Click();
            return 1;
        }
        return 0;
    };
    fakes.boxes.shown.clear();
    activate();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(fakes.dialogs.ran.contains(QStringLiteral("SaveChangeForm")));
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(fakes.boxes.shown[0].text.contains(QStringLiteral(" is damaged: ")))
        << fakes.boxes.shown[0].text.toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Menuloom - No project is open"));
    EXPECT_EQ(tabs(), 0);
    InspectorPane pane = inspectorPane(*form);
    EXPECT_TRUE(pane.gridShown);
    EXPECT_EQ(pane.rows, 0);
    EXPECT_FALSE(pane.multiShown);
    EXPECT_EQ(pane.entries, 0);
    EXPECT_EQ(pane.entry, -1);
    EXPECT_TRUE(pane.status.isEmpty()) << pane.status.toStdString();
    EXPECT_FALSE(designer().editor.SelectedItem);
    EXPECT_FALSE(designer().editor.InspectedControl);
    // A click into the grid and typing: nothing to type into.
    QTableWidget *table = form->ValueEdit->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), QStringLiteral("typed"));
    EXPECT_EQ(form->ValueEdit->propertyCount(), 0);
    EXPECT_FALSE(designer().document.isModified());

    // The good project again: its page's rows and its objects' entries.
    fakes.boxes.shown.clear();
    chosen = good;
    activate();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(tabs(), 2);
    pane = inspectorPane(*form);
    EXPECT_TRUE(pane.gridShown);
    EXPECT_GT(pane.rows, 0);
    EXPECT_FALSE(pane.multiShown);
    EXPECT_GT(pane.entries, 1);
    EXPECT_EQ(pane.entry, 0);
    EXPECT_EQ(form->ValueEdit->key(1), QStringLiteral("Page name"));
}

// A start on a CD root whose project does not read: the inspector is empty,
// not "Multi - Selected".
TEST_F(UnreadableProject, AStartOnAnUnreadableProjectShowsAnEmptyInspector)
{
    writeAll(inCd(QStringLiteral("autorun.exe")), "\x7f" "ELF other program");
    start();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(tabs(), 0);
    const InspectorPane pane = inspectorPane(*form);
    EXPECT_TRUE(pane.gridShown);
    EXPECT_EQ(pane.rows, 0);
    EXPECT_FALSE(pane.multiShown);
    EXPECT_EQ(pane.entries, 0);
}

// A save cut off between its two renames (a file system that cannot
// exchange two names): the old folder aside, the new one unfinished in
// name, no "AutoRunSrc". The designer moves the old one back and opens it,
// as the player does, instead of offering a new project.
TEST_F(UnreadableProject, ASaveCutOffBetweenItsRenamesIsMendedBeforeTheDesignerLooks)
{
    writeFolderProject();
    const auto saved = snapshot(inCd(QStringLiteral("AutoRunSrc")));
    ASSERT_TRUE(QDir().rename(inCd(QStringLiteral("AutoRunSrc")), inCd(QStringLiteral("AutoRunSrc.old"))));
    ASSERT_TRUE(QDir().mkdir(inCd(QStringLiteral("AutoRunSrc.new"))));
    writeAll(inCd(QStringLiteral("AutoRunSrc.new/autorun.bin")), "half");
    start();
    EXPECT_FALSE(fakes.dialogs.ran.contains(QStringLiteral("NewProjectForm")));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(tabs(), 2);
    EXPECT_EQ(snapshot(inCd(QStringLiteral("AutoRunSrc"))), saved);
    EXPECT_FALSE(QFileInfo::exists(inCd(QStringLiteral("AutoRunSrc.old"))));
}

// A project folder that lost its project file is damaged, not empty: a box
// names it before the wizard offers a new project, also beside the player
// that every published disc holds.
TEST_F(UnreadableProject, AProjectFolderWithoutItsProjectFileIsToldBeforeTheWizard)
{
    for (const bool player : {false, true}) {
        SCOPED_TRACE(player ? "beside the player" : "alone");
        TearDown();
        SetUp();
        writeFolderProject();
        ASSERT_TRUE(QFile::remove(inCd(QStringLiteral("AutoRunSrc/autorun.bin"))));
        if (player)
            writeAll(inCd(QStringLiteral("autorun.exe")), QByteArray("\x7f" "ELF player", 10));
        qsizetype boxesAtTheWizard = -1;
        fakes.dialogs.script = [&](QWidget *, const QString &name) {
            if (name == QLatin1String("NewProjectForm"))
                boxesAtTheWizard = fakes.boxes.shown.size();
            return 0;
        };
        start();
        fakes.dialogs.script = nullptr;
        if (HasFatalFailure())
            return;
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(fakes.boxes.shown[0].text,
                  QStringLiteral("The project folder %1 is damaged: it holds no project file \"autorun.bin\", so its "
                                 "project cannot be opened.")
                      .arg(QDir::toNativeSeparators(inCd(QStringLiteral("AutoRunSrc")))));
        EXPECT_EQ(boxesAtTheWizard, 1) << "the box comes before the wizard";
    }
}

// A plain player in the CD root carries no project: the wizard opens as
// for an empty CD root, without an error box.
TEST_F(UnreadableProject, APlainPlayerIsNoProjectAndNoError)
{
    writeAll(inCd(QStringLiteral("autorun.exe")), QByteArray("\x7f" "ELF player", 10));
    start();
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_TRUE(fakes.dialogs.ran.contains(QStringLiteral("NewProjectForm")));
}

// ---- the new-project wizard on an open project

class WizardKeepsTheProject : public UnreadableProject {
protected:
    // Ctrl+N; `act` works in the wizard as the author would.
    void newProject(const std::function<void(TNewProjectForm *)> &act)
    {
        fakes.dialogs.script = [act](QWidget *dialog, const QString &name) {
            auto *w = qobject_cast<TNewProjectForm *>(dialog);
            if (!w || name != QLatin1String("NewProjectForm"))
                return 0;
            w->show();
            act(w);
            const int r = w->result();
            w->hide();
            return r;
        };
        activate();
        QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
        fakes.dialogs.script = nullptr;
    }
    QStringList pageNames() const
    {
        QStringList names;
        for (const auto &p : appState().PageList)
            names << p->TabName + QLatin1Char('/') + p->PageName;
        return names;
    }
};

// Whatever the CD root holds (a single executable and no folder, a folder,
// nothing any more), Cancel, the close box and Escape leave the open project
// exactly as it was, and showing the wizard changes nothing of it.
TEST_F(WizardKeepsTheProject, CancelLeavesTheOpenProjectAsItWas)
{
    enum class Root { SingleExecutable, Folder, EmptiedAfterOpening };
    enum class Way { CancelButton, CloseBox, Escape };
    for (Root root : {Root::SingleExecutable, Root::Folder, Root::EmptiedAfterOpening})
        for (Way way : {Way::CancelButton, Way::CloseBox, Way::Escape}) {
            SCOPED_TRACE(int(root) * 10 + int(way));
            TearDown();
            SetUp();
            if (root == Root::SingleExecutable)
                writeSingleExecutable();
            else
                writeFolderProject();
            start();
            if (HasFatalFailure())
                return;
            if (root == Root::EmptiedAfterOpening) {
                ASSERT_TRUE(QDir(inCd(QStringLiteral("AutoRunSrc"))).removeRecursively());
            }
            const QStringList before = pageNames();
            ASSERT_EQ(before.size(), 2);
            const QString title = appState().ProjectOptions.Caption;
            const A_CForm *current = designer().document.currentPage();
            QString titleWhileShown;
            newProject([&](TNewProjectForm *w) {
                titleWhileShown = appState().ProjectOptions.Caption;
                QTest::keyClicks(w->Edit2, QStringLiteral(" changed"));
                switch (way) {
                case Way::CancelButton: QTest::mouseClick(w->Button8, Qt::LeftButton); break;
                case Way::CloseBox: w->close(); break;
                case Way::Escape: QTest::keyClick(w->Edit2, Qt::Key_Escape); break;
                }
            });
            EXPECT_EQ(titleWhileShown, title);
            EXPECT_EQ(pageNames(), before);
            EXPECT_EQ(tabs(), 2);
            EXPECT_EQ(appState().ProjectOptions.Caption, title);
            EXPECT_EQ(designer().document.currentPage(), current);
            EXPECT_FALSE(designer().document.isModified());
            EXPECT_EQ(designer().document.cdRoot(), cd);
        }
}

// With no project open because the CD root's did not read, Cancel makes no
// blank page that a save would write over it; on a CD root without any
// project it still leaves the one blank main page.
TEST_F(WizardKeepsTheProject, CancelWithoutAProjectMakesABlankPageOnlyWhereNothingIsLost)
{
    writeFolderProject();
    editPacked(inCd(QStringLiteral("AutoRunSrc/MainPage")), "Left = 10", "Left = ten");
    const auto before = snapshot(cd);
    start();
    ASSERT_EQ(tabs(), 0);
    newProject([](TNewProjectForm *w) { QTest::mouseClick(w->Button8, Qt::LeftButton); });
    EXPECT_EQ(tabs(), 0);
    EXPECT_EQ(pressEverySave().size(), 8);
    EXPECT_EQ(snapshot(cd), before);

    ASSERT_TRUE(QDir(inCd(QStringLiteral("AutoRunSrc"))).removeRecursively());
    newProject([](TNewProjectForm *w) { QTest::mouseClick(w->Button8, Qt::LeftButton); });
    EXPECT_EQ(pageNames(), QStringList{QStringLiteral("MainPage/Main Page")});
}

// An "autorun.exe" that is neither the player nor a single executable that
// reads (a pack cut short: its pages inside, its trailer gone; another
// program) is named as damaged, and no wizard opens on it. A new project
// made there afterwards is saved over it only on an explicit Yes.
TEST_F(WizardKeepsTheProject, ADamagedSingleExecutableIsNamedAndOnlyAYesWritesOverIt)
{
    const struct {
        const char *what;
        std::function<void(WizardKeepsTheProject &)> damage;
        const char *why;
    } cases[] = {
        {"a pack with 1,300 bytes cut off its end",
         [](WizardKeepsTheProject &t) {
             t.writeSingleExecutable();
             const QString exe = t.inCd(QStringLiteral("autorun.exe"));
             const QByteArray bytes = readAll(exe);
             writeAll(exe, bytes.first(bytes.size() - 1300));
         },
         "it holds the files of a packed project, but the end that lists them is missing"},
        {"another program",
         [](WizardKeepsTheProject &t) { writeAll(t.inCd(QStringLiteral("autorun.exe")), "\x7f" "ELF other program"); },
         "it is neither the player program nor a single executable with a project"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The CD root of the case before goes with all it holds.
        ASSERT_TRUE(QDir(cd).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(cd));
        c.damage(*this);
        if (HasFatalFailure())
            return;
        const QString exe = inCd(QStringLiteral("autorun.exe"));
        const auto before = snapshot(cd);
        start();
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(fakes.boxes.shown[0].text,
                  QStringLiteral("%1 is damaged: %2. It is left as it is, and no project is open.")
                      .arg(QDir::toNativeSeparators(exe), QString::fromLatin1(c.why)));
        EXPECT_FALSE(fakes.dialogs.ran.contains(QStringLiteral("NewProjectForm")));
        EXPECT_EQ(tabs(), 0);
        EXPECT_EQ(pressEverySave().size(), 8);
        EXPECT_EQ(snapshot(cd), before);

        // New Project on the same CD root, then Ctrl+S: the question, whose
        // default is No; No writes nothing.
        newProject([&](TNewProjectForm *w) {
            w->Edit1->setText(cd);
            QTest::mouseClick(w->Button7, Qt::LeftButton);
        });
        ASSERT_EQ(tabs(), 1);
        fakes.boxes.shown.clear();
        fakes.boxes.answers = {seams::Answer::No};
        activate();
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        const seams::ShownBox asked = fakes.boxes.shown[0];
        EXPECT_EQ(asked.text, QStringLiteral("%1 is damaged: %2. Saving writes over it, and what it still holds is "
                                             "lost. Write over it?")
                                  .arg(QDir::toNativeSeparators(exe), QString::fromLatin1(c.why)));
        EXPECT_EQ(asked.buttons, seams::Buttons::YesNo);
        EXPECT_TRUE(asked.hasDefault);
        EXPECT_EQ(asked.defaultButton, seams::Answer::No);
        EXPECT_EQ(snapshot(cd), before);
        // Yes: the new project takes its place.
        fakes.boxes.shown.clear();
        fakes.boxes.answers = {seams::Answer::Yes};
        activate();
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_TRUE(QFileInfo(inCd(QStringLiteral("AutoRunSrc/autorun.pro"))).isFile());
        EXPECT_EQ(readAll(exe), packs->starter);
        // Then nothing is asked any more.
        fakes.boxes.shown.clear();
        activate();
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    }
}

// Finish on a CD root that holds a project (a folder, a single executable,
// or the folder of the open project itself) asks before the new project
// takes its place, with No as the default. No leaves the wizard open and
// the old project on disc and in the designer as it was; Yes makes the new
// project, whose first save replaces the old one and asks nothing more. A
// folder without a project is not asked about.
TEST_F(WizardKeepsTheProject, FinishOverAProjectOnDiscAsksAndOnlyYesReplacesIt)
{
    enum class Holds { Folder, SingleExecutable, Nothing };
    for (Holds holds : {Holds::Folder, Holds::SingleExecutable, Holds::Nothing}) {
        SCOPED_TRACE(int(holds));
        TearDown();
        SetUp();
        // The open project has a sub page and an exit page.
        LoaderSample sample;
        sample.addDefaultPages();
        sample.addPage(QStringLiteral("Exit Page"), QStringLiteral("ExitPage"), QStringLiteral("Bye"), 300, 200);
        writeDisc(sample);
        if (holds == Holds::SingleExecutable) {
            writeAll(inCd(QStringLiteral("autorun.exe")), QByteArray("\x7f" "ELF player", 10));
            QString error;
            ASSERT_TRUE(BuildSingleExecutable(cd, &error)) << error.toStdString();
            ASSERT_TRUE(QFile::remove(inCd(QStringLiteral("autorun.exe"))));
            ASSERT_TRUE(QFile::rename(inCd(QStringLiteral("autoruntemp.exe")), inCd(QStringLiteral("autorun.exe"))));
            ASSERT_TRUE(QDir(inCd(QStringLiteral("AutoRunSrc"))).removeRecursively());
        }
        start();
        if (HasFatalFailure())
            return;
        const QStringList before = pageNames();
        ASSERT_EQ(before.size(), 3);
        if (holds == Holds::Nothing) {
            // The project was read; its CD root then loses it.
            ASSERT_TRUE(QDir(inCd(QStringLiteral("AutoRunSrc"))).removeRecursively());
        }
        const auto onDisc = snapshot(cd);
        const QString old = QDir::toNativeSeparators(
            inCd(holds == Holds::SingleExecutable ? QStringLiteral("autorun.exe") : QStringLiteral("AutoRunSrc")));

        // No: the wizard stays open; then Cancel.
        fakes.boxes.shown.clear();
        fakes.boxes.answers = {seams::Answer::No};
        bool stayedOpen = false;
        newProject([&](TNewProjectForm *w) {
            w->Edit1->setText(cd);
            QTest::mouseClick(w->Button7, Qt::LeftButton);
            stayedOpen = w->isVisible() && !w->Done;
            if (stayedOpen)
                QTest::mouseClick(w->Button8, Qt::LeftButton);
        });
        if (holds == Holds::Nothing) {
            EXPECT_TRUE(fakes.boxes.shown.isEmpty());
            EXPECT_EQ(pageNames(), QStringList{QStringLiteral("MainPage/Main Page")});
            continue;
        }
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        const seams::ShownBox asked = fakes.boxes.shown[0];
        EXPECT_EQ(asked.text, QStringLiteral("%1 holds a project already. Saving the new project writes over it, "
                                             "and its pages and files are lost. Make the new project in this folder?")
                                  .arg(old));
        EXPECT_EQ(asked.caption, QStringLiteral("Confirm"));
        EXPECT_EQ(asked.icon, seams::Icon::Warning);
        EXPECT_EQ(asked.buttons, seams::Buttons::YesNo);
        EXPECT_TRUE(asked.hasDefault);
        EXPECT_EQ(asked.defaultButton, seams::Answer::No);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(pageNames(), before);
        EXPECT_EQ(snapshot(cd), onDisc);

        // Yes: the new project, and nothing on disc until it is saved.
        fakes.boxes.shown.clear();
        fakes.boxes.answers = {seams::Answer::Yes};
        newProject([&](TNewProjectForm *w) {
            w->Edit1->setText(cd);
            QTest::mouseClick(w->Button7, Qt::LeftButton);
        });
        EXPECT_EQ(fakes.boxes.shown.size(), 1);
        ASSERT_EQ(pageNames(), QStringList{QStringLiteral("MainPage/Main Page")});
        EXPECT_EQ(snapshot(cd), onDisc);
        // The save asks nothing more, and the old pages are gone.
        fakes.boxes.shown.clear();
        activate();
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(fakes.boxes.shown.isEmpty());
        EXPECT_TRUE(QFileInfo(inCd(QStringLiteral("AutoRunSrc/autorun.pro"))).isFile());
        EXPECT_TRUE(QFileInfo(inCd(QStringLiteral("AutoRunSrc/MainPage"))).isFile());
        EXPECT_FALSE(QFileInfo::exists(inCd(QStringLiteral("AutoRunSrc/ExitPage"))));
        EXPECT_FALSE(QFileInfo::exists(inCd(QStringLiteral("AutoRunSrc/Sub1"))));
    }
}

// Open on a CD root without a project shows the wizard; cancelled, it
// leaves the open project with its pages and its own CD root, so a save
// does not carry it into the other folder.
TEST_F(WizardKeepsTheProject, CancelAfterOpenKeepsTheProjectWithItsOwnCdRoot)
{
    writeFolderProject();
    start();
    const QStringList before = pageNames();
    const QString own = cd;
    const QString empty = QDir(folder.path()).filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    form->project().selectCdRoot = [&](const QString &, QString *chosen) {
        *chosen = empty;
        return true;
    };
    fakes.dialogs.script = [](QWidget *dialog, const QString &name) {
        auto *w = qobject_cast<TNewProjectForm *>(dialog);
        if (!w || name != QLatin1String("NewProjectForm"))
            return 0;
        w->show();
        QTest::mouseClick(w->Button8, Qt::LeftButton);
        w->hide();
        return w->result();
    };
    activate();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    fakes.dialogs.script = nullptr;
    EXPECT_TRUE(fakes.dialogs.ran.contains(QStringLiteral("NewProjectForm")));
    EXPECT_EQ(pageNames(), before);
    EXPECT_EQ(designer().document.cdRoot(), own);
    EXPECT_TRUE(QDir(empty).isEmpty());
}

} // namespace
