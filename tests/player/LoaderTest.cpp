// The player's project loader: the main page built onto the main window at
// once, every other page pending with its object file still compressed
// until it is opened, and a project that does not read left unbuilt.
#include "LoaderSample.h"
#include "../objects/ProjectTestPage.h"

#include "../objects/HintTestSupport.h"
#include "objects/CustomHint.h"
#include "objects/ImageBase.h"
#include "FakeSeams.h"
#include "platform/Picture.h"
#include "player/AutoRunForm.h"
#include "player/PageSequence.h"
#include "player/PlayerProject.h"
#include "storage/SingleExecutable.h"
#include "storage/TextBytes.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Names in the order of the window's object list, so comparisons check the order as well as the
// set.
QStringList objectNames(const TAutoRunForm &window)
{
    QStringList names;
    for (const QWidget *o : window.objects())
        names << o->objectName();
    return names;
}

class LoaderTest : public ::testing::Test {
protected:
    // The project, the application state and the hints are shared by the process, so they are
    // cleared before the main window is made and again afterwards.
    void SetUp() override
    {
        resetAppState();
        appState().Role = AppRole::Player;
        resetSequenceEnvironment();
        playerProject().reset();
        restoreStandardHints();
        ASSERT_TRUE(root.isValid());
        main = std::make_unique<TAutoRunForm>();
    }
    void TearDown() override
    {
        // The project is reset while the main window it was built onto still exists.
        playerProject().reset();
        main.reset();
        resetAppState();
        restoreStandardHints();
    }

    // Writes the sample as a project folder below root. A failed assertion returns from here only,
    // so the calling test would go on and fail at its load.
    void write()
    {
        QString error;
        ASSERT_TRUE(sample.write(root.path(), &error)) << error.toStdString();
    }
    // Builds a path in the project folder, or the folder's own path when no name is given. It does
    // not check that the file exists.
    QString source(const QString &name = QString()) const
    {
        const QString folder = QDir(root.path()).filePath(QStringLiteral("AutoRunSrc"));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }
    bool loadFolder()
    {
        return playerProject().LoadPlayerProjectFolder(*main, source(QStringLiteral("autorun.bin")), root.path());
    }
    // Finds a waiting page by its exact TabName, or gives null. The pointer leads into the list
    // itself, so it must not be used after a page is opened, which takes its entry out.
    const mt_AutoList *pending(const QString &tab) const
    {
        for (const mt_AutoList &p : appState().PendingPages)
            if (p.TabName == tab)
                return &p;
        return nullptr;
    }

    seams::FakeSeams fakes;
    QTemporaryDir root;
    LoaderSample sample;
    std::unique_ptr<TAutoRunForm> main;
};

TEST_F(LoaderTest, MainPageGoesOntoTheMainWindowAndSubPagesStayPending)
{
    sample.addDefaultPages();
    write();
    ASSERT_TRUE(loadFolder());
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());

    // The main page's keys act on the main window, which keeps its name.
    EXPECT_EQ(main->objectName(), "AutoRunForm");
    // The title is the page's caption; the project's caption "Sample title" goes to
    // ApplicationTitle below.
    EXPECT_EQ(main->windowTitle(), "Sample menu");
    EXPECT_EQ(main->size(), QSize(400, 300));
    EXPECT_EQ(main->LastWidth, 400);
    EXPECT_EQ(main->LastHeight, 300);
    EXPECT_EQ(main->Color, 0x00336699);
    // The border "None" of the sample's main page.
    EXPECT_TRUE(main->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(main->toolTip(), "Main hint");
    EXPECT_TRUE(showsHint(main.get()));
    EXPECT_EQ(objectNames(*main), (QStringList{"Label1", "Button1"}));
    EXPECT_EQ(main->PageData().PageName, "Main");
    EXPECT_EQ(main->PageData().TabName, "MainPage");

    const AppState &state = appState();
    ASSERT_EQ(state.PageList.size(), 2u);
    EXPECT_EQ(state.PageList[0]->PageForm.data(), main.get());
    // The sub page has its record from the start, but no window until it is opened.
    EXPECT_TRUE(state.PageList[1]->PageForm.isNull());
    EXPECT_EQ(state.SubPageNames, QStringList{"Info"});
    EXPECT_EQ(state.ProjectOptions.Caption, "Sample title");
    // The title names the program; it never reaches a window's title bar,
    // which the window system would otherwise show as "caption — title".
    EXPECT_EQ(state.ApplicationTitle, "Sample title");
    EXPECT_NE(QGuiApplication::applicationDisplayName(), "Sample title");

    // Only the sub page is pending, its object file exactly as stored.
    ASSERT_EQ(state.PendingPages.size(), 1u);
    const mt_AutoList *sub = pending(QStringLiteral("Sub1"));
    ASSERT_TRUE(sub);
    // Equal to the bytes on disk, which shows that loading did not unpack the file.
    EXPECT_EQ(sub->ObjectData, readFileBytes(source(QStringLiteral("Sub1"))));
    EXPECT_EQ(sub->PageName, "Info");
    EXPECT_EQ(sub->Caption, "Info page");
    EXPECT_EQ(sub->Width, 320);
    EXPECT_EQ(sub->Height, 200);
    // The page's lines are kept together with the marks that open and close its block in the
    // project file.
    EXPECT_EQ(sub->PageLines.first(), QByteArray("\xAA\x55"));
    EXPECT_EQ(sub->PageLines.last(), QByteArray("\x55\xAA"));
}

