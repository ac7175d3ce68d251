#pragma once
// The anti-aliased multi-line text and scrolling text of a page: lines
// drawn smoothed with the effects of Text.FontEffect, the scrolling text
// moving them up through its area at its timer's pace, with head and tail
// space, repeats and fade ramps at the edges. Both are text viewers: while
// another object is hovered their lines may show that object's comment.
//
// The lines may carry the markup that names the items of Fonts and
// Labels; it is kept and stored exactly as given, and every line is drawn
// in the text's own font and effect.
#include "objects/AATextControls.h"

#include <QTimer>

class QPoint;
struct ClassInfo;

// The multi-line text with its Text parameters.
class TAAText : public TAABoxedControl, public TAACustomTextParts {
    Q_OBJECT
public:
    explicit TAAText(QWidget *parent = nullptr);

    // With AutoSize on, the text takes the height of its lines as drawn,
    // with every effect that reaches beyond them, and, when it does not
    // wrap them, their width too; again whenever the lines, the font, the
    // border or an effect change.
    TTextParam *Text() const { return m_text; }

    // The lines as the renderer takes them.
    TextBlock block() const;

    // The graphic control's, then Fonts, Labels, AutoSize, Border, Font,
    // Width, Height and Text.
    static const PropertyTable &properties();

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize autoSizeNow() const override;

private:
    // The block an auto-sized text lays out: at its own width unless it
    // wraps its lines.
    TextBlock autoSizedBlock() const;
    TTextParam *m_text;
};

// The scrolling text. Its timer moves the lines by ScrollStep every
// ScrollDelay milliseconds while Active: from below the bottom edge
// (HeadSpace further down) until they, and TailSpace after them, have left
// the top; then, after RepeatDelay, again, RepeatCount times (0: without
// end).
class TAAScrollText : public TAAGraphicControl, public TAACustomTextParts {
    Q_OBJECT
public:
    explicit TAAScrollText(QWidget *parent = nullptr);

    TScrollTextParam *Text() const { return m_text; }
    // Stored only.
    bool AutoUpdate() const { return m_autoUpdate; }
    void SetAutoUpdate(bool on) { m_autoUpdate = on; }
    // Switching it on starts the scroll afresh.
    bool Active() const { return m_active; }
    void SetActive(bool on);
    int ScrollDelay() const { return m_scrollDelay; }
    void SetScrollDelay(int milliseconds);
    // The pixels moved at each tick.
    int ScrollStep() const { return m_scrollStep; }
    void SetScrollStep(int step) { m_scrollStep = step; }
    int RepeatCount() const { return m_repeatCount; }
    void SetRepeatCount(int count) { m_repeatCount = count; }
    int RepeatDelay() const { return m_repeatDelay; }
    void SetRepeatDelay(int milliseconds);

    // How far the lines have moved in this pass, in pixels, and how far
    // they move in a whole pass.
    int scrollPosition() const { return m_position; }
    int travel() const;
    // Passes done, and whether the repeat count has ended the scroll.
    int passes() const { return m_passes; }
    bool finished() const { return m_finished; }
    QTimer *scrollTimer() { return &m_scrollTimer; }

    TextBlock block() const;

    // The graphic control's, then Fonts, Labels, AutoUpdate, Active,
    // Width, Height, ScrollDelay, ScrollStep, RepeatCount, RepeatDelay and
    // Text.
    static const PropertyTable &properties();

public slots:
    // One step of the scroll.
    void scrollTick();
    // The end of the pause between two passes.
    void repeatTick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void fontChanged() override;

private:
    void restart();
    // The lines with their effects, drawn once for all the ticks until the
    // text, its font or its width change.
    const RenderedText &rendered() const;
    void dropRendered();
    mutable RenderedText m_rendered;
    mutable bool m_renderedValid = false;
    mutable int m_renderedWidth = -1;

    TScrollTextParam *m_text;
    bool m_autoUpdate = true;
    bool m_active = true;
    int m_scrollDelay = 60;
    int m_scrollStep = 1;
    int m_repeatCount = 0;
    int m_repeatDelay = 0;
    int m_position = 0;
    int m_passes = 0;
    bool m_finished = false;
    bool m_waiting = false;
    QTimer m_scrollTimer;
    QTimer m_repeatTimer;
};

class TMyAText : public TAAText {
    Q_OBJECT
public:
    // 200 x 200, not auto-sized, Arial 16, the shadow on, DSound and
    // DDesign on, TextBack the text of the (empty) lines.
    explicit TMyAText(QWidget *parent = nullptr);
    static const PropertyTable &properties();
};

class TMyAScrollText : public TAAScrollText {
    Q_OBJECT
public:
    // 200 x 200, ScrollStep 0, Arial 16, the shadow on, DSound on, DDesign
    // off, DStep 1, TextBack the text of the (empty) lines.
    explicit TMyAScrollText(QWidget *parent = nullptr);

    // The step while DDesign is set; stored only.
    int DStep() const { return m_dStep; }
    void SetDStep(int step) { m_dStep = step; }

    static const PropertyTable &properties();

protected:
    // After drawing, the step of the next ticks: DStep while DDesign is
    // set, else 0, so the text stands still on the design surface.
    void paintEvent(QPaintEvent *event) override;

private:
    int m_dStep = 1;
};

// The multi-line text as it stands on a page (kind 15).
class TMText : public TMyAText {
    Q_OBJECT
public:
    explicit TMText(QWidget *parent = nullptr) : TMyAText(parent) {}
};

// The scrolling text as it stands on a page (kind 8).
class TMScrollText : public TMyAScrollText {
    Q_OBJECT
public:
    explicit TMScrollText(QWidget *parent = nullptr) : TMyAScrollText(parent) {}
};

struct CloneRule;
// What a clone copies.
const CloneRule &MTextCloneRule();
const CloneRule &MScrollTextCloneRule();

const ClassInfo &TMyATextClass();
const ClassInfo &TMTextClass();
const ClassInfo &TMyAScrollTextClass();
const ClassInfo &TMScrollTextClass();

// New objects at `point` (already on the grid) on `page`, with the single
// line "New Text" or "New ScrollText".
QWidget *NewMText(const QPoint &point, QWidget *page);
QWidget *NewMScrollText(const QPoint &point, QWidget *page);

// The text of lines as a string list gives it: each line followed by a
// line break.
QString linesText(const QStringList &lines);
