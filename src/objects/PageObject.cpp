/*
 * Keeps the state that page objects share and describes their stored properties as getter and
 * setter pairs in a PropertyTable. A class's table takes its properties from controlBase() and
 * add(), which looks a name up first among the strings, then the switches, then the control
 * properties, then the kept values. The accessors are handed a plain QObject and cast it back to
 * its PageObject or QWidget side, so one table serves many objects. Colour, font, hint display,
 * BiDiMode and Ctl3D each pair with a parent switch: setting the value clears the switch, and the
 * value is stored only while the switch is off.
 */
#include "objects/PageObject.h"
#include "objects/PageSurface.h"

#include "objects/HintManager.h"
#include "platform/Picture.h"
#include "storage/PropertyTable.h"

#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The widget passes itself in as self, which is kept but not owned: the destructor deletes just
// the picture. The picture exists from construction on, so GraphicComment() can return a reference
// without a null check.
PageObject::PageObject(QWidget *self, ObjectLayer layer)
    : m_self(self), m_layer(layer), m_graphicComment(new TPictureValue)
{
}

PageObject::~PageObject()
{
    delete m_graphicComment;
}

void PageObject::SetGraphicComment(const TPictureValue &picture)
{
    // The picture may be our own, since GraphicComment() hands out a reference to it; assigning it
    // to itself is skipped.
    if (&picture != m_graphicComment)
        m_graphicComment->assign(picture);
}

void PageObject::SetCursor(int cursor)
{
    // Records the number for storage and leaves the widget's actual cursor shape alone.
    m_cursor = cursor;
}

void PageObject::SetColor(TColor color)
{
    m_color = color;
    // Cleared before colorChanged(), so that an override sees the new colour and the new switch
    // together. There is no test for an equal colour: even setting the same one turns the parent
    // switch off and calls the hook.
    m_parentColor = false;
    colorChanged();
}

void PageObject::SetFont(const TFontValue &font)
{
    m_font = font;
    m_parentFont = false;
    fontChanged();
}

bool PageObject::ShowHint() const
{
    // The switch lives on the widget as a property, not in a member here. While the property is
    // unset, the invalid QVariant reads as false.
    return m_self->property(kShowHintProperty).toBool();
}

void PageObject::SetShowHint(bool on)
{
    setShowHint(m_self, on);
    m_parentShowHint = false;
}

QString PageObject::Hint() const
{
    return m_self->toolTip();
}

void PageObject::SetHint(const QString &hint)
{
    m_self->setToolTip(hint);
}

void PageObject::raiseMouseEnter()
{
    // Calling an empty std::function throws std::bad_function_call, so an event nobody assigned
    // has to be tested first.
    if (OnMouseEnter)
        OnMouseEnter(m_self);
}

void PageObject::raiseMouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(m_self);
}

PageObject *asPageObject(QObject *object)
{
    // PageObject is not a QObject, so qobject_cast cannot reach it. The dynamic_cast crosses from
    // the QObject base to the PageObject base of the same object, and gives null for a null
    // pointer or an object without that base.
    return dynamic_cast<PageObject *>(object);
}

const PageObject *asPageObject(const QObject *object)
{
    return dynamic_cast<const PageObject *>(object);
}

