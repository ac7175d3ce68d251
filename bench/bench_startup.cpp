// Start-up of the player against the floor: a Qt program that maps one
// window and nothing else (bench_minimal_window). Every project is made in a
// work folder beside this program, each run starts the player afresh under
// the benchmark hook (after its first paint it prints "painted" and its
// peak memory, and then the objects its page shows, and ends; a run that
// shows a box, or another page than the project's, ends the benchmark),
// and the runs of all projects are
// interleaved in a shuffled order each round. Qt's own window of 1,000
// labels (bench_minimal_window 1000) runs beside them: the floor of the
// page of 1,000 objects. Printed: the median time to the first painted
// window and the median peak memory of each project, then the ratios the
// player is held to, each with its goal. Last, packing a single executable
// that holds a 300 MB file is timed against cat copying that file, with
// and without a sync of the copy. The exit code is the number of goals not
// met.
//
// Run it on an X server, by hand or from a script, never as a test:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_startup [rounds]
#include "BenchGoals.h"

#include "storage/PictureData.h"
#include "storage/ProjectFile.h"
#include "storage/SingleExecutable.h"
#include "storage/TextBytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

const QByteArray kProjectText = "object ProjectOptions: TCustomHintLabel\r\n"
                                "  Caption = 'Bench menu'\r\n"
                                "end\r\n";

QByteArray labelBlock(int i)
{
    const QByteArray n = QByteArray::number(i + 1);
    return "object Label" + n + ": TMLabel\r\n"
           "  Left = " + QByteArray::number((i * 7) % 560) + "\r\n"
           "  Top = " + QByteArray::number((i * 13) % 380) + "\r\n"
           "  Width = 60\r\n"
           "  Height = 16\r\n"
           "  Caption = 'Label " + n + "'\r\n"
           "  CommentName = 'Label" + n + "'\r\n"
           "end\r\n";
}

// Labels `first` + 1 to `first` + `count`.
QList<QByteArray> labels(int count, int first = 0)
{
    QList<QByteArray> blocks;
    for (int i = first; i < first + count; ++i)
        blocks << labelBlock(i);
    return blocks;
}

