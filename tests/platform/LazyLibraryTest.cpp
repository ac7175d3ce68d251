// libjpeg and libUEMF are opened the first time a picture needs them, so
// that a player whose page shows no JPEG picture or metafile never reads
// them. Checked in a fresh process (this program started again), whose
// mapped files tell what it opened.
#include "platform/JpegDecoder.h"
#include "platform/Metafile.h"
#include "platform/PictureDecode.h"

#include "PictureSamples.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

// Runs only as the fresh process that the test below starts.
TEST(LazyLibraryFreshProcess, OpensEachLibraryWithItsFirstPicture)
{
    const QString jpegFile = qEnvironmentVariable("MENULOOM_LAZY_JPEG");
    if (jpegFile.isEmpty())
        GTEST_SKIP() << "started by LazyLibrary.PicturesOpenTheirLibrariesWhenFirstDecoded";
    QFile f(jpegFile), p(qEnvironmentVariable("MENULOOM_LAZY_PNG"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    const QByteArray jpeg = f.readAll();
    const QByteArray png = p.readAll();
    EXPECT_FALSE(mapped("libjpeg"));
    EXPECT_FALSE(mapped("libuemf"));
    // A PNG or bitmap picture, which Qt reads itself, loads no format's
    // plugin, and so neither Qt's JPEG plugin nor the libjpeg it links.
    QImage image;
    QString error;
    ASSERT_TRUE(decodePngFile(png, image, &error))
        << error.toStdString();
    EXPECT_FALSE(mapped("imageformats/")) << "a format plugin was loaded";
    EXPECT_FALSE(mapped("libjpeg"));
    ASSERT_TRUE(decodeJpeg(jpeg, image, &error)) << error.toStdString();
    EXPECT_EQ(image.size(), QSize(8, 8));
    EXPECT_TRUE(mapped("libjpeg"));
    EXPECT_FALSE(mapped("libuemf"));
    EXPECT_FALSE(metafile::render(samples::emf(1000, 1000), QSize(10, 10)).isNull());
    EXPECT_TRUE(mapped("libuemf"));
}

TEST(LazyLibrary, PicturesOpenTheirLibrariesWhenFirstDecoded)
{
    QTemporaryDir dir;
    // Written here: Qt's own JPEG writer links libjpeg as well, and its
    // writers load the format plugins.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString jpegFile = dir.filePath(QStringLiteral("red.jpg"));
    ASSERT_TRUE(picture.save(jpegFile, "JPG"));
    const QString pngFile = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(picture.save(pngFile, "PNG"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MENULOOM_LAZY_JPEG"), jpegFile);
    env.insert(QStringLiteral("MENULOOM_LAZY_PNG"), pngFile);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LazyLibraryFreshProcess.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString said = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("[  PASSED  ] 1 test"))) << said.toStdString();
}
