/*
 * Describes the properties of objects as tables of descriptors and uses those tables to find,
 * read, write, copy and convert values. Builder calls fill a table, and a registry links classes
 * to their tables. A written name is resolved to a PropertyRef, holderOf walks its path to the
 * object that has the value, and readLeaf and writeLeaf move the value through a PropertyValue.
 * The text and copy functions are built on these steps. Tables and class infos are kept by
 * pointer, so they must outlive their use, and a table must not gain entries while a PropertyRef
 * points into it.
 */
#include "storage/PropertyTable.h"

#include "storage/PropertyAccess.h"
#include "storage/ValueText.h"

#include <QMetaObject>
#include <QObject>

#include <cctype>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------- the table

QByteArray PropertyDescriptor::storedName() const
{
    // A list named Lines is stored as Lines.Strings; kinds without a suffix keep the bare name.
    // isStoredAs has to accept exactly the same forms.
    switch (kind) {
    case PropertyKind::StringList:
        return name + ".Strings";
    case PropertyKind::Picture:
        return name + ".Data";
    default:
        return name;
    }
}

bool PropertyDescriptor::isStoredAs(QByteArrayView stored) const
{
    const qsizetype n = name.size();
    // The length test comes first so that memcmp cannot read past the end of a shorter name.
    if (stored.size() < n || std::memcmp(stored.data(), name.constData(), size_t(n)) != 0)
        return false;
    // The remainder decides the match: for a list named Lines, the text Lines.Strings leaves
    // .Strings and matches, while Lines alone leaves nothing and does not.
    const QByteArrayView rest = stored.sliced(n);
    switch (kind) {
    case PropertyKind::StringList:
        return rest == QByteArrayView(".Strings");
    case PropertyKind::Picture:
        return rest == QByteArrayView(".Data");
    default:
        return rest.isEmpty();
    }
}

namespace {
PropertyDescriptor makeEntry(const char *name, PropertyKind kind)
{
    PropertyDescriptor d;
    d.name = QByteArray(name);
    d.kind = kind;
    return d;
}

// An entry of `kind` whose value is read and written through the accessor
// pair stored in the descriptor fields GetField and SetField.
template <auto GetField, auto SetField, class Getter, class Setter>
PropertyDescriptor withAccessors(const char *name, PropertyKind kind, Getter get, Setter set)
{
    // The descriptor fields are template arguments, so this one body serves every accessor type.
    // Integer and Color, for example, fill the same pair and differ only in their kind.
    PropertyDescriptor d = makeEntry(name, kind);
    d.*GetField = get;
    d.*SetField = set;
    return d;
}

QList<QByteArray> toList(std::initializer_list<const char *> ids)
{
    QList<QByteArray> l;
    l.reserve(qsizetype(ids.size()));
    for (const char *id : ids)
        l.append(QByteArray(id));
    return l;
}
} // namespace

// The functions that add an entry all end here. Declaring A, B and then A again leaves B, A, with
// only the newer descriptor of A.
PropertyTable &PropertyTable::append(PropertyDescriptor d)
{
    // A name declared again leaves its old place: it is written where the
    // class declares it, after the entries before it.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == d.name) {
            m_entries.removeAt(i);
            break;
        }
    m_entries.append(std::move(d));
    // withDefault, withIdentifiers and storedWhen change this entry, so they must directly follow
    // the call that added it.
    m_last = m_entries.size() - 1;
    return *this;
}

// Takes a finished descriptor, for an entry whose fields had to be adjusted first;
// fontFieldDescriptors adds Charset again this way.
PropertyTable &PropertyTable::add(const PropertyDescriptor &descriptor) { return append(descriptor); }

PropertyTable &PropertyTable::integer(const char *name, IntGetter get, IntSetter set)
{
    return append(withAccessors<&PropertyDescriptor::getInt, &PropertyDescriptor::setInt>(name, PropertyKind::Integer, get, set));
}

