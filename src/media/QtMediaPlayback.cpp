#include "media/QtMedia.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMediaPlayer>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTemporaryFile>
#include <QtEndian>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The planes of a planar or semi-planar YUV frame with chroma halved both
// ways, as H.264 and most films carry it.
struct YuvPlanes {
    const uchar *y = nullptr;
    const uchar *u = nullptr;
    const uchar *v = nullptr;
    int yStride = 0;
    int uvStride = 0;
    int uvStep = 1; // 2 where U and V alternate in one plane
};

// The frame as a picture, converted on the processor. Qt's own conversion
// (QVideoFrame::toImage) goes through an OpenGL context wherever one can be
// made, which on a machine without a graphics card is the software
// rasteriser: many times slower than this loop, and on all cores at once.
// Null for a format that is not handled here.
QImage convertedFrame(const QVideoFrame &source)
{
    QVideoFrame frame(source);
    if (!frame.isValid() || !frame.map(QVideoFrame::ReadOnly))
        return {};
    const int width = frame.width();
    const int height = frame.height();
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    QImage picture;
    const QImage::Format direct = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    if (direct != QImage::Format_Invalid) {
        picture = QImage(frame.bits(0), width, height, frame.bytesPerLine(0), direct)
                      .convertToFormat(QImage::Format_RGB32);
        frame.unmap();
        return picture;
    }
    YuvPlanes p;
    p.y = frame.bits(0);
    p.yStride = frame.bytesPerLine(0);
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12: {
        const bool swapped = format == QVideoFrameFormat::Format_YV12;
        p.u = frame.bits(swapped ? 2 : 1);
        p.v = frame.bits(swapped ? 1 : 2);
        p.uvStride = frame.bytesPerLine(1);
        break;
    }
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21: {
        const uchar *uv = frame.bits(1);
        const bool swapped = format == QVideoFrameFormat::Format_NV21;
        p.u = swapped ? uv + 1 : uv;
        p.v = swapped ? uv : uv + 1;
        p.uvStride = frame.bytesPerLine(1);
        p.uvStep = 2;
        break;
    }
    default:
        frame.unmap();
        return {};
    }
    if (!p.y || !p.u || !p.v) {
        frame.unmap();
        return {};
    }
    // The matrix of the frame's colour space, in eighths of 256; films of
    // a high definition default to BT.709, others to BT.601.
    const QVideoFrameFormat surface = frame.surfaceFormat();
    const bool bt709 = surface.colorSpace() == QVideoFrameFormat::ColorSpace_BT709 ||
                       (surface.colorSpace() == QVideoFrameFormat::ColorSpace_Undefined && height >= 720);
    const bool full = surface.colorRange() == QVideoFrameFormat::ColorRange_Full;
    const int ky = full ? 256 : 298, y0 = full ? 0 : 16;
    const int rv = bt709 ? (full ? 403 : 459) : (full ? 359 : 409);
    const int gu = bt709 ? (full ? 48 : 55) : (full ? 88 : 100);
    const int gv = bt709 ? (full ? 120 : 136) : (full ? 183 : 208);
    const int bu = bt709 ? (full ? 475 : 541) : (full ? 454 : 516);
    picture = QImage(width, height, QImage::Format_RGB32);
    auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    for (int row = 0; row < height; ++row) {
        const uchar *ys = p.y + row * p.yStride;
        const uchar *us = p.u + (row / 2) * p.uvStride;
        const uchar *vs = p.v + (row / 2) * p.uvStride;
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(row));
        for (int x = 0; x < width; ++x) {
            const int c = ky * (ys[x] - y0);
            const int d = us[(x / 2) * p.uvStep] - 128;
            const int e = vs[(x / 2) * p.uvStep] - 128;
            out[x] = qRgb(clamp((c + rv * e + 128) >> 8), clamp((c - gu * d - gv * e + 128) >> 8),
                          clamp((c + bu * d + 128) >> 8));
        }
    }
    frame.unmap();
    return picture;
}