namespace objtable {
namespace {

// The accessors below dereference the result without a test, so a table built here may be applied
// only to objects that derive from PageObject.
const PageObject *po(const QObject *o) { return asPageObject(o); }
PageObject *po(QObject *o) { return asPageObject(o); }
// A static_cast checks nothing at run time: the object has to be a QWidget, as page objects are.
QWidget *w(QObject *o) { return static_cast<QWidget *>(o); }
const QWidget *w(const QObject *o) { return static_cast<const QWidget *>(o); }

// The common block's strings and switches, by stored name.
struct StringEntry {
    const char *name;
    QString CommonBlock::*member;
};
struct BoolEntry {
    const char *name;
    bool CommonBlock::*member;
};

constexpr StringEntry kStrings[] = {
    {"SoundType", &CommonBlock::SoundType},
    {"SoundOutType", &CommonBlock::SoundOutType},
    {"SoundDownType", &CommonBlock::SoundDownType},
    {"SoundUpType", &CommonBlock::SoundUpType},
    {"ClickAction", &CommonBlock::ClickAction},
    {"Files", &CommonBlock::Files},
    {"ClickFiles", &CommonBlock::Files},
    {"Parameter", &CommonBlock::Parameter},
    {"StartDirectory", &CommonBlock::StartDirectory},
    {"CommentName", &CommonBlock::CommentName},
    {"CommentText", &CommonBlock::CommentText},
    {"CommentViewer", &CommonBlock::CommentViewer},
    {"GraphicCommentViewer", &CommonBlock::GraphicCommentViewer},
    {"CaptionBack", &CommonBlock::CaptionBack},
    {"TextBack", &CommonBlock::TextBack},
    {"CursorFile", &CommonBlock::CursorFile},
};

constexpr BoolEntry kBools[] = {
    {"Sound", &CommonBlock::Sound},
    {"SoundOut", &CommonBlock::SoundOut},
    {"SoundDown", &CommonBlock::SoundDown},
    {"SoundUp", &CommonBlock::SoundUp},
    {"Close", &CommonBlock::Close},
    {"WindowsMoveHandle", &CommonBlock::WindowsMoveHandle},
    {"DSound", &CommonBlock::DSound},
    {"DDesign", &CommonBlock::DDesign},
    {"DDesignSound", &CommonBlock::DDesignSound},
};

// Accessors are plain function pointers, so each entry of the tables above
// gets its own instantiation through its index.
template <size_t I> QString getString(const QObject *o) { return po(o)->common.*(kStrings[I].member); }
template <size_t I> void setString(QObject *o, const QString &v) { po(o)->common.*(kStrings[I].member) = v; }
template <size_t I> bool getBool(const QObject *o) { return po(o)->common.*(kBools[I].member); }
template <size_t I> void setBool(QObject *o, bool v) { po(o)->common.*(kBools[I].member) = v; }

template <size_t... I>
bool addString(PropertyTable &t, const char *name, std::index_sequence<I...>)
{
    // The fold tries the entries in turn and stops at the first match, where the comma expression
    // registers the property and yields true. For "ClickFiles" the match is at I = 6, so
    // getString<6> is registered under that name and reads common.Files. With no match the result
    // is false, and the caller tries the next group.
    return ((std::strcmp(name, kStrings[I].name) == 0 ? (t.string(name, &getString<I>, &setString<I>), true) : false) || ...);
}

template <size_t... I>
bool addBool(PropertyTable &t, const char *name, std::index_sequence<I...>)
{
    return ((std::strcmp(name, kBools[I].name) == 0 ? (t.boolean(name, &getBool<I>, &setBool<I>), true) : false) || ...);
}

bool hasName(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

// The kept values by stored name.
struct KeptInt {
    const char *name;
    int KeptValues::*member;
};
constexpr KeptInt kKeptInts[] = {
    {"Tag", &KeptValues::Tag},
    {"HelpContext", &KeptValues::HelpContext},
    {"Constraints.MaxHeight", &KeptValues::MaxHeight},
    {"Constraints.MaxWidth", &KeptValues::MaxWidth},
    {"Constraints.MinHeight", &KeptValues::MinHeight},
    {"Constraints.MinWidth", &KeptValues::MinWidth},
};
template <size_t I> int getKeptInt(const QObject *o) { return po(o)->kept.*(kKeptInts[I].member); }
template <size_t I> void setKeptInt(QObject *o, int v) { po(o)->kept.*(kKeptInts[I].member) = v; }

template <size_t... I>
bool addKeptInt(PropertyTable &t, const char *name, std::index_sequence<I...>)
{
    // The declared default 0 equals the initial value of these members in KeptValues; change both
    // together.
    return ((std::strcmp(name, kKeptInts[I].name) == 0
                 ? (t.integer(name, &getKeptInt<I>, &setKeptInt<I>).withDefault(0), true)
                 : false) ||
            ...);
}

// Enumerations, each with its identifiers and default.
struct KeptEnum {
    const char *name;
    int KeptValues::*member;
    QList<QByteArray> identifiers;
    int defaultValue;
};
// A value is the position of its identifier, so Align 5 is alClient and HelpType 1 is htContext.
// The order of identifiers must therefore stay as it is, and each default has to agree with the
// member's initial value in KeptValues.
const KeptEnum kKeptEnums[] = {
    {"HelpType", &KeptValues::HelpType, {"htKeyword", "htContext"}, 1},
    {"Align", &KeptValues::Align, {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}, 0},
    {"DragKind", &KeptValues::DragKind, {"dkDrag", "dkDock"}, 0},
    {"DragMode", &KeptValues::DragMode, {"dmManual", "dmAutomatic"}, 0},
};
template <size_t I> int getKeptEnum(const QObject *o) { return po(o)->kept.*(kKeptEnums[I].member); }
template <size_t I> void setKeptEnum(QObject *o, int v) { po(o)->kept.*(kKeptEnums[I].member) = v; }

template <size_t... I>
bool addKeptEnum(PropertyTable &t, const char *name, std::index_sequence<I...>)
{
    return ((std::strcmp(name, kKeptEnums[I].name) == 0
                 ? (t.enumeration(name, kKeptEnums[I].identifiers, &getKeptEnum<I>, &setKeptEnum<I>)
                        .withDefault(kKeptEnums[I].defaultValue),
                    true)
                 : false) ||
            ...);
}

// The cursor identifiers of Cursor and DragCursor.
PropertyTable &withCursorIdentifiers(PropertyTable &t)
{
    // Names no property, so it applies to the one registered last. Call it straight after
    // registering the cursor property, before anything else is added to the table.
    return t.withIdentifiers({{"crDefault", crDefault}, {"crNone", crNone}, {"crArrow", crArrow},
                              {"crCross", crCross}, {"crIBeam", crIBeam}, {"crSizeNESW", crSizeNESW},
                              {"crSizeNS", crSizeNS}, {"crSizeNWSE", crSizeNWSE}, {"crSizeWE", crSizeWE},
                              {"crUpArrow", crUpArrow}, {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
                              {"crNoDrop", crNoDrop}, {"crHSplit", crHSplit}, {"crVSplit", crVSplit},
                              {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait}, {"crNo", crNo},
                              {"crAppStart", crAppStart}, {"crHelp", crHelp},
                              {"crHandPoint", crHandPoint}, {"crSizeAll", crSizeAll}});
}

bool addKept(PropertyTable &t, const char *name)
{
    // The table-driven values come first; the names handled below need a setter with a side
    // effect, a set, a string or several properties at once.
    if (addKeptInt(t, name, std::make_index_sequence<std::size(kKeptInts)>{}) ||
        addKeptEnum(t, name, std::make_index_sequence<std::size(kKeptEnums)>{}))
        return true;
    // A group name without a value of its own: it expands into four dotted integer properties,
    // stored in the order listed here.
    if (hasName(name, "Constraints")) {
        for (const char *part : {"Constraints.MaxHeight", "Constraints.MaxWidth", "Constraints.MinHeight",
                                 "Constraints.MinWidth"})
            addKeptInt(t, part, std::make_index_sequence<std::size(kKeptInts)>{});
    } else if (hasName(name, "HelpKeyword")) {
        t.string(
            name, [](const QObject *o) { return po(o)->kept.HelpKeyword; },
            [](QObject *o, const QString &v) { po(o)->kept.HelpKeyword = v; });
    } else if (hasName(name, "Anchors")) {
        // The value is a bit mask in identifier order, akLeft being 1 and akTop 2, so the default
        // 3 means [akLeft, akTop].
        t.set(
             name, {"akLeft", "akTop", "akRight", "akBottom"}, [](const QObject *o) { return po(o)->kept.Anchors; },
             [](QObject *o, int v) { po(o)->kept.Anchors = v; })
            .withDefault(3);
    } else if (hasName(name, "DragCursor")) {
        t.integer(
             name, [](const QObject *o) { return po(o)->kept.DragCursor; },
             [](QObject *o, int v) { po(o)->kept.DragCursor = v; })
            .withDefault(int(crDrag));
        withCursorIdentifiers(t);
    } else if (hasName(name, "BiDiMode")) {
        t.enumeration(
             name, {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"},
             [](const QObject *o) { return po(o)->kept.BiDiMode; },
             [](QObject *o, int v) {
                 po(o)->kept.BiDiMode = v;
                 // An explicit mode ends inheritance, which also makes the condition below true,
                 // so that the value is stored. Switching ParentBiDiMode on again keeps the mode
                 // in memory but stops it from being stored.
                 po(o)->kept.ParentBiDiMode = false;
             })
            .storedWhen([](const QObject *o) { return !po(o)->kept.ParentBiDiMode; });
    } else if (hasName(name, "ParentBiDiMode")) {
        t.boolean(
             name, [](const QObject *o) { return po(o)->kept.ParentBiDiMode; },
             [](QObject *o, bool v) { po(o)->kept.ParentBiDiMode = v; })
            .withDefault(true);
    } else if (hasName(name, "Ctl3D")) {
        t.boolean(
             name, [](const QObject *o) { return po(o)->kept.Ctl3D; },
             [](QObject *o, bool v) {
                 po(o)->kept.Ctl3D = v;
                 po(o)->kept.ParentCtl3D = false;
             })
            .storedWhen([](const QObject *o) { return !po(o)->kept.ParentCtl3D; });
    } else if (hasName(name, "ParentCtl3D")) {
        t.boolean(
             name, [](const QObject *o) { return po(o)->kept.ParentCtl3D; },
             [](QObject *o, bool v) { po(o)->kept.ParentCtl3D = v; })
            .withDefault(true);
    } else {
        // Not a failure in itself: add() asks the groups in turn and aborts only when none knows
        // the name.
        return false;
    }
    return true;
}

bool addControl(PropertyTable &t, const char *name)
{
    if (hasName(name, "GraphicComment")) {
        // The setter changes the owned picture in place through the reference, without going
        // through SetGraphicComment().
        t.picture(
            name, [](const QObject *o) { return pictureData(po(o)->GraphicComment()); },
            [](QObject *o, const QByteArray &d) { setPictureData(po(o)->GraphicComment(), d); });
    } else if (hasName(name, "DColor")) {
        t.color(
            name, [](const QObject *o) { return int(po(o)->common.DColor); },
            [](QObject *o, int v) { po(o)->common.DColor = v; });
    } else if (hasName(name, "Hint")) {
        t.string(
            name, [](const QObject *o) { return po(o)->Hint(); },
            [](QObject *o, const QString &v) { po(o)->SetHint(v); });
    } else if (hasName(name, "ParentShowHint")) {
        t.boolean(
             name, [](const QObject *o) { return po(o)->ParentShowHint(); },
             [](QObject *o, bool v) { po(o)->SetParentShowHint(v); })
            .withDefault(true);
    } else if (hasName(name, "ShowHint")) {
        t.boolean(
             name, [](const QObject *o) { return po(o)->ShowHint(); },
             [](QObject *o, bool v) { po(o)->SetShowHint(v); })
            .storedWhen([](const QObject *o) { return !po(o)->ParentShowHint(); });
    } else if (hasName(name, "Color")) {
        // Goes through SetColor(), so reading a stored colour clears ParentColor and updates the
        // look. The ParentColor setter below changes the flag alone and does not call
        // colorChanged().
        t.color(
             name, [](const QObject *o) { return int(po(o)->Color()); },
             [](QObject *o, int v) { po(o)->SetColor(v); })
            .storedWhen([](const QObject *o) { return !po(o)->ParentColor(); });
    } else if (hasName(name, "ParentColor")) {
        t.boolean(
             name, [](const QObject *o) { return po(o)->ParentColor(); },
             [](QObject *o, bool v) { po(o)->SetParentColor(v); })
            .withDefault(true);
    } else if (hasName(name, "Font")) {
        t.font(
             name, [](const QObject *o) { return po(o)->Font(); },
             [](QObject *o, const TFontValue &v) { po(o)->SetFont(v); })
            .storedWhen([](const QObject *o) { return !po(o)->ParentFont(); });
    } else if (hasName(name, "ParentFont")) {
        t.boolean(
             name, [](const QObject *o) { return po(o)->ParentFont(); },
             [](QObject *o, bool v) { po(o)->SetParentFont(v); })
            .withDefault(true);
    } else if (hasName(name, "Enabled")) {
        // WA_ForceDisabled marks a widget that was itself disabled. isEnabled() would also be
        // false under a disabled parent, and the parent's state would then be stored as the
        // object's own.
        t.boolean(
             name, [](const QObject *o) { return !w(o)->testAttribute(Qt::WA_ForceDisabled); },
             [](QObject *o, bool v) { w(o)->setEnabled(v); })
            .withDefault(true);
    } else if (hasName(name, "Visible")) {
        t.boolean(
             name,
             [](const QObject *o) {
                 // Hidden counts only when it was asked for. isVisible() is false for any object
                 // whose page is not shown yet, and a new widget carries WA_WState_Hidden without
                 // WA_WState_ExplicitShowHide, so both attributes are needed to tell a deliberate
                 // hide.
                 return !(w(o)->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                          w(o)->testAttribute(Qt::WA_WState_Hidden));
             },
             [](QObject *o, bool v) { w(o)->setVisible(v); })
            .withDefault(true);
    } else {
        return false;
    }
    return true;
}

// A size far beyond any screen is drawn at MaxDrawnExtent; the stored value
// is kept beside the widget and given back while it is drawn that size.
int keepStoredExtent(QObject *o, const char *key, int stored)
{
    const int drawn = drawnExtent(stored);
    // Setting an invalid QVariant removes a dynamic property, so an ordinary size also clears what
    // an earlier oversized one left behind. A stored 10000 is drawn at 8192 with 10000 kept; a
    // later 300 is drawn as 300 with nothing kept.
    o->setProperty(key, drawn == stored ? QVariant() : QVariant(stored));
    return drawn;
}

int storedExtent(const QObject *o, const char *key, int drawn)
{
    const QVariant stored = o->property(key);
    // The kept value holds only while the widget still has the size it led to. With 10000 kept and
    // a width of 8192 the answer is 10000; once the widget is resized to 500, the kept value no
    // longer fits and 500 is returned.
    return stored.isValid() && drawnExtent(stored.toInt()) == drawn ? stored.toInt() : drawn;
}

} // namespace

const PropertyTable &controlBase()
{
    // Built once, on the first call, and shared from then on. The order of the calls is the order
    // of the stored properties, so a new entry belongs where it should be stored.
    static const PropertyTable table = [] {
        PropertyTable t;
        addKept(t, "Tag");
        // Left and Top each move one axis and take the other from the widget, so they can be read
        // in either order: from (0, 0), Left 10 gives (10, 0) and Top 20 then gives (10, 20).
        t.integer("Left", [](const QObject *o) { return w(o)->x(); },
                  [](QObject *o, int v) { w(o)->move(v, w(o)->y()); });
        t.integer("Top", [](const QObject *o) { return w(o)->y(); },
                  [](QObject *o, int v) { w(o)->move(w(o)->x(), v); });
        t.integer("Width", [](const QObject *o) { return storedExtent(o, "storedWidth", w(o)->width()); },
                  [](QObject *o, int v) {
                      // The oversized value is recorded while the arguments are evaluated, so it
                      // is already in place when the resize takes effect.
                      w(o)->resize(keepStoredExtent(o, "storedWidth", v), w(o)->height());
                  });
        t.integer("Height", [](const QObject *o) { return storedExtent(o, "storedHeight", w(o)->height()); },
                  [](QObject *o, int v) {
                      w(o)->resize(w(o)->width(), keepStoredExtent(o, "storedHeight", v));
                  });
        t.integer("Cursor", [](const QObject *o) { return po(o)->Cursor(); },
                  [](QObject *o, int v) { po(o)->SetCursor(v); })
            .withDefault(int(crDefault));
        // Has to stay between Cursor and Hint, since it applies to the property added last.
        withCursorIdentifiers(t);
        addControl(t, "Hint");
        for (const char *name : {"HelpType", "HelpKeyword", "HelpContext"})
            addKept(t, name);
        return t;
    }();
    return table;
}

QByteArray pictureData(const TPictureValue &picture)
{
    return picture.isEmpty() ? QByteArray() : picture.toData();
}

void setPictureData(TPictureValue &picture, const QByteArray &data)
{
    // Empty data stands for an empty picture, the counterpart of pictureData(), so it clears the
    // old picture instead of being decoded.
    if (data.isEmpty())
        picture.clear();
    else
        picture.fromData(data);
}

void add(PropertyTable &table, std::initializer_list<const char *> names)
{
    // No name occurs in two groups, so the order of the lookups does not affect the result, while
    // the order of names sets the order of the properties.
    for (const char *name : names) {
        if (addString(table, name, std::make_index_sequence<std::size(kStrings)>{}))
            continue;
        if (addBool(table, name, std::make_index_sequence<std::size(kBools)>{}))
            continue;
        if (addControl(table, name) || addKept(table, name))
            continue;
        // Name the property before aborting, as abort() itself does not say which one was wrong.
        // Unlike an assert, this also stops release builds.
        std::fprintf(stderr, "objtable::add: no stored property \"%s\"\n", name);
        std::abort();
    }
}

} // namespace objtable
