// A published disc plays on a machine that has none of our libraries: the
// designer publishes an ISO image of a menu with a label, a picture, a sub
// page, a media player with a video and a browser; the image is extracted
// into a bare Debian base system (made once per run with debootstrap from
// the registry the package script uses) and its "autorun.exe" is started
// there as a user other than root, on a read-only disc, on this test's X
// server: a first start (a fresh home: the starter and the player unpack
// their packs), a second start with the same home (nothing unpacked
// again), and two players of the disc started at once on a fresh home of
// a machine without the X keyboard descriptions. The pages, the video's
// frames and the browser's page are looked for in the windows' pixels.
#include "AviSamples.h"

#include "sample/SampleProject.h"
#include "objects/MyHtml.h"
#include "objects/MyImage.h"
#include "objects/MyMediaPlayer.h"
#include "objects/ObjectClasses.h"
#include "platform/Picture.h"

#include <QBuffer>
#include <QDir>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Run {
    int exitCode = -1;
    QString all;
};

Run run(const QString &program, const QStringList &arguments, int timeoutMs = 600000,
        const QString &folder = QString())
{
    Run r;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        r.all = program + QStringLiteral(" did not start");
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.all = QString::fromUtf8(p.readAll());
    return r;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The Debian registry apt uses here (the package script installs from it).
QString debianMirror()
{
    QStringList texts;
    QDirIterator it(QStringLiteral("/etc/apt"), {QStringLiteral("*.list"), QStringLiteral("*.sources")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            texts << QString::fromUtf8(f.readAll());
    }
    const QRegularExpression uri(QStringLiteral("(?:URIs:\\s*|^deb\\s+(?:\\[[^]]*\\]\\s+)?)(https?://\\S+/debian)/?\\s"),
                                 QRegularExpression::MultilineOption);
    for (const QString &text : texts) {
        const auto m = uri.match(text);
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

// The base system of `suite`, made once and kept in the build folder. An
// empty result with `skip` set: the registry cannot be reached for it.
QString baseSystem(const QString &suite, QString *skip, QString *error)
{
    const QString root = QDir(QStringLiteral(MENULOOM_BARE_SYSTEMS_DIR)).filePath(suite);
    const QString stamp = QDir(root).filePath(QStringLiteral(".menuloom-complete"));
    if (QFileInfo::exists(stamp))
        return root;
    const QString mirror = debianMirror();
    if (mirror.isEmpty()) {
        *skip = QStringLiteral("apt names no Debian registry here to make a %1 base system from").arg(suite);
        return {};
    }
    const QString part = root + QStringLiteral(".part");
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), part});
    QDir().mkpath(QFileInfo(part).path());
    const Run made = run(QStringLiteral("debootstrap"), {QStringLiteral("--variant=minbase"), suite, part, mirror});
    if (made.exitCode != 0) {
        run(QStringLiteral("rm"), {QStringLiteral("-rf"), part});
        static const QRegularExpression unreachable(
            QStringLiteral("Failed getting release file|Couldn't download|Temporary failure resolving|"
                           "Could not resolve|Connection refused|No route to host|Network is unreachable|"
                           "timed out|Failed to connect|is not a valid|Invalid Release"));
        if (unreachable.match(made.all).hasMatch()) {
            *skip = QStringLiteral("the Debian registry serves no %1 base system here: %2")
                        .arg(suite, made.all.trimmed().section(QLatin1Char('\n'), -3));
            return {};
        }
        *error = QStringLiteral("debootstrap of %1 failed: %2").arg(suite, made.all.right(3000));
        return {};
    }
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), root});
    if (!QDir().rename(part, root) || !writeFile(stamp, suite.toUtf8())) {
        *error = QStringLiteral("the base system could not be put in place");
        return {};
    }
    return root;
}

// Frames of one colour: the video the media player shows.
QByteArray colourClip(QRgb colour)
{
    avisample::Clip c;
    c.width = 32;
    c.height = 24;
    c.microseconds = 100000;
    const QByteArray pixel = QByteArray(1, char(qBlue(colour))) + char(qGreen(colour)) + char(qRed(colour));
    QByteArray frame;
    for (int i = 0; i < c.width * c.height; ++i)
        frame += pixel;
    for (int i = 0; i < 100; ++i)
        c.frames << frame;
    return avisample::build(c);
}

