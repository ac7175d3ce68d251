// What a disc's page does with a link to something the engine does not
// show as a page, on the real engine: a PDF, an archive, a program, a file
// a link asks to be saved, a download from the web. Nothing is saved; a
// file of the disc goes to the desktop as "Open File/Run Program" opens it
// (its box for a program that may not run), a web address as "Visit
// Website" opens it, and whatever leads out of the disc, or cannot be
// handed on, is said in the browser's place. (A mail address and a new
// window go on only for a click of the person's: the test on the disc's
// packs clicks them.)
//
// And what the engine refuses by itself, a web server's redirect to a file
// of the computer or to one of the disc, is said in the browser's place
// too, as the gate says its own refusals.
#include "ActionTestSupport.h"
#include "PageCatcher.h"

#include "objects/MyHtml.h"
#include "objects/ObjectBlocks.h"
#include "player/BrowserClipSteps.h"
#include "webengine/RequestGate.h"

#include <QDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <iterator>

#include <gtest/gtest.h>

namespace {

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

class DiscLinks : public PlayerPageTest {
protected:
    void SetUp() override
    {
        PlayerPageTest::SetUp();
        installBrowserAndClipSteps();
        ASSERT_TRUE(elsewhere.isValid());
        ASSERT_TRUE(site.isValid());
        form->resize(960, 400);
        form->show();
    }
    void TearDown() override
    {
        for (TMHtml *b : browsers)
            delete b;
        PlayerPageTest::TearDown();
    }

    // A "File" browser of its own showing `html/<name>.htm`: the page runs
    // `script` once it has loaded (a link `l` is clicked by default).
    TMHtml *browser(const QString &name, const QByteArray &body,
                    const QByteArray &script = "document.getElementById('l').click();")
    {
        make(QStringLiteral("html/%1.htm").arg(name),
             "<!DOCTYPE html><html><head><title>" + name.toUtf8() + "</title></head><body>" + body +
                 "<script>window.onload = function () { setTimeout(function () {" + script +
                 "}, 100); };</script></body></html>");
        return browserOf(name, "\\html\\" + name.toUtf8() + ".htm");
    }
    // A "File" browser of its own showing `files`.
    TMHtml *browserOf(const QString &name, const QByteArray &files)
    {
        const QByteArray object = name.toUtf8();
        const QList<QByteArray> block = {"object " + object + " : TMPHtml", "  Name = " + object,
                                         "  Files = " + files, "  Style = File",
                                         "  Left = " + QByteArray::number(browsers.size() % 6 * 160),
                                         "  Top = " + QByteArray::number(browsers.size() / 6 * 130),
                                         "  Width = 150", "  Height = 120", "  CommentName = " + object, "end"};
        auto *b = qobject_cast<TMHtml *>(BrowserFromText(block, form.get(), true));
        if (!b)
            return nullptr;
        browsers << b;
        pageObjectHooksOf(*b)->start(*b, *form);
        return b;
    }

    // What the desktop was given, each as "<kind> <target>".
    QStringList handedOn() const
    {
        QStringList calls;
        for (const seams::ShellCall &call : fakes.shell.calls)
            calls << call.kind + QLatin1Char(' ') + call.target;
        return calls;
    }

