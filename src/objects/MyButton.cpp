#include "objects/MyButton.h"

#include "objects/ControlClassInfo.h"

TMyButton::TMyButton(QWidget *parent) : TButton(parent)
{
    setGeometry(0, 0, 100, 25);
}

void TMyButton::enterEvent(QEnterEvent *event)
{
    TButton::enterEvent(event);
    raiseMouseEnter();
}

void TMyButton::leaveEvent(QEvent *event)
{
    TButton::leaveEvent(event);
    raiseMouseLeave();
}

const PropertyTable &TMyButton::properties()
{
    static const PropertyTable table = [] {
        // Font, Hint and ShowHint are declared again and keep their place.
        PropertyTable t = PropertyTable::derivedFrom(TButton::properties());
        t.font<&TMyButton::FontIn, &TMyButton::SetFontIn>("FontIn")
            .font<&TMyButton::FontOut, &TMyButton::SetFontOut>("FontOut")
            .font<&TMyButton::FontDown, &TMyButton::SetFontDown>("FontDown");
        objtable::add(t, {"Sound", "SoundType", "DSound", "DDesign", "DColor"});
        t.string<&TMyButton::ButtomType, &TMyButton::SetButtomType>("ButtomType");
        objtable::add(t, {"ClickAction", "Files", "Parameter", "StartDirectory", "Close", "SoundOut",
                          "SoundOutType", "SoundDown", "SoundDownType", "SoundUp", "SoundUpType", "CommentText",
                          "CommentViewer", "GraphicComment", "GraphicCommentViewer", "CursorFile",
                          "CommentName"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyButtonClass() { return controlClassInfo<TMyButton>("TMyButton", &TButtonClass()); }
const ClassInfo &TMButtonClass() { return controlClassInfo<TMButton>("TMButton", &TMyButtonClass()); }

QWidget *NewMButton(const QPoint &snappedPoint, QWidget *page)
{
    auto *button = new TMButton;
    placeNewControl(*button, snappedPoint, page);
    button->SetTabStop(false);
    button->SetCaption(QStringLiteral("New Button"));
    showNewControl(*button);
    return button;
}
