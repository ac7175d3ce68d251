// The generator of the material's pictures, sounds and clips: the same
// bytes on every run, each file in the form its readers take.
#include "Pictures.h"

#include "platform/AviClip.h"

#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Each name is rendered twice and the byte arrays compared, so a clock, an address or unseeded
// randomness in the drawing would show up here. The bytes are then decoded by Qt and measured
// against drawPicture(), which checks that the file really holds the picture of that name.
TEST(Generator, EveryPictureComesOutTheSameTwiceInTheFormItsNameAsksFor)
{
    const QStringList names = material::pictureNames();
    ASSERT_GE(names.size(), 40);
    for (const QString &name : names) {
        QString graphicClass;
        const QByteArray first = material::pictureFile(name, &graphicClass);
        ASSERT_FALSE(first.isEmpty()) << name.toStdString();
        EXPECT_EQ(material::pictureFile(name), first) << name.toStdString();
        // The prefix alone decides the form: "slide-1" has to report TJPEGImage, while a name
        // outside these three prefixes, such as "disc-64", has to report TPNGObject.
        const bool photo = name.startsWith("bg-") || name.startsWith("slide-") || name.startsWith("photo-");
        EXPECT_EQ(graphicClass, photo ? QStringLiteral("TJPEGImage") : QStringLiteral("TPNGObject"));
        const QImage image = QImage::fromData(first);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size(), material::drawPicture(name).size()) << name.toStdString();
        // A button face has its three looks, and they differ.
        if (name.endsWith("-normal")) {
            // "-normal" is seven characters long, so chopping seven leaves the stem to which
            // "-over" and "-down" are added.
            const QString stem = name.chopped(7);
            for (const char *look : {"-over", "-down"}) {
                const QByteArray other = material::pictureFile(stem + QLatin1String(look));
                ASSERT_FALSE(other.isEmpty()) << (stem + look).toStdString();
                EXPECT_NE(other, first) << (stem + look).toStdString();
            }
        }
    }
    EXPECT_TRUE(material::pictureFile(QStringLiteral("no-such-picture")).isEmpty());
}

TEST(Generator, TheClipReadsAsAnAnimationControlsClip)
{
    const QByteArray bytes = material::discClip();
    EXPECT_EQ(material::discClip(), bytes);
    AviClip clip;
    QString error;
    ASSERT_TRUE(readAviClip(bytes, &clip, &error)) << error.toStdString();
    EXPECT_EQ(clip.width, 96);
    EXPECT_EQ(clip.height, 72);
    EXPECT_EQ(clip.bitCount, 8);
    EXPECT_EQ(clip.frames.size(), 12u);
    // 100000 microseconds a frame are ten frames a second, so the twelve frames last 1.2 seconds.
    EXPECT_EQ(clip.frameMicroseconds, 100000);
    EXPECT_LT(bytes.size(), 200 * 1024);
}

TEST(Generator, TheTuneIsAWaveFileAndTheMovieAFlashHeader)
{
    const QByteArray wave = material::tuneWave();
    EXPECT_EQ(material::tuneWave(), wave);
    ASSERT_GT(wave.size(), 44);
    EXPECT_EQ(wave.left(4), "RIFF");
    // The RIFF length does not count the eight bytes of the tag and the length field itself.
    EXPECT_EQ(qFromLittleEndian<quint32>(wave.constData() + 4), quint32(wave.size() - 8));
    EXPECT_EQ(wave.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint16>(wave.constData() + 22), 1);     // mono
    EXPECT_EQ(qFromLittleEndian<quint32>(wave.constData() + 24), 11025u); // rate
    EXPECT_EQ(wave.mid(36, 4), "data");
    // The samples start after a 44-byte header, so the data length is the file size less 44. The
    // size assertion above also keeps these fixed offsets inside the array.
    EXPECT_EQ(qFromLittleEndian<quint32>(wave.constData() + 40), quint32(wave.size() - 44));

    const QByteArray movie = material::flashMovie();
    ASSERT_GT(movie.size(), 8);
    EXPECT_EQ(movie.left(3), "FWS");
    // A Flash header counts the whole file, its own first eight bytes included, unlike the RIFF
    // length above.
    EXPECT_EQ(qFromLittleEndian<quint32>(movie.constData() + 4), quint32(movie.size()));
    // It ends with the End tag.
    EXPECT_EQ(movie.right(2), QByteArray(2, '\0'));
}

TEST(Generator, GeneratedFilesAreNamedByTheirForm)
{
    EXPECT_EQ(material::generatedFile(QStringLiteral("slide-1.jpg")), material::pictureFile(QStringLiteral("slide-1")));
    EXPECT_TRUE(material::generatedFile(QStringLiteral("slide-1.png")).isEmpty()); // a photograph is a JPEG
    EXPECT_TRUE(material::generatedFile(QStringLiteral("disc-64.bmp")).startsWith("BM"));
    EXPECT_EQ(material::generatedFile(QStringLiteral("spin.avi")), material::discClip());
    EXPECT_TRUE(material::generatedFile(QStringLiteral("nothing.wav")).isEmpty());
}

} // namespace
