#pragma once
// What every page object shares: the stored values that every control has
// (position, cursor, hint, colour and font with their parent switches), the
// common block of sounds, click action, comments, viewers, cursor file,
// window-move handle and design flags, the values kept as they were read,
// and the mouse events the player wires.
//
// A page object is a QWidget subclass that also derives from PageObject:
//
//     class TMyLabel : public QWidget, public PageObject { ... };
//
// Its property table is built from the helpers in namespace objtable, in the
// order in which the class stores its properties.
#include "storage/Types.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>

class PropertyTable;
class QObject;
class QWidget;
class TPictureValue;

// Cursor numbers as they are stored (crDefault and the built-in shapes).
enum StoredCursor : int {
    crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
    crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
    crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
    crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22,
};

// The block of stored properties that nearly every page object carries,
// with the values a control's constructor gives them.
struct CommonBlock {
    bool Sound = false;
    QString SoundType = QStringLiteral("None");
    bool SoundOut = false;
    QString SoundOutType = QStringLiteral("None");
    bool SoundDown = false;
    QString SoundDownType = QStringLiteral("None");
    bool SoundUp = false;
    QString SoundUpType = QStringLiteral("None");
    QString ClickAction = QStringLiteral("None");
    QString Files; // stored as ClickFiles on some controls
    QString Parameter;
    QString StartDirectory;
    bool Close = false;
    QString CommentName;
    QString CommentText;
    QString CommentViewer;
    QString GraphicCommentViewer;
    QString CaptionBack;
    QString TextBack;
    QString CursorFile;
    bool WindowsMoveHandle = false;
    bool DSound = false;
    bool DDesign = false;
    bool DDesignSound = true; // the slide show's design flag
    TColor DColor = 0;
};

// Stored values of an ordinary control that a page object keeps as it was
// given and writes back, without a look or behaviour of its own here: what
// a file written elsewhere may carry, and what cloning and the inspector
// copy and edit.
struct KeptValues {
    int Tag = 0;
    int HelpType = 1; // htKeyword, htContext
    QString HelpKeyword;
    int HelpContext = 0;
    int Align = 0;   // alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom
    int Anchors = 3; // bits of akLeft, akTop, akRight, akBottom
    int MaxHeight = 0;
    int MaxWidth = 0;
    int MinHeight = 0;
    int MinWidth = 0;
    int DragCursor = -12; // crDrag
    int DragKind = 0;     // dkDrag, dkDock
    int DragMode = 0;     // dmManual, dmAutomatic
    int BiDiMode = 0;     // bdLeftToRight, ...
    bool ParentBiDiMode = true;
    bool Ctl3D = true;
    bool ParentCtl3D = true;
    // Of single controls: the push button's Default; the button's, check
    // box's and radio button's caption WordWrap; the edit's AutoSize; the
    // rich edit's BorderWidth.
    bool Default = false;
    bool CaptionWordWrap = false;
    bool EditAutoSize = true;
    int BorderWidth = 0;
};

// Controls drawn without a window of their own (labels, texts, images,
// image buttons, bevels) always lie below the
// windowed ones (buttons, edits, memos, check boxes, radio buttons, rich
// texts, players, slide shows, browsers, clips); a page restacks its objects
// by layer, then by its own order.
enum class ObjectLayer { Graphic, Windowed };

class PageObject {
public:
    explicit PageObject(QWidget *self, ObjectLayer layer = ObjectLayer::Graphic);
    virtual ~PageObject();
    PageObject(const PageObject &) = delete;
    PageObject &operator=(const PageObject &) = delete;

    QWidget *widget() const { return m_self; }
    ObjectLayer layer() const { return m_layer; }

    CommonBlock common;
    KeptValues kept;
    // The picture shown in image viewers while the mouse is over the object;
    // owned, copied in by its setter.
    TPictureValue &GraphicComment() const { return *m_graphicComment; }
    void SetGraphicComment(const TPictureValue &picture);

    // Stored values that every control has.
    int Cursor() const { return m_cursor; }
    void SetCursor(int cursor);
    TColor Color() const { return m_color; }
    void SetColor(TColor color); // also clears ParentColor
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on) { m_parentColor = on; }
    const TFontValue &Font() const { return m_font; }
    void SetFont(const TFontValue &font); // also clears ParentFont
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool on) { m_parentFont = on; }
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool on) { m_parentShowHint = on; }
    bool ShowHint() const;
    void SetShowHint(bool on); // also clears ParentShowHint
    QString Hint() const;
    void SetHint(const QString &hint);

    // Mouse events, assigned by the player; the sender is the object. The
    // controls that raise enter and leave themselves call the raise
    // functions from their enter and leave handling.
    std::function<void(QObject *)> OnMouseEnter;
    std::function<void(QObject *)> OnMouseLeave;
    void raiseMouseEnter();
    void raiseMouseLeave();

protected:
    // Called after the colour or the font changed, to update the look.
    virtual void colorChanged() {}
    virtual void fontChanged() {}

private:
    QWidget *m_self;
    ObjectLayer m_layer;
    TPictureValue *m_graphicComment;
    int m_cursor = crDefault;
    TColor m_color = Colors::clBtnFace;
    bool m_parentColor = true;
    TFontValue m_font;
    bool m_parentFont = true;
    bool m_parentShowHint = true;
};

// The page object behind a widget, or null.
PageObject *asPageObject(QObject *object);
const PageObject *asPageObject(const QObject *object);

namespace objtable {

// Tag, Left, Top, Width, Height, Cursor, Hint, HelpType, HelpKeyword and
// HelpContext: what every control stores first. Cursor is stored under its
// identifier, default crDefault.
const PropertyTable &controlBase();

// The common block's properties, in the order given, by their stored names:
// "Sound", "SoundType", "SoundOut", "SoundOutType", "SoundDown",
// "SoundDownType", "SoundUp", "SoundUpType", "ClickAction", "Files" (or
// "ClickFiles" for the same value), "Parameter", "StartDirectory", "Close",
// "CommentName", "CommentText", "CommentViewer", "GraphicComment",
// "GraphicCommentViewer", "CaptionBack", "TextBack", "CursorFile",
// "WindowsMoveHandle", "DSound", "DDesign", "DDesignSound", "DColor".
// None has a declared default. Also those that every control has, by
// name: "Hint", "ShowHint" (with "ParentShowHint", default True, before
// it), "Color" (stored while ParentColor is False), "ParentColor" (default
// True), "Font" (stored while ParentFont is False), "ParentFont" (default
// True), "Enabled" and "Visible" (default True). And the kept values, with
// the ordinary control's defaults: "Align" (alNone), "Anchors" ([akLeft,
// akTop]), "Constraints" (its MaxHeight, MaxWidth, MinHeight and MinWidth,
// each 0), "DragCursor" (crDrag), "DragKind" (dkDrag), "DragMode"
// (dmManual), "BiDiMode" (stored while ParentBiDiMode is False),
// "ParentBiDiMode" (True), "Ctl3D" (stored while ParentCtl3D is False) and
// "ParentCtl3D" (True); setting BiDiMode or Ctl3D clears its parent switch.
// An unknown name is a programming error and aborts.
void add(PropertyTable &table, std::initializer_list<const char *> names);

// A picture as its `Data` value: nothing for an empty picture, which is
// then not written at all; reading empty data (or a lone zero byte) empties
// the picture.
QByteArray pictureData(const TPictureValue &picture);
void setPictureData(TPictureValue &picture, const QByteArray &data);

} // namespace objtable