PropertyTable &PropertyTable::boolean(const char *name, BoolGetter get, BoolSetter set)
{
    return append(withAccessors<&PropertyDescriptor::getBool, &PropertyDescriptor::setBool>(name, PropertyKind::Boolean, get, set));
}

PropertyTable &PropertyTable::enumeration(const char *name, std::initializer_list<const char *> identifiers,
                                          IntGetter get, IntSetter set)
{
    return enumeration(name, toList(identifiers), get, set);
}

// The position of an identifier is its value: the first stands for 0, the second for 1. Reordering
// the list changes the meaning of numbers the getter returns.
PropertyTable &PropertyTable::enumeration(const char *name, const QList<QByteArray> &identifiers, IntGetter get,
                                          IntSetter set)
{
    auto d = withAccessors<&PropertyDescriptor::getInt, &PropertyDescriptor::setInt>(name, PropertyKind::Enumeration,
                                                                                   get, set);
    d.identifiers = identifiers;
    return append(std::move(d));
}

// The position of an element is its bit number, so the third element stands for the bit value 4.
// setElements and setBits both rely on this order.
PropertyTable &PropertyTable::set(const char *name, std::initializer_list<const char *> elements,
                                  IntGetter get, IntSetter set)
{
    auto d = withAccessors<&PropertyDescriptor::getInt, &PropertyDescriptor::setInt>(name, PropertyKind::Set, get, set);
    d.identifiers = toList(elements);
    return append(std::move(d));
}

PropertyTable &PropertyTable::color(const char *name, IntGetter get, IntSetter set)
{
    return append(withAccessors<&PropertyDescriptor::getInt, &PropertyDescriptor::setInt>(name, PropertyKind::Color, get, set));
}

PropertyTable &PropertyTable::string(const char *name, StringGetter get, StringSetter set)
{
    return append(withAccessors<&PropertyDescriptor::getString, &PropertyDescriptor::setString>(name, PropertyKind::String, get, set));
}

// Shares the accessors and the text field of PropertyValue with string; only the kind tells the
// two apart.
PropertyTable &PropertyTable::wideString(const char *name, StringGetter get, StringSetter set)
{
    return append(withAccessors<&PropertyDescriptor::getString, &PropertyDescriptor::setString>(name, PropertyKind::WideString, get, set));
}

PropertyTable &PropertyTable::stringList(const char *name, StringListGetter get, StringListSetter set)
{
    return append(withAccessors<&PropertyDescriptor::getStringList, &PropertyDescriptor::setStringList>(name, PropertyKind::StringList, get, set));
}

PropertyTable &PropertyTable::font(const char *name, FontGetter get, FontSetter set)
{
    return append(withAccessors<&PropertyDescriptor::getFont, &PropertyDescriptor::setFont>(name, PropertyKind::Font, get, set));
}

PropertyTable &PropertyTable::picture(const char *name, BytesGetter get, BytesSetter set)
{
    return append(withAccessors<&PropertyDescriptor::getBytes, &PropertyDescriptor::setBytes>(name, PropertyKind::Picture, get, set));
}

PropertyTable &PropertyTable::binary(const char *name, BytesGetter get, BytesSetter set)
{
    return append(withAccessors<&PropertyDescriptor::getBytes, &PropertyDescriptor::setBytes>(name, PropertyKind::Binary, get, set));
}

// The item table is kept by address and describes each item. copyDescriptor copies the collection
// only if access supplies count, item, clear and add.
PropertyTable &PropertyTable::collection(const char *name, const PropertyTable &itemTable, CollectionAccess access)
{
    auto d = makeEntry(name, PropertyKind::Collection);
    d.subTable = &itemTable;
    d.collection = std::move(access);
    return append(std::move(d));
}

