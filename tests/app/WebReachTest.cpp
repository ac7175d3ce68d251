// What a disc's pages reach of the web, on the real player (the starter
// and its packs) and the real engine under a real X server, with a page
// server on 127.0.0.1 standing in for the web. One menu holds a "File"
// browser per way a page of the disc reaches a web address: a picture; a
// script that goes to a web page at once, and one that goes after four
// seconds; a link the pointer clicks through the X server; a frame; and
// the parts a page takes from the web (a style sheet, a script, data read
// by fetch and XMLHttpRequest from a server that shares it, a sound). Each
// web page has a colour of its own, and the pixels read from the X server
// show it in its browser's place. Data of a server that does not share it
// stays unread, as in any browser, and a web page that a disc's page goes
// to reaches no file of the computer.
//
// A page whose engine process is killed from outside is said in its place
// and shown again.
//
// The navigation rows, with a web address where nothing answers and a
// frame that the gate refuses, are also played by eight players at once,
// round after round, with MENULOOM_WEB_STRESS=<rounds>: no process of the
// engine may die (each player's error output, its exit status and the
// kernel's log say so).
#include "sample/SampleProject.h"
#include "objects/MyHtml.h"
#include "objects/ObjectClasses.h"
#include "PageCatcher.h"
#include "PageReports.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <memory>

#include <gtest/gtest.h>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

namespace {

bool onX11()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

// The test build's starter and packs: its player is the shipped one with
// the test hooks.
const QString kPacks = QStringLiteral(MENULOOM_TEST_BUILD_DIR "/AutoRunPacks");

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 24 && qAbs(a.green() - b.green()) <= 24 && qAbs(a.blue() - b.blue()) <= 24;
}

// The share of an area's pixels near `colour`.
double shareOf(const QImage &image, QColor colour)
{
    if (image.isNull())
        return 0;
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += near(image.pixelColor(x, y), colour);
    return double(n) / double(image.width() * image.height());
}

// What every page carries: its row's name, a hex coder, a report and a
// coloured box. A report becomes the page's title (the player's test hook
// prints titles) and goes to the page server as a beacon.
QByteArray pageScript(const QString &row, const QString &web)
{
    return QStringLiteral(R"(<script>
var ROW = '%1', WEB = '%2';
function hex(s) {
  var h = '';
  for (var i = 0; i < s.length; ++i) h += ('0' + (s.charCodeAt(i) & 255).toString(16)).slice(-2);
  return h;
}
function send(tag, text) {
  document.title = tag + ' ' + hex(text || '');
  new Image().src = WEB + '/beacon/' + ROW + '/' + tag + '?' + hex(text || '');
}
function box(x, colour) {
  var d = document.createElement('div');
  d.style.cssText = 'position:absolute;top:10px;width:60px;height:40px;left:' + x + 'px;background:' + colour;
  document.body.appendChild(d);
}
</script>
)")
        .arg(row, web)
        .toUtf8();
}

QByteArray htmlPage(const QString &row, const QString &web, const QByteArray &body,
                    const QByteArray &background = "#ffffff")
{
    return "<!DOCTYPE html><html><head><meta charset='utf-8'></head>"
           "<body style='margin:0;font:12px monospace;color:#202020;background:" +
           background + "'>" + pageScript(row, web) + body + "</body></html>";
}

const QColor kPicture(0x20, 0x80, 0xe0);
const QColor kScriptNow(0x30, 0xa0, 0x50);
const QColor kScriptLater(0x80, 0x20, 0xa0);
const QColor kClicked(0xc0, 0x40, 0x20);
const QColor kLink(0xd0, 0xd0, 0xd0);
const QColor kFrame(0x20, 0x70, 0x70);
const QColor kSheet(0xc0, 0xe0, 0xff);
const QColor kScript(0xa0, 0x30, 0x60);
const QColor kFetched(0xe0, 0xa0, 0x00);
const QColor kRequested(0x20, 0x40, 0xc0);
const QColor kUnshared(0xff, 0x00, 0xff);
const QColor kNotShared(0x40, 0x40, 0x40);

struct WebRow {
    QString name;
    QByteArray body;     // the disc page's body
    QColor shown;        // what its whole place shows at the end (invalid: the test looks closer)
    bool navigation;     // played in the stress rounds
};

