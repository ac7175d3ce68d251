#include "platform/MediaPlayback.h"

#include "platform/BackgroundLoad.h"
#include "platform/EmbeddedMedia.h"
#include "platform/MediaBackend.h"
#include "platform/RuntimeParts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QWidget>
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

// A playback made while the media module still loads (embeddedMediaLoad):
// what is asked of it meanwhile (the file, play, pause, stop, the position,
// where the video goes) is kept and carried out on the module's playback
// once the module is there, so a page shows at once and its player plays
// as soon as it can. The checks that need the backend (whether it can be
// made, whether a sound device opens) are made by the loading and applied
// then. When the module cannot be loaded for a reason worth telling, the
// video's place says it.
class PendingPlayback : public MediaPlayback {
public:
    PendingPlayback() : m_guard(std::make_unique<QObject>())
    {
        embeddedMediaLoad().whenDone(m_guard.get(), [this] { takeModule(); });
    }
    ~PendingPlayback() override { delete m_failure.data(); }

    // True once the module's playback plays, or it is known that none will.
    bool settled() const { return m_real || m_failed; }

    bool open(const QString &path) override
    {
        if (m_real)
            return m_real->open(path);
        if (m_failed)
            return false;
        m_path = path;
        m_open = true;
        m_state = MediaState::Stopped;
        m_position = 0;
        return true;
    }
    void close() override
    {
        if (m_real) {
            m_real->close();
            return;
        }
        m_open = false;
        m_state = MediaState::NotReady;
        m_position = 0;
    }
    bool isOpen() const override { return m_real ? m_real->isOpen() : m_open; }
    void play() override
    {
        if (m_real)
            m_real->play();
        else if (m_open)
            m_state = MediaState::Playing;
    }
    void pause() override
    {
        if (m_real)
            m_real->pause();
        else if (m_open)
            m_state = MediaState::Paused;
    }
    void stop() override
    {
        if (m_real) {
            m_real->stop();
        } else if (m_open) {
            m_state = MediaState::Stopped;
            m_position = 0;
        }
    }
    qint64 position() const override { return m_real ? m_real->position() : m_position; }
    void setPosition(qint64 ms) override
    {
        if (m_real)
            m_real->setPosition(ms);
        else if (m_open)
            m_position = ms;
    }
    qint64 duration() const override { return m_real ? m_real->duration() : 0; }
    MediaState state() const override
    {
        if (m_real)
            return m_real->state();
        return m_open ? m_state : MediaState::NotReady;
    }
    void setVideoOutput(QWidget *display, const QRect &rect) override
    {
        if (m_real) {
            m_real->setVideoOutput(display, rect);
            return;
        }
        m_display = display;
        m_rect = rect;
        placeFailure();
    }
    void setSoundOutput(bool on) override
    {
        if (m_real)
            m_real->setSoundOutput(on);
    }
    bool canPlayFiles() const override { return m_real ? m_real->canPlayFiles() : !m_failed; }

private:
    // On the main thread, once the loading is done.
    void takeModule()
    {
        const LoadedMediaModule &module = embeddedMediaModule();
        if (!module.loaded() || !mediaBackendUsable()) {
            m_failed = true;
            m_open = false;
            m_state = MediaState::NotReady;
            m_why = embeddedMediaFailure();
            placeFailure();
            return;
        }
        m_real.reset(module.makePlayback());
        m_real->onError = [this](const QString &message) {
            if (onError)
                onError(message);
        };
        m_real->onDuration = [this](qint64 length) {
            if (onDuration)
                onDuration(length);
        };
        m_real->setSoundOutput(soundDeviceUsable());
        if (m_display)
            m_real->setVideoOutput(m_display, m_rect);
        if (!m_open)
            return;
        if (!m_real->open(m_path)) {
            // Refused now as it would have been at once: the file is no
            // sound or video file this backend plays.
            if (onError)
                onError(QString());
            return;
        }
        if (m_position > 0)
            m_real->setPosition(m_position);
        if (m_state == MediaState::Playing)
            m_real->play();
        else if (m_state == MediaState::Paused)
            m_real->pause();
    }

