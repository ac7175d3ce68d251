// Published discs play on a machine that has none of our libraries: the
// designer publishes ISO images of a menu of every kind (a label, a
// picture, a sub page, a media player with a video and a browser), of
// menus whose live objects are browsers alone (one showing a page of the
// disc whose script asks for ICU's data, one a site over https), a Flash
// movie alone or a media player alone, and of its own sample CD root, with
// the starter and the packs its save lays. Each image is extracted into bare
// Debian base systems (made once per run with debootstrap from the
// registry the package script uses) and its "autorun.exe" is started there
// as a user other than root, on a read-only disc, on this test's X server.
// The disc of every kind plays a first start (a fresh home: the starter and
// the player unpack their packs), a second start with the same home
// (nothing unpacked again), and two players started at once on a fresh home
// of a machine without the X keyboard descriptions, on all processors and
// on two; the other discs play each on a fresh home of its own, all at
// once, from the parts of the runtime they carry alone. The pages, the
// video's frames, the browser's page and the movie are looked for in the
// windows' pixels.
#include "AviSamples.h"
#include "DiscPlayers.h"
#include "SwfSamples.h"

#include "sample/SampleProject.h"
#include "objects/MyFlash.h"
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
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

const QRgb kPageColour = qRgb(255, 255, 255);
const QRgb kPicture = qRgb(0, 160, 0);
const QRgb kVideo = qRgb(0, 0, 255);
const QRgb kBrowser = qRgb(255, 0, 0);
const QRgb kSubPage = qRgb(255, 255, 0);
const QRgb kText = qRgb(0, 0, 0);
const QRgb kStage = qRgb(255, 0, 0);
const QRgb kMovieShape = qRgb(0, 255, 0);
const QRect kPicturePlace(300, 20, 64, 64);
const QRect kPlayerPlace(20, 130, 160, 150);
const QRect kBrowserPlace(200, 130, 180, 150);
const QRect kMoviePlace(200, 130, 120, 100);
const QRect kLabelPlace(20, 20, 200, 40);
const QRect kSubLabelPlace(20, 20, 200, 30);

// What a page shows: at least `least` pixels of `colour` in `place`.
struct Look {
    const char *what;
    QRect place;
    QRgb colour;
    int least;
};

// A published disc: its folder in the base system, the main page's title,
// what that page shows once its objects run, the parts of the runtime it
// carries and those its player must make for that page.
struct Disc {
    QString folder;
    QString title;
    QList<Look> looks;
    QStringList parts;
    QStringList needs;
    QString iso;
};

// How many pixels of each look a shot has, and whether all are there.
bool shows(const Disc &disc, const QImage &shot, std::string *said)
{
    bool all = !shot.isNull();
    for (const Look &look : disc.looks) {
        const int n = count(shot, look.place, look.colour);
        *said += std::string(look.what) + " " + std::to_string(n) + " ";
        all = all && n >= look.least;
    }
    return all;
}

TMPHtml *browserOf(const char *page)
{
    auto *browser = new TMPHtml;
    browser->setObjectName(QStringLiteral("Browser1"));
    browser->SetFiles(QString::fromLatin1(page));
    browser->SetStyle(QStringLiteral("File"));
    browser->setGeometry(kBrowserPlace);
    return browser;
}

TMMediaPlayer *filmPlayer()
{
    auto *player = new TMMediaPlayer;
    player->setObjectName(QStringLiteral("MediaPlayer1"));
    player->common.CommentName = QStringLiteral("Film");
    player->SetFiles(QStringLiteral("\\video\\blue.avi"));
    player->SetVeriDede(true);
    player->setGeometry(kPlayerPlace);
    return player;
}

const QList<Look> kMenuText{{"label's text", kLabelPlace, kText, 21}};

// The disc of every kind: a label, a picture, a sub page, a media player
// with a video and a browser.
Disc everyKind(const QString &cd)
{
    Disc disc{QStringLiteral("disc"), QStringLiteral("Bare Disc"),
              kMenuText + QList<Look>{{"page", QRect(390, 290, 8, 8), kPageColour, 1},
                                      {"picture", kPicturePlace, kPicture, 64 * 64 / 2},
                                      {"video", kPlayerPlace, kVideo, 201},
                                      {"browser", kBrowserPlace, kBrowser, 180 * 150 / 2}},
              {QStringLiteral("core"), QStringLiteral("media"), QStringLiteral("web")},
              {QStringLiteral("core"), QStringLiteral("media"), QStringLiteral("web")},
              {}};
    registerObjectClasses();
    EXPECT_TRUE(writeFile(QDir(cd).filePath(QStringLiteral("html/index.htm")),
                          "<html><body style='margin:0;background:#ff0000'><p>Menu page</p></body></html>"));
    EXPECT_TRUE(writeFile(QDir(cd).filePath(QStringLiteral("video/blue.avi")), colourClip(kVideo)));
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
    main.addObject(filmPlayer());
    main.addObject(browserOf("\\html\\index.htm"));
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
    if (!project.write(cd, &error))
        ADD_FAILURE() << error.toStdString();
    return disc;
}

