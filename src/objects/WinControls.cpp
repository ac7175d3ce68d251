/*
 * Implements the windowed controls of a page: button, edit, memo, rich edit, check box and radio
 * button, each a Qt widget joined with the shared WinControl part. That part holds colour, font
 * and tab position, and applyLook carries them into the widget's font and palette. Each control
 * sends its events through followingEvent, and followEvent reacts to the mouse and to a new
 * parent. The property tables at the end give the stored names, their order and their defaults;
 * the constructors start from matching values, so a fresh control has little to store.
 */
#include "objects/WinControls.h"

#include "objects/ControlTables.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>

// ------------------------------------------------------------ WinControl

WinControl::WinControl(QWidget *self, QPalette::ColorRole textRole, QPalette::ColorRole backRole)
    : PageObject(self, ObjectLayer::Windowed), m_textRole(textRole), m_backRole(backRole)
{
    // A control made with a parent takes its place at once; one made without a parent gets it at
    // the ParentChange event.
    takeTabOrderFromParent();
}

void WinControl::SetTabStop(bool on)
{
    m_tabStop = on;
    // Without a tab stop the control is left out of the Tab key's round but still takes the focus
    // on a click.
    widget()->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void WinControl::SetParentColorAndApply(bool on)
{
    // The flag decides which back colour applyLook picks, so the look is applied again after it
    // changes.
    SetParentColor(on);
    applyLook();
}

void WinControl::applyLook()
{
    QWidget *w = widget();
    w->setFont(toQFont(Font()));
    QPalette p = w->palette();
    // The Disabled group is left out, so a disabled control keeps the palette's own text colour
    // for that state.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, m_textRole, toQColor(Font().Color));
    // NoRole stands for a control without a back colour of its own, as the push button passes it.
    if (m_backRole != QPalette::NoRole) {
        const QWidget *parent = w->parentWidget();
        // The parent's colour is copied at this moment and not followed. With ParentColor on but
        // no parent yet, the control's own colour is used until ParentChange applies the look
        // again.
        const QColor back = ParentColor() && parent ? parent->palette().color(QPalette::Window) : toQColor(Color());
        p.setColor(m_backRole, back);
        // Boxes with the parent's colour let the page show through.
        if (m_backRole == QPalette::Window)
            w->setAutoFillBackground(!ParentColor());
    }
    w->setPalette(p);
}

void WinControl::takeTabOrderFromParent()
{
    const QWidget *parent = widget()->parentWidget();
    // A place of 0 or more is kept, so a control that moves to another page does not lose its
    // number.
    if (m_tabOrder >= 0 || !parent)
        return;
    // The new place is the number of other windowed controls on the parent: with three there
    // already, the control gets 3. Children that are no page objects, or that belong to another
    // layer, do not count.
    int windowed = 0;
    for (const QObject *child : parent->children()) {
        const PageObject *o = child == widget() ? nullptr : asPageObject(child);
        if (o && o->layer() == ObjectLayer::Windowed)
            ++windowed;
    }
    m_tabOrder = windowed;
}

void WinControl::followEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        raiseMouseEnter();
        break;
    case QEvent::Leave:
        raiseMouseLeave();
        break;
    // A new parent may bring another back colour and another set of inputs, so place, look and tab
    // chain are all renewed. The place comes first because it depends on the siblings found now.
    case QEvent::ParentChange:
        takeTabOrderFromParent();
        applyLook();
        // TabOrderedInput is a separate base class that some controls have; the others leave the
        // chain alone.
        if (dynamic_cast<TabOrderedInput *>(this))
            UpdateInputTabChain(widget()->parentWidget());
        break;
    default:
        break;
    }
}

// ------------------------------------------------------ TButtonControl

TButtonControl::TButtonControl(QAbstractButton *self, QPalette::ColorRole textRole, QPalette::ColorRole backRole)
    : WinControl(self, textRole, backRole)
{
}

// The caption is the button's own text, so there is no second copy to keep in step.
QString TButtonControl::Caption() const { return static_cast<const QAbstractButton *>(widget())->text(); }

void TButtonControl::SetCaption(const QString &caption) { static_cast<QAbstractButton *>(widget())->setText(caption); }