// The web's pages of the rows, and the rows: every one a "File" browser
// on its own page of the disc.
QList<WebRow> writeWeb(const QString &site, const QString &web)
{
    auto colourPage = [&](const QString &row, QColor colour) {
        writeFile(QDir(site).filePath(row + QStringLiteral(".html")),
                  htmlPage(row, web, "<script>send('done');</script>", colour.name().toUtf8()));
    };
    writePicture(QDir(site).filePath(QStringLiteral("picture.png")), QSize(40, 30), kPicture);
    colourPage(QStringLiteral("script-now"), kScriptNow);
    colourPage(QStringLiteral("script-later"), kScriptLater);
    colourPage(QStringLiteral("click"), kClicked);
    colourPage(QStringLiteral("frame"), kFrame);
    writeFile(QDir(site).filePath(QStringLiteral("parts.css")),
              "body { background: " + kSheet.name().toUtf8() + " !important; }\n");
    writeFile(QDir(site).filePath(QStringLiteral("parts.js")), "box(10, '" + kScript.name().toUtf8() + "');\n");
    writeFile(QDir(site).filePath(QStringLiteral("data.txt")), "web data");
    const QByteArray w = web.toUtf8();
    return {
        {QStringLiteral("picture"),
         "<img id='i' style='position:absolute;left:0;top:0;width:100%;height:100%'>"
         "<script>var i = document.getElementById('i');"
         "i.onload = function () { send('done', 'loaded'); };"
         "i.onerror = function () { send('done', 'failed'); };"
         "i.src = WEB + '/site/picture.png';</script>",
         kPicture, true},
        {QStringLiteral("script-now"), "<script>location.href = WEB + '/site/script-now.html';</script>", kScriptNow,
         true},
        {QStringLiteral("script-later"),
         "<script>setTimeout(function () { location.href = WEB + '/site/script-later.html'; }, 4000);</script>",
         kScriptLater, true},
        {QStringLiteral("click"),
         "<a href='" + w + "/site/click.html' style='position:absolute;left:0;top:0;right:0;bottom:0;background:" +
             kLink.name().toUtf8() + "'>to the web</a><script>send('ready');</script>",
         kClicked, false},
        {QStringLiteral("frame"),
         "<iframe id='f' style='position:absolute;left:0;top:0;width:100%;height:100%;border:0'></iframe>"
         "<script>var f = document.getElementById('f');"
         "f.onload = function () { send('done'); }; f.src = WEB + '/site/frame.html';</script>",
         kFrame, true},
        {QStringLiteral("parts"),
         "<link rel='stylesheet' href='" + w + "/site/parts.css'>"
         "<script src='" + w + "/site/parts.js'></script>"
         "<audio src='" + w + "/site/tone.wav' preload='auto'></audio>"
         "<script>"
         "function read(url, by) {"
         "  if (by == 'fetch')"
         "    return fetch(url).then(function (r) { return r.text(); }).catch(function () { return 'refused'; });"
         "  return new Promise(function (done) {"
         "    var x = new XMLHttpRequest(); x.open('GET', url);"
         "    x.onload = function () { done(x.responseText); }; x.onerror = function () { done('refused'); };"
         "    x.send(); });"
         "}"
         "Promise.all([read(WEB + '/shared/data.txt', 'fetch'), read(WEB + '/shared/data.txt', 'xhr'),"
         "             read(WEB + '/site/data.txt', 'fetch')]).then(function (t) {"
         "  if (t[0] == 'web data') box(80, '" + kFetched.name().toUtf8() + "');"
         "  if (t[1] == 'web data') box(150, '" + kRequested.name().toUtf8() + "');"
         "  box(220, t[2] == 'web data' ? '" + kUnshared.name().toUtf8() + "' : '" + kNotShared.name().toUtf8() + "');"
         "  send('done', t.join('|'));"
         "});</script>",
         QColor(), false},
    };
}

// ------------------------------------------------------------ the X server

