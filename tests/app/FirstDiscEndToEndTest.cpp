// A new author's first disc, end to end, under a real X server: the designer
// started beside its player, a menu made through the wizard (each of its
// tabs looked at), objects from the tools, inspector edits through the rows
// and every kind of "..." editor they open, the action editor, a program
// from outside the CD root copied in, a second page added through Add Page
// with an object of its own, Save Normal, a test run whose main page is
// found on the screen with its " [Running]" caption and closed by its close
// box, and an ISO image published through the writer window. The image is
// then extracted with its modes, the folder made read-only, and the disc
// played as another user (when the tests may switch users): its program
// button runs the program. Screenshots of each stage go to the build folder.
#include "DiscPlayers.h"
#include "ProcessLines.h"
#include "TestBuild.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <signal.h>
#include <unistd.h>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

#include <X11/Xatom.h>

namespace {

QString shotsFolder()
{
    return QDir(QStringLiteral(MENULOOM_BIN_DIR)).filePath(QStringLiteral("../screenshots/first-disc"));
}

bool onX11() { return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY"); }

bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions modes = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return modes == QFileDevice::Permissions() || QFile::setPermissions(path, modes);
}

struct ProgramRun {
    int exitCode = -1;
    QStringList lines;
    QString all;
};

// Starts `program` in `folder` with `vars` added to the environment.
void startIn(QProcess &p, const QString &program, const QStringList &arguments, const QString &folder,
             const QMap<QString, QString> &vars)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = vars.begin(); it != vars.end(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
}

ProgramRun run(const QString &program, const QStringList &arguments, const QString &folder,
        const QMap<QString, QString> &vars, int timeoutMs = 120000)
{
    ProgramRun r;
    QProcess p;
    startIn(p, program, arguments, folder, vars);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    r.all = out + QString::fromUtf8(p.readAllStandardError());
    r.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r;
}

// Runs the program; each time it prints "pause" and waits, `atPause` runs
// with the count of pauses so far (from 1) and the program is let go on.
ProgramRun runPausing(const QString &program, const QString &folder, const QMap<QString, QString> &vars,
                      const std::function<void(int)> &atPause, int timeoutMs = 180000)
{
    ProgramRun r;
    QProcess p;
    startIn(p, program, {}, folder, vars);
    if (!p.waitForStarted())
        return r;
    int pauses = 0;
    QString out = readLinesUntilEnd(p, timeoutMs, [&](const QString &line) {
        if (line == QLatin1String("pause\n")) {
            atPause(++pauses);
            p.write("\n");
            p.waitForBytesWritten();
        }
    });
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    out += QString::fromUtf8(p.readAllStandardOutput());
    r.all = out + QString::fromUtf8(p.readAllStandardError());
    r.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r;
}

// A top-level window the X server shows.
struct ShownWindow {
    Window id = 0;
    QString title;
    QRect geometry;
    long pid = 0;
};

// The windows the X server maps as children of its root, as no window
// manager runs under the test's server: their titles, places and programs.
QList<ShownWindow> shownWindows(Display *display)
{
    QList<ShownWindow> shown;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return shown;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netPid = XInternAtom(display, "_NET_WM_PID", False);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable)
            continue;
        ShownWindow w;
        w.id = children[i];
        w.geometry = QRect(a.x, a.y, a.width, a.height);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, w.id, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
                Success &&
            data) {
            w.title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(items));
            XFree(data);
        }
        data = nullptr;
        if (XGetWindowProperty(display, w.id, netPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            if (items == 1)
                w.pid = long(*reinterpret_cast<const unsigned long *>(data));
            XFree(data);
        }
        shown << w;
    }
    if (children)
        XFree(children);
    return shown;
}

// The shown window whose title ends with `suffix`, waited for at most
// `ms`; an empty one without.
ShownWindow waitForWindow(Display *display, const QString &suffix, int ms)
{
    QElapsedTimer clock;
    clock.start();
    do {
        for (const ShownWindow &w : shownWindows(display))
            if (w.title.endsWith(suffix))
                return w;
        QThread::msleep(100);
    } while (clock.elapsed() < ms);
    return {};
}

