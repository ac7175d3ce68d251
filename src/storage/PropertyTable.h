#pragma once
// The stored-property framework.
//
// Every class whose objects are written as component text describes its
// stored properties in one ordered PropertyTable. The same table serves the
// component text writer and reader, copying objects property by property and
// the inspector (one property read or written as text by its name).
//
// A class's table starts as a copy of its base class's table and adds its own
// entries; declaring a name again moves it from its base place to where the
// class declares it, so a class's own order follows the inherited one. Tables are built once, typically as
// function-local statics:
//
//     const PropertyTable &TMyThing::properties()
//     {
//         static const PropertyTable table =
//             PropertyTable::derivedFrom(TThingBase::properties())
//                 .integer<&TMyThing::left, &TMyThing::setLeft>("Left")
//                 .boolean<&TMyThing::sound, &TMyThing::setSound>("Sound")
//                 .enumeration<&TMyThing::alignment, &TMyThing::setAlignment>(
//                     "Alignment", {"taLeftJustify", "taRightJustify", "taCenter"})
//                 .withDefault(0)
//                 .font<&TMyThing::font, &TMyThing::setFont>("Font")
//                 .sub<&TMyThing::effect>("Effect", TEffect::properties());
//         return table;
//     }
//
// Accessors are plain function pointers taking the object as QObject* (a
// captureless lambda converts to one); the member-function forms above make
// them from a getter and a setter of the class. Objects are QObjects; a
// sub-object or a collection item is a QObject of its own with its own table.
// A property can also be declared directly under a dotted name
// ("Effect.FontEffect.Shadow.Blur") when the value lives in a plain struct.
//
// Writing rule: a property with a declared default is written only when its
// value differs from it; integers, booleans, enumerations, sets and colours
// without one are always written; strings, string lists, pictures and binary
// data only when not empty; collections always; a property with a stored
// predicate only when the predicate says so.
#include "storage/Types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <type_traits>
#include <utility>

class QObject;
struct QMetaObject;

enum class PropertyKind {
    Integer,     // decimal; optionally with identifiers for some values (Cursor = crHandPoint)
    Boolean,     // True / False
    Enumeration, // one identifier of an ordered list; the value is its index
    Set,         // [a, b]: bit i of the value is identifier i of the list
    Color,       // colour identifier or decimal
    String,      // 8-bit string, Windows-1252
    WideString,  // string of UTF-16 units
    StringList,  // written as Name.Strings = ( ... )
    Font,        // written as Name.Charset, .Color, .Height, .Name, .Pitch, .Style
    Picture,     // written as Name.Data = { ... }: an opaque blob
    Binary,      // written as Name = { ... }
    Collection,  // Name = < item ... end >, each item a QObject with its own table
    SubObject,   // the sub-object's properties under Name.
};

using IntGetter = int (*)(const QObject *);
using IntSetter = void (*)(QObject *, int);
using BoolGetter = bool (*)(const QObject *);
using BoolSetter = void (*)(QObject *, bool);
using StringGetter = QString (*)(const QObject *);
using StringSetter = void (*)(QObject *, const QString &);
using StringListGetter = QStringList (*)(const QObject *);
using StringListSetter = void (*)(QObject *, const QStringList &);
using FontGetter = TFontValue (*)(const QObject *);
using FontSetter = void (*)(QObject *, const TFontValue &);
using BytesGetter = QByteArray (*)(const QObject *);
using BytesSetter = void (*)(QObject *, const QByteArray &);
// The sub-object of an owner; may answer null (nothing is written or read).
using SubObjectAccessor = QObject *(*)(const QObject *);
using StoredPredicate = bool (*)(const QObject *);

// How a collection property reaches its items.
struct CollectionAccess {
    int (*count)(const QObject *owner) = nullptr;
    QObject *(*item)(const QObject *owner, int index) = nullptr;
    void (*clear)(QObject *owner) = nullptr;
    QObject *(*add)(QObject *owner) = nullptr; // appends a new item and returns it
};

class PropertyTable;

struct PropertyDescriptor {
    QByteArray name; // as declared; may be dotted
    PropertyKind kind = PropertyKind::Integer;
    bool hasDefault = false;
    qint64 defaultValue = 0;            // integer, boolean, enumeration, set, colour
    QList<QByteArray> identifiers;      // enumeration values or set elements, in order
    QList<std::pair<QByteArray, int>> integerIdentifiers; // integer kind only
    StoredPredicate stored = nullptr;   // null: the writing rule alone decides