// Turns each frame of a sink into the picture that shows it, on the
// backend's streaming thread as the frame arrives, at the size it is shown
// at: the main thread only draws the newest picture. A frame of a format
// not converted here is kept for the main thread to convert as it draws.
class FrameConverter : public QObject {
public:
    explicit FrameConverter(QVideoSink *sink)
    {
        // Direct: on the thread that hands the frame over. The backend
        // waits for this with a time limit (300 ms) and takes a handler
        // still running at that limit for a frame that could not be shown,
        // which ends the stream with an error; a conversion of the
        // processor's takes a few milliseconds.
        connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) { take(frame); },
                Qt::DirectConnection);
    }

    // Told on the main thread whenever a new picture or frame is there.
    std::function<void()> changed;

    void setShownSize(const QSize &size)
    {
        QMutexLocker lock(&m_mutex);
        m_shownSize = size;
    }
    // The newest picture, or the newest frame when it was not converted.
    void latest(QImage *picture, QVideoFrame *frame)
    {
        QMutexLocker lock(&m_mutex);
        *picture = m_picture;
        *frame = m_frame;
        m_frame = QVideoFrame(); // the backend's buffer goes back to it once drawn
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_picture = QImage();
        m_frame = QVideoFrame();
    }

private:
    void take(const QVideoFrame &frame)
    {
        QImage picture = frame.isValid() ? convertedFrame(frame) : QImage();
        QSize shown;
        {
            QMutexLocker lock(&m_mutex);
            shown = m_shownSize;
        }
        if (!picture.isNull() && shown.isValid() && !shown.isEmpty() && picture.size() != shown)
            picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        {
            QMutexLocker lock(&m_mutex);
            m_picture = picture;
            m_frame = picture.isNull() ? frame : QVideoFrame();
        }
        QMetaObject::invokeMethod(this, [this] {
            if (changed)
                changed();
        }, Qt::QueuedConnection);
    }

    QMutex m_mutex;
    QSize m_shownSize;
    QImage m_picture;
    QVideoFrame m_frame;
};

