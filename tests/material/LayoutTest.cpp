// The layout step of the material tool on a small source folder of its
// own: text stored in the code page with CR LF and pictures filled in, and
// a second layout that takes away what the sources dropped but keeps what
// an author added.
#include "storage/PictureData.h"
#include "storage/TextBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The assertion leaves only this helper, not the test that called it. The parent folders are made
// first because opening a file for writing does not create them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file and an empty one look the same here, so callers compare with bytes that are not
// empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the tool as its own process, on Qt's offscreen platform so that it needs no display. A tool
// that cannot start or takes longer than a minute gives -1, which matches neither the 0 nor the 1
// that the tests expect.
int layout(const QString &source, const QString &out, QByteArray *errors = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MENULOOM_MATERIAL_TOOL), {QStringLiteral("layout"), source, out});
    if (!p.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = p.readAllStandardError();
    return p.exitCode();
}

TEST(Layout, StoresTheTextInTheCodePageWithPicturesAndForgetsWhatTheSourcesDropped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    const QString src = d.filePath(QStringLiteral("src")), out = d.filePath(QStringLiteral("out"));
    // A page marker and a picture line, written as the sources are: UTF-8, LF.
    writeFile(src + "/Option/Pages/Main Page/001", "\xC2\xAA" "U\n PageName = Caf\xC3\xA9\nU\xC2\xAA\n");
    writeFile(src + "/Option/Objects/Pictures/Image001",
              "object Image1: TMImage\n  Picture.Data = @disc-64\nend\n");
    writeFile(src + "/Option/Objects/Pictures/Image002", "object Image2: TMImage\nend\n");
    writeFile(src + "/CDROM/docs/readme.txt", "notes\n");
    writeFile(src + "/generated.txt", "CDROM/media/tune.wav = tune.wav\n");
    ASSERT_EQ(layout(src, out), 0);

    // C2 AA turns into the single byte AA, C3 A9 into E9, and each LF into CR LF.
    EXPECT_EQ(readAll(out + "/Option/Pages/Main Page/001"), QByteArray("\xAA" "U\r\n PageName = Caf\xE9\r\nU\xAA\r\n"));
    const QByteArray image = readAll(out + "/Option/Objects/Pictures/Image001");
    const QList<QByteArray> lines = splitLines(image);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1], "  Picture.Data = {");
    EXPECT_TRUE(lines[2].startsWith("    0A54504E474F626A656374")); // TPNGObject
    EXPECT_TRUE(lines[lines.size() - 2].endsWith('}'));
    QByteArray hex;
    for (int i = 2; i < lines.size() - 1; ++i)
        hex += lines[i].trimmed();
    hex.chop(1);
    StoredPicture picture;
    QString error;
    ASSERT_TRUE(StoredPicture::fromData(QByteArray::fromHex(hex), picture, &error)) << error.toStdString();
    EXPECT_EQ(picture.graphicClass, QStringLiteral("TPNGObject"));
    EXPECT_EQ(readAll(out + "/CDROM/docs/readme.txt"), QByteArray("notes\n")); // not a project file: as it is
    EXPECT_TRUE(readAll(out + "/CDROM/media/tune.wav").startsWith("RIFF"));
    // The list of generated files is an instruction to the tool and must not land among the
    // material.
    EXPECT_FALSE(QFileInfo::exists(out + "/generated.txt"));

    // The sources drop Image002; its thumbnail goes with it, the author's
    // own template stays.
    writeFile(out + "/Option/Objects/Pictures/ICONS/Image002", "BM");
    // No source ever had an Image003, so the second layout must tell a file it laid out earlier
    // from one that somebody else put there.
    writeFile(out + "/Option/Objects/Pictures/Image003", "mine");
    ASSERT_TRUE(QFile::remove(src + "/Option/Objects/Pictures/Image002"));
    ASSERT_EQ(layout(src, out), 0);
    EXPECT_FALSE(QFileInfo::exists(out + "/Option/Objects/Pictures/Image002"));
    EXPECT_FALSE(QFileInfo::exists(out + "/Option/Objects/Pictures/ICONS/Image002"));
    EXPECT_EQ(readAll(out + "/Option/Objects/Pictures/Image003"), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo::exists(out + "/Option/Objects/Pictures/Image001"));
}

// Three faults go into one run and all three messages are required, so the tool has to carry on
// after the first one. The output folder is "out" inside the temporary folder, so "../outside.wav"
// would land right beside it, where the last line looks.
TEST(Layout, AnUnknownPictureOrGeneratorFailsTheRun)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString src = d.filePath(QStringLiteral("src")), out = d.filePath(QStringLiteral("out"));
    writeFile(src + "/Option/Objects/Pictures/Image001", "object Image1: TMImage\n  Picture.Data = @nothing\nend\n");
    writeFile(src + "/generated.txt", "../outside.wav = tune.wav\nCDROM/x.bin = nothing.bin\n");
    QByteArray errors;
    EXPECT_EQ(layout(src, out, &errors), 1);
    EXPECT_TRUE(errors.contains("no picture is called nothing")) << errors.constData();
    EXPECT_TRUE(errors.contains("lies outside the folder")) << errors.constData();
    EXPECT_TRUE(errors.contains("nothing makes nothing.bin")) << errors.constData();
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("outside.wav"))));
}

} // namespace
