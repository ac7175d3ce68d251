// The binder between objects and the value tree, and the component text
// functions built on it.
#include "storage/ComponentText.h"

#include "storage/PropertyAccess.h"
#include "storage/TextBytes.h"

#include <QIODevice>
#include <QObject>

#include <functional>
#include <memory>

// ------------------------------------------------------------ object to tree

namespace {

// A code-page string whose characters all have a byte is written as those
// bytes. One that holds a character beyond the code page is written in the
// wide form, that character as its own code, which the reader takes back as
// that character: a code above 255 makes the reader read the whole string
// as wide. The control characters 80 to 9F that the code page lacks have
// codes below 256, which would read back as bytes, so a string whose only
// strangers are those keeps the code page's '?' for them.
TextValue codePageString(const QString &text)
{
    bool lossless = true;
    QByteArray bytes = encode1252(text, &lossless);
    if (lossless)
        return TextValue::makeAnsi(bytes);
    // For example U+03A9 is above 255 and turns the whole text wide, its ordinary letters
    // included.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return TextValue::makeWide(text);
    return TextValue::makeAnsi(bytes);
}

// Only the byte form goes through the code page, so that #128 is read as the character of byte
// 128. A wide string already holds UTF-16 units.
QString codePageText(const TextValue &t) { return t.wideString ? t.wide : decode1252(t.ansi); }

TextValue leafToText(const PropertyDescriptor &d, const PropertyValue &v)
{
    QByteArray ident;
    switch (d.kind) {
    case PropertyKind::Integer:
    case PropertyKind::Boolean:
    case PropertyKind::Enumeration:
    case PropertyKind::Color:
        // The name is preferred; a value without one is written as its number.
        return identifierOf(d, v.number, &ident) ? TextValue::makeIdentifier(ident) : TextValue::makeInteger(v.number);
    case PropertyKind::Set: {
        TextValue t;
        t.type = TextValue::Type::Set;
        t.elements = setElements(d, v.number);
        return t;
    }
    case PropertyKind::String:
        return codePageString(v.text);
    case PropertyKind::WideString:
        return TextValue::makeWide(v.text);
    case PropertyKind::StringList: {
        TextValue t;
        t.type = TextValue::Type::List;
        for (const QString &line : v.lines)
            t.items.push_back(codePageString(line));
        return t;
    }
    default:
        return TextValue::makeBinary(v.bytes);
    }
}

void addProperty(std::vector<TextProperty> &out, const QByteArray &name, TextValue value)
{
    TextProperty p;
    p.name = name;
    p.value = std::move(value);
    out.push_back(std::move(p));
}

// A value equal to its declared default is normally left out, so the reader
// keeps what the constructor gave. Where the constructor gives something
// else (a label is made transparent, its declared default is opaque), that
// would lose the value: it is written when it differs from what a freshly
// made object of the class holds. The fresh object is made only when such a
// value is met; `fresh` gives it (or the matching sub-object), or null.
using FreshObject = std::function<const QObject *()>;

// The cheap tests come first, since `freshObject` may have to construct an object. If a flag is
// declared 0 but constructed as 1, a value of 0 equals its default, yet differs from the fresh 1
// and is written; left out, it would come back as 1.
bool isWritten(const FreshObject &freshObject, const PropertyRef &ref, const PropertyValue &v)
{
    if (leafIsWritten(*ref.leaf, v))
        return true;
    if (!ref.leaf->hasDefault)
        return false;
    const QObject *fresh = freshObject();
    // Nothing to compare with, as for collection items or a class that cannot be created: the
    // declared default decides alone.
    if (!fresh)
        return false;
    switch (ref.leaf->kind) {
    case PropertyKind::Integer:
    case PropertyKind::Boolean:
    case PropertyKind::Enumeration:
    case PropertyKind::Set:
    case PropertyKind::Color:
        // Only kinds held in `number` are compared; for the others the declared default has the
        // last word.
        return readLeaf(fresh, ref).number != v.number;
    default:
        return false;
    }
}

// Walks the table in its own order and flattens what is nested: fonts and sub-objects add their
// name and a dot to `prefix`, so their leaves land in the same `out` as the object's own.
void writeTable(const QObject *object, const FreshObject &fresh, const PropertyTable &table, const QByteArray &prefix,
                std::vector<TextProperty> &out)
{
    for (const PropertyDescriptor &d : table.entries()) {
        // Asked before anything is read, so it leaves out a whole font, sub-object or collection
        // as well as a single leaf.
        if (d.stored && !d.stored(object))
            continue;
        switch (d.kind) {
        case PropertyKind::Font: {
            PropertyRef ref;
            // `font` names the property and `leaf` the field within it; readLeaf needs both to
            // reach the value.
            ref.font = &d;
            for (const PropertyDescriptor &field : fontFieldDescriptors()) {
                ref.leaf = &field;
                const PropertyValue v = readLeaf(object, ref);
                if (isWritten(fresh, ref, v))
                    addProperty(out, prefix + d.name + '.' + field.name, leafToText(field, v));
            }
            break;
        }
        case PropertyKind::SubObject:
            if (const QObject *sub = d.subObject ? d.subObject(object) : nullptr)
                writeTable(
                    sub,
                    [&fresh, &d]() -> const QObject * {
                        // Leads from the fresh owner to its matching sub-object, so that like is
                        // compared with like. It runs only when a leaf asks, so passing it down
                        // does not yet create anything.
                        const QObject *f = fresh();
                        return f ? d.subObject(f) : nullptr;
                    },
                    *d.subTable, prefix + d.name + '.', out);
            break;
        case PropertyKind::Collection: {
            TextValue t;
            t.type = TextValue::Type::Collection;
            const int n = d.collection.count ? d.collection.count(object) : 0;
            // An item whose object is null is still added, empty, so the number and the positions
            // of the items are kept.
            for (int i = 0; i < n; ++i) {
                TextItem item;
                if (const QObject *o = d.collection.item(object, i))
                    writeTable(o, [] { return static_cast<const QObject *>(nullptr); }, *d.subTable, QByteArray(),
                               item.properties);
                t.collection.push_back(std::move(item));
            }
            // Written even when empty, because reading a collection clears it first: an empty one
            // in the text removes items that a constructor put there.
            addProperty(out, prefix + d.name, std::move(t));
            break;
        }
        default: {
            PropertyRef ref;
            ref.leaf = &d;
            const PropertyValue v = readLeaf(object, ref);
            if (isWritten(fresh, ref, v))
                addProperty(out, prefix + d.storedName(), leafToText(d, v));
            break;
        }
        }
    }
}

// One child that cannot be written fails the whole tree, so a text with objects silently missing
// is never produced.
bool objectToTree(const QObject *object, TextObject *tree, int depth)
{
    const ClassInfo *info = classOf(object);
    if (!info || !info->table || depth >= kMaxTextDepth)
        return false;
    tree->name = encode1252(object->objectName());
    tree->className = info->name;
    std::unique_ptr<QObject> fresh;
    bool made = false;
    const FreshObject freshObject = [&]() -> const QObject * {
        // `made` is kept apart from the pointer so that a null result is remembered too and
        // create() is called once at most. The fresh object is deleted when this call returns.
        if (!made) {
            made = true;
            fresh.reset(info->create ? info->create() : nullptr);
        }
        return fresh.get();
    };
    writeTable(object, freshObject, *info->table, QByteArray(), tree->properties);
    if (info->children)
        for (const QObject *child : info->children(object)) {
            TextObject t;
            if (!objectToTree(child, &t, depth + 1))
                return false;
            tree->children.push_back(std::move(t));
        }
    return true;
}

// ------------------------------------------------------------ tree to object

// One checked value, ready to be set.
struct Assignment {
    PropertyRef ref;
    PropertyValue value;
    // One inner list for each item, in the order of the text. An item without properties has an
    // empty list and is still added.
    std::vector<std::vector<Assignment>> items; // collection
};

// Unlike the parser's, this overwrites an earlier error, so callers return at once after it. A
// null `error` is allowed.
bool fail(TextError *error, int line, const QString &message)
{
    if (error)
        *error = TextError{line, message};
    return false;
}

bool toInt(const TextValue &t, qint64 *n)
{
    if (t.type != TextValue::Type::Integer)
        return false;
    if (t.integer >= -0x80000000ll && t.integer <= 0x7FFFFFFFll) {
        *n = t.integer;
        return true;
    }
    // Hexadecimal values of 32 bits ($FF00000F) stand for their bit pattern.
    if (t.token.startsWith('$') && t.integer > 0 && t.integer <= 0xFFFFFFFFll) {
        *n = qint32(quint32(t.integer));
        // $FF00000F is 4278190095, which becomes -16777201 in 32 signed bits. The same value in
        // decimal is refused, as only the "$" marks a bit pattern.
        return true;
    }
    return false;
}

// The form in the text must fit the kind; nothing is converted, and a float fits none of the
// kinds. On false, `v` may be partly filled and must be dropped.
bool textToLeaf(const PropertyDescriptor &d, const TextValue &t, PropertyValue *v)
{
    switch (d.kind) {
    case PropertyKind::Integer:
    case PropertyKind::Color:
        // A name is looked up by the descriptor; any other form has to be a 32-bit integer.
        if (t.type == TextValue::Type::Identifier)
            return valueOfIdentifier(d, t.token, &v->number);
        return toInt(t, &v->number);
    case PropertyKind::Boolean:
    case PropertyKind::Enumeration:
        return t.type == TextValue::Type::Identifier && valueOfIdentifier(d, t.token, &v->number);
    case PropertyKind::Set:
        return t.type == TextValue::Type::Set && setBits(d, t.elements, &v->number);
    case PropertyKind::String:
        if (t.type != TextValue::Type::String)
            return false;
        v->text = codePageText(t);
        return true;
    case PropertyKind::WideString:
        if (t.type != TextValue::Type::String)
            return false;
        v->text = t.wide;
        return true;
    case PropertyKind::StringList:
        if (t.type != TextValue::Type::List)
            return false;
        for (const TextValue &item : t.items) {
            if (item.type != TextValue::Type::String)
                return false;
            v->lines.append(codePageText(item));
        }
        return true;
    case PropertyKind::Picture:
    case PropertyKind::Binary:
        if (t.type != TextValue::Type::Binary)
            return false;
        v->bytes = t.bytes;
        return true;
    // Fonts and sub-objects end here: they are set through their dotted fields, not as a whole.
    default:
        return false;
    }
}

// Only checks and collects; no property is set here, so a fault in the last one leaves the object
// untouched. A property given twice is collected twice and applied in order, so the later value
// wins.
bool checkProperties(const PropertyTable &table, const std::vector<TextProperty> &props, const QObject *object,
                     std::vector<Assignment> *out, TextError *error)
{
    out->reserve(out->size() + props.size());
    for (const TextProperty &p : props) {
        Assignment a;
        // Named in a refusal only.
        const auto name = [&p] { return QString::fromLatin1(p.name); };
        if (!resolveProperty(table, p.name, &a.ref))
            return fail(error, p.line, QStringLiteral("Property %1 does not exist").arg(name()));
        // Skipped for collection items, whose objects do not exist yet; applyAssignments asks for
        // the holder again when they do.
        if (object && !holderOf(object, a.ref))
            return fail(error, p.line, QStringLiteral("Property %1 cannot be set").arg(name()));
        const PropertyDescriptor &d = *a.ref.leaf;
        if (d.kind == PropertyKind::Collection) {
            if (p.value.type != TextValue::Type::Collection)
                return fail(error, p.value.line, QStringLiteral("Invalid value of property %1").arg(name()));
            for (const TextItem &item : p.value.collection) {
                // The empty entry is added first, and the recursion fills it in place. It adds to
                // that inner list only, so the pointer to it stays valid.
                a.items.emplace_back();
                if (!checkProperties(*d.subTable, item.properties, nullptr, &a.items.back(), error))
                    return false;
            }
        } else if (!textToLeaf(d, p.value, &a.value)) {
            return fail(error, p.value.line, QStringLiteral("Invalid value of property %1").arg(name()));
        }
        out->push_back(std::move(a));
    }
    return true;
}

void applyAssignments(QObject *object, const std::vector<Assignment> &assignments)
{
    for (const Assignment &a : assignments) {
        // Asked anew for each assignment, after those before it have been set, and not kept from
        // the check.
        QObject *holder = holderOf(object, a.ref);
        if (!holder)
            continue;
        const PropertyDescriptor &d = *a.ref.leaf;
        if (d.kind != PropertyKind::Collection) {
            writeLeaf(holder, a.ref, a.value);
            continue;
        }
        const CollectionAccess &c = d.collection;
        if (!c.clear || !c.add)
            continue;
        // The items of the text replace those present, so binding to the same instance twice does
        // not double them.
        c.clear(holder);
        for (const auto &item : a.items)
            if (QObject *o = c.add(holder))
                applyAssignments(o, item);
    }
}

struct ObjectDeleter {
    // False for an instance the caller passed in, which must outlive a failed bind; true for
    // objects made here.
    bool own;
    void operator()(QObject *o) const
    {
        if (own)
            delete o;
    }
};
using Holder = std::unique_ptr<QObject, ObjectDeleter>;

// The order matters: properties are checked and all children built before the first property is
// set. A fault in the text below a given instance thus leaves it as it was; past that point only a
// refused adoption can fail.
QObject *bind(const TextObject &tree, QObject *instance, TextError *error, int depth)
{
    const ClassInfo *info = nullptr;
    if (instance) {
        // For a given instance its own class decides; the class name in the text is not compared
        // with it.
        info = classOf(instance);
        if (!info || !info->table) {
            fail(error, tree.line, QStringLiteral("The class of the object is not registered"));
            return nullptr;
        }
    } else {
        info = findClass(tree.className);
        if (!info || !info->table) {
            fail(error, tree.line, QStringLiteral("Class %1 not found").arg(QString::fromLatin1(tree.className)));
            return nullptr;
        }
        if (!info->create) {
            fail(error, tree.line, QStringLiteral("Class %1 cannot be created").arg(QString::fromLatin1(tree.className)));
            return nullptr;
        }
    }
    if (!tree.children.empty() && !info->adoptChild) {
        fail(error, tree.children.front().line,
             QStringLiteral("An object of class %1 holds no child objects").arg(QString::fromLatin1(info->name)));
        return nullptr;
    }
    // The parser bounds its own nesting, but a tree can also come in through treeToComponent, so
    // the recursion is bounded here too.
    if (depth >= kMaxTextDepth) {
        fail(error, tree.line, QStringLiteral("The text is nested too deeply"));
        return nullptr;
    }
    Holder object(instance ? instance : info->create(), ObjectDeleter{instance == nullptr});
    if (!object) {
        fail(error, tree.line, QStringLiteral("Class %1 cannot be created").arg(QString::fromLatin1(tree.className)));
        return nullptr;
    }
    std::vector<Assignment> assignments;
    if (!checkProperties(*info->table, tree.properties, object.get(), &assignments, error))
        return nullptr;
    // Holds the children until they are adopted, so each early return deletes those built so far.
    std::vector<Holder> children;
    for (const TextObject &c : tree.children) {
        QObject *child = bind(c, nullptr, error, depth + 1);
        if (!child)
            return nullptr;
        children.emplace_back(child, ObjectDeleter{true});
    }
    applyAssignments(object.get(), assignments);
    // An object without a name in the text keeps the name it has.
    if (!tree.name.isEmpty())
        object->setObjectName(decode1252(tree.name));
    for (size_t i = 0; i < children.size(); ++i) {
        QString why;
        // Adoption comes after the properties are set, and in the order of the text. `children`
        // and `tree.children` run in step, so `i` also finds the line for the message.
        if (!info->adoptChild(object.get(), children[i].get(), &why)) {
            fail(error, tree.children[i].line,
                 why.isEmpty() ? QStringLiteral("The child object was refused") : why);
            return nullptr;
        }
        // Let go only after a successful adoption: from then on the parent is in charge, and
        // keeping the child here would delete it a second time.
        children[i].release();
    }
    // A new object passes to the caller; for a given instance this is the same pointer again.
    return object.release();
}

// Blanks are the characters up to the space, control characters included,
// so a line indented with tabs is still an event line.
template <class Line> bool trimmedStartsWithOn(const Line &line)
{
    auto code = [&line](qsizetype i) {
        if constexpr (std::is_same_v<Line, QString>)
            return uint(line[i].unicode());
        else
            return uint(static_cast<unsigned char>(line[i]));
    };
    qsizetype i = 0;
    while (i < line.size() && code(i) <= ' ')
        ++i;
    // Needs two characters after the blanks, so short and empty lines are no match. Case counts: "
    // OnClick = A" matches, "onClick = A" does not.
    return line.size() - i >= 2 && code(i) == 'O' && code(i + 1) == 'n';
}

} // namespace