// Paints the pictures of a sink's frames, stretched over the whole widget
// (black until the first frame). Video is drawn by this plain widget
// rather than a window-backed video widget so that the mouse goes through
// it to the display it lies on (a click runs the object's action, a double
// click switches full screen) and so that the display can leave its
// control for the whole screen and come back without a native window in
// between.
class VideoSurface : public QWidget {
public:
    // The converter stays with the playback; the surface only shows its
    // pictures, and may go with its display at any time.
    VideoSurface(QWidget *parent, FrameConverter *frames) : QWidget(parent), m_frames(frames)
    {
        setObjectName(QStringLiteral("VideoSurface"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void clear()
    {
        m_frames->clear();
        m_picture = QImage();
        update();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_frames->setShownSize(size());
    }
    void paintEvent(QPaintEvent *) override
    {
        QImage picture;
        QVideoFrame frame;
        m_frames->latest(&picture, &frame);
        if (!picture.isNull())
            m_picture = picture;
        else if (frame.isValid())
            m_picture = frame.toImage();
        QPainter p(this);
        if (m_picture.isNull()) {
            p.fillRect(rect(), Qt::black);
            return;
        }
        // The frame fills the video rectangle, stretched to it whatever its
        // aspect, in the control as over the whole screen.
        if (m_picture.size() == size()) {
            p.drawImage(0, 0, m_picture);
            return;
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), m_picture);
    }

private:
    FrameConverter *m_frames;
    QImage m_picture; // what is shown
};

// GStreamer's WAVE parser ends the stream at once, with nothing played and
// no error, when the file's last chunk is a data chunk of an odd size
// followed by its pad byte as RIFF asks (8-bit mono sound of an odd number
// of samples, as common tools write it). The same file without that last
// byte plays. True when `path` is such a file; `size` is its length.
bool endsInPaddedOddData(QFile &file, qint64 *size)
{
    *size = file.size();
    char head[12];
    if (file.read(head, 12) != 12 || memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    qint64 at = 12;
    for (int chunks = 0; chunks < 4096 && at + 8 <= *size; ++chunks) {
        char chunk[8];
        if (!file.seek(at) || file.read(chunk, 8) != 8)
            return false;
        const qint64 length = qFromLittleEndian<quint32>(chunk + 4);
        const qint64 next = at + 8 + length + (length & 1);
        if (memcmp(chunk, "data", 4) == 0 && (length & 1) && next == *size)
            return true;
        at = next;
    }
    return false;
}

// A copy of such a file without its last byte, in the temporary folder, or
// nothing when `path` is not such a file or cannot be copied. The RIFF size
// is set to what the copy holds.
std::unique_ptr<QTemporaryFile> paddedWaveCopy(const QString &path)
{
    // Larger files are played as they are rather than copied.
    constexpr qint64 MaxCopy = qint64(1) << 30;
    QFile file(path);
    qint64 size = 0;
    if (!file.open(QIODevice::ReadOnly) || !endsInPaddedOddData(file, &size) || size > MaxCopy)
        return nullptr;
    auto copy = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("menuloom-XXXXXX.wav")));
    if (!copy->open() || !file.seek(0))
        return nullptr;
    QByteArray block;
    qint64 left = size - 1;
    bool first = true;
    while (left > 0) {
        block = file.read(qMin<qint64>(left, qint64(1) << 20));
        if (block.isEmpty())
            return nullptr;
        if (first) {
            qToLittleEndian<quint32>(quint32(size - 1 - 8), block.data() + 4);
            first = false;
        }
        if (copy->write(block) != block.size())
            return nullptr;
        left -= block.size();
    }
    if (!copy->flush())
        return nullptr;
    return copy;
}

// GStreamer's ADPCM decoder decodes only the first block of each buffer
// that the WAVE parser hands it, so an IMA or Microsoft ADPCM file (as sox
// and ffmpeg write them) plays a part of its sound, too fast. These files
// are decoded here into a 16-bit PCM copy, which plays as it should.
namespace ima {

const int kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct Channel {
    int predictor = 0;
    int index = 0;
    qint16 next(int nibble)
    {
        const int step = kSteps[index];
        int diff = step >> 3;
        if (nibble & 4)
            diff += step;
        if (nibble & 2)
            diff += step >> 1;
        if (nibble & 1)
            diff += step >> 2;
        predictor = std::clamp(nibble & 8 ? predictor - diff : predictor + diff, -32768, 32767);
        index = std::clamp(index + kIndexSteps[nibble & 7], 0, 88);
        return qint16(predictor);
    }
};

// One block of `channels` channels into interleaved samples; false when the
// block is damaged.
bool decodeBlock(const uchar *block, qsizetype size, int channels, QByteArray &out)
{
    if (size < 4 * channels)
        return false;
    Channel state[2];
    std::vector<std::vector<qint16>> samples;
    samples.resize(size_t(channels));
    for (int c = 0; c < channels; ++c) {
        const uchar *head = block + 4 * c;
        state[c].predictor = qint16(head[0] | (head[1] << 8));
        if (head[2] > 88)
            return false;
        state[c].index = head[2];
        samples[size_t(c)].push_back(qint16(state[c].predictor));
    }
    // After the headers, four bytes (eight samples) of each channel in turn.
    const uchar *data = block + 4 * channels;
    const qsizetype groups = (size - 4 * channels) / (4 * channels);
    for (qsizetype g = 0; g < groups; ++g)
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 4; ++i) {
                const uchar byte = data[(g * channels + c) * 4 + i];
                samples[size_t(c)].push_back(state[c].next(byte & 0x0F));
                samples[size_t(c)].push_back(state[c].next(byte >> 4));
            }
    for (size_t i = 0; i < samples[0].size(); ++i)
        for (int c = 0; c < channels; ++c) {
            char le[2];
            qToLittleEndian<qint16>(samples[size_t(c)][i], le);
            out.append(le, 2);
        }
    return true;
}

} // namespace ima