// Returns false without painting when the caption does not wrap, and the caller then lets Qt paint
// the button. Otherwise it draws the whole control, since Qt's own button text stays on one line.
bool TButtonControl::paintWrapped(QPaintEvent *)
{
    if (!kept.CaptionWordWrap)
        return false;
    auto *button = static_cast<QAbstractButton *>(widget());
    QStylePainter painter(button);
    QStyle *style = button->style();
    auto *push = qobject_cast<QPushButton *>(button);
    QStyleOptionButton option;
    option.initFrom(button);
    // Text and icon are emptied so that the style draws the bare button; the wrapped caption is
    // drawn at the end.
    option.text.clear();
    option.icon = QIcon();
    QRect textRect;
    int flags = Qt::TextWordWrap | Qt::TextShowMnemonic;
    if (push) {
        option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        // initFrom knows general states such as enabled and focused but not whether a button is
        // pressed, so Sunken and Raised are added by hand. A flat button that is not pressed gets
        // neither.
        if (push->isDown())
            option.state |= QStyle::State_Sunken;
        else if (!push->isFlat())
            option.state |= QStyle::State_Raised;
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        textRect = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The caption moves with the pressed button by the distance the style itself uses.
        if (push->isDown())
            textRect.translate(style->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, button),
                               style->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, button));
        flags |= Qt::AlignCenter;
    } else {
        const bool radio = qobject_cast<QRadioButton *>(button) != nullptr;
        if (button->isDown())
            option.state |= QStyle::State_Sunken;
        // A check box has a third, partly checked state, which isChecked() cannot tell from
        // checked; a radio button has two.
        if (auto *box = qobject_cast<QCheckBox *>(button))
            option.state |= box->checkState() == Qt::Checked         ? QStyle::State_On
                            : box->checkState() == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                        : QStyle::State_Off;
        else
            option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
        const QRect indicator =
            style->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option,
                                  button);
        // The copy has its rectangle narrowed to the box, while `option` keeps the whole control
        // for the spacing query below.
        QStyleOptionButton box = option;
        box.rect = indicator;
        painter.drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, box);
        const int gap = style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing,
                                           &option, button);
        // The caption takes the room beside the box, on the box's other side.
        textRect = button->rect();
        // QRect::right() is the last pixel inside, hence the extra 1. A box 13 wide at 0 has
        // right() 12; with a gap of 6 the caption starts at 19, which leaves pixels 13 to 18 free.
        // The right-to-left case mirrors this from the box's left edge.
        if (button->layoutDirection() == Qt::RightToLeft)
            textRect.setRight(indicator.left() - gap - 1);
        else
            textRect.setLeft(indicator.right() + gap + 1);
        flags |= Qt::AlignVCenter |
                 (button->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
    painter.setFont(button->font());
    // An enabled button uses the Active colour even in an inactive window, which makes no
    // difference because applyLook gives both groups the same text colour.
    painter.setPen(button->palette().color(button->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                           push ? QPalette::ButtonText : QPalette::WindowText));
    painter.drawText(textRect, flags, button->text());
    return true;
}

void TButtonControl::SetAlignment(TAlignment alignment)
{
    // Left-justified means the caption is on the left and the box on the right. Turning the layout
    // direction achieves that in Qt's own painting as well as in paintWrapped, which reads the
    // direction back.
    m_alignment = alignment;
    // The box stands on the side away from the caption.
    widget()->setLayoutDirection(alignment == TAlignment::taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

// ------------------------------------------------------- the input chain

void TabOrderedInput::SetTOrder(int order)
{
    // The same number is stored as the control's TabOrder, so the later of two calls to SetTOrder
    // and SetTabOrder decides what TabOrder holds. A control without a parent is fine here,
    // because the chain update returns on null.
    m_tOrder = order;
    m_control.SetTabOrder(order);
    UpdateInputTabChain(m_control.widget()->parentWidget());
}

void objtable::addTOrder(PropertyTable &t)
{
    t.integer("TOrder", [](const QObject *o) { return dynamic_cast<const TabOrderedInput *>(o)->TOrder(); },
              [](QObject *o, int v) { dynamic_cast<TabOrderedInput *>(o)->SetTOrder(v); });
}

void UpdateInputTabChain(QWidget *page)
{
    struct InputOrder {
        int order;
        QWidget *widget;
    };
    QList<InputOrder> inputs;
    if (!page)
        return;
    for (QObject *child : page->children()) {
        const auto *input = dynamic_cast<const TabOrderedInput *>(child);
        // Both casts must succeed: the child has to be an input of the chain and a widget that can
        // take the focus.
        if (auto *w = qobject_cast<QWidget *>(child); input && w)
            inputs.append({input->TOrder(), w});
    }
    // The sort is stable, so inputs with equal numbers keep their order among the page's children:
    // A, B and C with orders 2, 1 and 1 end as B, C, A.
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const InputOrder &a, const InputOrder &b) { return a.order < b.order; });
    // Each input is linked behind the one before it, first B to C and then C to A in that example.
    // Going from front to back matters, as each call moves the second widget behind the first.
    // With fewer than two inputs the loop does nothing.
    for (qsizetype i = 1; i < inputs.size(); ++i)
        QWidget::setTabOrder(inputs[i - 1].widget, inputs[i].widget);
}

