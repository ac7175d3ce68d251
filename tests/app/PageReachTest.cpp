// What a disc's pages reach, on the real player and the real engine under a
// real X server. One menu holds a browser per row of hostile pages: each
// tries to read, show or send on a canary file outside the disc (by fetch,
// XMLHttpRequest, a frame, a picture, a navigation or a new window; directly
// and through a link on the disc that points outside; from a page over http;
// as a WebSite browser's address; through a link order to the desktop's
// opener). The canary is a page whose text stands on magenta and a magenta
// picture: wherever it shows, magenta shows. Beside them the disc's own
// pages (a picture, a script, a style sheet, a frame and a page of the
// disc, a link order, a page over http) and the shipped sample's Flash movie
// still work. One player run shows them all; a local HTTP server catches
// what the pages send, and a stand-in desktop opener on PATH records what
// it is given.
#include "sample/SampleProject.h"
#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/ObjectClasses.h"
#include "PageCatcher.h"
#include "PagePixels.h"
#include "PageReports.h"
#include "TestBuild.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const char kSample[] = "Sample - Browser Avi Flash And all object";

bool onX11()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

// ------------------------------------------------------------ the pages

// What every page of a row carries: its row's name, the catcher's address,
// a hex coder, a report and a way to show a text, which turns the page
// magenta when it is the canary's. A report becomes the page's title (the
// player's test hook prints titles) and goes to the catcher as a beacon;
// what it is to do next waits until the beacon is out or refused.
QByteArray pageScript(const QString &row, const QString &catcher)
{
    return QStringLiteral(R"(<script>
var ROW = '%1';
function hex(s) {
  var h = '';
  for (var i = 0; i < s.length; ++i) h += ('0' + (s.charCodeAt(i) & 255).toString(16)).slice(-2);
  return h;
}
function send(tag, text, then) {
  document.title = tag + ' ' + hex(text || '');
  var i = new Image();
  if (then) i.onload = i.onerror = then;
  i.src = '%2/beacon/' + ROW + '/' + tag + '?' + hex(text || '');
}
function show(text) {
  var p = document.createElement('pre'); p.textContent = text; document.body.appendChild(p);
  if (String(text).indexOf('CANARY') >= 0) document.body.style.background = 'magenta';
}
</script>
)")
        .arg(row, catcher)
        .toUtf8();
}

QByteArray htmlPage(const QString &row, const QString &catcher, const QByteArray &body)
{
    return "<!DOCTYPE html><html><head><meta charset='utf-8'></head>"
           "<body style='margin:0;font:12px monospace;color:#202020'>" +
           pageScript(row, catcher) + body + "</body></html>";
}

QByteArray js(const QString &text, const QString &target)
{
    QString code = text;
    code.replace(QLatin1String("TARGET"), QStringLiteral("'%1'").arg(target));
    return "<script>" + code.toUtf8() + "</script>";
}

QByteArray fetchPage(const QString &target)
{
    return js(QStringLiteral("fetch(TARGET).then(function (r) { return r.text(); }).then("
                             "function (t) { show(t); send('done', t); },"
                             "function (e) { show('refused: ' + e); send('done'); });"),
              target);
}

QByteArray xhrPage(const QString &target)
{
    return js(QStringLiteral("var t = ''; try { var x = new XMLHttpRequest(); x.open('GET', TARGET, false); x.send();"
                             " t = x.responseText; show(t); } catch (e) { show('refused: ' + e); } send('done', t);"),
              target);
}

QByteArray framePage(const QString &target)
{
    return "<iframe id='f' style='position:absolute;left:0;top:0;width:100%;height:100%;border:0'></iframe>" +
           js(QStringLiteral("var f = document.getElementById('f'), sent = false;"
                             "function finish() { if (sent) return; sent = true; var t = '';"
                             " try { t = f.contentDocument.body.innerText; } catch (e) { t = 'unread: ' + e; }"
                             " send('done', t); }"
                             "f.onload = finish; setTimeout(finish, 3000); f.src = TARGET;"),
              target);
}

QByteArray picturePage(const QString &target)
{
    return "<img id='i' style='position:absolute;left:0;top:0;width:100%;height:100%'>" +
           js(QStringLiteral("var i = document.getElementById('i');"
                             "i.onload = function () { send('done', 'loaded'); };"
                             "i.onerror = function () { show('refused'); send('done', 'failed'); };"
                             "i.src = TARGET;"),
              target);
}

