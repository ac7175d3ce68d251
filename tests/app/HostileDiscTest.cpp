// The player started as a process on discs made to harm the machine or to
// exhaust it: links that lead out of the disc's folder, paths that climb
// out of it, and compressed files that inflate to far more than they hold.
// Nothing outside the folder may be opened or run, and every refusal is
// one error box from a player that stays small in memory.
#include "../player/LoaderSample.h"

#include "BombDiscs.h"
#include "MeasuredRun.h"

#include "objects/MyAvi.h"
#include "objects/MyImage.h"
#include "platform/Picture.h"
#include "storage/SingleExecutable.h"
#include "TestBuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The target must not exist yet, because QFile::copy does not overwrite; callers empty the folder
// or remove the old player first. The permissions are copied so that the player can be started.
void copyPlayer(const QString &target)
{
    ASSERT_TRUE(QFile::copy(builtProgram(), target));
    QFile::setPermissions(target, QFile::permissions(builtProgram()));
}

// Replaces the whole content of an existing file, but does not create folders: the one that holds
// `path` must be there already.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The lines of one kind ("box: ", "window: ", "shown: ", "exit: ", "script: ").
QStringList linesOf(const QString &output, const QStringList &kinds)
{
    // The lines keep the order of the output, not the order of `kinds`, so tests can compare the
    // result as a sequence of events. Lines of other kinds are dropped, and no match gives an
    // empty list.
    QStringList lines;
    for (const QString &line : output.split(QLatin1Char('\n')))
        for (const QString &kind : kinds)
            if (line.startsWith(kind))
                lines << line;
    return lines;
}

// ------------------------------------------------------------ links out

