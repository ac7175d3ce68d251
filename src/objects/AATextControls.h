#pragma once
// Our own anti-aliased text controls, on which the anti-aliased page
// objects are built: the effect tree they store (dotted sub-objects such as
// Effect.FontEffect.Shadow.Enabled), the font and label collections of the
// multi-line texts, and the graphic base control that raises the mouse
// events. The drawing itself is platform/TextEffects.
//
// The effect values have no declared defaults: every one is always
// written, so our files read back exactly, and a text that leaves one out
// keeps the constructor value.
#include "objects/PageObject.h"
#include "platform/TextEffects.h"
#include "storage/ValueText.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QWidget>

class PropertyTable;
class TPictureValue;

// Every part of the tree announces each change with changed(); the owner
// repaints. The values are plain fields: the property setters announce
// their changes, code that sets a field directly calls touch() after.
class TAAPart : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void touch() { emit changed(); }
signals:
    void changed();

protected:
    // Forwards the changes of a part it holds.
    void hold(TAAPart *part) { connect(part, &TAAPart::changed, this, &TAAPart::touch); }
    void hold(TPictureValue *picture);
};

class TAAShadow : public TAAPart {
    Q_OBJECT
public:
    using TAAPart::TAAPart;
    bool Enabled = false;
    int Blur = 20;
    int Alpha = 70;
    TColor Color = Colors::clBlack;
    int OffsetX = 2;
    int OffsetY = 2;
    static const PropertyTable &properties();
};

class TAAGradual : public TAAPart {
    Q_OBJECT
public:
    using TAAPart::TAAPart;
    bool Enabled = false;
    TGradualStyle Style = TGradualStyle::gsLeftToRight;
    TColor StartColor = Colors::clWhite;
    TColor EndColor = Colors::clBlack;
    static const PropertyTable &properties();
};

class TAATexture : public TAAPart {
    Q_OBJECT
public:
    explicit TAATexture(QObject *parent = nullptr);
    bool Enabled = false;
    TTextureMode Mode = TTextureMode::tmTiled;
    TPictureValue *Picture;
    static const PropertyTable &properties();
};

// The effects of one font: shadow, gradient, texture and the rest.
class TAAEffect : public TAAPart {
    Q_OBJECT
public:
    explicit TAAEffect(QObject *parent = nullptr);
    TAAShadow *Shadow;
    TAAGradual *Gradual;
    TAATexture *Texture;
    int Alpha = 100;
    int Blur = 0;
    int Angle = 0;
    int Noise = 0;
    int Spray = 0;
    bool Outline = false;
    bool HorzMirror = false;
    bool VertMirror = false;
    void Assign(const TAAEffect &other);
    // The values for the renderer.
    TextEffect value() const;
    static const PropertyTable &properties();
};

// The Effect of the labels: placement, quality, background and font effect.
class TAAFontEffect : public TAAPart {
    Q_OBJECT
public:
    explicit TAAFontEffect(QObject *parent = nullptr);
    bool Transparent = true;
    TTextLayout Layout = TTextLayout::tlTop;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TAAQuality Quality = TAAQuality::aqNormal;
    TAAEffect *FontEffect;
    TColor BackColor = Colors::clWhite;
    TPictureValue *BackGround;
    TBackGroundMode BackGroundMode = TBackGroundMode::bmTiled;
    TextBackground background() const;
    static const PropertyTable &properties();
};

// The link label's look while the mouse is over it.
class THotLink : public TAAPart {
    Q_OBJECT
public:
    explicit THotLink(QObject *parent = nullptr);
    bool Fade = false;
    int FadeDelay = 300; // milliseconds from one look to the other
    TColor Color = Colors::clBlue;
    TColor BackColor = Colors::clWhite;
    TAAEffect *FontEffect;
    QString URL;
    bool UnderLine = true;
    bool Transparent = true;
    TPictureValue *BackGround;
    TBackGroundMode BackGroundMode = TBackGroundMode::bmTiled;
    TextBackground background() const;
    static const PropertyTable &properties();
};

enum class TLabelEffect : int { leOnlyALine, leUntilNextLabel };

// The Text of the multi-line text.
class TTextParam : public TAAPart {
    Q_OBJECT
public:
    explicit TTextParam(QObject *parent = nullptr);
    bool WordWrap = true;
    int RowPitch = 0;
    QStringList Lines;
    bool Transparent = true;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TAAQuality Quality = TAAQuality::aqNormal;
    TAAEffect *FontEffect;
    TLabelEffect LabelEffect = TLabelEffect::leOnlyALine;
    TColor BackColor = Colors::clWhite;
    TPictureValue *BackGround;
    TBackGroundMode BackGroundMode = TBackGroundMode::bmTiled;
    TextBackground background() const;
    static const PropertyTable &properties();
};

