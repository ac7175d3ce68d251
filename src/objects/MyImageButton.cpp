/*
 * Runs and paints a push button made of up to three pictures and a caption, with separate fonts
 * for the mouse outside, inside and pressing. Two facts decide the look: m_state (up, down or
 * disabled) and m_mouseOver; the pressed look needs both down and over. The mouse handlers change
 * these and the font, then repaint. paintButton reads them, picks the picture, lets
 * imageButtonLayout place picture and caption, and draws face or frame, picture and caption in
 * that order. A click through the mouse takes a left press and a release inside the button,
 * without a disabling in between.
 */
#include "objects/MyImageButton.h"

#include "objects/ControlTables.h"
#include "objects/ImageButtonLayout.h"
#include "objects/NewObjects.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Picture.h"
#include "storage/PropertyTable.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPoint>

TMyImageButton::TMyImageButton(QWidget *parent)
    : QWidget(parent), PageObject(this, ObjectLayer::Graphic), m_imageNormal(new TPictureValue),
      m_imageDown(new TPictureValue), m_imageOver(new TPictureValue)
{
    setFocusPolicy(Qt::NoFocus);
    resize(100, 25);
    SetFont(FontOut());
    // Listening to the pictures themselves also redraws the button when one is changed through the
    // reference its getter returns, not just through a setter.
    for (TPictureValue *picture : {m_imageNormal, m_imageDown, m_imageOver})
        connect(picture, &TPictureValue::changed, this, qOverload<>(&QWidget::update));
}

TMyImageButton::~TMyImageButton()
{
    for (TPictureValue *picture : {m_imageNormal, m_imageDown, m_imageOver}) {
        // Cut off before the delete, so nothing a picture emits while it goes can reach a button
        // that is being destroyed.
        disconnect(picture, nullptr, this, nullptr);
        delete picture;
    }
}

void TMyImageButton::SetButtonLayout(TImageButtonLayout layout)
{
    m_layout = layout;
    repaint();
}

void TMyImageButton::SetButtonStyle(TImageButtonStyle style)
{
    m_style = style;
    repaint();
}

void TMyImageButton::SetCaption(const QString &caption)
{
    m_caption = caption;
    repaint();
}

void TMyImageButton::SetImageNormal(const TPictureValue &picture)
{
    // The getter hands out this very object, so a caller may pass it back; the assignment to
    // itself is then skipped.
    if (&picture != m_imageNormal)
        m_imageNormal->assign(picture);
    repaint();
}

void TMyImageButton::SetImageDown(const TPictureValue &picture)
{
    if (&picture != m_imageDown)
        m_imageDown->assign(picture);
    repaint();
}

void TMyImageButton::SetImageOver(const TPictureValue &picture)
{
    if (&picture != m_imageOver)
        m_imageOver->assign(picture);
    repaint();
}

void TMyImageButton::SetMargin(int margin)
{
    // A negative margin is ignored and the old one stays; spacing and text position have no such
    // limit.
    if (margin < 0 || margin == m_margin)
        return;
    m_margin = margin;
    // update() just queues a paint, so several of these number setters in a row can share one; the
    // repaint() of the setters above paints at once.
    update();
}

void TMyImageButton::SetSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    update();
}

void TMyImageButton::SetTextX(int x)
{
    if (x == m_textX)
        return;
    m_textX = x;
    update();
}

void TMyImageButton::SetTextY(int y)
{
    if (y == m_textY)
        return;
    m_textY = y;
    update();
}

// ------------------------------------------------------------------ mouse

void TMyImageButton::mouseEntered()
{
    // Both the enter event and a drag back in arrive here, and the guard lets the page's handler
    // hear each crossing once. m_state is left alone, so a drag out and back in during a press
    // shows the pressed look again, though now with FontIn.
    if (m_mouseOver)
        return;
    raiseMouseEnter();
    m_mouseOver = true;
    SetFont(FontIn());
    repaint();
}

void TMyImageButton::mouseLeft()
{
    // After a drag out has been handled here, a leave event that follows finds the flag cleared
    // and raises nothing a second time.
    if (!m_mouseOver)
        return;
    raiseMouseLeave();
    m_mouseOver = false;
    SetFont(FontOut());
    repaint();
}

void TMyImageButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void TMyImageButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    mouseLeft();
}

void TMyImageButton::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // QWidget's own handler marks the event as ignored, which would pass it on to the parent
    // widget; accepting it after that call keeps it here, for the other buttons too.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_clicked = true;
    m_state = ButtonState::Down;
    SetFont(FontDown());
    repaint();
}

// While a button is held the window system keeps the mouse on this control
// and reports no crossing; the button follows the pointer out and back in
// itself, so a drag out shows the normal look.
void TMyImageButton::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    event->accept();
    // Without a held button the enter and leave events already report the crossings.
    if (event->buttons() == Qt::NoButton)
        return;
    if (rect().contains(event->position().toPoint()))
        mouseEntered();
    else
        mouseLeft();
}

void TMyImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // The press must have begun here and the release must fall inside. On a 100 x 25 button a
    // release at (99, 24) clicks and one at (100, 24) does not, since the rectangle ends at 99 and
    // 24.
    const bool click = m_clicked && rect().contains(event->position().toPoint());
    // Cleared before the handler runs, so the press is used up whatever the handler does.
    m_clicked = false;
    if (click)
        Click();
    m_state = ButtonState::Up;
    SetFont(FontIn());
    repaint();
}

// The second press of a double click is no new press: the button does not
// go down, and its release clicks nothing.
void TMyImageButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // m_clicked is still false from the first release, and that is what leaves the second release
    // without a click.
    event->accept();
}

void TMyImageButton::Click()
{
    // The button is drawn up before the handler is called, so a handler that takes long or opens a
    // window does not leave it looking pressed. A call from code, with the button up, goes
    // straight to the handler.
    if (m_state == ButtonState::Down) {
        m_state = ButtonState::Up;
        repaint();
    }
    if (OnClick)
        OnClick(this);
}

void TMyImageButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // The button's own switch decides, not its parent's.
    const bool enabled = !testAttribute(Qt::WA_ForceDisabled);
    // Disabling the parent sends the same event. WA_ForceDisabled then stays unset, enabled is
    // true, the state is not Disabled, and the button keeps its look.
    if (enabled == (m_state != ButtonState::Disabled))
        return;
    m_state = enabled ? ButtonState::Up : ButtonState::Disabled;
    // A press that the disabling cut short clicks nothing later.
    m_clicked = false;
    repaint();
}

// --------------------------------------------------------------- painting

const TPictureValue &TMyImageButton::shownPicture() const
{
    // An empty pressed picture falls through to the hover picture, and an empty hover picture to
    // the normal one, which is returned even when empty. A disabled button shows the normal
    // picture even under the mouse.
    const bool pressedOver = m_state == ButtonState::Down && m_mouseOver;
    if (pressedOver && !m_imageDown->isEmpty())
        return *m_imageDown;
    if (m_mouseOver && !m_imageOver->isEmpty() && m_state != ButtonState::Disabled)
        return *m_imageOver;
    return *m_imageNormal;
}

void TMyImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintButton(painter);
}

void TMyImageButton::paintButton(QPainter &painter) const
{
    // The painter belongs to the caller; this and the restore at the end give back its clip, font
    // and pen unchanged.
    painter.save();
    const QRect client = rect();
    painter.setClipRect(client);
    const QFont font = toQFont(Font());
    painter.setFont(font);
    const bool pressedOver = m_state == ButtonState::Down && m_mouseOver;

    // A working copy of the picture shown now, made for this paint.
    const TPictureValue &chosen = shownPicture();
    QImage picture = chosen.image();
    // Only the flat and borderless styles treat the picture, and only when it is a bitmap; the
    // default style draws it as it is.
    if (m_style != TImageButtonStyle::bbsDefault && chosen.graphicClass() == QLatin1String("TBitmap") &&
        !picture.isNull())
        picture = withAutoTransparency(picture);
    const QSize pictureSize = chosen.isEmpty() ? QSize(0, 0) : chosen.size();

    const QFontMetrics metrics(font);
    const QSize captionSize =
        m_caption.isEmpty() ? QSize(0, 0) : QSize(metrics.horizontalAdvance(m_caption), metrics.height());
    // The layout gets a shift of 2 only while Slide is on and the button is down under the mouse;
    // dragging out brings it back to 0.
    const int shift = m_slide && pressedOver ? 2 : 0;
    const ImageButtonPlacement at = imageButtonLayout(m_layout, size(), pictureSize, captionSize, m_margin,
                                                      m_spacing, m_textX, m_textY, shift);

    switch (m_style) {
    case TImageButtonStyle::bbsDefault:
        classicpaint::buttonFace(painter, client, pressedOver);
        break;
    // The flat style fills no face, so what lies behind stays visible. Dark above and light below
    // looks sunken, the reverse raised. A press dragged outside still gets the raised frame,
    // because m_state remains Down.
    case TImageButtonStyle::bbsFlat:
        if (m_state == ButtonState::Disabled)
            break;
        if (pressedOver)
            classicpaint::frame3D(painter, client, toQColor(Colors::clBtnShadow), toQColor(Colors::clBtnHighlight));
        else if (m_mouseOver || m_state == ButtonState::Down)
            classicpaint::frame3D(painter, client, toQColor(Colors::clBtnHighlight), toQColor(Colors::clBtnShadow));
        break;
    case TImageButtonStyle::bbsBorderNone:
        break;
    }

    // Drawn after the face or frame and before the caption, so a stretched picture covers the
    // frame but not the text.
    if (!picture.isNull()) {
        if (at.stretched)
            painter.drawImage(client, picture);
        else
            painter.drawImage(at.picture, picture);
    }

    if (!m_caption.isEmpty()) {
        const TColor color = m_state == ButtonState::Disabled ? Colors::clGrayText : Font().Color;
        painter.setPen(toQColor(color));
        // drawText wants the baseline, while the layout gives the top of the text, hence the
        // ascent: a top of 5 and an ascent of 12 put the baseline at 17.
        painter.drawText(QPoint(at.caption.x(), at.caption.y() + metrics.ascent()), m_caption);
    }
    painter.restore();
}

