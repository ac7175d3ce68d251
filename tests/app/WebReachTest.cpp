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
// The navigation rows, with a web address where nothing answers, a frame
// that the gate refuses, a folder's listing, a link to a PDF of the disc
// and downloads from the disc and the web, are also played by eight
// players at once, round after round, with MENULOOM_WEB_STRESS=<rounds>:
// no process of the player or the engine may die (each player's error
// output, its exit status and the kernel's log say so).
#include "sample/SampleProject.h"
#include "objects/MyHtml.h"
#include "objects/ObjectClasses.h"
#include "PageCatcher.h"
#include "WebDisc.h"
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

using namespace webdisc;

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
    QString folder = {}; // a "Folder" browser of this folder of the disc in place of the page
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

// ------------------------------------------------------------ the player

const char kCaption[] = "Web reach";

// A disc of one page, a "File" browser of each row in a grid showing the
// row's page.
class DiscRun : public webdisc::DiscRun {
public:
    DiscRun(const QString &folder, const QList<WebRow> &rows, const QString &web)
        : webdisc::DiscRun(folder, QString::fromLatin1(kCaption),
                           QSize(4 * 316 + 8, int(qMax<qsizetype>(2, (rows.size() + 3) / 4)) * 216 + 8),
                           browsersOf(folder, rows, web))
    {
    }

private:
    static QList<webdisc::DiscBrowser> browsersOf(const QString &folder, const QList<WebRow> &rows,
                                                  const QString &web)
    {
        QList<webdisc::DiscBrowser> browsers;
        for (const WebRow &row : rows) {
            const int cell = int(browsers.size());
            const QRect place(8 + (cell % 4) * 316, 8 + (cell / 4) * 216, 308, 208);
            if (!row.folder.isEmpty()) {
                browsers << webdisc::DiscBrowser{row.name, QStringLiteral("Folder"), row.folder, place};
                continue;
            }
            writeFile(QDir(cdOf(folder)).filePath(QStringLiteral("web/") + row.name + QStringLiteral(".html")),
                      htmlPage(row.name, web, row.body));
            browsers << webdisc::DiscBrowser{row.name, QStringLiteral("File"),
                                             QStringLiteral("\\web\\") + row.name + QStringLiteral(".html"), place};
        }
        return browsers;
    }
};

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
            clicked = serverwindows::clickTitled(QString::fromLatin1(kCaption), run.place(QStringLiteral("click")).center());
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
    EXPECT_FALSE(run.err().contains(processEnded())) << run.err().toStdString();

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
    // And what the engine makes in the player's own process: a folder's
    // listing, a link to a PDF of the disc, and downloads from the disc and
    // from the web.
    writeFile(QDir(site).filePath(QStringLiteral("setup.zip")), "PK\x05\x06" + QByteArray(18, '\0'));
    rows << WebRow{QStringLiteral("folder"), {}, QColor(), true, QStringLiteral("\\docs")}
         << WebRow{QStringLiteral("pdf-link"),
                   "<a id='a' href='../docs/manual.pdf'>manual</a>"
                   "<script>document.getElementById('a').click();"
                   "setTimeout(function () { send('done'); }, 3000);</script>",
                   QColor(), true}
         << WebRow{QStringLiteral("download-link"),
                   "<a id='a' download href='../docs/notes.zip'>notes</a>"
                   "<script>document.getElementById('a').click();"
                   "setTimeout(function () { location.href = WEB + '/attachment/setup.zip'; }, 500);"
                   "setTimeout(function () { send('done'); }, 3000);</script>",
                   QColor(), true};
    // Each row's page is done once it says so; the one without an answer
    // once the engine's error page is there (its title is the address's
    // host), or its process ended; the folder once its listing shows; the
    // link to the PDF also where the PDF shows in place.
    auto finished = [](const DiscRun &run, const WebRow &row) {
        if (row.name == QLatin1String("unanswered"))
            return run.said(row.name, QStringLiteral("127.0.0.1")) ||
                   run.err().contains(QStringLiteral("unanswered: \"http://127.0.0.1"));
        if (!row.folder.isEmpty())
            return run.titled(row.name, QStringLiteral("Index of ") + QDir(run.cd()).filePath(QStringLiteral("docs/")));
        if (row.name == QLatin1String("pdf-link") && run.out().contains(QStringLiteral("title: pdf-link manual.pdf")))
            return true;
        return run.said(row.name, QStringLiteral("done"));
    };
    QSet<qint64> engine; // the processes of the players and their threads, as they are seen
    const QStringList deathsBefore = faultDeaths({});
    int ended = 0;
    for (int round = 1; round <= rounds; ++round) {
        std::vector<std::unique_ptr<DiscRun>> runs;
        for (int i = 0; i < 8; ++i) {
            const QString folder = QDir(tmp.path()).filePath(QStringLiteral("round%1-player%2").arg(round).arg(i));
            QDir().mkpath(folder);
            writePdf(QDir(DiscRun::cdOf(folder)).filePath(QStringLiteral("docs/manual.pdf")));
            writeFile(QDir(DiscRun::cdOf(folder)).filePath(QStringLiteral("docs/notes.zip")),
                      "PK\x05\x06" + QByteArray(18, '\0'));
            runs.push_back(std::make_unique<DiscRun>(folder, rows, web.origin()));
            // Nothing a page hands the desktop opens anything.
            runs.back()->setVariable(QStringLiteral("PATH"),
                                     standInOpener(folder) + QLatin1Char(':') + qEnvironmentVariable("PATH"));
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
                    for (qint64 pid : table.below(run->pid())) {
                        engine.insert(pid);
                        for (qint64 thread : ProcessTable::threadsOf(pid))
                            engine.insert(thread);
                    }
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
            const qsizetype said = run.err().count(processEnded());
            ended += int(said);
            EXPECT_EQ(said, 0) << run.err().toStdString();
            for (const WebRow &row : rows)
                EXPECT_TRUE(finished(run, row)) << row.name.toStdString() << ": " << run.out().toStdString();
        }
        std::printf("round %d: %d ends of an engine process said so far\n", round, ended);
        std::fflush(stdout);
    }
    QStringList deaths = faultDeaths(engine);
    for (const QString &line : deathsBefore)
        deaths.removeOne(line);
    std::printf("%lld processes and threads of the players watched; the kernel's log tells of %lld dead by a"
                " fault\n",
                qlonglong(engine.size()), qlonglong(deaths.size()));
    EXPECT_TRUE(deaths.isEmpty()) << deaths.join(QLatin1Char('\n')).toStdString();
}

} // namespace
