// The built designer on a real X server, driven by its test script: a CD
// root whose project does not read is named and left byte for byte as it
// was by every save command, pressed by its key and picked from its menu;
// and a designer killed (SIGKILL) at each step of "Save Normal" and "Save
// Single Executable" on a large project leaves exactly the old project or
// exactly the new one, and what it left beside them goes when the designer
// next opens the CD root.
#include "../designer/DiscSnapshot.h"
#include "../designer/FakeBuild.h"
#include "ProjectFiles.h"
#include "../player/LoaderSample.h"

#include "objects/MyImage.h"
#include "platform/Picture.h"
#include "storage/CdRootProject.h"
#include "storage/ProjectFile.h"
#include "storage/SingleExecutable.h"
#include "storage/TextBytes.h"
#include "TestBuild.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Files = QMap<QString, QByteArray>;

bool onX()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

class DesignerOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onX())
            GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
        ASSERT_TRUE(dir.isValid());
        designer = dir.filePath(QStringLiteral("Menuloom.exe"));
        ASSERT_TRUE(QFile::copy(builtProgram(), designer));
        QFile::setPermissions(designer, QFile::permissions(builtProgram()));
        // The starter and packs that saves lay, and the player a disc's
        // "autorun.exe" is judged against; small stand-ins do, they never
        // run.
        FakeBuild(kPacksTag, {}, dir.path());
        writeAll(dir.filePath(QStringLiteral("VeriDede.exe")), playerBytes);
        cd = dir.filePath(QStringLiteral("cd"));
    }
    void useCdRoot(const QString &root)
    {
        writeAll(dir.filePath(QStringLiteral("Menuloom.ini")), "[Start]\r\nDefaultPath=" + root.toLocal8Bit() + "\r\n");
    }

    struct Run {
        QStringList lines;
        bool killed = false;
    };
    // Runs the designer on the X server with `script`; MENULOOM_TEST_SAVE_STEP
    // is `killAt` when it is not negative.
    Run run(const QByteArray &script, int killAt = -1)
    {
        const QString file = dir.filePath(QStringLiteral("script.txt"));
        writeAll(file, script);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer"));
        env.insert(QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), file);
        if (killAt >= 0)
            env.insert(QStringLiteral("MENULOOM_TEST_SAVE_STEP"), QString::number(killAt));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(designer, {});
        Run r;
        EXPECT_TRUE(p.waitForFinished(60000));
        r.killed = p.exitStatus() == QProcess::CrashExit;
        r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return r;
    }

    // A designer of its own (folder, settings, script, CD root) for runs
    // that go at the same time as others.
    struct Slot {
        QString folder, designer, cd, script;
    };
    Slot makeSlot(int i, const QString &roots)
    {
        Slot slot;
        slot.folder = dir.filePath(QStringLiteral("slot%1").arg(i));
        EXPECT_TRUE(QDir().mkpath(slot.folder));
        slot.designer = QDir(slot.folder).filePath(QStringLiteral("Menuloom.exe"));
        if (::link(QFile::encodeName(designer).constData(), QFile::encodeName(slot.designer).constData()) != 0) {
            EXPECT_TRUE(QFile::copy(designer, slot.designer));
        }
        FakeBuild(kPacksTag, {}, slot.folder);
        writeAll(QDir(slot.folder).filePath(QStringLiteral("VeriDede.exe")), playerBytes);
        slot.cd = QDir(roots).filePath(QStringLiteral("cd%1").arg(i));
        writeAll(QDir(slot.folder).filePath(QStringLiteral("Menuloom.ini")),
                 "[Start]\r\nDefaultPath=" + slot.cd.toLocal8Bit() + "\r\n");
        slot.script = QDir(slot.folder).filePath(QStringLiteral("script.txt"));
        return slot;
    }
    std::unique_ptr<QProcess> start(const Slot &slot, int killAt)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer"));
        env.insert(QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), slot.script);
        env.insert(QStringLiteral("MENULOOM_TEST_SAVE_STEP"), QString::number(killAt));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(slot.folder);
        p->start(slot.designer, {});
        return p;
    }

    QTemporaryDir dir;
    QString designer;
    QString cd;
    const QByteArray playerBytes = QByteArray("\x7f" "ELF stand-in player", 19);
    static constexpr char kPacksTag[] = "keeps";
};

// ------------------------------------------------------------ unreadable

const QByteArray kEverySave = "key Ctrl+S\nkey Ctrl+M\nkey Ctrl+T\nmenu Save2\nmenu SaveRun\nmenu SaveExecutable1\n"
                              "menu SaveSingleExecutableandRun1\nmenu Publish1\n";