QByteArray pngOf(QRgb colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The top-level windows of the X server with their titles.
void windowsBelow(Display *display, Window window, QList<QPair<Window, QString>> *found)
{
    char *name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        found->append({window, QString::fromLatin1(name)});
        XFree(name);
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i)
        windowsBelow(display, children[i], found);
    if (children)
        XFree(children);
}

QList<Window> windowsTitled(Display *display, const QString &title)
{
    QList<QPair<Window, QString>> all;
    windowsBelow(display, DefaultRootWindow(display), &all);
    QList<Window> found;
    for (const auto &w : all) {
        XWindowAttributes a{};
        if (w.second == title && XGetWindowAttributes(display, w.first, &a) && a.map_state == IsViewable)
            found << w.first;
    }
    return found;
}

Window windowTitled(Display *display, const QString &title)
{
    return windowsTitled(display, title).value(0);
}

QImage grab(Display *display, Window window)
{
    XWindowAttributes a{};
    if (!window || !XGetWindowAttributes(display, window, &a) || a.width <= 0)
        return {};
    XImage *x = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!x)
        return {};
    QImage image(a.width, a.height, QImage::Format_RGB32);
    for (int y = 0; y < a.height; ++y)
        for (int xx = 0; xx < a.width; ++xx)
            image.setPixel(xx, y, QRgb(XGetPixel(x, xx, y)) | 0xff000000u);
    XDestroyImage(x);
    return image;
}

// How many pixels of `area` have exactly that colour.
int count(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                ++n;
    return n;
}

// A real click of the pointer at a point of a window, through the X
// server's test extension.
bool click(Display *display, Window window, QPoint at)
{
    void *xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xtst)
        return false;
    using Motion = int (*)(Display *, int, int, int, unsigned long);
    using Button = int (*)(Display *, unsigned, int, unsigned long);
    auto motion = reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeMotionEvent"));
    auto button = reinterpret_cast<Button>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (!motion || !button)
        return false;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), at.x(), at.y(), &x, &y, &child);
    motion(display, DefaultScreen(display), x, y, 0);
    XSync(display, False);
    QThread::msleep(100);
    button(display, 1, True, 0);
    button(display, 1, False, 50);
    XSync(display, False);
    return true;
}

const QRgb kPageColour = qRgb(255, 255, 255);
const QRgb kPicture = qRgb(0, 160, 0);
const QRgb kVideo = qRgb(0, 0, 255);
const QRgb kBrowser = qRgb(255, 0, 0);
const QRgb kSubPage = qRgb(255, 255, 0);
const QRect kPicturePlace(300, 20, 64, 64);
const QRect kPlayerPlace(20, 130, 160, 150);
const QRect kBrowserPlace(200, 130, 180, 150);
const QRect kLabelPlace(20, 20, 200, 40);
const QRect kSubLabelPlace(20, 20, 200, 30);

// The menu, written with our writer into the CD root.
void writeMenu(const QString &cd)
{
    registerObjectClasses();
    ASSERT_TRUE(writeFile(QDir(cd).filePath(QStringLiteral("html/index.htm")),
                          "<html><body style='margin:0;background:#ff0000'><p>Menu page</p></body></html>"));
    ASSERT_TRUE(writeFile(QDir(cd).filePath(QStringLiteral("video/blue.avi")), colourClip(kVideo)));
    SampleProject project;
    project.header.Caption = QStringLiteral("Bare Disc");
    SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                       QStringLiteral("Bare Disc"), 400, 300);
    main.color = Colors::clWhite;
    TMLabel *label = SampleProject::label(QStringLiteral("Label1"), QStringLiteral("Open the sub page"), kLabelPlace);
    label->common.ClickAction = QStringLiteral("Show SubPage");
    label->common.Files = QStringLiteral("Sub Page");
    main.addObject(label);
    auto *image = new TMImage;
    image->setObjectName(QStringLiteral("Image1"));
    image->common.CommentName = QStringLiteral("Image1");
    TPictureValue picture;
    picture.setStored(StoredPicture{QStringLiteral("TPNGObject"), pngOf(kPicture)});
    image->SetPictureOut(picture);
    image->SetPicture(picture);
    image->setGeometry(kPicturePlace);
    main.addObject(image);
    auto *player = new TMMediaPlayer;
    player->setObjectName(QStringLiteral("MediaPlayer1"));
    player->common.CommentName = QStringLiteral("Film");
    player->SetFiles(QStringLiteral("\\video\\blue.avi"));
    player->SetVeriDede(true);
    player->setGeometry(kPlayerPlace);
    main.addObject(player);
    auto *browser = new TMPHtml;
    browser->setObjectName(QStringLiteral("Browser1"));
    browser->SetFiles(QStringLiteral("\\html\\index.htm"));
    browser->SetStyle(QStringLiteral("File"));
    browser->setGeometry(kBrowserPlace);
    main.addObject(browser);
    SamplePage &sub = project.addPage(QStringLiteral("Sub Page"), QStringLiteral("SubPage1"),
                                      QStringLiteral("Bare Sub Page"), 300, 200);
    sub.color = Colors::clYellow;
    // A bold Times New Roman text: a face that font configuration does not
    // scan, taken in when the page asks for it.
    TMLabel *subLabel = SampleProject::label(QStringLiteral("Label1"), QStringLiteral("The sub page"), kSubLabelPlace);
    TFontValue bold = subLabel->Font();
    bold.Name = QStringLiteral("Times New Roman");
    bold.Style = fsBold;
    subLabel->SetFont(bold);
    sub.addObject(subLabel);
    QString error;
    ASSERT_TRUE(project.write(cd, &error)) << error.toStdString();
}

