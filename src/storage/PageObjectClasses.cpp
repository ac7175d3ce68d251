// The classes that stored page-object text may name. The objects library
// supplies each class; this list only fixes which names there are and their
// order.
#include "storage/ComponentText.h"

#include "storage/PropertyTable.h"

namespace {
struct ClassList {
    QList<const ClassInfo *> supplied; // per name, null until supplied
    QList<const ClassInfo *> built;
};

ClassList &classList()
{
    static ClassList list{QList<const ClassInfo *>(pageObjectClassNames().size(), nullptr), {}};
    return list;
}
} // namespace

const QList<QByteArray> &pageObjectClassNames()
{
    static const QList<QByteArray> names = {
        "TForm", "TMButton", "TMLabel", "TMImageButton", "TMALabel", "TMALinkLabel",
        "TMImage", "TMRichTextBox", "TMMemo", "TMEdit", "TMRadioButton", "TMText",
        "TMScrollText", "TMAvi", "TMHtml", "TMMediaPlayer", "TMCheckBox", "TMSlideShow",
        "TMPHtml", "TMPFlash", "TMFlash", "TCustomHintLabel", "TMBevel",
    };
    return names;
}

bool providePageObjectClass(const ClassInfo &info)
{
    const qsizetype i = pageObjectClassNames().indexOf(info.name);
    if (i < 0)
        return false;
    classList().supplied[i] = &info;
    return true;
}

void BuildPageObjectClassList() { classList().built = classList().supplied; }

const QList<const ClassInfo *> &TAllComponentClass() { return classList().built; }

void RegisterPageObjectClasses()
{
    for (const ClassInfo *c : classList().built)
        if (c)
            registerClass(*c);
}

void UnregisterPageObjectClasses()
{
    for (const ClassInfo *c : classList().built)
        if (c)
            unregisterClass(c->name);
    classList().built.clear();
}