TEST_F(LoaderTest, SubPageIsBuiltOnceWhenOpenedAndAgainWhenItsWindowWasDestroyed)
{
    sample.addDefaultPages();
    write();
    ASSERT_TRUE(loadFolder());

    TAutoRunForm *window = playerProject().OpenPlayerPage(QStringLiteral("Info"), QStringLiteral("Sub1"));
    ASSERT_TRUE(window);
    EXPECT_NE(window, main.get());
    EXPECT_EQ(window->objectName(), "Sub1");
    EXPECT_EQ(window->windowTitle(), "Info page");
    EXPECT_EQ(window->size(), QSize(320, 200));
    EXPECT_EQ(window->PageData().PageForm.data(), window);
    EXPECT_EQ(window->PageData().PageName, "Info");
    EXPECT_EQ(objectNames(*window), QStringList{"Label2"});
    EXPECT_EQ(appState().PageList[1]->PageForm.data(), window);
    // Building the page has used up its pending entry.
    EXPECT_TRUE(appState().PendingPages.empty());

    // A second opening, by either call, gives the same window.
    EXPECT_EQ(playerProject().OpenPlayerPage(QStringLiteral("Info"), QStringLiteral("Sub1")), window);
    EXPECT_EQ(playerProject().OpenPlayerPage(QStringLiteral("Info")), window);
    // One Label2 still: opening an open page must not build its objects a second time.
    EXPECT_EQ(objectNames(*window), QStringList{"Label2"});

    // Names are compared exactly.
    EXPECT_EQ(playerProject().OpenPlayerPage(QStringLiteral("info"), QStringLiteral("Sub1")), nullptr);
    EXPECT_EQ(playerProject().OpenPlayerPage(QStringLiteral("Info"), QStringLiteral("SUB1")), nullptr);

    // PageForm becomes null with the window. The pending list was already empty, so the page has
    // to be built again without an entry there.
    delete window;
    TAutoRunForm *again = playerProject().OpenPlayerPage(QStringLiteral("Info"));
    ASSERT_TRUE(again);
    EXPECT_EQ(objectNames(*again), QStringList{"Label2"});
    EXPECT_EQ(again->windowTitle(), "Info page");
    EXPECT_EQ(appState().PageList[1]->PageForm.data(), again);
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

TEST_F(LoaderTest, MainPageAfterSubPagesStillSetsTheMainWindow)
{
    sample.addSub(QStringLiteral("First"), QStringLiteral("Sub"));
    sample.addSub(QStringLiteral("Second"), QStringLiteral("SUBtwo"));
    // Its TabName does not begin with "Sub", so this page waits like the others but is missing
    // from SubPageNames.
    sample.addPage(QStringLiteral("Help"), QStringLiteral("InfoPage"), QStringLiteral("Help"), 300, 200);
    sample.addMain();
    sample.addSub(QStringLiteral("Third"), QStringLiteral("sub3"));
    write();
    ASSERT_TRUE(loadFolder());

    EXPECT_EQ(main->windowTitle(), "Sample menu");
    EXPECT_EQ(objectNames(*main), (QStringList{"Label1", "Button1"}));
    EXPECT_EQ(main->PageData().TabName, "MainPage");
    // The main page is the fourth block, so its record has index 3; being read late does not move
    // it to the front.
    EXPECT_EQ(appState().PageList[3]->PageForm.data(), main.get());
    // Sub pages in block order, whatever the case of "Sub".
    EXPECT_EQ(appState().SubPageNames, (QStringList{"First", "Second", "Third"}));
    // First, Second, Help and Third wait; the main page was built at once.
    EXPECT_EQ(appState().PendingPages.size(), 4u);
    for (const mt_AutoList &p : appState().PendingPages)
        EXPECT_NE(p.TabName, "MainPage");
}

// The parameter is the header's Enabled switch.
class CustomHintsFollowTheHeader : public LoaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CustomHintsFollowTheHeader, BalloonsOnlyWhenSwitchedOn)
{
    const bool on = GetParam();
    LoaderSample project;
    project.addDefaultPages();
    project.header.Enabled = on;
    project.header.HintFont.Name = QStringLiteral("Impact");
    project.header.HintPauseTime = 900;
    QString error;
    ASSERT_TRUE(project.write(root.path(), &error)) << error.toStdString();
    ASSERT_TRUE(loadFolder());