namespace classicpaint {

void buttonFace(QPainter &painter, const QRect &r, bool sunken)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QColor face = toQColor(Colors::clBtnFace);
    const QColor outline = toQColor(Colors::clWindowFrame);
    const QColor highlight = toQColor(Colors::clBtnHighlight);
    const QColor shadow = toQColor(Colors::clBtnShadow);
    // QRect's right and bottom are the last pixels inside: 99 and 24 for a 100 x 25 button at the
    // origin. The top outline then starts at 1 and is 98 wide, so the four corners keep the face
    // colour.
    const int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    painter.fillRect(r, face);
    // The outline, without its corner pixels.
    painter.fillRect(QRect(l + 1, t, r.width() - 2, 1), outline);
    painter.fillRect(QRect(l + 1, b, r.width() - 2, 1), outline);
    painter.fillRect(QRect(l, t + 1, 1, r.height() - 2), outline);
    painter.fillRect(QRect(rr, t + 1, 1, r.height() - 2), outline);
    // The bevel inside it.
    const QRect in = r.adjusted(1, 1, -1, -1);
    // A button up to 2 pixels wide or high is all outline and has no room for a bevel.
    if (in.width() <= 0 || in.height() <= 0)
        return;
    // The sunken face gets shadow lines at the top and left only; the raised one has all four
    // edges.
    if (sunken) {
        painter.fillRect(QRect(in.left(), in.top(), in.width(), 1), shadow);
        painter.fillRect(QRect(in.left(), in.top(), 1, in.height()), shadow);
    } else {
        frame3D(painter, in, highlight, shadow);
    }
}

void frame3D(QPainter &painter, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // The top and left lines stop one pixel short, so the top right and bottom left corners take
    // the other colour. In a 10 x 10 frame at the origin the top line covers x 0 to 8 and the
    // right one y 0 to 9.
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

} // namespace classicpaint

// ---------------------------------------------------------------- classes

namespace {

// Writes into the picture past SetImageNormal and its siblings, so the redraw rests on the changed
// signal connected in the constructor.
template <TPictureValue &(TMyImageButton::*Own)() const>
void addOwnPicture(PropertyTable &t, const char *name)
{
    t.picture(
        name,
        [](const QObject *o) { return objtable::pictureData((static_cast<const TMyImageButton *>(o)->*Own)()); },
        [](QObject *o, const QByteArray &d) { objtable::setPictureData((static_cast<TMyImageButton *>(o)->*Own)(), d); });
}

} // namespace

const PropertyTable &TMyImageButton::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        objtable::add(t, {"Font", "Visible"});
        objtable::addHoverFonts(t);
        t.enumeration<&TMyImageButton::ButtonLayout, &TMyImageButton::SetButtonLayout>(
            "ButtonLayout", imageButtonLayoutIdentifiers());
        t.string<&TMyImageButton::Caption, &TMyImageButton::SetCaption>("Caption");
        addOwnPicture<&TMyImageButton::ImageNormal>(t, "ImageNormal");
        addOwnPicture<&TMyImageButton::ImageDown>(t, "ImageDown");
        addOwnPicture<&TMyImageButton::ImageOver>(t, "ImageOver");
        t.enumeration<&TMyImageButton::ButtonStyle, &TMyImageButton::SetButtonStyle>(
            "ButtonStyle", imageButtonStyleIdentifiers());
        t.integer<&TMyImageButton::Margin, &TMyImageButton::SetMargin>("Margin").withDefault(2);
        t.integer<&TMyImageButton::Spacing, &TMyImageButton::SetSpacing>("Spacing").withDefault(2);
        t.integer<&TMyImageButton::TextX, &TMyImageButton::SetTextX>("TextX").withDefault(0);
        t.integer<&TMyImageButton::TextY, &TMyImageButton::SetTextY>("TextY").withDefault(0);
        objtable::addSounds(t);
        objtable::addComments(t);
        objtable::add(t, {"CursorFile"});
        t.boolean<&TMyImageButton::Slide, &TMyImageButton::SetSlide>("Slide");
        objtable::add(t, {"ShowHint"});
        // The text is the key of the stored value, so its spelling has to stay.
        t.string<&TMyImageButton::ButtomType, &TMyImageButton::SetButtomType>("ButtomType");
        objtable::addClick(t);
        objtable::add(t, {"Enabled", "CommentName"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyImageButtonClass()
{
    return controlClassInfo<TMyImageButton>("TMyImageButton", nullptr);
}

const ClassInfo &TMImageButtonClass()
{
    return controlClassInfo<TMImageButton>("TMImageButton", &TMyImageButtonClass());
}

QWidget *NewMImageButton(const QPoint &point, QWidget *page)
{
    // The page becomes the parent and thereby the owner; the caller must not keep the returned
    // pointer beyond the page's life.
    auto *button = new TMImageButton(page);
    button->move(point);
    button->SetCaption(QStringLiteral("New ImageButton"));
    finishNewObject(button);
    return button;
}