// ------------------------------------------------------------- TButton

TButton::TButton(QWidget *parent) : QPushButton(parent), TButtonControl(this, QPalette::ButtonText, QPalette::NoRole)
{
    setGeometry(0, 0, 75, 25);
    // The Enter key is handled by eventFilter and the kept Default value, so Qt's own automatic
    // default button in dialogs is switched off.
    setAutoDefault(false);
    applyLook();
}

bool TButton::event(QEvent *event)
{
    // Show is included because the page may have become a window of its own since the button was
    // put on it, and the button gets no ParentChange for that.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        watchPage();
    // Qt's handler is handed over as a callable, and followingEvent's result becomes the result of
    // the event. The other controls do the same with their own Qt base.
    return followingEvent(event, [this, event] { return QPushButton::event(event); });
}

void TButton::paintEvent(QPaintEvent *event)
{
    if (!paintWrapped(event))
        QPushButton::paintEvent(event);
}

void TButton::watchPage()
{
    // Only a page window of its own hands the Enter key on. A design
    // surface is no window, and there every event of the page, one for
    // each of its thousands of children made or shown, would pass through
    // the filter of every button on it.
    QWidget *page = parentWidget();
    if (page && !page->isWindow())
        page = nullptr;
    // An unchanged page needs no work; installing the filter again would move it in front of those
    // of the other buttons.
    if (page == m_page)
        return;
    // The old page is let go before the new one is watched, so the button filters one page at a
    // time.
    if (m_page)
        m_page->removeEventFilter(this);
    m_page = page;
    if (page)
        page->installEventFilter(this);
}

bool TButton::eventFilter(QObject *watched, QEvent *event)
{
    // The Enter key reaches the page when no control before it took it:
    // an edit, a box or a push button that is not the default lets it
    // through. Only a page window of its own: on a design surface the
    // keys belong to the designer.
    if (watched != m_page || event->type() != QEvent::KeyPress || !kept.Default || !m_page->isWindow() ||
        !isVisible() || !isEnabled())
        return QPushButton::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the number pad carries KeypadModifier, so that one is allowed. With Shift, Ctrl or
    // Alt held, the key passes on untouched.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QPushButton::eventFilter(watched, event);
    // An enabled push button that has the focus in this window goes before the default one: with
    // the focus on a Cancel button, Enter clicks Cancel and not this button.
    auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
    QPushButton *pressed = focused && focused != this && focused->window() == m_page && focused->isEnabled()
                               ? focused
                               : static_cast<QPushButton *>(this);
    pressed->click();
    // Returning true ends the event. If several buttons on a page are marked Default, the one
    // whose filter was installed last sees the key first, and the others do not get it.
    return true;
}

// --------------------------------------------------------------- TEdit

namespace {
// A letter whose capital form is longer stays as it is: "ß" is kept, where QString::toUpper would
// make "SS" of it.
QString withCharCase(QString text, TEditCharCase charCase)
{
    // Character by character, so that the text keeps its length.
    if (charCase == TEditCharCase::ecUpperCase)
        for (QChar &c : text)
            c = c.toUpper();
    else if (charCase == TEditCharCase::ecLowerCase)
        for (QChar &c : text)
            c = c.toLower();
    return text;
}

// Turns typed and pasted text into the edit's character case.
class CharCaseValidator : public QValidator {
public:
    CharCaseValidator(TEditCharCase charCase, QObject *parent) : QValidator(parent), m_charCase(charCase) {}
    // Rewrites the input in place and accepts everything, so no typed character is refused. The
    // cursor position needs no change because the length stays the same.
    State validate(QString &input, int &) const override
    {
        input = withCharCase(input, m_charCase);
        return Acceptable;
    }

private:
    TEditCharCase m_charCase;
};

// Answers each edit's own password character.
class PasswordCharStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // An edit without a password character, and any widget that is no TEdit, gets the answer
        // of the underlying style.
        if (hint == SH_LineEdit_PasswordCharacter)
            if (const auto *edit = qobject_cast<const TEdit *>(widget); edit && !edit->PasswordChar().isNull())
                return edit->PasswordChar().unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style serves all edits, which works because styleHint asks the widget it is called for.
// QWidget::setStyle takes no ownership, so the application is made its parent; the QPointer
// becomes null when the style is deleted, and the next call makes a new one.
QStyle *passwordCharStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        // A proxy style takes ownership of its base style, so it gets a fresh one of the same name
        // and not the application's own object.
        style = new PasswordCharStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

// The longest text typing may make when the edit has no limit of its own.
constexpr int kEditTextLimit = 32767;
} // namespace