// The Text of the scrolling text: as the multi-line text's without
// Transparent (a scrolling text is always filled), with the fade ramps,
// head and tail space and its font (which is the control's font).
class TScrollTextParam : public TTextParam {
    Q_OBJECT
public:
    explicit TScrollTextParam(QObject *parent = nullptr);
    bool Fade = false;
    int FadeHeight = 10;
    int HeadSpace = 0;
    int TailSpace = 0;
    static const PropertyTable &properties();
};

// An item of Fonts: a named font with its effect, for the text's markup.
class TAAFontItem : public TAAPart {
    Q_OBJECT
public:
    explicit TAAFontItem(QObject *parent = nullptr);
    QString Name;
    TFontValue Font;
    TAAEffect *Effect;
    static const PropertyTable &properties();
};

// An item of Labels: a named label of the text's markup.
enum LabelStyleBit : int { lsLeftJustify = 1, lsCenter = 2, lsRightJustify = 4, lsNewLine = 8, lsTransparent = 16 };
class TAALabelItem : public TAAPart {
    Q_OBJECT
public:
    using TAAPart::TAAPart;
    QString Name;
    QString Text;
    int Style = 0;
    static const PropertyTable &properties();
};

// The graphic base of the four controls: no window of its own, transparent
// to the page behind it, raising the mouse events for the player.
class TAAGraphicControl : public QWidget, public PageObject {
    Q_OBJECT
public:
    explicit TAAGraphicControl(QWidget *parent = nullptr);

    // Tag .. HelpContext, Drag.DragKind, Drag.DragCursor, Drag.DragMode,
    // ParentEffect.ParentColor, .ParentFont, .ParentShowHint, Align,
    // Anchors, Constraints, Enabled, ShowHint, Hint, Visible.
    static const PropertyTable &properties();

    // The font as the renderer takes it.
    QFont renderFont() const;

    // The program's own names of the pictures behind and in the text (and,
    // on the link label, of the hot ones): stored and copied by cloning
    // only.
    QString BackGroundS, TexturePicS, HBackGroundS, HTexturePicS;
    // The picture names change nothing that is drawn.
    void touch() {}

    // An auto-sizing control takes the size of its text with every effect
    // that reaches beyond it: at once here, or once control returns to the
    // event loop after a change of the effect tree (a text read from a file
    // sets many values one by one and is measured once). A control that
    // does not size itself keeps its size.
    void adjustAutoSize();
    bool autoSizePending() const { return m_autoSizePending; }

protected:
    // Whether the control sizes itself now, and the size it takes.
    virtual bool sizesItself() const { return false; }
    virtual QSize autoSizeNow() const { return size(); }
    // Measures again when control returns to the event loop.
    void requestAutoSize();
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void fontChanged() override { update(); }
    // Repaints, and measures an auto-sizing control again, on every change
    // of a part of the effect tree.
    void watch(TAAPart *part);

private:
    bool m_autoSizePending = false;
};

// A graphic control with a border inside its edges that may take the size
// of its text as drawn: the label and the multi-line text.
class TAABoxedControl : public TAAGraphicControl {
    Q_OBJECT
public:
    explicit TAABoxedControl(QWidget *parent = nullptr) : TAAGraphicControl(parent) {}

    // Each setter repaints, and measures the control again while AutoSize
    // is on.
    int Border() const { return m_border; }
    void SetBorder(int border);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);

protected:
    void fontChanged() override;
    bool sizesItself() const override { return m_autoSize; }
    // AutoSize, then Border, as the tables of both controls hold them.
    static void addBoxValues(PropertyTable &t);

private:
    int m_border = 0;
    bool m_autoSize = true;
};

// The multi-line texts' markup collections; the items are children of the
// control.
class TAACustomTextParts {
public:
    virtual ~TAACustomTextParts() = default;
    QList<TAAFontItem *> Fonts;
    QList<TAALabelItem *> Labels;
};

namespace aatable {
// BackGroundS and TexturePicS (and HBackGroundS, HTexturePicS).
void addPictureNames(PropertyTable &t, bool hot);
// Font, always written; setting it keeps ParentFont as it is, so a text
// that has both reads back as it was written.
void addFont(PropertyTable &t, const char *name = "Font");
// Width and Height again, in the place the class declares them.
void addSize(PropertyTable &t);
// Fonts and Labels of a control that is also a TAACustomTextParts.
void addCollections(PropertyTable &t);
} // namespace aatable

QImage pictureImage(const TPictureValue *picture);
