// The player's start from a disc: for three sample projects (a plain menu,
// one with a media player, one with a browser and every other object) laid
// out as saving lays them ("autorun.exe" the starter, the project, and
// beside them "AutoRunRuntime" with the packs the project needs and their
// list), the disc folder's size and the time to the player's first paint
// (and, with a browser, to the browser's page) for a first start (a fresh
// home, so an empty cache: the starter unpacks the core pack, the player
// the media and web packs) and for a second start (the same home, the disc
// cold again). Each project is also played as it was before the disc
// carried its runtime: the player alone, on this machine's libraries, the
// reference for the second start.
//
// How it is measured: each disc folder is made into a file system image
// (ext2, with mke2fs -d), attached read-only to a loop device whose
// read-ahead is set to an optical drive's usual 128 KiB, and mounted
// read-only afresh before each run, so that the page cache holds none of
// it. The starter is the test build's (its player's benchmark hook prints
// the first paint, and the browser's page, and ends it); the bytes read
// are the device's sectors read (/sys/block/loopN/stat) up to that moment,
// read-ahead included, as a drive would read them, and the files read are
// those mincore finds in the cache then. An optical disc reads about
// 7 MB/s and seeks in about 0.1 s: the time printed for a disc is the time
// measured here plus bytes / 7 MB/s plus 0.1 s per file read. Needs root
// (loop devices).
//
// Run it on an X server, by hand, never as a test:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_disc_start [rounds]
#include "BenchGoals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void die(const QString &why)
{
    std::fprintf(stderr, "bench_disc_start: %s\n", why.toUtf8().constData());
    std::exit(1);
}

QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

void copyTree(const QString &from, const QString &to)
{
    for (const QString &file : filesBelow(from)) {
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            die(QStringLiteral("cannot copy %1").arg(file));
    }
}

void copyWithModes(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    if (!QFile::copy(from, to) || !QFile::setPermissions(to, QFile::permissions(from)))
        die(QStringLiteral("cannot copy %1").arg(from));
}

// Bytes of `path` now in the page cache.
qint64 residentBytes(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return 0;
    struct stat st {};
    qint64 bytes = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        void *map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = ::sysconf(_SC_PAGESIZE);
            std::vector<unsigned char> in((size_t(st.st_size) + size_t(page) - 1) / size_t(page));
            if (::mincore(map, size_t(st.st_size), in.data()) == 0)
                for (unsigned char c : in)
                    if (c & 1)
                        bytes += page;
            ::munmap(map, size_t(st.st_size));
        }
    }
    ::close(fd);
    return bytes;
}

QString command(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        die(QStringLiteral("%1 %2 failed: %3").arg(program, arguments.join(QLatin1Char(' ')), QString::fromUtf8(p.readAll())));
    return QString::fromUtf8(p.readAll()).trimmed();
}

qint64 sectorsRead(const QString &loop)
{
    QFile stat(QStringLiteral("/sys/block/%1/stat").arg(QFileInfo(loop).fileName()));
    if (!stat.open(QIODevice::ReadOnly))
        die(QStringLiteral("no statistics of %1").arg(loop));
    const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
    return fields.size() > 2 ? fields[2].toLongLong() : 0;
}

// The disc folder as a read-only device with a drive's read-ahead,
// mounted at `mount` until it goes.
struct MountedDisc {
    QString loop, mount;
    MountedDisc(const QString &image, const QString &at) : mount(at)
    {
        loop = command(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), QStringLiteral("-r"), image});
        QFile ra(QStringLiteral("/sys/block/%1/queue/read_ahead_kb").arg(QFileInfo(loop).fileName()));
        if (!ra.open(QIODevice::WriteOnly) || ra.write("128") != 3)
            die(QStringLiteral("cannot set the read-ahead of %1").arg(loop));
        ra.close();
        QDir().mkpath(mount);
        command(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("ro"), loop, mount});
    }
    ~MountedDisc()
    {
        // The web engine's helpers end a moment after the player.
        for (int i = 0; i < 100; ++i) {
            if (QProcess::execute(QStringLiteral("umount"), {mount}) == 0) {
                command(QStringLiteral("losetup"), {QStringLiteral("-d"), loop});
                return;
            }
            QThread::msleep(100);
        }
        die(QStringLiteral("%1 stays busy").arg(mount));
    }
};

// What a run saw at one moment: the time since the start, and the bytes
// and files read from the disc by then.
struct Moment {
    double ms = -1;
    qint64 read = 0;
    int filesRead = 0;
    // The time on a real drive: that time, the bytes at 7 MB/s and a seek
    // for each file.
    double discSeconds() const { return ms / 1000.0 + double(read) / 7e6 + 0.1 * filesRead; }
};

