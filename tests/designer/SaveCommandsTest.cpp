// The save commands in a temporary CD root with a stand-in starter and
// packs beside the designer: which files each leaves, the bytes of "autorun.inf", the running check, the
// single executable, failures that must keep the old project, the
// save-changes prompt and the page preview.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "burner/window/CDWriterForm.h"
#include "burner/window/PublishForm.h"
#include "designer/surface/EditForm.h"
#include "designer/saving/ExeFileForm.h"
#include "designer/window/MainForm.h"
#include "designer/document/ProjectCommands.h"
#include "designer/saving/PublishSteps.h"
#include "designer/dialogs/NewProjectForm.h"
#include "platform/Picture.h"
#include "designer/saving/SaveChangeForm.h"
#include "designer/saving/SavingForm.h"
#include "objects/MyALabel.h"
#include "objects/MyButton.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "player/AutoRunForm.h"
#include "player/PageSequence.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"
#include "storage/SingleExecutable.h"

#include "../player/LoaderSample.h"
#include "../storage/FailingWriter.h"
#include "DesignerFixture.h"
#include "FakeBuild.h"
#include "FakeSeams.h"

#include <QAction>
#include <QComboBox>
#include <sys/stat.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = ProjectCommands::SaveKind;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every file below `root` by its relative path, with its bytes.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readAll(path));
    }
    return files;
}

class SaveCommandsTest : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        packs = std::make_unique<FakeBuild>("save", QByteArray(), folder.path());
        playerBytes = packs->starter;
    }
    void TearDown() override
    {
        DesignerFixture::TearDown();
        resetSequenceEnvironment();
    }

    QString packsFolder() const { return QDir(folder.path()).filePath(QStringLiteral("AutoRunPacks")); }
    QString inCd(const QString &name) const { return QDir(cd).filePath(name); }

    // Writes the sample project (or `sample`) into the CD root and opens
    // the designer on it.
    void start(LoaderSample *sample = nullptr)
    {
        LoaderSample own;
        if (!sample) {
            own.addDefaultPages();
            sample = &own;
        }
        QString error;
        ASSERT_TRUE(sample->write(cd, &error)) << error.toStdString();
        writeFile(QDir(folder.path()).filePath(QStringLiteral("Menuloom.ini")),
                  "[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
        form = std::make_unique<TMainForm>();
        form->show();
        ASSERT_EQ(appState().PageList.size(), size_t(sample->pages.size()));
        fakes.dialogs.ran.clear();
    }

    // The CD root's player as the process list names a program it runs.
    QString cdPlayer() const { return QDir(QFileInfo(cd).canonicalFilePath()).filePath(QStringLiteral("autorun.exe")); }

    // Another CD root beside the first, `name` in the test's folder, holding
    // the sample project.
    QString anotherCdRoot(const QString &name)
    {
        const QString other = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(QDir().mkpath(other));
        LoaderSample sample;
        sample.addDefaultPages();
        QString error;
        EXPECT_TRUE(sample.write(other, &error)) << error.toStdString();
        return other;
    }

    // The New Project dialog is answered with `cdRoot` and OK.
    void answerNewProjectWith(const QString &cdRoot)
    {
        fakes.dialogs.script = [cdRoot](QWidget *dialog, const QString &name) {
            auto *w = qobject_cast<TNewProjectForm *>(dialog);
            if (!w || name != QLatin1String("NewProjectForm"))
                return 0;
            w->show();
            w->Edit1->setText(cdRoot);
            QTest::mouseClick(w->Button7, Qt::LeftButton, {}, QPoint(5, w->Button7->height() / 2));
            const int r = w->result();
            w->hide();
            return r;
        };
    }

    // The designer's runtime: the starter that becomes "autorun.exe" and
    // the packs.
    std::unique_ptr<FakeBuild> packs;
    QByteArray playerBytes;
};

TEST_F(SaveCommandsTest, EachCommandLeavesItsFilesInTheCdRoot)
{
    struct Case {
        Kind kind;
        bool sourceFolder;  // "AutoRunSrc" afterwards
        QByteArray marker;  // its "autorun.pro", empty for none
        bool packed;        // "autorun.exe" is a single executable
        bool testRun;
    };
    const Case cases[] = {
        {Kind::Normal, true, "1\r\n", false, false},
        {Kind::NormalAndRun, true, "", false, true},
        {Kind::SingleExecutable, false, "", true, false},
        {Kind::SingleExecutableAndRun, false, "", true, true},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        designer().editor.ProjectModified = true;
        fakes.shell.calls.clear();
        // Keys added by hand are gone after the save.
        writeFile(inCd(QStringLiteral("autorun.inf")), "[autorun]\r\nOPEN=other.exe\r\nlabel=Mine\r\n");
        EXPECT_TRUE(form->project().SaveProject(c.kind));
        EXPECT_TRUE(fakes.boxes.shown.isEmpty());
        EXPECT_FALSE(designer().editor.ProjectModified);
        EXPECT_EQ(readAll(inCd(QStringLiteral("autorun.inf"))),
                  QByteArray("[autorun]\r\nOPEN=AUTORUN.EXE\r\nICON=AUTORUN.ICO\r\n"));
        EXPECT_TRUE(QFileInfo(inCd(QStringLiteral("autorun.ico"))).size() > 22);
        EXPECT_FALSE(QFile::exists(inCd(QStringLiteral("autoruntemp.exe"))));
        EXPECT_EQ(QFileInfo(inCd(QStringLiteral("AutoRunSrc/autorun.bin"))).isFile(), c.sourceFolder);
        EXPECT_EQ(readAll(inCd(QStringLiteral("AutoRunSrc/autorun.pro"))), c.marker);
        const QFileInfo exe(inCd(QStringLiteral("autorun.exe")));
        EXPECT_TRUE(exe.isExecutable());
        const QByteArray exeBytes = readAll(exe.filePath());
        EXPECT_TRUE(exeBytes.startsWith(playerBytes));
        EXPECT_EQ(exeBytes.endsWith("warar"), c.packed);
        // The single executable's save says what it needs beside it.
        if (c.packed) {
            EXPECT_EQ(form->StatusBar1->currentMessage(),
                      QStringLiteral("Saved as a single executable: autorun.exe plays only with the folder "
                                     "AutoRunRuntime beside it, so copy both."));
            EXPECT_TRUE(QFileInfo(inCd(QStringLiteral("AutoRunRuntime/packs.list"))).isFile());
        }
        if (!c.packed) {
            EXPECT_EQ(exeBytes, playerBytes);
        }
        if (c.testRun) {
            ASSERT_EQ(fakes.shell.calls.size(), 1);
            EXPECT_EQ(fakes.shell.calls[0].kind, QStringLiteral("run"));
            EXPECT_EQ(fakes.shell.calls[0].target, exe.filePath());
            EXPECT_EQ(fakes.shell.calls[0].arguments, QStringList{QStringLiteral("9876qxtrun5432")});
        } else {
            EXPECT_TRUE(fakes.shell.calls.isEmpty());
        }
    }
}

