#pragma once
// A film beside a browser and beside a Flash movie, in the real player on
// the X server: the player is started on a menu made here, the window's
// pixels are read from the X server while it starts, and the run tells
// when the browser's page and the movie first showed and which frames of
// the film reached the screen, in their order. Each frame of the film
// carries its number in eight black or white columns, so every frame shown
// is told apart from the one before. The player finds no OpenGL driver, as
// on a machine whose player runtime carries none.
//
// The on-screen test (tests/app/LiveSideBySideTest.cpp) checks what load
// does not change; the benchmark (bench/bench_live_side_by_side.cpp) holds
// the times and rates against their goals.
#include "FirstStart.h"
#include "SwfSamples.h"

#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/MyMediaPlayer.h"
#include "objects/ObjectClasses.h"
#include "sample/SampleProject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

namespace sidebyside {

inline const char *const kCaption = "Side by side";
// The film's player, and the part of the page its video shows: the video
// rectangle lies on the display panel inside the one-pixel bevel, above
// the 20-pixel bar.
inline const QRect kPlayerPlace(20, 20, 322, 262);
inline const QRect kVideo(kPlayerPlace.topLeft() + QPoint(1, 1), QSize(kPlayerPlace.width(), kPlayerPlace.height() - 20));
// The browser or the Flash movie beside it.
inline const QRect kOtherPlace(370, 20, 300, 262);
inline const QRgb kPageColour = qRgb(0xC0, 0x00, 0x00);
constexpr int kFilmWidth = 320;
constexpr int kFilmHeight = 240;
constexpr int kFilmFrames = 250; // 10 s at 25 frames a second
constexpr int kBits = 8;         // columns of 40 pixels

// ffmpeg (scripts/packages.sh lists it) writes the film: 10 s at 25 frames
// a second, H.264, frame n showing the bits of n as columns, white for a
// one.
inline bool makeFilm(const QString &path, QString *error)
{
    const QString columns = QStringLiteral(
        "format=yuv420p,geq=lum='if(eq(mod(floor(N/pow(2\\,floor(X/40)))\\,2)\\,1)\\,235\\,16)':cb=128:cr=128");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("color=c=black:s=%1x%2:r=25:d=10").arg(kFilmWidth).arg(kFilmHeight),
                  QStringLiteral("-vf"), columns, QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("veryfast"), path});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg (scripts/packages.sh lists it): ") +
                 QString::fromLocal8Bit(ffmpeg.readAllStandardError());
        return false;
    }
    return true;
}

// A movie that never stands still: its rectangle changes colour on each of
// its 25 frames a second, and it loops.
inline QByteArray busyMovie()
{
    swfsample::Movie m;
    m.fps = 25;
    const QRect r(m.width / 4, m.height / 4, m.width / 2, m.height / 2);
    for (int i = 0; i < 50; ++i)
        m.frames.append({r, qRgb(0, 160 + (i % 2) * 95, 0)});
    return swfsample::build(m);
}

enum class Beside { Nothing, Browser, Flash };

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The menu in `cd`: a grey page with the film's player (when `film`, whose
// file `filmFile` is copied beside it) and a browser or a Flash movie
// beside it, and the program `program` as its "autorun.exe".
inline bool publish(const QString &cd, const QString &program, const QString &filmFile, bool film, Beside beside,
                    QString *error)
{
    registerObjectClasses();
    SampleProject project;
    project.header.Caption = QString::fromLatin1(kCaption);
    SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                       QString::fromLatin1(kCaption), 700, 320);
    main.color = 0x00808080;
    if (film) {
        auto *player = new TMMediaPlayer;
        player->setObjectName(QStringLiteral("MediaPlayer1"));
        player->common.CommentName = QStringLiteral("Film");
        player->SetFiles(QStringLiteral("\\film.mp4"));
        player->SetVeriDede(true);
        player->SetVisibleTV(true);
        player->setGeometry(kPlayerPlace);
        main.addObject(player);
        if (!QFile::copy(filmFile, QDir(cd).filePath(QStringLiteral("film.mp4")))) {
            *error = QStringLiteral("cannot copy the film into ") + cd;
            return false;
        }
    }
    if (beside == Beside::Browser) {
        if (!writeFile(QDir(cd).filePath(QStringLiteral("page.htm")),
                       "<html><body style='margin:0;background:#c00000'><h1>A page beside the film</h1></body></html>")) {
            *error = QStringLiteral("cannot write the page");
            return false;
        }
        auto *browser = new TMPHtml;
        browser->setObjectName(QStringLiteral("Browser1"));
        browser->SetFiles(QStringLiteral("\\page.htm"));
        browser->SetStyle(QStringLiteral("File"));
        browser->setGeometry(kOtherPlace);
        main.addObject(browser);
    } else if (beside == Beside::Flash) {
        if (!writeFile(QDir(cd).filePath(QStringLiteral("busy.swf")), busyMovie())) {
            *error = QStringLiteral("cannot write the movie");
            return false;
        }
        auto *flash = new TMPFlash;
        flash->setObjectName(QStringLiteral("Flash1"));
        flash->SetMovie(QStringLiteral("\\busy.swf"));
        flash->SetLoop(true);
        flash->setGeometry(kOtherPlace);
        main.addObject(flash);
    }
    if (!project.write(cd, error))
        return false;
    const QString exe = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    if (!QFile::copy(program, exe)) {
        *error = QStringLiteral("cannot copy the program to ") + exe;
        return false;
    }
    QFile::setPermissions(exe, QFile::permissions(program));
    return true;
}