TEdit::TEdit(QWidget *parent) : QLineEdit(parent), WinControl(this, QPalette::Text, QPalette::Base)
{
    setGeometry(0, 0, 121, 21);
    // The same colour is the default in the property table, so an untouched edit has no Color to
    // store.
    SetColor(Colors::clWindow);
    // The limit depends on the length of the text, so it is worked out again after each change,
    // typed or set.
    connect(this, &QLineEdit::textChanged, this, [this] { updateLimit(); });
    applyLook();
}

void TEdit::SetText(const QString &text)
{
    const QString t = withCharCase(text, m_charCase);
    // QLineEdit cuts a text that is longer than its maximum, so the maximum is raised first. With
    // a limit of 5 and a text of 8 characters it becomes 8 and the text stays whole.
    QLineEdit::setMaxLength(std::max(int(t.size()), QLineEdit::maxLength()));
    setText(t);
    // Setting the text that is already there sends no textChanged, so the limit is also brought up
    // to date directly.
    updateLimit();
}

void TEdit::SetMaxLength(int length)
{
    // A negative length becomes 0, which means no limit of the edit's own.
    m_maxLength = std::max(0, length);
    updateLimit();
}

void TEdit::updateLimit()
{
    // Typing stops at the limit; a longer text set from outside stays whole.
    const int limit = m_maxLength > 0 ? m_maxLength : kEditTextLimit;
    // The maximum is not set below the present length, as that would cut the text. With a limit of
    // 5 and 8 characters it is 8; after two are deleted it is 6, so an overlong text can shrink
    // but not grow back.
    QLineEdit::setMaxLength(std::max(limit, int(text().size())));
}

void TEdit::SetPasswordChar(QChar c)
{
    // The character is stored before the style is touched, because the style reads it from the
    // edit when asked.
    m_passwordChar = c;
    if (!c.isNull()) {
        // Setting the style makes the edit ask for its character. An edit that already has the
        // shared style gets the StyleChange event by hand, or a second character would not show.
        if (style() != passwordCharStyle()) {
            setStyle(passwordCharStyle());
        } else {
            QEvent changed(QEvent::StyleChange); // the edit asks its style again
            QCoreApplication::sendEvent(this, &changed);
        }
    }
    setEchoMode(c.isNull() ? Normal : Password);
}

void TEdit::SetCharCase(TEditCharCase charCase)
{
    m_charCase = charCase;
    // The old validator is deleted after the edit has let go of it. On the first call it is null,
    // and deleting null does nothing.
    const QValidator *old = validator();
    setValidator(charCase == TEditCharCase::ecNormal ? nullptr : new CharCaseValidator(charCase, this));
    delete old;
    // The present text is passed through SetText to take on the new case. Going back to ecNormal
    // does not restore letters that were changed before.
    SetText(text());
}

bool TEdit::event(QEvent *event)
{
    return followingEvent(event, [this, event] { return QLineEdit::event(event); });
}

// --------------------------------------------------------- TCustomMemo

TCustomMemo::TCustomMemo(QWidget *parent, bool hideScrollBars)
    : QTextEdit(parent), WinControl(this, QPalette::Text, QPalette::Base), m_hideScrollBars(hideScrollBars)
{
    setGeometry(0, 0, 185, 89);
    SetColor(Colors::clWindow);
    // Qt shows scroll bars when needed unless told otherwise, so ssNone has to be applied and not
    // just assumed.
    SetScrollBars(TScrollStyle::ssNone);
    applyLook();
}