TEST_F(SaveCommandsTest, ASingleExecutableCarriesTheProjectWithMarkerTwo)
{
    start();
    ASSERT_TRUE(form->project().SaveProject(Kind::SingleExecutable));
    QFile exe(inCd(QStringLiteral("autorun.exe")));
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    ASSERT_TRUE(HasPackTrailer(exe));
    TFileindex index;
    ASSERT_TRUE(ReadPackIndex(exe, index));
    QByteArray marker;
    QStringList names;
    for (int i = 0; i < index.Count; ++i) {
        names << QString::fromLatin1(index.Files[i].FileName);
        if (index.Files[i].FileName == "autorun.pro") {
            exe.seek(index.Files[i].Offset);
            marker = exe.read(index.Files[i].Size);
        }
    }
    EXPECT_EQ(marker, QByteArray("2\r\n"));
    EXPECT_TRUE(names.contains(QStringLiteral("autorun.bin")));
    EXPECT_FALSE(QFileInfo::exists(inCd(QStringLiteral("AutoRunSrc"))));

    // The designer reads it back with its pages.
    exe.close();
    form->CloseProject();
    ASSERT_TRUE(form->LoadProjectExecutable(exe.fileName()));
    EXPECT_EQ(appState().PageList.size(), size_t(2));
}

TEST_F(SaveCommandsTest, ARunningPlayerStopsTheCommandsThatCheckBeforeAnythingIsWritten)
{
    start();
    designer().editor.ProjectModified = true;
    fakes.processes.programs = {QStringLiteral("/usr/bin/bash"), cdPlayer()};
    const auto before = snapshot(cd);
    for (Kind kind : {Kind::NormalAndRun, Kind::SingleExecutable, Kind::SingleExecutableAndRun}) {
        fakes.boxes.shown.clear();
        EXPECT_FALSE(form->project().SaveProject(kind));
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("Saving Or Running ..."));
        EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Information"));
        EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Information);
        EXPECT_EQ(snapshot(cd), before);
        EXPECT_TRUE(designer().editor.ProjectModified);
        EXPECT_FALSE(form->dialogs().saving()->isVisible());
    }
    EXPECT_TRUE(fakes.shell.calls.isEmpty());
    // "Save Normal" does not ask.
    fakes.boxes.shown.clear();
    EXPECT_TRUE(form->project().SaveProject(Kind::Normal));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

// Players of other folders (another disc, another user's menu) hold other
// files: they stop nothing.
TEST_F(SaveCommandsTest, PlayersOfOtherFoldersStopNothing)
{
    start();
    fakes.processes.programs = {QStringLiteral("/media/cdrom/autorun.exe"),
                                QDir(folder.path()).filePath(QStringLiteral("other/autorun.exe"))};
    fakes.boxes.shown.clear();
    EXPECT_TRUE(form->project().SaveProject(Kind::SingleExecutable));
    for (const seams::ShownBox &b : fakes.boxes.shown)
        EXPECT_NE(b.text, QStringLiteral("Saving Or Running ..."));
}

// Settings that cannot be written anywhere stop nothing: the disc is made
// whole (project, player, autorun.inf, the project's marker) and the status
// bar says that the settings were not kept.
TEST_F(SaveCommandsTest, SettingsThatCannotBeWrittenNeverStopASave)
{
    start();
    const QString ini = QDir(folder.path()).filePath(QStringLiteral("Menuloom.ini"));
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkdir(ini));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString blocked = QDir(home.path()).filePath(QStringLiteral("config"));
    writeFile(blocked, "x");
    const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
    const bool hadHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", blocked.toLocal8Bit());
    designer().editor.ProjectModified = true;
    fakes.boxes.shown.clear();
    const bool saved = form->project().SaveProject(Kind::Normal);
    if (hadHome)
        qputenv("XDG_CONFIG_HOME", oldHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(saved);
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    for (const char *name : {"autorun.exe", "autorun.inf", "AutoRunSrc/autorun.pro", "AutoRunSrc/autorun.bin"})
        EXPECT_TRUE(QFileInfo::exists(QDir(cd).filePath(QString::fromLatin1(name)))) << name;
    EXPECT_FALSE(designer().editor.ProjectModified);
    EXPECT_TRUE(form->StatusBar1->currentMessage().startsWith(QStringLiteral("The designer's settings were not saved: ")))
        << form->StatusBar1->currentMessage().toStdString();
}

