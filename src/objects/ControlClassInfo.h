#pragma once
// The registered class of a control class C: its stored properties are
// C::properties(), text naming it makes a new C.
#include "storage/PropertyTable.h"

#include <QObject>

template <class C> const ClassInfo &controlClassInfo(const char *name, const ClassInfo *parent)
{
    static const ClassInfo info{name, parent, &C::properties(), []() -> QObject * { return new C; },
                                &C::staticMetaObject};
    return info;
}
