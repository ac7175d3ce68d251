/*
 * Describes the test classes to the property framework: tables name the properties with their
 * accessors, and a ClassInfo ties a table to a class name, a parent and a factory. Both are
 * function-local statics built on first call, so a table that needs another one calls its function
 * and gets it complete. TFancyBox::properties() thus pulls in TPlainBox, TBoxItem, TEffect and,
 * through TEffect, TShadow. registerTestClasses() hands the infos to the registry.
 */
#include "TestClasses.h"

const PropertyTable &TShadow::properties()
{
    // withDefault applies to the property declared just before it, so clGray belongs to Color,
    // where it equals the initial m_color, and Blur has no declared default.
    static const PropertyTable t = PropertyTable()
                                       .integer<&TShadow::blur, &TShadow::setBlur>("Blur")
                                       .color<&TShadow::color, &TShadow::setColor>("Color")
                                       .withDefault(Colors::clGray);
    return t;
}

const PropertyTable &TEffect::properties()
{
    // The sub-object has a getter and a table but no setter: TEffect owns one TShadow for life, so
    // its properties are changed in place.
    static const PropertyTable t = PropertyTable()
                                       .boolean<&TEffect::enabled, &TEffect::setEnabled>("Enabled")
                                       .sub<&TEffect::shadow>("Shadow", TShadow::properties());
    return t;
}

const PropertyTable &TBoxItem::properties()
{
    static const PropertyTable t = PropertyTable()
                                       .string<&TBoxItem::caption, &TBoxItem::setCaption>("Caption")
                                       .integer<&TBoxItem::width, &TBoxItem::setWidth>("Width");
    return t;
}

const PropertyTable &TPlainBox::properties()
{
    // The declared defaults, 0 for Cursor and true for Visible, equal the initial member values in
    // the header; change both together.
    static const PropertyTable t = PropertyTable()
                                       .integer<&TPlainBox::left, &TPlainBox::setLeft>("Left")
                                       .string<&TPlainBox::caption, &TPlainBox::setCaption>("Caption")
                                       .color<&TPlainBox::color, &TPlainBox::setColor>("Color")
                                       .integer<&TPlainBox::cursor, &TPlainBox::setCursor>("Cursor")
                                       .withDefault(0)
                                       .withIdentifiers({{"crDefault", 0}, {"crHandPoint", -21}})
                                       .boolean<&TPlainBox::visible, &TPlainBox::setVisible>("Visible")
                                       .withDefault(true);
    return t;
}

const ClassInfo &TPlainBox::classInfo()
{
    // The info keeps the address of the table, which must therefore be a static. create returns an
    // object without a parent, so the caller owns it.
    static const ClassInfo info{.name = "TPlainBox",
                                .table = &properties(),
                                .create = []() -> QObject * { return new TPlainBox; },
                                .meta = &TPlainBox::staticMetaObject};
    return info;
}

namespace {
// These callbacks cast the QObject without a check, so they belong in the table of TFancyBox and
// no other.
int itemCount(const QObject *o) { return int(static_cast<const TFancyBox *>(o)->items.size()); }
// The vector keeps ownership of the item, and i must be from 0 to itemCount() - 1, as operator[]
// checks no range.
QObject *itemAt(const QObject *o, int i) { return static_cast<const TFancyBox *>(o)->items[size_t(i)].get(); }
void clearItems(QObject *o) { static_cast<TFancyBox *>(o)->items.clear(); }
QObject *addItem(QObject *o)
{
    auto &items = static_cast<TFancyBox *>(o)->items;
    // Growth of the vector moves the unique_ptrs and not the items, so pointers handed out earlier
    // stay valid until clearItems().
    items.push_back(std::make_unique<TBoxItem>());
    return items.back().get();
}
// A new box has tag 0, so its Tag counts as stored; 7 is the one value that does not.
bool tagStored(const QObject *o) { return static_cast<const TFancyBox *>(o)->tag() != 7; }
} // namespace

const PropertyTable &TFancyBox::properties()
{
    // The four item callbacks must stand in the order count, at, clear, add. Align declares the
    // same default as the initial m_align.
    static const PropertyTable t =
        PropertyTable::derivedFrom(TPlainBox::properties())
            // Declared again: moves from its base place after Left to here.
            .string<&TFancyBox::caption, &TFancyBox::setCaption>("Caption")
            .enumeration<&TFancyBox::align, &TFancyBox::setAlign>("Align", {"baLeft", "baRight", "baCenter"})
            .withDefault(BoxAlign::baLeft)
            .set<&TFancyBox::style, &TFancyBox::setStyle>("Style", {"bsOne", "bsTwo", "bsThree"})
            .wideString<&TFancyBox::title, &TFancyBox::setTitle>("Title")
            .stringList<&TFancyBox::lines, &TFancyBox::setLines>("Lines")
            .font<&TFancyBox::font, &TFancyBox::setFont>("Font")
            .picture<&TFancyBox::picture, &TFancyBox::setPicture>("Picture")
            .binary<&TFancyBox::blob, &TFancyBox::setBlob>("Blob")
            .sub<&TFancyBox::effect>("Effect", TEffect::properties())
            .collection("Items", TBoxItem::properties(), {itemCount, itemAt, clearItems, addItem})
            .integer<&TFancyBox::tag, &TFancyBox::setTag>("Tag")
            .storedWhen(tagStored);
    return t;
}