TEST_F(SaveCommandsTest, AFailedPageWriteKeepsTheOldProjectAndTheModifiedFlag)
{
    start();
    ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
    const auto before = snapshot(cd);
    designer().editor.ProjectModified = true;
    // autorun.bin, the main page's file, then the second page's file.
    FailingWriter failing(3, QStringLiteral("disc full"));
    form->project().projectFileWriter = &failing;
    EXPECT_FALSE(form->project().SaveProject(Kind::SingleExecutable));
    EXPECT_EQ(snapshot(cd), before);
    EXPECT_TRUE(designer().editor.ProjectModified);
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("ERROR"));
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
    EXPECT_TRUE(fakes.boxes.shown[0].text.contains(QStringLiteral("disc full")));
    EXPECT_FALSE(form->dialogs().saving()->isVisible());
}

// Without the runtime's packs beside the designer (a designer folder with
// the plain player alone) no save lays a disc that would play only where
// our libraries are installed: each save, pressed by its key on the main
// window, writes nothing, names what is missing in one box, keeps the
// modified flag and runs no test.
TEST_F(SaveCommandsTest, WithoutItsPacksTheDesignerSavesNothingAndNamesWhatIsMissing)
{
    start();
    writeFile(inCd(QStringLiteral("autorun.exe")), "old player");
    const struct {
        const char *what;
        std::function<void()> damage;
        const char *named;
    } cases[] = {
        {"no packs", [&] { ASSERT_TRUE(QDir(packsFolder()).removeRecursively()); },
         "has no folder \"AutoRunPacks\""},
        {"no starter", [&] { ASSERT_TRUE(QFile::remove(QDir(packsFolder()).filePath(QStringLiteral("starter")))); },
         "starter"},
        {"no core pack",
         [&] { ASSERT_TRUE(QFile::remove(QDir(packsFolder()).filePath(packs->file(QStringLiteral("core"))))); },
         "core-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        packs = std::make_unique<FakeBuild>("save", QByteArray(), folder.path());
        c.damage();
        const auto before = snapshot(cd);
        for (Qt::Key key : {Qt::Key_S, Qt::Key_T, Qt::Key_M}) {
            SCOPED_TRACE(int(key));
            designer().editor.ProjectModified = true;
            fakes.boxes.shown.clear();
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            form->ComboBox1->setFocus();
            QTest::keyClick(form.get(), key, Qt::ControlModifier);
            ASSERT_EQ(fakes.boxes.shown.size(), 1);
            const QString text = fakes.boxes.shown[0].text;
            EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
            EXPECT_TRUE(text.contains(QLatin1String(c.named))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("nothing was saved; the CD root is left as it is.")))
                << text.toStdString();
            EXPECT_EQ(snapshot(cd), before);
            EXPECT_TRUE(designer().editor.ProjectModified);
            EXPECT_FALSE(form->dialogs().saving()->isVisible());
        }
    }
    EXPECT_TRUE(fakes.shell.calls.isEmpty());
}

// The save-changes prompt and a publish without the packs: the save says
// what is missing and writes nothing, so a publish opens no writer and
// closing keeps the window, with the author's work, open.
TEST_F(SaveCommandsTest, WithoutItsPacksTheDesignerKeepsTheWorkOpenAndBurnsNothing)
{
    start();
    ASSERT_TRUE(QDir(packsFolder()).removeRecursively());
    designer().editor.ProjectModified = true;
    bool writerOpened = false;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        if (qobject_cast<TCDWriterForm *>(dialog)) {
            writerOpened = true;
            return 0;
        }
        if (auto *ask = qobject_cast<TSaveChangeForm *>(dialog); ask && name == QLatin1String("SaveChangeForm")) {
            ask->Button1Click(); // Save Normal
            return 1;
        }
        auto *publish = qobject_cast<TPublishForm *>(dialog);
        if (name != QLatin1String("PublishForm") || !publish)
            return 0;
        publish->RadioButton1->setChecked(true);
        publish->Button1->click();
        return publish->result();
    };
    const auto before = snapshot(cd);
    form->action(QStringLiteral("Publish1"))->trigger();
    EXPECT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_FALSE(writerOpened);
    // Closing with changes: the prompt's save keeps nothing, so the window
    // stays open with the project.
    fakes.boxes.shown.clear();
    form->close();
    EXPECT_TRUE(fakes.dialogs.ran.contains(QStringLiteral("SaveChangeForm")));
    EXPECT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(designer().editor.ProjectModified);
    EXPECT_EQ(snapshot(cd), before);
    designer().editor.ProjectModified = false;
}

