// The player's runtime beside "autorun.exe": the parts a project needs, the
// files their lists name, and the folder put in place whole.
#include "designer/saving/PlayerRuntime.h"

#include "objects/MyHtml.h"
#include "objects/MyLabel.h"
#include "objects/MyMediaPlayer.h"
#include "objects/ObjectClasses.h"
#include "storage/PropertyTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions modes = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (modes)
        QFile::setPermissions(path, modes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below `root`, relative to it, sorted.
QStringList filesBelow(const QString &root)
{
    QStringList all;
    const QDir dir(root);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir()) {
            for (const QString &inner : filesBelow(info.filePath()))
                all << info.fileName() + QLatin1Char('/') + inner;
        } else {
            all << info.fileName();
        }
    }
    all.sort();
    return all;
}

const auto kProgram = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// A designer folder whose runtime has a core, a media and a web part.
struct DesignerFolder {
    QTemporaryDir dir;
    QString runtime() const { return QDir(dir.path()).filePath(QStringLiteral("AutoRunRuntime")); }
    DesignerFolder()
    {
        const QDir r(runtime());
        writeFile(r.filePath("core.list"), "lib/libcore.so.1\nfonts/fonts.conf\n");
        writeFile(r.filePath("media.list"), "gstreamer/libgstplay.so\nlib/libcore.so.1\n");
        writeFile(r.filePath("web.list"), "Helper\nresources/engine.pak\n");
        writeFile(r.filePath("lib/libcore.so.1"), "core library");
        writeFile(r.filePath("fonts/fonts.conf"), "<fontconfig/>");
        writeFile(r.filePath("gstreamer/libgstplay.so"), "element");
        writeFile(r.filePath("Helper"), "helper program", kProgram);
        writeFile(r.filePath("resources/engine.pak"), "resources");
        writeFile(r.filePath("lib/libunlisted.so"), "never copied");
    }
};

TEST(PlayerRuntime, TheListsOfThePartsAProjectNeedsNameItsFiles)
{
    DesignerFolder designer;
    const struct {
        bool media, web;
        QStringList files;
    } cases[] = {
        {false, false, {"lib/libcore.so.1", "fonts/fonts.conf"}},
        {true, false, {"lib/libcore.so.1", "fonts/fonts.conf", "gstreamer/libgstplay.so"}},
        {false, true, {"lib/libcore.so.1", "fonts/fonts.conf", "Helper", "resources/engine.pak"}},
        {true, true, {"lib/libcore.so.1", "fonts/fonts.conf", "gstreamer/libgstplay.so", "Helper", "resources/engine.pak"}},
    };
    for (const auto &c : cases) {
        QStringList files;
        QString error;
        ASSERT_TRUE(publish::runtimeFiles(designer.runtime(), {c.media, c.web}, &files, &error)) << error.toStdString();
        EXPECT_EQ(files, c.files) << c.media << c.web;
    }
}

TEST(PlayerRuntime, AListNamingAFileOutsideTheRuntimeIsRefused)
{
    for (const QByteArray &line : {QByteArray("../../etc/passwd"), QByteArray("/etc/passwd"), QByteArray("lib/../../x")}) {
        DesignerFolder designer;
        writeFile(QDir(designer.runtime()).filePath("core.list"), "lib/libcore.so.1\n" + line + "\n");
        QStringList files;
        QString error;
        EXPECT_FALSE(publish::runtimeFiles(designer.runtime(), {}, &files, &error)) << line.constData();
        EXPECT_TRUE(error.contains(QString::fromUtf8(line))) << error.toStdString();
    }
}