    // The reason the module is missing, in the video's place.
    void placeFailure()
    {
        if (m_why.isEmpty() || !m_display)
            return;
        if (!m_failure) {
            m_failure = new QLabel(m_display);
            m_failure->setObjectName(QStringLiteral("MediaUnavailable"));
            m_failure->setWordWrap(true);
            m_failure->setTextFormat(Qt::PlainText);
            m_failure->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            m_failure->setMargin(4);
            QPalette look = m_failure->palette();
            look.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
            m_failure->setPalette(look);
            m_failure->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_failure->setText(unplayableFileText(m_path, m_why));
        } else if (m_failure->parentWidget() != m_display) {
            m_failure->setParent(m_display);
        }
        m_failure->setGeometry(m_rect);
        m_failure->show();
        m_failure->raise();
    }

    std::unique_ptr<QObject> m_guard; // the loading's answer goes with the playback
    std::unique_ptr<MediaPlayback> m_real;
    QString m_path;
    bool m_open = false;
    MediaState m_state = MediaState::NotReady;
    qint64 m_position = 0;
    QPointer<QWidget> m_display;
    QRect m_rect;
    bool m_failed = false;
    QString m_why;
    QPointer<QLabel> m_failure;
};

// The program's side of a playback: the file is checked here, the module's
// playback plays it. Without a module nothing opens.
class CheckedPlayback : public MediaPlayback {
public:
    explicit CheckedPlayback(std::unique_ptr<MediaPlayback> inner, PendingPlayback *pending = nullptr)
        : m_inner(std::move(inner)), m_pending(pending)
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
        // While the module loads, the backend's checks are the loading's.
        if (m_pending && !m_pending->settled())
            return m_inner->open(info.absoluteFilePath());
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
    bool canPlayFiles() const override
    {
        if (m_pending && !m_pending->settled())
            return m_inner->canPlayFiles();
        return m_inner && m_inner->canPlayFiles() && mediaBackendUsable();
    }
    void setVideoOutput(QWidget *display, const QRect &rect) override
    {
        if (m_inner)
            m_inner->setVideoOutput(display, rect);
    }

private:
    std::unique_ptr<MediaPlayback> m_inner;
    PendingPlayback *m_pending; // m_inner while it waits for the module, else null
};

// Players on the media module, which the first of them starts loading; a
// player made before it is there takes what it is asked meanwhile.
class QtMedia : public Media {
public:
    std::unique_ptr<MediaPlayback> create() override
    {
        if (embeddedMediaLoad().done()) {
            const LoadedMediaModule &module = embeddedMediaModule();
            return makeCheckedPlayback(module.loaded() ? std::unique_ptr<MediaPlayback>(module.makePlayback())
                                                       : nullptr);
        }
        auto pending = std::make_unique<PendingPlayback>();
        PendingPlayback *waiting = pending.get();
        return std::make_unique<CheckedPlayback>(std::move(pending), waiting);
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
    // JACK's client library keeps a database in shared memory whose lock
    // stays taken when a JACK client is killed at the wrong moment, and
    // every later client then waits on it for ever. GStreamer's JACK
    // elements open a client when the list of sound devices is made and
    // when they are tried for a sound, and so does its OpenAL sink, whose
    // library tries JACK among its outputs: at rank none they are never
    // picked, and sound goes to the sound server or the card. Programs
    // started for the user get the machine's own ranks back.
    QByteArray ranks = qgetenv("GST_PLUGIN_FEATURE_RANK");
    for (const char *feature :
         {"jackaudiosink:NONE", "jackaudiosrc:NONE", "jackdeviceprovider:NONE", "openalsink:NONE", "openalsrc:NONE"}) {
        if (!ranks.isEmpty())
            ranks += ',';
        ranks += feature;
    }
    setRuntimeVariable("GST_PLUGIN_FEATURE_RANK", ranks);
}

} // namespace seams
