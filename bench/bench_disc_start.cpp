// The player's start from a disc: for three sample projects (a plain menu,
// one with a media player, one with a browser) laid out as saving lays them
// (the player as "autorun.exe", the project, and beside them the parts of
// the runtime the project needs), the runtime's size and the bytes read
// from the disc folder before the player's first paint, with a cold page
// cache. Each project is also played as it was before the disc carried its
// runtime: the player alone, on this machine's libraries.
//
// How it is measured: each disc folder is made into a file system image
// (ext2, with mke2fs -d), attached read-only to a loop device whose
// read-ahead is set to an optical drive's usual 128 KiB, and mounted
// read-only afresh before each run, so that the page cache holds none of
// it. The player (the test build, whose benchmark hook ends it at its
// first paint) is started from the mount; the bytes read are the device's
// sectors read (/sys/block/loopN/stat) during the run, read-ahead
// included, as a drive would read them, and the files read are those
// mincore finds in the cache afterwards. Font configuration's caches of
// the disc's font folders are removed before each run: every run is a
// first start from the disc. An optical disc reads about
// 7 MB/s and seeks in about 0.1 s: the time printed for the disc is
// bytes / 7 MB/s + 0.1 s per file read. Needs root (loop devices).
//
// Run it on an X server, by hand, never as a test:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_disc_start [rounds]
#include <QCryptographicHash>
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

struct Run {
    double ms = 0;
    qint64 read = 0;
    int filesRead = 0;
    bool cold = true;
};

// Font configuration keeps what it learnt of a font folder in a cache file
// named after the folder's path, in the machine's cache folder and the
// user's: each run removes those of the disc's font folders, so that it
// starts as the first start from a disc does.
void forgetFontCaches(const QString &folder)
{
    QStringList fontFolders;
    QDirIterator it(QDir(folder).filePath(QStringLiteral("AutoRunRuntime/fonts")), QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        fontFolders << it.next();
    fontFolders << QDir(folder).filePath(QStringLiteral("AutoRunRuntime/fonts"));
    const QString home = QDir::homePath();
    const QString userCache = qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")
                                  ? home + QStringLiteral("/.cache")
                                  : qEnvironmentVariable("XDG_CACHE_HOME");
    for (const QString &fonts : fontFolders) {
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash(QFile::encodeName(QDir::cleanPath(fonts)), QCryptographicHash::Md5).toHex());
        for (const QString &caches : {QStringLiteral("/var/cache/fontconfig"), userCache + QStringLiteral("/fontconfig")})
            for (const QString &file : QDir(caches).entryList({key + QStringLiteral("-*")}, QDir::Files))
                QFile::remove(QDir(caches).filePath(file));
    }
}

Run runOnce(const QString &image, const QString &mount)
{
    MountedDisc disc(image, mount);
    const QString folder = mount;
    forgetFontCaches(folder);
    const QStringList files = filesBelow(folder);
    Run r;
    for (const QString &f : files)
        if (residentBytes(f) > 0)
            r.cold = false;
    const qint64 sectorsBefore = sectorsRead(disc.loop);
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "MENULOOM_TEST_HOOK=", 19) != 0)
            env.emplace_back(*e);
    env.emplace_back("MENULOOM_TEST_HOOK=painted");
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
    while (text.find("painted") == std::string::npos && ::poll(&p, 1, 120000) > 0) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (text.find("painted") == std::string::npos)
        die(QStringLiteral("%1 did not paint").arg(folder));
    r.read = (sectorsRead(disc.loop) - sectorsBefore) * 512;
    for (const QString &f : files)
        if (residentBytes(f) > 0)
            ++r.filesRead;
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Disc {
    const char *name;
    const char *sample;
    QStringList parts;
};

} // namespace

int main(int argc, char **argv)
{
    if (::geteuid() != 0)
        die(QStringLiteral("needs root: the discs are mounted from loop devices"));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString designer = QStringLiteral(MENULOOM_DESIGNER_DIR);
    const QString runtime = QDir(designer).filePath(QStringLiteral("AutoRunRuntime"));
    const QString work = QDir(QStringLiteral(MENULOOM_BENCH_DIR)).filePath(QStringLiteral("disc-start"));
    QDir(work).removeRecursively();
    const Disc discs[] = {
        {"plain", "Sample - CommentText GraphicComment", {"core"}},
        {"media", "Sample - MediaPlayer", {"core", "media"}},
        {"browser", "Sample - Browser Avi Flash And all object", {"core", "media", "web"}},
    };
    std::printf("%-8s %-12s %12s %14s %8s %12s %14s\n", "project", "layout", "runtime MB", "read MB", "files",
                "paint ms", "on a disc s");
    bool plainWithin = true;
    for (const Disc &d : discs) {
        for (const bool withRuntime : {false, true}) {
            const QString folder = QDir(work).filePath(QString::fromLatin1(d.name) +
                                                       (withRuntime ? QStringLiteral("-disc") : QStringLiteral("-alone")));
            copyTree(QDir(designer).filePath(QString::fromLatin1(d.sample)), folder);
            copyWithModes(QStringLiteral(MENULOOM_PROGRAM), QDir(folder).filePath(QStringLiteral("autorun.exe")));
            qint64 runtimeBytes = 0;
            if (withRuntime) {
                for (const QString &part : d.parts) {
                    QFile list(QDir(runtime).filePath(part + QStringLiteral(".list")));
                    if (!list.open(QIODevice::ReadOnly))
                        die(QStringLiteral("no runtime list %1: build the menuloom_runtime target").arg(list.fileName()));
                    for (const QByteArray &line : list.readAll().split('\n')) {
                        const QString name = QString::fromUtf8(line.trimmed());
                        if (name.isEmpty())
                            continue;
                        const QString target = QDir(folder).filePath(QStringLiteral("AutoRunRuntime/") + name);
                        if (QFileInfo::exists(target))
                            continue;
                        copyWithModes(QDir(runtime).filePath(name), target);
                        runtimeBytes += QFileInfo(target).size();
                    }
                }
            }
            // The image holds the folder with room to spare.
            qint64 bytes = 0;
            for (const QString &f : filesBelow(folder))
                bytes += QFileInfo(f).size();
            const QString image = folder + QStringLiteral(".img");
            command(QStringLiteral("mke2fs"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ext2"),
                                               QStringLiteral("-d"), folder, image,
                                               QString::number(bytes / 1024 * 5 / 4 + 65536) + QStringLiteral("k")});
            std::vector<double> ms, read, files;
            bool cold = true;
            for (int i = 0; i < rounds; ++i) {
                const Run r = runOnce(image, folder + QStringLiteral(".mnt"));
                ms.push_back(r.ms);
                read.push_back(double(r.read));
                files.push_back(r.filesRead);
                cold = cold && r.cold;
            }
            const double readMb = median(read) / 1e6;
            const double discSeconds = readMb / 7.0 + 0.1 * median(files);
            std::printf("%-8s %-12s %12.1f %14.1f %8.0f %12.0f %14.1f%s\n", d.name,
                        withRuntime ? "with runtime" : "player alone", double(runtimeBytes) / 1e6, readMb,
                        median(files), median(ms), discSeconds, cold ? "" : "  (cache not cold)");
            if (withRuntime && std::strcmp(d.name, "plain") == 0 && readMb > 15.0)
                plainWithin = false;
        }
    }
    std::printf("plain menu read before its first paint at most 15 MB: %s\n", plainWithin ? "yes" : "NO");
    QDir(work).removeRecursively();
    return plainWithin ? 0 : 1;
}
