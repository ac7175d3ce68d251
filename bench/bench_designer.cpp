// The designer's speed on large projects against the player and the
// project writer. Projects of 10, 1,000 and 2,000 objects on the main page
// (2,000 is the most a page holds; every project also has a sub page of 100
// objects) are written with the program's own writer into a work folder
// beside this program. In every round each project is played once (time to
// the first painted window, peak memory) and opened once by the designer,
// whose test script then times, each on its own and painted: a click on one
// object until its rows are in the inspector (the first after the start,
// then from the page to an object four times), Select All, one nudge, Save
// Normal, a switch to the sub page and back to the main page, and the same
// project opened again through Open; and the project writer alone writes
// each project once. The runs and writes are interleaved in a
// shuffled order each round; the medians are printed, then every ratio with
// its goal. Last, projects of 5,000, 10,000 and 20,000 labels (pages of
// 2,000) are opened at start, and the designer's processor time over 5 s
// with the 5,000 labels open and nothing happening is taken.
//
// The designer lies beside the test build's packs, as a built designer
// does, so its saves lay the disc's starter and runtime: from the first
// save on, the player played is the disc's starter, which starts the
// player from its cache (a cache of the bench's own).
//
// The designer's start is the time from its start to its main page painted
// with all its objects and frames, less the time its splash was up (the
// splash fades by its own clock).
//
// Run it on an X server, by hand or from a script, never as a test:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build-rel/bench/bench_designer [rounds]
#include "BenchGoals.h"

#include "objects/ObjectClasses.h"
#include "sample/SampleProject.h"
#include "storage/ProjectModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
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

[[noreturn]] void die(const QString &why) { benchgoals::die("bench_designer", why); }

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A project of pages of labels and buttons (one object in ten a button),
// spread on a grid; `perPage[0]` objects on the main page.
struct BenchProject : SampleProject {
    explicit BenchProject(const std::vector<int> &perPage)
    {
        header.Caption = QStringLiteral("Bench");
        header.Enabled = false;
        int made = 0;
        for (size_t p = 0; p < perPage.size(); ++p) {
            const bool main = p == 0;
            SamplePage &page = main ? addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                              QStringLiteral("Main"), 1000, 800)
                                    : addPage(QStringLiteral("Page%1").arg(p), QStringLiteral("Sub%1").arg(p),
                                              QStringLiteral("Page %1").arg(p), 1000, 800);
            constexpr int columns = 1000 / 24;
            QList<QWidget *> objects;
            for (int i = 0; i < perPage[p]; ++i) {
                ++made;
                const QRect place((i % columns) * 24, (i / columns % 66) * 12, 22, 11);
                const QString n = QString::number(made);
                if (made % 10 == 0)
                    objects << button(QStringLiteral("Button") + n, QStringLiteral("B") + n, place);
                else
                    objects << label(QStringLiteral("Label") + n, QStringLiteral("L") + n, place);
            }
            page.addObjects(objects);
        }
    }
};

std::vector<int> pagesOf(int total, int first)
{
    std::vector<int> pages;
    while (total > 0) {
        pages.push_back(std::min(total, first));
        total -= pages.back();
    }
    return pages;
}

