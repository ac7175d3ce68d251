// A published disc plays on a machine that has none of our libraries: the
// designer publishes an ISO image of a menu with a label, a picture, a sub
// page, a media player with a video and a browser; the image is extracted
// into a bare Debian base system (made once per run with debootstrap from
// the registry the package script uses) and its "autorun.exe" is started
// there as a user other than root, on a read-only disc, on this test's X
// server. The pages, the video's frames and the browser's page are looked
// for in the windows' pixels.
#include "AviSamples.h"

#include "sample/SampleProject.h"
#include "objects/MyHtml.h"
#include "objects/MyImage.h"
#include "objects/MyMediaPlayer.h"
#include "objects/ObjectClasses.h"
#include "platform/Picture.h"

#include <QBuffer>
#include <QDir>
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

#include <functional>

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

Window windowTitled(Display *display, const QString &title)
{
    QList<QPair<Window, QString>> all;
    windowsBelow(display, DefaultRootWindow(display), &all);
    for (const auto &w : all) {
        XWindowAttributes a{};
        if (w.second == title && XGetWindowAttributes(display, w.first, &a) && a.map_state == IsViewable)
            return w.first;
    }
    return 0;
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

// The designer (test build) beside the shipped player and the runtime
// publishes the CD root as an ISO image.
void publishImage(const QString &designerFolder, const QString &cd, const QString &iso)
{
    const QString built = QStringLiteral(MENULOOM_TEST_BUILD_DIR "/Menuloom.exe");
    const QString designer = QDir(designerFolder).filePath(QStringLiteral("Menuloom.exe"));
    ASSERT_TRUE(QFile::copy(built, designer));
    QFile::setPermissions(designer, QFile::permissions(built));
    const QString shipped = QStringLiteral(MENULOOM_SHIPPED_DIR "/VeriDede.exe");
    ASSERT_TRUE(QFile::copy(shipped, QDir(designerFolder).filePath(QStringLiteral("VeriDede.exe"))));
    ASSERT_TRUE(QFile::link(QStringLiteral(MENULOOM_SHIPPED_DIR "/AutoRunRuntime"),
                            QDir(designerFolder).filePath(QStringLiteral("AutoRunRuntime"))));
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
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), disc});
    for (const char *library : {"libQt6Core.so.6", "libjpeg.so.62", "libX11.so.6"})
        ASSERT_TRUE(run(QStringLiteral("find"), {root, QStringLiteral("-name"), QString::fromLatin1(library)})
                        .all.trimmed()
                        .isEmpty())
            << library;

    // The disc, extracted with its modes, read-only for everyone.
    const Run x = run(QStringLiteral("xorriso"), {QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-indev"),
                                                  iso, QStringLiteral("-extract"), QStringLiteral("/"), disc});
    ASSERT_EQ(x.exitCode, 0) << x.all.toStdString();
    ASSERT_TRUE(QFileInfo(QDir(disc).filePath(QStringLiteral("AutoRunRuntime/web.list"))).exists() ||
                QFileInfo(QDir(disc).filePath(QStringLiteral("AutoRunRuntime/lib"))).isDir());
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

    // A home of its own for each run, as a user who plays the disc for the
    // first time has: no caches of an earlier run.
    const QString home = QDir(root).filePath(QStringLiteral("tmp/menuloom-home"));
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), home});
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_EQ(run(QStringLiteral("chown"), {QStringLiteral("65534:65534"), home}).exitCode, 0);

    // In a mount namespace of its own, so that /proc and /dev/shm of the
    // base system go when it ends; the player as "nobody", with nothing of
    // this machine's environment but the display. The base system has no
    // sound server, and the player must not reach one of this machine's
    // (the network is shared): the sound server it is told of is none. The
    // X server's keyboard descriptions, which every machine with an X
    // server has and the web engine reads from their fixed place, come with
    // the display.
    QDir().mkpath(QDir(root).filePath(QStringLiteral("usr/share/X11/xkb")));
    const QString script = QStringLiteral(
        "mount -t proc proc \"$0/proc\" && mount -t tmpfs -o mode=1777 tmpfs \"$0/dev/shm\" && "
        "mount --bind /usr/share/X11/xkb \"$0/usr/share/X11/xkb\" && "
        "mount -o remount,bind,ro \"$0/usr/share/X11/xkb\" && "
        "exec chroot --userspec=65534:65534 \"$0\" /usr/bin/env -i DISPLAY=\"$1\" XAUTHORITY=/tmp/menuloom-xauthority "
        "HOME=/tmp/menuloom-home PATH=/usr/bin:/bin PULSE_SERVER=unix:/tmp/menuloom-home/no-sound-server "
        "/media/disc/autorun.exe");
    QProcess player;
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--"), QStringLiteral("sh"),
                                             QStringLiteral("-c"), script, root, qEnvironmentVariable("DISPLAY")});
    ASSERT_TRUE(player.waitForStarted(10000));
    auto output = [&player] {
        player.waitForReadyRead(10);
        return QString::fromUtf8(player.readAll());
    };
    QString said;

    Display *display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const QString shots = QStringLiteral(MENULOOM_BIN_DIR "/../screenshots/bare-system");
    QDir().mkpath(shots);

    // The main page: its colour, the label's text (in the runtime's faces:
    // the base system has no fonts), the picture, the video's frames and
    // the browser's page.
    QImage mainShot;
    bool mainShown = false;
    QElapsedTimer clock;
    clock.start();
    Window mainWindow = 0;
    while (clock.elapsed() < 120000 && player.state() == QProcess::Running) {
        said += output();
        mainWindow = windowTitled(display, QStringLiteral("Bare Disc"));
        mainShot = grab(display, mainWindow);
        if (!mainShot.isNull() && count(mainShot, QRect(390, 290, 8, 8), kPageColour) > 0 &&
            count(mainShot, kPicturePlace, kPicture) > 64 * 64 / 2 &&
            count(mainShot, kPlayerPlace, kVideo) > 200 &&
            count(mainShot, kBrowserPlace, kBrowser) > 180 * 150 / 2 &&
            count(mainShot, kLabelPlace, qRgb(0, 0, 0)) > 20) {
            mainShown = true;
            break;
        }
        QThread::msleep(300);
    }
    said += output();
    if (!mainShot.isNull())
        mainShot.save(QDir(shots).filePath(suite + QStringLiteral("-main.png")));
    EXPECT_TRUE(mainShown) << "main page: label's text " << count(mainShot, kLabelPlace, qRgb(0, 0, 0))
                           << ", picture " << count(mainShot, kPicturePlace, kPicture) << ", video "
                           << count(mainShot, kPlayerPlace, kVideo) << ", browser "
                           << count(mainShot, kBrowserPlace, kBrowser) << "\n"
                           << said.toStdString();

    // The label's click shows the sub page.
    bool subShown = false;
    QImage subShot;
    if (mainWindow && click(display, mainWindow, kLabelPlace.center())) {
        clock.restart();
        while (clock.elapsed() < 30000 && player.state() == QProcess::Running) {
            subShot = grab(display, windowTitled(display, QStringLiteral("Bare Sub Page")));
            if (!subShot.isNull() && count(subShot, QRect(250, 150, 40, 40), kSubPage) > 1000 &&
                count(subShot, kSubLabelPlace, qRgb(0, 0, 0)) > 20) {
                subShown = true;
                break;
            }
            QThread::msleep(200);
        }
    }
    said += output();
    if (!subShot.isNull())
        subShot.save(QDir(shots).filePath(suite + QStringLiteral("-sub.png")));
    EXPECT_TRUE(subShown) << "sub page: label's text " << count(subShot, kSubLabelPlace, qRgb(0, 0, 0)) << "\n"
                          << said.toStdString();
    XCloseDisplay(display);

    player.terminate();
    if (!player.waitForFinished(10000)) {
        player.kill();
        player.waitForFinished();
    }
    // The extracted disc is as large as the image: it goes, the base
    // system stays for the next run.
    QThread::msleep(500);
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), disc});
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
