#include "media/QtMedia.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QTemporaryFile>
#include <QtEndian>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

// Paints the frames of a video sink, stretched over the whole widget
// (black until the first frame). Video is drawn by this plain widget rather than a
// window-backed video widget so that the mouse goes through it to the
// display it lies on (a click runs the object's action, a double click
// switches full screen) and so that the display can leave its control for
// the whole screen and come back without a native window in between.
class VideoSurface : public QWidget {
public:
    // The sink stays with the playback; the surface only shows its frames,
    // and may go with its display at any time.
    VideoSurface(QWidget *parent, QVideoSink *sink) : QWidget(parent)
    {
        setObjectName(QStringLiteral("VideoSurface"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame.toImage();
            update();
        });
    }
    void clear()
    {
        m_frame = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame.isNull())
            return;
        // The frame fills the video rectangle, stretched to it whatever its
        // aspect, in the control as over the whole screen.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), m_frame);
    }

private:
    QImage m_frame;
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
std::unique_ptr<QTemporaryFile> playableWaveCopy(const QString &path)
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
        if (!m_player->audioOutput())
            m_player->setAudioOutput(new QAudioOutput(m_player.get()));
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
            m_surface = new VideoSurface(display, &m_sink);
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
        // Without a sound device the backend's audio sink never opens, and
        // a file with a picture may wait for it and never start: its
        // picture plays alone. A file of sound alone keeps its output,
        // which the backend then runs silently.
        QObject::connect(m_player.get(), &QMediaPlayer::hasVideoChanged, m_player.get(), [this](bool video) {
            if (video && !m_sound && m_player->audioOutput()) {
                QAudioOutput *output = m_player->audioOutput();
                m_player->setAudioOutput(nullptr);
                output->deleteLater();
            }
            tellSilence();
        });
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