void copyProgram(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        die(QStringLiteral("cannot copy %1 to %2").arg(from, to));
    QFile::setPermissions(to, QFile::permissions(from));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A CD root with the project, the player as its "autorun.exe", and a
// designer folder beside it whose settings open that CD root.
struct Setup {
    QString name;
    QString cd;
    QString player;
    QString designer;
    QString script;
};

Setup makeSetup(const QString &work, const QString &name, const std::vector<int> &perPage, const QString &steps)
{
    Setup s;
    s.name = name;
    const QDir root(QDir(work).filePath(name));
    QDir(root.path()).removeRecursively();
    s.cd = root.filePath(QStringLiteral("cd"));
    const QString designerDir = root.filePath(QStringLiteral("designer"));
    QDir().mkpath(s.cd);
    QDir().mkpath(designerDir);
    {
        BenchProject project(perPage);
        QString error;
        if (!project.write(s.cd, &error))
            die(QStringLiteral("cannot write %1: %2").arg(name, error));
    }
    if (!writeFile(QDir(s.cd).filePath(QStringLiteral("AutoRunSrc/autorun.pro")), "1\r\n"))
        die(QStringLiteral("cannot write the marker of ") + name);
    s.player = QDir(s.cd).filePath(QStringLiteral("autorun.exe"));
    copyProgram(QStringLiteral(MENULOOM_PROGRAM), s.player);
    s.designer = QDir(designerDir).filePath(QStringLiteral("Menuloom.exe"));
    copyProgram(QStringLiteral(MENULOOM_PROGRAM), s.designer);
    const QString veri = QFileInfo(QStringLiteral(MENULOOM_PROGRAM)).dir().filePath(QStringLiteral("VeriDede.exe"));
    copyProgram(QFileInfo(veri).isFile() ? veri : QStringLiteral(MENULOOM_PROGRAM),
                QDir(designerDir).filePath(QStringLiteral("VeriDede.exe")));
    // The starter and packs that its saves lay, as the build lays them
    // beside the designer.
    if (!QFile::link(QStringLiteral(MENULOOM_PACKS_DIR), QDir(designerDir).filePath(QStringLiteral("AutoRunPacks"))))
        die(QStringLiteral("cannot lay the packs beside the designer of ") + name);
    if (!writeFile(QDir(designerDir).filePath(QStringLiteral("Menuloom.ini")),
                   "[Start]\r\nDefaultPath=" + s.cd.toLocal8Bit() + "\r\n"))
        die(QStringLiteral("cannot write the settings of ") + name);
    s.script = root.filePath(QStringLiteral("script.txt"));
    QString text = steps;
    text.replace(QStringLiteral("@CD@"), s.cd);
    if (!writeFile(s.script, text.toUtf8()))
        die(QStringLiteral("cannot write the script of ") + name);
    return s;
}

// A program's run: the lines it printed, each with the time it arrived
// (ms after the start).
struct Run {
    std::vector<std::pair<double, std::string>> lines;
    long maxRssKiB = 0;

    double at(const std::string &start) const
    {
        for (const auto &l : lines)
            if (l.second.rfind(start, 0) == 0)
                return l.first;
        die(QStringLiteral("no line \"%1\"").arg(QString::fromStdString(start)));
    }
    std::string after(const std::string &start) const
    {
        for (const auto &l : lines)
            if (l.second.rfind(start, 0) == 0)
                return l.second.substr(start.size());
        die(QStringLiteral("no line \"%1\"").arg(QString::fromStdString(start)));
    }
    double number(const std::string &start) const { return std::atof(after(start).c_str()); }
    std::string all() const
    {
        std::string text;
        for (const auto &l : lines)
            text += l.second + '\n';
        return text;
    }
};

// Starts `program` with `vars` added to the environment (any value of the
// same name replaced; QT_QPA_PLATFORM left out, so the display is used)
// and reads its lines until it ends, or `endLine` arrives.
Run runProgram(const QString &program, const std::vector<std::string> &vars, const std::string &endLine)
{
    const QByteArray path = program.toLocal8Bit();
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string v(*e);
        bool replaced = v.rfind("QT_QPA_PLATFORM=", 0) == 0;
        for (const std::string &n : vars)
            replaced = replaced || v.rfind(n.substr(0, n.find('=') + 1), 0) == 0;
        if (!replaced)
            env.push_back(v);
    }
    env.insert(env.end(), vars.begin(), vars.end());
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
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, path.constData(), &actions, nullptr, argv, envp.data()) != 0)
        die(QStringLiteral("cannot start %1").arg(program));
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    Run run;
    std::string pending;
    bool ended = false;
    while (!ended) {
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, 300000) <= 0)
            break;
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        const double now = msSince(start);
        pending.append(buf, size_t(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            run.lines.emplace_back(now, pending.substr(0, nl));
            ended = ended || (!endLine.empty() && pending.rfind(endLine, 0) == 0);
            pending.erase(0, nl + 1);
        }
    }
    close(out[0]);
    if (ended)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.maxRssKiB = usage.ru_maxrss;
    return run;
}