// A page whose TabName a single executable cannot name whole (its index
// holds 50 characters a name) would open empty from it: the single
// executable saves refuse before anything is written, in a box that names
// the page, and the project folder stays. A name of 50 packs and reads back.
TEST_F(SaveCommandsTest, APageNameTooLongForASingleExecutableIsRefusedBeforeAnythingIsWritten)
{
    const QString longName = QStringLiteral("Sub") + QString(57, QLatin1Char('x'));
    const QString fitting = QStringLiteral("Sub") + QString(47, QLatin1Char('y'));
    ASSERT_EQ(longName.size(), 60);
    LoaderSample sample;
    sample.addDefaultPages();
    SamplePage &sub = sample.addPage(QStringLiteral("Long"), longName, QStringLiteral("Long"), 300, 200);
    sub.addObject(LoaderSample::label(QStringLiteral("Label7"), QStringLiteral("Here")));
    start(&sample);
    ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
    const auto before = snapshot(cd);
    ASSERT_TRUE(before.contains(QStringLiteral("AutoRunSrc/") + longName));
    for (Kind kind : {Kind::SingleExecutable, Kind::SingleExecutableAndRun}) {
        SCOPED_TRACE(int(kind));
        designer().editor.ProjectModified = true;
        fakes.boxes.shown.clear();
        EXPECT_FALSE(form->project().SaveProject(kind));
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
        EXPECT_TRUE(fakes.boxes.shown[0].text.startsWith(QStringLiteral("The page \"Long\" cannot go into a single "
                                                                        "executable: its TabName \"") +
                                                         longName + QStringLiteral("\" has 60 characters")))
            << fakes.boxes.shown[0].text.toStdString();
        EXPECT_EQ(snapshot(cd), before);
        EXPECT_TRUE(designer().editor.ProjectModified);
    }
    EXPECT_TRUE(fakes.shell.calls.isEmpty());

    // Fifty characters fit: the page comes back from the single executable.
    appState().pageByTabName(longName)->TabName = fitting;
    fakes.boxes.shown.clear();
    ASSERT_TRUE(form->project().SaveProject(Kind::SingleExecutable));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    form->CloseProject();
    ASSERT_TRUE(form->LoadProjectExecutable(inCd(QStringLiteral("autorun.exe"))));
    ASSERT_TRUE(appState().pageByTabName(fitting));
}

// A player already in the CD root with the same bytes is left as it is
// (the same file, not written again); any other is replaced.
TEST_F(SaveCommandsTest, SaveNormalRewritesTheCdRootsPlayerOnlyWhenItDiffers)
{
    start();
    EXPECT_TRUE(form->project().SaveProject(Kind::Normal));
    const QString exe = inCd(QStringLiteral("autorun.exe"));
    ASSERT_EQ(readAll(exe), playerBytes);
    const QFileInfo first(exe);
    const auto inode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t firstInode = inode(exe);
    EXPECT_TRUE(form->project().SaveProject(Kind::Normal));
    EXPECT_EQ(inode(exe), firstInode);
    EXPECT_EQ(QFileInfo(exe).lastModified(), first.lastModified());
    // The same size, other bytes: written again.
    QByteArray other = playerBytes;
    other[other.size() / 2] = char(other[other.size() / 2] ^ 0x5A);
    writeFile(exe, other);
    EXPECT_TRUE(form->project().SaveProject(Kind::Normal));
    EXPECT_EQ(readAll(exe), playerBytes);
    // The same bytes without the program's modes: written again, runnable.
    ASSERT_TRUE(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_TRUE(form->project().SaveProject(Kind::Normal));
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    EXPECT_EQ(readAll(exe), playerBytes);
}

// The small files of the CD root and the designer's settings are left as
// they are by a save that would write the same bytes; one that differs,
// or is missing, is written again.
TEST_F(SaveCommandsTest, ASaveLeavesTheCdRootsSmallFilesAloneOnlyWhileTheyHoldTheSameBytes)
{
    start();
    ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
    const QString ini = QDir(folder.path()).filePath(QStringLiteral("Menuloom.ini"));
    const QString files[] = {inCd(QStringLiteral("autorun.inf")), inCd(QStringLiteral("autorun.ico")), ini};
    const auto inode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    QMap<QString, QByteArray> saved;
    QMap<QString, ino_t> inodes;
    for (const QString &f : files) {
        saved[f] = readAll(f);
        inodes[f] = inode(f);
        ASSERT_FALSE(saved[f].isEmpty()) << f.toStdString();
    }
    ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
    for (const QString &f : files) {
        EXPECT_EQ(inode(f), inodes[f]) << f.toStdString();
        EXPECT_EQ(readAll(f), saved[f]) << f.toStdString();
    }
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        // The same size, one byte changed (in the settings, a value the
        // designer holds); then gone.
        QByteArray other = saved[f];
        const qsizetype grid = other.indexOf("GridX=");
        const qsizetype at = grid >= 0 ? grid + 6 : other.size() - 3;
        other[at] = other[at] == '7' ? '5' : '7';
        writeFile(f, other);
        ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
        EXPECT_EQ(readAll(f), saved[f]);
        ASSERT_TRUE(QFile::remove(f));
        ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
        // Settings made anew list their sections in the order they are
        // written, not the order of the file they replace.
        if (f == ini) {
            EXPECT_TRUE(readAll(f).contains("DefaultPath=" + cd.toLocal8Bit()));
        } else {
            EXPECT_EQ(readAll(f), saved[f]);
        }
    }
}

