// Under a real X server the real player's browser object holds what a plain
// web view of the same size shows of the same page: the shipped sample's
// page on the disc, and a page served over http from this machine. The
// sample's Flash movie plays beside its browser: its square moves. The
// designer's preview of a page template shows them live too, and under a
// window manager it is one framed window with the page inside.
#include "sample/SampleProject.h"
#include "objects/MyHtml.h"
#include "objects/ObjectClasses.h"
#include "storage/TextBytes.h"
#include "PagePixels.h"
#include "ShotRun.h"
#include "TestBuild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace {

const char kSample[] = "Sample - Browser Avi Flash And all object";

bool onX11()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

void placePlayer(const QString &cdRoot)
{
    const QString player = QDir(cdRoot).filePath(QStringLiteral("autorun.exe"));
    QFile::remove(player);
    ASSERT_TRUE(QFile::copy(builtProgram(), player));
    QFile::setPermissions(player, QFile::permissions(builtProgram()));
}

QProcessEnvironment screenEnvironment(const QString &cache)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The engine's caches go into a folder of the test's own.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    return env;
}

struct Played : ShotRun {
    QRect browser; // where the player put the browser, from its own report
};

// Plays the CD root's menu on the screen until its pages have loaded and
// takes the shot of the main window.
Played play(const QString &cdRoot, const QString &cache, const QStringList &arguments = {},
            QPoint sample = QPoint(-1, -1))
{
    Played run;
    const QString shot = QDir(cdRoot).filePath(QStringLiteral("shot.png"));
    QProcess p;
    QProcessEnvironment env = screenEnvironment(cache);
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("shot"));
    env.insert(QStringLiteral("MENULOOM_TEST_SHOT"), shot);
    if (sample.x() >= 0)
        env.insert(QStringLiteral("MENULOOM_TEST_SAMPLE"), QStringLiteral("%1,%2").arg(sample.x()).arg(sample.y()));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cdRoot);
    static_cast<ShotRun &>(run) = runWithShot(p, QDir(cdRoot).filePath(QStringLiteral("autorun.exe")), arguments, shot, 120000);
    const QRegularExpression line(QStringLiteral("object: \\S+ TMHtml (\\d+) (\\d+) (\\d+) (\\d+)"));
    const QRegularExpressionMatch m = line.match(run.out);
    if (m.hasMatch())
        run.browser = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return run;
}

// What a plain web view of `size` shows of `url` on the same screen.
QImage plainView(const QString &url, QSize size, const QString &folder, const QString &cache)
{
    const QString out = QDir(folder).filePath(QStringLiteral("plain.png"));
    QFile::remove(out);
    QProcess p;
    p.setProcessEnvironment(screenEnvironment(cache));
    p.start(QStringLiteral(MENULOOM_PLAIN_BROWSER),
            {url, QString::number(size.width()), QString::number(size.height()), out});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

// The share of pixels that differ by more than a little in any channel.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 24 || qAbs(qGreen(p) - qGreen(q)) > 24 || qAbs(qBlue(p) - qBlue(q)) > 24)
                ++differing;
        }
    return double(differing) / double(a.width() * a.height());
}

void expectSamePage(const Played &run, const QImage &plain, const char *where)
{
    ASSERT_FALSE(run.shot.isNull()) << where << ": " << run.err.toStdString();
    ASSERT_FALSE(run.browser.isEmpty()) << where << ": no live browser: " << run.out.toStdString();
    ASSERT_FALSE(plain.isNull()) << where << ": the plain view made no picture";
    ASSERT_GT(darkPixels(plain, 128), 200) << where << ": the plain view shows the page's text";
    const QImage area = run.shot.copy(run.browser);
    EXPECT_GT(darkPixels(area, 128), 200) << where << ": the browser shows the page's text";
    EXPECT_LT(differingShare(area, plain), 0.01) << where << ": the browser's pixels are the plain view's";
}