TEST_F(DesignerOnX, WindowSystemAnUnreadableProjectIsNamedAndNoSaveWritesOverIt)
{
    const struct {
        const char *what;
        std::function<void(const QString &)> damage;
        const char *box;
    } cases[] = {
        {"a bad Left value",
         [](const QString &root) {
             const QString page = QDir(root).filePath(QStringLiteral("AutoRunSrc/MainPage"));
             QByteArray text;
             ASSERT_TRUE(inflateStream(readAll(page), &text));
             ASSERT_TRUE(text.contains("Left = 10"));
             writeAll(page, deflateStream(text.replace("Left = 10", "Left = ten")));
         },
         "box: Error: MainPage, line "},
        {"a packed index of 32 entries",
         [this](const QString &root) {
             writeAll(QDir(root).filePath(QStringLiteral("autorun.exe")), playerBytes);
             QString error;
             ASSERT_TRUE(BuildSingleExecutable(root, &error)) << error.toStdString();
             QByteArray packed = readAll(QDir(root).filePath(QStringLiteral("autoruntemp.exe")));
             const qsizetype at = packed.size() - pack::TrailerSize - pack::IndexSize;
             TFileindex index = unpackIndexBytes(QByteArrayView(packed).sliced(at, pack::IndexSize));
             index.Count = 32;
             packed.replace(at, pack::IndexSize, packIndexBytes(index));
             writeAll(QDir(root).filePath(QStringLiteral("autorun.exe")), packed);
             QFile::remove(QDir(root).filePath(QStringLiteral("autoruntemp.exe")));
             ASSERT_TRUE(QDir(QDir(root).filePath(QStringLiteral("AutoRunSrc"))).removeRecursively());
         },
         "box: Error: autorun.exe: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(cd).removeRecursively();
        QDir().mkpath(cd);
        LoaderSample sample;
        sample.addDefaultPages();
        QString error;
        ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
        c.damage(cd);
        useCdRoot(cd);
        const Files before = snapshot(cd);
        const Run r = run(kEverySave);
        QStringList boxes;
        for (const QString &line : r.lines)
            if (line.startsWith(QLatin1String("box: ")))
                boxes << line;
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes[0].startsWith(QString::fromLatin1(c.box))) << boxes[0].toStdString();
        const QString refused = QStringLiteral("box: Information: No project is open, so nothing was saved; the CD "
                                               "root is left as it is.");
        EXPECT_EQ(boxes.mid(1).join(QLatin1Char('\n')).toStdString(),
                  (QStringList{refused, refused, refused, refused, refused, refused, refused,
                               QStringLiteral("box: Information: No project is open, so there is nothing to publish.")})
                      .join(QLatin1Char('\n'))
                      .toStdString());
        EXPECT_EQ(r.lines.filter(QStringLiteral("done: ")).size(), 8);
        EXPECT_FALSE(r.lines.contains(QStringLiteral("dialog: NewProjectForm")));
        EXPECT_FALSE(r.lines.contains(QStringLiteral("dialog: SaveChangeForm")));
        EXPECT_EQ(snapshot(cd), before);
    }
}

// ------------------------------------------------------------ killed saves

// A large project: six pages, each with a picture of a quarter megabyte that does
// not compress.
void writeLargeProject(const QString &root)
{
    LoaderSample sample;
    std::mt19937 random(43);
    const char *tabs[] = {"MainPage", "Sub1", "Sub2", "Sub3", "Sub4", "Sub5"};
    for (int i = 0; i < 6; ++i) {
        SamplePage &page = sample.addPage(QStringLiteral("Page %1").arg(i), QString::fromLatin1(tabs[i]),
                                          QStringLiteral("Page %1").arg(i), 640, 480);
        page.addObject(LoaderSample::label(QStringLiteral("Label%1").arg(i), QStringLiteral("Text")));
        QImage noise(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y) {
            auto *row = reinterpret_cast<quint32 *>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x)
                row[x] = quint32(random());
        }
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(noise.save(&buffer, "BMP"));
        auto *image = new TMImage;
        image->setObjectName(QStringLiteral("Image%1").arg(i));
        image->setGeometry(100, 100, 200, 200);
        TPictureValue picture;
        picture.setStored(StoredPicture{QStringLiteral("TBitmap"), bmp});
        image->SetPicture(picture);
        page.addObject(image);
    }
    QString error;
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(sample.write(root, &error)) << error.toStdString();
}

// The save steps a run printed ("step: <k> ..."), in order.
QStringList stepsOf(const QStringList &lines) { return lines.filter(QRegularExpression(QStringLiteral("^step: "))); }

