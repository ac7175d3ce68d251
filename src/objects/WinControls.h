#pragma once
// The plain windowed controls that the page objects build on: push button,
// single-line edit, memo, check box, radio button and rich edit, each on
// its Qt widget with the stored properties of an ordinary control of its
// kind, in their stored order after objtable::controlBase(), with their
// declared defaults.
//
// TabOrder is a stored number. A control without one (-1) takes the end of
// its page's list of windowed controls when it is placed on a page, so a
// new control is reached last by the Tab key; a control read from text
// keeps the number the text gave. The Qt focus chain of a page's inputs (edits, check boxes,
// radio buttons) follows their TOrder values: see TabOrderedInput.
#include "objects/PageObject.h"
#include "storage/ValueText.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

struct ClassInfo;

// What every windowed control adds to a page object: its tab order and tab
// stop, the colours and font applied to its widget, and the mouse-enter and
// mouse-leave events raised after the widget's own handling.
class WinControl : public PageObject {
public:
    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order) { m_tabOrder = order; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool on);
    // Sets the switch and brings the look up to date.
    void SetParentColorAndApply(bool on);

protected:
    // `textRole` takes the font colour; `backRole` the control's colour,
    // when it has its own (QPalette::NoRole: the control has none).
    WinControl(QWidget *self, QPalette::ColorRole textRole, QPalette::ColorRole backRole);
    void colorChanged() override { applyLook(); }
    void fontChanged() override { applyLook(); }
    void applyLook();
    // Each control's event() runs its widget's own handling through this,
    // which then follows the event; DeferredDelete, which deletes the
    // widget, is only passed on.
    template <class Handle> bool followingEvent(QEvent *event, Handle handle)
    {
        if (event->type() == QEvent::DeferredDelete)
            return handle();
        const bool handled = handle();
        followEvent(event);
        return handled;
    }

private:
    void followEvent(QEvent *event);
    void takeTabOrderFromParent();
    QPalette::ColorRole m_textRole;
    QPalette::ColorRole m_backRole;
    int m_tabOrder = -1;
    bool m_tabStop = true;
};

// An input of a page whose stored TOrder is its place in the page's tab
// order: edits, check boxes and radio buttons.
class TabOrderedInput {
public:
    virtual ~TabOrderedInput() = default;
    int TOrder() const { return m_tOrder; }
    // Stores the value, makes it the control's TabOrder and puts the page's
    // inputs back in TOrder order.
    void SetTOrder(int order);

protected:
    explicit TabOrderedInput(WinControl &control) : m_control(control) {}

private:
    WinControl &m_control;
    int m_tOrder = 0;
};

namespace objtable {
// "TOrder" of a TabOrderedInput, without a declared default.
void addTOrder(PropertyTable &table);
} // namespace objtable

// Chains the page's inputs (its direct children that are TabOrderedInput)
// in the order of their TOrder values; equal values keep the order of the
// children. Other widgets keep their place in the focus chain.
void UpdateInputTabChain(QWidget *page);

// The captioned controls: push button, check box and radio button.
class TButtonControl : public WinControl {
public:
    QString Caption() const;
    void SetCaption(const QString &caption);
    // Check boxes and radio buttons: taRightJustify puts the caption right
    // of the box, taLeftJustify left of it.
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

protected:
    TButtonControl(QAbstractButton *self, QPalette::ColorRole textRole, QPalette::ColorRole backRole);
    // With the caption's WordWrap on: the control drawn without its text,
    // then the caption wrapped within `textRect`, as a multi-line control
    // caption is drawn (a push button's centred both ways, a box's beside
    // the box, centred in its height). Returns false when the caption does
    // not wrap and the widget draws itself.
    bool paintWrapped(QPaintEvent *event);

private:
    TAlignment m_alignment = TAlignment::taRightJustify;
};