QStringList TCustomMemo::Lines() const
{
    const QString text = toPlainText();
    if (text.isEmpty())
        return {};
    // The last line's break leaves an empty piece behind it, which is no line: "a\nb\n" splits
    // into "a", "b" and "" and gives two lines. A text without a final break gives the same two.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TCustomMemo::SetLines(const QStringList &lines)
{
    // The final break keeps a list with one empty line, stored as "\n", apart from an empty list,
    // stored as no text. It also lets a last empty line survive Lines(): "a" and "" become "a\n\n"
    // and come back as two lines.
    setPlainText(lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QString TCustomMemo::LinesText() const
{
    QString text;
    // Each line ends with CR LF, the last one too: "ab" and "c" give seven characters. No lines
    // give an empty text.
    for (const QString &line : Lines())
        text += line + QStringLiteral("\r\n");
    return text;
}

void TCustomMemo::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    // The present option is taken as the base, so the other settings in it, such as the wrap mode,
    // are kept.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment == TAlignment::taCenter         ? Qt::AlignHCenter
                        : alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                  : Qt::AlignLeft);
    document()->setDefaultTextOption(option);
}

void TCustomMemo::SetScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    // A selected bar is shown all the time, or just when the text needs it for controls made with
    // `hideScrollBars`. A direction that is not selected is always off.
    const Qt::ScrollBarPolicy on = m_hideScrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    const bool horizontal = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
    const bool vertical = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? on : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? on : Qt::ScrollBarAlwaysOff);
}

TBorderStyle TCustomMemo::BorderStyle() const
{
    // The frame itself holds the style. Any shape other than NoFrame reads as bsSingle, so no
    // separate value can drift from what is shown.
    return frameShape() == QFrame::NoFrame ? TBorderStyle::bsNone : TBorderStyle::bsSingle;
}

void TCustomMemo::SetBorderStyle(TBorderStyle style)
{
    setFrameStyle(style == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel | QFrame::Sunken);
}

bool TCustomMemo::event(QEvent *event)
{
    return followingEvent(event, [this, event] { return QTextEdit::event(event); });
}

TMemo::TMemo(QWidget *parent) : TCustomMemo(parent, false)
{
    // Text pasted into a memo loses its formatting; the rich edit keeps Qt's default and accepts
    // it.
    setAcceptRichText(false);
}

TRichEdit::TRichEdit(QWidget *parent) : TCustomMemo(parent, true)
{
    // The margin around the text shows the control's colour.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TRichEdit::SetBorderWidth(int width)
{
    // The width is kept as given, so it is stored again unchanged, while the margin is limited: -3
    // gives a margin of 0 and 5000 one of 4096.
    kept.BorderWidth = width;
    // A margin wider than the control leaves the text no room, nothing
    // worse; a negative one is none.
    const int margin = std::clamp(width, 0, 4096);
    setViewportMargins(margin, margin, margin, margin);
}

// ----------------------------------------------- check box, radio button

TCheckBox::TCheckBox(QWidget *parent) : QCheckBox(parent), TButtonControl(this, QPalette::WindowText, QPalette::Window)
{
    setGeometry(0, 0, 97, 17);
    SetAlignment(TAlignment::taRightJustify);
    applyLook();
}

TCheckBoxState TCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked:
        return TCheckBoxState::cbChecked;
    case Qt::PartiallyChecked:
        return TCheckBoxState::cbGrayed;
    default:
        return TCheckBoxState::cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState state)
{
    // The third state can be set even when AllowGrayed is off; that switch affects clicks alone.
    setCheckState(state == TCheckBoxState::cbChecked  ? Qt::Checked
                  : state == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
}

// Qt calls this on a click. With AllowGrayed the round is unchecked, grayed, checked, unchecked;
// without it grayed is skipped. A box that was set to grayed from outside goes to checked either
// way.
void TCheckBox::nextCheckState()
{
    switch (State()) {
    case TCheckBoxState::cbUnchecked:
        SetState(m_allowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
        break;
    case TCheckBoxState::cbChecked:
        SetState(TCheckBoxState::cbUnchecked);
        break;
    case TCheckBoxState::cbGrayed:
        SetState(TCheckBoxState::cbChecked);
        break;
    }
}

bool TCheckBox::event(QEvent *event)
{
    return followingEvent(event, [this, event] { return QCheckBox::event(event); });
}

void TCheckBox::paintEvent(QPaintEvent *event)
{
    if (!paintWrapped(event))
        QCheckBox::paintEvent(event);
}

TRadioButton::TRadioButton(QWidget *parent)
    : QRadioButton(parent), TButtonControl(this, QPalette::WindowText, QPalette::Window)
{
    setGeometry(0, 0, 113, 17);
    // Qt's own exclusivity reaches radio buttons anywhere below the parent;
    // these clear their siblings only.
    setAutoExclusive(false);
    // Reacts to being ticked by a click or by code. Clearing a sibling sends it toggled(false),
    // which does nothing here, so the calls do not go round in circles.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            clearSiblings();
    });
    SetAlignment(TAlignment::taRightJustify);
    applyLook();
}

