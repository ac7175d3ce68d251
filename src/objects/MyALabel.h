#pragma once
// The anti-aliased label and link label of a page: a caption drawn
// smoothed with the effects of its Effect (shadow, gradient, texture,
// outline, turning, mirrors, noise and spray) on a transparent, coloured or
// pictured background. The link label changes to its HotLink look while
// the mouse is over it, at once or fading. Both are text viewers: while
// another object is hovered their caption may show that object's comment.
#include "objects/AATextControls.h"

#include <QTimer>

class QPoint;
struct ClassInfo;

// Everything one look of a label draws.
struct LabelLook {
    TextBackground background;
    TextBlock block;
    TTextLayout layout = TTextLayout::tlTop;
};

// Draws a label's look into `rect`, the text `border` pixels inside it.
// With a `textOrigin` the text is laid at its own width and its top left
// lies that far inside, whatever the layout (an auto-sized label).
void paintLabelLook(QPainter &painter, const QRect &rect, int border, const LabelLook &look,
                    const QPoint *textOrigin = nullptr);

// The caption with its Effect.
class TAALabel : public TAABoxedControl {
    Q_OBJECT
public:
    explicit TAALabel(QWidget *parent = nullptr);

    // Repaints. With AutoSize on, the label takes the size of its caption
    // as drawn, with every effect that widens it and the border around it,
    // whenever the caption, the font, the border or an effect changes.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    TAAFontEffect *Effect() const { return m_effect; }

    // The normal look, as it is now.
    LabelLook look() const;

    // The graphic control's, then AutoSize, Border, Caption, Font, Width,
    // Height and Effect.
    static const PropertyTable &properties();

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize autoSizeNow() const override;
    // Where an auto-sized label's text lies inside its border: its effects
    // may reach above and left of the laid-out caption.
    QPoint autoSizedOrigin() const;

private:
    QString m_caption;
    TAAFontEffect *m_effect;
};

// The label with a hot look.
class TAALinkLabel : public TAALabel {
    Q_OBJECT
public:
    explicit TAALinkLabel(QWidget *parent = nullptr);

    THotLink *HotLink() const { return m_hotLink; }
    // The look while the mouse is over the label: HotLink's font colour,
    // underline, font effect and background with the label's placement and
    // quality.
    LabelLook hotLook() const;

    // How far the label has turned to its hot look: 0 normal, 1 hot.
    double hotLevel() const { return m_level; }
    bool isHot() const { return m_hot; }
    // Turns to the hot look (or back): at once, or fading over
    // HotLink.FadeDelay when HotLink.Fade is set.
    void setHot(bool hot);
    QTimer *fadeTimer() { return &m_fadeTimer; }

    // The graphic control's and the label's, then HotLink.
    static const PropertyTable &properties();

public slots:
    // One step of the fade towards the look asked for.
    void fadeTick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // One look drawn as the label draws it now.
    void paintLook(QPainter &painter, const QRect &rect, const LabelLook &look) const;
    THotLink *m_hotLink;
    bool m_hot = false;
    double m_level = 0;
    QTimer m_fadeTimer;
};

class TMyALabel : public TAALabel {
    Q_OBJECT
public:
    // 115 x 26, not auto-sized, Arial 16, the shadow on, DSound and DDesign
    // on, CaptionBack the (empty) caption.
    explicit TMyALabel(QWidget *parent = nullptr);
    static const PropertyTable &properties();
};

class TMyALinkLabel : public TAALinkLabel {
    Q_OBJECT
public:
    // 162 x 25, captioned "NewALinkLabel", otherwise as the label.
    explicit TMyALinkLabel(QWidget *parent = nullptr);
    static const PropertyTable &properties();
};

// The anti-aliased label as it stands on a page (kind 11).
class TMALabel : public TMyALabel {
    Q_OBJECT
public:
    explicit TMALabel(QWidget *parent = nullptr) : TMyALabel(parent) {}
};

// The anti-aliased link label as it stands on a page (kind 12).
class TMALinkLabel : public TMyALinkLabel {
    Q_OBJECT
public:
    explicit TMALinkLabel(QWidget *parent = nullptr) : TMyALinkLabel(parent) {}
};

struct CloneRule;
// What a clone copies.
const CloneRule &MALabelCloneRule();
const CloneRule &MALinkLabelCloneRule();

const ClassInfo &TMyALabelClass();
const ClassInfo &TMALabelClass();
const ClassInfo &TMyALinkLabelClass();
const ClassInfo &TMALinkLabelClass();

// New objects at `point` (already on the grid) on `page`, captioned
// "New ALabel" and "New ALinkLabel".
QWidget *NewMALabel(const QPoint &point, QWidget *page);
QWidget *NewMALinkLabel(const QPoint &point, QWidget *page);