    // The accessor pair that matches the kind is set.
    IntGetter getInt = nullptr; // integer, enumeration, set, colour
    IntSetter setInt = nullptr;
    BoolGetter getBool = nullptr;
    BoolSetter setBool = nullptr;
    StringGetter getString = nullptr; // string, wide string
    StringSetter setString = nullptr;
    StringListGetter getStringList = nullptr;
    StringListSetter setStringList = nullptr;
    FontGetter getFont = nullptr;
    FontSetter setFont = nullptr;
    BytesGetter getBytes = nullptr; // picture, binary
    BytesSetter setBytes = nullptr;
    SubObjectAccessor subObject = nullptr;  // sub-object
    CollectionAccess collection;            // collection
    const PropertyTable *subTable = nullptr; // sub-object or collection item table

    // The name under which the value appears in component text
    // ("Lines.Strings", "Picture.Data"; the declared name otherwise).
    QByteArray storedName() const;
    // Whether `stored` is that name (without building it: each property
    // read looks through its class's table).
    bool isStoredAs(QByteArrayView stored) const;
};

namespace propdetail {
template <class M> struct Member;
template <class C, class R> struct Member<R (C::*)() const> { using Class = C; using Value = std::remove_cvref_t<R>; };
template <class C, class R> struct Member<R (C::*)() const noexcept> { using Class = C; using Value = std::remove_cvref_t<R>; };
template <class C, class A> struct Member<void (C::*)(A)> { using Class = C; using Value = std::remove_cvref_t<A>; };
template <class C, class A> struct Member<void (C::*)(A) noexcept> { using Class = C; using Value = std::remove_cvref_t<A>; };

template <auto G, class V> V get(const QObject *o)
{
    using M = Member<decltype(G)>;
    return static_cast<V>((static_cast<const typename M::Class *>(o)->*G)());
}
template <auto S, class P> void set(QObject *o, P v)
{
    using M = Member<decltype(S)>;
    auto *c = static_cast<typename M::Class *>(o);
    if constexpr (std::is_same_v<typename M::Value, std::remove_cvref_t<P>>)
        (c->*S)(v);
    else
        (c->*S)(static_cast<typename M::Value>(v));
}
template <auto G> QObject *sub(const QObject *o)
{
    using M = Member<decltype(G)>;
    return (static_cast<const typename M::Class *>(o)->*G)();
}
} // namespace propdetail

class PropertyTable {
public:
    PropertyTable() = default;
    // A derived class's table starts as a copy of its base's table.
    static PropertyTable derivedFrom(const PropertyTable &base)
    {
        PropertyTable t = base;
        t.m_last = -1;
        return t;
    }

    // Entries, each added at the end; an entry of the same name leaves its
    // place for it. The modifiers below apply to the entry added last.
    PropertyTable &integer(const char *name, IntGetter get, IntSetter set);
    PropertyTable &boolean(const char *name, BoolGetter get, BoolSetter set);
    PropertyTable &enumeration(const char *name, std::initializer_list<const char *> identifiers,
                               IntGetter get, IntSetter set);
    // The same with a list of identifiers that several tables share.
    PropertyTable &enumeration(const char *name, const QList<QByteArray> &identifiers, IntGetter get, IntSetter set);
    PropertyTable &set(const char *name, std::initializer_list<const char *> elements,
                       IntGetter get, IntSetter set);
    PropertyTable &color(const char *name, IntGetter get, IntSetter set);
    PropertyTable &string(const char *name, StringGetter get, StringSetter set);
    PropertyTable &wideString(const char *name, StringGetter get, StringSetter set);
    PropertyTable &stringList(const char *name, StringListGetter get, StringListSetter set);
    PropertyTable &font(const char *name, FontGetter get, FontSetter set);
    PropertyTable &picture(const char *name, BytesGetter get, BytesSetter set);
    PropertyTable &binary(const char *name, BytesGetter get, BytesSetter set);
    PropertyTable &collection(const char *name, const PropertyTable &itemTable, CollectionAccess access);
    // `table` must outlive this one (tables are static).
    PropertyTable &sub(const char *name, const PropertyTable &table, SubObjectAccessor accessor);
    // Any prepared descriptor.
    PropertyTable &add(const PropertyDescriptor &descriptor);

    PropertyTable &withDefault(qint64 value);
    PropertyTable &withDefault(bool value) { return withDefault(qint64(value ? 1 : 0)); }
    PropertyTable &withDefault(int value) { return withDefault(qint64(value)); }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    PropertyTable &withDefault(E value) { return withDefault(qint64(value)); }
    // Integer kind: values written and read under identifiers.
    PropertyTable &withIdentifiers(std::initializer_list<std::pair<const char *, int>> identifiers);
    PropertyTable &storedWhen(StoredPredicate stored);