// The player is held open from the check on: the copy written is the one
// that was checked, even when its file goes in between.
TEST(PublishSteps, ThePlayerCheckedIsThePlayerCopied)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString player = QDir(dir.path()).filePath(QStringLiteral("VeriDede.exe"));
    const QString cd = QDir(dir.path()).filePath(QStringLiteral("cd"));
    ASSERT_TRUE(QDir().mkpath(cd));
    QByteArray bytes(3 << 20, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    writeFile(player, bytes);
    publish::PlayerCopy copy;
    QString error;
    ASSERT_TRUE(publish::readPlayer(player, &copy, &error)) << error.toStdString();
    ASSERT_TRUE(QFile::remove(player));
    ASSERT_TRUE(publish::writePlayer(copy, cd, &error)) << error.toStdString();
    const QString exe = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    EXPECT_EQ(readAll(exe), bytes);
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    // A copy that differs only in the last of several pieces is replaced.
    QByteArray other = bytes;
    other[other.size() - 1] = char(other[other.size() - 1] ^ 1);
    writeFile(exe, other);
    ASSERT_TRUE(QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    ASSERT_TRUE(publish::writePlayer(copy, cd, &error)) << error.toStdString();
    EXPECT_EQ(readAll(exe), bytes);
}

TEST_F(SaveCommandsTest, AnExecutableIconLeavesThePlayerCopyUnchanged)
{
    start();
    const QString ico = QDir(folder.path()).filePath(QStringLiteral("mine.ico"));
    writeFile(ico, publish::iconFileBytes(QImage(32, 32, QImage::Format_ARGB32)));
    designer().settings.ExeFileIcon = ico;
    EXPECT_TRUE(form->project().SaveProject(Kind::Normal));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(readAll(inCd(QStringLiteral("autorun.exe"))), playerBytes);
    // A setting naming no file is passed over too.
    designer().settings.ExeFileIcon = QDir(folder.path()).filePath(QStringLiteral("gone.ico"));
    EXPECT_TRUE(form->project().SaveProject(Kind::SingleExecutable));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

TEST_F(SaveCommandsTest, SaveNormalKeepsTheDiscIconWhileTheCdIconBoxShowsOne)
{
    start();
    writeFile(inCd(QStringLiteral("autorun.ico")), "author's icon");
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    form->Image2->setPixmap(picture);
    ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
    EXPECT_EQ(readAll(inCd(QStringLiteral("autorun.ico"))), QByteArray("author's icon"));
    ASSERT_TRUE(form->project().SaveProject(Kind::NormalAndRun));
    EXPECT_NE(readAll(inCd(QStringLiteral("autorun.ico"))), QByteArray("author's icon"));
}

// The CD-icon box shows the project that is open, and every disc a save
// lays holds the icon its "autorun.inf" names.
TEST_F(SaveCommandsTest, EveryDiscASaveLaysHoldsTheIconItsAutorunInfNames)
{
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QByteArray redIcon = publish::iconFileBytes(red);
    writeFile(inCd(QStringLiteral("AutoRun.ico")), redIcon);
    start();
    ASSERT_FALSE(form->Image2->pixmap().isNull());

    // File > New Project in an empty folder: the box is empty, and Save
    // Normal writes the new main page's icon.
    const QString fresh = QDir(folder.path()).filePath(QStringLiteral("fresh"));
    ASSERT_TRUE(QDir().mkpath(fresh));
    answerNewProjectWith(fresh);
    form->action(QStringLiteral("New2"))->trigger();
    ASSERT_EQ(designer().document.cdRoot(), fresh);
    EXPECT_TRUE(form->Image2->pixmap().isNull());
    ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
    const QDir disc(fresh);
    EXPECT_EQ(readAll(disc.filePath(QStringLiteral("autorun.inf"))),
              QByteArray("[autorun]\r\nOPEN=AUTORUN.EXE\r\nICON=AUTORUN.ICO\r\n"));
    const QByteArray written = readAll(disc.filePath(QStringLiteral("autorun.ico")));
    EXPECT_TRUE(written.startsWith(QByteArray("\0\0\1\0", 4)));
    EXPECT_NE(written, redIcon);

    // A picture chosen for the box of a CD root without an icon is what
    // Save Normal lays there; one that has an icon keeps it.
    ASSERT_TRUE(QFile::remove(disc.filePath(QStringLiteral("autorun.ico"))));
    TPictureValue chosen;
    ASSERT_TRUE(chosen.loadFromFile(inCd(QStringLiteral("AutoRun.ico"))));
    form->setCdIcon(&chosen);
    ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
    EXPECT_EQ(readAll(disc.filePath(QStringLiteral("autorun.ico"))), redIcon);
    writeFile(disc.filePath(QStringLiteral("autorun.ico")), "author's icon");
    ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
    EXPECT_EQ(readAll(disc.filePath(QStringLiteral("autorun.ico"))), QByteArray("author's icon"));

    // File > Open: the box shows the icon of the CD root opened, or none.
    for (const bool withIcon : {true, false}) {
        SCOPED_TRACE(withIcon);
        const QString other = anotherCdRoot(withIcon ? QStringLiteral("with") : QStringLiteral("without"));
        if (withIcon)
            writeFile(QDir(other).filePath(QStringLiteral("AUTORUN.ICO")), redIcon);
        form->project().selectCdRoot = [&](const QString &, QString *to) {
            *to = other;
            return true;
        };
        designer().editor.ProjectModified = false;
        form->action(QStringLiteral("Open2"))->trigger();
        ASSERT_EQ(designer().document.cdRoot(), other);
        EXPECT_EQ(form->Image2->pixmap().isNull(), !withIcon);
        ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
        EXPECT_EQ(QDir(other).entryList({QStringLiteral("autorun.ico")}, QDir::Files).size(), 1); // any letter case
    }
}

// Opening or making a project clears what the status bar said of the last.
TEST_F(SaveCommandsTest, OpeningOrMakingAProjectClearsWhatTheStatusBarSaidOfTheLastOne)
{
    const QString other = anotherCdRoot(QStringLiteral("other"));
    const QString fresh = QDir(folder.path()).filePath(QStringLiteral("fresh"));
    ASSERT_TRUE(QDir().mkpath(fresh));
    start();
    form->project().selectCdRoot = [&](const QString &, QString *to) {
        *to = other;
        return true;
    };
    answerNewProjectWith(fresh);
    for (const char *command : {"Open2", "New2"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(form->project().SaveProject(Kind::SingleExecutable));
        ASSERT_TRUE(form->StatusBar1->currentMessage().startsWith(QStringLiteral("Saved as a single executable: ")));
        designer().editor.ProjectModified = false;
        form->action(QString::fromLatin1(command))->trigger();
        EXPECT_TRUE(form->StatusBar1->currentMessage().isEmpty()) << form->StatusBar1->currentMessage().toStdString();
        // The panels the message covered show again: the CD root opened.
        EXPECT_FALSE(form->StatusPanel1->isHidden());
        EXPECT_EQ(form->StatusPanel1->text(), designer().document.cdRoot());
    }
    EXPECT_EQ(designer().document.cdRoot(), fresh);
}

TEST_F(SaveCommandsTest, AnObjectMadeWithTheToolIsSavedWithItsPage)
{
    start();
    form->action(QStringLiteral("ToolButton_Label"))->trigger();
    QTest::mouseClick(form->currentPageForm()->ImageDesign, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    ASSERT_EQ(form->currentPageForm()->objects().size(), 3);
    ASSERT_TRUE(form->project().SaveProject(Kind::Normal));
    form->CloseProject();
    ASSERT_TRUE(form->LoadProjectFolder(inCd(QStringLiteral("AutoRunSrc/autorun.bin"))));
    QStringList names;
    for (const QWidget *o : form->currentPageForm()->objects())
        names << o->objectName();
    EXPECT_EQ(names.size(), 3) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Label1")));
}

TEST_F(SaveCommandsTest, PublishSavesInTheChosenForm)
{
    start();
    bool single = false;
    QStringList writerFolders;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        // The writer opens on the CD root after the save; it is not run here.
        if (auto *writer = qobject_cast<TCDWriterForm *>(dialog)) {
            writerFolders << name + QLatin1Char(' ') + writer->Edit2->text();
            return 0;
        }
        auto *publish = qobject_cast<TPublishForm *>(dialog);
        if (name != QLatin1String("PublishForm") || !publish)
            return 0;
        (single ? publish->RadioButton2 : publish->RadioButton1)->setChecked(true);
        publish->Button1->click();
        return 1;
    };
    form->action(QStringLiteral("Publish1"))->trigger();
    EXPECT_TRUE(QFileInfo(inCd(QStringLiteral("AutoRunSrc/autorun.pro"))).isFile());
    single = true;
    form->action(QStringLiteral("Publish1"))->trigger();
    EXPECT_FALSE(QFileInfo::exists(inCd(QStringLiteral("AutoRunSrc"))));
    EXPECT_TRUE(readAll(inCd(QStringLiteral("autorun.exe"))).endsWith("warar"));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    const QString cdRoot = appState().DesignerSettings.DefaultPath;
    EXPECT_EQ(writerFolders, QStringList(2, QStringLiteral("CDWriter ") + cdRoot));
}

// Publish while the CD root's player runs: the save refuses with its box
// and writes nothing, so the writer window never opens on the old CD root;
// once the player has ended, the same Ok saves and opens it.
TEST_F(SaveCommandsTest, PublishOpensTheWriterOnlyAfterASaveThatSucceeded)
{
    start();
    designer().editor.ProjectModified = true;
    fakes.processes.programs = {cdPlayer()};
    const auto before = snapshot(cd);
    QStringList writerFolders;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        if (auto *writer = qobject_cast<TCDWriterForm *>(dialog)) {
            writerFolders << writer->Edit2->text();
            return 0;
        }
        auto *publish = qobject_cast<TPublishForm *>(dialog);
        if (name != QLatin1String("PublishForm") || !publish)
            return 0;
        publish->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(publish));
        QTest::mouseClick(publish->RadioButton2, Qt::LeftButton);
        QTest::mouseClick(publish->Button1, Qt::LeftButton);
        return publish->result();
    };
    fakes.boxes.shown.clear();
    form->action(QStringLiteral("Publish1"))->trigger();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("Saving Or Running ..."));
    EXPECT_TRUE(writerFolders.isEmpty()) << writerFolders.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(snapshot(cd), before);
    EXPECT_TRUE(designer().editor.ProjectModified);

    fakes.processes.programs.clear();
    fakes.boxes.shown.clear();
    form->action(QStringLiteral("Publish1"))->trigger();
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(writerFolders, QStringList{appState().DesignerSettings.DefaultPath});
    EXPECT_TRUE(readAll(inCd(QStringLiteral("autorun.exe"))).endsWith("warar"));
}