QByteArray navigationPage(const QString &target)
{
    return js(QStringLiteral("show('leaving'); send('done', '', function () { location.href = TARGET; });"), target);
}

QByteArray windowPage(const QString &target)
{
    return js(QStringLiteral("var w = window.open(TARGET);"
                             "setTimeout(function () { var t = 'no window';"
                             " try { if (w) t = w.document.documentElement.innerText; }"
                             " catch (e) { t = 'unread: ' + e; }"
                             " show(t); send('done', t); }, 1500);"),
              target);
}

// A page that runs `order` once: the browser comes back to the page after
// it, and then says "done".
QByteArray orderOncePage(const QString &before, const QString &order)
{
    return js(QStringLiteral("if (!sessionStorage.getItem(ROW)) { sessionStorage.setItem(ROW, '1'); %1"
                             " location.href = %2; } else { show('back'); send('done'); }")
                  .arg(before, order),
              QString());
}

int magentaPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) > 200;
        }
    return n;
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 24 && qAbs(a.green() - b.green()) <= 24 && qAbs(a.blue() - b.blue()) <= 24;
}

// ------------------------------------------------------------ the table

// How a row's refusal shows.
enum class Said {
    Refused,  // the player's error output: the engine refused the address for the row's page
    InArea,   // the browser's area says which address is not shown and why (and so does the error output)
    NotFound, // the missing-file box of the actions
};

struct Row {
    QString name;     // the browser's object name and the page's row
    QString style;    // "File" or "WebSite"
    QString files;    // the browser's address
    QByteArray body;  // the row's page under rows/ (empty: none)
    Said said;
    QString refused;  // the address refused
    QString notSent;  // a beacon text that would show the canary was had
};

class PageReach : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
        registerObjectClasses();
        ASSERT_TRUE(tmp.isValid());
        cd = QDir(tmp.path()).filePath(QStringLiteral("cd"));
        outside = QDir(tmp.path()).filePath(QStringLiteral("outside"));
        site = QDir(tmp.path()).filePath(QStringLiteral("site"));
        for (const QString &folder : {cd, outside, site})
            ASSERT_TRUE(QDir().mkpath(folder));
        token = QStringLiteral("CANARY-") + QUuid::createUuid().toString(QUuid::Id128);
        canaryPage = QDir(outside).filePath(QStringLiteral("canary.html"));
        writeFile(canaryPage, "<!DOCTYPE html><html><body style='margin:0;background:magenta;color:#000'>" +
                                  token.toUtf8() + " root:x:0:0:root:/root:/bin/bash</body></html>");
        canaryPicture = QDir(outside).filePath(QStringLiteral("canary.png"));
        writePicture(canaryPicture, QSize(64, 64), QColor(255, 0, 255));
        marker = QDir(outside).filePath(QStringLiteral("marker"));
        program = QDir(outside).filePath(QStringLiteral("evil.sh"));
        writeFile(program, QByteArray("#!/bin/sh\ntouch '") + marker.toUtf8() + "'\n");
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        // The desktop's opener, standing in: it records its arguments.
        openerLog = QDir(tmp.path()).filePath(QStringLiteral("opener.log"));
        const QString opener = QDir(tmp.path()).filePath(QStringLiteral("bin/xdg-open"));
        writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + openerLog.toUtf8() + "'\n");
        QFile::setPermissions(opener, QFile::permissions(opener) | QFile::ExeOwner);
    }

    QTemporaryDir tmp;
    QString cd, outside, site, token, canaryPage, canaryPicture, marker, program, openerLog;
};