void TRadioButton::clearSiblings()
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    // children() holds direct children, so radio buttons inside a nested panel form a group of
    // their own.
    for (QObject *child : parent->children())
        if (auto *sibling = qobject_cast<TRadioButton *>(child); sibling && sibling != this)
            sibling->setChecked(false);
}

void TRadioButton::nextCheckState()
{
    // A click ticks the button; it never clears it.
    setChecked(true);
}

bool TRadioButton::event(QEvent *event)
{
    return followingEvent(event, [this, event] { return QRadioButton::event(event); });
}

void TRadioButton::paintEvent(QPaintEvent *event)
{
    if (!paintWrapped(event))
        QRadioButton::paintEvent(event);
}

// ------------------------------------------------------ property tables

namespace {
// WinControl is not a QObject, so it is reached by a dynamic_cast. The table entries use the
// result directly and therefore suit classes that derive from WinControl.
const WinControl *win(const QObject *o) { return dynamic_cast<const WinControl *>(o); }
WinControl *win(QObject *o) { return dynamic_cast<WinControl *>(o); }

const QList<QByteArray> &leftRightIdentifiers()
{
    // Taking the first two names keeps their positions, so the numbers still match TAlignment
    // while centred is not offered.
    static const QList<QByteArray> ids = alignmentIdentifiers().mid(0, 2);
    return ids;
}

void addTabOrder(PropertyTable &t)
{
    // A place taken from the parent is 0 or more and so differs from the default -1; the first
    // control's 0 is stored as well.
    t.integer("TabOrder", [](const QObject *o) { return win(o)->TabOrder(); },
              [](QObject *o, int v) { win(o)->SetTabOrder(v); })
        .withDefault(-1);
    t.boolean("TabStop", [](const QObject *o) { return win(o)->TabStop(); },
              [](QObject *o, bool v) { win(o)->SetTabStop(v); })
        .withDefault(true);
}

// The control's own colour, written while it does not take its parent's
// and differs from `color`.
void addColor(PropertyTable &t, TColor color)
{
    t.color("Color", [](const QObject *o) { return int(win(o)->Color()); },
            [](QObject *o, int v) { win(o)->SetColor(v); })
        .withDefault(int(color))
        .storedWhen([](const QObject *o) { return !win(o)->ParentColor(); });
}

void addParentColor(PropertyTable &t, bool parentColor)
{
    // Goes through the setter that applies the look, so a value read from a project shows at once.
    t.boolean("ParentColor", [](const QObject *o) { return win(o)->ParentColor(); },
              [](QObject *o, bool v) { win(o)->SetParentColorAndApply(v); })
        .withDefault(parentColor);
}

// A kept switch or number of a single kind of control, with its default.
template <bool KeptValues::*M> void addKeptSwitch(PropertyTable &t, const char *name, bool byDefault)
{
    // The member is a template argument, so one pair of lambdas serves any switch in `kept`
    // without capturing anything.
    t.boolean(
         name, [](const QObject *o) { return win(o)->kept.*M; }, [](QObject *o, bool v) { win(o)->kept.*M = v; })
        .withDefault(byDefault);
}

template <int KeptValues::*M> void addKeptNumber(PropertyTable &t, const char *name, int byDefault)
{
    t.integer(
         name, [](const QObject *o) { return win(o)->kept.*M; }, [](QObject *o, int v) { win(o)->kept.*M = v; })
        .withDefault(byDefault);
}

// The multi-line controls' table; the rich edit also has a BorderWidth.
template <class C> PropertyTable memoTable(bool borderWidth)
{
    // The order of these calls is the order of the properties in the stored text, so a new entry
    // has to go in its place and not simply at the end. That is also why the shared properties are
    // added in several short groups.
    PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
    objtable::add(t, {"Align"});
    t.enumeration<&C::Alignment, &C::SetAlignment>("Alignment", alignmentIdentifiers())
        .withDefault(TAlignment::taLeftJustify);
    objtable::add(t, {"Anchors", "BiDiMode"});
    t.enumeration<&C::BorderStyle, &C::SetBorderStyle>("BorderStyle", controlBorderStyleIdentifiers())
        .withDefault(TBorderStyle::bsSingle);
    if (borderWidth)
        t.integer("BorderWidth", [](const QObject *o) { return win(o)->kept.BorderWidth; },
                  [](QObject *o, int v) {
                      // For a rich edit the number must also change the margin around the text,
                      // which SetBorderWidth does besides keeping the value.
                      if (auto *rich = qobject_cast<TRichEdit *>(o))
                          rich->SetBorderWidth(v);
                      else
                          win(o)->kept.BorderWidth = v;
                  })
            .withDefault(0);
    addColor(t, Colors::clWindow);
    objtable::add(t, {"Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font"});
    t.stringList<&C::Lines, &C::SetLines>("Lines");
    objtable::add(t, {"ParentBiDiMode"});
    addParentColor(t, false);
    objtable::add(t, {"ParentCtl3D", "ParentFont", "ParentShowHint"});
    t.boolean("ReadOnly", [](const QObject *o) { return static_cast<const C *>(o)->isReadOnly(); },
              [](QObject *o, bool v) { static_cast<C *>(o)->setReadOnly(v); })
        .withDefault(false);
    t.enumeration<&C::ScrollBars, &C::SetScrollBars>("ScrollBars", scrollStyleIdentifiers())
        .withDefault(TScrollStyle::ssNone);
    objtable::add(t, {"ShowHint"});
    addTabOrder(t);
    objtable::add(t, {"Visible"});
    t.boolean<&C::WordWrap, &C::SetWordWrap>("WordWrap").withDefault(true);
    return t;
}

const TButtonControl *buttonControl(const QObject *o) { return dynamic_cast<const TButtonControl *>(o); }
TButtonControl *buttonControl(QObject *o) { return dynamic_cast<TButtonControl *>(o); }

void addCaption(PropertyTable &t)
{
    t.string("Caption", [](const QObject *o) { return buttonControl(o)->Caption(); },
             [](QObject *o, const QString &v) { buttonControl(o)->SetCaption(v); });
}

void addCaptionSide(PropertyTable &t)
{
    // The index is cast straight to TAlignment, which relies on the two names standing in the same
    // order as the enumeration. The default puts the box on the left, as the constructors do.
    t.enumeration(
         "Alignment", leftRightIdentifiers(), [](const QObject *o) { return int(buttonControl(o)->Alignment()); },
         [](QObject *o, int v) { buttonControl(o)->SetAlignment(TAlignment(v)); })
        .withDefault(TAlignment::taRightJustify);
}

// Color .. ShowHint of the check box and the radio button.
void addBoxColorToShowHint(PropertyTable &t)
{
    // ParentColor is on by default for these boxes, and the colour is stored only while it is off,
    // so an untouched box writes neither.
    addColor(t, Colors::clBtnFace);
    objtable::add(t, {"Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
                      "ParentBiDiMode"});
    addParentColor(t, true);
    objtable::add(t, {"ParentCtl3D", "ParentFont", "ParentShowHint", "ShowHint"});
}


} // namespace