TEST_F(SaveCommandsTest, TheIconDialogSetsClearsOrKeepsTheSetting)
{
    start();
    const QString ico = QDir(folder.path()).filePath(QStringLiteral("mine.ico"));
    writeFile(ico, publish::iconFileBytes(QImage(16, 16, QImage::Format_ARGB32)));
    QString typed;
    bool cancel = false;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        auto *exe = qobject_cast<TExeFileForm *>(dialog);
        if (name != QLatin1String("ExeFileForm") || !exe)
            return 0;
        exe->Edit1->setText(typed);
        (cancel ? exe->Button2 : exe->Button1)->click();
        return 0;
    };
    struct Step {
        QString typed;
        bool cancel;
        QString settingAfter;
        int boxes;
    };
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("gone.ico"));
    const Step steps[] = {
        {QStringLiteral("  ") + ico + QStringLiteral(" "), false, ico, 0},
        {missing, false, ico, 1},     // refused: the dialog stays open
        {QStringLiteral("other"), true, ico, 0}, // cancelled
        {QStringLiteral("   "), false, QString(), 0}, // blanks clear it
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.typed.toStdString());
        typed = step.typed;
        cancel = step.cancel;
        fakes.boxes.shown.clear();
        form->action(QStringLiteral("ExeFilesSetting1"))->trigger();
        EXPECT_EQ(designer().settings.ExeFileIcon, step.settingAfter);
        EXPECT_EQ(fakes.boxes.shown.size(), step.boxes);
        if (step.boxes) {
            EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Error"));
        }
    }
}