// A disc whose live objects are all of one kind (`live`: browsers, a Flash
// movie or a media player) beside a label: its player makes the one part
// those objects need, and no other.
Disc liveObjectsOfOneKind(const QString &cd, const QString &folder, const QString &title,
                          const QList<QWidget *> &live, const QList<Look> &looks, const QString &part)
{
    registerObjectClasses();
    SampleProject project;
    project.header.Caption = title;
    SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"), title, 400, 300);
    main.color = Colors::clWhite;
    main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("One kind only"),
                                        kLabelPlace));
    for (QWidget *object : live)
        main.addObject(object);
    QString error;
    if (!project.write(cd, &error))
        ADD_FAILURE() << error.toStdString();
    return {folder, title, kMenuText + looks, {QStringLiteral("core"), part}, {QStringLiteral("core"), part}, {}};
}

// A page on the disc whose script asks the engine for what ICU's data
// holds beyond what the core's copy keeps: word breaks, collation, the
// names of months, time zones, currencies and languages. Its background
// turns red only when every answer is right; otherwise it names the wrong
// ones on white.
const char kIcuPage[] = R"(<html><body style='margin:0;background:#ffffff'><p id='said'>Not run</p><script>
var wrong = [];
function check(name, answer, right) { try { if (answer() !== right) wrong.push(name); } catch (e) { wrong.push(name + ': ' + e); } }
check('words', function () { return new Intl.Segmenter('en', {granularity: 'word'}).segment('two words')[Symbol.iterator]().next().value.segment; }, 'two');
check('collation', function () { return ['z', '\u00e4'].sort(new Intl.Collator('de').compare).join(''); }, '\u00e4z');
check('month', function () { return new Date(Date.UTC(2020, 0, 15)).toLocaleDateString('de-DE', {timeZone: 'UTC', month: 'long'}); }, 'Januar');
check('time zone', function () { return /Eastern/.test(new Intl.DateTimeFormat('en-US', {timeZone: 'America/New_York', timeZoneName: 'long'}).format(0)); }, true);
check('currency', function () { return new Intl.NumberFormat('en-US', {style: 'currency', currency: 'EUR'}).format(1); }, '\u20ac1.00');
check('language', function () { return new Intl.DisplayNames(['en'], {type: 'language'}).of('de'); }, 'German');
document.getElementById('said').textContent = wrong.length ? 'Wrong: ' + wrong.join(', ') : 'ICU answers';
if (!wrong.length) document.body.style.background = '#ff0000';
</script></body></html>)";

// The page that the https server serves.
const char kSecurePage[] = "<html><body style='margin:0;background:#ff00ff'><p>Over https</p></body></html>";
const QRgb kSecure = qRgb(255, 0, 255);
const QRect kSecurePlace(20, 130, 160, 150);

// Browsers alone: one showing a page of the disc that uses ICU's data, one
// a web site over https (`secure`), whose certificate NSS checks.
Disc browsersOnly(const QString &cd, const QString &secure)
{
    EXPECT_TRUE(writeFile(QDir(cd).filePath(QStringLiteral("html/index.htm")), kIcuPage));
    TMPHtml *site = browserOf("");
    site->setObjectName(QStringLiteral("Browser2"));
    site->SetStyle(QStringLiteral("WebSite"));
    site->SetFiles(secure);
    site->setGeometry(kSecurePlace);
    return liveObjectsOfOneKind(cd, QStringLiteral("browser"), QStringLiteral("Browser Disc"),
                                {browserOf("\\html\\index.htm"), site},
                                {{"disc's page", kBrowserPlace, kBrowser, 180 * 150 / 2},
                                 {"https page", kSecurePlace, kSecure, 160 * 150 / 2}},
                                QStringLiteral("web"));
}

Disc flashOnly(const QString &cd)
{
    EXPECT_TRUE(writeFile(QDir(cd).filePath(QStringLiteral("movies/intro.swf")),
                          swfsample::redWithGreen(kMoviePlace.width(), kMoviePlace.height())));
    auto *flash = new TMPFlash;
    flash->setObjectName(QStringLiteral("Flash1"));
    flash->SetMovie(QStringLiteral("\\movies\\intro.swf"));
    flash->SetLoop(true);
    flash->setGeometry(kMoviePlace);
    // The movie's red stage round its green rectangle (a quarter of it).
    return liveObjectsOfOneKind(cd, QStringLiteral("flash"), QStringLiteral("Flash Disc"), {flash},
                         {{"movie's stage", kMoviePlace, kStage, 120 * 100 / 2},
                          {"movie's rectangle", kMoviePlace, kMovieShape, 120 * 100 / 8}},
                         QStringLiteral("web"));
}