// Serves one folder's files over http on 127.0.0.1, from a thread of its
// own, while the test waits for the player.
class PageServer {
public:
    explicit PageServer(const QString &folder)
    {
        std::promise<quint16> bound;
        std::future<quint16> port = bound.get_future();
        m_thread = std::thread([this, folder, &bound] {
            QTcpServer server;
            if (!server.listen(QHostAddress::LocalHost, 0)) {
                bound.set_value(0);
                return;
            }
            bound.set_value(server.serverPort());
            while (!m_stop) {
                if (!server.waitForNewConnection(100))
                    continue;
                std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
                QByteArray request;
                while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
                    request += socket->readAll();
                const QByteArray path = request.split(' ').value(1);
                QFile file(QDir(folder).filePath(QString::fromUtf8(path).mid(1)));
                QByteArray reply;
                if (!path.contains("..") && file.open(QIODevice::ReadOnly)) {
                    const QByteArray body = file.readAll();
                    reply = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\n\r\n" + body;
                } else {
                    reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
                }
                socket->write(reply);
                socket->waitForBytesWritten(2000);
                socket->disconnectFromHost();
                if (socket->state() != QAbstractSocket::UnconnectedState)
                    socket->waitForDisconnected(2000);
            }
        });
        m_port = port.get();
    }
    ~PageServer()
    {
        m_stop = true;
        m_thread.join();
    }
    quint16 port() const { return m_port; }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    quint16 m_port = 0;
};

class BrowserOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
        registerObjectClasses();
        ASSERT_TRUE(cd.isValid());
        ASSERT_TRUE(cache.isValid());
        ASSERT_TRUE(work.isValid());
    }

    QTemporaryDir cd, cache, work;
};