namespace msadpcm {

const int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

// One block with the predictor coefficient pairs of the format; false when
// the block is damaged.
bool decodeBlock(const uchar *block, qsizetype size, int channels, const std::vector<std::pair<int, int>> &coefs,
                 QByteArray &out)
{
    if (size < 7 * channels)
        return false;
    int c1[2], c2[2], delta[2], s1[2], s2[2];
    auto s16 = [&](qsizetype at) { return int(qint16(block[at] | (block[at + 1] << 8))); };
    for (int c = 0; c < channels; ++c) {
        const int predictor = block[c];
        if (predictor >= int(coefs.size()))
            return false;
        c1[c] = coefs[size_t(predictor)].first;
        c2[c] = coefs[size_t(predictor)].second;
        delta[c] = s16(channels + 2 * c);
        s1[c] = s16(3 * channels + 2 * c);
        s2[c] = s16(5 * channels + 2 * c);
    }
    auto put = [&out](int sample) {
        char le[2];
        qToLittleEndian<qint16>(qint16(sample), le);
        out.append(le, 2);
    };
    // The two samples of the header come first, the older one first.
    for (int c = 0; c < channels; ++c)
        put(s2[c]);
    for (int c = 0; c < channels; ++c)
        put(s1[c]);
    // Then one nibble a sample, high nibble first, channels in turn.
    int c = 0;
    for (qsizetype at = 7 * channels; at < size; ++at)
        for (int nibble : {block[at] >> 4, block[at] & 0x0F}) {
            const int predicted = (s1[c] * c1[c] + s2[c] * c2[c]) / 256;
            const int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
            const int sample = std::clamp(predicted + signedNibble * delta[c], -32768, 32767);
            put(sample);
            s2[c] = s1[c];
            s1[c] = sample;
            delta[c] = std::max(16, kAdaptation[nibble] * delta[c] / 256);
            c = (c + 1) % channels;
        }
    return true;
}

} // namespace msadpcm

// A 16-bit PCM copy of an IMA or Microsoft ADPCM WAVE file, or nothing
// when `path` is no such file or is damaged.
std::unique_ptr<QTemporaryFile> decodedAdpcmCopy(const QString &path)
{
    constexpr qint64 MaxRead = qint64(256) << 20;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxRead)
        return nullptr;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return nullptr;
    QByteArray format, data;
    qint64 frames = -1;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 length = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const QByteArray body = bytes.mid(at + 8, qsizetype(std::min<qint64>(length, bytes.size() - at - 8)));
        if (id == "fmt ")
            format = body;
        else if (id == "data")
            data = body;
        else if (id == "fact" && body.size() >= 4)
            frames = qFromLittleEndian<quint32>(body.constData());
        at += 8 + length + (length & 1);
    }
    if (format.size() < 16 || data.isEmpty())
        return nullptr;
    const int tag = qFromLittleEndian<quint16>(format.constData());
    if (tag != 0x11 && tag != 0x02)
        return nullptr;
    const int channels = qFromLittleEndian<quint16>(format.constData() + 2);
    const quint32 rate = qFromLittleEndian<quint32>(format.constData() + 4);
    const int blockAlign = qFromLittleEndian<quint16>(format.constData() + 12);
    const int bits = qFromLittleEndian<quint16>(format.constData() + 14);
    if ((channels != 1 && channels != 2) || bits != 4 || rate == 0 || blockAlign < 4 * channels)
        return nullptr;
    // Microsoft ADPCM carries its predictor coefficients in the format.
    std::vector<std::pair<int, int>> coefs;
    if (tag == 0x02) {
        if (format.size() < 22)
            return nullptr;
        const int count = qFromLittleEndian<quint16>(format.constData() + 20);
        if (count < 1 || count > 256 || format.size() < 22 + 4 * count)
            return nullptr;
        for (int i = 0; i < count; ++i)
            coefs.emplace_back(qFromLittleEndian<qint16>(format.constData() + 22 + 4 * i),
                               qFromLittleEndian<qint16>(format.constData() + 24 + 4 * i));
    }
    QByteArray pcm;
    for (qsizetype at = 0; at < data.size(); at += blockAlign) {
        const auto *block = reinterpret_cast<const uchar *>(data.constData() + at);
        const qsizetype size = std::min<qsizetype>(blockAlign, data.size() - at);
        if (!(tag == 0x11 ? ima::decodeBlock(block, size, channels, pcm)
                          : msadpcm::decodeBlock(block, size, channels, coefs, pcm)))
            return nullptr;
    }
    // The last block is padded: the sample count, when given, ends it.
    if (frames >= 0 && frames * 2 * channels < pcm.size())
        pcm.truncate(qsizetype(frames * 2 * channels));
    auto copy = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("menuloom-XXXXXX.wav")));
    if (!copy->open())
        return nullptr;
    auto le32 = [](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    auto le16 = [](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        return QByteArray(b, 2);
    };
    const QByteArray head = "RIFF" + le32(quint32(36 + pcm.size())) + "WAVEfmt " + le32(16) + le16(1) +
                            le16(quint16(channels)) + le32(rate) + le32(rate * 2 * quint32(channels)) +
                            le16(quint16(2 * channels)) + le16(16) + "data" + le32(quint32(pcm.size()));
    if (copy->write(head) != head.size() || copy->write(pcm) != pcm.size() || !copy->flush())
        return nullptr;
    return copy;
}