// The accessor leads from the outer object to the inner one. It may return null, which holderOf
// passes on and copyProperties skips.
PropertyTable &PropertyTable::sub(const char *name, const PropertyTable &table, SubObjectAccessor accessor)
{
    auto d = makeEntry(name, PropertyKind::SubObject);
    d.subTable = &table;
    d.subObject = accessor;
    return append(std::move(d));
}

// leafIsWritten compares the default with the numeric value only, so a default on a string, list
// or byte entry has no effect there.
PropertyTable &PropertyTable::withDefault(qint64 value)
{
    if (m_last >= 0) {
        m_entries[m_last].hasDefault = true;
        m_entries[m_last].defaultValue = value;
    }
    return *this;
}

// Repeated calls add to the pairs already present. If two pairs share a number, identifierOf
// returns the one added first.
PropertyTable &PropertyTable::withIdentifiers(std::initializer_list<std::pair<const char *, int>> identifiers)
{
    if (m_last >= 0)
        for (const auto &p : identifiers)
            m_entries[m_last].integerIdentifiers.append({QByteArray(p.first), p.second});
    return *this;
}

PropertyTable &PropertyTable::storedWhen(StoredPredicate stored)
{
    if (m_last >= 0)
        m_entries[m_last].stored = stored;
    return *this;
}

// Matches the bare name, case included, in this table only; dotted paths and stored names need
// resolveProperty. The result points into the entry list, so a later append can invalidate it.
const PropertyDescriptor *PropertyTable::find(QByteArrayView name) const
{
    for (const PropertyDescriptor &d : m_entries)
        if (d.name == name)
            return &d;
    return nullptr;
}

// ------------------------------------------------------------- the registry