struct Run {
    Moment painted, browser;
    bool cold = true;
};

// The disc's files in the page cache and the device's bytes read now.
Moment now(const MountedDisc &disc, const QStringList &files, qint64 sectorsBefore, Clock::time_point start)
{
    Moment m;
    m.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    m.read = (sectorsRead(disc.loop) - sectorsBefore) * 512;
    for (const QString &f : files)
        if (residentBytes(f) > 0)
            ++m.filesRead;
    return m;
}

// One start of "autorun.exe" from the image mounted afresh, with `home`
// as the user's home; with `browser` it runs on to the browser's page.
Run runOnce(const QString &image, const QString &mount, const QString &home, bool browser)
{
    MountedDisc disc(image, mount);
    const QString folder = mount;
    const QStringList files = filesBelow(folder);
    Run r;
    for (const QString &f : files)
        if (residentBytes(f) > 0)
            r.cold = false;
    const qint64 sectorsBefore = sectorsRead(disc.loop);
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "MENULOOM_", 9) != 0 && std::strncmp(*e, "HOME=", 5) != 0 &&
            std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0)
            env.emplace_back(*e);
    env.emplace_back(browser ? "MENULOOM_TEST_HOOK=painted-then-browser" : "MENULOOM_TEST_HOOK=painted");
    env.emplace_back("HOME=" + QFile::encodeName(home).toStdString());
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = QFile::encodeName(QDir(folder).filePath(QStringLiteral("autorun.exe"))).toStdString();
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
    int out[2];
    if (::pipe(out) != 0)
        die(QStringLiteral("no pipe"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(folder).constData());
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        die(QStringLiteral("cannot start %1").arg(QString::fromStdString(program)));
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    pollfd p{out[0], POLLIN, 0};
    // The page's objects are told after its first paint.
    auto ended = [&text, browser] {
        if (browser)
            return text.find("browser-shown") != std::string::npos || text.find("no-browser") != std::string::npos;
        const size_t at = text.find("objects: ");
        return at != std::string::npos && text.find('\n', at) != std::string::npos;
    };
    while (!ended() && ::poll(&p, 1, 120000) > 0) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        if (r.painted.ms < 0 && text.find("painted") != std::string::npos)
            r.painted = now(disc, files, sectorsBefore, start);
        if (r.browser.ms < 0 && text.find("browser-shown") != std::string::npos)
            r.browser = now(disc, files, sectorsBefore, start);
    }
    ::close(out[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (r.painted.ms < 0)
        die(QStringLiteral("%1 did not paint: %2").arg(folder, QString::fromStdString(text)));
    // A box is no page, nor a page without its objects.
    const QString why = browser ? QString::fromStdString(benchgoals::lineStarting(text, "box: "))
                                : benchgoals::notThePage(text, -1);
    if (!why.isEmpty())
        die(QStringLiteral("%1: %2").arg(folder, why));
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The median of each field over the runs.
Moment medianOf(const std::vector<Moment> &moments)
{
    std::vector<double> ms, read, files;
    for (const Moment &m : moments) {
        ms.push_back(m.ms);
        read.push_back(double(m.read));
        files.push_back(m.filesRead);
    }
    Moment m;
    m.ms = median(ms);
    m.read = qint64(median(read));
    m.filesRead = int(median(files));
    return m;
}

qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    for (const QString &f : filesBelow(folder))
        bytes += QFileInfo(f).size();
    return bytes;
}

struct Disc {
    const char *name;
    const char *sample;
    QStringList parts;
    bool browser;
};

struct Measured {
    double folderMb = 0;
    Moment firstPaint, firstBrowser, secondPaint, secondBrowser, alonePaint, aloneBrowser;
    bool cold = true;
    // What the disc's packs weigh, by part.
    QList<QPair<QString, double>> packsMb;
};

// The packs.list of the build with only `parts`.
QByteArray listOf(const QString &packs, const QStringList &parts)
{
    QFile list(QDir(packs).filePath(QStringLiteral("packs.list")));
    if (!list.open(QIODevice::ReadOnly))
        die(QStringLiteral("no %1: build the menuloom_runtime target").arg(list.fileName()));
    QByteArray out;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        const QString key = QString::fromUtf8(words.value(0));
        if (line.isEmpty())
            continue;
        // A save writes the digest of each pack it names, as "sha256 <part> <digest>".
        if (key == QStringLiteral("menuloom-packs") || key == QStringLiteral("build") || parts.contains(key) ||
            (key == QStringLiteral("sha256") && parts.contains(QString::fromUtf8(words.value(1)))))
            out += line + '\n';
    }
    return out;
}