// What plays in place of a WAVE file that GStreamer would play wrongly.
std::unique_ptr<QTemporaryFile> playableWaveCopy(const QString &path)
{
    if (auto decoded = decodedAdpcmCopy(path))
        return decoded;
    return paddedWaveCopy(path);
}

class QtMediaPlayback : public seams::MediaPlayback {
public:
    ~QtMediaPlayback() override
    {
        if (m_player) {
            m_player->disconnect();
            m_player.reset();
        }
        delete m_surface.data();
    }

    // The file was checked and what was open closed by the program.
    bool open(const QString &path) override
    {
        ensurePlayer();
        m_open = true;
        m_path = path;
        m_silenceTold = false;
        m_refused = false;
        m_copy = playableWaveCopy(path);
        m_player->setSource(QUrl::fromLocalFile(m_copy ? m_copy->fileName() : path));
        if (m_refused || !m_player || m_player->error() != QMediaPlayer::NoError ||
            m_player->mediaStatus() == QMediaPlayer::InvalidMedia)
            return fail();
        return true;
    }

    void close() override
    {
        m_open = false;
        if (!m_player)
            return;
        m_player->stop();
        m_player->setSource(QUrl());
        m_copy.reset();
        if (m_surface)
            m_surface->clear();
    }

    bool isOpen() const override { return m_open; }

    void play() override
    {
        if (!m_open)
            return;
        if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
            m_player->setPosition(0);
        m_player->play();
    }
    void pause() override
    {
        if (m_open)
            m_player->pause();
    }
    void stop() override
    {
        if (m_open)
            m_player->stop();
    }
    qint64 position() const override { return m_open ? m_player->position() : 0; }
    void setPosition(qint64 ms) override
    {
        if (m_open)
            m_player->setPosition(ms);
    }
    qint64 duration() const override { return m_open ? m_player->duration() : 0; }
    seams::MediaState state() const override
    {
        if (!m_open)
            return seams::MediaState::NotReady;
        switch (m_player->playbackState()) {
        case QMediaPlayer::PlayingState: return seams::MediaState::Playing;
        case QMediaPlayer::PausedState: return seams::MediaState::Paused;
        default: return seams::MediaState::Stopped;
        }
    }

