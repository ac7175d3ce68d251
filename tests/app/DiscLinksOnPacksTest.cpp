// The links of a disc's page to what the browser engine shows no page of,
// on the starter and packs (the test build's, whose player prints its
// pages' titles and its boxes) under a real X server, started as a user
// starts it the first time, each link clicked by the X server's pointer: a
// PDF, an archive and a program of the disc, a download from a page
// server on 127.0.0.1, a page of it in a new window and a mail address.
// The files reach the desktop's opener (a stand-in xdg-open on PATH that
// records what it is given), the download and the page the desktop's
// browser through it and the mail address the mail program (one that asks
// to attach a file gets the box of "Send Email"), the program runs in the
// disc's folder,
// and a link out of the disc is refused and said in the browser's place,
// as is a web server's redirect to a file of the computer, which the
// engine refuses by itself. Nothing of them is saved in the home.
#include "sample/SampleProject.h"
#include "DiscPlayers.h"
#include "FirstStart.h"
#include "PageCatcher.h"
#include "PagePixels.h"
#include "PageReports.h"
#include "TestFiles.h"
#include "objects/MyHtml.h"
#include "objects/ObjectClasses.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

namespace {

const char kCaption[] = "Disc links";

struct Link {
    const char *name;
    QString href;
    QColor colour;
    QRect at = {}; // in the browser's page
};

// A page of links in coloured blocks, which says "ready" in its title once
// it has loaded.
QByteArray linkPage(const QList<Link> &links)
{
    QByteArray body;
    for (const Link &l : links)
        body += QStringLiteral("<a href='%1' style='position:absolute;left:%2px;top:%3px;width:%4px;height:%5px;"
                               "background:%6'>%7</a>")
                    .arg(l.href)
                    .arg(l.at.x())
                    .arg(l.at.y())
                    .arg(l.at.width())
                    .arg(l.at.height())
                    .arg(l.colour.name(), QString::fromLatin1(l.name))
                    .toUtf8();
    return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>loading</title></head>"
           "<body style='margin:0;background:#ffffff'>" +
           body + "<script>window.onload = function () { document.title = 'ready'; };</script></body></html>";
}

bool onX11()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

TEST(DiscLinksOnPacks, WindowSystemHandsTheDiscsFilesAndTheWebsDownloadsToTheDesktopAndRefusesTheRest)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    registerObjectClasses();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir root(tmp.path());
    const QString cd = root.filePath(QStringLiteral("cd")), home = root.filePath(QStringLiteral("home"));
    const QString site = root.filePath(QStringLiteral("site")), run = root.filePath(QStringLiteral("run"));
    for (const QString &folder : {cd, home, site, run})
        ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The disc's files, the web's and one outside the disc.
    const QByteArray pdf = "%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
    writeFile(QDir(cd).filePath(QStringLiteral("docs/manual.pdf")), pdf);
    writeFile(QDir(cd).filePath(QStringLiteral("docs/files.zip")), "PK\x03\x04");
    const QString ran = root.filePath(QStringLiteral("setup-ran"));
    const QString setup = QDir(cd).filePath(QStringLiteral("setup/setup.sh"));
    writeFile(setup, "#!/bin/sh\npwd > '" + ran.toUtf8() + "'\n");
    QFile::setPermissions(setup, QFile::permissions(setup) | QFile::ExeOwner);
    writeFile(QDir(site).filePath(QStringLiteral("file.zip")), "PK\x03\x04 from the web");
    const QString secret = root.filePath(QStringLiteral("outside/secret.zip"));
    writeFile(secret, "PK\x03\x04 secret");
    PageCatcher web(site);
    ASSERT_NE(web.port(), 0);