bool componentToTree(const QObject *component, TextObject *tree)
{
    TextObject t;
    // A null component is refused, and `*tree` changes only on success.
    if (!component || !objectToTree(component, &t, 0))
        return false;
    *tree = std::move(t);
    return true;
}

// An empty result means that the component, or an object below it, could not be written.
QByteArray ComponentToText(const QObject *component)
{
    TextObject tree;
    if (!componentToTree(component, &tree))
        return {};
    return writeComponentText(tree);
}

QObject *treeToComponent(const TextObject &tree, QObject *instance, TextError *error)
{
    return bind(tree, instance, error, 0);
}

QObject *TextToComponent(QByteArrayView text, QObject *instance, TextError *error, int firstLine)
{
    TextObject tree;
    // The whole text is parsed before `instance` is looked at, so a syntax error cannot change it.
    // The tree keeps lines counted from `firstLine`, so errors of both steps name the same lines.
    if (!parseComponentText(text, &tree, error, firstLine))
        return nullptr;
    return treeToComponent(tree, instance, error);
}

QObject *TextToComponent(const QList<QByteArray> &lines, QObject *instance, TextError *error, int firstLine)
{
    return TextToComponent(joinLines(lines), instance, error, firstLine);
}

QByteArray StreamToText(QIODevice &stream)
{
    // Reads from the start wherever the stream stands. A sequential device cannot seek and gives
    // what it has from here on.
    if (!stream.isSequential())
        stream.seek(0);
    return stream.readAll();
}

void StripEventLines(QList<QByteArray> &lines)
{
    // Works in place. The lines behind a removed one move up, so line numbers of a later parse
    // refer to the shortened list.
    lines.removeIf([](const QByteArray &l) { return trimmedStartsWithOn(l); });
}

void StripEventLines(QStringList &lines)
{
    lines.removeIf([](const QString &l) { return trimmedStartsWithOn(l); });
}