const PropertyTable &TButton::properties()
{
    // The table is built on the first call and shared by all buttons; the entries take the object
    // as an argument and hold nothing of it.
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        objtable::add(t, {"Anchors", "BiDiMode"});
        addCaption(t);
        objtable::add(t, {"Constraints"});
        // eventFilter reads this value at each key press, so a change needs no further step.
        addKeptSwitch<&KeptValues::Default>(t, "Default", false);
        objtable::add(t, {"DragCursor", "DragKind", "DragMode", "Enabled", "Font", "ParentBiDiMode", "ParentFont",
                          "ParentShowHint", "ShowHint"});
        addTabOrder(t);
        objtable::add(t, {"Visible"});
        // Stored under the name "WordWrap" but kept as CaptionWordWrap, which paintWrapped looks
        // at on each paint.
        addKeptSwitch<&KeptValues::CaptionWordWrap>(t, "WordWrap", false);
        return t;
    }();
    return table;
}

const PropertyTable &TEdit::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        objtable::add(t, {"Anchors"});
        addKeptSwitch<&KeptValues::EditAutoSize>(t, "AutoSize", true);
        objtable::add(t, {"BiDiMode"});
        t.enumeration<&TEdit::BorderStyle, &TEdit::SetBorderStyle>("BorderStyle", controlBorderStyleIdentifiers())
            .withDefault(TBorderStyle::bsSingle);
        t.enumeration<&TEdit::CharCase, &TEdit::SetCharCase>("CharCase", charCaseIdentifiers())
            .withDefault(TEditCharCase::ecNormal);
        addColor(t, Colors::clWindow);
        objtable::add(t, {"Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font"});
        t.integer<&TEdit::MaxLength, &TEdit::SetMaxLength>("MaxLength").withDefault(0);
        objtable::add(t, {"ParentBiDiMode"});
        addParentColor(t, false);
        objtable::add(t, {"ParentCtl3D", "ParentFont", "ParentShowHint"});
        // A character, stored as a string of one; #0 (none) is not written.
        t.string(
            "PasswordChar",
            [](const QObject *o) {
                // No character is given as an empty string, and an empty string read back clears
                // it. Of a longer string the first character counts.
                const QChar c = static_cast<const TEdit *>(o)->PasswordChar();
                return c.isNull() ? QString() : QString(c);
            },
            [](QObject *o, const QString &v) { static_cast<TEdit *>(o)->SetPasswordChar(v.isEmpty() ? QChar() : v[0]); });
        t.boolean("ReadOnly", [](const QObject *o) { return static_cast<const TEdit *>(o)->isReadOnly(); },
                  [](QObject *o, bool v) { static_cast<TEdit *>(o)->setReadOnly(v); })
            .withDefault(false);
        objtable::add(t, {"ShowHint"});
        addTabOrder(t);
        // Text stands behind CharCase and MaxLength. Set in this order, it takes on the case and
        // is not cut: with MaxLength 3, "Hello" keeps its five letters.
        t.string<&TEdit::Text, &TEdit::SetText>("Text");
        objtable::add(t, {"Visible"});
        return t;
    }();
    return table;
}