Disc filmOnly(const QString &cd)
{
    EXPECT_TRUE(writeFile(QDir(cd).filePath(QStringLiteral("video/blue.avi")), colourClip(kVideo)));
    return liveObjectsOfOneKind(cd, QStringLiteral("film"), QStringLiteral("Film Disc"), {filmPlayer()},
                         {{"video", kPlayerPlace, kVideo, 201}}, QStringLiteral("media"));
}

// The designer's own sample CD root, as the build lays it beside the
// designer: its main page, with its title and text in the runtime's faces,
// comes after a splash page of two seconds. Its buttons' sounds, which
// play when they are pointed at, bring the media part.
Disc designersSample(const QString &cd)
{
    EXPECT_EQ(run(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral(MENULOOM_SHIPPED_DIR "/CDROM/."), cd})
                  .exitCode,
              0);
    return {QStringLiteral("sample"),
            QStringLiteral("Menuloom Sample Disc"),
            {{"title", QRect(190, 48, 420, 60), qRgb(255, 255, 255), 200},
             {"text", QRect(194, 112, 400, 48), qRgb(0xd0, 0xf0, 0xff), 100}},
            {QStringLiteral("core"), QStringLiteral("media")},
            {QStringLiteral("core")},
            {}};
}

// The designer (test build) beside the shipped player and the runtime's
// packs publishes the CD root as an ISO image: the save lays the starter
// and the packs the pages need, the burner writes the image.
void publishImage(const QString &designerFolder, const QString &cd, const QString &iso)
{
    const QString built = QStringLiteral(MENULOOM_TEST_BUILD_DIR "/Menuloom.exe");
    const QString designer = QDir(designerFolder).filePath(QStringLiteral("Menuloom.exe"));
    if (!QFileInfo::exists(designer)) {
        ASSERT_TRUE(QFile::copy(built, designer));
        QFile::setPermissions(designer, QFile::permissions(built));
        const QString shipped = QStringLiteral(MENULOOM_SHIPPED_DIR "/VeriDede.exe");
        ASSERT_TRUE(QFile::copy(shipped, QDir(designerFolder).filePath(QStringLiteral("VeriDede.exe"))));
        ASSERT_TRUE(QFile::link(QStringLiteral(MENULOOM_SHIPPED_DIR "/AutoRunPacks"),
                                QDir(designerFolder).filePath(QStringLiteral("AutoRunPacks"))));
    }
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

// The parts a disc's "packs.list" names, each pack there beside it;
// "autorun.exe" is the starter.
QStringList packedParts(const QString &disc)
{
    const QString runtime = QDir(disc).filePath(QStringLiteral("AutoRunRuntime"));
    QFile list(QDir(runtime).filePath(QStringLiteral("packs.list")));
    if (!list.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the published disc holds no packs.list: " << disc.toStdString();
        return {};
    }
    QStringList parts;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2 && words[1].endsWith(".pack")) {
            parts << QString::fromUtf8(words[0]);
            EXPECT_TRUE(QFileInfo(QDir(runtime).filePath(QString::fromUtf8(words[1]))).isFile())
                << words[1].toStdString();
        }
    }
    QFile exe(QDir(disc).filePath(QStringLiteral("autorun.exe")));
    EXPECT_TRUE(exe.open(QIODevice::ReadOnly) && exe.read(65536).contains("MENULOOM-AUTORUN-STARTER-1"))
        << "autorun.exe is not the starter";
    parts.sort();
    return parts;
}

// The player started from the disc in `folder` of the base system's
// /media, as "nobody" with `home` as its home, in a mount namespace of its
// own, so that /proc and /dev/shm of the base system go when it ends; with
// nothing of this machine's environment but the display. The base system
// has no sound server, and the player must not reach one of this
// machine's (the network is shared): the sound server it is told of is
// none. With `keyboard`, the X server's keyboard descriptions, which most
// machines with an X server have and the web engine reads from their fixed
// place, come with the display; without, the base system has none. With
// `twoCores`, the player and every process it starts run on the first two
// processors only, as on a small machine.
std::unique_ptr<QProcess> startPlayer(const QString &root, const QString &folder, const QString &home, bool keyboard,
                                      bool twoCores = false)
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
        "\"/media/$3/autorun.exe\"");
    QStringList arguments{QStringLiteral("--mount"), QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                          script, root, qEnvironmentVariable("DISPLAY"),
                          QStringLiteral("/") + QDir(root).relativeFilePath(home), folder};
    QString program = QStringLiteral("unshare");
    if (twoCores) {
        arguments = QStringList{QStringLiteral("-c"), QStringLiteral("0,1"), program} + arguments;
        program = QStringLiteral("taskset");
    }
    auto player = std::make_unique<QProcess>();
    player->setProcessChannelMode(QProcess::MergedChannels);
    player->start(program, arguments);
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