using benchgoals::median;

benchgoals::GoalTable *g_table = nullptr;

void verdict(const char *what, double value, double goal, const char *unit = "x")
{
    char text[32];
    std::snprintf(text, sizeof text, "<= %.2f %s", goal, unit);
    g_table->goal(what, value, unit, value <= goal, text);
}

const std::vector<std::string> kDesignerVars = {"MENULOOM_TEST_HOOK=designer", "MENULOOM_TEST_DIALOG_ENDS=1"};

// The designer's start less its splash, in ms, from a run whose script
// began with "repaint".
double designerStart(const Run &run)
{
    return run.at("painted") - (run.at("closed: SplashForm") - run.at("dialog: SplashForm"));
}

void checkRan(const Run &run, const QString &what)
{
    for (const auto &l : run.lines)
        if (l.second.rfind("script: ", 0) == 0 || l.second.rfind("box: ", 0) == 0)
            die(QStringLiteral("%1: %2").arg(what, QString::fromStdString(l.second)));
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        die(QStringLiteral("no DISPLAY: run under xvfb-run"));
    // This program's own pages are never shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qunsetenv("QT_QPA_PLATFORM");
    registerObjectClasses();
    appState().Role = AppRole::Designer;
    const QString work = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("designer-work"));
    QDir().mkpath(work);
    std::printf("making the projects in %s ...\n", work.toLocal8Bit().constData());
    std::fflush(stdout);

    const QString steps = QStringLiteral("repaint\n"
                                         "peak\n"
                                         "measure-click Label5\n"
                                         "click 500 700\n"
                                         "measure-click Label7\n"
                                         "click 500 700\n"
                                         "measure-click Label9\n"
                                         "click 500 700\n"
                                         "measure-click Label1\n"
                                         "click 500 700\n"
                                         "measure-click Label3\n"
                                         "click 500 700\n"
                                         "measure SelectAll1\n"
                                         "measure CtrlRight\n"
                                         "measure Save2\n"
                                         "measure-tab 1\n"
                                         "measure-tab 0\n"
                                         "measure-open @CD@\n"
                                         "count\n");
    struct Scenario {
        int objects;
        Setup setup;
        std::map<std::string, std::vector<double>> figures;
    };
    std::vector<Scenario> scenarios;
    for (int n : {10, 1000, 2000})
        scenarios.push_back({n, makeSetup(work, QStringLiteral("objects-%1").arg(n), {n, 100}, steps), {}});


    auto oneDesignerRun = [](Scenario &s) {
        const Run run = runProgram(s.setup.designer,
                                   {kDesignerVars[0], kDesignerVars[1],
                                    "MENULOOM_TEST_DESIGNER_SCRIPT=" + s.setup.script.toStdString()},
                                   "");
        checkRan(run, s.setup.name);
        const std::string count = run.after("objects: ");
        if (std::atoi(count.c_str()) != s.objects)
            die(QStringLiteral("%1: the designer's page showed %2 objects").arg(s.setup.name,
                                                                               QString::fromStdString(count)));
        if (run.after("inspected: ") != "Label5")
            die(QStringLiteral("%1: the click inspected %2").arg(s.setup.name,
                                                                 QString::fromStdString(run.after("inspected: "))));
        auto &f = s.figures;
        f["start"].push_back(designerStart(run));
        // The first click after the start, and one from the page's rows
        // to an object's as an author makes it after that (the median of
        // four).
        f["first click"].push_back(run.number("measured: click Label5 ") / 1000);
        std::vector<double> clicks;
        for (const char *n : {"Label7", "Label9", "Label1", "Label3"})
            clicks.push_back(run.number(std::string("measured: click ") + n + " ") / 1000);
        f["click"].push_back(median(clicks));
        f["select all"].push_back(run.number("measured: command SelectAll1 ") / 1000);
        f["nudge"].push_back(run.number("measured: command CtrlRight ") / 1000);
        f["select all and nudge"].push_back(f["select all"].back() + f["nudge"].back());
        f["save"].push_back(run.number("measured: command Save2 ") / 1000);
        f["to the sub page"].push_back(run.number("measured: tab 1 ") / 1000);
        f["to the main page"].push_back(run.number("measured: tab 0 ") / 1000);
        f["open"].push_back(run.number("measured: open Open2 ") / 1000);
        f["designer peak"].push_back(run.number("peak: ") / 1024);
    };
    // After the designer's first save the CD root's "autorun.exe" is the
    // disc's starter, which starts the player from its cache here.
    const std::string cache = "XDG_CACHE_HOME=" + QDir(work).filePath(QStringLiteral("cache")).toStdString();
    // A run counts only when it painted the project's main page: no box,
    // and all its objects.
    auto onePlayerRun = [&cache](Scenario &s) {
        const Run run = runProgram(s.setup.player, {"MENULOOM_TEST_HOOK=painted", cache}, "objects: ");
        if (const QString why = benchgoals::notThePage(run.all(), s.objects); !why.isEmpty())
            die(QStringLiteral("%1: the player: %2").arg(s.setup.name, why));
        s.figures["player"].push_back(run.at("painted "));
        s.figures["player peak"].push_back(run.number("painted ") / 1024);
    };

    // One run of each first, unmeasured: the files reach the page cache.
    // The player again once the save has laid the starter: its first start
    // unpacks the runtime into the cache.
    for (Scenario &s : scenarios) {
        onePlayerRun(s);
        oneDesignerRun(s);
        onePlayerRun(s);
        s.figures.clear();
    }
    // The project writer alone: the same projects built in this program
    // without a window and written, as the sample tool does: the project
    // folder and then its marker "autorun.pro", the same files as the
    // designer's "AutoRunSrc". It writes once in each round, in the same
    // shuffled order as the programs' runs, so that it meets the machine
    // as the designer's saves do.
    struct Written {
        std::unique_ptr<BenchProject> project;
        QString cd;
    };
    std::vector<Written> written;
    for (Scenario &s : scenarios) {
        Written w{std::make_unique<BenchProject>(std::vector<int>{s.objects, 100}),
                  QDir(work).filePath(QStringLiteral("writer-%1").arg(s.objects))};
        QDir().mkpath(w.cd);
        written.push_back(std::move(w));
    }
    auto oneWrite = [&written](Scenario &s, size_t index) {
        const Written &w = written[index];
        QString error;
        const Clock::time_point start = Clock::now();
        if (!w.project->write(w.cd, &error))
            die(error);
        QSaveFile marker(QDir(w.cd).filePath(QStringLiteral("AutoRunSrc/autorun.pro")));
        if (!marker.open(QIODevice::WriteOnly) || marker.write("1\r\n") != 3 || !marker.commit())
            die(QStringLiteral("cannot write the marker of ") + w.cd);
        s.figures["writer"].push_back(msSince(start));
    };
    // One write of each first, unmeasured, as the programs' first runs.
    for (size_t i = 0; i < scenarios.size(); ++i) {
        oneWrite(scenarios[i], i);
        scenarios[i].figures.clear();
    }
    std::mt19937 shuffle(2024);
    std::vector<size_t> order;
    for (size_t i = 0; i < scenarios.size() * 3; ++i)
        order.push_back(i);
    for (int r = 0; r < rounds; ++r) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (size_t i : order) {
            Scenario &s = scenarios[i / 3];
            switch (i % 3) {
            case 0: onePlayerRun(s); break;
            case 1: oneDesignerRun(s); break;
            default: oneWrite(s, i / 3); break;
            }
        }
        std::fprintf(stderr, "round %d of %d\n", r + 1, rounds);
    }

    std::printf("\nmedians of %d runs each (ms; MiB):\n", rounds);
    const char *shown[] = {"player", "start", "first click", "click", "select all", "nudge", "save", "writer", "to the sub page",
                           "to the main page", "open", "player peak", "designer peak"};
    std::printf("  %-22s", "");
    for (const Scenario &s : scenarios)
        std::printf(" %10d", s.objects);
    std::printf("  objects on the main page\n");
    std::map<int, std::map<std::string, double>> m;
    for (const Scenario &s : scenarios)
        for (const auto &[name, values] : s.figures)
            m[s.objects][name] = median(values);
    for (const char *name : shown) {
        std::printf("  %-22s", name);
        for (const Scenario &s : scenarios)
            std::printf(" %10.1f", m[s.objects][name]);
        std::printf("\n");
    }

    // A page holds at most 2,000 objects: linear growth from 1,000 to
    // 2,000 with the same room as 3.5 times from 1,000 to 3,000.
    const double linearGoal = 3.5 * 2.0 / 3.0;
    auto &small = m[10];
    auto &mid = m[1000];
    auto &big = m[2000];
    benchgoals::GoalTable table(70);
    g_table = &table;
    verdict("designer start: (2,000 - 10 objects) / the player's (2,000 - 10)",
            (big["start"] - small["start"]) / std::max(1.0, big["player"] - small["player"]), 2.0);
    verdict("open through Open: 2,000 / 1,000 objects", big["open"] / mid["open"], linearGoal);
    verdict("Save Normal: 2,000 / 1,000 objects", big["save"] / mid["save"], linearGoal);
    verdict("Select All and one nudge: 2,000 / 1,000 objects",
            big["select all and nudge"] / mid["select all and nudge"], linearGoal);
    verdict("switch to the main page: 2,000 / 1,000 objects", big["to the main page"] / mid["to the main page"],
            linearGoal);
    verdict("a click to its inspector rows at 2,000 objects", big["click"], 16.0, "ms");
    verdict("Save Normal / the project writer alone, 2,000 objects", big["save"] / big["writer"], 1.5);
    verdict("peak memory: designer / player, 2,000 objects", big["designer peak"] / big["player peak"], 3.0);

    // Larger projects, pages of 2,000 labels, opened at start; then the
    // designer at rest with 5,000 labels.
    std::printf("\nprojects of many labels, pages of 2,000, opened at start (median of 3):\n");
    std::map<int, double> load;
    double idleCpu = 0;
    for (int n : {5000, 10000, 20000}) {
        const QString idle = n == 5000 ? QStringLiteral("idle 5000\n") : QString();
        Setup s = makeSetup(work, QStringLiteral("labels-%1").arg(n), pagesOf(n, 2000),
                            QStringLiteral("repaint\ncount\n") + idle);
        std::vector<double> starts, idles;
        for (int r = 0; r < 4; ++r) {
            const Run run = runProgram(s.designer,
                                       {kDesignerVars[0], kDesignerVars[1],
                                        "MENULOOM_TEST_DESIGNER_SCRIPT=" + s.script.toStdString()},
                                       "");
            checkRan(run, s.name);
            if (run.after("objects: ") != "2000")
                die(QStringLiteral("%1: the main page showed %2 objects")
                        .arg(s.name, QString::fromStdString(run.after("objects: "))));
            if (r == 0)
                continue;
            starts.push_back(designerStart(run));
            if (!idle.isEmpty())
                idles.push_back(run.number("idle: ") / 1000);
        }
        load[n] = median(starts);
        if (!idles.empty())
            idleCpu = median(idles);
        std::printf("  %6d labels %10.1f ms\n", n, load[n]);
        std::fflush(stdout);
        QDir(QDir(work).filePath(s.name)).removeRecursively();
    }
    verdict("load: 10,000 / 5,000 labels", load[10000] / load[5000], 2.0 * 3.5 / 3.0);
    verdict("load: 20,000 / 10,000 labels", load[20000] / load[10000], 2.0 * 3.5 / 3.0);
    verdict("idle processor time over 5 s with 5,000 labels open", idleCpu, 50.0, "ms");
    return table.finish();
}
