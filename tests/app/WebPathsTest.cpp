// What a disc's pages may do beyond loading pages, on the real player (the
// starter and its packs, a fresh home) and the real engine under a real X
// server: whatever a page does, the player lives, and the page shows what
// it should or says what became of it.
//
// One menu runs every path in one player: a page that the test works
// through the X server's own pointer and keys (a list's choices, the date,
// time and colour pickers, a file to upload, the script's boxes, printing,
// a video's full screen, the context menu, a word selected and copied),
// and pages that run by themselves (folders' listings, by their browser's
// style and by a script that goes there; a PDF; downloads from the disc
// and the web; formats and collation of other languages; Japanese, Arabic
// and Hebrew text; a page that asks for notifications, the position, the
// camera and the microphone, and prints). A second menu opens the
// listings of a disc's folders in "Folder" browsers and follows their
// links by clicks: to another folder, back, to a page of the disc, and out
// of the disc from its root, which is refused in the browser's place.
#include "PageCatcher.h"
#include "WebDisc.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

namespace {

using namespace webdisc;

const QColor kDone(0x30, 0xa0, 0x50);
const QColor kListingLink(0x00, 0x00, 0xee);

// Waits while the player runs until `done` holds, at most `ms`.
bool waitFor(DiscRun &run, const std::function<bool()> &done, qint64 ms)
{
    QElapsedTimer clock;
    clock.start();
    while (run.poll()) {
        if (done())
            return true;
        if (clock.elapsed() > ms)
            return false;
    }
    return done();
}

// The windows the X server shows, as the test sees them: those at the top
// of the window tree (pages, boxes, dialogs, pop-ups), their titles and
// pixels; and the pointer and keys of the X server's test extension.
class Screen {
public:
    Screen() : m_display(serverwindows::openDisplay()) {}
    ~Screen()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    Display *display() const { return m_display; }

    // The viewable windows at the top of the tree.
    QSet<Window> shown() const
    {
        QSet<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(m_display, children[i], &a) && a.map_state == IsViewable)
                found << children[i];
        }
        if (children)
            XFree(children);
        return found;
    }
    QString title(Window window) const
    {
        char *name = nullptr;
        if (!XFetchName(m_display, window, &name) || !name)
            return {};
        const QString text = QString::fromUtf8(name);
        XFree(name);
        return text;
    }
    QImage picture(Window window) const { return serverwindows::wholeWindow(m_display, window); }
    // Keys struck with the pointer resting over `window`: without a window
    // manager the keys go where the pointer is.
    bool strokeKeysOver(Window window, const QString &keys) const
    {
        const QRect where = serverwindows::onScreen(m_display, window);
        if (const serverwindows::TestInput *input = serverwindows::testInput()) {
            input->motion(m_display, DefaultScreen(m_display), where.center().x(), where.center().y(), 0);
            XSync(m_display, False);
            QThread::msleep(100);
        }
        return serverwindows::strokeKeys(m_display, keys);
    }

private:
    Display *m_display;
};

// Whether a picture shows something drawn: text or lines on its ground.
bool showsDrawing(const QImage &picture)
{
    qint64 dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 100;
    return !picture.isNull() && dark > 30;
}

// ------------------------------------------------------------ the menu of every path

const char kPathsCaption[] = "Web paths";

// The page the test works through the X server, each control at a place
// of its own; every step it sees paints a mark of its own below them and
// reports. At its start it reports where the word to copy lies.
QByteArray stepsBody()
{
    return R"(
<select id=select style='position:absolute;left:10px;top:10px;width:140px;height:26px'>
  <option>one<option>two<option>three</select>
<input type=date id=date style='position:absolute;left:10px;top:50px;width:170px;height:26px'>
<input type=time id=time style='position:absolute;left:10px;top:90px;width:170px;height:26px'>
<input type=color id=colour style='position:absolute;left:10px;top:130px;width:60px;height:30px'>
<input type=file id=file style='position:absolute;left:10px;top:175px;width:220px'>
<button id=dialogs style='position:absolute;left:10px;top:215px;width:120px;height:28px'>dialogs</button>
<button id=print style='position:absolute;left:10px;top:255px;width:120px;height:28px'>print</button>
<video id=video style='position:absolute;left:250px;top:130px;width:160px;height:90px;background:#224'></video>
<button id=full style='position:absolute;left:250px;top:230px;width:120px;height:28px'>full screen</button>
<p style='position:absolute;left:250px;top:10px;margin:0;font:16px sans-serif'>copy the word
  <span id=word>menuloom</span> here</p>
<div id=marks style='position:absolute;left:10px;top:370px'></div>
<script>
var marks = ['select', 'dialogs', 'print', 'full', 'menu', 'copy'];
function $(id) { return document.getElementById(id); }
function step(name, text) {
  var d = document.createElement('div');
  d.style.cssText = 'position:absolute;top:0;width:30px;height:30px;left:' + 40 * marks.indexOf(name) +
                    'px;background:#30a050';
  $('marks').appendChild(d);
  send(name, text);
}
$('select').onchange = function () { step('select', $('select').value); };
$('dialogs').onclick = function () {
  alert('A disc says hello.');
  var sure = confirm('Go on?');
  var name = prompt('Your name?', 'nobody');
  step('dialogs', sure + '|' + name);
};
$('print').onclick = function () { window.print(); step('print', 'returned'); };
$('full').onclick = function () {
  $('video').requestFullscreen().then(function () { step('full', 'granted'); },
                                      function (e) { step('full', e.name); });
};
document.oncontextmenu = function () { step('menu', 'asked'); };
document.oncopy = function () { step('copy', String(document.getSelection())); };
var w = $('word').getBoundingClientRect();
send('ready', Math.round(w.left + w.width / 2) + ',' + Math.round(w.top + w.height / 2));
</script>)";
}