    const TCustomhint *hint = main->findChild<TCustomhint *>();
    EXPECT_EQ(hint != nullptr, on);
    EXPECT_EQ(HintManager::instance().balloonClass(), on);
    // Switched off, the pause stays at the standard 500 although the header says 900: the header's
    // hint settings count only together with the switch.
    EXPECT_EQ(HintManager::instance().HintPause(), on ? 900 : 500);
    if (hint) {
        EXPECT_EQ(hint->HintFont().Name, "Impact");
    }
}

INSTANTIATE_TEST_SUITE_P(OffAndOn, CustomHintsFollowTheHeader, ::testing::Bool());

TEST_F(LoaderTest, SpecialPicturesByTheirNameRules)
{
    SamplePage &page = sample.addMain();
    // Each picture gets a size of its own, so the checks below can tell which one ended up where.
    auto addImage = [&](const QString &name, int w, int h) {
        auto *image = new TImage;
        image->setObjectName(name);
        image->Picture().setStored(pngPicture(w, h, qRgb(10, 20, 30)));
        image->SetAutoSize(false);
        image->SetStretch(true);
        image->setGeometry(0, 0, w, h);
        page.addObject(image);
    };
    addImage(QStringLiteral("BackImage"), 7, 5);    // exact: the background
    addImage(QStringLiteral("backimage"), 3, 3);    // other case: an object
    addImage(QStringLiteral("SHAPEIMAGE"), 9, 4);   // any case: the shape
    addImage(QStringLiteral("shapeimagebmp"), 6, 2);
    addImage(QStringLiteral("PageIconImage"), 16, 16);
    // The name fits the rule for the shape, but the object is a label. Only pictures are taken
    // out, so it stays an ordinary object.
    page.addObject(LoaderSample::label(QStringLiteral("ShapeImage"), QStringLiteral("not a picture")));
    write();
    ASSERT_TRUE(loadFolder());

    EXPECT_EQ(main->BackImage->Picture().size(), QSize(7, 5));
    EXPECT_EQ(main->BackImage->size(), QSize(7, 5));
    EXPECT_TRUE(main->BackImage->Stretch());
    EXPECT_EQ(main->ShapeImage->Picture().size(), QSize(9, 4));
    EXPECT_EQ(main->ShapeImageBmp->Picture().size(), QSize(6, 2));
    EXPECT_FALSE(main->windowIcon().isNull());
    // Three pictures for the window and its icon are gone from the list, and the "backimage" in
    // small letters is still there. Button1 was added second yet comes after the labels and the
    // picture.
    EXPECT_EQ(objectNames(*main), (QStringList{"Label1", "backimage", "ShapeImage", "Button1"}));
}

