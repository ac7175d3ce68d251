#pragma once
// The Flash movie of a page. In the designer it is a white placeholder
// panel that carries the movie file and the loop switch (TMyPFlash). The
// player makes the live movie (TMyShockwaveFlash) from the same stored
// block: it plays the movie on a Flash emulator behind the Flash-view seam
// below. Without an emulator, or with a movie that cannot be played, the
// player shows the placeholder in its place.
#include "objects/Panel.h"

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <memory>

struct ClassInfo;
class PropertyTable;

// The Flash placeholder: 192 x 192, white, without bevel or caption.
class TMyPFlash : public TPanel {
    Q_OBJECT
public:
    explicit TMyPFlash(QWidget *parent = nullptr);
    bool Loop() const { return m_loop; }
    void SetLoop(bool on) { m_loop = on; }
    // The movie file, a path below the base folder beginning with "\".
    QString Movie() const { return m_movie; }
    void SetMovie(const QString &movie) { m_movie = movie; }
    // The panel's properties, then Loop (default False), Movie,
    // CommentName, CursorFile, Hint and ShowHint.
    static const PropertyTable &properties();

private:
    bool m_loop = false;
    QString m_movie;
};

class TMPFlash : public TMyPFlash {
    Q_OBJECT
public:
    using TMyPFlash::TMyPFlash;
};

// What the live movie needs of a Flash emulator: a view that plays the
// bytes of one movie by itself once opened, and can be stopped and started
// again. It reports the first frame it has shown, and a movie it cannot
// play, each once.
class FlashView {
public:
    virtual ~FlashView() = default;
    // The widget that shows the movie; the live movie makes it fill itself.
    virtual QWidget *widget() = 0;
    // Plays `movie`, the whole file as the emulator is to get it (its loop
    // switch already applied, see movieForPlaying).
    virtual void open(const QByteArray &movie) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    std::function<void()> firstFrame;
    std::function<void(const QString &why)> failed;
    // Whether the emulator behind the view runs. A view made while its
    // engine still loads shows nothing of its own (the page shows through
    // its place), keeps what it is asked meanwhile and does it once the
    // engine runs, telling `ready` first; an engine that cannot run is told
    // through `failed`.
    virtual bool engineReady() const { return true; }
    std::function<void()> ready;
};

// Makes the emulator's view inside `parent`, or null when none can run.
using FlashViewFactory = std::unique_ptr<FlashView> (*)(QWidget *parent);
// The program installs its emulator at start-up; without one the live movie
// cannot be made and pages show the placeholder instead.
void setFlashViewFactory(FlashViewFactory factory);
FlashViewFactory flashViewFactory();

// The live Flash movie.
class TMyShockwaveFlash : public QWidget, public PageObject {
    Q_OBJECT
public:
    explicit TMyShockwaveFlash(QWidget *parent = nullptr);
    ~TMyShockwaveFlash() override;
    // Reads the movie file (Movie, a native path; empty when the stored
    // path was refused), checks that it is a Flash movie and opens it on
    // the emulator's view, with Loop applied. False, and nothing kept, when
    // there is no emulator or it cannot be made; false with one line on the
    // error output when the movie is missing or is not a Flash movie.
    bool CreateControl();
    QString Movie() const { return m_movie; }
    void SetMovie(const QString &movie) { m_movie = movie; }
    // The movie as the page stored it, for telling the user.
    QString StoredMovie() const { return m_storedMovie; }
    void SetStoredMovie(const QString &movie) { m_storedMovie = movie; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool on) { m_loop = on; }
    bool hasView() const { return m_view != nullptr; }
    FlashView *view() const { return m_view.get(); }
    // True once the movie's first frame has been shown.
    bool FirstFrameShown() const { return m_firstFrameShown; }
    void Play();
    void Stop();
    // Tag .. HelpContext, then CommentName, CursorFile, Hint, ShowHint.
    static const PropertyTable &properties();

signals:
    // The movie's first frame is on the screen.
    void firstFrameShown();
    // The emulator could not play the movie after all.
    void playFailed(const QString &why);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillWhite();

    std::unique_ptr<FlashView> m_view;
    QString m_movie;
    QString m_storedMovie;
    bool m_loop = false;
    bool m_firstFrameShown = false;
};

class TMFlash : public TMyShockwaveFlash {
    Q_OBJECT
public:
    using TMyShockwaveFlash::TMyShockwaveFlash;
};

const ClassInfo &TMyPFlashClass();
const ClassInfo &TMPFlashClass();
const ClassInfo &TMyShockwaveFlashClass();
const ClassInfo &TMFlashClass();

// A new Flash placeholder at the snapped point, shown, with Loop off and no
// movie; its hint is kept.
QWidget *NewMPFlash(const QPoint &snappedPoint, QWidget *page);

// What a copy of a Flash placeholder takes: its CommentName, Movie and
// Loop; the caption stays empty until the page is read again.
struct CloneRule;
const CloneRule &MPFlashCloneRule();