// Formats and collation of other languages: each result, "name=text".
QByteArray intlBody()
{
    return R"(<pre id=out style='margin:4px;font:11px monospace'></pre><script>
var results = [];
function t(name, f) { try { results.push(name + '=' + f()); } catch (e) { results.push(name + '!' + e); } }
t('date', function () { return new Intl.DateTimeFormat('ja-JP', {dateStyle: 'full', timeZone: 'Asia/Tokyo'}).format(new Date(0)); });
t('zone', function () { return new Date(0).toLocaleString('en-US', {timeZone: 'America/New_York', timeZoneName: 'long'}); });
t('collation', function () { return ['z', '\u00e4', 'a'].sort(new Intl.Collator('de').compare).join(''); });
t('currency', function () { return new Intl.NumberFormat('de-DE', {style: 'currency', currency: 'EUR'}).format(1234.5); });
t('unit', function () { return new Intl.NumberFormat('en', {style: 'unit', unit: 'kilometer-per-hour'}).format(5); });
t('region', function () { return new Intl.DisplayNames(['en'], {type: 'region'}).of('JP'); });
t('language', function () { return new Intl.DisplayNames(['fr'], {type: 'language'}).of('he'); });
t('words', function () { return Array.from(new Intl.Segmenter('ja', {granularity: 'word'}).segment('\u4eca\u65e5\u306f\u826f\u3044\u5929\u6c17')).length; });
t('relative', function () { return new Intl.RelativeTimeFormat('ar').format(-1, 'day'); });
t('list', function () { return new Intl.ListFormat('he').format(['a', 'b', 'c']); });
t('plural', function () { return new Intl.PluralRules('ar').select(3); });
document.getElementById('out').textContent = results.join('\n');
document.body.style.background = '#30a050';
send('done', results.join('|'));
</script>)";
}

// Japanese broken into lines, Arabic and Hebrew laid from the right: what
// the engine's layout made of them, and the text on the page.
QByteArray scriptsBody()
{
    return R"(
<div id=ja style='position:absolute;left:4px;top:4px;width:100px;font:16px/20px sans-serif'>&#x65e5;&#x672c;&#x8a9e;&#x306e;&#x6587;&#x7ae0;&#x3067;&#x3059;&#x3002;&#x884c;&#x304c;&#x6298;&#x308a;&#x8fd4;&#x3055;&#x308c;&#x307e;&#x3059;&#x3002;</div>
<div dir=rtl style='position:absolute;left:4px;top:100px;width:290px;font:16px sans-serif'><span id=ar>&#x645;&#x631;&#x62d;&#x628;&#x627; &#x628;&#x627;&#x644;&#x639;&#x627;&#x644;&#x645;</span></div>
<div dir=rtl style='position:absolute;left:4px;top:140px;width:290px;font:16px sans-serif'><span id=he>&#x5e9;&#x5dc;&#x5d5;&#x5dd; &#x5e2;&#x5d5;&#x5dc;&#x5dd;</span></div>
<script>
function $(id) { return document.getElementById(id); }
function fromTheRight(id) {
  var r = $(id).getBoundingClientRect(), box = $(id).parentNode.getBoundingClientRect();
  return Math.abs(r.right - box.right) < 2 && r.left > box.left + 100;
}
var lines = Math.round($('ja').getBoundingClientRect().height / 20);
send('done', 'ja=' + (lines > 1) + '|ar=' + fromTheRight('ar') + '|he=' + fromTheRight('he'));
</script>)";
}