TEST(SavingForm, ABorderlessSeeThroughWindowOnTopWithOnePicture)
{
    seams::FakeSeams fakes;
    TSavingForm form;
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NEAR(form.windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_EQ(form.size(), QSize(615, 107));
    form.showSaving();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Image1->isVisible());
    EXPECT_FALSE(form.Image2->isVisible());
    EXPECT_EQ(form.frameGeometry().center(), fakes.screen.screenRect.center());
    form.showLoading();
    EXPECT_FALSE(form.Image1->isVisible());
    EXPECT_TRUE(form.Image2->isVisible());
}

TEST(DeleteSourceFolder, RemovesOnlyTheProjectFolderOfARealCdRootAndNeverFollowsLinks)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("cd"));
    const QString outside = dir.filePath(QStringLiteral("keep"));
    QDir().mkpath(root + QStringLiteral("/AutoRunSrc/sub"));
    QDir().mkpath(outside);
    writeFile(outside + QStringLiteral("/precious"), "x");
    writeFile(root + QStringLiteral("/AutoRunSrc/sub/a"), "a");
    QFile::link(outside, root + QStringLiteral("/AutoRunSrc/link"));
    QFile::link(outside + QStringLiteral("/precious"), root + QStringLiteral("/AutoRunSrc/filelink"));

    EXPECT_FALSE(publish::deleteSourceFolder(QStringLiteral("cd/AutoRunSrc")));     // relative
    EXPECT_FALSE(publish::deleteSourceFolder(QStringLiteral("/AutoRunSrc")));       // root "/"
    EXPECT_FALSE(publish::deleteSourceFolder(root));                                // not AutoRunSrc
    EXPECT_FALSE(publish::deleteSourceFolder(dir.filePath(QStringLiteral("none/AutoRunSrc"))));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/AutoRunSrc/sub/a")));

    EXPECT_TRUE(publish::deleteSourceFolder(root + QStringLiteral("/AutoRunSrc/")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/AutoRunSrc")));
    EXPECT_EQ(readAll(outside + QStringLiteral("/precious")), QByteArray("x"));

    // A project folder that is itself a link: the link goes, not its target.
    QFile::link(outside, root + QStringLiteral("/AutoRunSrc"));
    EXPECT_TRUE(publish::deleteSourceFolder(root + QStringLiteral("/AutoRunSrc")));
    EXPECT_EQ(readAll(outside + QStringLiteral("/precious")), QByteArray("x"));
}

// ---- The save-changes prompt ----

// Answers the save-changes dialog with the given buttons in turn (0: the
// close box).
void answerSaveChanges(seams::FakeSeams &fakes, QList<int> answers)
{
    fakes.dialogs.script = [answers](QWidget *dialog, const QString &name) mutable {
        auto *form = qobject_cast<TSaveChangeForm *>(dialog);
        if (name != QLatin1String("SaveChangeForm") || !form || answers.isEmpty())
            return 0;
        switch (answers.takeFirst()) {
        case 1: form->Button1->click(); break;
        case 2: form->Button2->click(); break;
        case 3: form->Button3->click(); break;
        case 4: form->Button4->click(); break;
        default: break;
        }
        return 0;
    };
}

TEST(SaveChangeForm, TextsSizeDefaultAndEveryShowingStartsUnanswered)
{
    seams::FakeSeams fakes;
    TSaveChangeForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Information"));
    // At least the size and button widths of the layout, wider where a
    // caption needs it; the buttons keep their order and gaps.
    EXPECT_GE(form.width(), 412);
    EXPECT_EQ(form.height(), 96);
    EXPECT_EQ(form.AALabel1->Caption(), QStringLiteral("Save changes to File?"));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("&Save Normal"));
    EXPECT_EQ(form.Button2->text(), QStringLiteral("Save Single &Executable"));
    EXPECT_EQ(form.Button3->text(), QStringLiteral("&No Save"));
    EXPECT_EQ(form.Button4->text(), QStringLiteral("&Cancel"));
    EXPECT_TRUE(form.Button4->isDefault());
    EXPECT_EQ(form.Button1->geometry().topLeft(), QPoint(8, 56));
    EXPECT_GE(form.Button2->width(), 129);
    EXPECT_GE(form.Button2->x(), form.Button1->geometry().right() + 1);
    EXPECT_GE(form.Button3->x(), form.Button2->geometry().right() + 1);
    EXPECT_GE(form.Button4->x(), form.Button3->geometry().right() + 1);
    EXPECT_LE(form.Button4->geometry().right(), form.width() - 1);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    answerSaveChanges(fakes, {2, 0, 4});
    EXPECT_EQ(form.AskSaveChoice(), 2);
    EXPECT_EQ(form.AskSaveChoice(), -1); // nothing carries over
    EXPECT_EQ(form.AskSaveChoice(), 4);
}

