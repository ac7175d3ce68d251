#pragma once
// What the windowed page objects share to build their classes: the
// registered class of a control class, and the groups of the common block
// in the order in which these controls store them.
#include "objects/PageObject.h"
#include "storage/PropertyTable.h"

#include <QObject>

// The registered class of a control class C: its stored properties are
// C::properties(), text naming it makes a new C.
template <class C> const ClassInfo &controlClassInfo(const char *name, const ClassInfo *parent)
{
    static const ClassInfo info{name, parent, &C::properties(), []() -> QObject * { return new C; },
                                &C::staticMetaObject};
    return info;
}

namespace objtable {
// The four switches and four names of the sounds.
inline void addSounds(PropertyTable &t)
{
    add(t, {"Sound", "SoundType", "SoundOut", "SoundOutType", "SoundDown", "SoundDownType", "SoundUp", "SoundUpType"});
}
// CommentText, CommentViewer, GraphicComment, GraphicCommentViewer.
inline void addComments(PropertyTable &t)
{
    add(t, {"CommentText", "CommentViewer", "GraphicComment", "GraphicCommentViewer"});
}
inline void addDesignFlags(PropertyTable &t) { add(t, {"DSound", "DDesign", "DColor"}); }
// The click action with its argument (as "Files"), parameters, start folder
// and close flag.
inline void addClick(PropertyTable &t) { add(t, {"ClickAction", "Files", "Parameter", "StartDirectory", "Close"}); }
} // namespace objtable