// A page that asks for what a page is refused, and prints.
QByteArray asksBody()
{
    return R"(<script>
var results = [];
function note(text) {
  results.push(text);
  if (results.length == 4) {
    window.print();
    document.body.style.background = '#30a050';
    send('done', results.sort().join('|'));
  }
}
Notification.requestPermission().then(function (p) { note('notifications=' + p); });
navigator.geolocation.getCurrentPosition(function () { note('position=given'); },
                                         function (e) { note('position=' + e.code); });
['video', 'audio'].forEach(function (kind) {
  var c = {}; c[kind] = true;
  navigator.mediaDevices.getUserMedia(c).then(function () { note(kind + '=given'); },
                                              function (e) { note(kind + '=' + e.name); });
});
</script>)";
}

// A page that goes somewhere after a while and, where it stays, says it is
// done later.
QByteArray goesThenDone(const QByteArray &go)
{
    return "<script>setTimeout(function () { " + go +
           " }, 300); setTimeout(function () { document.body.style.background = '#30a050'; send('done'); },"
           " 4000);</script>";
}

class WebPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
        ASSERT_TRUE(tmp.isValid());
        cd = DiscRun::cdOf(tmp.path());
        cache = QDir(tmp.path()).filePath(QStringLiteral("cache"));
        home = QDir(tmp.path()).filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        faultsBefore = faultDeaths({});
    }

    // A page of the disc at `relative`: its script, its row's `body`.
    void writePage(const QString &relative, const QString &row, const QByteArray &body, const QString &web = {},
                   const QByteArray &background = "#ffffff")
    {
        writeFile(QDir(cd).filePath(relative), htmlPage(row, web, body, background));
    }

    // The kernel's lines of faults since the test began, of the processes
    // and threads of the player or of the runtime's libraries.
    QStringList newFaults(const QSet<qint64> &pids) const
    {
        QStringList faults = faultDeaths(pids);
        for (const QString &line : faultsBefore)
            faults.removeOne(line);
        return faults;
    }

    // The processes and threads below `pid` now, added to `seen`.
    static void watch(qint64 pid, QSet<qint64> *seen)
    {
        seen->insert(pid);
        for (qint64 below : ProcessTable().below(pid)) {
            seen->insert(below);
            for (qint64 thread : ProcessTable::threadsOf(below))
                seen->insert(thread);
        }
    }

    QTemporaryDir tmp;
    QString cd, cache, home;
    QStringList faultsBefore;
};

