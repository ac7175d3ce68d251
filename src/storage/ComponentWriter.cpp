// Component text from the value tree, the same bytes for the same tree: two
// blanks per level, " = ", CR LF after every line.
#include "storage/ComponentTree.h"

namespace {

// Counts characters of the string itself, not of the output, so a written line can be much longer
// than 64 where codes stand.
constexpr qsizetype kLineLength = 64;  // string characters per line
constexpr qsizetype kBytesPerLine = 32; // binary bytes per line

// The apostrophe is left out and so goes out as #39; a quoted run therefore never has to double
// one.
bool quotable(uint code) { return code >= 32 && code <= 126 && code != '\''; }

// Builds the text by recursion into one buffer. Whatever raises `m_level` lowers it again before
// it returns, so a nested value is indented from the place where it stands.
class Writer {
public:
    explicit Writer(int level) : m_level(level) {}
    // Moves the buffer out, so it is called once, after object().
    QByteArray take() { return std::move(m_out); }

    void object(const TextObject &o)
    {
        indent();
        m_out += "object ";
        // An object without a name gets no colon either: "object TFoo" rather than "object :
        // TFoo".
        if (!o.name.isEmpty()) {
            m_out += o.name;
            m_out += ": ";
        }
        m_out += o.className;
        m_out += "\r\n";
        ++m_level;
        for (const TextProperty &p : o.properties)
            property(p);
        for (const TextObject &c : o.children)
            object(c);
        --m_level;
        indent();
        m_out += "end\r\n";
    }

private:
    void indent() { m_out.append(qsizetype(m_level) * 2, ' '); }
    void newLine()
    {
        m_out += "\r\n";
        indent();
    }

    void property(const TextProperty &p)
    {
        indent();
        m_out += p.name;
        m_out += " = ";
        value(p.value);
        m_out += "\r\n";
    }

    void value(const TextValue &v)
    {
        // A value ends without a line break. property() adds it, while lists and collections put
        // their closing sign straight behind the last item.
        switch (v.type) {
        case TextValue::Type::Integer:
            m_out += QByteArray::number(v.integer);
            break;
        case TextValue::Type::Float:
        case TextValue::Type::Identifier:
            // A float goes out as the token holds it, so no digits are lost to a conversion.
            m_out += v.token;
            break;
        case TextValue::Type::String:
            // The flag decides which of the two string fields is read. The 8-bit bytes pass
            // through unsigned char, so that byte E4 becomes #228 and not a huge number from a
            // negative char.
            if (v.wideString)
                string([&v](qsizetype i) { return uint(v.wide[i].unicode()); }, v.wide.size());
            else
                string([&v](qsizetype i) { return uint(static_cast<unsigned char>(v.ansi[i])); }, v.ansi.size());
            break;
        case TextValue::Type::Set:
            m_out += '[';
            for (qsizetype i = 0; i < v.elements.size(); ++i) {
                if (i)
                    m_out += ", ";
                m_out += v.elements[i];
            }
            m_out += ']';
            break;
        case TextValue::Type::List:
            m_out += '(';
            // Each item starts on its own line one level deeper; an empty list stays "()".
            ++m_level;
            for (const TextValue &item : v.items) {
                newLine();
                value(item);
            }
            --m_level;
            m_out += ')';
            break;
        case TextValue::Type::Collection:
            m_out += '<';
            ++m_level;
            for (const TextItem &item : v.collection) {
                newLine();
                m_out += "item\r\n";
                // The properties stand one level below their "item". "end" gets no line break
                // here, since either newLine() for the next item or ">" follows it.
                ++m_level;
                for (const TextProperty &p : item.properties)
                    property(p);
                --m_level;
                indent();
                m_out += "end";
            }
            --m_level;
            m_out += '>';
            break;
        case TextValue::Type::Binary:
            binary(v.bytes);
            break;
        }
    }

    // Runs of quotable characters in apostrophes, every other character as
    // "#" and its code. Longer than one line: the string starts on a line
    // of its own and breaks after every 64 characters of the string (a
    // "#nn" code counts as one), joined by " +".
    template <class Code> void string(Code code, qsizetype length)
    {
        // The loop below would write nothing at all for an empty string, leaving the property
        // without a value.
        if (length == 0) {
            m_out += "''";
            return;
        }
        ++m_level;
        if (length > kLineLength)
            newLine();
        qsizetype i = 0;
        qsizetype lineStart = 0;
        while (i < length) {
            if (quotable(code(i))) {
                m_out += '\'';
                // The first character is already known to be quotable and the line to have room,
                // so the tests come after it. "a", CR, LF, "b" becomes 'a'#13#10'b'.
                do
                    m_out += char(code(i++));
                while (i < length && quotable(code(i)) && i - lineStart < kLineLength);
                m_out += '\'';
            } else {
                m_out += '#';
                m_out += QByteArray::number(code(i++));
            }
            // With 130 letters the breaks come at 64 and 128, giving lines of 64, 64 and 2. The
            // test against `length` keeps a " +" from ending the string with nothing to join.
            if (i - lineStart >= kLineLength && i < length) {
                m_out += " +";
                newLine();
                lineStart = i;
            }
        }
        --m_level;
    }

    void binary(const QByteArray &bytes)
    {
        m_out += '{';
        ++m_level;
        // 31 bytes stay on the line of the brace, while 32 already move to a line of their own; 40
        // bytes make lines of 32 and 8. No bytes give "{}".
        const bool multiLine = bytes.size() >= kBytesPerLine;
        for (qsizetype at = 0; at < bytes.size(); at += kBytesPerLine) {
            if (multiLine)
                newLine();
            m_out += bytes.mid(at, kBytesPerLine).toHex().toUpper();
        }
        --m_level;
        m_out += '}';
    }

    QByteArray m_out;
    int m_level;
};

} // namespace

TextValue TextValue::makeInteger(qint64 n)
{
    TextValue v;
    v.type = Type::Integer;
    v.integer = n;
    return v;
}

// The identifier is written later just as given, without quoting or a check.
TextValue TextValue::makeIdentifier(const QByteArray &ident)
{
    TextValue v;
    v.type = Type::Identifier;
    v.token = ident;
    return v;
}

TextValue TextValue::makeAnsi(const QByteArray &bytes)
{
    TextValue v;
    v.type = Type::String;
    v.ansi = bytes;
    return v;
}

// Without the flag the writer would read the empty `ansi` and write ''.
TextValue TextValue::makeWide(const QString &text)
{
    TextValue v;
    v.type = Type::String;
    v.wide = text;
    v.wideString = true;
    return v;
}

TextValue TextValue::makeBinary(const QByteArray &bytes)
{
    TextValue v;
    v.type = Type::Binary;
    v.bytes = bytes;
    return v;
}

QByteArray writeComponentText(const TextObject &object, int level)
{
    Writer w(level);
    w.object(object);
    return w.take();
}