// A 24-bit bitmap file, bottom-up, its rows without padding (the width a
// multiple of four): blue rising along each row, red along the columns.
QByteArray largeBitmap(int w, int h)
{
    QByteArray b;
    // Bitmap numbers are stored with the lowest byte first, whatever the byte order of the
    // machine.
    auto put32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&b](quint16 v) {
        b += char(v & 0xFF);
        b += char(v >> 8);
    };
    // Three bytes a pixel and no padding. At 3300 pixels a row has 9900 bytes, which is a multiple
    // of four; another width could need padding that this function does not write.
    const quint32 pixels = quint32(w) * quint32(h) * 3;
    b.reserve(54 + qsizetype(pixels));
    b += "BM";
    // The pixels start after 54 bytes: a file header of 14 and an information header of 40.
    put32(54 + pixels);
    put32(0);
    put32(54);
    put32(40);
    put32(quint32(w));
    put32(quint32(h));
    put16(1);
    put16(24);
    put32(0);
    put32(pixels);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    QByteArray row(qsizetype(w) * 3, '\0');
    // The first row written is the bottom line of the picture.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The order within a pixel is blue, green, red. Both rising values wrap at 256.
            row[3 * x] = char(x & 0xFF);
            row[3 * x + 1] = 0;
            row[3 * x + 2] = char(y & 0xFF);
        }
        b += row;
    }
    return b;
}

// A page whose bitmap makes a stored text larger than 64 MiB (what the
// readers took before) saves and plays, the picture whole.
TEST_F(LoaderTest, APageWithALargeBitmapSavesAndPlays)
{
    const int w = 3300, h = 3400; // 32 MiB of pixels, about 72 MiB of text
    const StoredPicture bitmap{QStringLiteral("TBitmap"), largeBitmap(w, h)};
    // Keeps the picture within its own limit, so that the test concerns the size of the stored
    // text and nothing else.
    ASSERT_LE(bitmap.fileBytes.size(), MaxPictureFileBytes);
    SamplePage &page = sample.addMain();
    auto *image = new TImage;
    image->setObjectName(QStringLiteral("Image1"));
    ASSERT_TRUE(image->Picture().setStored(bitmap));
    image->SetAutoSize(false);
    image->setGeometry(0, 0, 200, 100);
    page.addObject(image);
    write();
    QByteArray text;
    ASSERT_TRUE(inflateStream(readFileBytes(source(QStringLiteral("MainPage"))), &text));
    // Makes sure that the sample really passes 64 MiB, 67,108,864 bytes; with a smaller text the
    // rest would prove nothing.
    EXPECT_GT(text.size(), qsizetype(64) << 20);

    ASSERT_TRUE(loadFolder());
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    auto *played = main->findChild<TImage *>(QStringLiteral("Image1"));
    ASSERT_TRUE(played);
    EXPECT_EQ(played->Picture().size(), QSize(w, h));
    const QImage shown = played->Picture().image();
    // Five lines above the bottom is row 5 of the file, so red is 5, and column 17 gives blue 17.
    // A picture that was cut short or upside down would fail here.
    EXPECT_EQ(shown.pixel(17, h - 1 - 5), qRgb(5, 0, 17));
}

TEST_F(LoaderTest, PageIconOfASubPageFallsBackToTheMainWindowsIcon)
{
    sample.addDefaultPages();
    auto *icon = new TImage;
    icon->setObjectName(QStringLiteral("PageIconImage"));
    // The last page added is "Info". The image has the special name but no picture, so there is no
    // icon in it to use.
    sample.windows.back()->addObject(icon);
    write();
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    // Set before loading: the sample's main page brings no icon of its own, so the red one stays
    // and the sub page can take it over.
    main->setWindowIcon(QIcon(pixmap));
    ASSERT_TRUE(loadFolder());
    TAutoRunForm *sub = playerProject().OpenPlayerPage(QStringLiteral("Info"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->windowIcon().pixmap(8, 8).toImage().pixel(4, 4), qRgb(255, 0, 0));
}

TEST_F(LoaderTest, FolderWithOtherLetterCaseStillReads)
{
    sample.addDefaultPages();
    write();
    QDir dir(root.path());
    // Where the file system tells cases apart, the names in the project now match no file exactly
    // and have to be searched for without regard to case.
    ASSERT_TRUE(dir.rename(QStringLiteral("AutoRunSrc"), QStringLiteral("autorunsrc")));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("autorunsrc")))
                    .rename(QStringLiteral("MainPage"), QStringLiteral("MAINPAGE")));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("autorunsrc"))).rename(QStringLiteral("Sub1"), QStringLiteral("sub1")));
    ASSERT_TRUE(playerProject().LoadPlayerProjectFolder(
        *main, dir.filePath(QStringLiteral("autorunsrc/autorun.bin")), root.path()));
    EXPECT_EQ(objectNames(*main), (QStringList{"Label1", "Button1"}));
    ASSERT_TRUE(pending(QStringLiteral("Sub1")));
    // An entry alone would not be enough, since a file that was not found could leave it without
    // data.
    EXPECT_FALSE(pending(QStringLiteral("Sub1"))->ObjectData.isEmpty());
}