// A 24-bit bitmap file of about `megabytes` MB with a pattern that
// compresses about as well as a photograph's noise does not: some of it.
QByteArray bitmapFile(int megabytes)
{
    const int w = 2560;
    const int h = int(qint64(megabytes) * 1000 * 1000 / (w * 3));
    QImage image(w, h, QImage::Format_RGB888);
    std::minstd_rand gen(7);
    for (int y = 0; y < h; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < w * 3; ++x)
            line[x] = uchar(((x / 3 + y) & 0xF0) | (gen() & 0x0F));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// An image object holding `bitmap`, its picture data written as the
// component text writes binary values: 32 bytes to a line.
QByteArray imageBlock(const QByteArray &bitmap)
{
    QByteArray data;
    data += char(std::strlen(GraphicClasses::TBitmap));
    data += GraphicClasses::TBitmap;
    char count[4];
    qToLittleEndian<quint32>(quint32(bitmap.size()), count);
    data.append(count, 4);
    data += bitmap;
    QByteArray text = "object Image1: TMImage\r\n"
                      "  Left = 0\r\n"
                      "  Top = 0\r\n"
                      "  Width = 628\r\n"
                      "  Height = 418\r\n"
                      "  Picture.Data = {";
    const QByteArray hex = data.toHex().toUpper();
    text.reserve(text.size() + hex.size() + hex.size() / 64 * 6 + 16);
    for (qsizetype i = 0; i < hex.size(); i += 64) {
        text += "\r\n    ";
        text += QByteArrayView(hex).sliced(i, std::min<qsizetype>(64, hex.size() - i));
    }
    text += "}\r\nend\r\n";
    return text;
}

PageBlockValues page(const QString &name, const QString &tab)
{
    PageBlockValues v;
    v.record.PageName = name;
    v.record.TabName = tab;
    v.record.BackColor = 0x00C08040;
    v.record.GradualColor = 0x00402010;
    v.record.BackImageStyle = QStringLiteral("Normal");
    v.record.GradualStyle = QStringLiteral("TopBottom");
    v.record.StartAction = QStringLiteral("None");
    v.record.Closeb = QStringLiteral("False");
    v.record.PageShape = QStringLiteral("Normal");
    v.record.BorderStyle = QStringLiteral("Single");
    v.Caption = name;
    v.Width = 628;
    v.Height = 418;
    return v;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file of `megabytes` MB written in blocks, so that this program stays
// small.
bool writeLargeFile(const QString &path, int megabytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1000 * 1000, Qt::Uninitialized);
    std::minstd_rand gen(3);
    for (char &c : block)
        c = char(gen());
    for (int i = 0; i < megabytes; ++i)
        if (f.write(block) != block.size())
            return false;
    return true;
}

[[noreturn]] void die(const QString &why) { benchgoals::die("bench_startup", why); }

using benchgoals::median;

struct Project {
    QList<QByteArray> mainObjects;
    QList<QByteArray> subObjects; // a sub page that is never shown
    int spareMegabytes = 0;       // a packed file no page reads
    bool singleExecutable = false;
};

// A CD root with the player as "autorun.exe" and the project beside it
// (or packed into it).
QString makeCdRoot(const QString &work, const QString &name, const Project &p)
{
    QDir root(QDir(work).filePath(name));
    if (!root.removeRecursively() || !QDir().mkpath(root.filePath(QStringLiteral("AutoRunSrc"))))
        die(QStringLiteral("cannot make %1").arg(root.path()));
    const QString player = root.filePath(QStringLiteral("autorun.exe"));
    if (!QFile::copy(QStringLiteral(MENULOOM_PROGRAM), player))
        die(QStringLiteral("cannot copy the program to %1").arg(player));
    const QDir src(root.filePath(QStringLiteral("AutoRunSrc")));
    std::vector<PageBlockValues> pages{page(QStringLiteral("Main"), QStringLiteral("MainPage"))};
    if (!writeFile(src.filePath(QStringLiteral("MainPage")), deflateStream(objectFileText(p.mainObjects))))
        die(QStringLiteral("cannot write the main page"));
    if (!p.subObjects.isEmpty()) {
        pages.push_back(page(QStringLiteral("Gallery"), QStringLiteral("SubGallery")));
        if (!writeFile(src.filePath(QStringLiteral("SubGallery")), deflateStream(objectFileText(p.subObjects))))
            die(QStringLiteral("cannot write the sub page"));
    }
    if (p.spareMegabytes > 0 && !writeLargeFile(src.filePath(QStringLiteral("Movie.dat")), p.spareMegabytes))
        die(QStringLiteral("cannot write the spare file"));
    if (!writeFile(src.filePath(QStringLiteral("autorun.bin")), deflateStream(projectFileText(kProjectText, pages))))
        die(QStringLiteral("cannot write autorun.bin"));
    if (!writeFile(src.filePath(QStringLiteral("autorun.pro")), p.singleExecutable ? "2\r\n" : "1\r\n"))
        die(QStringLiteral("cannot write autorun.pro"));
    if (p.singleExecutable) {
        QString error;
        if (!BuildSingleExecutable(root.path(), &error))
            die(error);
        QFile::remove(player);
        QFile::rename(root.filePath(QStringLiteral("autoruntemp.exe")), player);
        QDir(src.path()).removeRecursively();
    }
    return player;
}

struct Run {
    double ms = 0;
    long peakKiB = 0;
};

// Starts `program` (with the benchmark hook), with `argument` when not
// empty: the time to its "painted", once it has told that its page shows
// `objects` objects.
Run runOnce(const QString &program, int objects, const QByteArray &argument = {})
{
    const QByteArray path = program.toLocal8Bit();
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "MENULOOM_TEST_HOOK=", 19) != 0)
            env.emplace_back(*e);
    env.emplace_back("MENULOOM_TEST_HOOK=painted");
    std::vector<char *> envp;
    for (std::string &s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        die(QStringLiteral("pipe"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(path.constData()),
                    argument.isEmpty() ? nullptr : const_cast<char *>(argument.constData()), nullptr};
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, path.constData(), &actions, nullptr, argv, envp.data()) != 0)
        die(QStringLiteral("cannot start %1").arg(program));
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string seen;
    Run run;
    bool painted = false;
    bool told = false;
    while (!told) {
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, 30000) <= 0)
            break;
        char buf[256];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        seen.append(buf, size_t(n));
        const size_t at = seen.find("painted ");
        if (!painted && at != std::string::npos && seen.find('\n', at) != std::string::npos) {
            painted = true;
            run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            run.peakKiB = std::atol(seen.c_str() + at + 8);
        }
        const size_t shown = seen.find("objects: ");
        told = shown != std::string::npos && seen.find('\n', shown) != std::string::npos;
    }
    close(out[0]);
    if (!told)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (const QString why = benchgoals::notThePage(seen, objects); !why.isEmpty())
        die(QStringLiteral("%1: %2").arg(program, why));
    return run;
}

