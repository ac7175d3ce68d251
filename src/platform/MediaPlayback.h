#pragma once
// The media seam: playing one sound or video file. Every player of the
// program (the media player object, a page window's two hidden sound
// players) gets its playback from here, so tests install a recording fake
// and never need a sound card or a video decoder.
//
// Positions and lengths are in milliseconds.
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace seams {

enum class MediaState { NotReady, Stopped, Playing, Paused };

class MediaPlayback {
public:
    virtual ~MediaPlayback() = default;
    // Opens a file, closing what was open, and answers at once. False when
    // the file is missing or unreadable, is no sound or video file, or the
    // backend refuses it at once; nothing is shown to the user either way.
    // The backend reads the file in the background: its length arrives
    // through onDuration, and an error found later closes the file and is
    // reported through onError.
    virtual bool open(const QString &path) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Plays from the current position; from the start once the end was
    // reached.
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops and goes back to the start.
    virtual void stop() = 0;
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    virtual qint64 duration() const = 0;
    virtual MediaState state() const = 0;
    // Video is shown inside `display` at `rect` (in the display's
    // coordinates); a null display shows none.
    virtual void setVideoOutput(QWidget *display, const QRect &rect) = 0;
    // Whether a sound device takes the next files' sound; told before
    // open(). Without one a file plays silently, its picture as ever, and
    // one that has sound and a picture says so once on the error output.
    virtual void setSoundOutput(bool on) { (void)on; }
    // Whether files can be played here at all: false without a usable
    // backend, when every file is refused and nothing is worth telling.
    virtual bool canPlayFiles() const { return true; }

    std::function<void(const QString &message)> onError;
    std::function<void(qint64 milliseconds)> onDuration;
};

class Media {
public:
    virtual ~Media() = default;
    virtual std::unique_ptr<MediaPlayback> create() = 0;
};

// The installed media seam: the Qt implementation unless a test installed
// another.
Media &media();
void setMedia(Media *);

// The text of the error box that tells that the sound or video file at
// `path` cannot be played; `reason` is the backend's, or empty for a file
// refused at once.
QString unplayableFileText(const QString &path, const QString &reason);

// Chooses the multimedia backend before the first player is made: the
// GStreamer backend of Qt Multimedia, unless QT_MEDIA_BACKEND says
// otherwise. GStreamer's own plugins (good, libav) decode the common sound
// and video formats and it plays without a sound card.
void chooseMediaBackend();

} // namespace seams