TEST_F(BrowserOnScreen, WindowSystemShowsTheShippedSamplesPageAsAPlainViewDoes)
{
    copyTree(QDir(QStringLiteral(MENULOOM_BIN_DIR)).filePath(QLatin1String(kSample)), cd.path());
    placePlayer(cd.path());
    const QString page = QDir(cd.path()).filePath(QStringLiteral("web/index.html"));
    ASSERT_TRUE(QFileInfo(page).isFile());
    // As the menu plays from its disc, and as the designer's test run starts
    // it; the second run watches the middle of the Flash movie.
    QPoint movieMiddle(-1, -1);
    for (const QStringList &arguments : {QStringList(), QStringList{QStringLiteral("9876qxtrun5432")}}) {
        const Played run = play(cd.path(), cache.path(), arguments, movieMiddle);
        run.shot.save(QStringLiteral(MENULOOM_BIN_DIR "/../browser-sample-on-screen.png"));
        const QImage plain = plainView(QUrl::fromLocalFile(page).toString(), run.browser.size(), work.path(), cache.path());
        expectSamePage(run, plain, arguments.isEmpty() ? "played" : "test run");
        // The sample's Flash movie plays beside it: the live movie, showing
        // more than the white of its stand-in.
        const QRegularExpressionMatch flash =
            QRegularExpression(QStringLiteral("object: \\S+ TMFlash (\\d+) (\\d+) (\\d+) (\\d+)")).match(run.out);
        ASSERT_TRUE(flash.hasMatch()) << run.out.toStdString();
        const QRect movie(flash.captured(1).toInt(), flash.captured(2).toInt(), flash.captured(3).toInt(),
                          flash.captured(4).toInt());
        EXPECT_NE(run.shot.pixelColor(movie.center()), QColor(Qt::white)) << "the movie's own pixels";
        if (movieMiddle.x() < 0) {
            movieMiddle = movie.center();
            continue;
        }
        // The movie's square passes its middle again and again over the
        // stage's blue.
        ASSERT_GE(run.samples.size(), 20) << run.out.toStdString();
        const QSet<QString> seen(run.samples.begin(), run.samples.end());
        EXPECT_EQ(seen, (QSet<QString>{QStringLiteral("#2060b0"), QStringLiteral("#ffd640")}))
            << run.samples.join(QLatin1Char(' ')).toStdString();
        int changes = 0;
        for (qsizetype i = 1; i < run.samples.size(); ++i)
            changes += run.samples[i] != run.samples[i - 1];
        EXPECT_GE(changes, 2) << "it moves: " << run.samples.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(BrowserOnScreen, WindowSystemShowsAPageOverHttpAsAPlainViewDoes)
{
    QDir().mkpath(QDir(work.path()).filePath(QStringLiteral("site")));
    QFile html(QDir(work.path()).filePath(QStringLiteral("site/page.html")));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<!DOCTYPE html><html><body style='margin:12px;font-family:Arial;background:#fff8e0'>"
               "<h1 style='color:#802010'>Served page</h1><p>Text that comes over http from this machine.</p>"
               "<div style='width:120px;height:40px;background:#204080'></div></body></html>");
    html.close();
    PageServer server(QDir(work.path()).filePath(QStringLiteral("site")));
    ASSERT_NE(server.port(), 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/page.html").arg(server.port());

    // The address as it stands, and typed without its scheme as authors
    // type it into a browser's address bar.
    const QString typed = QStringLiteral("127.0.0.1:%1/page.html").arg(server.port());
    QImage plain;
    for (const QString &files : {url, typed}) {
        SCOPED_TRACE(files.toStdString());
        SampleProject project;
        project.header.Caption = QStringLiteral("Served");
        SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                           QStringLiteral("Served"), 500, 360);
        auto *browser = new TMPHtml;
        browser->setObjectName(QStringLiteral("Browser1"));
        browser->SetFiles(files);
        browser->SetStyle(QStringLiteral("WebSite"));
        browser->setGeometry(30, 40, 400, 260);
        main.addObject(browser);
        QString error;
        ASSERT_TRUE(QDir(QDir(cd.path()).filePath(QStringLiteral("AutoRunSrc"))).removeRecursively());
        ASSERT_TRUE(project.write(cd.path(), &error)) << error.toStdString();
        placePlayer(cd.path());

        const Played run = play(cd.path(), cache.path());
        run.shot.save(QStringLiteral(MENULOOM_BIN_DIR "/../browser-http-on-screen.png"));
        EXPECT_EQ(run.browser, QRect(30, 40, 400, 260)) << run.out.toStdString();
        if (plain.isNull())
            plain = plainView(url, QSize(400, 260), work.path(), cache.path());
        expectSamePage(run, plain, "over http");
    }
}

// The designer's "Preview Page" of a page template: a designer with a
// project open in the CD root previews a template of a browser and two Flash
// objects; its script reports the objects' places and shoots the screen.
// `whileShown` is called with what the designer printed so far, every 100 ms
// while it runs, until it returns true.
struct TemplatePreview {
    QString out;
    QString err;
    QImage screen;
    QRect browser; // the live browser, on the screen
    QRect movie;   // the live movie, on the screen
};

TemplatePreview previewTemplate(const QString &cdRoot, const QString &workFolder, const QString &cacheFolder,
                                const std::function<bool(const QString &)> &whileShown = {})
{
    TemplatePreview run;
    const QString sample = QDir(QStringLiteral(MENULOOM_BIN_DIR)).filePath(QLatin1String(kSample));
    copyTree(QDir(sample).filePath(QStringLiteral("web")), QDir(cdRoot).filePath(QStringLiteral("web")));
    copyTree(QDir(sample).filePath(QStringLiteral("movies")), QDir(cdRoot).filePath(QStringLiteral("movies")));
    // A project in the CD root, so the designer opens it and no wizard. Its
    // page's caption differs from the template's, so that the design
    // surface's drawn caption bar is not taken for the preview's.
    SampleProject project;
    project.header.Caption = QStringLiteral("Designed");
    project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"), QStringLiteral("Designed"), 400, 300);
    QString error;
    EXPECT_TRUE(project.write(cdRoot, &error)) << error.toStdString();

    const QString folder = QDir(workFolder).filePath(QStringLiteral("designer"));
    QDir().mkpath(folder);
    const QString designer = QDir(folder).filePath(QStringLiteral("Menuloom.exe"));
    EXPECT_TRUE(QFile::copy(builtProgram(), designer));
    QFile::setPermissions(designer, QFile::permissions(builtProgram()));
    QFile ini(QDir(folder).filePath(QStringLiteral("Menuloom.ini")));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Start]\r\nDefaultPath=" + cdRoot.toLocal8Bit() + "\r\n");
    ini.close();

    QByteArray text = "\xAA" "U\r\n Caption = Preview\r\n Width = 720\r\n Height = 320\r\n"
                      " BackColor = clWhite\r\nU" "\xAA\r\n";
    text += "object Browser1 : TMPHtml\r\n  Name = Browser1\r\n  Files = \\web\\index.html\r\n"
            "  Style = File\r\n  Left = 20\r\n  Top = 20\r\n  Width = 360\r\n  Height = 220\r\n"
            "  CommentName = Browser1\r\nend\r\n\r\n";
    text += "object Flash1 : TMPFlash\r\n  Name = Flash1\r\n  Movie = \\movies\\intro.swf\r\n"
            "  Loop = True\r\n  Left = 400\r\n  Top = 20\r\n  Width = 260\r\n  Height = 96\r\n"
            "  CommentName = Flash1\r\nend\r\n\r\n";
    text += "object Flash2 : TMPFlash\r\n  Name = Flash2\r\n  Movie = \r\n  Loop = False\r\n"
            "  Left = 400\r\n  Top = 150\r\n  Width = 120\r\n  Height = 80\r\n  CommentName = Flash2\r\nend\r\n\r\n";
    const QString templateFile = QDir(workFolder).filePath(QStringLiteral("template.bin"));
    QFile t(templateFile);
    EXPECT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(deflateStream(text));
    t.close();

    const QString shots = QDir(workFolder).filePath(QStringLiteral("shots"));
    QDir().mkpath(shots);
    const QString script = QDir(workFolder).filePath(QStringLiteral("script.txt"));
    QFile f(script);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("dialog PreviewPageTemplate settle 8000\n"
            "dialog PreviewPageTemplate objects\n"
            "dialog PreviewPageTemplate shot preview\n"
            "dialog PreviewPageTemplate settle 2000\n"
            "preview-template " + templateFile.toUtf8() + "\n");
    f.close();

    QProcess p;
    QProcessEnvironment env = screenEnvironment(cacheFolder);
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer"));
    env.insert(QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), script);
    env.insert(QStringLiteral("MENULOOM_TEST_SHOTS"), shots);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(designer, {});
    QElapsedTimer clock;
    clock.start();
    bool watched = !whileShown;
    while (!p.waitForFinished(100) && clock.elapsed() < 120000) {
        run.out += QString::fromUtf8(p.readAllStandardOutput());
        if (!watched)
            watched = whileShown(run.out);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    run.out += QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    auto placeOf = [&run](const QString &name, const QString &cls) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("object: %1 %2 (-?\\d+) (-?\\d+) (\\d+) (\\d+) ?(.*)").arg(name, cls))
                .match(run.out);
        return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                    m.captured(4).toInt())
                            : QRect();
    };
    run.browser = placeOf(QStringLiteral("Browser1"), QStringLiteral("TMHtml"));
    run.movie = placeOf(QStringLiteral("Flash1"), QStringLiteral("TMFlash"));
    run.screen = QImage(QDir(shots).filePath(QStringLiteral("preview.png"))).convertToFormat(QImage::Format_RGB32);
    return run;
}