    // A file of the web's, `name` in the site folder.
    void siteFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(QDir(site.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir elsewhere; // outside the disc
    QTemporaryDir site;      // the web's files
    QList<TMHtml *> browsers;
};

TEST_F(DiscLinks, WhatTheEngineDoesNotShowGoesToTheDesktopAsTheActionsTakeItOrIsSaidInItsPlace)
{
    PageCatcher web(site.path());
    ASSERT_NE(web.port(), 0);
    const QByteArray pdf = "%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
    siteFile(QStringLiteral("file.zip"), "PK\x03\x04");
    siteFile(QStringLiteral("manual.pdf"), pdf);
    make(QStringLiteral("docs/manual.pdf"), pdf);
    make(QStringLiteral("docs/files.zip"), "PK\x03\x04");
    make(QStringLiteral("docs/readme.txt"), "read me");
    const QString setup = make(QStringLiteral("setup/setup.sh"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(setup, QFile::permissions(setup) | QFile::ExeOwner);
    make(QStringLiteral("setup/install.sh"), "#!/bin/sh\nexit 0\n"); // not executable
    const QString secret = QDir(elsewhere.path()).filePath(QStringLiteral("secret.zip"));
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 secret");
    }
    ASSERT_TRUE(QFile::link(secret, at(QStringLiteral("docs/leak.zip"))));
    const QByteArray w = web.origin().toUtf8();
    const QString outside = QString::fromLatin1(gatetext::OutsideDisc);

    // What is handed on: links of one page, clicked one after the other
    // (the page stays as it is). A program of the disc that may not run
    // gets the box of "Open File/Run Program", and nothing is handed on.
    const struct {
        QByteArray link;
        QString handed; // what the desktop is given
    } handedRows[] = {
        {"<a href='../docs/manual.pdf'>manual</a>", "open " + at("docs/manual.pdf")},
        {"<a href='../docs/files.zip'>files</a>", "open " + at("docs/files.zip")},
        {"<a href='../setup/setup.sh'>set up</a>", "run " + at("setup/setup.sh")},
        {"<a href='../docs/readme.txt' download>read me</a>", "open " + at("docs/readme.txt")},
        {"<a href='" + w + "/attachment/file.zip'>get</a>", "url " + web.origin() + "/attachment/file.zip"},
        {"<a href='" + w + "/site/manual.pdf'>web manual</a>", "url " + web.origin() + "/site/manual.pdf"},
        {"<a href='../setup/install.sh'>install</a>", {}},
    };
    QByteArray links;
    for (int i = 0; i < int(std::size(handedRows)); ++i)
        links += QByteArray(handedRows[i].link).replace("<a ", "<a id='l" + QByteArray::number(i) + "' ") + ' ';
    TMHtml *linksPage = browser(QStringLiteral("links"), links, "document.title = 'ready';");
    ASSERT_NE(linksPage, nullptr) << "no engine";
    // What is refused: a page each, since the refusal takes its place.
    const struct {
        const char *name;
        QByteArray link; // the page's link "l"
        QString address; // the address said
        QString why;
    } refusedRows[] = {
        {"out", "<a id='l' href='" + fileUrl(secret).toUtf8() + "'>out</a>", fileUrl(secret), outside},
        {"saved-out", "<a id='l' href='" + fileUrl(secret).toUtf8() + "' download>out</a>", fileUrl(secret), outside},
        {"saved-by-link", "<a id='l' href='../docs/leak.zip' download>leak</a>", fileUrl(at("docs/leak.zip")),
         outside},
    };
    for (const auto &row : refusedRows)
        ASSERT_NE(browser(QString::fromLatin1(row.name), row.link), nullptr);
    // A browser whose own file is one the engine shows no page of.
    make(QStringLiteral("docs/guide.pdf"), pdf);
    ASSERT_NE(browserOf(QStringLiteral("own-pdf"), "\\docs\\guide.pdf"), nullptr);
    // A file the page makes itself, asked to be saved.
    ASSERT_NE(browser(QStringLiteral("made"), "<a id='l' download='made.txt'>made</a>",
                      "var l = document.getElementById('l');"
                      "l.href = URL.createObjectURL(new Blob(['made'])); l.click();"),
              nullptr);

    auto saidIn = [&](const char *name) {
        for (TMHtml *b : browsers)
            if (b->objectName() == QLatin1String(name))
                return b->RefusalText();
        return QString();
    };
    const QString notExecutable = QStringLiteral(
        "The program \"install.sh\" cannot be started because it is not marked as executable. / ERROR");
    auto allCame = [&] {
        for (const auto &row : refusedRows)
            if (saidIn(row.name).isEmpty())
                return false;
        return !saidIn("made").isEmpty();
    };
    // The links of the page are clicked one at a time, each once the one
    // before has come (a click on a link while the one before still loads
    // cancels that one, as in any browser).
    auto *view = qobject_cast<QWebEngineView *>(linksPage->view()->widget());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->title() == QLatin1String("ready"); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return handedOn().contains(QStringLiteral("open ") + at(QStringLiteral("docs/guide.pdf"))); }, 30000))
        << "the browser's own PDF came to nothing";
    for (int i = 0; i < int(std::size(handedRows)); ++i) {
        const qsizetype before = fakes.shell.calls.size() + fakes.boxes.shown.size();
        view->page()->runJavaScript(QStringLiteral("document.getElementById('l%1').click();").arg(i));
        EXPECT_TRUE(QTest::qWaitFor([&] { return fakes.shell.calls.size() + fakes.boxes.shown.size() > before; },
                                    30000))
            << handedRows[i].link.toStdString() << " came to nothing";
    }
    (void)QTest::qWaitFor(allCame, 30000);
    // Nothing more comes later.
    QTest::qWait(500);
    const QStringList handed = handedOn();