// The designer (test build) beside the shipped player and the runtime's
// packs publishes the CD root as an ISO image.
void publishImage(const QString &designerFolder, const QString &cd, const QString &iso)
{
    const QString built = QStringLiteral(MENULOOM_TEST_BUILD_DIR "/Menuloom.exe");
    const QString designer = QDir(designerFolder).filePath(QStringLiteral("Menuloom.exe"));
    ASSERT_TRUE(QFile::copy(built, designer));
    QFile::setPermissions(designer, QFile::permissions(built));
    const QString shipped = QStringLiteral(MENULOOM_SHIPPED_DIR "/VeriDede.exe");
    ASSERT_TRUE(QFile::copy(shipped, QDir(designerFolder).filePath(QStringLiteral("VeriDede.exe"))));
    ASSERT_TRUE(QFile::link(QStringLiteral(MENULOOM_SHIPPED_DIR "/AutoRunPacks"),
                            QDir(designerFolder).filePath(QStringLiteral("AutoRunPacks"))));
    ASSERT_TRUE(writeFile(QDir(designerFolder).filePath(QStringLiteral("Menuloom.ini")),
                          "[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n"));
    const QString steps = QDir(designerFolder).filePath(QStringLiteral("steps.txt"));
    ASSERT_TRUE(writeFile(steps, "answer file " + iso.toUtf8() +
                                     "\n"
                                     "dialog PublishForm click Ok\n"
                                     "dialog CDWriter click Save Image ISO\n"
                                     "dialog CDWriter idle\n"
                                     "dialog CDWriter close\n"
                                     "command Publish1\n"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer"));
    env.insert(QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), steps);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(designerFolder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(designer, {});
    ASSERT_TRUE(p.waitForFinished(300000));
    const QString out = QString::fromUtf8(p.readAll());
    ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
    ASSERT_TRUE(out.contains(QStringLiteral("idle: yes"))) << out.toStdString();
    ASSERT_GT(QFileInfo(iso).size(), 0) << out.toStdString();
}

// The disc as saving lays it: "autorun.exe" the starter and the packs the
// pages need in "AutoRunRuntime", named by its "packs.list".
void expectPacks(const QString &disc)
{
    const QString runtime = QDir(disc).filePath(QStringLiteral("AutoRunRuntime"));
    QFile list(QDir(runtime).filePath(QStringLiteral("packs.list")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << "the published disc holds no packs.list";
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2 && words[1].endsWith(".pack")) {
            EXPECT_TRUE(QFileInfo(QDir(runtime).filePath(QString::fromUtf8(words[1]))).isFile())
                << words[1].toStdString();
        }
    }
    QFile exe(QDir(disc).filePath(QStringLiteral("autorun.exe")));
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exe.read(65536).contains("MENULOOM-AUTORUN-STARTER-1")) << "autorun.exe is not the starter";
}

// The player started from the disc in the base system, as "nobody" with
// `home` as its home, in a mount namespace of its own, so that /proc and
// /dev/shm of the base system go when it ends; with nothing of this
// machine's environment but the display. The base system has no sound
// server, and the player must not reach one of this machine's (the network
// is shared): the sound server it is told of is none. With `keyboard`, the
// X server's keyboard descriptions, which most machines with an X server
// have and the web engine reads from their fixed place, come with the
// display; without, the base system has none.
std::unique_ptr<QProcess> startPlayer(const QString &root, const QString &home, bool keyboard)
{
    const QString xkb = QStringLiteral("usr/share/X11/xkb");
    QString script = QStringLiteral("mount -t proc proc \"$0/proc\" && mount -t tmpfs -o mode=1777 tmpfs \"$0/dev/shm\" && ");
    if (keyboard) {
        QDir().mkpath(QDir(root).filePath(xkb));
        script += QStringLiteral("mount --bind /usr/share/X11/xkb \"$0/usr/share/X11/xkb\" && "
                                 "mount -o remount,bind,ro \"$0/usr/share/X11/xkb\" && ");
    }
    script += QStringLiteral(
        "exec chroot --userspec=65534:65534 \"$0\" /usr/bin/env -i DISPLAY=\"$1\" XAUTHORITY=/tmp/menuloom-xauthority "
        "HOME=\"$2\" PATH=/usr/bin:/bin PULSE_SERVER=unix:/tmp/menuloom-home/no-sound-server "
        "/media/disc/autorun.exe");
    auto player = std::make_unique<QProcess>();
    player->setProcessChannelMode(QProcess::MergedChannels);
    player->start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--"), QStringLiteral("sh"),
                                              QStringLiteral("-c"), script, root, qEnvironmentVariable("DISPLAY"),
                                              QStringLiteral("/") + QDir(root).relativeFilePath(home)});
    return player;
}

