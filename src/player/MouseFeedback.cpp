/*
 * Gives page objects their reactions to the mouse and turns presses and releases into clicks.
 * WireObjectEvents sets the enter and leave callbacks and registers widgets with the window's
 * ObjectEventRelay, whose event filter calls the form's press, release and click handlers. The
 * four mouse handlers go through feedback, which changes the look and plays the sound; enter and
 * leave then also fill and restore the viewers the object addresses. MouseDown can call back into
 * the relay to drag the window, and the relay holds the press and drag state until the left button
 * is released.
 */
#include "player/MouseFeedback.h"

#include "objects/MyImage.h"
#include "objects/PageObject.h"
#include "platform/BuiltInSounds.h"
#include "platform/Picture.h"
#include "platform/Seams.h"
#include "player/AutoRunForm.h"
#include "player/PageImage.h"
#include "player/PageSequence.h"
#include "player/PlayerObjects.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QWindow>

namespace {

enum class MouseStep { Enter, Leave, Down, Up };

// The stored names of a look: the font of each step and the label's
// background colour that goes with it.
struct StepLook {
    const char *font;
    const char *color;
};

// Enter and Up share one look: after a release the object shows its hover look again, not the one
// it has with the mouse away. The empty result after the switch is reached only by a value outside
// the enum.
StepLook lookOf(MouseStep step)
{
    switch (step) {
    case MouseStep::Enter:
    case MouseStep::Up: return {"FontIn", "FontInColor"};
    case MouseStep::Leave: return {"FontOut", "FontOutColor"};
    case MouseStep::Down: return {"FontDown", "FontDownColor"};
    }
    return {};
}

// Reads the font stored under the name `from` and makes it the current one. Without such a font
// the object stays as it is; when the stored "Font" cannot be set, the object's own SetFont takes
// over.
void copyFont(QObject *object, const char *from)
{
    TFontValue font;
    if (!stored::font(object, from, &font))
        return;
    if (!stored::setFont(object, "Font", font))
        if (PageObject *o = asPageObject(object))
            o->SetFont(font);
}

// Works as copyFont does. The 0 is only a start value and is not applied when the read fails.
void copyColor(QObject *object, const char *from)
{
    int color = 0;
    if (!stored::color(object, from, &color))
        return;
    if (!stored::setColor(object, "Color", color))
        if (PageObject *o = asPageObject(object))
            o->SetColor(color);
}

// The picture object keeps its own picture states; it swaps only when the
// wanted picture is not already shown.
void applyPictureLook(QObject *object, MouseStep step)
{
    auto *image = qobject_cast<TMyImage *>(object);
    if (!image)
        return;
    switch (step) {
    case MouseStep::Enter: image->MouseEnterPicture(); break;
    case MouseStep::Leave: image->MouseLeavePicture(); break;
    case MouseStep::Down: image->MouseDownPicture(); break;
    case MouseStep::Up: image->MouseUpPicture(); break;
    }
}

// Kinds that end in the default case keep their look, but feedback still plays their sound. Only
// labels use the colour half of the StepLook.
void applyLook(QObject *object, int kind, MouseStep step)
{
    const StepLook look = lookOf(step);
    switch (kind) {
    case okLabel:
        copyFont(object, look.font);
        copyColor(object, look.color);
        break;
    case okButton:
    case okImageButton: copyFont(object, look.font); break;
    case okImage: applyPictureLook(object, step); break;
    default: break;
    }
}

const QString &soundOf(const CommonBlock &c, MouseStep step)
{
    switch (step) {
    case MouseStep::Enter: return c.SoundType;
    case MouseStep::Leave: return c.SoundOutType;
    case MouseStep::Down: return c.SoundDownType;
    case MouseStep::Up: return c.SoundUpType;
    }
    return c.SoundType;
}

// The kinds named here are left out twice: WireObjectEvents does not wire them, and feedback
// returns null for them, which ends MouseEnter, MouseLeave and MouseDown early.
bool hasFeedback(int kind)
{
    return kind != okSelect && kind != okAvi && kind != okBrowser &&
           kind != okFlash;
}

// Being of one of these kinds is not enough to move the window; MouseDown also asks for the
// object's WindowsMoveHandle.
bool isDragHandleKind(int kind)
{
    return kind == okLabel || kind == okALabel || kind == okALinkLabel ||
           kind == okImage || kind == okBevel;
}

// Only meaningful for a kind that isLinesViewer accepts, which both callers check first.
const char *linesNameOf(int kind)
{
    return kind == okMemo ? "Lines" : "Text.Lines";
}

// Feeds one page window with the mouse events of its objects and of its
// own background pictures, and moves the window while an object that is a
// drag handle is held.
class ObjectEventRelay : public QObject {
public:
    // The form is the parent and so deletes the relay; that is why m_form can be a plain pointer.
    explicit ObjectEventRelay(TAutoRunForm *form) : QObject(form), m_form(form) {}