    for (const auto &row : handedRows) {
        if (!row.handed.isEmpty()) {
            EXPECT_EQ(handed.count(row.handed), 1) << row.handed.toStdString() << " in\n"
                                                   << handed.join(QLatin1Char('\n')).toStdString();
        }
    }
    EXPECT_EQ(handed.count(QStringLiteral("open ") + at(QStringLiteral("docs/guide.pdf"))), 1)
        << "the browser's own PDF: " << handed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(saidIn("links").isEmpty()) << "the page stays: " << saidIn("links").toStdString();
    EXPECT_TRUE(saidIn("own-pdf").isEmpty()) << saidIn("own-pdf").toStdString();
    EXPECT_EQ(boxTexts(), QStringList{notExecutable});
    for (const auto &row : refusedRows)
        EXPECT_EQ(saidIn(row.name).toStdString(),
                  QString::fromLatin1(browsertext::NotShown).arg(row.address, row.why).toStdString())
            << row.name;
    EXPECT_TRUE(saidIn("made").startsWith(QStringLiteral("\"blob:file:")) &&
                saidIn("made").endsWith(QStringLiteral("\" is not shown: %1.").arg(QString::fromLatin1(gatetext::NotSaved))))
        << saidIn("made").toStdString();
    for (const seams::ShellCall &call : fakes.shell.calls)
        if (call.kind == QLatin1String("run")) {
            EXPECT_TRUE(call.arguments.isEmpty());
            EXPECT_EQ(call.workingFolder, base.path()) << "in the disc's folder, as the action starts it";
        }
    EXPECT_EQ(handed.size(), 7) << handed.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(handed.join(QLatin1Char('\n')).contains(QStringLiteral("secret"))) << "nothing outside the disc";
}

// A page from the web that a disc's page went to hands the desktop one
// download by itself; a further one it starts by itself is refused and
// said in the browser's place, and one it starts after the person has
// pressed or typed in the browser goes on.
TEST_F(DiscLinks, APageFromTheWebHandsOnOneDownloadByItselfAndAnotherOnlyAfterThePersonsInput)
{
    PageCatcher web(site.path());
    ASSERT_NE(web.port(), 0);
    for (const char *name : {"a.zip", "b.zip", "c.zip", "d.zip"})
        siteFile(QString::fromLatin1(name), "PK\x03\x04");
    // The web's page goes to a download when asked (each once the one
    // before has come: a navigation cancels one still on its way).
    siteFile(QStringLiteral("get.htm"), "<html><head><title>get</title></head><body><script>"
                                        "function get(name) { location.href = '/attachment/' + name; }"
                                        "</script></body></html>");
    const QByteArray w = web.origin().toUtf8();
    TMHtml *alone = browser(QStringLiteral("alone"), {}, "location.href = '" + w + "/site/get.htm';");
    ASSERT_NE(alone, nullptr) << "no engine";
    TMHtml *asked = browser(QStringLiteral("asked"), {}, "location.href = '" + w + "/site/get.htm';");
    ASSERT_NE(asked, nullptr);
    auto viewOf = [](TMHtml *b) { return qobject_cast<QWebEngineView *>(b->view()->widget()); };
    for (TMHtml *b : {alone, asked}) {
        ASSERT_NE(viewOf(b), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewOf(b)->title() == QLatin1String("get"); }, 30000));
    }
    auto handedOnFile = [&](const char *name) {
        return handedOn().contains(QStringLiteral("url ") + web.origin() + QStringLiteral("/attachment/") +
                                   QLatin1String(name));
    };
    auto get = [&](TMHtml *b, const char *name) {
        viewOf(b)->page()->runJavaScript(QStringLiteral("get('%1');").arg(QLatin1String(name)));
    };

    // By itself: the first goes on, the second is said in the place.
    get(alone, "a.zip");
    EXPECT_TRUE(QTest::qWaitFor([&] { return handedOnFile("a.zip"); }, 30000));
    get(alone, "b.zip");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alone->RefusalText().isEmpty(); }, 30000));
    EXPECT_EQ(alone->RefusalText().toStdString(),
              QString::fromLatin1(browsertext::NotShown)
                  .arg(web.origin() + QStringLiteral("/attachment/b.zip"),
                       QString::fromLatin1(gatetext::DownloadsByItself))
                  .toStdString());

    // After a key the person types in the browser, the second goes on too.
    get(asked, "c.zip");
    EXPECT_TRUE(QTest::qWaitFor([&] { return handedOnFile("c.zip"); }, 30000));
    QWidget *input = viewOf(asked)->focusProxy() ? viewOf(asked)->focusProxy() : viewOf(asked);
    QTest::keyClick(input, Qt::Key_Down);
    get(asked, "d.zip");
    EXPECT_TRUE(QTest::qWaitFor([&] { return handedOnFile("d.zip"); }, 30000))
        << handedOn().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(asked->RefusalText().isEmpty()) << asked->RefusalText().toStdString();
    QTest::qWait(500);
    EXPECT_FALSE(handedOnFile("b.zip")) << handedOn().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(handedOn().size(), 3) << handedOn().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DiscLinks, ARedirectTheEngineRefusesIsSaidInTheBrowsersPlace)
{
    PageCatcher web(site.path());
    ASSERT_NE(web.port(), 0);
    const QString secret = QDir(elsewhere.path()).filePath(QStringLiteral("secret.html"));
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body style='background:magenta'>secret</body></html>");
    }
    make(QStringLiteral("html/own.htm"), "<html><body>the disc's own</body></html>");
    auto redirect = [&](const QString &to) {
        return web.origin() + QStringLiteral("/redirect?") + QString::fromLatin1(QUrl::toPercentEncoding(to));
    };
    const struct {
        const char *name;
        QString to;
    } rows[] = {
        {"to-computer", fileUrl(secret)},
        {"to-disc", fileUrl(at(QStringLiteral("html/own.htm")))},
        {"to-data", QStringLiteral("data:text/html,<body style='background:magenta'>data</body>")},
    };
    for (const auto &row : rows)
        ASSERT_NE(browser(QString::fromLatin1(row.name), {},
                          "location.href = '" + redirect(row.to).toUtf8() + "';"),
                  nullptr);
    auto saidIn = [&](int i) { return browsers[i]->RefusalText(); };
    (void)QTest::qWaitFor(
        [&] {
            for (int i = 0; i < browsers.size(); ++i)
                if (saidIn(i).isEmpty())
                    return false;
            return true;
        },
        30000);
    // The engine's own error page, which comes after, does not take the
    // place back.
    QTest::qWait(1000);
    for (int i = 0; i < browsers.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(saidIn(i).toStdString(),
                  QString::fromLatin1(browsertext::NotShown)
                      .arg(QUrl(redirect(rows[i].to)).toString(), QString::fromLatin1(gatetext::Redirect))
                      .toStdString());
        EXPECT_FALSE(browsers[i]->view()->widget()->isVisibleTo(browsers[i])) << "the notice stands in the page's place";
    }
    EXPECT_TRUE(fakes.shell.calls.isEmpty());
}

} // namespace
