// A new author's first disc, end to end, under a real X server: the designer
// started beside its player, a menu made through the wizard, objects from
// the tools, inspector edits through the rows and their editors, a program
// from outside the CD root copied in, a second page, Save Normal, a test
// run, and an ISO image published through the writer window. The image is
// then extracted with its modes, the folder made read-only, and the disc
// played as another user (when the tests may switch users): its program
// button runs the program. Screenshots of each stage go to the build folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString builtProgram()
{
    return QDir(QStringLiteral(MENULOOM_BIN_DIR)).filePath(QStringLiteral("Menuloom.exe"));
}

QString shotsFolder()
{
    return QDir(QStringLiteral(MENULOOM_BIN_DIR)).filePath(QStringLiteral("../screenshots/first-disc"));
}

bool onX11() { return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY"); }

bool copyProgram(const QString &to)
{
    return QFile::copy(builtProgram(), to) && QFile::setPermissions(to, QFile::permissions(builtProgram()));
}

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

ProgramRun run(const QString &program, const QStringList &arguments, const QString &folder,
        const QMap<QString, QString> &vars, int timeoutMs = 120000)
{
    ProgramRun r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = vars.begin(); it != vars.end(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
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

TEST(FirstDiscWindowSystem, AMenuMadeThroughTheWizardAndTheInspectorIsPublishedAsAnImageThatPlaysReadOnlyAsAnotherUser)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString designer = dir.filePath(QStringLiteral("Menuloom.exe"));
    ASSERT_TRUE(copyProgram(designer));
    ASSERT_TRUE(copyProgram(dir.filePath(QStringLiteral("VeriDede.exe"))));
    const QString cd = dir.filePath(QStringLiteral("My First Disc"));
    ASSERT_TRUE(QDir().mkpath(cd));

    // The author's material lies outside the CD root: a picture and a
    // program that leaves a mark where the test can see it.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(QFile::setPermissions(outside.path(), QFileDevice::Permissions(0x7777)));
    const QString picture = outside.filePath(QStringLiteral("sunrise.bmp"));
    {
        QImage image(96, 64, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(255, 120 + y, 40 + x));
        ASSERT_TRUE(image.save(picture, "BMP"));
    }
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
                         // A button that runs the program, copied in.
                         "tool ToolButton_Button\n"
                         "click 30 120\n"
                         "row Caption Say hello\n"
                         "pick Click_Action Open File/Run Program\n"
                         "answer file " + program.toUtf8() + "\n"
                         "dialog CopyFileForm click OK\n"
                         "editor File\n"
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
                         "tool ToolButton_Memo\n"
                         "click 700 30\n"
                         "row Left 460\n"
                         "row Top 300\n"
                         "tool ToolButton_RichTextBox\n"
                         "click 700 30\n"
                         "row Left 680\n"
                         "row Top 300\n"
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
                         "tool ToolButton_SlideShow\n"
                         "click 700 30\n"
                         "row Left 680\n"
                         "row Top 520\n"
                         "shot 04-main-page\n"
                         "list\n"
                         "command Save2\n"
                         "shot 05-saved\n"
                         "pages\n"
                         // Published as an ISO image through the writer window.
                         "answer file " + iso.toUtf8() + "\n"
                         "dialog PublishForm click Ok\n"
                         "dialog CDWriter shot 06-writer\n"
                         "dialog CDWriter click Save Image ISO\n"
                         "dialog CDWriter idle\n"
                         "dialog CDWriter shot 07-image-saved\n"
                         "dialog CDWriter close\n"
                         "command Publish1\n";
    ASSERT_TRUE(writeFile(steps, s));

    const QMap<QString, QString> designerEnv{
        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
        {QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer")},
        {QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), steps},
        {QStringLiteral("MENULOOM_TEST_SHOTS"), shots}};
    const ProgramRun made = run(designer, {}, dir.path(), designerEnv);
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
    for (const char *shot : {"01-wizard-project", "02-colour-editor", "03-picture-editor", "04-main-page", "05-saved"})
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
        ASSERT_TRUE(writeFile(play, "SplashPage=close\nclick Button1\nclose\n", QFileDevice::Permissions(0x4444)));
        QString player = QDir(extracted).filePath(QStringLiteral("autorun.exe"));
        QStringList arguments;
        const bool asOther = ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
        if (asOther) {
            arguments = {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                         QStringLiteral("--clear-groups"), player};
            player = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        }
        const ProgramRun played = run(player, arguments, extracted,
                                      {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                                       {QStringLiteral("HOME"), outside.path()},
                                       {QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("script")},
                                       {QStringLiteral("MENULOOM_TEST_SCRIPT"), play}});
        EXPECT_EQ(played.exitCode, 0) << played.all.toStdString();
        EXPECT_EQ(played.lines.filter(QRegularExpression(QStringLiteral("^(page|shown|script|box): "))),
                  (QStringList{QStringLiteral("page: SplashPage"), QStringLiteral("shown: MainPage")}))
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
    for (const char *shot : {"06-writer", "07-image-saved"})
        EXPECT_TRUE(QFileInfo::exists(QDir(shots).filePath(QString::fromLatin1(shot) + QStringLiteral(".png"))))
            << shot;
}

} // namespace