    struct Watch {
        QPointer<QWidget> object;     // whose press and release are reported; null: none
        QPointer<QWidget> clickOwner; // handed to the click handler
        bool clicksFromRelease = true; // a press and release inside make a click
        bool background = false;       // the click is the window's ImageClick
    };

    // A second call for the same widget replaces its Watch but installs no second filter. The
    // entry must go when the widget is destroyed: a new widget at the same address would otherwise
    // be taken for a watched one and get no filter.
    void watch(QWidget *watched, const Watch &w)
    {
        if (!m_watches.contains(watched)) {
            watched->installEventFilter(this);
            connect(watched, &QObject::destroyed, this, [this, watched] { m_watches.remove(watched); });
        }
        m_watches.insert(watched, w);
    }

    // The set stands in for Qt::UniqueConnection, which does not work with lambdas. A second
    // connection would call ClickClick twice for one click.
    void connectButton(QAbstractButton *button)
    {
        if (m_buttons.contains(button))
            return;
        m_buttons.insert(button);
        QPointer<QAbstractButton> guard(button);
        connect(button, &QAbstractButton::clicked, this, [this, guard] {
            if (guard)
                m_form->ClickClick(guard);
        });
        connect(button, &QObject::destroyed, this, [this, button] { m_buttons.remove(button); });
    }

    // Moves the window with the mouse from now until the button is
    // released: by the window system when it offers a move, else by hand.
    void beginDrag(const QPoint &globalPos)
    {
        // When the window system takes over the move, m_dragging stays false and the filter's move
        // branch does nothing.
        if (QWindow *window = m_form->windowHandle())
            if (window->startSystemMove())
                return;
        m_dragging = true;
        // The anchor is the mouse's offset inside the window. With the mouse at (500, 300) and the
        // window at (450, 280) it is (50, 20); when the mouse reaches (510, 305), the filter moves
        // the window to (460, 285).
        m_dragAnchor = globalPos - m_form->pos();
    }

protected:
    // Every path returns false, so the widget still gets the event and handles it in its own way.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseMove)
            return false;
        const auto found = m_watches.constFind(watched);
        if (found == m_watches.constEnd())
            return false;
        // A copy, because the form's handlers run while it is in use and a change to m_watches
        // would invalidate a reference into the hash.
        const Watch w = *found;
        auto *me = static_cast<QMouseEvent *>(event);
        // A mouse event that the inner part of an object (a display, a text
        // area) does not take goes on to the object itself as a copy; it was
        // handled already.
        const SeenEvent seen{type, me->timestamp(), me->globalPosition()};
        if (seen == m_lastEvent)
            return false;
        m_lastEvent = seen;
        auto *source = static_cast<QWidget *>(watched);
        const QPoint local = me->position().toPoint();
        // The handlers expect positions relative to the object, while the event may come from its
        // inner viewport. For a viewport placed at (2, 2), the point (10, 5) becomes (12, 7).
        const QPoint objectPos = w.object ? source->mapTo(w.object, local) : local;
        switch (type) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton)
                m_pressed = source;
            if (w.object)
                m_form->MouseDown(w.object, me->button(), me->buttons(), objectPos);
            break;
        case QEvent::MouseMove:
            if (m_dragging && (me->buttons() & Qt::LeftButton))
                m_form->move(me->globalPosition().toPoint() - m_dragAnchor);
            break;
        default: { // release
            // Has to be worked out before m_pressed is cleared below. A click needs the left
            // button, a press that began on this same widget, and a release inside its rectangle;
            // dragging off the object before letting go cancels it.
            const bool clicked = me->button() == Qt::LeftButton && m_pressed == source &&
                                 source->rect().contains(local) && w.clicksFromRelease;
            if (me->button() == Qt::LeftButton) {
                // Cleared before the click handler runs, so that events arriving during a handler
                // that takes its time do not find an old press or drag.
                m_pressed = nullptr;
                m_dragging = false;
            }
            if (clicked && w.clickOwner) {
                if (w.background)
                    m_form->ImageClick(w.clickOwner);
                else
                    m_form->ClickClick(w.clickOwner);
            }
            // The click comes before the release report. If the click handler destroyed the
            // object, the QPointer is null by now and MouseUp is not called.
            if (w.object)
                m_form->MouseUp(w.object, me->button(), me->buttons(), objectPos);
            break;
        }
        }
        return false;
    }