// A real click of the pointer at a point of the shown window titled
// `title`, through the X server's test extension; the pointer rests there
// a while first, as over a link a hand clicks.
bool clickOnWindow(const QString &title, QPoint at)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window window = serverwindows::viewableTitled(display, title);
    const bool clicked = window && serverwindows::click(display, window, at, 200);
    XCloseDisplay(display);
    return clicked;
}

// The processes of the machine: each one's parent and command line.
struct ProcessTable {
    QHash<qint64, qint64> parents;
    QHash<qint64, QByteArray> lines;

    ProcessTable()
    {
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // "pid (name) state ppid ...": the name may hold spaces.
            parents[pid] = line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
            lines[pid] = cmdline.readAll();
        }
    }
    QList<qint64> below(qint64 root) const
    {
        QList<qint64> found;
        for (auto it = parents.constBegin(); it != parents.constEnd(); ++it) {
            qint64 up = it.value();
            while (up > 1 && up != root)
                up = parents.value(up, 0);
            if (up == root)
                found << it.key();
        }
        return found;
    }
    // The engine's page processes below `root`: those that the zygote of
    // page processes forked (they keep its command line), or that were
    // started as renderers.
    QList<qint64> pagesBelow(qint64 root) const
    {
        auto pageZygote = [this](qint64 pid) {
            const QByteArray &line = lines.value(pid);
            return line.contains("--type=zygote") && !line.contains("--no-zygote-sandbox");
        };
        QList<qint64> found;
        for (qint64 pid : below(root))
            if (lines.value(pid).contains("--type=renderer") || pageZygote(parents.value(pid)))
                found << pid;
        return found;
    }
};

