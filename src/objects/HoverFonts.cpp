/*
 * Adds the three hover fonts to an object's property table through getters and setters that find
 * the HoverFonts part of a QObject.
 */
#include "objects/HoverFonts.h"

#include "storage/PropertyTable.h"

#include <QObject>

namespace {
// HoverFonts is no QObject, hence the dynamic_cast. It gives null for other objects, so the table
// entries fit only classes that derive from both.
const HoverFonts *fonts(const QObject *o) { return dynamic_cast<const HoverFonts *>(o); }
HoverFonts *fonts(QObject *o) { return dynamic_cast<HoverFonts *>(o); }
} // namespace

void objtable::addHoverFonts(PropertyTable &t)
{
    t.font("FontIn", [](const QObject *o) { return fonts(o)->FontIn(); },
           [](QObject *o, const TFontValue &f) { fonts(o)->SetFontIn(f); });
    t.font("FontOut", [](const QObject *o) { return fonts(o)->FontOut(); },
           [](QObject *o, const TFontValue &f) { fonts(o)->SetFontOut(f); });
    t.font("FontDown", [](const QObject *o) { return fonts(o)->FontDown(); },
           [](QObject *o, const TFontValue &f) { fonts(o)->SetFontDown(f); });
}