private:
    struct SeenEvent {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF globalPos;
        bool operator==(const SeenEvent &) const = default;
    };

    TAutoRunForm *m_form;
    SeenEvent m_lastEvent;
    QHash<QObject *, Watch> m_watches;
    QSet<QObject *> m_buttons;
    // Resets itself if the widget is destroyed while the button is held, so a later release cannot
    // match it.
    QPointer<QWidget> m_pressed;
    bool m_dragging = false;
    QPoint m_dragAnchor;
};

// Finds the relay made at an earlier showing, or makes it. Reusing it matters because its
// m_watches and m_buttons are what prevent double wiring. The class has no Q_OBJECT macro, so the
// search needs dynamic_cast.
ObjectEventRelay *relayOf(TAutoRunForm &form)
{
    for (QObject *child : form.children())
        if (auto *relay = dynamic_cast<ObjectEventRelay *>(child))
            return relay;
    return new ObjectEventRelay(&form);
}

// The locale's long time format without its time zone, which the long
// format of a date and time carries but a time of day does not show.
QString longTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // Text in single quotes is literal in a Qt time format, so a "t" there is kept. "h:mm:ss AP t"
    // becomes "h:mm:ss AP" once trimmed removes the space left behind.
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            result += c;
    }
    return result.trimmed();
}

// The look and sound of one step; the object when it gives feedback at
// all, else null.
const PageObject *feedback(QObject *object, MouseStep step)
{
    const PageObject *o = asPageObject(object);
    const int kind = playerKindOf(object);
    if (!o || !hasFeedback(kind))
        return nullptr;
    applyLook(object, kind, step);
    playObjectSound(soundOf(o->common, step));
    return o;
}

} // namespace

QString commentWithTime(const QString &comment, const QDateTime &time)
{
    const QLocale locale;
    return comment + locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time.time(), longTimeFormat(locale));
}

void WireObjectEvents(TAutoRunForm &form)
{
    ObjectEventRelay *relay = relayOf(form);
    QPointer<TAutoRunForm> guard(&form);
    for (QWidget *widget : pageControls(form)) {
        PageObject *object = asPageObject(widget);
        if (!object) {
            // Background pictures get no look, sound or press report, hence the null object; only
            // their click is passed on, to ImageClick.
            if (auto *image = qobject_cast<PageImage *>(widget))
                relay->watch(image, {nullptr, image, true, true});
            continue;
        }
        const int kind = playerKindOf(widget);
        if (!hasFeedback(kind))
            continue;
        // Assigning replaces the callback of an earlier showing, so repeated wiring does not pile
        // up. The QPointer covers an object that calls back after the form is gone.
        object->OnMouseEnter = [guard](QObject *o) {
            if (guard)
                guard->MouseEnter(o);
        };
        object->OnMouseLeave = [guard](QObject *o) {
            if (guard)
                guard->MouseLeave(o);
        };
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button)
            relay->connectButton(button);
        // A button already reports its click through the clicked signal, which also covers the
        // keyboard. Counting press and release as well would call ClickClick twice, so
        // clicksFromRelease is false for it.
        relay->watch(widget, {widget, widget, !button, false});
        // Text boxes take their mouse on the inner area that scrolls.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
            relay->watch(area->viewport(), {widget, widget, true, false});
        // A media player's display carries the player's click.
        if (kind == okMediaPlayer)
            if (auto *display = widget->findChild<QWidget *>(QStringLiteral("DisplayPanel")))
                relay->watch(display, {nullptr, display, true, false});
    }
}

