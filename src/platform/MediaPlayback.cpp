#include "platform/MediaPlayback.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

namespace seams {
namespace {

// Paints the frames of a video sink, scaled into the widget with their
// aspect kept, on black. Video is drawn by this plain widget rather than a
// window-backed video widget so that the mouse goes through it to the
// display it lies on (a click runs the object's action, a double click
// switches full screen) and so that the display can leave its control for
// the whole screen and come back without a native window in between.
class VideoSurface : public QWidget {
public:
    explicit VideoSurface(QWidget *parent) : QWidget(parent), m_sink(new QVideoSink(this))
    {
        setObjectName(QStringLiteral("VideoSurface"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame.toImage();
            update();
        });
    }
    QVideoSink *sink() const { return m_sink; }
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
        const QSize size = m_frame.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_frame);
    }

private:
    QVideoSink *m_sink;
    QImage m_frame;
};

class QtMediaPlayback : public MediaPlayback {
public:
    ~QtMediaPlayback() override
    {
        if (m_player) {
            m_player->disconnect();
            m_player->setVideoSink(nullptr);
        }
        delete m_surface.data();
    }

    bool open(const QString &path) override
    {
        close();
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return false;
        ensurePlayer();
        m_failed = false;
        m_player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        if (m_player->error() != QMediaPlayer::NoError)
            return fail();
        // The backend reads the file in the background. The length is
        // needed at once (the position bar's range) and a file the backend
        // cannot read must answer false, so wait for its verdict, a short
        // while at most; input waits meanwhile.
        waitForVerdict();
        if (m_failed || m_player->mediaStatus() == QMediaPlayer::InvalidMedia)
            return fail();
        m_open = true;
        return true;
    }

    void close() override
    {
        m_open = false;
        if (!m_player)
            return;
        m_player->stop();
        m_player->setSource(QUrl());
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
    MediaState state() const override
    {
        if (!m_open)
            return MediaState::NotReady;
        switch (m_player->playbackState()) {
        case QMediaPlayer::PlayingState: return MediaState::Playing;
        case QMediaPlayer::PausedState: return MediaState::Paused;
        default: return MediaState::Stopped;
        }
    }

    void setVideoOutput(QWidget *display, const QRect &rect) override
    {
        ensurePlayer();
        if (!display) {
            m_player->setVideoSink(nullptr);
            delete m_surface.data();
            return;
        }
        if (!m_surface) {
            m_surface = new VideoSurface(display);
            m_player->setVideoSink(m_surface->sink());
        } else if (m_surface->parentWidget() != display) {
            m_surface->setParent(display);
        }
        m_surface->setGeometry(rect);
        m_surface->lower();
        m_surface->show();
    }

private:
    void ensurePlayer()
    {
        if (m_player)
            return;
        m_player = std::make_unique<QMediaPlayer>();
        if (!m_output)
            m_output = std::make_unique<QAudioOutput>();
        m_player->setAudioOutput(m_output.get());
        if (m_surface)
            m_player->setVideoSink(m_surface->sink());
        QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                         [this](QMediaPlayer::Error error, const QString &message) {
                             if (error == QMediaPlayer::NoError)
                                 return;
                             m_failed = true;
                             if (m_open && onError)
                                 onError(message);
                         });
    }

    void waitForVerdict()
    {
        constexpr int kLongestWait = 3000;
        auto decided = [this] {
            switch (m_player->mediaStatus()) {
            case QMediaPlayer::LoadedMedia:
            case QMediaPlayer::BufferedMedia:
            case QMediaPlayer::BufferingMedia:
            case QMediaPlayer::EndOfMedia:
            case QMediaPlayer::InvalidMedia: return true;
            default: return m_failed;
            }
        };
        if (decided())
            return;
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, &loop, [&] {
            if (decided())
                loop.quit();
        });
        QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
        timeout.start(kLongestWait);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    // A refused file leaves its player behind: what the backend still has
    // to say about it must not reach the next file.
    bool fail()
    {
        m_open = false;
        m_player->disconnect();
        m_player->setVideoSink(nullptr);
        m_player.reset();
        return false;
    }

    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player; // goes before its output
    QPointer<VideoSurface> m_surface;
    bool m_open = false;
    bool m_failed = false;
};

class QtMedia : public Media {
public:
    std::unique_ptr<MediaPlayback> create() override { return std::make_unique<QtMediaPlayback>(); }
};

Media *&installedMedia()
{
    static Media *media = nullptr;
    return media;
}

} // namespace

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

void chooseMediaBackend()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

} // namespace seams