namespace {
// The local static is built on first use, so classes can be registered from static initialisers in
// other files, whatever order those run in.
std::vector<const ClassInfo *> &registry()
{
    static std::vector<const ClassInfo *> classes;
    return classes;
}

// Used for class names and identifiers; property names are compared with case respected.
bool sameName(QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

const ClassInfo *findClass(QByteArrayView name)
{
    for (const ClassInfo *c : registry())
        if (sameName(c->name, name))
            return c;
    return nullptr;
}

// Adds the class and then its parents, stopping at the first name already present, since that
// class had its own parents walked when it was added. A second ClassInfo under a known name is
// ignored until unregisterClass removes the first. Only the pointer is stored.
void registerClass(const ClassInfo &info)
{
    for (const ClassInfo *c = &info; c && !findClass(c->name); c = c->parent)
        registry().push_back(c);
}

// Removes the entry for this name alone; its parents stay registered.
void unregisterClass(QByteArrayView name)
{
    auto &r = registry();
    std::erase_if(r, [name](const ClassInfo *c) { return sameName(c->name, name); });
}

// Walks from the object's own class up through its bases and takes the first registered one, so an
// unregistered subclass is handled as its nearest registered ancestor. Metaobjects are compared by
// address.
const ClassInfo *classOf(const QObject *object)
{
    if (!object)
        return nullptr;
    for (const QMetaObject *m = object->metaObject(); m; m = m->superClass())
        for (const ClassInfo *c : registry())
            if (c->meta == m)
                return c;
    // Reached when no metaobject in the chain is registered. Only the object's own class name is
    // tried here, not those of its bases.
    return findClass(object->metaObject()->className());
}

// ---------------------------------------------------------- leaf properties

namespace {
// These two fill the accessor fields of the font entries and carry no values: readLeaf and
// writeLeaf take their font branch first and use getFont and setFont of the font entry.
int fontGet(const QObject *) { return 0; }
void fontSet(QObject *, int) {}
} // namespace

const QList<PropertyDescriptor> &fontFieldDescriptors()
{
    // Built once and kept for the whole run, because resolveProperty hands out pointers to these
    // entries.
    static const QList<PropertyDescriptor> fields = [] {
        PropertyTable t;
        t.integer("Charset", fontGet, fontSet);
        // Charset is copied out, given its identifiers and added again. append drops the earlier
        // copy, and as Charset is the only entry at this moment, it keeps the first place in the
        // writing order.
        PropertyDescriptor charset = t.entries().last();
        charset.integerIdentifiers = charsetIdentifiers();
        t.add(charset)
            .color("Color", fontGet, fontSet)
            .integer("Height", fontGet, fontSet)
            .string("Name", nullptr, nullptr)
            .enumeration("Pitch", {"fpDefault", "fpVariable", "fpFixed"}, fontGet, fontSet)
            .withDefault(FontPitch::fpDefault)
            .set("Style", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, fontGet, fontSet);
        return t.entries();
    }();
    return fields;
}

// The three excluded kinds stand for a group of values, and readLeaf and writeLeaf have no case
// for them.
bool isLeafKind(PropertyKind kind)
{
    return kind != PropertyKind::Font && kind != PropertyKind::SubObject && kind != PropertyKind::Collection;
}

// Takes the first match in table order. With a font entry Font, the name Font.Height leaves Height
// after the dot, so ref->font becomes the Font entry and ref->leaf the Height field. A sub-object
// goes into the path and the remainder is resolved in its own table. Pass a fresh ref: path is
// appended to and font is not reset.
bool resolveProperty(const PropertyTable &table, QByteArrayView name, PropertyRef *ref)
{
    for (const PropertyDescriptor &d : table.entries()) {
        if (isLeafKind(d.kind)) {
            // The bare name is accepted beside the stored one, so Lines and Lines.Strings reach
            // the same list.
            if (d.isStoredAs(name) || d.name == name) {
                ref->leaf = &d;
                return true;
            }
            continue;
        }
        if (d.kind == PropertyKind::Collection) {
            // A collection matches only as a whole, and its items cannot be reached by a dotted
            // name. Callers that need a single value test isLeafKind afterwards.
            if (d.name == name) {
                ref->leaf = &d;
                return true;
            }
            continue;
        }
        // At least one character has to follow the dot. The length test also keeps the index of
        // the dot inside the name.
        if (name.size() <= d.name.size() + 1
            || !name.startsWith(d.name) || name[d.name.size()] != '.')
            continue;
        const QByteArrayView rest = name.sliced(d.name.size() + 1);
        if (d.kind == PropertyKind::Font) {
            for (const PropertyDescriptor &f : fontFieldDescriptors())
                if (f.name == rest) {
                    ref->font = &d;
                    ref->leaf = &f;
                    return true;
                }
        } else if (d.subTable) {
            // Pushed before the recursion so that the path runs from the outermost entry inwards,
            // and popped on failure so that the next entry starts with the path unchanged.
            ref->path.append(&d);
            if (resolveProperty(*d.subTable, rest, ref))
                return true;
            ref->path.removeLast();
        }
    }
    return false;
}

QObject *holderOf(const QObject *root, const PropertyRef &ref)
{
    // The cast lets reading and writing share one walk; callers that start from a const object
    // keep the result const. An empty path gives the root itself.
    QObject *o = const_cast<QObject *>(root);
    for (const PropertyDescriptor *d : ref.path) {
        // Tested before each step, since an accessor may have returned null for the one before. A
        // null from the last step is simply returned.
        if (!o || !d->subObject)
            return nullptr;
        o = d->subObject(o);
    }
    return o;
}

namespace {
// Numeric fields come back as the result. Name is whatever field is left over: it goes to *text
// and the result is 0.
int fontField(const TFontValue &f, const QByteArray &field, QString *text)
{
    if (field == "Charset")
        return f.Charset;
    if (field == "Color")
        return f.Color;
    if (field == "Height")
        return f.Height;
    if (field == "Pitch")
        return int(f.Pitch);
    if (field == "Style")
        return f.Style;
    *text = f.Name;
    return 0;
}

// Has to mirror fontField. A field added to fontFieldDescriptors needs a branch in both functions,
// otherwise it would be treated as Name.
void setFontField(TFontValue &f, const QByteArray &field, const PropertyValue &v)
{
    if (field == "Charset")
        f.Charset = int(v.number);
    else if (field == "Color")
        f.Color = TColor(v.number);
    else if (field == "Height")
        f.Height = int(v.number);
    else if (field == "Pitch")
        f.Pitch = FontPitch(v.number);
    else if (field == "Style")
        f.Style = int(v.number);
    else
        f.Name = v.text;
}
} // namespace

// Neither the holder nor ref.leaf is checked here, so both must be non-null. Only the member of
// PropertyValue that fits the kind is filled.
PropertyValue readLeaf(const QObject *holder, const PropertyRef &ref)
{
    PropertyValue v;
    const PropertyDescriptor &d = *ref.leaf;
    // This test must precede the switch: a font field has an ordinary kind such as Integer, but
    // its value lies inside the font that the holder returns.
    if (ref.font) {
        v.number = fontField(ref.font->getFont(holder), d.name, &v.text);
        return v;
    }
    switch (d.kind) {
    case PropertyKind::Integer:
    case PropertyKind::Enumeration:
    case PropertyKind::Set:
    case PropertyKind::Color:
        v.number = d.getInt(holder);
        break;
    case PropertyKind::Boolean:
        v.number = d.getBool(holder) ? 1 : 0;
        break;
    case PropertyKind::String:
    case PropertyKind::WideString:
        v.text = d.getString(holder);
        break;
    case PropertyKind::StringList:
        v.lines = d.getStringList(holder);
        break;
    case PropertyKind::Picture:
    case PropertyKind::Binary:
        v.bytes = d.getBytes(holder);
        break;
    default:
        break;
    }
    return v;
}

void writeLeaf(QObject *holder, const PropertyRef &ref, const PropertyValue &v)
{
    const PropertyDescriptor &d = *ref.leaf;
    if (ref.font) {
        // One field is changed by fetching the whole font, altering the copy and setting it back,
        // so the other fields keep their values.
        TFontValue f = ref.font->getFont(holder);
        setFontField(f, d.name, v);
        ref.font->setFont(holder, f);
        return;
    }
    switch (d.kind) {
    case PropertyKind::Integer:
    case PropertyKind::Enumeration:
    case PropertyKind::Set:
    case PropertyKind::Color:
        // PropertyValue carries 64 bits, but the value is narrowed here and so has to fit an int.
        d.setInt(holder, int(v.number));
        break;
    case PropertyKind::Boolean:
        d.setBool(holder, v.number != 0);
        break;
    case PropertyKind::String:
    case PropertyKind::WideString:
        d.setString(holder, v.text);
        break;
    case PropertyKind::StringList:
        d.setStringList(holder, v.lines);
        break;
    case PropertyKind::Picture:
    case PropertyKind::Binary:
        d.setBytes(holder, v.bytes);
        break;
    default:
        break;
    }
}

// Strings, lists and bytes depend on being empty or not, whatever default is set. Other values are
// skipped only when they equal a declared default: a font's Pitch is left out at fpDefault, while
// its Charset, which has no default, is written even when it is 0.
bool leafIsWritten(const PropertyDescriptor &d, const PropertyValue &v)
{
    switch (d.kind) {
    case PropertyKind::String:
    case PropertyKind::WideString:
        return !v.text.isEmpty();
    case PropertyKind::StringList:
        return !v.lines.isEmpty();
    case PropertyKind::Picture:
    case PropertyKind::Binary:
        return !v.bytes.isEmpty();
    default:
        return !d.hasDefault || v.number != d.defaultValue;
    }
}

// On false, *ident is left unchanged. Sets get false here because they have a list of names, which
// setElements provides.
bool identifierOf(const PropertyDescriptor &d, qint64 value, QByteArray *ident)
{
    switch (d.kind) {
    case PropertyKind::Enumeration:
        // A number outside the list has no identifier; readPropertyText then shows the number
        // itself.
        if (value < 0 || value >= d.identifiers.size())
            return false;
        *ident = d.identifiers[value];
        return true;
    case PropertyKind::Color: {
        QString s;
        if (!ColorToIdent(TColor(value), &s))
            return false;
        *ident = s.toLatin1();
        return true;
    }
    case PropertyKind::Integer:
        for (const auto &p : d.integerIdentifiers)
            if (p.second == value) {
                *ident = p.first;
                return true;
            }
        return false;
    case PropertyKind::Boolean:
        *ident = value ? "True" : "False";
        return true;
    default:
        return false;
    }
}

// The reverse of identifierOf. *value changes only on success, and a plain number in the text is
// not recognised here.
bool valueOfIdentifier(const PropertyDescriptor &d, QByteArrayView ident, qint64 *value)
{
    switch (d.kind) {
    case PropertyKind::Enumeration:
        for (qsizetype i = 0; i < d.identifiers.size(); ++i)
            if (sameName(d.identifiers[i], ident)) {
                *value = i;
                return true;
            }
        return false;
    case PropertyKind::Color: {
        TColor c = 0;
        if (!IdentToColor(QString::fromLatin1(ident), &c))
            return false;
        *value = c;
        return true;
    }
    case PropertyKind::Integer:
        for (const auto &p : d.integerIdentifiers)
            if (sameName(p.first, ident)) {
                *value = p.second;
                return true;
            }
        return false;
    case PropertyKind::Boolean:
        if (sameName(ident, "True") || sameName(ident, "False")) {
            *value = sameName(ident, "True") ? 1 : 0;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Bit i stands for identifier i. With the font styles, 5 has bits 0 and 2 set and gives fsBold and
// fsUnderline. Bits without an identifier are dropped.
QList<QByteArray> setElements(const PropertyDescriptor &d, qint64 bits)
{
    QList<QByteArray> elements;
    // The limit of 63 keeps the shift clear of the sign bit of qint64.
    for (qsizetype i = 0; i < d.identifiers.size() && i < 63; ++i)
        if (bits & (qint64(1) << i))
            elements.append(d.identifiers[i]);
    return elements;
}

// A single unknown element fails the whole set and leaves *bits unchanged. fsBold and fsItalic
// give 1 | 2 = 3, and naming an element twice changes nothing.
bool setBits(const PropertyDescriptor &d, const QList<QByteArray> &elements, qint64 *bits)
{
    qint64 result = 0;
    for (const QByteArray &e : elements) {
        qsizetype index = -1;
        for (qsizetype i = 0; i < d.identifiers.size() && i < 63 && index < 0; ++i)
            if (sameName(d.identifiers[i], e))
                index = i;
        if (index < 0)
            return false;
        result |= qint64(1) << index;
    }
    *bits = result;
    return true;
}

// ------------------------------------------------------ one property as text

namespace {
// Accepts the form that readPropertyText produces: [fsBold, fsItalic] gives 3 for the font styles.
// The brackets are required, and blanks around the names are ignored.
bool textToSet(const PropertyDescriptor &d, QStringView text, qint64 *bits)
{
    const QStringView t = text.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    // The two bracket tests guarantee at least two characters, so the length passed here cannot be
    // negative.
    const QStringView inner = t.sliced(1, t.size() - 2).trimmed();
    QList<QByteArray> elements;
    // Splitting an empty text would yield one empty element for setBits to look up; skipping the
    // split makes [] the empty set, 0.
    if (!inner.isEmpty())
        for (QStringView part : inner.split(QLatin1Char(',')))
            elements.append(part.trimmed().toLatin1());
    return setBits(d, elements, bits);
}

// fromHex skips characters that are not hex digits, so length and digits are checked beforehand:
// 0A1 and 0G fail instead of giving other bytes. Empty text gives empty data.
bool hexToBytes(QStringView text, QByteArray *out)
{
    QByteArray latin = text.toLatin1();
    if (latin.size() % 2 != 0)
        return false;
    // The cast matters because isxdigit is undefined for negative char values.
    for (char c : latin)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    *out = QByteArray::fromHex(latin);
    return true;
}
} // namespace

// Returns false, with *text unchanged, for a null object, an unknown name, a name that stands for
// a group of values, or a missing sub-object.
bool readPropertyText(const QObject *object, const PropertyTable &table, QByteArrayView name, QString *text)
{
    PropertyRef ref;
    if (!object || !resolveProperty(table, name, &ref) || !isLeafKind(ref.leaf->kind))
        return false;
    const QObject *holder = holderOf(object, ref);
    if (!holder)
        return false;
    const PropertyValue v = readLeaf(holder, ref);
    const PropertyDescriptor &d = *ref.leaf;
    QByteArray ident;
    switch (d.kind) {
    case PropertyKind::Color:
        *text = ColorToString(TColor(v.number));
        break;
    case PropertyKind::Set:
        *text = QLatin1Char('[') + QString::fromLatin1(setElements(d, v.number).join(", ")) + QLatin1Char(']');
        break;
    case PropertyKind::Integer:
    case PropertyKind::Enumeration:
    case PropertyKind::Boolean:
        *text = identifierOf(d, v.number, &ident) ? QString::fromLatin1(ident) : QString::number(v.number);
        break;
    case PropertyKind::String:
    case PropertyKind::WideString:
        *text = v.text;
        break;
    // CR LF is also the separator on which writePropertyText splits.
    case PropertyKind::StringList:
        *text = v.lines.join(QStringLiteral("\r\n"));
        break;
    // Only pictures and binary data arrive here, since isLeafKind has already turned away the
    // group kinds.
    default:
        *text = QString::fromLatin1(v.bytes.toHex().toUpper());
        break;
    }
    return true;
}

// The text is converted completely before the object is touched, so invalid text leaves the
// property as it was. error may be null and is set only on failure.
bool writePropertyText(QObject *object, const PropertyTable &table, QByteArrayView name, const QString &text,
                       QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    PropertyRef ref;
    if (!object || !resolveProperty(table, name, &ref) || !isLeafKind(ref.leaf->kind))
        return fail(QStringLiteral("Property %1 does not exist").arg(QString::fromLatin1(name)));
    QObject *holder = holderOf(object, ref);
    if (!holder)
        return fail(QStringLiteral("Property %1 cannot be set").arg(QString::fromLatin1(name)));
    const PropertyDescriptor &d = *ref.leaf;
    PropertyValue v;
    bool ok = true;
    switch (d.kind) {
    case PropertyKind::Color: {
        TColor c = 0;
        ok = StringToColor(text, &c);
        v.number = c;
        break;
    }
    case PropertyKind::Set:
        ok = textToSet(d, text, &v.number);
        break;
    case PropertyKind::Integer:
    case PropertyKind::Enumeration:
    case PropertyKind::Boolean: {
        const QByteArray latin = text.toLatin1();
        int n = 0;
        // Identifiers are tried before digits; on a match ok is still true and v.number already
        // holds the value.
        if (valueOfIdentifier(d, latin, &v.number))
            break;
        // Only an Integer may also be given as a number. An Enumeration or Boolean must use one of
        // its identifiers.
        ok = d.kind == PropertyKind::Integer && parseInteger(latin, &n);
        v.number = n;
        break;
    }
    case PropertyKind::String:
    case PropertyKind::WideString:
        v.text = text;
        break;
    case PropertyKind::StringList:
        // Splitting empty text would give a list of one empty line, hence the separate case for an
        // empty list.
        v.lines = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
        break;
    default:
        ok = hexToBytes(text, &v.bytes);
        break;
    }
    if (!ok)
        return fail(QStringLiteral("Invalid property value"));
    writeLeaf(holder, ref, v);
    return true;
}

bool readPropertyText(const QObject *object, QByteArrayView name, QString *text)
{
    const ClassInfo *c = classOf(object);
    return c && c->table && readPropertyText(object, *c->table, name, text);
}

bool writePropertyText(QObject *object, QByteArrayView name, const QString &text, QString *error)
{
    const ClassInfo *c = classOf(object);
    // A null object ends here as well, because classOf returns null for it.
    if (!c || !c->table) {
        if (error)
            *error = QStringLiteral("The object's class is not registered");
        return false;
    }
    return writePropertyText(object, *c->table, name, text, error);
}

namespace {
// Copies the value of one descriptor between two holders: a font, a
// sub-object or a collection as a whole, or one value.
void copyDescriptor(const QObject *from, QObject *to, const PropertyDescriptor &d)
{
    switch (d.kind) {
    case PropertyKind::Font:
        d.setFont(to, d.getFont(from));
        break;
    case PropertyKind::SubObject:
        // Either side may lack the sub-object; copyProperties then does nothing.
        if (d.subObject && d.subTable)
            copyProperties(d.subObject(from), d.subObject(to), *d.subTable);
        break;
    case PropertyKind::Collection: {
        const CollectionAccess &c = d.collection;
        if (!c.count || !c.item || !c.clear || !c.add || !d.subTable)
            break;
        // The target is emptied first, so that afterwards its items correspond to those of the
        // source in number and order.
        c.clear(to);
        const int n = c.count(from);
        for (int i = 0; i < n; ++i)
            copyProperties(c.item(from, i), c.add(to), *d.subTable);
        break;
    }
    default: {
        // The value belongs directly to the holder, so path and font stay empty and the ordinary
        // accessors are used.
        PropertyRef ref;
        ref.leaf = &d;
        writeLeaf(to, ref, readLeaf(from, ref));
        break;
    }
    }
}
} // namespace

// Copies the entries in table order without consulting defaults or stored predicates, so values
// that would be left out when writing are copied too. Both objects must suit the accessors of the
// table.
void copyProperties(const QObject *from, QObject *to, const PropertyTable &table)
{
    if (!from || !to)
        return;
    for (const PropertyDescriptor &d : table.entries())
        copyDescriptor(from, to, d);
}

// Tries the name as a whole entry, then as a path into a sub-object, then as a single value. Font
// therefore copies the complete font, while Font.Height reaches the last step and changes one
// field of the target's font.
bool copyProperty(const QObject *from, QObject *to, const PropertyTable &table, QByteArrayView name)
{
    if (!from || !to)
        return false;
    // A whole entry of this table, or one inside a sub-object by its dotted
    // path.
    for (const PropertyDescriptor &d : table.entries()) {
        if (d.name == name) {
            copyDescriptor(from, to, d);
            return true;
        }
    }
    for (const PropertyDescriptor &d : table.entries()) {
        // The recursion lets a whole font or collection inside a sub-object be copied; the last
        // step accepts only single values.
        if (d.kind != PropertyKind::SubObject || !d.subObject || !d.subTable || name.size() <= d.name.size() + 1
            || !name.startsWith(d.name) || name[d.name.size()] != '.')
            continue;
        if (copyProperty(d.subObject(from), d.subObject(to), *d.subTable, name.sliced(d.name.size() + 1)))
            return true;
    }
    // One field of a font, or a value by its stored name.
    PropertyRef ref;
    if (!resolveProperty(table, name, &ref) || !isLeafKind(ref.leaf->kind))
        return false;
    const QObject *source = holderOf(from, ref);
    QObject *target = holderOf(to, ref);
    // The sub-object on the path may exist on one side only, so both holders are tested before the
    // copy.
    if (!source || !target)
        return false;
    writeLeaf(target, ref, readLeaf(source, ref));
    return true;
}