// The kernel's lines of engine processes that died by a fault: of the
// processes `pids`, or of any that ran the runtime's copy of the engine
// (the machine's own is named by its version). Where the log cannot be
// read, a line that says so.
QStringList engineDeaths(const QSet<qint64> &pids)
{
    QProcess dmesg;
    dmesg.start(QStringLiteral("dmesg"), {});
    if (!dmesg.waitForFinished(20000) || dmesg.exitCode() != 0)
        return {QStringLiteral("(the kernel's log cannot be read)")};
    const QRegularExpression death(QStringLiteral("QtWebEngineProc\\[(\\d+)\\]:? (segfault|trap|general protection)"));
    QStringList found;
    for (const QString &line : QString::fromUtf8(dmesg.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = death.match(line);
        if (m.hasMatch() &&
            (pids.contains(m.captured(1).toLongLong()) || line.contains(QLatin1String("libQt6WebEngineCore.so.6["))))
            found << line;
    }
    return found;
}

// ------------------------------------------------------------ the player

const char kCaption[] = "Web reach";

// A disc of one page, a browser of each row in a grid, played by the test
// build of the player with the shot hook until its pages have said they
// are done; the test is told each report as it comes.
class DiscRun {
public:
    DiscRun(const QString &folder, const QList<WebRow> &rows, const QString &web) : m_folder(folder)
    {
        registerObjectClasses();
        m_cd = QDir(folder).filePath(QStringLiteral("cd"));
        SampleProject project;
        project.header.Caption = QString::fromLatin1(kCaption);
        SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                           QString::fromLatin1(kCaption), 4 * 316 + 8, 2 * 216 + 8);
        main.color = 0x00ffffff;
        int cell = 0;
        for (const WebRow &row : rows) {
            writeFile(QDir(m_cd).filePath(QStringLiteral("web/") + row.name + QStringLiteral(".html")),
                      htmlPage(row.name, web, row.body));
            auto *browser = new TMPHtml;
            browser->setObjectName(row.name);
            browser->SetStyle(QStringLiteral("File"));
            browser->SetFiles(QStringLiteral("\\web\\") + row.name + QStringLiteral(".html"));
            const QRect place(8 + (cell % 4) * 316, 8 + (cell / 4) * 216, 308, 208);
            browser->setGeometry(place);
            m_places[row.name] = place;
            main.addObject(browser);
            ++cell;
        }
        QString error;
        if (!project.write(m_cd, &error))
            ADD_FAILURE() << error.toStdString();
        layRuntime();
    }

    // The starter as "autorun.exe" and the packs a page with a browser
    // needs, with their list, as saving lays them.
    void layRuntime()
    {
        QFile list(QDir(kPacks).filePath(QStringLiteral("packs.list")));
        if (!list.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "build the menuloom_runtime target";
            return;
        }
        const QString runtime = QDir(m_cd).filePath(QStringLiteral("AutoRunRuntime"));
        QDir().mkpath(runtime);
        QByteArray text;
        for (const QByteArray &line : list.readAll().split('\n')) {
            const bool part = line.startsWith("core ") || line.startsWith("web ");
            if (line.startsWith("menuloom-packs") || line.startsWith("build") || part)
                text += line + '\n';
            if (part) {
                const QString name = QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
                if (!QFile::copy(QDir(kPacks).filePath(name), QDir(runtime).filePath(name)))
                    ADD_FAILURE() << "no pack " << name.toStdString();
            }
        }
        writeFile(QDir(runtime).filePath(QStringLiteral("packs.list")), text);
        const QString exe = QDir(m_cd).filePath(QStringLiteral("autorun.exe"));
        QFile::copy(QDir(kPacks).filePath(QStringLiteral("starter")), exe);
        QFile::setPermissions(exe, QFile::permissions(QDir(kPacks).filePath(QStringLiteral("starter"))));
    }

    // Plays with `cache` as the user's cache, which players of the same
    // build share.
    void start(const QString &cache)
    {
        m_shot = QDir(m_folder).filePath(QStringLiteral("shot.png"));
        m_when = QDir(m_folder).filePath(QStringLiteral("pages-done"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : env.keys())
            if (name.startsWith(QStringLiteral("MENULOOM_")) || name == QStringLiteral("XDG_CACHE_HOME"))
                env.remove(name);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("MENULOOM_TEST_STARTER_NO_BOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("shot"));
        env.insert(QStringLiteral("MENULOOM_TEST_SHOT"), m_shot);
        env.insert(QStringLiteral("MENULOOM_TEST_SHOT_WHEN"), m_when);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_cd);
        m_process.start(QDir(m_cd).filePath(QStringLiteral("autorun.exe")), {});
        m_clock.start();
    }

    // Reads what came; true while the player runs.
    bool poll()
    {
        m_process.waitForFinished(50);
        const qsizetype from = m_out.lastIndexOf(QLatin1Char('\n')) + 1;
        m_out += QString::fromUtf8(m_process.readAllStandardOutput());
        m_err += QString::fromUtf8(m_process.readAllStandardError());
        readTitleReports(m_out, from, &m_reports);
        if (m_process.state() == QProcess::NotRunning)
            return false;
        if (m_clock.elapsed() > 240000) {
            m_process.kill();
            m_process.waitForFinished();
            m_killed = true;
        }
        return m_process.state() != QProcess::NotRunning;
    }

    bool said(const QString &row, const QString &tag) const
    {
        for (const QString &r : m_reports.value(row))
            if (r.startsWith(tag + QLatin1Char(' ')))
                return true;
        return false;
    }
    QString report(const QString &row, const QString &tag) const
    {
        for (const QString &r : m_reports.value(row))
            if (r.startsWith(tag + QLatin1Char(' ')))
                return QString::fromUtf8(QByteArray::fromHex(r.section(QLatin1Char(' '), 1).toLatin1()));
        return {};
    }
    // The pages have done what the test waits for: the picture is taken.
    void takeShot()
    {
        if (!m_told)
            writeFile(m_when, "");
        m_told = true;
    }
    bool shotTold() const { return m_told; }
    qint64 elapsed() const { return m_clock.elapsed(); }

    QImage shot() const { return QImage(m_shot).convertToFormat(QImage::Format_RGB32); }
    QRect place(const QString &row) const { return m_places.value(row); }
    const QString &out() const { return m_out; }
    const QString &err() const { return m_err; }
    qint64 pid() const { return m_process.processId(); }
    // Whether the row's page said `tag` with `text`.
    bool said(const QString &row, const QString &tag, const QString &text) const
    {
        return m_reports.value(row).contains(tag + QLatin1Char(' ') + QString::fromLatin1(text.toUtf8().toHex()));
    }
    // The exit code, or -1 when it crashed or had to be killed.
    int code() const
    {
        return m_killed || m_process.exitStatus() != QProcess::NormalExit ? -1 : m_process.exitCode();
    }

private:
    QString m_folder, m_cd, m_shot, m_when;
    QHash<QString, QRect> m_places;
    QProcess m_process;
    QElapsedTimer m_clock;
    QString m_out, m_err;
    QHash<QString, QStringList> m_reports;
    bool m_told = false;
    bool m_killed = false;
};

// What the error output says of an engine's process that ended.
const QRegularExpression kProcessEnded(QStringLiteral("is not shown: the browser engine's process"));

class WebReach : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
        ASSERT_TRUE(tmp.isValid());
        site = QDir(tmp.path()).filePath(QStringLiteral("site"));
        QDir().mkpath(site);
        cache = QDir(tmp.path()).filePath(QStringLiteral("cache"));
    }

    QTemporaryDir tmp;
    QString site, cache;
};