void writeFileOrDie(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        die(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char **argv)
{
    if (::geteuid() != 0)
        die(QStringLiteral("needs root: the discs are mounted from loop devices"));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString designer = QStringLiteral(MENULOOM_DESIGNER_DIR);
    const QString packs = QStringLiteral(MENULOOM_TEST_PACKS_DIR);
    const QString work = QDir(QStringLiteral(MENULOOM_BENCH_DIR)).filePath(QStringLiteral("disc-start"));
    QDir(work).removeRecursively();
    const Disc discs[] = {
        {"plain", "Sample - CommentText GraphicComment", {QStringLiteral("core")}, false},
        {"media", "Sample - MediaPlayer", {QStringLiteral("core"), QStringLiteral("media")}, false},
        {"browser", "Sample - Browser Avi Flash And all object",
         {QStringLiteral("core"), QStringLiteral("media"), QStringLiteral("web")}, true},
    };
    std::map<std::string, Measured> results;
    std::printf("%-8s %-13s %10s %9s %6s %9s %9s %9s %9s %9s\n", "project", "start", "folder MB", "read MB", "files",
                "paint ms", "paint s", "page MB", "page ms", "page s");
    auto row = [](const char *project, const char *start, double folderMb, const Moment &paint, const Moment &page,
                  bool cold) {
        std::printf("%-8s %-13s %10.1f %9.1f %6d %9.0f %9.2f", project, start, folderMb, double(paint.read) / 1e6,
                    paint.filesRead, paint.ms, paint.discSeconds());
        if (page.ms >= 0)
            std::printf(" %9.1f %9.0f %9.2f", double(page.read) / 1e6, page.ms, page.discSeconds());
        std::printf("%s\n", cold ? "" : "  (cache not cold)");
        std::fflush(stdout);
    };
    for (const Disc &d : discs) {
        Measured &m = results[d.name];
        for (const bool withRuntime : {false, true}) {
            const QString folder = QDir(work).filePath(QString::fromLatin1(d.name) +
                                                       (withRuntime ? QStringLiteral("-disc") : QStringLiteral("-alone")));
            copyTree(QDir(designer).filePath(QString::fromLatin1(d.sample)), folder);
            if (withRuntime) {
                // As saving lays a disc: the starter as "autorun.exe", the
                // packs of the parts the project needs and their list.
                copyWithModes(QDir(packs).filePath(QStringLiteral("starter")),
                              QDir(folder).filePath(QStringLiteral("autorun.exe")));
                const QByteArray list = listOf(packs, d.parts);
                writeFileOrDie(QDir(folder).filePath(QStringLiteral("AutoRunRuntime/packs.list")), list);
                for (const QByteArray &line : list.split('\n')) {
                    const QList<QByteArray> words = line.split(' ');
                    if (words.size() != 2 || !d.parts.contains(QString::fromUtf8(words[0])))
                        continue;
                    const QString name = QString::fromUtf8(words[1]);
                    copyWithModes(QDir(packs).filePath(name),
                                  QDir(folder).filePath(QStringLiteral("AutoRunRuntime/") + name));
                    m.packsMb << qMakePair(QString::fromUtf8(words[0]), double(QFileInfo(QDir(packs).filePath(name)).size()) / 1e6);
                }
            } else {
                copyWithModes(QStringLiteral(MENULOOM_PROGRAM), QDir(folder).filePath(QStringLiteral("autorun.exe")));
            }
            const qint64 bytes = folderBytes(folder);
            if (withRuntime)
                m.folderMb = double(bytes) / 1e6;
            const QString image = folder + QStringLiteral(".img");
            command(QStringLiteral("mke2fs"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ext2"),
                                               QStringLiteral("-d"), folder, image,
                                               QString::number(bytes / 1024 * 5 / 4 + 65536) + QStringLiteral("k")});
            std::vector<Moment> firstPaint, firstPage, secondPaint, secondPage;
            for (int i = 0; i < rounds; ++i) {
                // A fresh home: the cache is empty.
                const QString home = QDir(work).filePath(QStringLiteral("home-%1-%2").arg(QString::fromLatin1(d.name)).arg(i));
                QDir(home).removeRecursively();
                QDir().mkpath(home);
                const Run first = runOnce(image, folder + QStringLiteral(".mnt"), home, d.browser);
                firstPaint.push_back(first.painted);
                firstPage.push_back(first.browser);
                m.cold = m.cold && first.cold;
                if (withRuntime) {
                    const Run second = runOnce(image, folder + QStringLiteral(".mnt"), home, d.browser);
                    secondPaint.push_back(second.painted);
                    secondPage.push_back(second.browser);
                    m.cold = m.cold && second.cold;
                }
                QDir(home).removeRecursively();
            }
            if (withRuntime) {
                m.firstPaint = medianOf(firstPaint);
                m.firstBrowser = d.browser ? medianOf(firstPage) : Moment{};
                m.secondPaint = medianOf(secondPaint);
                m.secondBrowser = d.browser ? medianOf(secondPage) : Moment{};
                row(d.name, "first start", m.folderMb, m.firstPaint, m.firstBrowser, m.cold);
                row(d.name, "second start", m.folderMb, m.secondPaint, m.secondBrowser, m.cold);
            } else {
                m.alonePaint = medianOf(firstPaint);
                m.aloneBrowser = d.browser ? medianOf(firstPage) : Moment{};
                row(d.name, "player alone", double(bytes) / 1e6, m.alonePaint, m.aloneBrowser, m.cold);
            }
            QFile::remove(image);
        }
    }

    // The goals.
    std::printf("\n%-48s %10s %12s  %s\n", "", "figure", "goal", "");
    int missed = 0;
    auto goal = [&missed](const std::string &what, double figure, const char *unit, double limit,
                          const std::string &goalText, const std::string &where) {
        const bool met = figure >= 0 && figure <= limit;
        std::printf("%-48s %8.1f %-3s %12s  %s\n", what.c_str(), figure, unit, goalText.c_str(), met ? "met" : "NOT MET");
        if (!met) {
            ++missed;
            std::printf("    where it goes: %s\n", where.c_str());
        }
    };
    auto packs_of = [](const Measured &m) {
        std::string text;
        for (const auto &p : m.packsMb)
            text += QStringLiteral("%1 pack %2 MB, ").arg(p.first).arg(p.second, 0, 'f', 1).toStdString();
        return text;
    };
    auto timeParts = [](const Moment &t) {
        return QStringLiteral("%1 s measured here, %2 MB read at 7 MB/s (%3 s), %4 files opened (%5 s)")
            .arg(t.ms / 1000.0, 0, 'f', 2)
            .arg(double(t.read) / 1e6, 0, 'f', 1)
            .arg(double(t.read) / 7e6, 0, 'f', 2)
            .arg(t.filesRead)
            .arg(0.1 * t.filesRead, 0, 'f', 1)
            .toStdString();
    };
    const Measured &plain = results["plain"], &media = results["media"], &browser = results["browser"];
    goal("plain menu: disc folder", plain.folderMb, "MB", 40, "<= 40 MB", packs_of(plain) + "the rest the project and the starter");
    goal("the every-object sample: disc folder", browser.folderMb, "MB", 250, "<= 250 MB",
         packs_of(browser) + "the rest the project and the starter");
    // The packs read by then, of those the disc carries (each is read
    // whole when its part is unpacked).
    auto packsRead = [&packs_of](const Measured &m, const Moment &t) {
        return "; the disc's packs: " + packs_of(m) + QStringLiteral("read by then %1 MB in all").arg(double(t.read) / 1e6, 0, 'f', 1).toStdString();
    };
    goal("plain menu: first start, first paint on a disc", plain.firstPaint.discSeconds(), "s", 5, "<= 5 s",
         timeParts(plain.firstPaint) + packsRead(plain, plain.firstPaint));
    goal("media menu: first start", media.firstPaint.discSeconds(), "s", 6, "<= 6 s",
         timeParts(media.firstPaint) + packsRead(media, media.firstPaint));
    goal("browser menu: first start, first paint", browser.firstPaint.discSeconds(), "s", 6, "<= 6 s",
         timeParts(browser.firstPaint) + packsRead(browser, browser.firstPaint));
    goal("browser menu: first start, browser's page shown", browser.firstBrowser.discSeconds(), "s", 30, "<= 30 s",
         timeParts(browser.firstBrowser) + packsRead(browser, browser.firstBrowser));
    for (const auto &[name, m] : results) {
        const double limit = 1.2 * m.alonePaint.discSeconds();
        goal(name + " menu: second start, first paint", m.secondPaint.discSeconds(), "s", limit,
             QStringLiteral("<= %1 s").arg(limit, 0, 'f', 2).toStdString(),
             timeParts(m.secondPaint) + "; the player alone: " + timeParts(m.alonePaint));
    }
    std::printf("goals not met: %d\n", missed);
    QDir(work).removeRecursively();
    return missed == 0 ? 0 : 1;
}