TEST_F(SaveCommandsTest, TheSaveChangesPromptGoesOnOnlyWhenItMay)
{
    struct Case {
        const char *name;
        int answer;
        bool playerRuns;
        bool result;
        bool modifiedAfter;
        bool saved; // the CD root changed
    };
    const Case cases[] = {
        {"save normal", 1, false, true, false, true},
        {"save single", 2, false, true, false, true},
        {"single refused while a player runs", 2, true, false, true, false},
        {"no save", 3, false, true, false, false},
        {"cancel", 4, false, false, true, false},
        {"close box", 0, false, false, true, false},
    };
    start();
    // Start from the second page: a save makes the first one current.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->PageControl1->setCurrentIndex(1);
        form->PageControl1Change();
        const auto before = snapshot(cd);
        designer().editor.ProjectModified = true;
        fakes.processes.programs = c.playerRuns ? QStringList{cdPlayer()} : QStringList{};
        answerSaveChanges(fakes, {c.answer});
        EXPECT_EQ(form->project().AskSaveChanges(true), c.result);
        EXPECT_EQ(designer().editor.ProjectModified, c.modifiedAfter);
        EXPECT_EQ(snapshot(cd) != before, c.saved);
        if (c.saved) {
            EXPECT_EQ(form->PageControl1->currentIndex(), 0);
        }
        // An unmodified project asks nothing.
        fakes.dialogs.ran.clear();
        EXPECT_TRUE(form->project().AskSaveChanges(false));
        EXPECT_TRUE(fakes.dialogs.ran.isEmpty());
    }
}

TEST_F(SaveCommandsTest, AFailedSaveInThePromptKeepsTheProjectOpen)
{
    start();
    designer().editor.ProjectModified = true;
    FailingWriter failing(1);
    form->project().projectFileWriter = &failing;
    answerSaveChanges(fakes, {1});
    EXPECT_FALSE(form->project().AskSaveChanges(true));
    EXPECT_TRUE(designer().editor.ProjectModified);
    EXPECT_EQ(appState().PageList.size(), size_t(2));
}

TEST_F(SaveCommandsTest, ClosingWithNoSaveQuitsAndLeavesTheCdRootAsItWas)
{
    start();
    const auto before = snapshot(cd);
    designer().editor.ProjectModified = true;
    answerSaveChanges(fakes, {3});
    EXPECT_TRUE(form->close());
    EXPECT_EQ(fakes.dialogs.ran, QStringList{QStringLiteral("SaveChangeForm")});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(snapshot(cd), before);
}

TEST_F(SaveCommandsTest, ClosingWithCancelKeepsTheDesignerOpen)
{
    start();
    designer().editor.ProjectModified = true;
    answerSaveChanges(fakes, {4});
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(designer().editor.ProjectModified);
}

// ---- The page preview ----

TEST_F(SaveCommandsTest, APreviewRefusesTheStartActionAndLeavesTheSurfaceAlone)
{
    LoaderSample sample;
    SamplePage &main = sample.addMain();
    sample.lastRecord().StartAction = QStringLiteral("Visit Website");
    sample.lastRecord().Files = QStringLiteral("https://example.com/");
    main.addObject(LoaderSample::button(QStringLiteral("Button2"), QStringLiteral("  OK  "), QRect(10, 90, 80, 25)));
    start(&sample);

    QStringList copied;
    QString windowCaption;
    int previews = 0;
    fakes.dialogs.script = [&](QWidget *dialog, const QString &name) {
        if (name != QLatin1String("PreviewPage"))
            return 0;
        ++previews;
        auto *preview = qobject_cast<TAutoRunForm *>(dialog);
        EXPECT_TRUE(preview && preview->designTime());
        dialog->show();
        windowCaption = preview->pageCaption();
        for (QWidget *o : preview->objects()) {
            QString caption;
            readPropertyText(o, "Caption", &caption);
            copied << o->objectName() + '=' + caption;
        }
        dialog->hide();
        return 0;
    };
    form->PreviewPage2Click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(windowCaption, QStringLiteral("Sample menu"));
    EXPECT_EQ(copied, (QStringList{"Label1=Hello", "Button1=Go", "Button2=OK"}));
    int designTimeBoxes = 0;
    for (const auto &box : fakes.boxes.shown)
        if (box.text == QLatin1String("The Start Action and Click Action is disabled at design time!"))
            ++designTimeBoxes;
    EXPECT_EQ(designTimeBoxes, 1);
    EXPECT_TRUE(fakes.shell.calls.isEmpty());
    // The surface keeps its own captions, and a second preview builds anew.
    QString surfaceCaption;
    for (QWidget *o : form->currentPageForm()->objects())
        if (o->objectName() == QLatin1String("Button2"))
            readPropertyText(o, "Caption", &surfaceCaption);
    EXPECT_EQ(surfaceCaption, QStringLiteral("  OK  "));
    copied.clear();
    form->PreviewPage2Click();
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(copied.size(), 3);
}

} // namespace