// Runs `work` in a child process; its wall time and peak memory.
template <typename Work>
Run inChild(Work work)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die(QStringLiteral("a measured step failed"));
    return Run{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), usage.ru_maxrss};
}

Run catInto(const QString &from, const QString &to)
{
    const QByteArray src = from.toLocal8Bit();
    const QByteArray dst = to.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, dst.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char cat[] = "cat";
    char *argv[] = {cat, const_cast<char *>(src.constData()), nullptr};
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0)
        die(QStringLiteral("cannot start cat"));
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return Run{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), usage.ru_maxrss};
}

// The time to write a copy's data to the disc, as packing does before it
// puts its file in place.
double syncMs(const QString &path)
{
    const Clock::time_point start = Clock::now();
    const int fd = open(path.toLocal8Bit().constData(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        die(QStringLiteral("no DISPLAY: run under xvfb-run"));
    const QString work = QDir(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath())
                             .filePath(QStringLiteral("startup-work"));
    QDir().mkpath(work);

    std::printf("making the projects in %s ...\n", work.toLocal8Bit().constData());
    std::fflush(stdout);
    constexpr int BitmapMegabytes = 20;
    constexpr int SpareMegabytes = 300;
    const QByteArray bitmap = bitmapFile(BitmapMegabytes);
    const double pictureMB = double(bitmap.size()) / 1e6;
    const QByteArray image = imageBlock(bitmap);
    // The largest picture a page held before the readers' limits followed
    // the designer's picture bound was about 29 MiB.
    constexpr int LargeBitmapMegabytes = 100;
    const QByteArray largeBitmap = bitmapFile(LargeBitmapMegabytes);
    const double largePictureMB = double(largeBitmap.size()) / 1e6;

    Project small{labels(10), {}, 0, false};
    Project smallExe = small;
    smallExe.singleExecutable = true;
    Project objects1000{labels(1000), {}, 0, false};
    // A page holds at most 2,000 objects: the rest on a sub page.
    Project objects3000{labels(2000), labels(1000, 2000), 0, false};
    Project pictureMain{labels(10) << image, {}, 0, false};
    Project pictureHidden{labels(10), {image}, 0, false};
    Project largePicture{labels(10) << imageBlock(largeBitmap), {}, 0, false};
    Project spareExe{labels(10), {}, SpareMegabytes, true};

    struct Scenario {
        std::string name;
        QString program;
        int objects; // on the page that the start shows
        std::vector<double> ms, peakMiB;
        QByteArray argument;
    };
    const QString minimal = QStringLiteral(MINIMAL_WINDOW_PROGRAM);
    std::vector<Scenario> scenarios = {
        {"minimal window", minimal, 0, {}, {}, {}},
        {"Qt's own window of 1,000 labels", minimal, 1000, {}, {}, "1000"},
        {"10 objects, folder", makeCdRoot(work, QStringLiteral("small"), small), 10, {}, {}, {}},
        {"10 objects, single executable", makeCdRoot(work, QStringLiteral("small-exe"), smallExe), 10, {}, {}, {}},
        {"1,000 objects", makeCdRoot(work, QStringLiteral("objects-1000"), objects1000), 1000, {}, {}, {}},
        {"3,000 objects, 2,000 on the main page", makeCdRoot(work, QStringLiteral("objects-3000"), objects3000), 2000,
         {}, {}, {}},
        {"20 MB bitmap on the main page", makeCdRoot(work, QStringLiteral("picture-main"), pictureMain), 11, {}, {},
         {}},
        {"20 MB bitmap on a hidden page", makeCdRoot(work, QStringLiteral("picture-hidden"), pictureHidden), 10, {},
         {}, {}},
        {"100 MB bitmap on the main page", makeCdRoot(work, QStringLiteral("picture-large"), largePicture), 11, {},
         {}, {}},
        {"single executable with a 300 MB file", makeCdRoot(work, QStringLiteral("spare-exe"), spareExe), 10, {},
         {}, {}},
    };

    // One run of each first, unmeasured: the files reach the page cache.
    for (Scenario &s : scenarios)
        runOnce(s.program, s.objects, s.argument);
    std::mt19937 shuffle(2024);
    std::vector<size_t> order(scenarios.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (int r = 0; r < rounds; ++r) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (size_t i : order) {
            const Run run = runOnce(scenarios[i].program, scenarios[i].objects, scenarios[i].argument);
            scenarios[i].ms.push_back(run.ms);
            scenarios[i].peakMiB.push_back(double(run.peakKiB) / 1024.0);
        }
        std::fprintf(stderr, "round %d of %d\n", r + 1, rounds);
    }

    std::printf("\nmedians of %d runs each, time to the first painted window and peak memory:\n", rounds);
    std::map<std::string, std::pair<double, double>> m;
    for (const Scenario &s : scenarios) {
        m[s.name] = {median(s.ms), median(s.peakMiB)};
        std::printf("  %-40s %8.1f ms %8.1f MiB\n", s.name.c_str(), m[s.name].first, m[s.name].second);
    }
    auto ms = [&](const char *n) { return m.at(n).first; };
    auto mib = [&](const char *n) { return m.at(n).second; };
    auto ratio = [&](const char *a, const char *b) { return ms(a) / ms(b); };
    auto msPerMB = [&](const char *a, const char *b, double mb) { return (ms(a) - ms(b)) / mb; };
    // Added peak memory (MiB) against the picture's size (MB).
    auto memoryPerPicture = [&](const char *a, const char *b, double mb) { return (mib(a) - mib(b)) * 1.048576 / mb; };
    auto addedMiB = [&](const char *a, const char *b) { return mib(a) - mib(b); };

    benchgoals::GoalTable table(62);
    auto goal = [&table](const char *what, double value, double limit, const char *unit) {
        char text[32];
        std::snprintf(text, sizeof text, "<= %.2f %s", limit, unit);
        table.goal(what, value, unit, value <= limit, text);
    };
    goal("10 objects, folder / minimal window", ratio("10 objects, folder", "minimal window"), 1.25, "x");
    goal("10 objects, single executable / minimal window", ratio("10 objects, single executable", "minimal window"),
         1.25, "x");
    // Qt's own widgets need about 1.4 times the start of a small page to
    // show 1,000 labels: the page is held to the window that shows them
    // without the player, as a small page is to the minimal window.
    table.figure("Qt's own 1,000 labels / its empty window", ratio("Qt's own window of 1,000 labels", "minimal window"),
                 2, "x");
    table.figure("1,000 objects / 10 objects", ratio("1,000 objects", "10 objects, folder"), 2, "x");
    goal("1,000 objects / Qt's own 1,000 labels", ratio("1,000 objects", "Qt's own window of 1,000 labels"), 1.25, "x");
    goal("3,000 objects (2,000 on the main page) / 10 objects",
         ratio("3,000 objects, 2,000 on the main page", "10 objects, folder"), 3.0, "x");
    goal("20 MB bitmap on the main page: ms per MB of picture",
         msPerMB("20 MB bitmap on the main page", "10 objects, folder", pictureMB), 20.0, "ms");
    goal("20 MB bitmap on the main page: added peak memory / picture",
         memoryPerPicture("20 MB bitmap on the main page", "10 objects, folder", pictureMB), 3.0, "x");
    goal("100 MB bitmap on the main page: ms per MB of picture",
         msPerMB("100 MB bitmap on the main page", "10 objects, folder", largePictureMB), 20.0, "ms");
    goal("100 MB bitmap on the main page: added peak memory / picture",
         memoryPerPicture("100 MB bitmap on the main page", "10 objects, folder", largePictureMB), 3.0, "x");
    goal("20 MB bitmap on a hidden page / 10 objects", ratio("20 MB bitmap on a hidden page", "10 objects, folder"),
         1.1, "x");
    goal("single executable with a 300 MB file / 10 objects, folder",
         ratio("single executable with a 300 MB file", "10 objects, folder"), 1.1, "x");
    goal("single executable with a 300 MB file: added peak memory",
         addedMiB("single executable with a 300 MB file", "10 objects, single executable"), 8.0, "MiB");

    // Packing: BuildSingleExecutable on the 300 MB project against cat.
    const QString packRoot = QDir(work).filePath(QStringLiteral("pack"));
    QDir(packRoot).removeRecursively();
    QDir().mkpath(QDir(packRoot).filePath(QStringLiteral("AutoRunSrc")));
    QFile::copy(QStringLiteral(MENULOOM_PROGRAM), QDir(packRoot).filePath(QStringLiteral("autorun.exe")));
    const QString spare = QDir(packRoot).filePath(QStringLiteral("AutoRunSrc/Movie.dat"));
    writeLargeFile(spare, SpareMegabytes);
    std::vector<double> packMs, catMs, catSyncMs, packMiB, idleMiB;
    for (int r = 0; r < 5; ++r) {
        const Run idle = inChild([] { return true; });
        const Run packed = inChild([&] { return BuildSingleExecutable(packRoot); });
        const QString copy = QDir(packRoot).filePath(QStringLiteral("copy.dat"));
        const Run copied = catInto(spare, copy);
        packMs.push_back(packed.ms);
        catMs.push_back(copied.ms);
        catSyncMs.push_back(copied.ms + syncMs(copy));
        packMiB.push_back(double(packed.peakKiB) / 1024.0);
        idleMiB.push_back(double(idle.peakKiB) / 1024.0);
    }
    std::printf("\npacking a 300 MB file: %.1f ms, cat: %.1f ms, cat and a sync of its copy: %.1f ms\n",
                median(packMs), median(catMs), median(catSyncMs));
    // Packing writes its file safely: it reaches the disc before it is put
    // in place. Its goal is against a copy that does the same; against
    // cat alone, whose copy may still be in memory when it ends, it is a
    // figure: the sync by itself takes about as long as the copy here.
    table.figure("packing / cat", median(packMs) / median(catMs), 2, "x");
    goal("packing / (cat and a sync of its copy)", median(packMs) / median(catSyncMs), 1.5, "x");
    goal("packing: added peak memory", median(packMiB) - median(idleMiB), 8.0, "MiB");

    QDir(packRoot).removeRecursively();
    return table.finish();
}
