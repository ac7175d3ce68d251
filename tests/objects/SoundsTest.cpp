/*
 * Checks how a sound name picks a clip or a beep, which names are offered, and the embedded wave
 * files themselves. The name tests run on fakes that record what would be played, so nothing is
 * heard. The clips are read as resources and taken apart chunk by chunk, which yields their length
 * and samples. The samples are then compared between clips.
 */
#include "platform/BuiltInSounds.h"
#include "FakeSeams.h"

#include <QFile>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

struct SoundCase {
    const char *name;
    const char *played; // nullptr: no clip plays
    int beeps;          // the desktop's beep instead
};

TEST(SoundsTest, PlaysEveryNameButNoneInAnyCaseAndBeepsForNamesOfNoClip)
{
    // Numbers run from 1 to 19 without a leading zero, so Sound0, Sound20 and Sound07 beep. "None"
    // in any case and the empty name are silent, but "None " with a space is an unknown name.
    const SoundCase cases[] = {
        {"sound12", "SOUND12", 0}, {"Sound7", "SOUND7", 0}, {"SOUND19", "SOUND19", 0}, {"Sound1", "SOUND1", 0},
        {"None", nullptr, 0},      {"none", nullptr, 0},    {"NONE", nullptr, 0},      {"nOnE", nullptr, 0},
        {"", nullptr, 0},          {"Sound0", nullptr, 1},  {"Sound20", nullptr, 1},   {"Sound07", nullptr, 1},
        {"Chime", nullptr, 1},     {"None ", nullptr, 1},
    };
    for (const SoundCase &c : cases) {
        // New fakes for each name, so clips and beeps are counted from nothing.
        seams::FakeSeams fakes;
        const bool started = playObjectSound(QString::fromLatin1(c.name));
        if (c.played) {
            EXPECT_TRUE(started) << c.name;
            EXPECT_EQ(fakes.sound.played, QStringList{QString::fromLatin1(c.played)}) << c.name;
        } else {
            EXPECT_FALSE(started) << c.name;
            EXPECT_TRUE(fakes.sound.played.isEmpty()) << c.name;
        }
        EXPECT_EQ(fakes.sound.beeps, c.beeps) << c.name;
    }
}

TEST(SoundsTest, NamesOfferedToAuthorsInOrder)
{
    const QStringList names = builtInSoundNames();
    // "None" and 19 clips. The position equals the clip's number, which sorting as text would
    // break by putting Sound10 after Sound1.
    ASSERT_EQ(names.size(), 20);
    EXPECT_EQ(names.first(), QStringLiteral("None"));
    EXPECT_EQ(names.at(1), QStringLiteral("Sound1"));
    EXPECT_EQ(names.at(12), QStringLiteral("Sound12"));
    EXPECT_EQ(names.last(), QStringLiteral("Sound19"));
}

// RIFF numbers are little-endian. Neither reader checks bounds, so the caller must make sure the
// bytes are there.
quint32 u32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 u16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// Checks the RIFF layout of a clip and returns its length in seconds and
// its sample bytes, or a negative value with the reason in `why`.
double waveSeconds(const QByteArray &b, std::string &why, QByteArray &samples)
{
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE")
        return why = "no RIFF/WAVE header", -1;
    // The RIFF length leaves out its own 8 bytes of tag and length.
    if (u32(b, 4) != quint32(b.size() - 8))
        return why = "RIFF length does not match the file", -1;
    int at = 12;
    bool haveFormat = false;
    quint32 byteRate = 0;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const quint32 length = u32(b, at + 4);
        // Added in 64 bits, since a length near 4 GB would wrap in 32 bits and seem to fit.
        if (quint64(at) + 8 + length > quint64(b.size()))
            return why = "chunk runs past the end", -1;
        if (id == "fmt ") {
            if (length < 16)
                return why = "short fmt chunk", -1;
            const int f = at + 8;
            if (u16(b, f) != 1 || u16(b, f + 2) != 1 || u32(b, f + 4) != 22050 || u16(b, f + 14) != 16)
                return why = "not PCM 16-bit mono 22050 Hz", -1;
            byteRate = u32(b, f + 8);
            if (byteRate != 22050 * 2 || u16(b, f + 12) != 2)
                return why = "inconsistent byte rate or block align", -1;
            haveFormat = true;
        } else if (id == "data") {
            // The byte rate comes from fmt and is still 0 before it, so the division below needs
            // this order.
            if (!haveFormat)
                return why = "data before fmt", -1;
            if (length % 2 != 0)
                return why = "odd sample data length", -1;
            samples = b.mid(at + 8, int(length));
            // At 44100 bytes a second, 11025 bytes would be 0.25 seconds.
            return double(length) / byteRate;
        }
        // Chunks are padded to an even size: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + int(length) + int(length & 1);
    }
    return why = "no data chunk", -1;
}

TEST(SoundsTest, EveryClipIsAShortDistinctPcmWave)
{
    // Comes before the first ":/sounds/" path is opened.
    initBuiltInSounds();
    QSet<QByteArray> seen;
    for (int i = 1; i <= kBuiltInSoundCount; ++i) {
        const QString path = QStringLiteral(":/sounds/SOUND%1.wav").arg(i);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        std::string why;
        QByteArray samples;
        const double seconds = waveSeconds(bytes, why, samples);
        ASSERT_GE(seconds, 0) << path.toStdString() << ": " << why;
        EXPECT_GE(seconds, 0.15) << path.toStdString();
        EXPECT_LE(seconds, 0.4) << path.toStdString();
        // Different clips differ in their samples, not only in their length.
        EXPECT_FALSE(seen.contains(samples)) << path.toStdString() << " repeats another clip";
        seen.insert(samples);
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/sounds/SOUND20.wav")));
}

} // namespace