void TAutoRunForm::MouseEnter(QObject *object)
{
    const PageObject *source = feedback(object, MouseStep::Enter);
    if (!source)
        return;
    const CommonBlock &c = source->common;
    const bool fromLabel = playerKindOf(object) == okLabel;
    const QList<QWidget *> objects = pageObjectsOf(*this);
    for (QWidget *w : objects) {
        const int kind = playerKindOf(w);
        if (isAddressedBy(w, c.CommentViewer)) {
            if (isCaptionViewer(kind)) {
                stored::setText(w, "Caption", c.CommentText);
            } else if (isLinesViewer(kind)) {
                // The date and time are added only when a label addresses a memo; other pairs show
                // the plain comment.
                const bool stamped = fromLabel && kind == okMemo;
                stored::setLines(w, linesNameOf(kind),
                                 stamped ? commentWithTime(c.CommentText, seams::clock().now())
                                         : c.CommentText);
            }
        }
        if (kind == okImage && isAddressedBy(w, c.GraphicCommentViewer) &&
            !source->GraphicComment().isEmpty())
            if (auto *image = qobject_cast<TImage *>(w))
                image->SetPicture(source->GraphicComment());
    }
}

// Nothing is remembered from MouseEnter: each addressed viewer goes back to its own stored
// CaptionBack, TextBack or PictureOut, whatever it showed before the mouse came.
void TAutoRunForm::MouseLeave(QObject *object)
{
    const PageObject *source = feedback(object, MouseStep::Leave);
    if (!source)
        return;
    const CommonBlock &c = source->common;
    const QList<QWidget *> objects = pageObjectsOf(*this);
    for (QWidget *w : objects) {
        // Dereferenced without a test, so this relies on pageObjectsOf returning only widgets that
        // asPageObject accepts.
        const PageObject &viewer = *asPageObject(w);
        const int kind = playerKindOf(w);
        if (isAddressedBy(w, c.CommentViewer)) {
            if (isCaptionViewer(kind))
                stored::setText(w, "Caption", viewer.common.CaptionBack);
            else if (isLinesViewer(kind))
                stored::setLines(w, linesNameOf(kind), viewer.common.TextBack);
        }
        if (kind == okImage && isAddressedBy(w, c.GraphicCommentViewer))
            if (auto *image = qobject_cast<TMyImage *>(w))
                image->SetPicture(image->PictureOut());
    }
}

// Look and sound come first and do not depend on the drag conditions. Since beginDrag works in
// screen coordinates, the object-relative position is converted at the end.
void TAutoRunForm::MouseDown(QObject *object, Qt::MouseButton button, Qt::MouseButtons buttons,
                             const QPoint &pos)
{
    Q_UNUSED(button);
    const PageObject *o = feedback(object, MouseStep::Down);
    auto *widget = qobject_cast<QWidget *>(object);
    if (!o || !widget || !isDragHandleKind(playerKindOf(object)) || !o->common.WindowsMoveHandle ||
        !(buttons & Qt::LeftButton))
        return;
    relayOf(*this)->beginDrag(widget->mapToGlobal(pos));
}

// Gives the release feedback only; a drag by hand is ended by the relay's event filter.
void TAutoRunForm::MouseUp(QObject *object, Qt::MouseButton button, Qt::MouseButtons buttons,
                           const QPoint &pos)
{
    Q_UNUSED(button);
    Q_UNUSED(buttons);
    Q_UNUSED(pos);
    feedback(object, MouseStep::Up);
}