TEST_F(LoaderTest, WindowKeysActOnlyAfterTheMainPagesTabName)
{
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("AutoRunSrc")));
    QFile bin(source(QStringLiteral("autorun.bin")));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    // Written by hand because the order of the keys matters. The caption comes before the TabName
    // that marks the main page, so it does not reach the window; the width comes after it and
    // does. PageName also comes early, but it belongs to the page's data and is kept.
    bin.write(deflateStream("\xAA\x55\r\n Caption = Early\r\n PageName = Main\r\n TabName = MainPage\r\n"
                            " Width = 333\r\n\x55\xAA\r\n"));
    bin.close();
    ASSERT_TRUE(loadFolder());
    EXPECT_EQ(main->windowTitle(), "AutoRunForm");
    EXPECT_EQ(main->width(), 333);
    EXPECT_EQ(main->PageData().PageName, "Main");
    // There is no MainPage file in the folder, which gives a page without objects and no error.
    EXPECT_TRUE(main->objects().isEmpty());
}

// Each damage is found before anything is built: one error box, and the
// main window and the project stay as they were.
struct Damage {
    // Shown in the trace when a check fails.
    const char *name;
    // The file of the project folder that is overwritten.
    QString file;
    // Its new content, put in place of the whole file.
    QByteArray bytes;
};