// The preview shows the live browser and Flash movie as a test run of the
// project does, with their files below the project's CD root; a Flash object
// without a movie is a white place without a caption.
TEST_F(BrowserOnScreen, WindowSystemShowsThePageTemplatePreviewsBrowserAndMovieLive)
{
    const TemplatePreview run = previewTemplate(cd.path(), work.path(), cache.path());
    const QString &out = run.out;
    ASSERT_TRUE(out.contains(QStringLiteral("done: preview-template"))) << out.toStdString() << run.err.toStdString();
    ASSERT_FALSE(run.browser.isEmpty()) << "the live browser: " << out.toStdString();
    ASSERT_FALSE(run.movie.isEmpty()) << "the live movie: " << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("object: Flash2 TMPFlash ")) &&
                QRegularExpression(QStringLiteral("object: Flash2 TMPFlash -?\\d+ -?\\d+ 120 80 \n")).match(out).hasMatch())
        << "no movie: an empty caption: " << out.toStdString();

    ASSERT_FALSE(run.screen.isNull()) << out.toStdString();
    run.screen.save(QStringLiteral(MENULOOM_BIN_DIR "/../browser-template-preview-on-screen.png"));
    Played played;
    played.shot = run.screen;
    played.browser = run.browser;
    played.out = out;
    played.err = run.err;
    const QImage plain = plainView(QUrl::fromLocalFile(QDir(cd.path()).filePath(QStringLiteral("web/index.html"))).toString(),
                                   run.browser.size(), work.path(), cache.path());
    expectSamePage(played, plain, "preview");
    EXPECT_NE(run.screen.pixelColor(run.movie.center()), QColor(Qt::white)) << "the movie's own pixels";
}

// A window on the X server: the client window the program made, and the
// frame the window manager put around it (the ancestor that is a child of
// the root), both on the screen.
struct FramedWindow {
    QRect client;
    QRect frame;
};