// A push button. With its Default switch on, the Enter key on its page
// presses it (as a click does) unless the focus is on another push button,
// which Enter then presses instead.
class TButton : public QPushButton, public TButtonControl {
    Q_OBJECT
public:
    explicit TButton(QWidget *parent = nullptr);
    static const PropertyTable &properties();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Watches the page window it stands on for the Enter key.
    void watchPage();
    QPointer<QWidget> m_page;
};

class TEdit : public QLineEdit, public WinControl {
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);
    static const PropertyTable &properties();

    QString Text() const { return text(); }
    // Applies the character case; the text is kept whole even when it is
    // longer than MaxLength, which only limits typing.
    void SetText(const QString &text);
    // 0: no limit of our own.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    // A null character shows the text as it is.
    QChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(QChar c);
    TEditCharCase CharCase() const { return m_charCase; }
    // Also converts the current text.
    void SetCharCase(TEditCharCase charCase);
    TBorderStyle BorderStyle() const { return hasFrame() ? TBorderStyle::bsSingle : TBorderStyle::bsNone; }
    void SetBorderStyle(TBorderStyle style) { setFrame(style == TBorderStyle::bsSingle); }

protected:
    bool event(QEvent *event) override;

private:
    void updateLimit();
    int m_maxLength = 0;
    QChar m_passwordChar;
    TEditCharCase m_charCase = TEditCharCase::ecNormal;
};

// The multi-line base of the memo and the rich edit.
class TCustomMemo : public QTextEdit, public WinControl {
    Q_OBJECT
public:
    // The paragraphs as lines; a last line break adds no line.
    QStringList Lines() const;
    // The text shown becomes the lines, each ended by a line break.
    void SetLines(const QStringList &lines);
    // The lines, each followed by CR LF.
    QString LinesText() const;
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool on) { setLineWrapMode(on ? WidgetWidth : NoWrap); }
    TBorderStyle BorderStyle() const;
    void SetBorderStyle(TBorderStyle style);

protected:
    // Rich edits hide a scroll bar that has nothing to scroll; memos show
    // the bars they have all the time.
    TCustomMemo(QWidget *parent, bool hideScrollBars);
    bool event(QEvent *event) override;

private:
    TAlignment m_alignment = TAlignment::taLeftJustify;
    TScrollStyle m_scrollBars = TScrollStyle::ssNone;
    bool m_hideScrollBars;
};

class TMemo : public TCustomMemo {
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);
    static const PropertyTable &properties();
};

class TRichEdit : public TCustomMemo {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget *parent = nullptr);
    static const PropertyTable &properties();

    // The margin in pixels between the control's frame and its text, in
    // the control's colour.
    int BorderWidth() const { return kept.BorderWidth; }
    void SetBorderWidth(int width);
};

enum class TCheckBoxState : int { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public QCheckBox, public TButtonControl {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget *parent = nullptr);
    static const PropertyTable &properties();

    // Ticked, not grayed.
    bool Checked() const { return checkState() == Qt::Checked; }
    void SetChecked(bool on) { setCheckState(on ? Qt::Checked : Qt::Unchecked); }
    // Any state can be set; a click leads to the grayed state only while
    // AllowGrayed is on.
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool on) { m_allowGrayed = on; }

protected:
    bool event(QEvent *event) override;
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_allowGrayed = false;
};

class TRadioButton : public QRadioButton, public TButtonControl {
    Q_OBJECT
public:
    explicit TRadioButton(QWidget *parent = nullptr);
    static const PropertyTable &properties();

    bool Checked() const { return isChecked(); }
    // Ticking, by a click too, clears the radio buttons with the same parent.
    void SetChecked(bool on) { setChecked(on); }

protected:
    bool event(QEvent *event) override;
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void clearSiblings();
};

// The registered classes of the bases; each is its own root.
const ClassInfo &TButtonClass();
const ClassInfo &TEditClass();
const ClassInfo &TMemoClass();
const ClassInfo &TRichEditClass();
const ClassInfo &TCheckBoxClass();
const ClassInfo &TRadioButtonClass();
