#include "platform/MediaPlayback.h"

#include "platform/EmbeddedMedia.h"
#include "platform/MediaBackend.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace seams {
namespace {

constexpr qint64 kHeadSize = 512;
constexpr qint64 kAviHeadSize = 16384; // room for an AVI's stream headers

bool startsWith(const QByteArray &head, qsizetype at, const char *magic, qsizetype size)
{
    return head.size() >= at + size && head.mid(at, size) == QByteArray::fromRawData(magic, size);
}

// Whether the first bytes of a file are those of a sound or video format
// the backend may play: the RIFF family (WAVE, AVI), MPEG audio with or
// without its tag, MPEG program and video streams, MPEG transport streams,
// Ogg, FLAC, the ISO family (MP4, MOV, M4A, 3GP), Matroska and WebM, ASF
// (WMA, WMV), FLV, AU, AIFF, MIDI and AMR. Opening answers at once, so a
// file that is none of these (noise, an empty file, a document under a
// media name) is refused here rather than by a later error.
bool looksLikeMedia(const QByteArray &head)
{
    static const struct {
        qsizetype at;
        const char *magic;
        qsizetype size;
    } kMagics[] = {
        {0, "RIFF", 4}, {0, "RIFX", 4}, {0, "ID3", 3}, {0, "\x00\x00\x01\xBA", 4}, {0, "\x00\x00\x01\xB3", 4},
        {0, "OggS", 4}, {0, "fLaC", 4}, {4, "ftyp", 4}, {4, "moov", 4}, {4, "mdat", 4}, {4, "free", 4},
        {4, "wide", 4}, {0, "\x1A\x45\xDF\xA3", 4}, {0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8},
        {0, "FLV", 3}, {0, ".snd", 4}, {0, "FORM", 4}, {0, "MThd", 4}, {0, "#!AMR", 5}, {0, ".RMF", 4},
    };
    for (const auto &m : kMagics)
        if (startsWith(head, m.at, m.magic, m.size))
            return true;
    // An MPEG audio frame: eleven set sync bits, a layer, a bit rate.
    if (head.size() >= 4 && uchar(head[0]) == 0xFF && (uchar(head[1]) & 0xE0) == 0xE0 &&
        (uchar(head[1]) & 0x06) != 0 && (uchar(head[2]) & 0xF0) != 0xF0)
        return true;
    // An MPEG transport stream: sync bytes every 188 bytes.
    if (head.size() > 188 && head[0] == 0x47 && head[188] == 0x47)
        return true;
    return false;
}

// Whether an AVI file's video is uncompressed RGB stored top-down (a
// negative height, as ffmpeg writes it): GStreamer's AVI reader gives such
// a stream a negative pixel aspect that nothing downstream accepts, so the
// file never plays. It is refused at once instead.
bool isTopDownRgbAvi(const QByteArray &head)
{
    if (!startsWith(head, 0, "RIFF", 4) || !startsWith(head, 8, "AVI ", 4))
        return false;
    for (qsizetype at = head.indexOf("strh"); at >= 0 && at + 8 + 56 <= head.size(); at = head.indexOf("strh", at + 4)) {
        if (!startsWith(head, at + 8, "vids", 4))
            continue;
        const quint32 length = qFromLittleEndian<quint32>(head.constData() + at + 4);
        const qsizetype strf = at + 8 + qsizetype(length) + (length & 1);
        if (strf + 8 + 20 > head.size() || !startsWith(head, strf, "strf", 4))
            return false;
        const char *info = head.constData() + strf + 8;
        const qint32 height = qFromLittleEndian<qint32>(info + 8);
        const quint32 compression = qFromLittleEndian<quint32>(info + 16);
        return height < 0 && (compression == 0 || compression == 3);
    }
    return false;
}

// The program's side of a playback: the file is checked here, the module's
// playback plays it. Without a module nothing opens.
class CheckedPlayback : public MediaPlayback {
public:
    explicit CheckedPlayback(std::unique_ptr<MediaPlayback> inner) : m_inner(std::move(inner))
    {
        if (!m_inner)
            return;
        m_inner->onError = [this](const QString &message) {
            if (onError)
                onError(message);
        };
        m_inner->onDuration = [this](qint64 length) {
            if (onDuration)
                onDuration(length);
        };
    }

    bool open(const QString &path) override
    {
        close();
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return false;
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray head = file.read(kAviHeadSize);
        if (!looksLikeMedia(head.left(kHeadSize)) || isTopDownRgbAvi(head))
            return false;
        // A backend that cannot be made would take the program down with
        // it: the file is refused instead.
        if (!mediaBackendUsable() || !m_inner)
            return false;
        m_inner->setSoundOutput(soundDeviceUsable());
        return m_inner->open(info.absoluteFilePath());
    }

    void close() override
    {
        if (m_inner)
            m_inner->close();
    }
    bool isOpen() const override { return m_inner && m_inner->isOpen(); }
    void play() override
    {
        if (m_inner)
            m_inner->play();
    }
    void pause() override
    {
        if (m_inner)
            m_inner->pause();
    }
    void stop() override
    {
        if (m_inner)
            m_inner->stop();
    }
    qint64 position() const override { return m_inner ? m_inner->position() : 0; }
    void setPosition(qint64 ms) override
    {
        if (m_inner)
            m_inner->setPosition(ms);
    }
    qint64 duration() const override { return m_inner ? m_inner->duration() : 0; }
    MediaState state() const override { return m_inner ? m_inner->state() : MediaState::NotReady; }
    bool canPlayFiles() const override { return m_inner && mediaBackendUsable(); }
    void setVideoOutput(QWidget *display, const QRect &rect) override
    {
        if (m_inner)
            m_inner->setVideoOutput(display, rect);
    }

private:
    std::unique_ptr<MediaPlayback> m_inner;
};

// Players on the media module, which the first of them loads.
class QtMedia : public Media {
public:
    std::unique_ptr<MediaPlayback> create() override
    {
        const LoadedMediaModule &module = embeddedMediaModule();
        return makeCheckedPlayback(module.loaded() ? std::unique_ptr<MediaPlayback>(module.makePlayback()) : nullptr);
    }
};

Media *&installedMedia()
{
    static Media *media = nullptr;
    return media;
}

} // namespace

std::unique_ptr<MediaPlayback> makeCheckedPlayback(std::unique_ptr<MediaPlayback> inner)
{
    return std::make_unique<CheckedPlayback>(std::move(inner));
}

Media &media()
{
    static QtMedia qtMedia;
    Media *m = installedMedia();
    return m ? *m : qtMedia;
}

void setMedia(Media *m)
{
    installedMedia() = m;
}

QString unplayableFileText(const QString &path, const QString &reason)
{
    const QString why = reason.isEmpty()
                            ? QStringLiteral("It is no sound or video file that can be played on this computer.")
                            : reason;
    return QStringLiteral("The file \"%1\" cannot be played.\n%2").arg(QDir::toNativeSeparators(path), why);
}

void chooseMediaBackend()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

} // namespace seams