// The viewable window titled `title` of `size`, with its frame.
FramedWindow framedWindow(Display *display, const QString &title, QSize size)
{
    FramedWindow found;
    const Window rootWindow = DefaultRootWindow(display);
    std::function<void(Window)> visit = [&](Window window) {
        char *name = nullptr;
        XWindowAttributes a{};
        if (XFetchName(display, window, &name) && name) {
            const bool named = QString::fromUtf8(name) == title;
            XFree(name);
            if (named && XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable &&
                QSize(a.width, a.height) == size) {
                int x = 0, y = 0;
                Window child = 0;
                XTranslateCoordinates(display, window, rootWindow, 0, 0, &x, &y, &child);
                found.client = QRect(x, y, a.width, a.height);
                Window top = window;
                for (;;) {
                    Window root = 0, parent = 0, *children = nullptr;
                    unsigned count = 0;
                    if (!XQueryTree(display, top, &root, &parent, &children, &count))
                        break;
                    if (children)
                        XFree(children);
                    if (parent == root || !parent)
                        break;
                    top = parent;
                }
                XWindowAttributes f{};
                if (XGetWindowAttributes(display, top, &f))
                    found.frame = QRect(f.x, f.y, f.width + 2 * f.border_width, f.height + 2 * f.border_width);
                return;
            }
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count && found.client.isEmpty(); ++i)
            visit(children[i]);
        if (children)
            XFree(children);
    };
    visit(rootWindow);
    return found;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Under a window manager the preview is one window: the manager's frame with
// its title bar holds the page at the template's size, the live browser and
// movie lie inside it, and the frame stands in the middle of the screen.
TEST_F(BrowserOnScreen, UnderWindowManagerThePageTemplatePreviewIsOneFramedWindow)
{
    if (!qEnvironmentVariableIsSet("MENULOOM_WINDOW_MANAGER"))
        GTEST_SKIP() << "needs a window manager: run through the window-manager entry of CTest";
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const QSize screenSize(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
    FramedWindow preview;
    const TemplatePreview run = previewTemplate(cd.path(), work.path(), cache.path(), [&](const QString &out) {
        // Once the objects are reported the page has settled on the screen.
        if (!out.contains(QStringLiteral("object: Flash2 ")))
            return false;
        preview = framedWindow(display, QStringLiteral("Preview"), QSize(720, 320));
        return true;
    });
    XCloseDisplay(display);
    ASSERT_TRUE(run.out.contains(QStringLiteral("done: preview-template"))) << run.out.toStdString() << run.err.toStdString();
    ASSERT_FALSE(run.screen.isNull()) << run.out.toStdString();
    run.screen.save(QStringLiteral(MENULOOM_BIN_DIR "/../browser-template-preview-framed.png"));

    ASSERT_FALSE(preview.client.isEmpty()) << "no window \"Preview\" of the page's size 720 x 320";
    const QString where = QStringLiteral("client %1 in frame %2").arg(rectText(preview.client), rectText(preview.frame));
    // The manager's frame: a title bar above the page, thin borders around it.
    ASSERT_TRUE(preview.frame.contains(preview.client)) << where.toStdString();
    const int top = preview.client.top() - preview.frame.top();
    const int left = preview.client.left() - preview.frame.left();
    const int right = preview.frame.right() - preview.client.right();
    const int bottom = preview.frame.bottom() - preview.client.bottom();
    EXPECT_GE(top, 15) << "a title bar: " << where.toStdString();
    EXPECT_LT(top, 60) << where.toStdString();
    for (int border : {left, right, bottom})
        EXPECT_TRUE(border >= 0 && border < 12) << "a border: " << where.toStdString();
    EXPECT_EQ(preview.frame.size(), preview.client.size() + QSize(left + right, top + bottom)) << where.toStdString();
    // In the middle of the screen, within the frame's own margins.
    const QPoint middle(screenSize.width() / 2, screenSize.height() / 2);
    EXPECT_LE(qAbs(preview.frame.center().x() - middle.x()), qMax(left, right) + 1) << where.toStdString();
    EXPECT_LE(qAbs(preview.frame.center().y() - middle.y()), top / 2 + bottom + 1) << where.toStdString();

    // The live objects at their places in the page, inside the frame.
    ASSERT_FALSE(run.browser.isEmpty()) << run.out.toStdString();
    ASSERT_FALSE(run.movie.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(run.browser, QRect(preview.client.topLeft() + QPoint(20, 20), QSize(360, 220))) << where.toStdString();
    EXPECT_EQ(run.movie, QRect(preview.client.topLeft() + QPoint(400, 20), QSize(260, 96))) << where.toStdString();
    // And what the screen shows there is the page and the movie.
    Played played;
    played.shot = run.screen;
    played.browser = run.browser;
    played.out = run.out;
    played.err = run.err;
    const QImage plain = plainView(QUrl::fromLocalFile(QDir(cd.path()).filePath(QStringLiteral("web/index.html"))).toString(),
                                   run.browser.size(), work.path(), cache.path());
    expectSamePage(played, plain, "framed preview");
    EXPECT_NE(run.screen.pixelColor(run.movie.center()), QColor(Qt::white)) << "the movie's own pixels";
    // The page's white between the objects fills the frame below its title bar.
    EXPECT_EQ(run.screen.pixelColor(preview.client.topLeft() + QPoint(700, 300)), QColor(Qt::white)) << where.toStdString();
}

} // namespace