    // The same entries made from a getter and a setter of the class.
    template <auto G, auto S> PropertyTable &integer(const char *name)
    { return integer(name, &propdetail::get<G, int>, &propdetail::set<S, int>); }
    template <auto G, auto S> PropertyTable &boolean(const char *name)
    { return boolean(name, &propdetail::get<G, bool>, &propdetail::set<S, bool>); }
    template <auto G, auto S> PropertyTable &enumeration(const char *name, std::initializer_list<const char *> ids)
    { return enumeration(name, ids, &propdetail::get<G, int>, &propdetail::set<S, int>); }
    template <auto G, auto S> PropertyTable &enumeration(const char *name, const QList<QByteArray> &ids)
    { return enumeration(name, ids, &propdetail::get<G, int>, &propdetail::set<S, int>); }
    template <auto G, auto S> PropertyTable &set(const char *name, std::initializer_list<const char *> elements)
    { return set(name, elements, &propdetail::get<G, int>, &propdetail::set<S, int>); }
    template <auto G, auto S> PropertyTable &color(const char *name)
    { return color(name, &propdetail::get<G, int>, &propdetail::set<S, int>); }
    template <auto G, auto S> PropertyTable &string(const char *name)
    { return string(name, &propdetail::get<G, QString>, &propdetail::set<S, const QString &>); }
    template <auto G, auto S> PropertyTable &wideString(const char *name)
    { return wideString(name, &propdetail::get<G, QString>, &propdetail::set<S, const QString &>); }
    template <auto G, auto S> PropertyTable &stringList(const char *name)
    { return stringList(name, &propdetail::get<G, QStringList>, &propdetail::set<S, const QStringList &>); }
    template <auto G, auto S> PropertyTable &font(const char *name)
    { return font(name, &propdetail::get<G, TFontValue>, &propdetail::set<S, const TFontValue &>); }
    template <auto G, auto S> PropertyTable &picture(const char *name)
    { return picture(name, &propdetail::get<G, QByteArray>, &propdetail::set<S, const QByteArray &>); }
    template <auto G, auto S> PropertyTable &binary(const char *name)
    { return binary(name, &propdetail::get<G, QByteArray>, &propdetail::set<S, const QByteArray &>); }
    template <auto G> PropertyTable &sub(const char *name, const PropertyTable &table)
    { return sub(name, table, &propdetail::sub<G>); }

    const QList<PropertyDescriptor> &entries() const { return m_entries; }
    // The entry declared under exactly `name` (not a dotted path into it).
    const PropertyDescriptor *find(QByteArrayView name) const;

private:
    PropertyTable &append(PropertyDescriptor d);
    QList<PropertyDescriptor> m_entries;
    qsizetype m_last = -1;
};

// A class that may be named in component text.
struct ClassInfo {
    QByteArray name;
    const ClassInfo *parent = nullptr;      // the ancestor, registered with it
    const PropertyTable *table = nullptr;   // its stored properties
    QObject *(*create)() = nullptr;         // null: cannot be made from text
    const QMetaObject *meta = nullptr;      // finds the class of an object
    // Stored child components of an object, in writing order. Null: none.
    QList<QObject *> (*children)(const QObject *object) = nullptr;
    // Takes a child read from text. Null, or false with a reason: the text
    // of this class may hold no children.
    bool (*adoptChild)(QObject *parent, QObject *child, QString *error) = nullptr;
};

// Registers the class and each ancestor up to one already registered.
// Names are compared without regard to case.
void registerClass(const ClassInfo &info);
// Removes the class itself (its ancestors stay).
void unregisterClass(QByteArrayView name);
const ClassInfo *findClass(QByteArrayView name);
// The registered class of an object: the one whose meta-object is nearest
// to the object's own, else the one named like its meta-object's class.
const ClassInfo *classOf(const QObject *object);

// One property as text, for the inspector, by its name as written in
// component text ("Left", "Font.Height", "Effect.FontEffect.Shadow.Blur",
// "Lines.Strings", "Picture.Data"). Integers are decimal, booleans "True" /
// "False", enumerations and set elements their identifiers ("[a, b]" for a
// set), colours as ColorToString gives them, strings as they are, string
// lists their lines joined by CR LF, binary data upper-case hexadecimal.
// Fonts, collections and sub-objects as a whole have no text.
bool readPropertyText(const QObject *object, const PropertyTable &table, QByteArrayView name, QString *text);
bool writePropertyText(QObject *object, const PropertyTable &table, QByteArrayView name,
                       const QString &text, QString *error = nullptr);
// The same, with the table of the object's registered class.
bool readPropertyText(const QObject *object, QByteArrayView name, QString *text);
bool writePropertyText(QObject *object, QByteArrayView name, const QString &text, QString *error = nullptr);

// Copies every property of the table from one object to another of the same
// class (sub-objects and collection items property by property).
void copyProperties(const QObject *from, QObject *to, const PropertyTable &table);
// Copies one property by name between two objects of the same class: a font,
// a sub-object or a collection as a whole, or one value (a dotted name
// reaches into sub-objects and font fields). False when the table has no
// such property.
bool copyProperty(const QObject *from, QObject *to, const PropertyTable &table, QByteArrayView name);