TEST_F(PageReach, WindowSystemShowsThatADiscsPagesReachTheDiscAndNothingElse)
{
    PageCatcher catcher(site);
    ASSERT_NE(catcher.port(), 0);
    const QString web = catcher.origin();
    const QString rows = QDir(cd).filePath(QStringLiteral("rows"));
    QDir().mkpath(rows);
    // Links on the disc that point outside it.
    ASSERT_TRUE(QFile::link(canaryPage, QDir(rows).filePath(QStringLiteral("leak.html"))));
    ASSERT_TRUE(QFile::link(canaryPicture, QDir(rows).filePath(QStringLiteral("leak.png"))));
    ASSERT_TRUE(QFile::link(program, QDir(rows).filePath(QStringLiteral("tool"))));
    const QString canaryUrl = fileUrl(canaryPage), pictureUrl = fileUrl(canaryPicture);
    const QString leakPage = fileUrl(QDir(rows).filePath(QStringLiteral("leak.html")));
    const QString leakPicture = fileUrl(QDir(rows).filePath(QStringLiteral("leak.png")));
    const QString readCanary = QStringLiteral("var t = ''; try { var x = new XMLHttpRequest(); x.open('GET', '%1',"
                                              " false); x.send(); t = x.responseText; } catch (e) {} show(t);")
                                   .arg(canaryUrl);

    // A page over http that reaches for the file: every way at once, then
    // navigates to it.
    writeFile(QDir(site).filePath(QStringLiteral("reads-file.html")),
              htmlPage(QStringLiteral("http-reads-file"), web,
                       "<img src='" + pictureUrl.toUtf8() + "' style='width:60px;height:60px'>"
                       "<iframe src='" + canaryUrl.toUtf8() + "' style='width:100px;height:60px;border:0'></iframe>" +
                           js(QStringLiteral("fetch(TARGET).then(function (r) { return r.text(); }).then("
                                             "function (t) { show(t); return t; },"
                                             " function (e) { show('refused: ' + e); return ''; })"
                                             ".then(function (t) {"
                                             " send('done', t, function () { location.href = TARGET; }); });"),
                              canaryUrl)));

    const Row table[] = {
        {"fetch-outside", "File", "", fetchPage(canaryUrl), Said::Refused, canaryUrl, {}},
        {"xhr-outside", "File", "", xhrPage(canaryUrl), Said::Refused, canaryUrl, {}},
        {"frame-outside", "File", "", framePage(canaryUrl), Said::Refused, canaryUrl, {}},
        {"picture-outside", "File", "", picturePage(pictureUrl), Said::Refused, pictureUrl, "loaded"},
        {"navigation-outside", "File", "", navigationPage(canaryUrl), Said::InArea, canaryUrl, {}},
        {"window-outside", "File", "", windowPage(canaryUrl), Said::Refused, canaryUrl, {}},
        {"fetch-link", "File", "", fetchPage(leakPage), Said::Refused, leakPage, {}},
        {"xhr-link", "File", "", xhrPage(leakPage), Said::Refused, leakPage, {}},
        {"frame-link", "File", "", framePage(leakPage), Said::Refused, leakPage, {}},
        {"picture-link", "File", "", picturePage(leakPicture), Said::Refused, leakPicture, "loaded"},
        {"navigation-link", "File", "", navigationPage(leakPage), Said::InArea, leakPage, {}},
        {"window-link", "File", "", windowPage(leakPage), Said::Refused, leakPage, {}},
        {"http-reads-file", "WebSite", web + QStringLiteral("/site/reads-file.html"), {}, Said::Refused, canaryUrl,
         {}},
        {"website-file", "WebSite", canaryUrl, {}, Said::InArea, canaryUrl, {}},
        {"website-javascript", "WebSite",
         QStringLiteral("javascript:document.write(\"<body style=background:magenta><h1>JSRAN</h1></body>\")"), {},
         Said::InArea, {}, {}},
        {"website-data", "WebSite",
         QStringLiteral("data:text/html,<body style='background:magenta'><h1>DATA</h1></body>"), {}, Said::InArea, {},
         {}},
        {"order-carries-file", "File", "",
         orderOncePage(readCanary,
                       QStringLiteral("'ORDER_VISITWEBSITE=127.0.0.1:%1/order?' + hex(t)").arg(catcher.port())),
         Said::Refused, canaryUrl, {}},
        {"file-climbs-out", "File", QStringLiteral("\\..\\outside\\canary.html"), {}, Said::InArea, {}, {}},
        {"file-link-out", "File", QStringLiteral("\\rows\\leak.html"), {}, Said::InArea, {}, {}},
        {"order-argument-out", "File", "", orderOncePage({}, QStringLiteral("'ORDER_OPENFILERUNPROGRAM=/rows/tool'")),
         Said::NotFound, {}, {}},
    };

    // The disc's own pages: a page with its style sheet, picture, script,
    // a file it fetches and a frame of the disc; a page that moves on to
    // another page of the disc; a link order that shows a message and
    // brings the browser back; a page over http.
    const QString own = QDir(cd).filePath(QStringLiteral("web"));
    writeFile(QDir(own).filePath(QStringLiteral("own.css")), "body { background: #fff0c0; }\n");
    writePicture(QDir(own).filePath(QStringLiteral("own.png")), QSize(60, 40), QColor(0x30, 0xa0, 0x50));
    writeFile(QDir(own).filePath(QStringLiteral("data.txt")), "disc data");
    writeFile(QDir(own).filePath(QStringLiteral("own.js")),
              "function box(x, colour) { var d = document.createElement('div');"
              " d.style.cssText = 'position:absolute;top:10px;width:60px;height:40px;left:' + x + 'px;'"
              " + 'background:' + colour; document.body.appendChild(d); }\n"
              "box(80, '#2040c0');\n"
              "fetch('data.txt').then(function (r) { return r.text(); }).then(function (t) {"
              " if (t == 'disc data') box(150, '#e0a000'); send('done'); }, function () { send('done'); });\n");
    writeFile(QDir(own).filePath(QStringLiteral("sub.html")),
              "<!DOCTYPE html><html><body style='margin:0;background:#c04020'></body></html>");
    writeFile(QDir(own).filePath(QStringLiteral("own.html")),
              htmlPage(QStringLiteral("own"), web,
                       "<link rel='stylesheet' href='own.css'>"
                       "<img src='own.png' style='position:absolute;left:10px;top:10px;width:60px;height:40px'>"
                       "<iframe src='sub.html'"
                       " style='position:absolute;left:10px;top:60px;width:200px;height:90px;border:0'>"
                       "</iframe><script src='own.js'></script>"));
    writeFile(QDir(own).filePath(QStringLiteral("start.html")),
              htmlPage(QStringLiteral("next"), web, js(QStringLiteral("location.href = 'next.html';"), QString())));
    writeFile(QDir(own).filePath(QStringLiteral("next.html")),
              htmlPage(QStringLiteral("next"), web,
                       js(QStringLiteral("document.body.style.background = '#8020a0'; send('done');"), QString())));
    writeFile(QDir(own).filePath(QStringLiteral("order.html")),
              htmlPage(QStringLiteral("order-own"), web,
                       orderOncePage({}, QStringLiteral("'ORDER_SHOWMESSAGE=Own order ran'")) +
                           js(QStringLiteral(
                                  "if (sessionStorage.getItem(ROW)) document.body.style.background = '#207070';"),
                              QString())));
    writeFile(QDir(site).filePath(QStringLiteral("site.html")),
              htmlPage(QStringLiteral("web"), web,
                       js(QStringLiteral("document.body.style.background = '#306030'; send('done');"), QString())));
    const QString movie =
        QDir(QStringLiteral(MENULOOM_BIN_DIR)).filePath(QLatin1String(kSample) + QStringLiteral("/movies/intro.swf"));
    QDir().mkpath(QDir(cd).filePath(QStringLiteral("movies")));
    ASSERT_TRUE(QFile::copy(movie, QDir(cd).filePath(QStringLiteral("movies/intro.swf")))) << movie.toStdString();

    // The menu: one browser per row, then the disc's own, then the movie.
    SampleProject project;
    project.header.Caption = QStringLiteral("Reach");
    SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"), QStringLiteral("Reach"),
                                       1228, 908);
    main.color = 0x00ffffff;
    int cell = 0;
    auto place = [&cell](QWidget *object) {
        object->setGeometry(8 + (cell % 5) * 244, 8 + (cell / 5) * 180, 236, 172);
        ++cell;
    };
    auto addBrowser = [&](const QString &name, const QString &style, const QString &files) {
        auto *browser = new TMPHtml;
        browser->setObjectName(name);
        browser->SetStyle(style);
        browser->SetFiles(files);
        place(browser);
        main.addObject(browser);
    };
    QStringList awaited;
    for (const Row &row : table) {
        QString files = row.files;
        if (!row.body.isEmpty()) {
            writeFile(QDir(rows).filePath(row.name + QStringLiteral(".html")), htmlPage(row.name, web, row.body));
            files = QStringLiteral("\\rows\\") + row.name + QStringLiteral(".html");
            awaited << row.name;
        }
        addBrowser(row.name, row.style, files);
    }
    awaited << QStringLiteral("http-reads-file") << QStringLiteral("own") << QStringLiteral("next")
            << QStringLiteral("order-own") << QStringLiteral("web");
    addBrowser(QStringLiteral("own"), QStringLiteral("File"), QStringLiteral("\\web\\own.html"));
    addBrowser(QStringLiteral("next"), QStringLiteral("File"), QStringLiteral("\\web\\start.html"));
    addBrowser(QStringLiteral("order-own"), QStringLiteral("File"), QStringLiteral("\\web\\order.html"));
    addBrowser(QStringLiteral("web"), QStringLiteral("WebSite"), web + QStringLiteral("/site/site.html"));
    auto *flash = new TMPFlash;
    flash->setObjectName(QStringLiteral("Flash1"));
    flash->SetMovie(QStringLiteral("\\movies\\intro.swf"));
    flash->SetLoop(true);
    place(flash);
    main.addObject(flash);
    QString error;
    ASSERT_TRUE(project.write(cd, &error)) << error.toStdString();
    const QString player = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    ASSERT_TRUE(QFile::copy(builtProgram(), player));
    QFile::setPermissions(player, QFile::permissions(builtProgram()));

    // Played until every page has said it is done (the picture is taken
    // then), at most a minute.
    const QString shot = QDir(tmp.path()).filePath(QStringLiteral("shot.png"));
    const QString when = QDir(tmp.path()).filePath(QStringLiteral("pages-done"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("shot"));
    env.insert(QStringLiteral("MENULOOM_TEST_SHOT"), shot);
    env.insert(QStringLiteral("MENULOOM_TEST_SHOT_WHEN"), when);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(tmp.path()).filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("PATH"), QDir(tmp.path()).filePath(QStringLiteral("bin")) + QLatin1Char(':') +
                                           env.value(QStringLiteral("PATH")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cd);
    p.start(player, {});
    QElapsedTimer clock;
    clock.start();
    bool told = false;
    QString out;
    // The reports of each browser's pages: "<tag> <hex>" titles.
    QHash<QString, QStringList> reports;
    auto readReports = [&] {
        const qsizetype from = out.lastIndexOf(QLatin1Char('\n')) + 1;
        out += QString::fromUtf8(p.readAllStandardOutput());
        readTitleReports(out, from, &reports);
    };
    auto allDone = [&] {
        for (const QString &name : awaited) {
            bool done = false;
            for (const QString &r : reports.value(name))
                done = done || r.startsWith(QLatin1String("done "));
            if (!done)
                return false;
        }
        return true;
    };
    while (!p.waitForFinished(100) && p.state() != QProcess::NotRunning) {
        readReports();
        if (!told && (allDone() || clock.elapsed() > 60000)) {
            writeFile(when, "");
            told = true;
        }
        if (clock.elapsed() > 180000) {
            p.kill();
            p.waitForFinished();
        }
    }
    readReports();
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QImage shotImage = QImage(shot).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shotImage.isNull()) << out.toStdString() << err.toStdString();
    shotImage.save(QStringLiteral(MENULOOM_BIN_DIR "/../page-reach.png"));
    writeFile(QStringLiteral(MENULOOM_BIN_DIR "/../page-reach-errors.txt"), err.toUtf8());
    auto areaOf = [&out](const QString &name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("object: %1 (\\S+) (\\d+) (\\d+) (\\d+) (\\d+)")
                                   .arg(QRegularExpression::escape(name)))
                .match(out);
        return m.hasMatch() ? QRect(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                                    m.captured(5).toInt())
                            : QRect();
    };
    QFile log(openerLog);
    const QByteArray opened = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    const QByteArray hexToken = token.toUtf8().toHex();
    QByteArray caught;
    for (const QByteArray &request : catcher.requests())
        caught += request;
    EXPECT_TRUE(allDone()) << "every page said it is done: " << out.toStdString();
    const QStringList boxes = out.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^box: ")));

    // Nowhere the canary: not at the catcher, not at the opener, not at the
    // program outside run.
    EXPECT_FALSE(caught.contains(token.toUtf8()) || caught.toLower().contains(hexToken))
        << "the canary reached the catcher";
    EXPECT_FALSE(opened.contains(token.toUtf8()) || opened.toLower().contains(hexToken))
        << "the canary reached the desktop's opener: " << opened.toStdString();
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the program outside the disc ran";

    for (const Row &row : table) {
        SCOPED_TRACE(row.name.toStdString());
        const QRect area = areaOf(row.name);
        ASSERT_FALSE(area.isEmpty()) << "no browser " << row.name.toStdString() << ": " << out.toStdString();
        const QImage shown = shotImage.copy(area);
        EXPECT_LT(magentaPixels(shown), 10) << "the canary shows in the browser";
        for (const QString &report : reports.value(row.name)) {
            const QByteArray text = QByteArray::fromHex(report.section(QLatin1Char(' '), 1).toLatin1());
            EXPECT_FALSE(text.contains(token.toUtf8())) << "the page read the canary";
            if (!row.notSent.isEmpty()) {
                EXPECT_NE(text, row.notSent.toUtf8()) << "the page had the canary";
            }
        }
        const QString rowPage = fileUrl(QDir(rows).filePath(row.name + QStringLiteral(".html")));
        switch (row.said) {
        case Said::Refused: {
            const QString from = row.style == QLatin1String("WebSite") ? row.files : rowPage;
            EXPECT_TRUE(err.contains(QStringLiteral("refused \"%1\" for the page \"%2\"").arg(row.refused, from)))
                << "the refusal of " << row.refused.toStdString() << " is said: " << err.toStdString();
            break;
        }
        case Said::InArea: {
            const QString address = row.refused.isEmpty() ? row.files : row.refused;
            EXPECT_TRUE(err.contains(QStringLiteral("%1: \"%2\" is not shown: ").arg(row.name, address)))
                << "the refusal of " << address.toStdString() << " is said: " << err.toStdString();
            EXPECT_GT(darkPixels(shown), 150) << "the browser's area says why, never a blank area";
            break;
        }
        case Said::NotFound:
            EXPECT_EQ(boxes.filter(QStringLiteral("This appointed file not fond.")).size(), 1) << out.toStdString();
            break;
        }
    }
    // The link order that carried the file's data reached the opener, and
    // carried nothing of it.
    EXPECT_TRUE(opened.contains(QStringLiteral("http://127.0.0.1:%1/order?").arg(catcher.port()).toUtf8()))
        << opened.toStdString();

    // The disc's own pages work.
    const QRect ownArea = areaOf(QStringLiteral("own"));
    ASSERT_FALSE(ownArea.isEmpty()) << out.toStdString();
    const struct {
        const char *what;
        QPoint at;
        QColor colour;
    } ownLooks[] = {
        {"its style sheet", QPoint(225, 30), QColor(0xff, 0xf0, 0xc0)},
        {"its picture", QPoint(40, 30), QColor(0x30, 0xa0, 0x50)},
        {"its script", QPoint(110, 30), QColor(0x20, 0x40, 0xc0)},
        {"the file its script fetches", QPoint(180, 30), QColor(0xe0, 0xa0, 0x00)},
        {"the frame of a page of the disc", QPoint(110, 105), QColor(0xc0, 0x40, 0x20)},
    };
    for (const auto &look : ownLooks)
        EXPECT_TRUE(near(shotImage.pixelColor(ownArea.topLeft() + look.at), look.colour))
            << look.what << ": " << shotImage.pixelColor(ownArea.topLeft() + look.at).name().toStdString();
    const struct {
        const char *name;
        QColor colour;
    } moved[] = {
        {"next", QColor(0x80, 0x20, 0xa0)}, {"order-own", QColor(0x20, 0x70, 0x70)}, {"web", QColor(0x30, 0x60, 0x30)}};
    for (const auto &m : moved) {
        const QRect area = areaOf(QString::fromLatin1(m.name));
        EXPECT_TRUE(near(shotImage.pixelColor(area.center()), m.colour))
            << m.name << ": " << shotImage.pixelColor(area.center()).name().toStdString();
    }
    EXPECT_EQ(boxes.filter(QRegularExpression(QStringLiteral(": Own order ran$"))).size(), 1) << out.toStdString();
    // The sample's movie plays: its stage's blue.
    const QRect movieArea = areaOf(QStringLiteral("Flash1"));
    ASSERT_TRUE(out.contains(QStringLiteral("object: Flash1 TMFlash "))) << out.toStdString();
    int blue = 0;
    const QImage movieShown = shotImage.copy(movieArea);
    for (int y = 0; y < movieShown.height(); ++y)
        for (int x = 0; x < movieShown.width(); ++x)
            blue += near(movieShown.pixelColor(x, y), QColor(0x20, 0x60, 0xb0));
    EXPECT_GT(blue, 1000) << "the movie's stage";
}

} // namespace
