#pragma once
// The inspector's shared pick lists: fixed texts offered in the drop-downs
// of its rows. They are built once, when the designer's main window is
// created, and never change afterwards; a row copies the entries of its
// list when the grid is filled.
#include <QStringList>

struct PickLists {
    QStringList BooleanNames;
    QStringList AlignmentNames;
    QStringList TextLayoutNames;
    QStringList ImageDisplayStyleNames;
    QStringList SlideImageStyleNames;
    QStringList BackImageStyleNames;
    QStringList PageGradualStyleNames;
    QStringList PageBorderStyleNames;
    QStringList PageShapeNames;
    QStringList CharCaseNames;
    QStringList ScrollBarsNames;
    QStringList BorderStyleNames;
    QStringList BackGroundModeNames;
    QStringList TextureModeNames;
    QStringList QualityNames;
    QStringList GradualStyleNames;
    QStringList ImageButtonLayoutNames;
    QStringList ImageButtonStyleNames;
    QStringList ButtonTypeNames;
    QStringList SoundNames;
    QStringList BrowserStyleNames;
    QStringList ShowModeNames;
    QStringList TransitionNames;
    QStringList BevelShapeNames;
    QStringList BevelStyleNames;
    QStringList FillStyleNames;
    QStringList ActionNames;

    bool built = false;

    // Fills every list with its entries, in order.
    void build();
    // The lists by their names, in the order above (27 of them).
    QList<std::pair<const char *, const QStringList *>> all() const;
};
