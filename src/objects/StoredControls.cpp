/*
 * Finds the stored-text rules of an object by comparing its class name, then those of its parent
 * classes, with the tags of one fixed table. The nearest class with an entry decides. The table is
 * built on first use and does not change afterwards, so the pointers handed out stay valid.
 */
#include "objects/StoredControls.h"

#include "storage/PropertyTable.h"

#include <QObject>
#include <QString>

namespace {

using T = StoredControl::Text;
using L = StoredControl::NameList;

StoredControl caption(const char *tag, const char *property = "Caption") { return {tag, T::Caption, property}; }
StoredControl lines(const char *tag, const char *property)
{
    StoredControl c{tag, T::Lines, property};
    c.textBack = true;
    c.nameList = L::Text;
    return c;
}

const QList<StoredControl> &table()
{
    static const QList<StoredControl> controls = [] {
        QList<StoredControl> t;
        for (const char *tag : {"TMLabel", "TMALabel", "TMALinkLabel"}) {
            StoredControl c = caption(tag);
            c.captionBack = true;
            c.nameList = L::Text;
            t << c;
        }
        t << caption("TMButton") << caption("TMImageButton") << caption("TMCheckBox") << caption("TMRadioButton")
          << caption("TMEdit", "Text");
        // Rich texts do not go through lines(), since they take neither TextBack nor a name list.
        StoredControl rich{"TMRichTextBox", T::Lines, "Lines.Strings"};
        rich.madeVisible = true;
        StoredControl memo = lines("TMMemo", "Lines.Strings");
        memo.madeVisible = true;
        StoredControl scroll = lines("TMScrollText", "Text.Lines.Strings");
        scroll.designFlag = true;
        t << rich << memo << lines("TMText", "Text.Lines.Strings") << scroll;
        StoredControl image{"TMImage"};
        image.playGif = true;
        image.nameList = L::Image;
        t << image;
        for (const char *tag : {"TMMediaPlayer", "TMSlideShow"}) {
            StoredControl c{tag};
            c.madeVisible = true;
            c.withoutChildren = true;
            c.nameList = L::Media;
            t << c;
        }
        return t;
    }();
    return controls;
}

} // namespace

const StoredControl *storedControlOf(const QObject *object)
{
    // The outer loop walks the classes and the inner one the table, so a class's own entry wins
    // over its parent's whatever the order of the table.
    for (const ClassInfo *c = classOf(object); c; c = c->parent)
        for (const StoredControl &s : table())
            if (c->name == s.tag)
                return &s;
    return nullptr;
}

QByteArray storedClassName(const QObject *object)
{
    if (const ClassInfo *c = classOf(object))
        return c->name;
    return object ? QByteArray(object->metaObject()->className()) : QByteArray();
}

bool isBlankText(const QString &text)
{
    // Tabs and line breaks are below the space and count as blank; a no-break space (U+00A0)
    // counts as text. An empty text is blank.
    for (QChar c : text)
        if (c.unicode() > ' ')
            return false;
    return true;
}