void stopPlayer(QProcess &player)
{
    player.terminate();
    if (!player.waitForFinished(10000)) {
        player.kill();
        player.waitForFinished();
    }
}

// A fresh home of its own, as a user who plays the disc for the first
// time has: no caches of an earlier run.
void freshHome(const QString &home)
{
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), home});
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_EQ(run(QStringLiteral("chown"), {QStringLiteral("65534:65534"), home}).exitCode, 0);
}

struct MainPageCounts {
    int label = 0, picture = 0, video = 0, browser = 0;
    bool shown(const QImage &shot) const
    {
        return count(shot, QRect(390, 290, 8, 8), kPageColour) > 0 && picture > 64 * 64 / 2 && video > 200 &&
               browser > 180 * 150 / 2 && label > 20;
    }
    std::string said() const
    {
        return "label's text " + std::to_string(label) + ", picture " + std::to_string(picture) + ", video " +
               std::to_string(video) + ", browser " + std::to_string(browser);
    }
};

MainPageCounts countsOf(const QImage &shot)
{
    return {count(shot, kLabelPlace, qRgb(0, 0, 0)), count(shot, kPicturePlace, kPicture),
            count(shot, kPlayerPlace, kVideo), count(shot, kBrowserPlace, kBrowser)};
}

// Waits until `wanted` main windows each show the whole main page (its
// colour, the label's text in the runtime's faces, the base system having
// no fonts, the picture, the video's frames and the browser's page); each
// window is raised before it is looked at, so that another one's pixels
// are never taken for its own. The windows found, and the last shot of
// each, in `shots`.
QList<Window> waitForMainPages(Display *display, const std::vector<QProcess *> &players, int wanted, QString *said,
                               QList<QImage> *shots, std::string *why)
{
    QElapsedTimer clock;
    clock.start();
    QList<Window> shown;
    while (clock.elapsed() < 120000) {
        bool running = true;
        for (QProcess *p : players) {
            p->waitForReadyRead(10);
            *said += QString::fromUtf8(p->readAll());
            running = running && p->state() == QProcess::Running;
        }
        if (!running)
            break;
        const QList<Window> windows = windowsTitled(display, QStringLiteral("Bare Disc"));
        shots->clear();
        shown.clear();
        *why = "windows: " + std::to_string(windows.size());
        for (Window w : windows) {
            XRaiseWindow(display, w);
            XSync(display, False);
            QThread::msleep(windows.size() > 1 ? 300 : 0);
            const QImage shot = grab(display, w);
            shots->append(shot);
            const MainPageCounts counts = countsOf(shot);
            *why += "; " + counts.said();
            if (!shot.isNull() && counts.shown(shot))
                shown << w;
        }
        if (shown.size() >= wanted)
            return shown;
        QThread::msleep(300);
    }
    return shown;
}