const ClassInfo &TFancyBox::classInfo()
{
    static const ClassInfo info{.name = "TFancyBox",
                                .parent = &TPlainBox::classInfo(),
                                .table = &properties(),
                                .create = []() -> QObject * { return new TFancyBox; },
                                .meta = &TFancyBox::staticMetaObject};
    return info;
}

const PropertyTable &TBoxPanel::properties() { return TPlainBox::properties(); }

const ClassInfo &TBoxPanel::classInfo()
{
    static const ClassInfo info{
        .name = "TBoxPanel",
        .parent = &TPlainBox::classInfo(),
        .table = &properties(),
        .create = []() -> QObject * { return new TBoxPanel; },
        .meta = &TBoxPanel::staticMetaObject,
        .children = [](const QObject *o) {
            // Returns a copy of the child list, so a caller can add or remove children while it
            // walks the result.
            QList<QObject *> l;
            for (QObject *c : o->children())
                l.append(c);
            return l;
        },
        .adoptChild = [](QObject *parent, QObject *child, QString *why) {
            // The cast also accepts classes derived from TPlainBox, so a TFancyBox or another
            // panel may go in, while a TQuietBox is refused. On refusal the child keeps its old
            // parent and the reason goes to *why, which must not be null.
            if (!qobject_cast<TPlainBox *>(child)) {
                *why = QStringLiteral("Only boxes go into a panel");
                return false;
            }
            // From here the panel owns the child and deletes it together with itself.
            child->setParent(parent);
            return true;
        }};
    return info;
}

const ClassInfo &TAbstractBox::classInfo()
{
    static const PropertyTable none;
    static const ClassInfo info{.name = "TAbstractBox", .table = &none, .meta = &TAbstractBox::staticMetaObject};
    return info;
}

namespace {
TQuietBox *quiet(QObject *o) { return static_cast<TQuietBox *>(o); }
const TQuietBox *quiet(const QObject *o) { return static_cast<const TQuietBox *>(o); }
} // namespace

const PropertyTable &TQuietBox::properties()
{
    // The members are public fields, so lambdas take the place of accessor methods.
    // Effect.Shadow.Blur is one property with a dotted name that maps to the flat field blur, with
    // no sub-object behind it. Declared defaults equal the initial field values, such as 1 for
    // Style.
    static const PropertyTable t =
        PropertyTable()
            .integer("Left", [](const QObject *o) { return quiet(o)->left; }, [](QObject *o, int v) { quiet(o)->left = v; })
            .withDefault(0)
            .string("Caption", [](const QObject *o) { return quiet(o)->caption; },
                    [](QObject *o, const QString &v) { quiet(o)->caption = v; })
            .wideString("Title", [](const QObject *o) { return quiet(o)->title; },
                        [](QObject *o, const QString &v) { quiet(o)->title = v; })
            .stringList("Lines", [](const QObject *o) { return quiet(o)->lines; },
                        [](QObject *o, const QStringList &v) { quiet(o)->lines = v; })
            .picture("Picture", [](const QObject *o) { return quiet(o)->picture; },
                     [](QObject *o, const QByteArray &v) { quiet(o)->picture = v; })
            .binary("Blob", [](const QObject *o) { return quiet(o)->blob; },
                    [](QObject *o, const QByteArray &v) { quiet(o)->blob = v; })
            .color("Color", [](const QObject *o) { return quiet(o)->color; }, [](QObject *o, int v) { quiet(o)->color = v; })
            .withDefault(Colors::clBtnFace)
            .set("Style", {"bsOne", "bsTwo", "bsThree"}, [](const QObject *o) { return quiet(o)->style; },
                 [](QObject *o, int v) { quiet(o)->style = v; })
            .withDefault(1)
            .integer("Effect.Shadow.Blur", [](const QObject *o) { return quiet(o)->blur; },
                     [](QObject *o, int v) { quiet(o)->blur = v; })
            .withDefault(0);
    return t;
}

const ClassInfo &TQuietBox::classInfo()
{
    static const ClassInfo info{.name = "TQuietBox",
                                .table = &properties(),
                                .create = []() -> QObject * { return new TQuietBox; },
                                .meta = &TQuietBox::staticMetaObject};
    return info;
}

void registerTestClasses()
{
    registerClass(TQuietBox::classInfo());
    registerClass(TFancyBox::classInfo());
    registerClass(TBoxPanel::classInfo());
    registerClass(TAbstractBox::classInfo());
}
