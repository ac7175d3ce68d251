/*
 * Moves a label's caption, enabled flag and hint settings to and from a ProjectHeader, and
 * describes the same values to the property framework. LoadFromHeader and SaveToHeader mirror each
 * other, so a value added to one belongs in the other. The property table reaches the object
 * through the hl casts, and the class record ties that table to a factory.
 */
#include "objects/CustomHintLabel.h"

#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"

TCustomHintLabel::TCustomHintLabel(QWidget *parent) : TLabel(parent)
{
}

void TCustomHintLabel::LoadFromHeader(const ProjectHeader &header)
{
    SetCaption(header.Caption);
    SetEnabled(header.Enabled);
    // Replaces all the hint settings in one assignment, so a value set on the label earlier does
    // not survive a load.
    m_style = HintStyle::fromHeader(header);
}

void TCustomHintLabel::SaveToHeader(ProjectHeader &header) const
{
    header.Caption = Caption();
    // Reads the label's own switch, so a label under a disabled parent is still saved as enabled.
    header.Enabled = Enabled();
    m_style.copyToHeader(header);
}

namespace {
// The cast is unchecked: the table's functions may be given only objects of this class or one
// derived from it.
const TCustomHintLabel *hl(const QObject *o) { return static_cast<const TCustomHintLabel *>(o); }
TCustomHintLabel *hl(QObject *o) { return static_cast<TCustomHintLabel *>(o); }
} // namespace

const PropertyTable &TCustomHintLabel::properties()
{
    // Built once, on the first call, and kept for the program's life, so references to it stay
    // valid.
    static const PropertyTable table = [] {
        // A fresh header supplies the defaults, so table and header cannot drift apart when one
        // changes.
        const ProjectHeader defaults;
        PropertyTable t = PropertyTable::derivedFrom(TLabel::properties());
        // The value travels as the enum's number, so the names must stand in the enum's order.
        // Each withDefault belongs to the property added just before it; HintFont has none.
        t.enumeration(
             "HintDirection", {"hdUpRight", "hdUpLeft", "hdDownRight", "hdDownLeft"},
             [](const QObject *o) { return int(hl(o)->HintDirection()); },
             [](QObject *o, int v) { hl(o)->SetHintDirection(THintDirection(v)); })
            .withDefault(defaults.HintDirection)
            .color(
                "HintColor", [](const QObject *o) { return int(hl(o)->HintColor()); },
                [](QObject *o, int v) { hl(o)->SetHintColor(v); })
            .withDefault(qint64(defaults.HintColor))
            .color(
                "HintBorderColor", [](const QObject *o) { return int(hl(o)->HintBorderColor()); },
                [](QObject *o, int v) { hl(o)->SetHintBorderColor(v); })
            .withDefault(qint64(defaults.HintBorderColor))
            .color(
                "HintShadowColor", [](const QObject *o) { return int(hl(o)->HintShadowColor()); },
                [](QObject *o, int v) { hl(o)->SetHintShadowColor(v); })
            .withDefault(qint64(defaults.HintShadowColor))
            .font(
                "HintFont", [](const QObject *o) { return hl(o)->HintFont(); },
                [](QObject *o, const TFontValue &v) { hl(o)->SetHintFont(v); })
            .integer(
                "HintPauseTime", [](const QObject *o) { return hl(o)->HintPauseTime(); },
                [](QObject *o, int v) { hl(o)->SetHintPauseTime(v); })
            .withDefault(defaults.HintPauseTime)
            .integer(
                "HintHidePauseTime", [](const QObject *o) { return hl(o)->HintHidePauseTime(); },
                [](QObject *o, int v) { hl(o)->SetHintHidePauseTime(v); })
            .withDefault(defaults.HintHidePauseTime)
            .integer(
                "HintShortPauseTime", [](const QObject *o) { return hl(o)->HintShortPauseTime(); },
                [](QObject *o, int v) { hl(o)->SetHintShortPauseTime(v); })
            .withDefault(defaults.HintShortPauseTime);
        return t;
    }();
    return table;
}

const ClassInfo &TCustomHintLabelClass()
{
    // The factory makes a label without a parent, so whoever calls it must take ownership.
    static const ClassInfo info{"TCustomHintLabel", &TLabelClass(), &TCustomHintLabel::properties(),
                                []() -> QObject * { return new TCustomHintLabel; }, &TCustomHintLabel::staticMetaObject};
    return info;
}
