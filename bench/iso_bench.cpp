// Benchmark of the ISO save against genisoimage and xorriso on three seeded
// fixtures (A: 20,000 files of 1-64 KiB in 2,000 long-named folders of depth
// up to 4, every path within 120 characters; B: 10 files of 100 MiB; C:
// 100,000 small files in one folder).
// Each tool runs once to warm up, then five times; the table shows the
// median wall time, MB/s, peak RSS, our planning time and the ratio to
// genisoimage; a last line per fixture gives our ratios to genisoimage,
// xorriso and a tar copy of the same bytes. Every image is checked: the same
// Joliet file list and an equal extracted tree.
//   menuloom_iso_bench [WORKDIR] [A|B|C ...]
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

// The environment of this process, which runTool hands to posix_spawn so that the tools run with
// the same variables.
extern char **environ;
#include <vector>

namespace {

// A deterministic generator whose only state is s: the same seed gives the same folders, sizes and
// bytes on every machine. Pass it by reference, since a copy would replay the values already
// drawn.
struct Rng {
    uint64_t s;
    uint64_t next()
    {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included, and hi must not be below lo: with hi = lo - 1 the divisor would be
    // zero. For range(1, 4096) the remainder is 0 to 4095 and the result 1 to 4096.
    int64_t range(int64_t lo, int64_t hi) { return lo + int64_t(next() % uint64_t(hi - lo + 1)); }
};

void writeData(const QString &path, int64_t size, Rng &rng)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray chunk(1 << 20, '\0');
    while (size > 0) {
        const int n = int(std::min<int64_t>(size, chunk.size()));
        // Each draw fills eight bytes, and the last one copies only what is left. With n = 13 the
        // draws land at 0 and 8, and the second copies 5 bytes.
        for (int i = 0; i < n; i += 8) {
            const uint64_t v = rng.next();
            std::memcpy(chunk.data() + i, &v, size_t(std::min(8, n - i)));
        }
        f.write(chunk.constData(), n);
        size -= n;
    }
}

// Builds a fixture once and reuses it while its marker file is there. A folder without the marker
// counts as half built and is wiped first. That also happens after a run that ended early, because
// main keeps the marker outside the folder while the tools work.
void makeFixture(const QString &name, const QString &root)
{
    if (QFile::exists(root + "/.complete"))
        return;
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    // The seed comes from the first letter, so each fixture has its own repeatable sequence: "A"
    // is 65, which gives 65 * 7919 = 514735.
    Rng rng{uint64_t(name[0].unicode()) * 7919};
    if (name == "A") {
        const int maxDepth = 4;
        std::vector<std::pair<QString, int>> folders{{root, 0}};
        for (int i = 0; i < 2000; ++i) {
            // Any folder made so far may be the parent, the root included. The reference points
            // into the vector, so everything taken from it must be read before emplace_back, which
            // may move the elements.
            const auto &parent = folders[size_t(rng.range(0, int64_t(folders.size()) - 1))];
            // Paths stay within 120 characters, the Joliet path limit that
            // xorriso keeps, so that every tool has the same files to write.
            const int depth = parent.second < maxDepth ? parent.second + 1 : 1;
            // Must use the same condition as depth. A parent at depth 4 is passed over: the new
            // folder goes into the root and gets depth 1.
            const QString base = parent.second < maxDepth ? parent.first : root;
            const QString path = base + QStringLiteral("/Long folder name %1").arg(i, 4, 10, QChar('0'));
            QDir().mkpath(path);
            folders.emplace_back(path, depth);
        }
        for (int i = 0; i < 20000; ++i) {
            // Index 0 is the root, which gets no files itself. The 2,000 folders take turns, so
            // files 0, 2000, 4000 and so on share folder 1, and each folder ends up with ten.
            const QString dir = folders[size_t(1 + i % 2000)].first;
            writeData(dir + QStringLiteral("/file %1 of data.dat").arg(i, 5, 10, QChar('0')),
                      rng.range(1024, 65536), rng);
        }
    } else if (name == "B") {
        for (int i = 0; i < 10; ++i)
            writeData(root + QStringLiteral("/big%1.bin").arg(i), 100 << 20, rng);
    } else {
        // Every name other than A and B comes here.
        QDir().mkpath(root + "/many");
        for (int i = 0; i < 100000; ++i)
            writeData(root + QStringLiteral("/many/small%1.txt").arg(i, 6, 10, QChar('0')), rng.range(1, 4096), rng);
    }
    // Written last, so that the marker exists only once all the files have been made.
    QFile done(root + "/.complete");
    done.open(QIODevice::WriteOnly);
}

// What one child process left behind. A code of -1 means that it did not start or did not exit by
// itself, and -2 that it was killed at the time limit. planMs stays -1 when the output has no
// planning time.
struct RunResult {
    double seconds = 0;
    long rssKb = 0;
    double planMs = -1;
    int code = -1;
    QString out;
};

// The child's own peak resident size. The rusage of wait4 would also count
// this process's peak, which a spawned child inherits at exec.
long highWaterKb(pid_t pid)
{
    // A process that has already ended has no such line or no such file, and the result is then 0,
    // which cannot lower the maximum that runTool keeps.
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Runs one program to its end and collects its output, wall time and peak memory. The output is
// drained while the child runs, since a full pipe would block it. A negative limitMs means no
// limit.
RunResult runTool(const QString &program, const QStringList &args, qint64 limitMs = -1)
{
    RunResult r;
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return r;
    // Owns the bytes that argv points into, so it must be complete before the pointers are taken
    // and must live until the spawn.
    std::vector<QByteArray> store{QFile::encodeName(program)};
    for (const QString &a : args)
        store.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : store)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error share the one pipe, so r.out also holds the error text
    // that main prints for a failed run.
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    QElapsedTimer t;
    t.start();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return r;
    }
    // The parent's copy of the write end has to go, or read would never report the end of the
    // output and the loop would not finish.
    close(pipefd[1]);
    QByteArray out;
    char buf[4096];
    bool timedOut = false;
    for (;;) {
        struct pollfd pfd {pipefd[0], POLLIN, 0};
        const qint64 left = limitMs < 0 ? 1000 : limitMs - t.elapsed();
        // The killed child is still reaped by wait4 below.
        if (limitMs >= 0 && left <= 0) {
            ::kill(pid, SIGKILL);
            timedOut = true;
            break;
        }
        // Waits 20 ms at most even when the child is silent, so that its memory is sampled and the
        // limit checked regularly. The peak can only be read while the child lives.
        const int ready = poll(&pfd, 1, int(std::min<qint64>(left, 20)));
        r.rssKb = std::max(r.rssKb, highWaterKb(pid));
        if (ready <= 0)
            continue;
        const ssize_t n = read(pipefd[0], buf, sizeof buf);
        // Zero means that every write end is closed, which normally happens when the child exits.
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    close(pipefd[0]);
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    r.seconds = t.nsecsElapsed() / 1e9;
    // The time limit is tested first, because a killed child would otherwise look like any other
    // one ended by a signal.
    r.code = timedOut ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = QString::fromLocal8Bit(out);
    // The harness ends with a line such as "planning 12 ms, save 340 ms, ...", which gives 12
    // here.
    static const QRegularExpression plan(R"(planning (\d+) ms)");
    const auto m = plan.match(r.out);
    if (m.hasMatch())
        r.planMs = m.captured(1).toDouble();
    return r;
}

// The paths that isoinfo reads from the Joliet tree, without the ";1" version suffix. As a set,
// they compare equal whatever order a tool wrote them in.
QSet<QString> jolietFiles(const QString &iso)
{
    const RunResult r = runTool(QStandardPaths::findExecutable("isoinfo"), {"-J", "-f", "-i", iso});
    QSet<QString> files;
    for (QString l : r.out.split('\n', Qt::SkipEmptyParts)) {
        if (l.endsWith(";1"))
            l.chop(2);
        files.insert(l);
    }
    return files;
}

// Maps each file's path relative to root to the hash of its content, so two trees in different
// places compare equal when names and bytes agree. Only files are entered, so an empty folder
// makes no difference.
std::map<QString, QByteArray> treeHashes(const QString &root)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(&f);
        out[QDir(root).relativeFilePath(p)] = h.result();
    }
    return out;
}

