#pragma once
// A small reader of RIFF AVI clips of the kind an animation control plays:
// one video stream of device-independent bitmaps, uncompressed at 8 bits
// (with a palette), 16 bits (5-5-5) or 24 bits, or run-length encoded at 8
// bits; sound and other streams are passed over. Frames come out as QImage
// in file order at the file's frame time. Every size and count in the file
// is checked against the bytes that are really there, so a truncated or
// lying file fails with a reason instead of reading past its end.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <vector>

struct AviClip {
    int width = 0;
    int height = 0;
    int bitCount = 0;        // 8, 16 or 24
    bool rle8 = false;       // frames are RLE8 (each drawn over the one before)
    bool topDown = false;    // rows stored from the top (uncompressed only)
    qint64 frameMicroseconds = 0; // at least 1
    QList<QRgb> palette;     // 8-bit clips: 256 entries, unused ones black
    // The bytes of each frame, in order; an empty chunk repeats the frame
    // before it.
    std::vector<QByteArray> frames;
};

// Parses a whole clip. False with the reason when the bytes are not such a
// clip or do not hold what they claim.
bool readAviClip(const QByteArray &bytes, AviClip *clip, QString *error);

// Turns a clip's frames into images one after another: each RLE8 frame is
// drawn over the image before it.
class AviFrameDecoder {
public:
    explicit AviFrameDecoder(const AviClip &clip);
    // The image of frame `index`, decoding from the start again when going
    // back. False with the reason when the frame's data is broken; the image
    // then holds what could be drawn.
    bool frame(int index, QImage *image, QString *error = nullptr);
    int frameCount() const { return int(m_clip.frames.size()); }

private:
    bool decodeNext(QString *error);
    const AviClip &m_clip;
    QImage m_image;
    int m_index = -1;
};

// The largest clip accepted: width x height at most this many pixels, and
// at most this many frames, so a lying header cannot ask for a huge image.
inline constexpr qint64 kMaxAviPixels = 4096 * 4096;
inline constexpr int kMaxAviFrames = 100000;