const PropertyTable &TMemo::properties()
{
    static const PropertyTable table = memoTable<TMemo>(false);
    return table;
}

const PropertyTable &TRichEdit::properties()
{
    static const PropertyTable table = memoTable<TRichEdit>(true);
    return table;
}

const PropertyTable &TCheckBox::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        addCaptionSide(t);
        t.boolean<&TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed>("AllowGrayed").withDefault(false);
        objtable::add(t, {"Anchors", "BiDiMode"});
        addCaption(t);
        // Read from text, never written: State holds it.
        t.boolean<&TCheckBox::Checked, &TCheckBox::SetChecked>("Checked").storedWhen([](const QObject *) {
            return false;
        });
        addBoxColorToShowHint(t);
        t.enumeration<&TCheckBox::State, &TCheckBox::SetState>("State", {"cbUnchecked", "cbChecked", "cbGrayed"})
            .withDefault(TCheckBoxState::cbUnchecked);
        addTabOrder(t);
        objtable::add(t, {"Visible"});
        addKeptSwitch<&KeptValues::CaptionWordWrap>(t, "WordWrap", false);
        return t;
    }();
    return table;
}

const PropertyTable &TRadioButton::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        addCaptionSide(t);
        objtable::add(t, {"Anchors", "BiDiMode"});
        addCaption(t);
        // A radio button has no State entry, so here Checked itself is stored, when it is true.
        // Setting it clears the siblings through the toggled signal.
        t.boolean<&TRadioButton::Checked, &TRadioButton::SetChecked>("Checked").withDefault(false);
        addBoxColorToShowHint(t);
        addTabOrder(t);
        objtable::add(t, {"Visible"});
        addKeptSwitch<&KeptValues::CaptionWordWrap>(t, "WordWrap", false);
        return t;
    }();
    return table;
}

const ClassInfo &TButtonClass() { return controlClassInfo<TButton>("TButton", nullptr); }
const ClassInfo &TEditClass() { return controlClassInfo<TEdit>("TEdit", nullptr); }
const ClassInfo &TMemoClass() { return controlClassInfo<TMemo>("TMemo", nullptr); }
const ClassInfo &TRichEditClass() { return controlClassInfo<TRichEdit>("TRichEdit", nullptr); }
const ClassInfo &TCheckBoxClass() { return controlClassInfo<TCheckBox>("TCheckBox", nullptr); }
const ClassInfo &TRadioButtonClass() { return controlClassInfo<TRadioButton>("TRadioButton", nullptr); }
