#pragma once
// The image button of a page: a button without a window of its own that
// paints itself from up to three pictures (normal, over, down) and a
// caption, in one of six arrangements and three border styles, with an
// optional two-pixel slide while it is held, and the caption in FontIn,
// FontOut or FontDown as the mouse moves over, away and presses.
#include "objects/HoverFonts.h"
#include "objects/PageObject.h"
#include "storage/ValueText.h"

#include <QString>
#include <QWidget>

#include <functional>

class QPainter;
class QPoint;
class TPictureValue;
struct ClassInfo;

class TMyImageButton : public QWidget, public PageObject, public HoverFonts {
    Q_OBJECT
public:
    enum class ButtonState { Up, Down, Disabled };

    // 100 x 25, layout bbsImageStretch, style bbsDefault, Margin and Spacing
    // 2, the four fonts new (Font a copy of FontOut), type "Normal".
    explicit TMyImageButton(QWidget *parent = nullptr);
    ~TMyImageButton() override;

    // These setters repaint at once.
    TImageButtonLayout ButtonLayout() const { return m_layout; }
    void SetButtonLayout(TImageButtonLayout layout);
    TImageButtonStyle ButtonStyle() const { return m_style; }
    void SetButtonStyle(TImageButtonStyle style);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);

    // The pictures, owned; each setter copies the picture given.
    TPictureValue &ImageNormal() const { return *m_imageNormal; }
    void SetImageNormal(const TPictureValue &picture);
    TPictureValue &ImageDown() const { return *m_imageDown; }
    void SetImageDown(const TPictureValue &picture);
    TPictureValue &ImageOver() const { return *m_imageOver; }
    void SetImageOver(const TPictureValue &picture);

    // A changed value repaints; a negative Margin is ignored.
    int Margin() const { return m_margin; }
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    int TextX() const { return m_textX; }
    void SetTextX(int x);
    int TextY() const { return m_textY; }
    void SetTextY(int y);

    // Picture and caption move 2 pixels while held with the mouse over it.
    bool Slide() const { return m_slide; }
    void SetSlide(bool on) { m_slide = on; }
    // "Normal", "Ok", "Cancel" or "Submit": its role on an input page.
    QString ButtomType() const { return m_buttomType; }
    void SetButtomType(const QString &type) { m_buttomType = type; }

    // Run-time state, never stored.
    ButtonState State() const { return m_state; }
    bool MouseOver() const { return m_mouseOver; }

    // A release over the held button clicks it: a held button comes up,
    // then OnClick is raised. The sender is the button.
    virtual void Click();
    std::function<void(QObject *)> OnClick;

    // The picture a paint shows now: ImageDown while held with the mouse
    // over it, else ImageOver while the mouse is over an enabled button,
    // else ImageNormal; each only when it holds a picture.
    const TPictureValue &shownPicture() const;

    // Draws the button as it looks now onto `painter`, in its own
    // coordinates, clipped to its rectangle.
    void paintButton(QPainter &painter) const;

    static const PropertyTable &properties();
    static const ClassInfo &classInfo();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void fontChanged() override { update(); }

private:
    void mouseEntered();
    void mouseLeft();

    TImageButtonLayout m_layout = TImageButtonLayout::bbsImageStretch;
    TImageButtonStyle m_style = TImageButtonStyle::bbsDefault;
    QString m_caption;
    TPictureValue *m_imageNormal;
    TPictureValue *m_imageDown;
    TPictureValue *m_imageOver;
    int m_margin = 2;
    int m_spacing = 2;
    int m_textX = 0;
    int m_textY = 0;
    bool m_slide = false;
    QString m_buttomType = QStringLiteral("Normal");

    ButtonState m_state = ButtonState::Up;
    bool m_mouseOver = false;
    bool m_clicked = false; // a left press began on the button
};

// The image button as it stands on a page (kind 3).
class TMImageButton : public TMyImageButton {
    Q_OBJECT
public:
    explicit TMImageButton(QWidget *parent = nullptr) : TMyImageButton(parent) {}
    static const ClassInfo &classInfo();
};

// A new image button at `point` (already on the grid) on `page`, captioned
// "New ImageButton", visible, without a hint.
QWidget *NewMImageButton(const QPoint &point, QWidget *page);

// Button faces and frames in the fixed system colours.
namespace classicpaint {
// The standard push-button face over the whole rectangle: the face colour,
// a window-frame outline with its four corner pixels left in the face
// colour, and inside it a 1-pixel bevel, raised (highlight top and left,
// shadow bottom and right) or sunken (shadow top and left).
void buttonFace(QPainter &painter, const QRect &rect, bool sunken);
// A 1-pixel frame: `topLeft` along the top and left edges, `bottomRight`
// along the right and bottom edges, which also take the top-right and the
// bottom-left corner.
void frame3D(QPainter &painter, const QRect &rect, const QColor &topLeft, const QColor &bottomRight);
} // namespace classicpaint