    // The desktop's opener, standing in: it records what it is given.
    const QString openerLog = root.filePath(QStringLiteral("opener.log"));
    const QString opener = root.filePath(QStringLiteral("bin/xdg-open"));
    writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + openerLog.toUtf8() + "'\n");
    QFile::setPermissions(opener, QFile::permissions(opener) | QFile::ExeOwner);

    // One browser of the disc's links, one of a link out of it.
    QList<Link> links = {
        {"pdf", QStringLiteral("../docs/manual.pdf"), QColor(0x20, 0x80, 0xe0)},
        {"archive", QStringLiteral("../docs/files.zip"), QColor(0x30, 0xa0, 0x50)},
        {"program", QStringLiteral("../setup/setup.sh"), QColor(0x80, 0x20, 0xa0)},
        {"download", web.origin() + QStringLiteral("/attachment/file.zip"), QColor(0xc0, 0x40, 0x20)},
        {"window", web.origin() + QStringLiteral("/site/page.html' target='_blank"), QColor(0xe0, 0xa0, 0x00)},
        {"mail", QStringLiteral("mailto:info@example.com?subject=Disc"), QColor(0x20, 0x40, 0xc0)},
        {"attach", QStringLiteral("mailto:info@example.com?attach=/etc/passwd"), QColor(0x40, 0x90, 0x90)},
    };
    for (int i = 0; i < links.size(); ++i)
        links[i].at = QRect(10 + 84 * i, 10, 74, 180);
    const QList<Link> outLinks = {{"out", QUrl::fromLocalFile(secret).toString(), QColor(0x20, 0x70, 0x70),
                                    QRect(10, 10, 280, 180)}};
    writeFile(QDir(cd).filePath(QStringLiteral("web/links.html")), linkPage(links));
    writeFile(QDir(cd).filePath(QStringLiteral("web/out.html")), linkPage(outLinks));
    const QString redirect = web.origin() + QStringLiteral("/redirect?") +
                             QString::fromLatin1(QUrl::toPercentEncoding(QUrl::fromLocalFile(secret).toString()));
    writeFile(QDir(cd).filePath(QStringLiteral("web/redirect.html")),
              "<!DOCTYPE html><html><body><script>document.title = 'ready'; location.href = '" + redirect.toUtf8() +
                  "';</script></body></html>");
    const QRect linksPlace(8, 8, 600, 200), outPlace(616, 8, 300, 200), redirectPlace(924, 8, 300, 200);
    SampleProject project;
    project.header.Caption = QString::fromLatin1(kCaption);
    SamplePage &main =
        project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"), QString::fromLatin1(kCaption), 1232, 216);
    main.color = 0x00ffffff;
    for (const auto &[name, place] : {std::pair{QStringLiteral("links"), linksPlace}, std::pair{QStringLiteral("out"), outPlace},
                                      std::pair{QStringLiteral("redirect"), redirectPlace}}) {
        auto *browser = new TMPHtml;
        browser->setObjectName(name);
        browser->SetStyle(QStringLiteral("File"));
        browser->SetFiles(QStringLiteral("\\web\\") + name + QStringLiteral(".html"));
        browser->setGeometry(place);
        main.addObject(browser);
    }
    QString error;
    ASSERT_TRUE(project.write(cd, &error)) << error.toStdString();
    ASSERT_TRUE(discplayers::layStarterAndPacks(cd, {QStringLiteral("core"), QStringLiteral("web")}, &error))
        << error.toStdString();

    // Played as a user plays it the first time, with the test build's
    // hook that prints titles and boxes and takes a picture when told.
    const QString shot = root.filePath(QStringLiteral("shot.png")), when = root.filePath(QStringLiteral("done"));
    QProcessEnvironment env = firstStartEnvironment(home, run);
    env.insert(QStringLiteral("PATH"), root.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("MENULOOM_TEST_STARTER_NO_BOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("shot"));
    env.insert(QStringLiteral("MENULOOM_TEST_SHOT"), shot);
    env.insert(QStringLiteral("MENULOOM_TEST_SHOT_WHEN"), when);
    QProcess player;
    player.setProcessEnvironment(env);
    player.setWorkingDirectory(cd);
    player.start(QDir(cd).filePath(QStringLiteral("autorun.exe")), {});
    QString out, err;
    QHash<QString, QStringList> reports;
    auto poll = [&] {
        player.waitForFinished(50);
        const qsizetype from = out.lastIndexOf(QLatin1Char('\n')) + 1;
        out += QString::fromUtf8(player.readAllStandardOutput());
        err += QString::fromUtf8(player.readAllStandardError());
        readTitleReports(out, from, &reports);
        return player.state() != QProcess::NotRunning;
    };
    auto waitFor = [&](const std::function<bool()> &done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            if (!poll())
                return done();
        return done();
    };
    auto opened = [&] {
        QFile log(openerLog);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                             : QStringList();
    };
    const bool ready = waitFor(
        [&] {
            for (const char *name : {"links", "out", "redirect"})
                if (!reports.value(QString::fromLatin1(name)).contains(QStringLiteral("ready ")))
                    return false;
            return true;
        },
        120000);
    ASSERT_TRUE(ready) << out.toStdString() << err.toStdString();
    QThread::msleep(500);

    // Each link clicked once the one before has come: the opener got one
    // more line, or the program ran.
    const QString refusal = QStringLiteral("out: \"%1\" is not shown: it leads outside the disc.")
                                .arg(QUrl::fromLocalFile(secret).toString());
    for (const Link &l : links) {
        SCOPED_TRACE(l.name);
        const qsizetype before = opened().size(), boxes = out.count(QStringLiteral("box: "));
        ASSERT_TRUE(serverwindows::clickTitled(QString::fromLatin1(kCaption), linksPlace.topLeft() + l.at.center()));
        const bool program = QLatin1String(l.name) == QLatin1String("program");
        EXPECT_TRUE(waitFor(
            [&] {
                return opened().size() > before || (program && QFile::exists(ran)) ||
                       out.count(QStringLiteral("box: ")) > boxes;
            },
            30000))
            << "the click came to nothing: " << err.toStdString();
    }
    ASSERT_TRUE(serverwindows::clickTitled(QString::fromLatin1(kCaption), outPlace.topLeft() + outLinks.front().at.center()));
    EXPECT_TRUE(waitFor([&] { return err.contains(refusal); }, 30000)) << err.toStdString();
    const QString redirected = QStringLiteral("redirect: \"%1\" is not shown: the web site sends the browser on to an "
                                              "address off the web (a file of this computer, a script or data), which a "
                                              "page from the web may not open.")
                                   .arg(QUrl(redirect).toString());
    EXPECT_TRUE(waitFor([&] { return err.contains(redirected); }, 30000)) << err.toStdString();
    writeFile(when, "");
    while (poll()) {
    }
    const QImage picture = QImage(shot).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull()) << out.toStdString();
    picture.save(QStringLiteral(MENULOOM_BIN_DIR "/../disc-links.png"));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0) << err.toStdString();

    // The desktop got the disc's files and the web's address, and nothing
    // of outside the disc; the program ran in the disc's folder.
    const QString disc = QFileInfo(cd).canonicalFilePath();
    auto onDisc = [&](const QString &relative) {
        const QStringList all = opened();
        return all.contains(QDir(cd).filePath(relative)) || all.contains(QDir(disc).filePath(relative));
    };
    EXPECT_TRUE(onDisc(QStringLiteral("docs/manual.pdf"))) << opened().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(onDisc(QStringLiteral("docs/files.zip"))) << opened().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(opened().contains(web.origin() + QStringLiteral("/attachment/file.zip")))
        << opened().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(opened().contains(web.origin() + QStringLiteral("/site/page.html")))
        << "a link to a new window goes to the desktop's browser: " << opened().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(opened().contains(QStringLiteral("mailto:info@example.com?subject=Disc")))
        << "a mail address goes to the mail program: " << opened().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(opened().size(), 5) << opened().join(QLatin1Char('\n')).toStdString();
    QFile ranFile(ran);
    EXPECT_TRUE(ranFile.open(QIODevice::ReadOnly)) << "the disc's program did not run";
    const QString folder = QString::fromUtf8(ranFile.readAll()).trimmed();
    EXPECT_TRUE(folder == cd || folder == disc) << "it runs in the disc's folder: " << folder.toStdString();
    // A mail address that asks to attach a file gets the box of "Send
    // Email", and no other box came.
    EXPECT_EQ(out.split(QLatin1Char('\n')).filter(QStringLiteral("box: ")),
              QStringList{QStringLiteral("box: ERROR: \"info@example.com?attach=/etc/passwd\" cannot be opened: a mail "
                                         "address may not ask the mail program to attach files.")})
        << out.toStdString();
    // Nothing of them was saved anywhere in the home.
    for (QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
        const QString name = QFileInfo(it.next()).fileName();
        EXPECT_FALSE(name.contains(QLatin1String("manual")) || name.contains(QLatin1String("files.zip")) ||
                     name.contains(QLatin1String("file.zip")) || name.contains(QLatin1String("secret")) ||
                     name.endsWith(QLatin1String(".crdownload")))
            << it.filePath().toStdString();
    }

    // On the screen: the page of links is still there, and the refusal
    // stands in the other browser's place.
    for (const Link &l : links) {
        const QPoint at = linksPlace.topLeft() + l.at.center();
        const QColor shown = picture.pixelColor(at);
        EXPECT_TRUE(qAbs(shown.red() - l.colour.red()) + qAbs(shown.green() - l.colour.green()) +
                        qAbs(shown.blue() - l.colour.blue()) < 40)
            << l.name << ": " << shown.name().toStdString();
    }
    EXPECT_GT(darkPixels(picture.copy(outPlace)), 150) << "the place says why";
    EXPECT_GT(darkPixels(picture.copy(redirectPlace)), 150) << "the place says why";
    EXPECT_NE(picture.pixelColor(outPlace.topLeft() + outLinks.front().at.center()), outLinks.front().colour)
        << "the page of the link out no longer shows";
}

} // namespace
