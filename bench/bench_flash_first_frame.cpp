// The Flash movie's way to the screen: the time from the main window's
// first paint to the first frame of the movie on it, as the player measures
// it itself (MENULOOM_TEST_HOOK=flash-frame). Most of it is the emulator's
// WebAssembly core being compiled. Measured twice, with five runs each:
// cold, every run with an empty cache folder of its own; warm, every run
// with the cache folder a first run has filled. Printed: each run and the
// medians.
//
// Run it on an X server, by hand or from a script, never as a test:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_flash_first_frame [runs [list]]
//
// Last it prints the size of the cache folder the warm runs shared, and
// with a second argument every file in it.
#include "SwfSamples.h"

#include "storage/ProjectFile.h"
#include "storage/TextBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void die(const QString &why)
{
    std::fprintf(stderr, "bench_flash_first_frame: %s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A CD root: the player as "autorun.exe", a main page holding one Flash
// movie that loops, and the movie.
QString makeCdRoot(const QString &root)
{
    const QDir dir(root);
    QDir().mkpath(dir.filePath(QStringLiteral("AutoRunSrc")));
    const QString player = dir.filePath(QStringLiteral("autorun.exe"));
    if (!QFile::copy(QStringLiteral(MENULOOM_PROGRAM), player))
        die(QStringLiteral("cannot copy the program to %1").arg(player));
    if (!writeFile(dir.filePath(QStringLiteral("intro.swf")), swfsample::redWithGreen(320, 240)))
        die(QStringLiteral("cannot write the movie"));
    const QByteArray flash = "object Flash1 : TMPFlash\r\n"
                             "  Name = Flash1\r\n"
                             "  Movie = \\intro.swf\r\n"
                             "  Loop = True\r\n"
                             "  Left = 20\r\n"
                             "  Top = 20\r\n"
                             "  Width = 320\r\n"
                             "  Height = 240\r\n"
                             "  CommentName = Flash1\r\n"
                             "end\r\n";
    PageBlockValues main;
    main.record.PageName = QStringLiteral("Main");
    main.record.TabName = QStringLiteral("MainPage");
    main.record.BackColor = 0x00C08040;
    main.record.BackImageStyle = QStringLiteral("Normal");
    main.record.StartAction = QStringLiteral("None");
    main.record.Closeb = QStringLiteral("False");
    main.record.PageShape = QStringLiteral("Normal");
    main.record.BorderStyle = QStringLiteral("Single");
    main.Caption = QStringLiteral("Flash");
    main.Width = 400;
    main.Height = 300;
    const QDir src(dir.filePath(QStringLiteral("AutoRunSrc")));
    const QByteArray header = "object ProjectOptions: TCustomHintLabel\r\n  Caption = 'Flash bench'\r\nend\r\n";
    if (!writeFile(src.filePath(QStringLiteral("MainPage")), deflateStream(objectFileText({flash}))) ||
        !writeFile(src.filePath(QStringLiteral("autorun.bin")), deflateStream(projectFileText(header, {main}))) ||
        !writeFile(src.filePath(QStringLiteral("autorun.pro")), "1\r\n"))
        die(QStringLiteral("cannot write the project"));
    return player;
}

// One run of the player with the engine's caches in `cache`: milliseconds
// from first paint to first frame.
double runOnce(const QString &player, const QString &cache)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("flash-frame"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(player, {});
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        die(QStringLiteral("the player did not end"));
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = out.indexOf(QLatin1String("first-frame "));
    if (at < 0)
        die(QStringLiteral("no first frame: %1").arg(out.trimmed()));
    return out.mid(at + 12).section(QLatin1Char('\n'), 0, 0).toDouble();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void print(const char *name, const std::vector<double> &runs)
{
    std::printf("%-5s", name);
    for (double ms : runs)
        std::printf(" %7.0f", ms);
    std::printf("   median %7.0f ms\n", median(runs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir work(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("flash-bench-XXXXXX")));
    if (!work.isValid())
        die(QStringLiteral("no work folder"));
    const QString player = makeCdRoot(work.filePath(QStringLiteral("cd")));

    std::printf("From the first paint to the movie's first frame, %d runs each (ms):\n", runs);
    std::vector<double> cold;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir cache(work.filePath(QStringLiteral("cold-XXXXXX")));
        cold.push_back(runOnce(player, cache.path()));
    }
    print("cold", cold);

    const QString kept = work.filePath(QStringLiteral("warm"));
    QDir().mkpath(kept);
    runOnce(player, kept); // fills the cache
    std::vector<double> warm;
    for (int i = 0; i < runs; ++i)
        warm.push_back(runOnce(player, kept));
    print("warm", warm);

    // What the engine kept between the warm runs.
    qint64 bytes = 0;
    int files = 0;
    QDirIterator it(kept, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
        ++files;
    }
    std::printf("cache kept: %.1f MiB in %d files\n", double(bytes) / (1 << 20), files);
    if (argc > 2) {
        QDirIterator all(kept, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            all.next();
            std::printf("  %9lld %s\n", static_cast<long long>(all.fileInfo().size()),
                        QDir(kept).relativeFilePath(all.filePath()).toLocal8Bit().constData());
        }
    }
    return 0;
}