TEST_F(WebPaths, WindowSystemNothingADiscsPageDoesEndsThePlayer)
{
    PageCatcher web(tmp.path());
    ASSERT_NE(web.port(), 0);
    writeFile(QDir(tmp.path()).filePath(QStringLiteral("setup.zip")), "PK\x05\x06" + QByteArray(18, '\0'));
    writePdf(QDir(cd).filePath(QStringLiteral("docs/manual.pdf")));
    writeFile(QDir(cd).filePath(QStringLiteral("docs/notes.txt")), "notes");
    QDir().mkpath(QDir(cd).filePath(QStringLiteral("docs/pictures")));
    writePage(QStringLiteral("web/steps.html"), QStringLiteral("steps"), stepsBody());
    writePage(QStringLiteral("web/to-folder.html"), QStringLiteral("to-folder"),
              "<script>setTimeout(function () { location.href = '../docs/'; }, 300);</script>");
    writePage(QStringLiteral("web/pdf.html"), QStringLiteral("pdf"),
              goesThenDone("location.href = '../docs/manual.pdf';"));
    writePage(QStringLiteral("web/downloads.html"), QStringLiteral("downloads"),
              "<a id=a download href='../docs/notes.txt'>notes</a>" +
                  goesThenDone("document.getElementById('a').click(); setTimeout(function () {"
                               " location.href = WEB + '/attachment/setup.zip'; }, 1000);"),
              web.origin());
    writePage(QStringLiteral("web/intl.html"), QStringLiteral("intl"), intlBody());
    writePage(QStringLiteral("web/scripts.html"), QStringLiteral("scripts"), scriptsBody());
    writePage(QStringLiteral("web/asks.html"), QStringLiteral("asks"), asksBody());
    auto file = [](const char *name) { return QStringLiteral("\\web\\%1.html").arg(QLatin1String(name)); };
    const QList<DiscBrowser> browsers = {
        {QStringLiteral("steps"), QStringLiteral("File"), file("steps"), QRect(8, 8, 620, 420)},
        {QStringLiteral("folder"), QStringLiteral("Folder"), QStringLiteral("\\docs"), QRect(636, 8, 308, 208)},
        {QStringLiteral("to-folder"), QStringLiteral("File"), file("to-folder"), QRect(952, 8, 308, 208)},
        {QStringLiteral("pdf"), QStringLiteral("File"), file("pdf"), QRect(636, 224, 308, 208)},
        {QStringLiteral("downloads"), QStringLiteral("File"), file("downloads"), QRect(952, 224, 308, 208)},
        {QStringLiteral("intl"), QStringLiteral("File"), file("intl"), QRect(8, 440, 308, 208)},
        {QStringLiteral("scripts"), QStringLiteral("File"), file("scripts"), QRect(324, 440, 308, 208)},
        {QStringLiteral("asks"), QStringLiteral("File"), file("asks"), QRect(636, 440, 308, 208)},
        {QStringLiteral("folder-slash"), QStringLiteral("Folder"), QStringLiteral("\\docs\\"),
         QRect(952, 440, 308, 208)},
    };
    DiscRun run(tmp.path(), QString::fromLatin1(kPathsCaption), QSize(1268, 656), browsers);
    // The camera and the microphone the engine makes up (it asks for them
    // as for real ones); nothing a page hands the desktop opens anything.
    run.setVariable(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--use-fake-device-for-media-stream"));
    run.setVariable(QStringLiteral("PATH"),
                    standInOpener(tmp.path()) + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    run.start(cache, home);
    QSet<qint64> pids;

    const QString docs = QDir(cd).filePath(QStringLiteral("docs/"));
    const QString listingTitle = QStringLiteral("Index of ") + docs;
    auto autoRowsDone = [&] {
        return run.titled(QStringLiteral("folder"), listingTitle) &&
               run.titled(QStringLiteral("folder-slash"), listingTitle) &&
               run.titled(QStringLiteral("to-folder"), listingTitle) &&
               run.said(QStringLiteral("pdf"), QStringLiteral("done")) &&
               run.said(QStringLiteral("downloads"), QStringLiteral("done")) &&
               run.said(QStringLiteral("intl"), QStringLiteral("done")) &&
               run.said(QStringLiteral("scripts"), QStringLiteral("done")) &&
               run.said(QStringLiteral("asks"), QStringLiteral("done"));
    };
    ASSERT_TRUE(waitFor(run, [&] { return run.said(QStringLiteral("steps"), QStringLiteral("ready")); }, 180000))
        << run.howItEnded() << run.out().toStdString();
    watch(run.pid(), &pids);

    Screen screen;
    ASSERT_TRUE(screen.display());
    const Window page = serverwindows::viewableTitled(screen.display(), QString::fromLatin1(kPathsCaption));
    ASSERT_TRUE(page) << "no window titled " << kPathsCaption;
    const QRect pageOnScreen = serverwindows::onScreen(screen.display(), page);
    const QSet<Window> before = screen.shown();
    const QPoint steps = run.place(QStringLiteral("steps")).topLeft();
    auto pressAt = [&](QPoint at, unsigned button = 1, int count = 1) {
        ASSERT_TRUE(serverwindows::press(screen.display(), page, steps + at, button, count)) << "no test extension";
    };
    // The window the step made: the first one shown beside those before.
    auto newWindow = [&](Window *found) {
        const QSet<Window> now = screen.shown() - before;
        *found = now.isEmpty() ? 0 : *now.begin();
        return *found != 0;
    };
    auto noNewWindow = [&] { return (screen.shown() - before).isEmpty(); };
    auto stepSaid = [&](const char *step) { return run.said(QStringLiteral("steps"), QLatin1String(step)); };
    auto stepReport = [&](const char *step) { return run.report(QStringLiteral("steps"), QLatin1String(step)); };

    // A list's choices: its pop-up shows them; a key chooses.
    {
        SCOPED_TRACE("a list's choices");
        pressAt(QPoint(80, 23));
        Window popup = 0;
        ASSERT_TRUE(waitFor(run, [&] { return newWindow(&popup); }, 20000)) << run.howItEnded();
        QThread::msleep(300);
        EXPECT_TRUE(showsDrawing(screen.picture(popup))) << "the pop-up shows the choices";
        screen.picture(popup).save(QStringLiteral(MENULOOM_BIN_DIR "/../web-paths-select.png"));
        // The keys go to the list, where the pointer rests.
        serverwindows::strokeKeys(screen.display(), QStringLiteral("Down Return"));
        EXPECT_TRUE(waitFor(run, [&] { return stepSaid("select"); }, 20000)) << run.howItEnded();
        EXPECT_EQ(stepReport("select").toStdString(), "two");
        EXPECT_TRUE(waitFor(run, noNewWindow, 20000)) << "the pop-up goes";
    }
    // The date and time pickers, and the colour dialog: each shows and goes
    // with Escape.
    const struct {
        const char *what;
        const char *file;
        QPoint at;
        QSize least;
    } pickers[] = {
        {"the date picker", "date", QPoint(166, 63), QSize(150, 150)},
        {"the time picker", "time", QPoint(166, 103), QSize(60, 100)},
        {"the colour dialog", "colour", QPoint(40, 145), QSize(200, 200)},
    };
    for (const auto &picker : pickers) {
        SCOPED_TRACE(picker.what);
        pressAt(picker.at);
        Window shown = 0;
        ASSERT_TRUE(waitFor(run, [&] { return newWindow(&shown); }, 20000)) << run.howItEnded();
        QThread::msleep(500);
        const QImage picture = screen.picture(shown);
        picture.save(QStringLiteral(MENULOOM_BIN_DIR "/../web-paths-%1.png").arg(QLatin1String(picker.file)));
        EXPECT_GE(picture.width(), picker.least.width());
        EXPECT_GE(picture.height(), picker.least.height());
        EXPECT_TRUE(showsDrawing(picture));
        Window owner = 0;
        EXPECT_TRUE(XGetTransientForHint(screen.display(), shown, &owner) && owner == page)
            << "it is the page's";
        screen.strokeKeysOver(shown, QStringLiteral("Escape"));
        EXPECT_TRUE(waitFor(run, noNewWindow, 20000)) << "it goes with Escape";
    }
    // A file to upload: refused, and said; no dialog shows.
    {
        SCOPED_TRACE("a file to upload");
        pressAt(QPoint(50, 186));
        EXPECT_TRUE(waitFor(run, [&] { return run.err().contains(QLatin1String("a page may not be given files of this computer")); },
                            20000))
            << run.err().toStdString();
        QThread::msleep(1500);
        run.poll();
        EXPECT_TRUE(noNewWindow()) << "a file dialog showed: " << screen.title(*(screen.shown() - before).begin()).toStdString();
    }
    // The script's boxes, each answered through the X server.
    {
        SCOPED_TRACE("alert, confirm and prompt");
        pressAt(QPoint(70, 229));
        const struct {
            const char *title;
            const char *keys;
        } boxes[] = {{"Javascript Alert", "Return"}, {"Javascript Confirm", "Return"},
                     {"Javascript Prompt", "Control_L+a o k Return"}};
        for (const auto &box : boxes) {
            Window shown = 0;
            ASSERT_TRUE(waitFor(run,
                                [&] {
                                    return newWindow(&shown) &&
                                           screen.title(shown).startsWith(QLatin1String(box.title));
                                },
                                20000))
                << box.title << ": " << run.howItEnded();
            QThread::msleep(300);
            EXPECT_TRUE(showsDrawing(screen.picture(shown))) << box.title;
            // It is the page's: a window manager keeps it above the page.
            Window owner = 0;
            EXPECT_TRUE(XGetTransientForHint(screen.display(), shown, &owner) && owner == page) << box.title;
            screen.strokeKeysOver(shown, QString::fromLatin1(box.keys));
            EXPECT_TRUE(waitFor(run, [&] { Window w = 0; return !newWindow(&w) || w != shown; }, 20000))
                << box.title << " goes";
        }
        EXPECT_TRUE(waitFor(run, [&] { return stepSaid("dialogs"); }, 20000)) << run.howItEnded();
        EXPECT_EQ(stepReport("dialogs").toStdString(), "true|ok");
    }
    // Printing: refused, and said; the page goes on.
    {
        SCOPED_TRACE("printing");
        pressAt(QPoint(70, 269));
        EXPECT_TRUE(waitFor(run, [&] { return stepSaid("print"); }, 20000)) << run.howItEnded();
        EXPECT_TRUE(waitFor(run, [&] { return run.err().contains(QLatin1String("a menu's pages are not printed")); },
                            20000))
            << run.err().toStdString();
    }
    // A video's full screen: the engine refuses it, and the page learns so;
    // the page keeps its size.
    {
        SCOPED_TRACE("a video's full screen");
        pressAt(QPoint(310, 244));
        EXPECT_TRUE(waitFor(run, [&] { return stepSaid("full"); }, 20000)) << run.howItEnded();
        EXPECT_EQ(stepReport("full").toStdString(), "TypeError");
        EXPECT_EQ(serverwindows::onScreen(screen.display(), page), pageOnScreen);
        EXPECT_TRUE(noNewWindow());
    }
    // The context menu: the page hears of it; the engine shows no menu of
    // its own (back, reload, save, inspect...).
    {
        SCOPED_TRACE("the context menu");
        pressAt(QPoint(450, 320), 3);
        EXPECT_TRUE(waitFor(run, [&] { return stepSaid("menu"); }, 20000)) << run.howItEnded();
        QThread::msleep(1000);
        run.poll();
        EXPECT_TRUE(noNewWindow()) << "a menu showed";
    }
    // A word selected by a double click and copied with the keys.
    {
        SCOPED_TRACE("selecting and copying");
        const QStringList word = stepReport("ready").split(QLatin1Char(','));
        ASSERT_EQ(word.size(), 2);
        pressAt(QPoint(word[0].toInt(), word[1].toInt()), 1, 2);
        QThread::msleep(300);
        serverwindows::strokeKeys(screen.display(), QStringLiteral("Control_L+c"));
        EXPECT_TRUE(waitFor(run, [&] { return stepSaid("copy"); }, 20000)) << run.howItEnded();
        EXPECT_EQ(stepReport("copy").toStdString(), "menuloom");
    }

    EXPECT_TRUE(waitFor(run, autoRowsDone, 120000)) << run.out().toStdString();
    watch(run.pid(), &pids);
    run.takeShot();
    while (run.poll()) {
    }
    EXPECT_EQ(run.code(), 0) << run.howItEnded();
    EXPECT_FALSE(run.err().contains(processEnded())) << run.err().toStdString();
    const QStringList faults = newFaults(pids);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    const QImage shot = run.shot();
    ASSERT_FALSE(shot.isNull()) << run.err().toStdString();
    shot.save(QStringLiteral(MENULOOM_BIN_DIR "/../web-paths.png"));
    auto area = [&](const char *row) { return shot.copy(run.place(QLatin1String(row))); };
    // Each step the page saw left its mark.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(near(shot.pixelColor(steps + QPoint(25 + 40 * i, 385)), kDone))
            << "mark " << i << ": " << shot.pixelColor(steps + QPoint(25 + 40 * i, 385)).name().toStdString();
    // The folders' listings show their links.
    for (const char *row : {"folder", "folder-slash", "to-folder"}) {
        EXPECT_GT(shareOf(area(row), kListingLink), 0.002) << row << ": the listing's links show";
        EXPECT_TRUE(showsDrawing(area(row))) << row;
    }
    // The pages that stayed show their colour.
    for (const char *row : {"pdf", "downloads", "intl", "asks"})
        EXPECT_GT(shareOf(area(row), kDone), 0.5) << row;
    EXPECT_TRUE(web.asked("/attachment/setup.zip")) << "the download from the web was asked for";

    // Formats and collation of other languages.
    QString intl = run.report(QStringLiteral("intl"), QStringLiteral("done"));
    intl.replace(QChar(0x00a0), QLatin1Char(' ')).replace(QChar(0x202f), QLatin1Char(' '));
    const QStringList expected = {
        QStringLiteral("date=1970年1月1日木曜日"),
        QStringLiteral("zone=12/31/1969, 7:00:00 PM Eastern Standard Time"),
        QStringLiteral("collation=aäz"),
        QStringLiteral("currency=1.234,50 €"),
        QStringLiteral("unit=5 km/h"),
        QStringLiteral("region=Japan"),
        QStringLiteral("language=hébreu"),
        QStringLiteral("words=4"),
        QStringLiteral("relative=قبل يوم واحد"),
        QStringLiteral("list=a, b ו-c"),
        QStringLiteral("plural=few"),
    };
    EXPECT_EQ(intl.toStdString(), expected.join(QLatin1Char('|')).toStdString());
    // Japanese broken into lines; Arabic and Hebrew from the right, where
    // their text shows and nothing on the left of their lines.
    EXPECT_EQ(run.report(QStringLiteral("scripts"), QStringLiteral("done")).toStdString(), "ja=true|ar=true|he=true");
    const QImage scripts = area("scripts");
    for (int top : {100, 140}) {
        EXPECT_TRUE(showsDrawing(scripts.copy(QRect(200, top, 100, 22)))) << "the line at " << top << " from the right";
        EXPECT_FALSE(showsDrawing(scripts.copy(QRect(4, top, 120, 22)))) << "the line at " << top;
    }
    EXPECT_TRUE(showsDrawing(scripts.copy(QRect(4, 4, 100, 80)))) << "the Japanese lines";
    // The page that asks is refused, said, and learns it.
    EXPECT_EQ(run.report(QStringLiteral("asks"), QStringLiteral("done")).toStdString(),
              "audio=NotAllowedError|notifications=denied|position=1|video=NotAllowedError");
    for (const char *why : {"a page may not show notifications", "a page may not learn where the computer is",
                            "a page may not use the camera", "a page may not use the microphone",
                            "a menu's pages are not printed"})
        EXPECT_TRUE(run.err().contains(QStringLiteral("for the page \"%1\": %2.")
                                           .arg(QUrl::fromLocalFile(QDir(cd).filePath(QStringLiteral("web/asks.html")))
                                                    .toString(),
                                                QLatin1String(why))))
            << why << ": " << run.err().toStdString();
}

// ------------------------------------------------------------ the listings of folders

const char kFoldersCaption[] = "Folders";

// The places of the links of a folder's listing in `picture` (its
// browser's place), from the top: each the left of a line of the
// listing's link colour, a little inside. The rows of a line's glyphs may
// leave a row or two between them.
QList<QPoint> listingLinks(const QImage &picture)
{
    struct Line {
        int top = -1, bottom = -1, left = 0;
        qint64 pixels = 0;
    };
    QList<Line> lines;
    for (int y = 0; y < picture.height(); ++y) {
        int left = -1;
        qint64 pixels = 0;
        for (int x = 0; x < picture.width(); ++x)
            if (near(picture.pixelColor(x, y), kListingLink, 40)) {
                if (left < 0)
                    left = x;
                ++pixels;
            }
        if (left < 0)
            continue;
        if (lines.isEmpty() || y - lines.last().bottom > 3)
            lines.append(Line{y, y, left, 0});
        Line &line = lines.last();
        line.bottom = y;
        line.left = qMin(line.left, left);
        line.pixels += pixels;
    }
    QList<QPoint> links;
    for (const Line &line : lines)
        if (line.pixels >= 30)
            links << QPoint(line.left + 6, (line.top + line.bottom) / 2);
    return links;
}

TEST_F(WebPaths, WindowSystemAFolderBrowserShowsItsListingAndItsLinksOpenTheDiscsPages)
{
    writePage(QStringLiteral("docs/page.html"), QStringLiteral("page"),
              "<script>send('done');</script>", {}, kDone.name().toUtf8());
    writePage(QStringLiteral("docs/sub/inner.html"), QStringLiteral("inner"), "<script>send('done');</script>");
    const QList<DiscBrowser> browsers = {
        {QStringLiteral("docs"), QStringLiteral("Folder"), QStringLiteral("\\docs"), QRect(8, 8, 500, 400)},
        {QStringLiteral("root"), QStringLiteral("Folder"), QStringLiteral("\\"), QRect(516, 8, 500, 400)},
    };
    DiscRun run(tmp.path(), QString::fromLatin1(kFoldersCaption), QSize(1024, 416), browsers);
    run.start(cache, home);
    QSet<qint64> pids;
    const QString docs = QStringLiteral("Index of ") + QDir(cd).filePath(QStringLiteral("docs/"));
    const QString sub = QStringLiteral("Index of ") + QDir(cd).filePath(QStringLiteral("docs/sub/"));
    const QString root = QStringLiteral("Index of ") + cd + QLatin1Char('/');
    ASSERT_TRUE(waitFor(run, [&] { return run.titled(QStringLiteral("docs"), docs) &&
                                          run.titled(QStringLiteral("root"), root); },
                        180000))
        << run.howItEnded() << run.out().toStdString();
    watch(run.pid(), &pids);
    Screen screen;
    ASSERT_TRUE(screen.display());
    const Window page = serverwindows::viewableTitled(screen.display(), QString::fromLatin1(kFoldersCaption));
    ASSERT_TRUE(page);
    // The links of a browser's listing once they show and stay where they
    // are (the listing sorts its entries once it has them all):
    // [parent directory] and each entry, folders first.
    auto linksOf = [&](const QString &row, int count) {
        QList<QPoint> links, before;
        waitFor(run,
                [&] {
                    before = links;
                    links = listingLinks(screen.picture(page).copy(run.place(row)));
                    QThread::msleep(200);
                    return links.size() == count && links == before;
                },
                20000);
        return links;
    };
    auto clickIn = [&](const QString &row, QPoint at) {
        ASSERT_TRUE(serverwindows::click(screen.display(), page, run.place(row).topLeft() + at));
    };

    // The listing of "docs": [parent directory], "sub/", "page.html".
    QList<QPoint> links = linksOf(QStringLiteral("docs"), 3);
    screen.picture(page).save(QStringLiteral(MENULOOM_BIN_DIR "/../web-folders-listing.png"));
    ASSERT_EQ(links.size(), 3) << "the listing's links";
    // To another folder, and back by its parent's link.
    clickIn(QStringLiteral("docs"), links[1]);
    ASSERT_TRUE(waitFor(run, [&] { return run.titled(QStringLiteral("docs"), sub); }, 30000)) << run.out().toStdString();
    const int beforeBack = int(run.out().count(docs));
    links = linksOf(QStringLiteral("docs"), 2);
    ASSERT_EQ(links.size(), 2) << "the listing of sub: [parent directory], inner.html";
    clickIn(QStringLiteral("docs"), links[0]);
    ASSERT_TRUE(waitFor(run, [&] { return run.out().count(docs) > beforeBack; }, 30000)) << run.out().toStdString();
    // To a page of the disc.
    links = linksOf(QStringLiteral("docs"), 3);
    ASSERT_EQ(links.size(), 3);
    clickIn(QStringLiteral("docs"), links[2]);
    ASSERT_TRUE(waitFor(run, [&] { return run.said(QStringLiteral("docs"), QStringLiteral("done")); }, 30000))
        << run.out().toStdString();
    // Out of the disc, from its root: refused, and said in the place.
    links = linksOf(QStringLiteral("root"), 5);
    screen.picture(page).save(QStringLiteral(MENULOOM_BIN_DIR "/../web-folders-root.png"));
    ASSERT_EQ(links.size(), 5) << "the root's listing: [parent directory], three folders, autorun.exe";
    clickIn(QStringLiteral("root"), links[0]);
    const QString parent = QUrl::fromLocalFile(QFileInfo(cd).absolutePath() + QLatin1Char('/')).toString();
    EXPECT_TRUE(waitFor(run, [&] { return run.err().contains(QStringLiteral("\"%1\"").arg(parent)); }, 30000))
        << run.err().toStdString() << run.out().toStdString();
    QThread::msleep(1000);
    watch(run.pid(), &pids);
    run.takeShot();
    while (run.poll()) {
    }
    EXPECT_EQ(run.code(), 0) << run.howItEnded();
    const QStringList faults = newFaults(pids);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    const QImage shot = run.shot();
    ASSERT_FALSE(shot.isNull());
    shot.save(QStringLiteral(MENULOOM_BIN_DIR "/../web-folders.png"));
    EXPECT_GT(shareOf(shot.copy(run.place(QStringLiteral("docs"))), kDone), 0.9) << "the disc's page shows";
    EXPECT_LT(shareOf(shot.copy(run.place(QStringLiteral("root"))), kListingLink), 0.001)
        << "the root's listing gave way to the refusal";
    EXPECT_TRUE(showsDrawing(shot.copy(run.place(QStringLiteral("root"))))) << "the refusal is said in the place";
}

// The shipped starter and packs, whose player has no hook: a "Folder"
// browser's listing shows on the X server, a click on its page opens it,
// and the player lives on until the test ends it.
TEST_F(WebPaths, WindowSystemTheShippedPlayerShowsAFolderListingAndOpensItsPage)
{
    writePage(QStringLiteral("docs/page.html"), QStringLiteral("page"), {}, {}, kDone.name().toUtf8());
    QDir().mkpath(QDir(cd).filePath(QStringLiteral("docs/sub")));
    const char caption[] = "Shipped folders";
    const QList<DiscBrowser> browsers = {
        {QStringLiteral("docs"), QStringLiteral("Folder"), QStringLiteral("\\docs"), QRect(8, 8, 500, 400)}};
    DiscRun run(tmp.path(), QString::fromLatin1(caption), QSize(516, 416), browsers, shippedPacks());
    run.start(cache, home);
    QSet<qint64> pids;
    Screen screen;
    ASSERT_TRUE(screen.display());
    Window page = 0;
    QList<QPoint> links;
    auto place = [&] { return screen.picture(page).copy(run.place(QStringLiteral("docs"))); };
    ASSERT_TRUE(waitFor(run,
                        [&] {
                            page = serverwindows::viewableTitled(screen.display(), QString::fromLatin1(caption));
                            links = page ? listingLinks(place()) : QList<QPoint>();
                            return links.size() == 3;
                        },
                        180000))
        << "the listing's links: " << links.size() << "; " << run.howItEnded();
    QThread::msleep(500);
    links = listingLinks(place());
    ASSERT_EQ(links.size(), 3);
    watch(run.pid(), &pids);
    ASSERT_TRUE(serverwindows::click(screen.display(), page, run.place(QStringLiteral("docs")).topLeft() + links[2]));
    EXPECT_TRUE(waitFor(run, [&] { return shareOf(place(), kDone) > 0.9; }, 30000)) << run.howItEnded();
    place().save(QStringLiteral(MENULOOM_BIN_DIR "/../web-shipped-folder.png"));
    watch(run.pid(), &pids);
    EXPECT_TRUE(run.running()) << run.howItEnded();
    const QStringList faults = newFaults(pids);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