// The file a tool writes: after "-o" (or "-cf"), else the harness's second
// argument.
QString outputOf(const QStringList &args)
{
    for (const char *flag : {"-o", "-cf"})
        if (args.contains(QLatin1String(flag)))
            return args[args.indexOf(QLatin1String(flag)) + 1];
    return args[1];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString work = QDir::tempPath() + "/menuloom-iso-bench";
    QStringList fixtures{"A", "B", "C"};
    // A first argument that is not a fixture letter is the work folder: "B C" keeps the default
    // folder, while "/data/x B" changes it and runs B alone.
    if (!args.isEmpty() && !QStringList{"A", "B", "C"}.contains(args.first()))
        work = args.takeFirst();
    if (!args.isEmpty())
        fixtures = args;
    const QString harness = QStringLiteral(MENULOOM_BIN_DIR "/menuloom_iso_harness");
    const QString geniso = QStandardPaths::findExecutable("genisoimage");
    const QString xorriso = QStandardPaths::findExecutable("xorriso");
    const QString sevenZ = QStandardPaths::findExecutable("7z");
    const QString tar = QStandardPaths::findExecutable("tar");
    // Checked before any fixture is written. Code 2 sets this apart from the 1 of a failed check.
    if (geniso.isEmpty() || xorriso.isEmpty() || sevenZ.isEmpty() || tar.isEmpty()
        || QStandardPaths::findExecutable("isoinfo").isEmpty()) {
        std::fprintf(stderr, "needs genisoimage, xorriso, isoinfo, 7z and tar\n");
        return 2;
    }
    // Each tool has ten minutes per fixture; a run still going then is stopped.
    const qint64 limitMs = 10 * 60 * 1000;
    bool allChecked = true;
    std::printf("%-8s %-12s %10s %10s %10s %10s %8s  %s\n", "fixture", "tool", "median s",
                "MB/s", "peak MiB", "plan ms", "ratio", "check");
    for (const QString &fx : fixtures) {
        const QString src = work + "/src" + fx;
        makeFixture(fx, src);
        QFile::remove(src + "/.complete.tmp");
        struct Tool {
            QString name, program;
            QStringList args;
        };
        // Outputs lie beside the source folder, not in it, or each tool would pack the images of
        // the ones before.
        const QString outBase = work + "/out" + fx;
        // The marker file is not part of the work.
        QFile::rename(src + "/.complete", work + "/.complete" + fx);
        // tar copies the same bytes to the same disk: the floor a builder
        // that must read and write every byte can approach.
        const std::vector<Tool> tools = {
            {"menuloom", harness, {src, outBase + "-menuloom.iso", "BENCH"}},
            {"genisoimage", geniso, {"-quiet", "-D", "-J", "-o", outBase + "-genisoimage.iso", src}},
            {"xorriso", xorriso, {"-as", "mkisofs", "-quiet", "-D", "-J", "-o", outBase + "-xorriso.iso", src}},
            {"tar", tar, {"-cf", outBase + "-tar.tar", "-C", src, "."}},
        };
        std::map<QString, double> medians;
        // The first list that is not empty becomes the reference, so a difference is reported on
        // the row of the later tool.
        QSet<QString> referenceList;
        std::map<QString, QByteArray> source = treeHashes(src);
        for (const Tool &t : tools) {
            std::vector<RunResult> runs;
            RunResult warmUp;
            QElapsedTimer budget;
            budget.start();
            bool failed = false;
            // Run 0 is the warm-up and runs 1 to 5 are measured. All six share one budget, and
            // each run may use only what remains of it.
            for (int i = 0; i < 6 && budget.elapsed() < limitMs; ++i) {
                RunResult r = runTool(t.program, t.args, limitMs - budget.elapsed());
                if (r.code == -2 && i > 0)
                    break; // the budget ran out after a complete run
                if (r.code != 0) {
                    std::printf("%-8s %-12s %s after %.1f s: %s\n", qPrintable(fx), qPrintable(t.name),
                                r.code == -2 ? "STOPPED AT THE TIME LIMIT" : "FAILED", r.seconds,
                                qPrintable(r.out.trimmed().section('\n', -1)));
                    failed = true;
                    break;
                }
                if (i == 0)
                    warmUp = r;
                else
                    runs.push_back(r);
            }
            if (failed) {
                // A reference tool that cannot make the image is a finding,
                // not a failure of ours.
                allChecked = allChecked && t.name != "menuloom";
                continue;
            }
            // A tool too slow for repeats is measured by its one run.
            if (runs.empty())
                runs.push_back(warmUp);
            std::sort(runs.begin(), runs.end(), [](const RunResult &a, const RunResult &b) { return a.seconds < b.seconds; });
            // With five runs this is index 2, the true median; with two it is index 1, the slower
            // one.
            const RunResult &mid = runs[runs.size() / 2];
            long rss = 0;
            for (const RunResult &r : runs)
                rss = std::max(rss, r.rssKb);
            // Sorted apart from the run times, so the planning median may come from another run
            // than mid.
            std::vector<double> plans;
            for (const RunResult &r : runs)
                if (r.planMs >= 0)
                    plans.push_back(r.planMs);
            std::sort(plans.begin(), plans.end());
            const QString iso = outputOf(t.args);
            const double mb = QFileInfo(iso).size() / 1e6;
            medians[t.name] = mid.seconds;
            QString check = "ok";
            // The copy is no disc image, so it skips the checks, but its median is already stored
            // for the closing line.
            if (t.name == "tar") {
                std::printf("%-8s %-12s %10.3f %10.1f %10.1f %10s %8s  %s\n", qPrintable(fx), qPrintable(t.name),
                            mid.seconds, mb / mid.seconds, rss / 1024.0, "-", "-", "(reference copy)");
                std::fflush(stdout);
                continue;
            }
            // Checks: the Joliet list, and the extracted tree.
            const QSet<QString> list = jolietFiles(iso);
            if (referenceList.isEmpty())
                referenceList = list;
            else if (list != referenceList)
                check = "JOLIET LIST DIFFERS";
            const QString ex = work + "/extract";
            QDir(ex).removeRecursively();
            const RunResult x = runTool(sevenZ, {"x", "-y", "-o" + ex, iso});
            if (x.code != 0 || treeHashes(ex) != source)
                check = check == "ok" ? QStringLiteral("EXTRACT DIFFERS") : check + ", EXTRACT DIFFERS";
            QDir(ex).removeRecursively();
            allChecked = allChecked && check == "ok";
            // Zero prints as "-". The tools run in list order, so menuloom's row comes before
            // genisoimage has a median; its ratio stands in the closing line.
            const double ratio = medians.count("genisoimage") ? mid.seconds / medians["genisoimage"] : 0;
            std::printf("%-8s %-12s %10.3f %10.1f %10.1f %10s %8s  %s\n", qPrintable(fx), qPrintable(t.name),
                        mid.seconds, mb / mid.seconds, rss / 1024.0,
                        plans.empty() ? "-" : qPrintable(QString::number(plans[plans.size() / 2])),
                        ratio > 0 ? qPrintable(QString::number(ratio, 'f', 2)) : "-", qPrintable(check));
            std::fflush(stdout);
        }
        // Below 1 means that menuloom was faster: 2 s against 4 s prints 0.50.
        if (medians.count("menuloom")) {
            std::printf("%-8s menuloom /", qPrintable(fx));
            for (const char *other : {"genisoimage", "xorriso", "tar"}) {
                if (medians.count(other))
                    std::printf("  %s %.2f", other, medians["menuloom"] / medians[other]);
                else
                    std::printf("  %s (no image)", other);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        // With the marker back in place, the next run can reuse the fixture.
        QFile::rename(work + "/.complete" + fx, src + "/.complete");
        for (const Tool &t : tools)
            QFile::remove(outputOf(t.args));
    }
    return allChecked ? 0 : 1;
}
