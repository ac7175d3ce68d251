/*
 * Fills the word lists that the inspector's pick-list rows offer, and gives access to them by
 * name. build() has to run before the lists hold their words; all() then pairs each list's name
 * with its address. Rows such as the page's style rows store the picked word itself, so the
 * spelling here is also the spelling of the stored value.
 */
#include "inspector/PickLists.h"

#include "platform/Transitions.h"
#include "player/Actions.h"

namespace {
// Widens the literals as Latin-1, so words given here must stay within that range. Their order is
// kept.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    out.reserve(qsizetype(list.size()));
    for (const char *w : list)
        out << QString::fromLatin1(w);
    return out;
}
} // namespace

// Can be called again without doubling entries: the lists are assigned afresh or, where a loop
// appends to them, started anew first.
void PickLists::build()
{
    // The page rows compare a picked word with exactly "True", so changing its spelling or case
    // would make every choice count as false.
    BooleanNames = words({"True", "False"});
    AlignmentNames = words({"Left", "Right", "Center"});
    // "top" is lower case in the list as authors have always seen it.
    TextLayoutNames = words({"top", "Bottom", "Center"});
    ImageDisplayStyleNames = words({"Normal", "AutoSize", "Center", "Stretch"});
    SlideImageStyleNames = words({"Normal", "AutoSize", "Center", "Stretch"});
    BackImageStyleNames = words({"Normal", "Center", "Stretch", "Tile"});
    // Not to be mixed up with GradualStyleNames below, which spells its directions differently:
    // "LeftRight" here, "LeftToRight" there. A page stores the word from this list.
    PageGradualStyleNames = words({"None", "TopBottom", "BottomTop", "RightLeft", "LeftRight", "TopBottomMiddle",
                                   "MiddleTopBottom", "MiddleLeftRight", "LeftRightMiddle", "TopLeftBottomRight",
                                   "BottomRightTopLeft", "BottomLeftTopRight", "TopRightBottomLeft", "RectangleOut",
                                   "RectangleIn", "CircleOut", "CircleIn"});
    PageBorderStyleNames = words({"None", "Single", "Sizeable", "SizeToolWin", "ToolWindow", "SingleNoneIcon",
                                  "SingleMinimizeIcon", "SizeableMinimizeIcon", "SizeableNoneIcon",
                                  "ToolWindowNoneIcon", "SizeToolWinNoneIcon"});
    PageShapeNames = words({"Normal", "ShapeImageNormal", "ShapeImageStretch"});
    CharCaseNames = words({"Normal", "LowerCase", "UpperCase"});
    ScrollBarsNames = words({"None", "Both", "Horizontal", "Vertical"});
    BorderStyleNames = words({"None", "Single"});
    BackGroundModeNames = words({"Center", "Normal", "Stretched", "Tiled"});
    TextureModeNames = words({"Center", "Normal", "Stretched", "Tiled"});
    QualityNames = words({"None", "Normal", "High", "Low"});
    GradualStyleNames = words({"LeftToRight", "RightToLeft", "TopToBottom", "BottomToTop", "CenterToLR", "CenterToTB"});
    ImageButtonLayoutNames = words({"ImageBottom", "ImageLeft", "ImageRight", "ImageTop", "ImageMiddle", "ImageStretch"});
    ImageButtonStyleNames = words({"Default", "Flat", "BorderNone"});
    ButtonTypeNames = words({"Normal", "Ok", "Cancel", "Submit"});
    // The assignment drops earlier entries before the loop appends. The list then holds 20
    // entries, "None" followed by "Sound1" to "Sound19", so a sound's number is also its index.
    SoundNames = QStringList{QStringLiteral("None")};
    for (int i = 1; i <= 19; ++i)
        SoundNames << QStringLiteral("Sound%1").arg(i);
    BrowserStyleNames = words({"WebSite", "File", "Folder"});
    ShowModeNames = words({"Random", "Turn"});
    // The loop below just appends, so without clearing a second build would list each transition
    // twice.
    TransitionNames.clear();
    // Transitions are numbered from 1 up to and including Count, while the list starts at 0:
    // transition 1 is entry 0 and transition Count is the last entry.
    for (int i = 1; i <= transitions::Count; ++i)
        TransitionNames << QString::fromLatin1(transitions::name(i));
    BevelShapeNames = words({"Box", "Frame", "TopLine", "BottomLine", "LeftLine", "RightLine", "Spacer", "Circle",
                             "RoundRect"});
    BevelStyleNames = words({"Lowered", "Raised"});
    FillStyleNames = words({"Solid", "Clear", "BDiagonal", "Cross", "DiagCross", "FDiagonal", "Horizontal", "Vertical",
                            "GradientTopBottom", "GradientBottomTop", "GradientRightLeft", "GradientLeftRight",
                            "GradientTopBottomMiddle", "GradientMiddleTopBottom", "GradientMiddleLeftRight",
                            "GradientLeftRightMiddle"});
    ActionNames = actionNames();
    // Set last, when every list above has been filled.
    built = true;
}

// The pointers lead to this object's own lists, so they stay valid as long as the object does and
// show what a later build() puts there. A new list must be added here by hand as well as in
// build(), or callers going through this table will not see it.
QList<std::pair<const char *, const QStringList *>> PickLists::all() const
{
    return {
        {"BooleanNames", &BooleanNames},
        {"AlignmentNames", &AlignmentNames},
        {"TextLayoutNames", &TextLayoutNames},
        {"ImageDisplayStyleNames", &ImageDisplayStyleNames},
        {"SlideImageStyleNames", &SlideImageStyleNames},
        {"BackImageStyleNames", &BackImageStyleNames},
        {"PageGradualStyleNames", &PageGradualStyleNames},
        {"PageBorderStyleNames", &PageBorderStyleNames},
        {"PageShapeNames", &PageShapeNames},
        {"CharCaseNames", &CharCaseNames},
        {"ScrollBarsNames", &ScrollBarsNames},
        {"BorderStyleNames", &BorderStyleNames},
        {"BackGroundModeNames", &BackGroundModeNames},
        {"TextureModeNames", &TextureModeNames},
        {"QualityNames", &QualityNames},
        {"GradualStyleNames", &GradualStyleNames},
        {"ImageButtonLayoutNames", &ImageButtonLayoutNames},
        {"ImageButtonStyleNames", &ImageButtonStyleNames},
        {"ButtonTypeNames", &ButtonTypeNames},
        {"SoundNames", &SoundNames},
        {"BrowserStyleNames", &BrowserStyleNames},
        {"ShowModeNames", &ShowModeNames},
        {"TransitionNames", &TransitionNames},
        {"BevelShapeNames", &BevelShapeNames},
        {"BevelStyleNames", &BevelStyleNames},
        {"FillStyleNames", &FillStyleNames},
        {"ActionNames", &ActionNames},
    };
}