class ProjectThatDoesNotRead : public LoaderTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(ProjectThatDoesNotRead, LeavesTheMainWindowBare)
{
    const Damage &d = GetParam();
    SCOPED_TRACE(d.name);
    fakes.boxes.shown.clear();
    LoaderSample project;
    project.addDefaultPages();
    QString error;
    // A good project is written first, so the one damaged file is the only thing wrong with it.
    ASSERT_TRUE(project.write(root.path(), &error));
    QFile f(source(d.file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(d.bytes);
    f.close();

    EXPECT_FALSE(loadFolder());
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].caption, "Error");
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
    EXPECT_FALSE(fakes.boxes.shown[0].text.isEmpty());
    EXPECT_EQ(main->windowTitle(), "AutoRunForm");
    EXPECT_TRUE(main->objects().isEmpty());
    // In the last case the project file reads well and only the main page's objects do not. The
    // page list is empty even then, so both have to be read before any state is filled.
    EXPECT_TRUE(appState().PageList.empty());
    EXPECT_TRUE(appState().PendingPages.empty());
    EXPECT_TRUE(appState().SubPageNames.isEmpty());
    EXPECT_TRUE(appState().ApplicationTitle.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Damages, ProjectThatDoesNotRead, ::testing::Values(
        Damage{"project file not a zlib stream", "autorun.bin", "garbage"},
        Damage{"project key not a number", "autorun.bin", deflateStream("\xAA\x55\r\n TabName = MainPage\r\n Width = wide\r\n\x55\xAA\r\n")},
        Damage{"main page object of unknown class", "MainPage", deflateStream("object X: TNoSuchClass\r\nend\r\n")}));

TEST_F(LoaderTest, MissingFilesReadNothing)
{
    // Nothing has been written to root yet. A missing project is not an error: the load returns
    // true, shows no box and builds nothing.
    EXPECT_TRUE(loadFolder());
    const QString plain = QDir(root.path()).filePath(QStringLiteral("autorun.exe"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a program without packed data");
    f.close();
    // A program with nothing packed into it is treated the same way, and so is the path on the
    // next line, where no file exists.
    EXPECT_TRUE(playerProject().LoadPlayerProjectExecutable(*main, plain, root.path()));
    EXPECT_TRUE(playerProject().LoadPlayerProjectExecutable(*main, plain + "x", root.path()));
    EXPECT_TRUE(appState().PageList.empty());
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(main->windowTitle(), "AutoRunForm");
}

TEST_F(LoaderTest, SingleExecutablePlaysLikeTheFolder)
{
    sample.addDefaultPages();
    write();
    // Read now, because the folder is removed before the comparison.
    const QByteArray subFile = readFileBytes(source(QStringLiteral("Sub1")));
    QFile player(QDir(root.path()).filePath(QStringLiteral("autorun.exe")));
    // BuildSingleExecutable takes the player from this name in the root folder, so a few bytes
    // stand in for it; the result is loaded below as autoruntemp.exe.
    ASSERT_TRUE(player.open(QIODevice::WriteOnly));
    player.write("the player program");
    player.close();
    QString error;
    ASSERT_TRUE(BuildSingleExecutable(root.path(), &error)) << error.toStdString();
    // Nothing of the folder is read any more.
    ASSERT_TRUE(QDir(source()).removeRecursively());

    const QString packed = QDir(root.path()).filePath(QStringLiteral("autoruntemp.exe"));
    ASSERT_TRUE(playerProject().LoadPlayerProjectExecutable(*main, packed, root.path()));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(main->windowTitle(), "Sample menu");
    EXPECT_EQ(objectNames(*main), (QStringList{"Label1", "Button1"}));
    ASSERT_TRUE(pending(QStringLiteral("Sub1")));
    // The packed page is still compressed, byte for byte the file of the folder.
    EXPECT_EQ(pending(QStringLiteral("Sub1"))->ObjectData, subFile);
    // The pages took their files out of the packed files.
    EXPECT_TRUE(appState().PackedFiles.empty());

    // With the folder gone, this page can be built only from what the load kept in memory.
    TAutoRunForm *sub = playerProject().OpenPlayerPage(QStringLiteral("Info"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(objectNames(*sub), QStringList{"Label2"});
}

TEST_F(LoaderTest, DamagedPackedDataShowsTheErrorBox)
{
    QFile f(QDir(root.path()).filePath(QStringLiteral("autorun.exe")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The ending "warar" makes the difference to the plain program in MissingFilesReadNothing:
    // this file is taken to hold packed data, and since that cannot be read the load fails with a
    // box.
    f.write(QByteArray(100, 'x') + "warar");
    f.close();
    EXPECT_FALSE(playerProject().LoadPlayerProjectExecutable(*main, f.fileName(), root.path()));
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].caption, "Error");
    EXPECT_TRUE(appState().PageList.empty());
}

// A page other than the main page is read when it is first opened: one
// whose file does not read leaves the main page as it was read, and is told
// in its box each time it is asked for; the other pages still open.
struct PageDamage {
    // Also becomes the test's name, with its spaces replaced.
    const char *name;
    QByteArray bytes;
    const char *told; // what its box says after the file's name
};

class PageThatDoesNotRead : public LoaderTest, public ::testing::WithParamInterface<PageDamage> {};

TEST_P(PageThatDoesNotRead, IsToldWhenOpenedAndTheMenuGoesOn)
{
    const PageDamage &d = GetParam();
    sample.addDefaultPages();
    // A second sub page that stays whole, to show that the damage does not spread.
    sample.addSub(QStringLiteral("More"), QStringLiteral("Sub2"));
    write();
    QFile f(source(QStringLiteral("Sub1")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(d.bytes);
    f.close();

    // The load succeeds, because a sub page's file is not unpacked until the page is opened.
    ASSERT_TRUE(loadFolder());
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(main->windowTitle(), "Sample menu");
    EXPECT_EQ(objectNames(*main), (QStringList{"Label1", "Button1"}));
    EXPECT_EQ(appState().PageList.size(), 3u);

    // The second round shows that a failed opening is not remembered as done: the file is tried
    // again, one more box appears and the page still has no window.
    for (int opening = 1; opening <= 2; ++opening) {
        EXPECT_EQ(playerProject().OpenPlayerPage(QStringLiteral("Info")), nullptr);
        ASSERT_EQ(fakes.boxes.shown.size(), qsizetype(opening));
        const seams::ShownBox &box = fakes.boxes.shown.back();
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.icon, seams::Icon::Error);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Sub1"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromLatin1(d.told))) << box.text.toStdString();
        EXPECT_TRUE(appState().PageList[1]->PageForm.isNull());
    }
    EXPECT_EQ(objectNames(*main), (QStringList{"Label1", "Button1"}));
    TAutoRunForm *more = playerProject().OpenPlayerPage(QStringLiteral("More"));
    ASSERT_TRUE(more);
    EXPECT_EQ(objectNames(*more), QStringList{"Label2"});
    // Still the two boxes from the loop; opening the whole page added none.
    EXPECT_EQ(fakes.boxes.shown.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Damages, PageThatDoesNotRead, ::testing::Values(
        PageDamage{"object of unknown class", deflateStream("object Label9: TNoSuchClass\r\nend\r\n"), "TNoSuchClass"},
        PageDamage{"object without its end", deflateStream("object Label2: TMLabel\r\n  Left = 1\r\n"), "line"},
        PageDamage{"not a zlib stream", "garbage", ""},
        PageDamage{"more objects than a page holds", deflateStream([] {
            QByteArray text;
            // The loop runs to the limit inclusive, so it writes one object too many: 2001 for a
            // limit of 2000, the number the box has to name.
            for (int i = 0; i <= MaxPageObjects; ++i)
                text += "object L" + QByteArray::number(i) + ": TMLabel\r\nend\r\n";
            return text;
        }()), "2000 objects"}),
    [](const ::testing::TestParamInfo<PageDamage> &info) {
        // GoogleTest accepts only letters, digits and underscores in a name, so the spaces of the
        // description have to go.
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// Large files of pages other than the main page are read on a worker while
// the main page is shown (here every file counts as large); the first page
// opened takes what it read.
class ReadBesideTheFirstShowing : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // With a threshold of one byte, the small files of the sample are already large enough for
        // the worker.
        PlayerProject::setBackgroundReadBytes(1);
    }
    void TearDown() override
    {
        // The threshold is static and outlasts the fixture, so it goes back to 1 MiB for the tests
        // that follow.
        PlayerProject::setBackgroundReadBytes(qint64(1) << 20);
        LoaderTest::TearDown();
    }
};

TEST_F(ReadBesideTheFirstShowing, TheFirstPageOpenedTakesTheFilesRead)
{
    sample.addDefaultPages();
    write();
    ASSERT_TRUE(loadFolder());
    EXPECT_EQ(objectNames(*main), (QStringList{"Label1", "Button1"}));
    // Opened straight after the load, with no wait for the worker, so the page has to come out
    // complete whether or not the reading has finished.
    TAutoRunForm *info = playerProject().OpenPlayerPage(QStringLiteral("Info"));
    ASSERT_TRUE(info);
    EXPECT_EQ(objectNames(*info), QStringList{"Label2"});
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

TEST_F(ReadBesideTheFirstShowing, AFileThatIsNotReadIsToldWhenItsPageIsOpened)
{
    sample.addDefaultPages();
    write();
    // Larger than any compressed page file can be (a sparse file): never
    // read at all.
    QFile f(source(QStringLiteral("Sub1")));
    // One byte above the limit. The resize lengthens the file without writing any content.
    ASSERT_TRUE(f.resize(MaxCompressedSize + 1));
    // A file that is too large does not fail the load, nor does it show a box yet; the message is
    // kept for the moment the page is asked for.
    ASSERT_TRUE(loadFolder());
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(objectNames(*main), (QStringList{"Label1", "Button1"}));
    EXPECT_EQ(playerProject().OpenPlayerPage(QStringLiteral("Info")), nullptr);
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(fakes.boxes.shown[0].text.startsWith(QStringLiteral("Sub1: The file is larger than")))
        << fakes.boxes.shown[0].text.toStdString();
}

} // namespace