// A CD folder with the player, a main page with Label1, and outside it a
// program that leaves a marker file when it runs, a sound and a project.
class HostileDisc : public ::testing::Test {
public:
    // The members are public because the case tables reach them through a HostileDisc reference,
    // which C++ does not allow for protected members even inside a derived test class.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // `cd` and `outside` are siblings under one temporary folder, so "\..\outside\evil.sh"
        // names a program that really exists. A refusal then cannot be explained by a missing
        // file.
        cd = QDir(tmp.path()).filePath(QStringLiteral("cd"));
        outside = QDir(tmp.path()).filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(cd));
        ASSERT_TRUE(QDir().mkpath(outside));
        marker = QDir(outside).filePath(QStringLiteral("marker"));
        program = QDir(outside).filePath(QStringLiteral("evil.sh"));
        // The path of the marker stands in single quotes so that the shell takes it as one word
        // even if the temporary path has a space in it.
        writeFile(program, QByteArray("#!/bin/sh\ntouch '") + marker.toUtf8() + "'\n");
        // Without the execute permission the program could not run at all, and a missing marker
        // would prove nothing.
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        // Four bytes are enough: the sound only has to exist, as the case that links to it expects
        // a refusal and no playback.
        writeFile(QDir(outside).filePath(QStringLiteral("sound.wav")), "RIFF");
        copyPlayer(QDir(cd).filePath(QStringLiteral("autorun.exe")));
    }

    // Writes the project; `change` sets the main page's start action or
    // Label1's click action.
    void publish(const std::function<void(A_CForm &, TMLabel &)> &change, const QString &root)
    {
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                          QStringLiteral("Main"), 300, 200);
        TMLabel *label = LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Go"));
        main.addObject(label);
        // The record of the page comes from lastRecord(), so the page has to be added before this
        // call. It comes before write() so that the changed actions reach the file.
        change(sample.lastRecord(), *label);
        QString error;
        ASSERT_TRUE(sample.write(root, &error)) << error.toStdString();
    }
    // The usual form, for a project in the CD folder. The other one lets a test put a complete
    // project outside it.
    void publish(const std::function<void(A_CForm &, TMLabel &)> &change) { publish(change, cd); }

    // Runs the player on a script of clicks and answers to boxes, one step per line. The script
    // file lies beside the CD folder, not in it, so the disc under test is unchanged.
    ChildRun play(const QByteArray &script)
    {
        const QString file = QDir(tmp.path()).filePath(QStringLiteral("script.txt"));
        writeFile(file, script);
        return runMeasured(QDir(cd).filePath(QStringLiteral("autorun.exe")),
                           {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("MENULOOM_TEST_HOOK=script"),
                            QStringLiteral("MENULOOM_TEST_SCRIPT=") + file});
    }

    // Runs the player with the "windows" hook, without clicks. Tests read the boxes, windows and
    // objects from its output and take the exit code as the sign of a refused project.
    ChildRun showWindows()
    {
        return runMeasured(QDir(cd).filePath(QStringLiteral("autorun.exe")),
                           {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("MENULOOM_TEST_HOOK=windows")});
    }

    // The main page with Label1 and the sub page "Info" whose object file
    // is over a megabyte compressed: a picture of random bytes; when not
    // `whole`, the file is cut before its end.
    void publishWithLargeSubPage(bool whole)
    {
        // Writes over the project already in the CD folder, so it can be called after publish().
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                          QStringLiteral("Main"), 300, 200);
        main.addObject(LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Go")));
        SamplePage &sub = sample.addPage(QStringLiteral("Info"), QStringLiteral("Sub1"), QStringLiteral("Info"), 300,
                                         200);
        auto *image = new TMImage;
        image->setObjectName(QStringLiteral("Image2"));
        // 3 << 20 is 3,145,728 bytes. They are left uninitialized here because the loop below sets
        // each one.
        QByteArray noise(3 << 20, Qt::Uninitialized);
        // The fixed seed gives the same bytes in each run. Random bytes hardly shrink when
        // compressed, which is what keeps the page's file large.
        std::mt19937 random(7);
        for (char &c : noise)
            c = char(random());
        TPictureValue picture;
        picture.setStored(StoredPicture{QStringLiteral("TBitmap"), noise});
        image->SetPicture(picture);
        sub.addObject(image);
        QString error;
        ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
        const QString file = QDir(cd).filePath(QStringLiteral("AutoRunSrc/Sub1"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pins the size the case depends on: if the file were ever stored smaller than 1 MiB, the
        // test would fail here instead of passing without testing a large file.
        ASSERT_GT(f.size(), qint64(1) << 20);
        if (!whole) {
            // Only the last 100 bytes go, so the file still starts correctly and the damage shows
            // only when reading gets to its end.
            ASSERT_TRUE(f.resize(f.size() - 100));
        }
    }

    // Holds the CD folder, the outside folder and the script; all of it is deleted with the
    // fixture.
    QTemporaryDir tmp;
    QString cd, outside, marker, program;
};

// Sets only the label. The page's record is taken and ignored so that callers can pass on both
// arguments of a `change` function.
void clickRuns(A_CForm &, TMLabel &label, const char *action, const QString &files)
{
    label.common.ClickAction = QString::fromLatin1(action);
    label.common.Files = files;
}

// Each case names something outside the folder in a different way, and all must end alike: the box
// for a file not found, a player that goes on, exit code 0 and no marker.
TEST_F(HostileDisc, ActionsNeverReachOutOfTheFolder)
{
    // The player's message letter for letter. It is compared as a whole line, so the spelling has
    // to match the player's.
    const QString notFound = QStringLiteral("box: ERROR: This appointed file not fond.");
    struct Case {
        const char *what;
        // Takes the fixture as an argument, so that these functions need no capture to reach its
        // paths.
        std::function<void(HostileDisc &)> prepare; // links in the CD folder
        std::function<void(A_CForm &, TMLabel &)> change;
        QByteArray script;
        // A click gives the page first and then the box. A start action gives the box first,
        // because it runs before the page is shown.
        QStringList lines; // what the player shows, in order
    };
    const QString start = QStringLiteral("shown: MainPage");
    const QString exit = QStringLiteral("exit: 0");
    // Copied into a local variable because the case below captures it by value.
    const QString absolute = program;
    QString windowsPath = program;
    // With "C:" in front this becomes a path such as C:\tmp\x\outside\evil.sh. If the player
    // dropped the drive and turned the slashes, it would arrive at the real program.
    windowsPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const Case cases[] = {
        {"a link to a program as Run Program",
         [](HostileDisc &t) { QFile::link(t.program, QDir(t.cd).filePath(QStringLiteral("tool"))); },
         [](A_CForm &r, TMLabel &l) { clickRuns(r, l, "Open File/Run Program", QStringLiteral("\\tool")); },
         "click Label1\nbox=ok\nclose\n", {start, notFound, exit}},
        {"a link to a program as the start action, without any click",
         [](HostileDisc &t) { QFile::link(t.program, QDir(t.cd).filePath(QStringLiteral("tool"))); },
         [](A_CForm &r, TMLabel &) {
             r.StartAction = QStringLiteral("Open File/Run Program");
             // Upper case, while the link is called "tool". A lookup that ignores case arrives at
             // the link all the same, and the link must still be refused.
             r.Files = QStringLiteral("\\TOOL");
         },
         "box=ok\nclose\n", {notFound, start, exit}},
        {"a linked folder holding the program",
         [](HostileDisc &t) { QFile::link(t.outside, QDir(t.cd).filePath(QStringLiteral("bin"))); },
         [](A_CForm &r, TMLabel &l) { clickRuns(r, l, "Open File/Run Program", QStringLiteral("\\bin\\evil.sh")); },
         "click Label1\nbox=ok\nclose\n", {start, notFound, exit}},
        {"a linked sound file",
         [](HostileDisc &t) {
             // Links the sound itself, so here the last part of the path leads out; in the case
             // with "bin" it is a folder on the way.
             QFile::link(QDir(t.outside).filePath(QStringLiteral("sound.wav")), QDir(t.cd).filePath(QStringLiteral("sound.wav")));
         },
         [](A_CForm &r, TMLabel &l) { clickRuns(r, l, "Play Sound", QStringLiteral("\\sound.wav")); },
         "click Label1\nbox=ok\nclose\n", {start, notFound, exit}},
        {"a linked file to print",
         [](HostileDisc &t) { QFile::link(t.program, QDir(t.cd).filePath(QStringLiteral("doc.txt"))); },
         [](A_CForm &r, TMLabel &l) { clickRuns(r, l, "Print File", QStringLiteral("\\doc.txt")); },
         "click Label1\nbox=ok\nclose\n", {start, notFound, exit}},
        {"a path that climbs out with ..",
         [](HostileDisc &) {},
         [](A_CForm &r, TMLabel &l) { clickRuns(r, l, "Open File/Run Program", QStringLiteral("\\..\\outside\\evil.sh")); },
         "click Label1\nbox=ok\nclose\n", {start, notFound, exit}},
        {"an absolute path as the start action",
         [](HostileDisc &) {},
         [absolute](A_CForm &r, TMLabel &) {
             // No click is needed for a start action, so the script begins with the answer to the
             // box.
             r.StartAction = QStringLiteral("Open File/Run Program");
             r.Files = absolute;
         },
         "box=ok\nclose\n", {notFound, start, exit}},
        {"a Windows drive path",
         [](HostileDisc &) {},
         [windowsPath](A_CForm &r, TMLabel &l) {
             clickRuns(r, l, "Open File/Run Program", QStringLiteral("C:") + windowsPath);
         },
         "click Label1\nbox=ok\nclose\n", {start, notFound, exit}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the links of the case before. A link is removed as a link, so the files outside
        // stay for the next case.
        QDir(cd).removeRecursively();
        QDir().mkpath(cd);
        copyPlayer(QDir(cd).filePath(QStringLiteral("autorun.exe")));
        c.prepare(*this);
        publish(c.change);
        const ChildRun run = play(c.script);
        // A run that did not finish has no exit code or output worth comparing, so the test stops
        // here.
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_FALSE(run.crashed) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // Lines that begin with "script: " are collected although no case expects one: if the
        // script reports anything, the lists differ and the case fails.
        const QStringList shown =
            linesOf(run.output, {QStringLiteral("box: "), QStringLiteral("shown: "), QStringLiteral("exit: "),
                                 QStringLiteral("script: ")});
        EXPECT_EQ(shown, c.lines) << run.output.toStdString();
        // The box alone is not enough, since a player could show it and start the program as well.
        // The marker is the proof of what ran.
        EXPECT_FALSE(QFileInfo::exists(marker)) << "the program outside ran";
        // Keeps a failure in one case from being counted against the next ones too.
        QFile::remove(marker);
    }
}

// The three cases go one step deeper each time: the project folder is a link, then the project
// file in a real folder, then a page file beside a real project file. The player has to check each
// step by itself.
TEST_F(HostileDisc, ProjectFilesLinkedFromOutsideAreRefusedWithOneErrorBox)
{
    const QString reason = QStringLiteral("The file is a link that leads outside the folder it belongs to");
    // The project outside, complete, with a label that would run the program.
    const QString project = QDir(outside).filePath(QStringLiteral("project"));
    // The folder has to exist before publish() writes the project into it.
    QDir().mkpath(project);
    // The start action needs no click, so a project accepted by mistake would at once try to run
    // "\tool", which each case links to the program outside.
    publish([this](A_CForm &r, TMLabel &) {
        r.StartAction = QStringLiteral("Open File/Run Program");
        r.Files = QStringLiteral("\\tool");
    }, project);
    const QString source = QDir(project).filePath(QStringLiteral("AutoRunSrc"));
    const struct {
        const char *what;
        std::function<void()> prepare;
        QString box;
    } cases[] = {
        {"the project folder", [&] { QFile::link(source, QDir(cd).filePath(QStringLiteral("AutoRunSrc"))); },
         QStringLiteral("box: Error: AutoRunSrc: ") + reason},
        {"the project file",
         [&] {
             // A real folder, so the check of the folder itself passes and the linked file is what
             // gets refused.
             QDir(cd).mkdir(QStringLiteral("AutoRunSrc"));
             QFile::link(QDir(source).filePath(QStringLiteral("autorun.bin")),
                         QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin")));
         },
         QStringLiteral("box: Error: autorun.bin: ") + reason},
        {"a page file",
         [&] {
             QDir(cd).mkdir(QStringLiteral("AutoRunSrc"));
             // A real copy and not a link, because the player has to get through the project file
             // before it comes to the page file.
             QFile::copy(QDir(source).filePath(QStringLiteral("autorun.bin")),
                         QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin")));
             QFile::link(QDir(source).filePath(QStringLiteral("MainPage")),
                         QDir(cd).filePath(QStringLiteral("AutoRunSrc/MainPage")));
         },
         QStringLiteral("box: Error: MainPage: ") + reason},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The link first: removing through it would empty the folder outside.
        if (!QFile::remove(QDir(cd).filePath(QStringLiteral("AutoRunSrc"))))
            QDir(QDir(cd).filePath(QStringLiteral("AutoRunSrc"))).removeRecursively();
        c.prepare();
        // Gives the start action of the project its target. Without this link an accepted project
        // would find nothing to run, and the check of the marker would say nothing.
        QFile::link(program, QDir(cd).filePath(QStringLiteral("tool")));
        const ChildRun run = showWindows();
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_FALSE(run.crashed);
        // The box, and then the player ends: no window is left behind.
        EXPECT_EQ(run.exitCode, 1);
        // Compares the whole list, so a second box fails the case just as a window would.
        EXPECT_EQ(linesOf(run.output, {QStringLiteral("box: "), QStringLiteral("window: ")}), QStringList{c.box})
            << run.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(marker));
        // QFile::link does not replace an existing name, so the next case could not create its
        // link.
        QFile::remove(QDir(cd).filePath(QStringLiteral("tool")));
    }
}

// A folder the player cannot play gets one box that says why, and no bare
// window: a single executable that lost its end (its index partly there,
// or only its files behind the program), the player alone, a project
// folder without its project file, and a project without pages.
TEST_F(HostileDisc, AFolderWithNothingToPlayIsToldInABox)
{
    // Captured by reference in the packing function below, so it has to be declared before it and
    // live as long as the cases.
    const QString exe = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    const QString damaged = QStringLiteral("box: Error: The menu cannot be shown: \"autorun.exe\" is damaged (it holds "
                                           "the files of a packed project, but the end that lists them is missing). "
                                           "Publish the project again.");
    // Returns the step that builds a damaged pack, to be run later by the loop. `cut` is captured
    // by value because the parameter is gone by then.
    auto packCutBy = [&](qsizetype cut) {
        return [&, cut] {
            publish([](A_CForm &, TMLabel &) {});
            QString error;
            ASSERT_TRUE(BuildSingleExecutable(cd, &error)) << error.toStdString();
            const QString temp = QDir(cd).filePath(QStringLiteral("autoruntemp.exe"));
            // The bytes come off the end. A cut of 1,300 leaves a part of the index, while
            // IndexSize + TrailerSize + 10 takes all of it and the last ten bytes before it. Both
            // must give the same box.
            ASSERT_TRUE(QFile::resize(temp, QFileInfo(temp).size() - cut));
            ASSERT_TRUE(QFile::remove(exe));
            ASSERT_TRUE(QFile::rename(temp, exe));
            // If the project folder stayed, the player could play from it and the damaged pack
            // would go unnoticed.
            ASSERT_TRUE(QDir(QDir(cd).filePath(QStringLiteral("AutoRunSrc"))).removeRecursively());
        };
    };
    const struct {
        const char *what;
        std::function<void()> make;
        QString box;
    } cases[] = {
        {"a pack with 1,300 bytes cut off", packCutBy(1300), damaged},
        {"a pack that lost its whole index", packCutBy(pack::IndexSize + pack::TrailerSize + 10), damaged},
        {"the player alone", [] {},
         QStringLiteral("box: Error: The menu cannot be shown: beside \"autorun.exe\" there is no folder "
                        "\"AutoRunSrc\" with a project, and no project is packed into it. Publish the project again.")},
        {"a project folder with its marker only",
         [&] {
             // The folder exists but has only autorun.pro in it, so the box must complain about
             // the missing autorun.bin and not about a missing folder.
             QDir(cd).mkdir(QStringLiteral("AutoRunSrc"));
             writeFile(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.pro")), "1\r\n");
         },
         QStringLiteral("box: Error: The menu cannot be shown: the folder \"AutoRunSrc\" holds no project file "
                        "\"autorun.bin\". Publish the project again.")},
        {"a project without pages",
         [&] {
             // A sample to which no page was added still writes a complete project, so what is
             // refused is its content and not a missing file.
             LoaderSample empty;
             QString error;
             ASSERT_TRUE(empty.write(cd, &error)) << error.toStdString();
         },
         QStringLiteral("box: Error: The menu cannot be shown: its project holds no pages. Publish the project "
                        "again.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(cd).removeRecursively();
        QDir().mkpath(cd);
        copyPlayer(exe);
        c.make();
        // An ASSERT that fails inside make() leaves only that function. Without this check the
        // player would run on a folder that was only half prepared.
        if (HasFatalFailure())
            return;
        const ChildRun run = showWindows();
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_FALSE(run.crashed);
        // The exact list shows that the box comes alone: no empty window before or after it.
        EXPECT_EQ(linesOf(run.output, {QStringLiteral("box: "), QStringLiteral("window: ")}), QStringList{c.box})
            << run.output.toStdString();
    }
}

// A player that is a link to a program elsewhere would read that program's
// packed project: refused.
TEST_F(HostileDisc, APlayerLinkedFromOutsideDoesNotReadThePackedDataThere)
{
    const QString packedRoot = QDir(outside).filePath(QStringLiteral("packed"));
    QDir().mkpath(packedRoot);
    copyPlayer(QDir(packedRoot).filePath(QStringLiteral("autorun.exe")));
    // A valid project, packed by the same steps as in any other test, so the link is the only
    // reason to refuse it.
    publish([](A_CForm &, TMLabel &) {}, packedRoot);
    QString error;
    ASSERT_TRUE(BuildSingleExecutable(packedRoot, &error)) << error.toStdString();
    const QString player = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    // SetUp() put a real player here, and a link cannot be created over an existing file.
    QFile::remove(player);
    ASSERT_TRUE(QFile::link(QDir(packedRoot).filePath(QStringLiteral("autoruntemp.exe")), player));
    const ChildRun run = showWindows();
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    // The box names autoruntemp.exe, the target of the link, although the player was started as
    // autorun.exe.
    EXPECT_EQ(linesOf(run.output, {QStringLiteral("box: "), QStringLiteral("window: ")}),
              QStringList{QStringLiteral("box: Error: autoruntemp.exe: The file is a link that leads outside the "
                                         "folder it belongs to")})
        << run.output.toStdString();
}

// Data that used to be taken silently, each refused with the reader's one
// box; a picture that does not decode is told while the rest of the page
// is shown.
TEST_F(HostileDisc, DataThatDoesNotFitGivesItsBox)
{
    const QString source = QDir(cd).filePath(QStringLiteral("AutoRunSrc"));
    const QString bin = QDir(source).filePath(QStringLiteral("autorun.bin"));
    // A file that cannot be opened gives an empty array and no failure.
    auto readAll = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The number of expected lines also decides the exit code: one line stands for a refused
    // project, more than one for a page that is shown. A new case has to keep to that.
    const struct {
        const char *what;
        std::function<void()> spoil;
        QStringList starts; // the box and window lines begin so
    } cases[] = {
        {"bytes after the end of the project file's stream",
         [&] { writeFile(bin, readAll(bin) + "trailing"); },
         {QStringLiteral("box: Error: autorun.bin: 8 bytes follow the end of the compressed data")}},
        {"packed entries that overlap",
         [&] {
             // The pack is built from the sound project that the loop has just published, so the
             // two changed numbers are all that is wrong with it.
             QString error;
             ASSERT_TRUE(BuildSingleExecutable(cd, &error)) << error.toStdString();
             QByteArray packed = readAll(QDir(cd).filePath(QStringLiteral("autoruntemp.exe")));
             // Entries: 0 the player, 1 "MainPage", 2 "autorun.bin", 3 "autorun.pro".
             char *entry = packed.data() + packed.size() - 2493 + 2 * 80;
             // Moves the start of entry 2 back by one byte and makes it one byte longer, so its
             // end stays where it was. A start of 1000 with size 50 becomes 999 with size 51, both
             // ending at 1050, and byte 999 now belongs to entry 1 as well.
             qToLittleEndian<qint64>(qFromLittleEndian<qint64>(entry + 56) - 1, entry + 56);
             qToLittleEndian<qint64>(qFromLittleEndian<qint64>(entry + 64) + 1, entry + 64);
             // Leaves the pack as the only project the player can read.
             QDir(source).removeRecursively();
             const QString player = QDir(cd).filePath(QStringLiteral("autorun.exe"));
             QFile::remove(player);
             writeFile(player, packed);
             // The file was removed and written anew as plain data, so it needs the execute
             // permission again.
             QFile::setPermissions(player, QFile::permissions(builtProgram()));
         },
         {QStringLiteral("box: Error: autorun.exe: Entry 2 of the packed index overlaps the entry before it")}},
        {"a TabName that is not a plain name",
         [&] {
             QByteArray text;
             // The project file is compressed text. It is unpacked, changed and packed again, so
             // the reader gets past the decompression and meets the wrong value itself.
             ASSERT_TRUE(inflateStream(readAll(bin), &text));
             // With this name the page's file would be looked for one level above AutoRunSrc. The
             // box has to give the line of the value.
             text.replace(" TabName = MainPage", " TabName = ../MainPage");
             writeFile(bin, deflateStream(text));
         },
         {QStringLiteral("box: Error: autorun.bin, line 19: The TabName \"../MainPage\" cannot name the page's object "
                         "file, so its objects cannot be read")}},
        {"a picture that does not decode",
         [&] {
             // Writes a new project over the published one. The data is stored as a PNG but is
             // plain text, so the page file reads well and only the picture fails.
             LoaderSample sample;
             SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                               QStringLiteral("Main"), 300, 200);
             auto *image = new TMImage;
             image->setObjectName(QStringLiteral("Image1"));
             TPictureValue broken;
             broken.setStored(StoredPicture{QStringLiteral("TPNGObject"), QByteArray("not a PNG")});
             image->SetPicture(broken);
             main.addObject(image);
             // The label is the witness that the rest of the page is still shown after the box
             // about the picture.
             main.addObject(LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Go")));
             QString error;
             ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
         },
         {QStringLiteral("box: Error: MainPage, line 1: The picture of Image1 cannot be shown: "),
          QStringLiteral("window: Main"), QStringLiteral("object: Image1"), QStringLiteral("object: Label1")}},
        {"a page less than nothing wide",
         [&] {
             QByteArray text;
             ASSERT_TRUE(inflateStream(readAll(bin), &text));
             // The space in front keeps the pattern from matching inside a longer name that ends
             // in "Width".
             text.replace(" Width = 300", " Width = -500");
             writeFile(bin, deflateStream(text));
         },
         {QStringLiteral("box: Error: autorun.bin, line 21: The page \"Main\" is -500 pixels wide; a page cannot be "
                         "less than 0 pixels wide or high")}},
        {"a page less than nothing high",
         [&] {
             QByteArray text;
             ASSERT_TRUE(inflateStream(readAll(bin), &text));
             // -1 is the first value below the limit of 0, where the width case uses one far below
             // it.
             text.replace(" Height = 200", " Height = -1");
             writeFile(bin, deflateStream(text));
         },
         {QStringLiteral("box: Error: autorun.bin, line 22: The page \"Main\" is -1 pixels high")}},
        {"its only page lost the main page's name",
         [&] {
             QByteArray text;
             ASSERT_TRUE(inflateStream(readAll(bin), &text));
             // The page's object file is still called MainPage, so no file fits the new name. The
             // box expected is the one about the missing main page, not one about a file that is
             // not there.
             text.replace(" TabName = MainPage", " TabName = Page1");
             writeFile(bin, deflateStream(text));
         },
         {QStringLiteral("box: Error: autorun.bin, line 19: The project has no main page: none of its pages has the "
                         "TabName \"MainPage\"")}},
        {"a page file that is a folder",
         [&] {
             // The name still exists after this, but as a folder, so asking only whether MainPage
             // exists would not notice the difference.
             ASSERT_TRUE(QFile::remove(QDir(source).filePath(QStringLiteral("MainPage"))));
             ASSERT_TRUE(QDir(source).mkdir(QStringLiteral("MainPage")));
         },
         {QStringLiteral("box: Error: MainPage: The page's object file is a folder, not a file, so its objects cannot "
                         "be read")}},
        {"a clip that is no clip",
         [&] {
             LoaderSample sample;
             SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                               QStringLiteral("Main"), 300, 200);
             auto *clip = new TMAvi;
             clip->setObjectName(QStringLiteral("Avi1"));
             // The path is stored in the disc's form, while the box shows the full native path;
             // the expected text is put together from the CD folder for that reason.
             clip->SetFiles(QStringLiteral("\\clips\\spin.avi"));
             main.addObject(clip);
             // Expected before the clip in the output, although it is added after it.
             main.addObject(LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Go")));
             QString error;
             ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
             QDir(cd).mkdir(QStringLiteral("clips"));
             writeFile(QDir(cd).filePath(QStringLiteral("clips/spin.avi")), "RIFF\x04\0\0\0AVI ");
         },
         {QStringLiteral("box: ERROR: The file \"%1\" cannot be played.")
              .arg(QDir::toNativeSeparators(QDir(cd).filePath(QStringLiteral("clips/spin.avi")))),
          QStringLiteral("window: Main"), QStringLiteral("object: Label1"), QStringLiteral("object: Avi1")}},
        {"a large sub page file that does not read (read while the main page is shown, told when it is opened)",
         [&] { publishWithLargeSubPage(false); },
         {QStringLiteral("window: Main"), QStringLiteral("object: Label1")}},
        {"a large sub page file that reads",
         [&] { publishWithLargeSubPage(true); },
         {QStringLiteral("window: Main"), QStringLiteral("object: Label1")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(cd).removeRecursively();
        QDir().mkpath(cd);
        copyPlayer(QDir(cd).filePath(QStringLiteral("autorun.exe")));
        // Each case starts from a valid project, since most of the functions change or read the
        // files written here.
        publish([](A_CForm &, TMLabel &) {});
        c.spoil();
        const ChildRun run = showWindows();
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_FALSE(run.crashed);
        // A project refused ends the player after its box.
        const bool refused = c.starts.size() == 1;
        // A refused project ends the player with 1. When the page is shown, even after a box, the
        // player ends normally with 0.
        EXPECT_EQ(run.exitCode, refused ? 1 : 0);
        const QStringList lines =
            linesOf(run.output, {QStringLiteral("box: "), QStringLiteral("window: "), QStringLiteral("object: ")});
        // Has to stop the test when the counts differ, because the loop below uses one index for
        // both lists.
        ASSERT_EQ(lines.size(), c.starts.size()) << run.output.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.starts[i])) << lines[i].toStdString();
    }
}

// ------------------------------------------------------------ bombs

TEST_F(HostileDisc, BombsAreRefusedWithOneBoxAndLittleMemory)
{
    // The discs come from a shared table. layOut() prepares the CD folder for each of them, so the
    // project and player of the fixture's own methods are not used here.
    for (const bombdiscs::BombCase &c : bombdiscs::cases()) {
        SCOPED_TRACE(c.what);
        QString error;
        ASSERT_TRUE(bombdiscs::layOut(cd, builtProgram(), &c, &error)) << error.toStdString();
        const ChildRun run = showWindows();
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_FALSE(run.crashed);
        // The player has to end by itself with its error code; being killed for lack of memory
        // would not count as a refusal.
        EXPECT_EQ(run.exitCode, 1);
        const QStringList lines = linesOf(run.output, {QStringLiteral("box: "), QStringLiteral("window: ")});
        // Exactly one line, so no window was opened either. It is an ASSERT because the next check
        // reads the first line.
        ASSERT_EQ(lines.size(), 1) << run.output.toStdString();
        EXPECT_TRUE(lines[0].startsWith(c.boxStart)) << lines[0].toStdString();
        // The whole run, start-up included, as the kernel counted it: the
        // bomb is inflated as far as the largest page, without being kept.
        // (How much processor time that takes is bench/bench_bomb_refusal's
        // to hold against its goal: it grows on a busy machine.)
        EXPECT_LT(run.peakKiB, 200 * 1024) << "KiB at the peak";
    }
}

} // namespace