void playInBaseSystem(const QString &suite, const QString &iso)
{
    QString skip, error;
    const QString root = baseSystem(suite, &skip, &error);
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_FALSE(root.isEmpty()) << error.toStdString();
    // The disc of an earlier run goes; then none of our libraries is in
    // the base system.
    const QString disc = QDir(root).filePath(QStringLiteral("media/disc"));
    run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), disc});
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), disc});
    // So do the caches an earlier run unpacked (in the home, or in the
    // temporary folder where a home could not be written).
    for (const char *cache : {"tmp/menuloom-home", "tmp/menuloom-65534"})
        run(QStringLiteral("rm"), {QStringLiteral("-rf"), QDir(root).filePath(QString::fromLatin1(cache))});
    for (const char *library : {"libQt6Core.so.6", "libjpeg.so.62", "libX11.so.6"})
        ASSERT_TRUE(run(QStringLiteral("find"), {root, QStringLiteral("-name"), QString::fromLatin1(library)})
                        .all.trimmed()
                        .isEmpty())
            << library;
    // The base system has no keyboard descriptions of its own.
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), QDir(root).filePath(QStringLiteral("usr/share/X11/xkb"))});

    // The disc, extracted with its modes, read-only for everyone.
    const Run x = run(QStringLiteral("xorriso"), {QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-indev"),
                                                  iso, QStringLiteral("-extract"), QStringLiteral("/"), disc});
    ASSERT_EQ(x.exitCode, 0) << x.all.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectPacks(disc));
    ASSERT_TRUE(QFileInfo(QDir(disc).filePath(QStringLiteral("AutoRunRuntime/packs.list"))).isFile());
    ASSERT_EQ(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w,a+rX"), disc}).exitCode, 0);
    QDir().mkpath(QDir(root).filePath(QStringLiteral("dev/shm")));
    // The X server's cookie, for the other user.
    const QString cookie = QDir(root).filePath(QStringLiteral("tmp/menuloom-xauthority"));
    QFile::remove(cookie);
    const QString xauthority = qEnvironmentVariable("XAUTHORITY");
    if (!xauthority.isEmpty() && QFileInfo(xauthority).isFile()) {
        ASSERT_TRUE(QFile::copy(xauthority, cookie));
        QFile::setPermissions(cookie, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    Display *display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const QString shots = QStringLiteral(MENULOOM_BIN_DIR "/../screenshots/bare-system");
    QDir().mkpath(shots);
    const QString home = QDir(root).filePath(QStringLiteral("tmp/menuloom-home"));
    ASSERT_NO_FATAL_FAILURE(freshHome(home));

    // The first start: the main page, then the label's click shows the
    // sub page.
    {
        std::unique_ptr<QProcess> player = startPlayer(root, home, true);
        ASSERT_TRUE(player->waitForStarted(10000));
        QString said;
        QList<QImage> mainShots;
        std::string why;
        const QList<Window> shown = waitForMainPages(display, {player.get()}, 1, &said, &mainShots, &why);
        if (!mainShots.isEmpty())
            mainShots[0].save(QDir(shots).filePath(suite + QStringLiteral("-main.png")));
        EXPECT_EQ(shown.size(), 1) << "first start, main page: " << why << "\n" << said.toStdString();
        bool subShown = false;
        QImage subShot;
        if (!shown.isEmpty() && click(display, shown[0], kLabelPlace.center())) {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 30000 && player->state() == QProcess::Running) {
                subShot = grab(display, windowTitled(display, QStringLiteral("Bare Sub Page")));
                if (!subShot.isNull() && count(subShot, QRect(250, 150, 40, 40), kSubPage) > 1000 &&
                    count(subShot, kSubLabelPlace, qRgb(0, 0, 0)) > 20) {
                    subShown = true;
                    break;
                }
                QThread::msleep(200);
            }
        }
        said += QString::fromUtf8(player->readAll());
        if (!subShot.isNull())
            subShot.save(QDir(shots).filePath(suite + QStringLiteral("-sub.png")));
        EXPECT_TRUE(subShown) << "sub page: label's text " << count(subShot, kSubLabelPlace, qRgb(0, 0, 0)) << "\n"
                              << said.toStdString();
        stopPlayer(*player);
    }

    // What the first start unpacked: the three parts of one build, in the
    // home's cache.
    const QString cache = QDir(home).filePath(QStringLiteral(".cache/menuloom/runtime"));
    const QStringList builds = QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(builds.size(), 1) << builds.join(QLatin1Char(' ')).toStdString();
    const QString build = QDir(cache).filePath(builds[0]);
    QStringList stamps;
    for (const char *part : {"core", "media", "web"}) {
        const QString stamp = QDir(build).filePath(QString::fromLatin1(part) + QStringLiteral("/.menuloom-part"));
        EXPECT_TRUE(QFileInfo(stamp).isFile()) << stamp.toStdString();
        stamps << stamp;
    }
    auto stampTimes = [&stamps] {
        QList<qint64> times;
        for (const QString &stamp : stamps)
            times << QFileInfo(stamp).lastModified().toMSecsSinceEpoch();
        return times;
    };
    const QList<qint64> before = stampTimes();

    // The second start with the same home: the main page again, from the
    // cache; nothing is unpacked again.
    {
        std::unique_ptr<QProcess> player = startPlayer(root, home, true);
        ASSERT_TRUE(player->waitForStarted(10000));
        QString said;
        QList<QImage> mainShots;
        std::string why;
        const QList<Window> shown = waitForMainPages(display, {player.get()}, 1, &said, &mainShots, &why);
        EXPECT_EQ(shown.size(), 1) << "second start, main page: " << why << "\n" << said.toStdString();
        stopPlayer(*player);
    }
    EXPECT_EQ(stampTimes(), before);

    // Two players of the disc at once on a fresh home, on a machine
    // without keyboard descriptions: both make their cache at the same
    // time and both show their page, browser included.
    ASSERT_NO_FATAL_FAILURE(freshHome(home));
    {
        std::unique_ptr<QProcess> one = startPlayer(root, home, false);
        std::unique_ptr<QProcess> two = startPlayer(root, home, false);
        ASSERT_TRUE(one->waitForStarted(10000));
        ASSERT_TRUE(two->waitForStarted(10000));
        QString said;
        QList<QImage> mainShots;
        std::string why;
        const QList<Window> shown = waitForMainPages(display, {one.get(), two.get()}, 2, &said, &mainShots, &why);
        for (int i = 0; i < mainShots.size(); ++i)
            mainShots[i].save(QDir(shots).filePath(suite + QStringLiteral("-at-once-%1.png").arg(i + 1)));
        EXPECT_EQ(shown.size(), 2) << "two at once, without keyboard descriptions: " << why << "\n"
                                   << said.toStdString();
        stopPlayer(*one);
        stopPlayer(*two);
    }
    // One build folder, whole, and no temporary folder left.
    const auto names = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char(' '));
    };
    EXPECT_EQ(names(cache), builds.join(QLatin1Char(' ')));
    EXPECT_EQ(names(build), QStringLiteral(".used core gstreamer-registry.bin media web"));
    XCloseDisplay(display);

    // The extracted disc is as large as the image: it goes, the base
    // system stays for the next run.
    QThread::msleep(500);
    run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), disc});
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), disc});
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), home});
}