TEST(PlayerRuntime, SavingLaysThePartsBesideThePlayerWithTheirModesAndDropsWhatIsNoLongerNeeded)
{
    DesignerFolder designer;
    QTemporaryDir cd;
    const QString onDisc = QDir(cd.path()).filePath(QStringLiteral("AutoRunRuntime"));
    QString error;
    ASSERT_TRUE(publish::writePlayerRuntime(designer.dir.path(), cd.path(), {false, true}, &error)) << error.toStdString();
    EXPECT_EQ(filesBelow(onDisc), (QStringList{"Helper", "fonts/fonts.conf", "lib/libcore.so.1", "resources/engine.pak"}));
    EXPECT_EQ(readFile(QDir(onDisc).filePath("Helper")), "helper program");
    EXPECT_TRUE(QFileInfo(QDir(onDisc).filePath("Helper")).isExecutable());
    EXPECT_FALSE(QFileInfo(QDir(onDisc).filePath("lib/libcore.so.1")).isExecutable());

    // A later save of a project without a browser keeps the core file it
    // already has (the same file, not written again) and drops the web part.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(onDisc).filePath("lib/libcore.so.1")).constData(), &before), 0);
    ASSERT_TRUE(publish::writePlayerRuntime(designer.dir.path(), cd.path(), {true, false}, &error)) << error.toStdString();
    EXPECT_EQ(filesBelow(onDisc), (QStringList{"fonts/fonts.conf", "gstreamer/libgstplay.so", "lib/libcore.so.1"}));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(onDisc).filePath("lib/libcore.so.1")).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(filesBelow(cd.path()).filter(QStringLiteral(".new")), QStringList{});
    EXPECT_EQ(filesBelow(cd.path()).filter(QStringLiteral(".old")), QStringList{});
}

TEST(PlayerRuntime, AMissingFileFailsAndLeavesTheDiscsRuntimeAsItWas)
{
    DesignerFolder designer;
    QTemporaryDir cd;
    QString error;
    ASSERT_TRUE(publish::writePlayerRuntime(designer.dir.path(), cd.path(), {}, &error));
    QFile::remove(QDir(designer.runtime()).filePath("resources/engine.pak"));
    EXPECT_FALSE(publish::writePlayerRuntime(designer.dir.path(), cd.path(), {false, true}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("engine.pak"))) << error.toStdString();
    const QString onDisc = QDir(cd.path()).filePath(QStringLiteral("AutoRunRuntime"));
    EXPECT_EQ(filesBelow(onDisc), (QStringList{"fonts/fonts.conf", "lib/libcore.so.1"}));
    EXPECT_EQ(filesBelow(cd.path()), (QStringList{"AutoRunRuntime/fonts/fonts.conf", "AutoRunRuntime/lib/libcore.so.1"}));
}

TEST(PlayerRuntime, ADesignerFolderWithoutARuntimeLaysNone)
{
    QTemporaryDir designer, cd;
    QString error;
    EXPECT_TRUE(publish::writePlayerRuntime(designer.path(), cd.path(), {true, true}, &error));
    EXPECT_EQ(filesBelow(cd.path()), QStringList{});
}

TEST(PlayerRuntime, ThePagesObjectsChooseTheParts)
{
    registerObjectClasses();
    auto page = [](QWidget *object) {
        auto *form = new QWidget;
        if (object)
            object->setParent(form);
        return form;
    };
    auto soundLabel = [] {
        auto *label = new TMLabel;
        EXPECT_TRUE(writePropertyText(label, "SoundDown", QStringLiteral("True")));
        return label;
    };
    const struct {
        const char *what;
        QWidget *form;
        QString startAction;
        bool media, web;
    } cases[] = {
        {"a label", page(new TMLabel), {}, false, false},
        {"a media player", page(new TMMediaPlayer), {}, true, false},
        {"a browser", page(new TMPHtml), {}, false, true},
        {"a label with a sound", page(soundLabel()), {}, true, false},
        {"a page that plays a sound as it starts", page(nullptr), QStringLiteral("PlaySound"), true, false},
    };
    for (const auto &c : cases) {
        const publish::RuntimeParts parts = publish::runtimePartsOf({c.form}, {c.startAction});
        EXPECT_EQ(parts.media, c.media) << c.what;
        EXPECT_EQ(parts.web, c.web) << c.what;
        delete c.form;
    }
}

} // namespace