// Players of discs and how many main windows each disc's players must
// show; what they said, what was seen of their windows.
struct Watch {
    Watch(const Disc *d, std::vector<QProcess *> p, int w = 1) : disc(d), players(std::move(p)), wanted(w) {}
    const Disc *disc;
    std::vector<QProcess *> players;
    int wanted;
    QList<Window> shown;
    QList<QImage> shots;
    QString said;
    std::string why;
    bool ended = false;
};

// Waits until each watch's players show `wanted` main windows of its disc
// with everything their page shows (its objects running, the label's text
// in the runtime's faces, the base system having no fonts); each window is
// raised before it is looked at, so that another one's pixels are never
// taken for its own.
void waitForMainPages(Display *display, std::vector<Watch *> watches)
{
    QElapsedTimer clock;
    clock.start();
    int windowCount = 0;
    for (Watch *w : watches)
        windowCount += w->wanted;
    while (clock.elapsed() < 120000) {
        // Done when each watch shows its pages or has a player that ended
        // (which then shows what it last showed).
        bool done = true;
        for (Watch *w : watches) {
            bool running = true;
            for (QProcess *p : w->players) {
                p->waitForReadyRead(10);
                w->said += QString::fromUtf8(p->readAll());
                running = running && p->state() == QProcess::Running;
            }
            if (w->shown.size() >= w->wanted)
                continue;
            if (!running) {
                if (!w->ended)
                    w->why += "; a player ended";
                w->ended = true;
                continue;
            }
            const QList<Window> windows = serverwindows::allViewableTitled(display, w->disc->title);
            w->shots.clear();
            w->shown.clear();
            w->why = "windows: " + std::to_string(windows.size());
            for (Window window : windows) {
                XRaiseWindow(display, window);
                XSync(display, False);
                QThread::msleep(windowCount > 1 ? 300 : 0);
                const QImage shot = serverwindows::wholeWindow(display, window);
                w->shots.append(shot);
                w->why += "; ";
                if (shows(*w->disc, shot, &w->why))
                    w->shown << window;
            }
            done = done && w->shown.size() >= w->wanted;
        }
        if (done)
            return;
        QThread::msleep(300);
    }
}

void saveShots(const Watch &w, const QString &name)
{
    const QString shots = QStringLiteral(MENULOOM_BIN_DIR "/../screenshots/bare-system");
    QDir().mkpath(shots);
    for (int i = 0; i < w.shots.size(); ++i)
        w.shots[i].save(QDir(shots).filePath(w.shots.size() == 1 ? name + QStringLiteral(".png")
                                                                   : name + QStringLiteral("-%1.png").arg(i + 1)));
}

// A web site over https on this machine, which the base systems share
// with it: a certificate for 127.0.0.1 from an authority of the test's
// own, and openssl's server, which serves the page from a folder.
struct SecureSite {
    QString folder;
    QString authority; // the authority's certificate
    quint16 port = 0;
    QString url() const { return QStringLiteral("https://127.0.0.1:%1/index.html").arg(port); }
};

QString makeSecureSite(const QString &folder, SecureSite *site)
{
    site->folder = folder;
    site->authority = QDir(folder).filePath(QStringLiteral("authority.pem"));
    const auto at = [&folder](const char *name) { return QDir(folder).filePath(QString::fromLatin1(name)); };
    if (!writeFile(at("site.ext"), "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n"
                                   "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n") ||
        !writeFile(at("www/index.html"), kSecurePage))
        return QStringLiteral("the site's files could not be written");
    const QList<QStringList> steps{
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
         QStringLiteral("-nodes"), QStringLiteral("-keyout"), at("authority.key"), QStringLiteral("-out"),
         site->authority, QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
         QStringLiteral("/CN=Menuloom Test Authority"), QStringLiteral("-addext"),
         QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
         QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
        {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), at("site.key"), QStringLiteral("-out"), at("site.csr"), QStringLiteral("-subj"),
         QStringLiteral("/CN=127.0.0.1")},
        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), at("site.csr"), QStringLiteral("-CA"),
         site->authority, QStringLiteral("-CAkey"), at("authority.key"), QStringLiteral("-CAcreateserial"),
         QStringLiteral("-out"), at("site.pem"), QStringLiteral("-days"), QStringLiteral("30"),
         QStringLiteral("-extfile"), at("site.ext")}};
    for (const QStringList &step : steps) {
        const Run r = run(QStringLiteral("openssl"), step, 60000, folder);
        if (r.exitCode != 0)
            return QStringLiteral("openssl %1: %2").arg(step.join(QLatin1Char(' ')), r.all);
    }
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return QStringLiteral("no free port for the https site");
    site->port = probe.serverPort();
    return {};
}