TEST(FirstDiscWindowSystem, AMenuMadeThroughTheWizardAndTheInspectorIsPublishedAsAnImageThatPlaysReadOnlyAsAnotherUser)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString designer = dir.filePath(QStringLiteral("Menuloom.exe"));
    ASSERT_TRUE(copyProgram(designer));
    ASSERT_TRUE(copyProgram(dir.filePath(QStringLiteral("VeriDede.exe"))));
    ASSERT_TRUE(discplayers::givePacks(dir.path()));
    const QString cd = dir.filePath(QStringLiteral("My First Disc"));
    ASSERT_TRUE(QDir().mkpath(cd));

    // The author's material lies outside the CD root: a picture and a
    // program that leaves a mark where the test can see it.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(QFile::setPermissions(outside.path(), QFileDevice::Permissions(0x7777)));
    auto writePicture = [](const QString &path, int red, int green, int blue) {
        QImage image(96, 64, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(red, green + y, blue + x));
        return image.save(path, "BMP");
    };
    const QString picture = outside.filePath(QStringLiteral("sunrise.bmp"));
    ASSERT_TRUE(writePicture(picture, 255, 120, 40));
    const QString meadow = outside.filePath(QStringLiteral("meadow.bmp"));
    ASSERT_TRUE(writePicture(meadow, 60, 150, 40));
    const QString marks = outside.filePath(QStringLiteral("marks"));
    ASSERT_TRUE(QDir().mkpath(marks));
    ASSERT_TRUE(QFile::setPermissions(marks, QFileDevice::Permissions(0x7777)));
    const QString program = outside.filePath(QStringLiteral("hello.sh"));
    ASSERT_TRUE(writeFile(program, "#!/bin/sh\nid -un > \"" + marks.toUtf8() + "/ran\"\n",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOther));
    const QString iso = outside.filePath(QStringLiteral("first-disc.iso"));

    const QString shots = shotsFolder();
    QDir(shots).removeRecursively();
    QTemporaryDir scripts;
    ASSERT_TRUE(scripts.isValid());
    const QString steps = scripts.filePath(QStringLiteral("steps.txt"));
    const QByteArray s = "wizard folder " + cd.toUtf8() + "\n"
                         "wizard check CheckBox4\n"
                         "wizard title My First Disc\n"
                         // Each of the wizard's seven tabs, clicked.
                         "wizard tab Main Page\n"
                         "wizard shot 00-wizard-tab-1\n"
                         "wizard tab Splash Screen\n"
                         "wizard shot 00-wizard-tab-2\n"
                         "wizard tab Screen Background\n"
                         "wizard shot 00-wizard-tab-3\n"
                         "wizard tab Agreement Page\n"
                         "wizard shot 00-wizard-tab-4\n"
                         "wizard tab Security Page\n"
                         "wizard shot 00-wizard-tab-5\n"
                         "wizard tab Exit Page\n"
                         "wizard shot 00-wizard-tab-6\n"
                         "wizard tab Sub Pages\n"
                         "wizard shot 00-wizard-tab-7\n"
                         "wizard finish\n"
                         "command New2\n"
                         "shot 01-wizard-project\n"
                         "row Width 900\n"
                         "row Height 640\n"
                         // A label: its caption typed, its font and colour from their editors.
                         "tool ToolButton_Label\n"
                         "click 30 20\n"
                         "row Caption Welcome to my first disc\n"
                         "answer font 14\n"
                         "editor Font\n"
                         "answer color 255\n"
                         "dialog ColorForm click Custom...\n"
                         "dialog ColorForm shot 02-colour-editor\n"
                         "dialog ColorForm click OK\n"
                         "editor FontBackColor\n"
                         // A picture from outside the CD root, copied in.
                         "tool ToolButton_Image\n"
                         "click 230 60\n"
                         "answer file " + picture.toUtf8() + "\n"
                         "dialog ImageEditorForm click Load...\n"
                         "dialog CopyFileForm click OK\n"
                         "dialog ImageEditorForm shot 03-picture-editor\n"
                         "dialog ImageEditorForm click OK\n"
                         "editor NormalImage\n"
                         // A button that runs the program, copied in, with a
                         // comment from the text editor.
                         "tool ToolButton_Button\n"
                         "click 30 120\n"
                         "row Caption Say hello\n"
                         "pick Click_Action Open File/Run Program\n"
                         "answer file " + program.toUtf8() + "\n"
                         "dialog CopyFileForm click OK\n"
                         "editor File\n"
                         "dialog TextForm type Memo1 Runs the hello program from the disc\n"
                         "dialog TextForm shot 04-comment-editor\n"
                         "dialog TextForm click OK\n"
                         "editor CommentText\n"
                         // One object from each of the other tools, each made on the
                         // same free spot and moved to its place by its rows, on a page
                         // made larger for them.
                         "tool ToolButton_ImageButton\n"
                         "click 700 30\n"
                         "row Left 20\n"
                         "row Top 190\n"
                         "tool ToolButton_Bevel\n"
                         "click 700 30\n"
                         "row Left 240\n"
                         "row Top 190\n"
                         "tool ToolButton_ALabel\n"
                         "click 700 30\n"
                         "row Left 460\n"
                         "row Top 190\n"
                         "tool ToolButton_Link\n"
                         "click 700 30\n"
                         "row Left 680\n"
                         "row Top 190\n"
                         "tool ToolButton_Text\n"
                         "click 700 30\n"
                         "row Left 20\n"
                         "row Top 300\n"
                         "tool ToolButton_ScrollText\n"
                         "click 700 30\n"
                         "row Left 240\n"
                         "row Top 300\n"
                         // The memo's lines from the lines editor.
                         "tool ToolButton_Memo\n"
                         "click 700 30\n"
                         "row Left 460\n"
                         "row Top 300\n"
                         "dialog TextForm type Memo1 First line\\nSecond line\n"
                         "dialog TextForm shot 05-lines-editor\n"
                         "dialog TextForm click OK\n"
                         "editor Text\n"
                         // The rich text from its editor: typed, made bold and centred.
                         "tool ToolButton_RichTextBox\n"
                         "click 700 30\n"
                         "row Left 680\n"
                         "row Top 300\n"
                         "dialog RichTextBoxForm type Editor Rich words\n"
                         "dialog RichTextBoxForm key Editor Ctrl+A\n"
                         "dialog RichTextBoxForm click BoldButton\n"
                         "dialog RichTextBoxForm click C\n"
                         "dialog RichTextBoxForm shot 06-rich-text-editor\n"
                         "dialog RichTextBoxForm click OK\n"
                         "editor Text\n"
                         "tool ToolButton_Edit\n"
                         "click 700 30\n"
                         "row Left 20\n"
                         "row Top 410\n"
                         "tool ToolButton_RadioButton\n"
                         "click 700 30\n"
                         "row Left 240\n"
                         "row Top 410\n"
                         "tool ToolButton_CheckBox\n"
                         "click 700 30\n"
                         "row Left 460\n"
                         "row Top 410\n"
                         "tool ToolButton_Flash\n"
                         "click 700 30\n"
                         "row Left 680\n"
                         "row Top 410\n"
                         "tool ToolButton_Browser\n"
                         "click 700 30\n"
                         "row Left 20\n"
                         "row Top 520\n"
                         "tool ToolButton_AVI\n"
                         "click 700 30\n"
                         "row Left 240\n"
                         "row Top 520\n"
                         "tool ToolButton_MediaPlayer\n"
                         "click 700 30\n"
                         "row Left 460\n"
                         "row Top 520\n"
                         // The slide show's folder from the folder editor: the CD root.
                         "tool ToolButton_SlideShow\n"
                         "click 700 30\n"
                         "row Left 680\n"
                         "row Top 520\n"
                         "dialog CopyFileForm shot 07-folder-editor\n"
                         "dialog CopyFileForm click OK\n"
                         "editor Pictures_Folder\n"
                         "shot 08-main-page\n"
                         "list\n"
                         // A second page through Add Page: a blank sub page, its
                         // colour and picture from the page's editors, a label on it.
                         "dialog SelectPageForm check RadioButton8\n"
                         "dialog SelectPageForm check RadioButton1\n"
                         "dialog SelectPageForm shot 09-add-page\n"
                         "dialog SelectPageForm click OK\n"
                         "menu AddPage1\n"
                         "answer color 8421440\n"
                         "dialog ColorForm click Custom...\n"
                         "dialog ColorForm click OK\n"
                         "editor BackColor\n"
                         "answer file " + meadow.toUtf8() + "\n"
                         "dialog ImageEditorForm click Load...\n"
                         "dialog CopyFileForm click OK\n"
                         "dialog ImageEditorForm click OK\n"
                         "editor BackImage\n"
                         "tool ToolButton_Label\n"
                         "click 40 40\n"
                         "row Caption The second page\n"
                         "shot 10-second-page\n"
                         "list\n"
                         // Back on the main page, the link shows the second page,
                         // set in the action editor.
                         "page-tab Main Page\n"
                         "select ALinkLabel1\n"
                         "dialog StartAction choose ComboBox1 Show SubPage\n"
                         "dialog StartAction choose ComboBox2 SubPage0\n"
                         "dialog StartAction shot 11-action-editor\n"
                         "dialog StartAction click Ok\n"
                         "menu ClickAction1\n"
                         // The splash shows for a second only.
                         "page-tab Splash Screen Page\n"
                         "row Staytime(s) 1\n"
                         "command Save2\n"
                         "shot 12-saved\n"
                         "pages\n"
                         // A test run: its main page on the screen, closed by the
                         // author.
                         "command SaveRun\n"
                         "wait-player\n"
                         "pause\n"
                         "shot 13-test-run\n"
                         "pause\n"
                         "no-player\n"
                         // Published as an ISO image through the writer window.
                         "answer file " + iso.toUtf8() + "\n"
                         "dialog PublishForm click Ok\n"
                         "dialog CDWriter shot 14-writer\n"
                         "dialog CDWriter click Save Image ISO\n"
                         "dialog CDWriter idle\n"
                         "dialog CDWriter shot 15-image-saved\n"
                         "dialog CDWriter close\n"
                         "command Publish1\n";
    ASSERT_TRUE(writeFile(steps, s));

    const QMap<QString, QString> designerEnv{
        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
        {QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer")},
        {QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), steps},
        {QStringLiteral("MENULOOM_TEST_SHOTS"), shots}};
    // At the test run's first pause the player's main page is looked for on
    // the screen; at the second it is closed by its close box.
    Display *display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    // A window that goes while it is asked about is no error here: the
    // splash and the player end while the test looks.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    ShownWindow testRun;
    bool closed = false;
    const ProgramRun made = runPausing(designer, dir.path(), designerEnv, [&](int pause) {
        if (pause == 1) {
            // The main page's window shows first, the splash over it; the
            // main page is looked at once the splash has gone and the page
            // has faded in.
            testRun = waitForWindow(display, QStringLiteral(" [Running]"), 30000);
            QElapsedTimer clock;
            clock.start();
            bool alone = false;
            while (testRun.pid > 0 && !alone && clock.elapsed() < 30000) {
                alone = true;
                for (const ShownWindow &w : shownWindows(display))
                    alone = alone && (w.pid != testRun.pid || w.id == testRun.id);
                if (!alone)
                    QThread::msleep(100);
            }
            EXPECT_TRUE(alone) << "the splash of the test run did not end";
            QThread::msleep(1500);
        } else if (pause == 2 && testRun.id) {
            serverwindows::askToClose(display, testRun.id);
            QElapsedTimer clock;
            clock.start();
            while (!closed && clock.elapsed() < 10000) {
                closed = true;
                for (const ShownWindow &w : shownWindows(display))
                    closed = closed && w.id != testRun.id;
                if (!closed)
                    QThread::msleep(100);
            }
        }
    });
    XCloseDisplay(display);
    // A player the close box did not end is ended here.
    if (testRun.pid > 0 && !closed)
        ::kill(pid_t(testRun.pid), SIGTERM);
    ASSERT_EQ(made.exitCode, 0) << made.all.toStdString();
    EXPECT_TRUE(made.lines.filter(QStringLiteral("script:")).isEmpty()) << made.all.toStdString();
    EXPECT_TRUE(made.lines.contains(QStringLiteral("done: Save2"))) << made.all.toStdString();
    for (const char *o : {"object: Label1", "object: Image1", "object: Button1", "object: ImageButton1",
                          "object: Bevel1", "object: ALabel1", "object: ALinkLabel1", "object: Text1",
                          "object: ScrollText1", "object: Memo1", "object: RichText1", "object: Flash1",
                          "object: Browser1", "object: Avi1", "object: MediaPlayer1", "object: SlideShow1",
                          "object: Edit1", "object: RadioButton1", "object: CheckBox1"})
        EXPECT_TRUE(made.lines.contains(QString::fromLatin1(o))) << o << made.all.toStdString();
    // The program, copied into the CD root, is still a program.
    EXPECT_TRUE(QFileInfo(QDir(cd).filePath(QStringLiteral("hello.sh"))).isExecutable()) << made.all.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(cd).filePath(QStringLiteral("autorun.exe"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin"))));
    // The second page, added through Add Page, holds its own label.
    EXPECT_TRUE(made.lines.contains(QStringLiteral("dialog: SelectPageForm"))) << made.all.toStdString();
    EXPECT_EQ(made.lines.filter(QRegularExpression(QStringLiteral("^page: SubPage0 "))).size(), 1)
        << made.all.toStdString();
    EXPECT_EQ(made.lines.count(QStringLiteral("object: Label1")), 2) << made.all.toStdString();
    // Each editor was shown.
    for (const char *d : {"dialog: ColorForm", "dialog: ImageEditorForm", "dialog: TextForm", "dialog: RichTextBoxForm",
                          "dialog: CopyFileForm", "dialog: StartAction"})
        EXPECT_TRUE(made.lines.contains(QString::fromLatin1(d))) << d << made.all.toStdString();
    // The test run's main page was on the screen, with the main page's size
    // and the mark of a test run in its caption, and its close box ended it.
    EXPECT_TRUE(made.lines.contains(QStringLiteral("player: running"))) << made.all.toStdString();
    EXPECT_EQ(testRun.title, QStringLiteral("Main Page [Running]")) << made.all.toStdString();
    EXPECT_EQ(testRun.geometry.size(), QSize(900, 640)) << made.all.toStdString();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(made.lines.contains(QStringLiteral("player: gone"))) << made.all.toStdString();
    for (const char *shot : {"00-wizard-tab-1", "00-wizard-tab-7", "01-wizard-project", "02-colour-editor",
                             "03-picture-editor", "04-comment-editor", "05-lines-editor", "06-rich-text-editor",
                             "07-folder-editor", "08-main-page", "09-add-page", "10-second-page",
                             "11-action-editor", "12-saved", "13-test-run"})
        EXPECT_TRUE(QFileInfo::exists(QDir(shots).filePath(QString::fromLatin1(shot) + QStringLiteral(".png"))))
            << shot;
    EXPECT_TRUE(made.lines.contains(QStringLiteral("idle: yes"))) << made.all.toStdString();
    EXPECT_TRUE(QFileInfo(iso).size() > 0) << made.all.toStdString();

    // The image extracted with its modes: the player is still a program.
    if (!QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty()) {
        const QString extracted = outside.filePath(QStringLiteral("disc"));
        const ProgramRun x = run(QStringLiteral("xorriso"),
                                 {QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-indev"), iso,
                                  QStringLiteral("-extract"), QStringLiteral("/"), extracted},
                                 outside.path(), {});
        ASSERT_EQ(x.exitCode, 0) << x.all.toStdString();
        EXPECT_TRUE(QFileInfo(QDir(extracted).filePath(QStringLiteral("autorun.exe"))).isExecutable());
        EXPECT_TRUE(QFileInfo::exists(QDir(extracted).filePath(QStringLiteral("AutoRunSrc/autorun.bin"))));

        // The disc read-only, played by another user when the tests may
        // switch users (as root), else by this one.
        const ProgramRun locked = run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w,a+rX"), extracted},
                                      outside.path(), {});
        ASSERT_EQ(locked.exitCode, 0) << locked.all.toStdString();
        const QString play = outside.filePath(QStringLiteral("play.txt"));
        // The program button, then the link to the second page and back.
        ASSERT_TRUE(writeFile(play, "SplashPage=close\nclick Button1\nclick ALinkLabel1\nclose\nclose\n",
                              QFileDevice::Permissions(0x4444)));
        QString player = QDir(extracted).filePath(QStringLiteral("autorun.exe"));
        QStringList arguments;
        const bool asOther = ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
        if (asOther) {
            arguments = {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                         QStringLiteral("--clear-groups"), player};
            player = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        }
        QMap<QString, QString> playing =
            discplayers::offscreenDiscVariables(QDir(outside.path()).filePath(QStringLiteral(".cache")));
        playing.insert(QStringLiteral("HOME"), outside.path());
        playing.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("script"));
        playing.insert(QStringLiteral("MENULOOM_TEST_SCRIPT"), play);
        const ProgramRun played = run(player, arguments, extracted, playing);
        EXPECT_EQ(played.exitCode, 0) << played.all.toStdString();
        EXPECT_EQ(played.lines.filter(QRegularExpression(QStringLiteral("^(page|shown|script|box): "))),
                  (QStringList{QStringLiteral("page: SplashPage"), QStringLiteral("shown: MainPage"),
                               QStringLiteral("shown: SubPage0"), QStringLiteral("shown: MainPage")}))
            << (asOther ? "as nobody: " : "as this user: ") << played.all.toStdString();
        // The button ran the program from the disc, as that user.
        QFile ran(QDir(marks).filePath(QStringLiteral("ran")));
        for (int i = 0; i < 50 && !ran.exists(); ++i)
            ::usleep(100000);
        ASSERT_TRUE(ran.open(QIODevice::ReadOnly)) << played.all.toStdString();
        EXPECT_EQ(ran.readAll().trimmed(), asOther ? QByteArray("nobody") : QByteArray(qgetenv("USER")))
            << played.all.toStdString();
        (void)run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), extracted}, outside.path(), {});
    }
    for (const char *shot : {"14-writer", "15-image-saved"})
        EXPECT_TRUE(QFileInfo::exists(QDir(shots).filePath(QString::fromLatin1(shot) + QStringLiteral(".png"))))
            << shot;
}

} // namespace
