#pragma once
// The value tree between component text and objects: the parser makes it
// from bytes, the writer makes bytes from it, and the binder moves it into
// and out of objects through their property tables.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

struct TextProperty;
struct TextItem;

struct TextValue {
    enum class Type { Integer, Float, Identifier, String, Set, List, Collection, Binary };
    Type type = Type::Integer;
    qint64 integer = 0;
    QByteArray token;          // identifier, or a float as written
    QByteArray ansi;           // string as 8-bit bytes
    QString wide;              // string as UTF-16 units
    // Written with every unit above 127 as a code; read: a code above 255
    // stood in the string, so `wide` holds it whole and `ansi` does not.
    bool wideString = false;
    QList<QByteArray> elements; // set
    std::vector<TextValue> items; // list
    std::vector<TextItem> collection;
    QByteArray bytes;          // binary
    int line = 0;

    static TextValue makeInteger(qint64 n);
    static TextValue makeIdentifier(const QByteArray &ident);
    static TextValue makeAnsi(const QByteArray &bytes);
    static TextValue makeWide(const QString &text);
    static TextValue makeBinary(const QByteArray &bytes);
};

struct TextProperty {
    QByteArray name; // dotted
    TextValue value;
    int line = 0;
};

struct TextItem {
    std::vector<TextProperty> properties;
    int line = 0;
};

struct TextObject {
    QByteArray name;
    QByteArray className;
    std::vector<TextProperty> properties;
    std::vector<TextObject> children;
    int line = 0;
};

// Where and why reading failed; `line` counts from the text's first line
// (plus the offset the caller gave).
struct TextError {
    int line = 0;
    QString message;
};

// Deepest nesting of objects, lists and collections that the parser accepts.
constexpr int kMaxTextDepth = 64;

// The text of one object block; every line ends with CR LF, the first at
// `level` two-blank steps of indentation.
QByteArray writeComponentText(const TextObject &object, int level = 0);
// Parses one object block; false with the line and the reason on any error.
// Blanks and line breaks after the block's "end" are allowed, nothing else.
// Without `keepBinary` binary values are checked but their bytes are not
// kept (they read as empty), for a check that builds nothing large.
bool parseComponentText(QByteArrayView text, TextObject *object, TextError *error, int firstLine = 1,
                        bool keepBinary = true);
