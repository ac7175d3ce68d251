#pragma once
// The Flash movie of a page. In the designer it is a white placeholder
// panel that carries the movie file and the loop switch (TMyPFlash). The
// live movie (TMyShockwaveFlash) needs a Flash runtime, which this system
// does not have: making it always fails, and the player shows the
// placeholder in its place, so the stored block is still read and written
// exactly.
#include "objects/Panel.h"

#include <QWidget>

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

// The live Flash movie.
class TMyShockwaveFlash : public QWidget, public PageObject {
    Q_OBJECT
public:
    explicit TMyShockwaveFlash(QWidget *parent = nullptr);
    // Hosts the movie control. No Flash runtime exists here: always false.
    bool CreateControl();
    QString Movie() const { return m_movie; }
    void SetMovie(const QString &movie) { m_movie = movie; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool on) { m_loop = on; }
    // Tag .. HelpContext, then CommentName, CursorFile, Hint, ShowHint.
    static const PropertyTable &properties();

private:
    QString m_movie;
    bool m_loop = false;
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
QWidget *CloneMPFlash(int X, int Y, QWidget *Source, QWidget *Target);