    void setVideoOutput(QWidget *display, const QRect &rect) override
    {
        if (!display) {
            delete m_surface.data();
            return;
        }
        if (!m_surface) {
            m_surface = new VideoSurface(display, &m_frames);
            m_frames.changed = [this] {
                if (m_surface)
                    m_surface->update();
            };
        } else if (m_surface->parentWidget() != display) {
            m_surface->setParent(display);
        }
        m_surface->setGeometry(rect);
        m_surface->lower();
        m_surface->show();
    }

    void setSoundOutput(bool on) override { m_sound = on; }

private:
    void ensurePlayer()
    {
        if (m_player)
            return;
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(new QAudioOutput(m_player.get()));
        m_player->setVideoSink(&m_sink);
        // The audio output stays for every file, also without a sound
        // device: the backend's automatic sink then plays into a silent
        // sink of its own that keeps time, and the picture plays. Taking
        // the output away once the file turns out to have a picture would
        // race with the backend's streaming thread, which links that output
        // while the file is being opened: the pipeline then waits for a
        // sink that was stopped under it, and the picture stays on its
        // first frame.
        QObject::connect(m_player.get(), &QMediaPlayer::hasVideoChanged, m_player.get(), [this] { tellSilence(); });
        QObject::connect(m_player.get(), &QMediaPlayer::hasAudioChanged, m_player.get(), [this] { tellSilence(); });
        QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                         [this](QMediaPlayer::Error error, const QString &message) {
                             if (error != QMediaPlayer::NoError)
                                 failedLater(message);
                         });
        QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::InvalidMedia)
                                 failedLater(QStringLiteral("The file cannot be played."));
                         });
        QObject::connect(m_player.get(), &QMediaPlayer::durationChanged, m_player.get(), [this](qint64 length) {
            if (m_open && onDuration)
                onDuration(length);
        });
    }

    // A file with sound and a picture that plays without its sound says
    // so, once.
    void tellSilence()
    {
        if (m_sound || m_silenceTold || !m_open || !m_player->hasAudio() || !m_player->hasVideo())
            return;
        m_silenceTold = true;
        std::fprintf(stderr, "%s plays without sound: no sound device can be opened.\n",
                     QDir::toNativeSeparators(m_path).toLocal8Bit().constData());
        std::fflush(stderr);
    }

    // A refused file leaves its player behind: what the backend still has
    // to say about it must not reach the next file.
    bool fail()
    {
        m_open = false;
        if (m_player)
            dropPlayer();
        return false;
    }

    // The backend gave up on the open file. The file counts as closed:
    // nothing plays it again and again, and the next file gets a player of
    // its own. While it is being opened, the open answers false instead.
    void failedLater(const QString &message)
    {
        if (!m_open || !m_player)
            return;
        if (m_player->source().isEmpty())
            return;
        m_refused = true;
        m_open = false;
        dropPlayer();
        if (onError)
            onError(message);
    }

    // Also from the player's own signals, hence the later deletion.
    void dropPlayer()
    {
        m_player->disconnect();
        m_player->stop();
        m_player->setVideoSink(nullptr); // it may outlive this playback
        m_player.release()->deleteLater();
    }

    QVideoSink m_sink;                      // goes after the players that draw into it
    FrameConverter m_frames{&m_sink};       // and after the converter of its frames
    std::unique_ptr<QMediaPlayer> m_player; // with its audio output as its child
    QPointer<VideoSurface> m_surface;
    std::unique_ptr<QTemporaryFile> m_copy; // what plays in place of the file, if anything
    QString m_path; // the file as the program named it
    bool m_open = false;
    bool m_refused = false;
    bool m_sound = true;        // whether files play their sound
    bool m_silenceTold = false; // the file's missing sound was told
};

} // namespace

std::unique_ptr<seams::MediaPlayback> makeQtMediaPlayback()
{
    return std::make_unique<QtMediaPlayback>();
}