class BareSystem : public ::testing::TestWithParam<const char *> {};

TEST_P(BareSystem, APublishedDiscPlaysWithNoneOfOurLibrariesInstalled)
{
    if (qEnvironmentVariableIsEmpty("MENULOOM_BARE_SYSTEM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server and a base system: run through the bare-system entry of CTest";
    if (::geteuid() != 0)
        GTEST_SKIP() << "making and entering a base system needs root";
    if (run(QStringLiteral("debootstrap"), {QStringLiteral("--version")}).exitCode != 0)
        GTEST_SKIP() << "debootstrap is not installed";
    static QString iso;
    static QTemporaryDir work;
    if (iso.isEmpty()) {
        ASSERT_TRUE(work.isValid());
        const QString cd = QDir(work.path()).filePath(QStringLiteral("Bare Disc"));
        ASSERT_TRUE(QDir().mkpath(cd));
        const QString designer = QDir(work.path()).filePath(QStringLiteral("designer"));
        ASSERT_TRUE(QDir().mkpath(designer));
        ASSERT_NO_FATAL_FAILURE(writeMenu(cd));
        const QString image = QDir(work.path()).filePath(QStringLiteral("bare-disc.iso"));
        ASSERT_NO_FATAL_FAILURE(publishImage(designer, cd, image));
        iso = image;
    }
    playInBaseSystem(QString::fromLatin1(GetParam()), iso);
}

INSTANTIATE_TEST_SUITE_P(Debian, BareSystem, ::testing::Values("bookworm", "trixie"));

} // namespace