// The site served while the returned server runs.
std::unique_ptr<QProcess> serve(const SecureSite &site, QString *error)
{
    auto server = std::make_unique<QProcess>();
    server->setWorkingDirectory(QDir(site.folder).filePath(QStringLiteral("www")));
    server->setProcessChannelMode(QProcess::MergedChannels);
    server->start(QStringLiteral("openssl"),
                  {QStringLiteral("s_server"), QStringLiteral("-accept"),
                   QStringLiteral("127.0.0.1:%1").arg(site.port), QStringLiteral("-cert"),
                   QDir(site.folder).filePath(QStringLiteral("site.pem")), QStringLiteral("-key"),
                   QDir(site.folder).filePath(QStringLiteral("site.key")), QStringLiteral("-WWW"),
                   QStringLiteral("-quiet")});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000 && server->state() != QProcess::NotRunning) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, site.port);
        if (probe.waitForConnected(500))
            return server;
        QThread::msleep(100);
    }
    server->waitForFinished(100);
    *error = QStringLiteral("the https site does not answer: ") + QString::fromUtf8(server->readAll());
    return {};
}

// The user of `home` trusts the site's authority, as one who added it to
// the store of trusted certificates in the home (NSS's database, which
// the web engine reads).
void trustAuthority(const QString &home, const SecureSite &site)
{
    const QString store = QStringLiteral("sql:") + QDir(home).filePath(QStringLiteral(".pki/nssdb"));
    ASSERT_TRUE(QDir().mkpath(QDir(home).filePath(QStringLiteral(".pki/nssdb"))));
    const Run made = run(QStringLiteral("certutil"), {QStringLiteral("-N"), QStringLiteral("-d"), store,
                                                      QStringLiteral("--empty-password")});
    ASSERT_EQ(made.exitCode, 0) << made.all.toStdString();
    const Run added = run(QStringLiteral("certutil"),
                          {QStringLiteral("-A"), QStringLiteral("-d"), store, QStringLiteral("-n"),
                           QStringLiteral("Menuloom Test Authority"), QStringLiteral("-t"), QStringLiteral("C,,"),
                           QStringLiteral("-i"), site.authority});
    ASSERT_EQ(added.exitCode, 0) << added.all.toStdString();
    ASSERT_EQ(run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"),
                                            QDir(home).filePath(QStringLiteral(".pki"))})
                  .exitCode,
              0);
}

// The discs, each published once by the designer for every base system,
// and the https site of the browsers' disc.
struct Discs {
    QTemporaryDir work;
    std::vector<Disc> all;
    SecureSite site;
    QString error;
};

Discs &publishedDiscs()
{
    static Discs discs;
    if (!discs.all.empty() || !discs.error.isEmpty())
        return discs;
    if (!discs.work.isValid()) {
        discs.error = QStringLiteral("no temporary folder");
        return discs;
    }
    discs.error = makeSecureSite(QDir(discs.work.path()).filePath(QStringLiteral("site")), &discs.site);
    if (!discs.error.isEmpty())
        return discs;
    const QString designer = QDir(discs.work.path()).filePath(QStringLiteral("designer"));
    QDir().mkpath(designer);
    const QString secure = discs.site.url();
    const std::vector<std::pair<const char *, std::function<Disc(const QString &)>>> makers{
        {"Bare Disc", everyKind},
        {"Browser Disc", [&secure](const QString &cd) { return browsersOnly(cd, secure); }},
        {"Flash Disc", flashOnly},
        {"Film Disc", filmOnly},
        {"CDROM", designersSample}};
    std::vector<Disc> made;
    for (const auto &[name, make] : makers) {
        const QString cd = QDir(discs.work.path()).filePath(QString::fromLatin1(name));
        QDir().mkpath(cd);
        Disc disc = make(cd);
        disc.iso = QDir(discs.work.path()).filePath(disc.folder + QStringLiteral(".iso"));
        publishImage(designer, cd, disc.iso);
        if (::testing::Test::HasFatalFailure() || !QFileInfo(disc.iso).isFile()) {
            discs.error = QStringLiteral("the %1 was not published").arg(QString::fromLatin1(name));
            return discs;
        }
        made.push_back(disc);
    }
    discs.all = made;
    return discs;
}

const Disc &discNamed(const QString &folder)
{
    for (const Disc &d : publishedDiscs().all)
        if (d.folder == folder)
            return d;
    static const Disc none;
    return none;
}

// The entries of a folder, hidden ones included, sorted.
QString names(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
        .join(QLatin1Char(' '));
}