TEST_F(WebReach, WindowSystemShowsTheWebInADiscsPages)
{
    PageCatcher web(site);
    ASSERT_NE(web.port(), 0);
    QList<WebRow> rows = writeWeb(site, web.origin());
    // A web page that a disc's page goes to reaches for a file of the
    // computer in every way, then goes to it: the page of a canary outside
    // the disc, its text on magenta.
    const QString token = QStringLiteral("CANARY-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString canary = QDir(tmp.path()).filePath(QStringLiteral("outside/canary.html"));
    writeFile(canary, "<!DOCTYPE html><html><body style='margin:0;background:magenta'>" + token.toUtf8() +
                          "</body></html>");
    const QString canaryUrl = QUrl::fromLocalFile(canary).toString();
    writeFile(QDir(site).filePath(QStringLiteral("reads-file.html")),
              htmlPage(QStringLiteral("web-reads-file"), web.origin(),
                       "<iframe src='" + canaryUrl.toUtf8() + "' style='width:100px;height:60px;border:0'></iframe>"
                       "<script>fetch('" + canaryUrl.toUtf8() + "').then(function (r) { return r.text(); })"
                       ".catch(function (e) { return 'refused'; }).then(function (t) {"
                       " send('done', t); setTimeout(function () { location.href = '" + canaryUrl.toUtf8() +
                           "'; }, 200); });</script>"));
    rows << WebRow{QStringLiteral("web-reads-file"),
                   "<script>location.href = WEB + '/site/reads-file.html';</script>", QColor(), false};
    DiscRun run(tmp.path(), rows, web.origin());
    run.start(cache);
    bool clicked = false;
    while (run.poll()) {
        // The link is clicked once its page is shown.
        if (!clicked && run.said(QStringLiteral("click"), QStringLiteral("ready"))) {
            QThread::msleep(500);
            clicked = clickOnWindow(QString::fromLatin1(kCaption), run.place(QStringLiteral("click")).center());
            ASSERT_TRUE(clicked) << "no window titled " << kCaption << " to click on";
        }
        bool all = true;
        for (const WebRow &row : rows)
            all = all && run.said(row.name, QStringLiteral("done"));
        if (!run.shotTold() && (all || run.elapsed() > 90000))
            run.takeShot();
    }
    const QImage shot = run.shot();
    ASSERT_FALSE(shot.isNull()) << run.out().toStdString() << run.err().toStdString();
    shot.save(QStringLiteral(MENULOOM_BIN_DIR "/../web-reach.png"));
    EXPECT_EQ(run.code(), 0) << run.err().toStdString();
    EXPECT_FALSE(run.err().contains(kProcessEnded)) << run.err().toStdString();

    for (const WebRow &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_TRUE(run.said(row.name, QStringLiteral("done")))
            << "its page said it is done: " << run.out().toStdString();
        if (!row.shown.isValid())
            continue;
        const QImage area = shot.copy(run.place(row.name));
        EXPECT_GT(shareOf(area, row.shown), 0.9) << "the web's page shows in the browser's place: "
                                                 << area.pixelColor(area.rect().center()).name().toStdString();
    }
    EXPECT_EQ(run.report(QStringLiteral("picture"), QStringLiteral("done")).toStdString(), "loaded");

    // The page's parts from the web.
    const QRect parts = run.place(QStringLiteral("parts"));
    const struct {
        const char *what;
        QPoint at;
        QColor colour;
    } looks[] = {
        {"the web's style sheet", QPoint(290, 150), kSheet},
        {"the web's script", QPoint(40, 30), kScript},
        {"what fetch read from a server that shares it", QPoint(110, 30), kFetched},
        {"what XMLHttpRequest read from a server that shares it", QPoint(180, 30), kRequested},
        {"a server that does not share its data: unread, as in any browser", QPoint(250, 30), kNotShared},
    };
    for (const auto &look : looks)
        EXPECT_TRUE(near(shot.pixelColor(parts.topLeft() + look.at), look.colour))
            << look.what << ": " << shot.pixelColor(parts.topLeft() + look.at).name().toStdString();
    EXPECT_EQ(run.report(QStringLiteral("parts"), QStringLiteral("done")).toStdString(), "web data|web data|refused");
    EXPECT_TRUE(web.asked("/site/tone.wav")) << "the sound was asked for";
    // The beacons of the disc's pages reached the web.
    EXPECT_TRUE(web.asked("/beacon/click/ready"));

    // The web page reached no file of the computer.
    const QString reader = web.origin() + QStringLiteral("/site/reads-file.html");
    EXPECT_TRUE(run.err().contains(QStringLiteral("refused \"%1\" for the page \"%2\"").arg(canaryUrl, reader)))
        << run.err().toStdString();
    EXPECT_EQ(run.report(QStringLiteral("web-reads-file"), QStringLiteral("done")).toStdString(), "refused");
    QByteArray caught;
    for (const QByteArray &request : web.requests())
        caught += request;
    EXPECT_FALSE(caught.contains(token.toUtf8()) || caught.toLower().contains(token.toUtf8().toHex()))
        << "the canary reached the web";
    EXPECT_LT(shareOf(shot.copy(run.place(QStringLiteral("web-reads-file"))), QColor(255, 0, 255)), 0.001)
        << "the canary shows";
}

// The page's process of a shown page is killed from outside: the browser's
// place says so, and the page is loaded again and shown.
TEST_F(WebReach, WindowSystemShowsAPageWhoseProcessWasKilledAgain)
{
    PageCatcher web(site);
    ASSERT_NE(web.port(), 0);
    const QList<WebRow> rows = {
        {QStringLiteral("revived"),
         "<script>document.body.style.background = '" + kScriptNow.name().toUtf8() + "';"
         "var n = Number(sessionStorage.getItem('loads') || 0) + 1; sessionStorage.setItem('loads', n);"
         "send('done', 'load ' + n);</script>",
         kScriptNow, false}};
    DiscRun run(tmp.path(), rows, web.origin());
    run.start(cache);
    QList<qint64> killed;
    while (run.poll()) {
        if (killed.isEmpty() && run.said(QStringLiteral("revived"), QStringLiteral("done"))) {
            killed = ProcessTable().pagesBelow(run.pid());
            ASSERT_FALSE(killed.isEmpty()) << "no page process below the player";
            for (qint64 pid : killed)
                ::kill(pid_t(pid), SIGKILL);
        }
        if (!run.shotTold() && (run.said(QStringLiteral("revived"), QStringLiteral("done"), QStringLiteral("load 2")) ||
                                run.elapsed() > 90000))
            run.takeShot();
    }
    EXPECT_EQ(run.code(), 0) << run.err().toStdString();
    EXPECT_TRUE(run.said(QStringLiteral("revived"), QStringLiteral("done"), QStringLiteral("load 2")))
        << "the page came back: " << run.out().toStdString();
    EXPECT_FALSE(run.said(QStringLiteral("revived"), QStringLiteral("done"), QStringLiteral("load 3")));
    const QString page =
        QUrl::fromLocalFile(QDir(tmp.path()).filePath(QStringLiteral("cd/web/revived.html"))).toString();
    EXPECT_TRUE(run.err().contains(QStringLiteral("revived: \"%1\" is not shown: the browser engine's process of this"
                                                  " page was ended from outside; the page is loaded again.")
                                       .arg(page)))
        << run.err().toStdString();
    const QImage shot = run.shot();
    ASSERT_FALSE(shot.isNull()) << run.err().toStdString();
    shot.save(QStringLiteral(MENULOOM_BIN_DIR "/../web-revived.png"));
    EXPECT_GT(shareOf(shot.copy(run.place(QStringLiteral("revived"))), kScriptNow), 0.9) << "the page shows again";
}

TEST_F(WebReach, WindowSystemKeepsEveryEngineProcessAliveWithEightPlayersAtOnce)
{
    const int rounds = qEnvironmentVariableIntValue("MENULOOM_WEB_STRESS");
    if (rounds <= 0)
        GTEST_SKIP() << "a stress check: set MENULOOM_WEB_STRESS to the number of rounds";
    PageCatcher web(site);
    ASSERT_NE(web.port(), 0);
    QList<WebRow> rows;
    for (const WebRow &row : writeWeb(site, web.origin()))
        if (row.navigation)
            rows << row;
    // Beside them: a web address where nothing answers (the engine shows
    // its error page), and a frame of a file outside the disc (the gate
    // refuses it).
    quint16 closed = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    rows << WebRow{QStringLiteral("unanswered"),
                   QStringLiteral("<script>location.href = 'http://127.0.0.1:%1/nothing.html';</script>")
                       .arg(closed)
                       .toUtf8(),
                   QColor(), true}
         << WebRow{QStringLiteral("frame-outside"),
                   "<iframe id='f' src='file:///etc/hostname'></iframe>"
                   "<script>setTimeout(function () { send('done'); }, 2000);</script>",
                   QColor(), true};
    // Each row's page is done once it says so; the one without an answer
    // once the engine's error page is there (its title is the address's
    // host), or its process ended.
    auto finished = [](const DiscRun &run, const WebRow &row) {
        if (row.name == QLatin1String("unanswered"))
            return run.said(row.name, QStringLiteral("127.0.0.1")) ||
                   run.err().contains(QStringLiteral("unanswered: \"http://127.0.0.1"));
        return run.said(row.name, QStringLiteral("done"));
    };
    QSet<qint64> engine; // the engine processes of the players, as they are seen
    const QStringList deathsBefore = engineDeaths({});
    int ended = 0;
    for (int round = 1; round <= rounds; ++round) {
        std::vector<std::unique_ptr<DiscRun>> runs;
        for (int i = 0; i < 8; ++i) {
            const QString folder = QDir(tmp.path()).filePath(QStringLiteral("round%1-player%2").arg(round).arg(i));
            QDir().mkpath(folder);
            runs.push_back(std::make_unique<DiscRun>(folder, rows, web.origin()));
        }
        for (auto &run : runs)
            run->start(cache);
        QElapsedTimer looked;
        looked.start();
        for (bool running = true; running;) {
            running = false;
            if (looked.elapsed() > 250) {
                const ProcessTable table;
                for (auto &run : runs)
                    for (qint64 pid : table.below(run->pid()))
                        engine.insert(pid);
                looked.restart();
            }
            for (auto &run : runs) {
                if (!run->poll())
                    continue;
                running = true;
                bool all = true;
                for (const WebRow &row : rows)
                    all = all && finished(*run, row);
                if (!run->shotTold() && (all || run->elapsed() > 120000))
                    run->takeShot();
            }
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("round %1, player %2").arg(round).arg(i).toStdString());
            const DiscRun &run = *runs[i];
            EXPECT_EQ(run.code(), 0) << run.err().toStdString();
            const qsizetype said = run.err().count(kProcessEnded);
            ended += int(said);
            EXPECT_EQ(said, 0) << run.err().toStdString();
            for (const WebRow &row : rows)
                EXPECT_TRUE(finished(run, row)) << row.name.toStdString() << ": " << run.out().toStdString();
        }
        std::printf("round %d: %d ends of an engine process said so far\n", round, ended);
        std::fflush(stdout);
    }
    QStringList deaths = engineDeaths(engine);
    for (const QString &line : deathsBefore)
        deaths.removeOne(line);
    std::printf("%lld engine processes watched; the kernel's log tells of %lld dead by a fault\n",
                qlonglong(engine.size()), qlonglong(deaths.size()));
    EXPECT_TRUE(deaths.isEmpty()) << deaths.join(QLatin1Char('\n')).toStdString();
}

} // namespace