TEST_F(DesignerOnX, WindowSystemAKilledSaveLeavesTheOldProjectOrTheNewOne)
{
    // The CD roots in memory where the system has a memory file system:
    // the many saves then wait for no disk.
    QTemporaryDir roots(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                            ? QStringLiteral("/dev/shm/menuloom-kill-XXXXXX")
                            : QDir::temp().filePath(QStringLiteral("menuloom-kill-XXXXXX")));
    ASSERT_TRUE(roots.isValid());
    cd = roots.filePath(QStringLiteral("cd"));
    // The old state: the large project as "Save Normal" leaves it.
    const QString old = roots.filePath(QStringLiteral("old"));
    writeLargeProject(old);
    ASSERT_FALSE(HasFatalFailure());
    useCdRoot(old);
    {
        const Run r = run("command Save2\n", 0);
        ASSERT_FALSE(r.killed);
        ASSERT_TRUE(r.lines.contains(QStringLiteral("done: Save2"))) << r.lines.join('\n').toStdString();
    }
    const Files oldFiles = snapshot(old);
    const Files oldProject = projectOf(old);
    ASSERT_EQ(oldProject.size(), 7);
    constexpr int kAtOnce = 3;
    std::vector<Slot> seats;
    for (int i = 0; i < kAtOnce; ++i)
        seats.push_back(makeSlot(i, roots.path()));
    // The edit: a new label on the main page, then the save.
    for (const char *command : {"Save2", "SaveExecutable1"}) {
        SCOPED_TRACE(command);
        const QByteArray script = QByteArray("tool ObjLabel\nclick 400 300\ncommand ") + command + "\n";
        // The whole save once, to know its steps and the new project.
        QDir(cd).removeRecursively();
        ASSERT_TRUE(copyTree(old, cd));
        useCdRoot(cd);
        const Run whole = run(script, 0);
        ASSERT_FALSE(whole.killed);
        ASSERT_TRUE(whole.lines.contains(QStringLiteral("done: ") + QString::fromLatin1(command)));
        const QStringList steps = stepsOf(whole.lines);
        ASSERT_GE(steps.size(), 10) << whole.lines.join('\n').toStdString();
        const Files newProject = projectOf(cd);
        ASSERT_NE(newProject, oldProject);
        const Files newFiles = snapshot(cd);
        // The cut runs, a few at a time, each with a designer of its own.
        for (const Slot &seat : seats)
            writeAll(seat.script, script);
        for (int first = 1; first <= steps.size(); first += kAtOnce) {
            std::vector<std::pair<int, std::unique_ptr<QProcess>>> running;
            for (int i = 0; i < kAtOnce && first + i <= steps.size(); ++i) {
                QDir(seats[size_t(i)].cd).removeRecursively();
                ASSERT_TRUE(copyTree(old, seats[size_t(i)].cd));
                running.emplace_back(first + i, start(seats[size_t(i)], first + i));
            }
            for (size_t i = 0; i < running.size(); ++i) {
                const int k = running[i].first;
                QProcess &p = *running[i].second;
                SCOPED_TRACE(steps[k - 1].toStdString());
                ASSERT_TRUE(p.waitForFinished(60000));
                const QStringList lines =
                    QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << lines.join('\n').toStdString();
                ASSERT_EQ(stepsOf(lines).size(), k);
                const QString root = seats[i].cd;
                const Files project = projectOf(root);
                EXPECT_TRUE(project == oldProject || project == newProject) << "neither the old nor the new project";
                // Every other file is the old one or the new one, whole.
                const Files now = snapshot(root);
                for (auto it = now.cbegin(); it != now.cend(); ++it) {
                    // The project folder was compared above; a folder put
                    // aside and a packed file not yet in place are cleared
                    // by the next save (checked below).
                    if (it.key().startsWith(QLatin1String("AutoRunSrc.new/")) ||
                        it.key().startsWith(QLatin1String("AutoRunSrc/")) ||
                        it.key() == QLatin1String("autoruntemp.exe"))
                        continue;
                    EXPECT_TRUE(it.value() == oldFiles.value(it.key(), "\1") ||
                                it.value() == newFiles.value(it.key(), "\1"))
                        << it.key().toStdString();
                }
            }
        }
        // Cut where the project folders swap places, the save leaves the
        // other one beside the project; the designer's next open, with no
        // save, removes it.
        const qsizetype swap =
            steps.indexOf(QRegularExpression(QStringLiteral("^step: \\d+ (exchanged|moved in) AutoRunSrc$")));
        ASSERT_GE(swap, 0) << steps.join('\n').toStdString();
        QDir(cd).removeRecursively();
        ASSERT_TRUE(copyTree(old, cd));
        ASSERT_TRUE(run(script, int(swap) + 1).killed);
        ASSERT_TRUE(QFileInfo::exists(QDir(cd).filePath(QStringLiteral("AutoRunSrc.new"))) ||
                    QFileInfo::exists(QDir(cd).filePath(QStringLiteral("AutoRunSrc.old"))))
            << snapshot(cd).keys().join(' ').toStdString();
        const Files project = projectOf(cd);
        ASSERT_FALSE(run("", 0).killed);
        EXPECT_EQ(projectOf(cd), project);
        for (const char *left : {"AutoRunSrc.new", "AutoRunSrc.old", "autoruntemp.exe"})
            EXPECT_FALSE(QFileInfo::exists(QDir(cd).filePath(QString::fromLatin1(left)))) << left;
        // A save after a cut one makes the CD root whole again.
        QDir(cd).removeRecursively();
        ASSERT_TRUE(copyTree(old, cd));
        ASSERT_TRUE(run(script, steps.size() / 2).killed);
        ASSERT_FALSE(run(script, 0).killed);
        EXPECT_EQ(projectOf(cd), newProject);
        EXPECT_EQ(snapshot(cd).keys(), newFiles.keys());
    }
}

} // namespace