// What a disc's players left in the cache of their home: one build folder
// and nothing else beside it; in it, the parts the disc's page needs, each
// whole, and no part the disc does not carry.
void expectCached(const QString &cache, const Disc &disc, const QString &what)
{
    const QStringList builds = QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(builds.size(), 1) << what.toStdString() << ": " << names(cache).toStdString();
    EXPECT_EQ(names(cache), builds[0]) << what.toStdString();
    const QDir build(QDir(cache).filePath(builds[0]));
    const QString made = names(build.path());
    for (const QString &part : disc.needs)
        EXPECT_TRUE(QFileInfo(build.filePath(part + QStringLiteral("/.menuloom-part"))).isFile())
            << what.toStdString() << ": no " << part.toStdString() << " part in " << made.toStdString();
    QStringList allowed = disc.parts;
    allowed << QStringLiteral(".used");
    if (disc.parts.contains(QStringLiteral("media")))
        allowed << QStringLiteral("gstreamer-registry.bin");
    for (const QString &name : build.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_TRUE(allowed.contains(name)) << what.toStdString() << ": " << name.toStdString() << " in "
                                            << made.toStdString();
}

// The base system's /dev/shm, and the X server's cookie for its user.
void giveDisplay(const QString &root)
{
    QDir().mkpath(QDir(root).filePath(QStringLiteral("dev/shm")));
    const QString cookie = QDir(root).filePath(QStringLiteral("tmp/menuloom-xauthority"));
    QFile::remove(cookie);
    const QString xauthority = qEnvironmentVariable("XAUTHORITY");
    if (!xauthority.isEmpty() && QFileInfo(xauthority).isFile()) {
        ASSERT_TRUE(QFile::copy(xauthority, cookie));
        QFile::setPermissions(cookie, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
}

void playInBaseSystem(const QString &suite)
{
    QString skip, error;
    const QString root = baseSystem(suite, &skip, &error);
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_FALSE(root.isEmpty()) << error.toStdString();
    const Discs &discs = publishedDiscs();
    ASSERT_TRUE(discs.error.isEmpty()) << discs.error.toStdString();
    // The discs of an earlier run go; then none of our libraries is in the
    // base system.
    const QString media = QDir(root).filePath(QStringLiteral("media"));
    run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), media});
    for (const QString &old : QDir(media).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        run(QStringLiteral("rm"), {QStringLiteral("-rf"), QDir(media).filePath(old)});
    // So do the caches an earlier run unpacked (in the homes, or in the
    // temporary folder where a home could not be written).
    for (const char *cache : {"tmp/menuloom-home", "tmp/menuloom-homes", "tmp/menuloom-65534"})
        run(QStringLiteral("rm"), {QStringLiteral("-rf"), QDir(root).filePath(QString::fromLatin1(cache))});
    for (const char *library : {"libQt6Core.so.6", "libjpeg.so.62", "libX11.so.6", "libopus.so.0", "libxml2.so.2"})
        ASSERT_TRUE(run(QStringLiteral("find"), {root, QStringLiteral("-name"), QString::fromLatin1(library)})
                        .all.trimmed()
                        .isEmpty())
            << library;
    // The base system has no keyboard descriptions of its own.
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), QDir(root).filePath(QStringLiteral("usr/share/X11/xkb"))});

    // Each disc, extracted with its modes, read-only for everyone, carrying
    // the packs of the parts its pages need and no other.
    for (const Disc &disc : discs.all) {
        const QString folder = QDir(media).filePath(disc.folder);
        const Run x = run(QStringLiteral("xorriso"), {QStringLiteral("-osirrox"), QStringLiteral("on"),
                                                      QStringLiteral("-indev"), disc.iso, QStringLiteral("-extract"),
                                                      QStringLiteral("/"), folder});
        ASSERT_EQ(x.exitCode, 0) << x.all.toStdString();
        EXPECT_EQ(packedParts(folder).join(QLatin1Char(' ')), disc.parts.join(QLatin1Char(' ')))
            << disc.title.toStdString();
        ASSERT_EQ(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w,a+rX"), folder}).exitCode, 0);
    }
    ASSERT_NO_FATAL_FAILURE(giveDisplay(root));

    Display *display = serverwindows::openDisplay();
    ASSERT_TRUE(display);
    const QString homes = QDir(root).filePath(QStringLiteral("tmp/menuloom-homes"));
    const auto homeOf = [&homes](const QString &name) { return QDir(homes).filePath(name); };
    const auto cacheOf = [](const QString &home) { return QDir(home).filePath(QStringLiteral(".cache/menuloom/runtime")); };
    const Disc &every = discNamed(QStringLiteral("disc"));
    ASSERT_FALSE(every.folder.isEmpty());
    const QString home = homeOf(QStringLiteral("every"));
    ASSERT_NO_FATAL_FAILURE(freshHome(home));

    // The disc of every kind, first start: the main page, then the label's
    // click shows the sub page.
    {
        std::unique_ptr<QProcess> player = startPlayer(root, every.folder, home, true);
        ASSERT_TRUE(player->waitForStarted(10000));
        Watch w{&every, {player.get()}};
        waitForMainPages(display, {&w});
        saveShots(w, suite + QStringLiteral("-main"));
        EXPECT_EQ(w.shown.size(), 1) << "first start, main page: " << w.why << "\n" << w.said.toStdString();
        bool subShown = false;
        QImage subShot;
        if (!w.shown.isEmpty() && serverwindows::click(display, w.shown[0], kLabelPlace.center())) {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 30000 && player->state() == QProcess::Running) {
                subShot = serverwindows::wholeWindow(
                    display, serverwindows::viewableTitled(display, QStringLiteral("Bare Sub Page")));
                if (!subShot.isNull() && count(subShot, QRect(250, 150, 40, 40), kSubPage) > 1000 &&
                    count(subShot, kSubLabelPlace, kText) > 20) {
                    subShown = true;
                    break;
                }
                QThread::msleep(200);
            }
        }
        w.said += QString::fromUtf8(player->readAll());
        if (!subShot.isNull())
            subShot.save(QStringLiteral(MENULOOM_BIN_DIR "/../screenshots/bare-system/") + suite +
                         QStringLiteral("-sub.png"));
        EXPECT_TRUE(subShown) << "sub page: label's text " << count(subShot, kSubLabelPlace, kText) << "\n"
                              << w.said.toStdString();
        stopPlayer(*player);
    }

    // What the first start unpacked: the three parts of one build, in the
    // home's cache.
    const QString cache = cacheOf(home);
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
        std::unique_ptr<QProcess> player = startPlayer(root, every.folder, home, true);
        ASSERT_TRUE(player->waitForStarted(10000));
        Watch w{&every, {player.get()}};
        waitForMainPages(display, {&w});
        EXPECT_EQ(w.shown.size(), 1) << "second start, main page: " << w.why << "\n" << w.said.toStdString();
        stopPlayer(*player);
    }
    EXPECT_EQ(stampTimes(), before);

    // Two players of the disc at once on a fresh home, on a machine
    // without keyboard descriptions, on all the processors and then on two
    // of them: both make their cache at the same time, each making its
    // parts in whatever order its pages reach them, and both show their
    // page, browser and film included. One build folder, whole, and no
    // temporary folder left.
    for (const bool twoCores : {false, true}) {
        const QString name = twoCores ? QStringLiteral("at-once-on-two-cores") : QStringLiteral("at-once");
        const QString atOnce = homeOf(name);
        ASSERT_NO_FATAL_FAILURE(freshHome(atOnce));
        std::unique_ptr<QProcess> one = startPlayer(root, every.folder, atOnce, false, twoCores);
        std::unique_ptr<QProcess> two = startPlayer(root, every.folder, atOnce, false, twoCores);
        ASSERT_TRUE(one->waitForStarted(10000));
        ASSERT_TRUE(two->waitForStarted(10000));
        Watch w{&every, {one.get(), two.get()}, 2};
        waitForMainPages(display, {&w});
        saveShots(w, suite + QLatin1Char('-') + name);
        EXPECT_EQ(w.shown.size(), 2) << name.toStdString() << ", without keyboard descriptions: " << w.why << "\n"
                                     << w.said.toStdString();
        stopPlayer(*one);
        stopPlayer(*two);
        expectCached(cacheOf(atOnce), every, name);
    }

    // The discs whose live objects are of one kind, and the designer's
    // sample, each on a fresh home of its own on a machine without
    // keyboard descriptions, all started at once: each shows its page with
    // its objects running, from the parts of the runtime it carries alone
    // (the browsers' disc without the media part: the web part's own
    // libraries, NSS's for the site over https, and ICU's data for the
    // disc's page), and its cache holds no other part.
    {
        QString serving;
        std::unique_ptr<QProcess> server = serve(discs.site, &serving);
        ASSERT_TRUE(server) << serving.toStdString();
        std::vector<std::unique_ptr<QProcess>> players;
        std::vector<Watch> watches;
        watches.reserve(discs.all.size());
        for (const Disc &disc : discs.all) {
            if (disc.folder == every.folder)
                continue;
            ASSERT_NO_FATAL_FAILURE(freshHome(homeOf(disc.folder)));
            if (disc.folder == QStringLiteral("browser")) {
                ASSERT_NO_FATAL_FAILURE(trustAuthority(homeOf(disc.folder), discs.site));
            }
            players.push_back(startPlayer(root, disc.folder, homeOf(disc.folder), false));
            ASSERT_TRUE(players.back()->waitForStarted(10000));
            watches.emplace_back(&disc, std::vector<QProcess *>{players.back().get()});
        }
        std::vector<Watch *> all;
        for (Watch &w : watches)
            all.push_back(&w);
        waitForMainPages(display, all);
        for (const Watch &w : watches) {
            saveShots(w, suite + QLatin1Char('-') + w.disc->folder);
            EXPECT_EQ(w.shown.size(), 1) << w.disc->title.toStdString() << ": " << w.why << "\n"
                                         << w.said.toStdString();
        }
        for (auto &player : players)
            stopPlayer(*player);
        stopPlayer(*server);
        for (const Watch &w : watches)
            expectCached(cacheOf(homeOf(w.disc->folder)), *w.disc, w.disc->title);
    }
    XCloseDisplay(display);

    // The extracted discs are as large as their images: they go, the base
    // system stays for the next run.
    QThread::msleep(500);
    run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), media});
    for (const QString &old : QDir(media).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        run(QStringLiteral("rm"), {QStringLiteral("-rf"), QDir(media).filePath(old)});
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), homes});
}