// The number a frame of the film carries, read on the row through the
// middle of the video; nothing when a column is neither black nor white
// (no film yet, or the display's black).
inline std::optional<int> filmFrame(const QImage &row)
{
    int value = 0;
    bool anyWhite = false;
    for (int bit = 0; bit < kBits; ++bit) {
        const int x = (bit * 40 + 20) * kVideo.width() / kFilmWidth;
        const int grey = qGreen(row.pixel(x, 0));
        if (std::abs(qRed(row.pixel(x, 0)) - grey) > 40)
            return std::nullopt;
        if (grey > 160) {
            value |= 1 << bit;
            anyWhite = true;
        } else if (grey > 60) {
            return std::nullopt;
        }
    }
    // Frame 0 is all black, as the display is before the film.
    if (!anyWhite)
        return std::nullopt;
    return value;
}

inline bool allOf(const QImage &image, const std::function<bool(QRgb)> &test)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!test(image.pixel(x, y)))
                return false;
    return true;
}

struct Timing {
    qint64 otherShownMs = -1; // the page or the movie, from the start
    qint64 filmShownMs = -1;  // the film's first frame, from the start
    // The frames of the film read from the screen, each time the picture
    // changed, in their order, over `filmWatchMs` from its first frame.
    std::vector<int> frames;
    double framesPerSecond = 0; // distinct frames over that time
    QString said;
};

// Starts the player of `cd` and watches the window until what it holds
// has shown (the film for `filmWatchMs` from its first frame), at most 60 s
// in all.
inline Timing watch(const QString &cd, bool film, Beside beside, qint64 filmWatchMs = 3000)
{
    Timing timing;
    QTemporaryDir home;
    QTemporaryDir runtime;
    QTemporaryDir noDrivers;
    QProcess p;
    QProcessEnvironment env = firstStartEnvironment(home.path(), runtime.path());
    env.insert(QStringLiteral("LIBGL_DRIVERS_PATH"), noDrivers.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cd);
    p.setProcessChannelMode(QProcess::MergedChannels);

    Display *display = serverwindows::openDisplay();
    if (!display)
        return timing;
    QElapsedTimer clock;
    clock.start();
    p.start(QDir(cd).filePath(QStringLiteral("autorun.exe")), QStringList());
    Window window = 0;
    QSet<int> distinct;
    int lastFrame = -1;
    const QRect centre(kOtherPlace.center() - QPoint(10, 10), QSize(20, 20));
    while (clock.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
        const bool otherDone = beside == Beside::Nothing || timing.otherShownMs >= 0;
        const bool filmDone =
            !film || (timing.filmShownMs >= 0 && clock.elapsed() > timing.filmShownMs + filmWatchMs);
        if (otherDone && filmDone)
            break;
        if (!window) {
            window = serverwindows::viewableTitled(display, QString::fromLatin1(kCaption));
            if (!window) {
                QThread::msleep(5);
                continue;
            }
        }
        const qint64 now = clock.elapsed();
        if (!otherDone) {
            if (const std::optional<QImage> place = serverwindows::windowArea(display, window, centre)) {
                const bool shown = beside == Beside::Browser
                                       ? allOf(*place, [](QRgb c) { return (c & 0xffffff) == (kPageColour & 0xffffff); })
                                       : allOf(*place, [](QRgb c) {
                                             return qGreen(c) >= 140 && qRed(c) < 60 && qBlue(c) < 60;
                                         });
                if (shown)
                    timing.otherShownMs = now;
            }
        }
        if (film && !filmDone) {
            const QRect row(kVideo.left(), kVideo.top() + kVideo.height() / 2, kVideo.width(), 1);
            if (const std::optional<QImage> line = serverwindows::windowArea(display, window, row)) {
                if (const std::optional<int> frame = filmFrame(*line)) {
                    if (timing.filmShownMs < 0)
                        timing.filmShownMs = now;
                    if (*frame != lastFrame && now <= timing.filmShownMs + filmWatchMs) {
                        timing.frames.push_back(*frame);
                        distinct.insert(*frame);
                    }
                    lastFrame = *frame;
                }
            }
        }
        QThread::msleep(4);
    }
    XCloseDisplay(display);
    timing.framesPerSecond = distinct.size() / (filmWatchMs / 1000.0);
    p.kill();
    p.waitForFinished(10000);
    timing.said = QString::fromUtf8(p.readAll());
    return timing;
}

} // namespace sidebyside