class BareSystem : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("MENULOOM_BARE_SYSTEM") || qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X server and a base system: run through the bare-system entry of CTest";
        if (::geteuid() != 0)
            GTEST_SKIP() << "making and entering a base system needs root";
        if (run(QStringLiteral("debootstrap"), {QStringLiteral("--version")}).exitCode != 0)
            GTEST_SKIP() << "debootstrap is not installed";
    }
};

TEST_P(BareSystem, PublishedDiscsPlayWithNoneOfOurLibrariesInstalled)
{
    playInBaseSystem(QString::fromLatin1(GetParam()));
}

// A disc whose core pack is damaged, on a machine that has no X client
// library: the starter says so in its box on the X server, and ends once
// it is answered.
TEST_P(BareSystem, ADiscWithADamagedCorePackSaysSoInItsBox)
{
    QString skip, error;
    const QString root = baseSystem(QString::fromLatin1(GetParam()), &skip, &error);
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_FALSE(root.isEmpty()) << error.toStdString();
    ASSERT_TRUE(run(QStringLiteral("find"), {root, QStringLiteral("-name"), QStringLiteral("libX11.so.6")})
                    .all.trimmed()
                    .isEmpty());
    const QString disc = QDir(root).filePath(QStringLiteral("media/damaged"));
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), disc});
    registerObjectClasses();
    ASSERT_TRUE(QDir().mkpath(disc));
    SampleProject project;
    project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"), QStringLiteral("Damaged Disc"), 300, 200);
    ASSERT_TRUE(project.write(disc, &error)) << error.toStdString();
    ASSERT_TRUE(discplayers::layStarterAndPacks(disc, {QStringLiteral("core")}, &error)) << error.toStdString();
    const QStringList packs = QDir(QDir(disc).filePath(QStringLiteral("AutoRunRuntime")))
                                  .entryList({QStringLiteral("core-*.pack")}, QDir::Files);
    ASSERT_EQ(packs.size(), 1);
    const QString pack = QDir(disc).filePath(QStringLiteral("AutoRunRuntime/") + packs[0]);
    QFile f(pack);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(f.size() / 3));
    const char byte = f.read(1).at(0);
    ASSERT_TRUE(f.seek(f.size() / 3));
    f.write(QByteArray(1, char(byte ^ 1)));
    f.close();
    ASSERT_EQ(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w,a+rX"), disc}).exitCode, 0);
    ASSERT_NO_FATAL_FAILURE(giveDisplay(root));
    const QString home = QDir(root).filePath(QStringLiteral("tmp/menuloom-homes/damaged"));
    ASSERT_NO_FATAL_FAILURE(freshHome(home));

    Display *display = serverwindows::openDisplay();
    ASSERT_TRUE(display);
    std::unique_ptr<QProcess> starter = startPlayer(root, QStringLiteral("damaged"), home, false);
    ASSERT_TRUE(starter->waitForStarted(10000));
    Window box = 0;
    QElapsedTimer clock;
    clock.start();
    while (!box && clock.elapsed() < 60000 && starter->state() == QProcess::Running) {
        box = serverwindows::viewableTitled(display, QStringLiteral("Error"));
        QThread::msleep(100);
    }
    ASSERT_TRUE(box) << "no box: " << QString::fromUtf8(starter->readAll()).toStdString();
    // Its lines are drawn once it is exposed: a few hundred pixels of text.
    int dark = 0;
    const QImage shot = serverwindows::drawnBox(display, box, 200, &dark);
    const QString shots = QStringLiteral(MENULOOM_BIN_DIR "/../screenshots/bare-system");
    QDir().mkpath(shots);
    shot.save(QDir(shots).filePath(QString::fromLatin1(GetParam()) + QStringLiteral("-damaged-core-box.png")));
    EXPECT_GT(dark, 200);
    ASSERT_TRUE(serverwindows::click(display, box, QPoint(shot.width() / 2, shot.height() - 30)));
    EXPECT_TRUE(starter->waitForFinished(20000));
    EXPECT_EQ(starter->exitCode(), 1);
    const QString said = QString::fromUtf8(starter->readAll());
    EXPECT_TRUE(said.contains(QStringLiteral("the disc is damaged"))) << said.toStdString();
    if (starter->state() != QProcess::NotRunning)
        stopPlayer(*starter);
    XCloseDisplay(display);
    run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), disc});
    run(QStringLiteral("rm"), {QStringLiteral("-rf"), disc, QDir(root).filePath(QStringLiteral("tmp/menuloom-homes"))});
}

INSTANTIATE_TEST_SUITE_P(Debian, BareSystem, ::testing::Values("bookworm", "trixie"));

} // namespace
