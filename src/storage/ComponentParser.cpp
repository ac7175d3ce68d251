// The value tree from component text. Accepts every form that stored files
// hold besides our own writer's: hexadecimal digits in either case, values that start on a
// continuation line, strings joined by "+", raw bytes of 128 and above
// inside apostrophes. Never reads outside the text, and bounds its nesting.
#include "storage/ComponentTree.h"

#include "storage/TextBytes.h"

#include <array>
#include <cstring>

namespace {

// The value of each byte as a hexadecimal digit, or -1.
constexpr auto kHexValue = [] {
    // Worked out at compile time and indexed by the unsigned value of the byte, so a plain char
    // must be cast first or bytes of 128 and above would give a negative index. For example 'c'
    // gives 99 - 97 + 10 = 12.
    std::array<signed char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = static_cast<signed char>(c >= '0' && c <= '9' ? c - '0'
                                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                              : -1);
    return table;
}();

// The single token of lookahead. `kind` tells which of the other fields count; a String fills
// `ansi` and `wide` side by side, so the choice between them can wait until the whole value has
// been read.
struct Token {
    enum class Kind { End, Symbol, Integer, Float, String, Char };
    Kind kind = Kind::End;
    QByteArray text; // symbol, or number as written
    qint64 integer = 0;
    QByteArray ansi;
    QString wide;
    bool wideCode = false; // a code above 255 makes the whole string wide
    char ch = 0;
    int line = 0;
};

// Compares with ASCII ranges only, so no locale plays a part. A byte of 128 and above outside a
// string is no letter; it becomes a Char token, which the grammar refuses.
bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool sameWord(QByteArrayView a, const char *b) { return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0; }

// Recursive descent with one token of lookahead. Each grammar method expects `m_tok` to be the
// first token of its construct and on success leaves it on the first token after it. On failure it
// returns false at once, with the reason in `m_error`.
class Parser {
public:
    // The text is only viewed, not copied, so its bytes must stay in place while the parser runs.
    // `firstLine` is the number given to the first line of the text, for text cut from a larger
    // file.
    Parser(QByteArrayView text, int firstLine, bool keepBinary)
        : m_text(text), m_line(firstLine), m_keepBinary(keepBinary)
    {
    }

    bool parse(TextObject *object, TextError *error)
    {
        // The first next() loads the lookahead that parseObject relies on. On failure `object` may
        // be partly filled, so the caller must not use it then.
        const bool ok = next() && parseObject(object, 0) && expectEnd();
        if (!ok && error)
            *error = m_error;
        return ok;
    }

private:
    // ---- tokens

    bool fail(int line, const QString &message)
    {
        // The first message stays: a failure noted deep in a value is not replaced by a vaguer one
        // while the calls unwind.
        if (m_error.message.isEmpty())
            m_error = TextError{line, message};
        return false;
    }
    bool syntaxError() { return fail(m_tok.line, QStringLiteral("Syntax error")); }

    char peek(qsizetype ahead = 0) const
    {
        // Past the end this gives a zero byte, which is no digit, letter or quote, so lookahead
        // tests simply fail there. A zero byte within the text looks the same, which is why loops
        // that must tell the two apart also ask atEnd().
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }
    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipBlanks()
    {
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
            } else if (c == '\r') {
                // A CR before an LF is not counted, as the LF counts the line; a CR alone ends a
                // line itself. "a\r\nb\rc" thus adds two lines, not three.
                if (peek(1) != '\n')
                    ++m_line;
            } else if (static_cast<unsigned char>(c) > ' ') {
                // Without the cast, bytes of 128 and above would be negative where char is signed,
                // and would be skipped as blanks.
                return;
            }
            ++m_pos;
        }
    }

    bool next()
    {
        skipBlanks();
        // A fresh token each time, so that the string bytes or the wide mark of the token before
        // cannot leak into this one.
        m_tok = Token();
        m_tok.line = m_line;
        // The end is a token, not a failure, and further calls keep giving it. Loops of the
        // grammar therefore have to stop at End by themselves.
        if (atEnd()) {
            m_tok.kind = Token::Kind::End;
            return true;
        }
        const char c = m_text[m_pos];
        if (isIdentStart(c)) {
            const qsizetype start = m_pos;
            // A dot is not part of a symbol. Dotted names are put together by parseProperty and
            // parseValue, which also allows blanks around the dot.
            while (!atEnd() && (isIdentStart(m_text[m_pos]) || isDigit(m_text[m_pos])))
                ++m_pos;
            m_tok.kind = Token::Kind::Symbol;
            m_tok.text = m_text.sliced(start, m_pos - start).toByteArray();
            return true;
        }
        if (c == '\'' || c == '#')
            return stringToken();
        // A sign belongs to a number only when a digit follows directly. Any other "+" becomes a
        // Char token, which parseValue needs for joining strings.
        if (isDigit(c) || ((c == '-' || c == '+') && isDigit(peek(1))) || c == '$')
            return numberToken();
        m_tok.kind = Token::Kind::Char;
        m_tok.ch = c;
        ++m_pos;
        return true;
    }

    bool numberToken()
    {
        const qsizetype start = m_pos;
        bool negative = false;
        if (peek() == '-' || peek() == '+')
            negative = m_text[m_pos++] == '-';
        // The digits are gathered without sign in 64 bits, so that the lowest signed value, whose
        // magnitude is one more than the highest, can be held before the sign is applied.
        quint64 magnitude = 0;
        bool overflow = false;
        if (peek() == '$') {
            ++m_pos;
            if (hexDigitValue(peek()) < 0)
                return fail(m_line, QStringLiteral("Invalid number"));
            while (hexDigitValue(peek()) >= 0) {
                // Tested before the multiplication: a magnitude with any of its top four bits set
                // would lose them when shifted by one digit. $FFFFFFFFFFFFFFFF still passes and
                // becomes -1 as a signed integer.
                overflow = overflow || magnitude > (0xFFFFFFFFFFFFFFFFull >> 4);
                magnitude = magnitude * 16 + quint64(hexDigitValue(m_text[m_pos++]));
            }
            m_tok.kind = Token::Kind::Integer;
            m_tok.integer = qint64(negative ? 0 - magnitude : magnitude);
        } else {
            while (isDigit(peek())) {
                const quint64 d = quint64(m_text[m_pos++] - '0');
                // Keeps the result at or below 2^63. With 922337203685477580 read so far, a
                // further 8 passes, since (2^63 - 8) / 10 is that same number, while a 9 gives a
                // limit one lower and overflows. Reading goes on after an overflow, as the number
                // may still turn out to be a float.
                overflow = overflow || magnitude > (0x8000000000000000ull - d) / 10;
                magnitude = magnitude * 10 + d;
            }
            bool isFloat = false;
            if (peek() == '.' && isDigit(peek(1))) {
                isFloat = true;
                ++m_pos;
                while (isDigit(peek()))
                    ++m_pos;
            }
            // The exponent counts only when a digit follows it, with or without a sign. In "1e"
            // the letter stays unread and the check at the end of the method refuses it.
            if ((peek() == 'e' || peek() == 'E')
                && (isDigit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && isDigit(peek(2))))) {
                isFloat = true;
                // Steps over the "e" and the character after it, be it the sign or the first
                // digit; the loop takes the digits that are left.
                m_pos += 2;
                while (isDigit(peek()))
                    ++m_pos;
            }
            const char suffix = peek();
            if (suffix == 's' || suffix == 'S' || suffix == 'c' || suffix == 'C' || suffix == 'd' || suffix == 'D') {
                isFloat = true;
                ++m_pos;
            }
            // 2^63 itself is allowed only with a minus: -9223372036854775808 is read,
            // 9223372036854775808 is out of range.
            if (!isFloat && !negative && magnitude > 0x7FFFFFFFFFFFFFFFull)
                overflow = true;
            m_tok.kind = isFloat ? Token::Kind::Float : Token::Kind::Integer;
            m_tok.integer = qint64(negative ? 0 - magnitude : magnitude);
            // A float is handed on as its text alone, so it does not matter that its whole digits
            // are too many for `integer`.
            if (isFloat)
                overflow = false;
        }
        if (overflow)
            return fail(m_line, QStringLiteral("Number out of range"));
        // A number must not run into a word: "12ab" is one faulty number, not the number 12
        // followed by a symbol.
        if (isIdentStart(peek()) || isDigit(peek()))
            return fail(m_line, QStringLiteral("Invalid number"));
        m_tok.text = m_text.sliced(start, m_pos - start).toByteArray();
        return true;
    }

    // Apostrophe runs and "#nn" codes without blanks between them. Codes
    // below 256 are bytes of the code page; the wide form takes each code
    // as a UTF-16 unit. A code above 255 cannot be a byte, so a string that
    // holds one is a wide string throughout.
    bool stringToken()
    {
        m_tok.kind = Token::Kind::String;
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c == '\'') {
                ++m_pos;
                for (;;) {
                    // The characters up to the next apostrophe, at once.
                    const qsizetype run = m_pos;
                    // A string cannot run over a line end, so a missing apostrophe is reported on
                    // its own line instead of swallowing the lines below.
                    while (!atEnd() && peek() != '\'' && peek() != '\r' && peek() != '\n')
                        ++m_pos;
                    if (m_pos > run) {
                        const QByteArrayView bytes = m_text.sliced(run, m_pos - run);
                        m_tok.ansi += bytes;
                        m_tok.wide += decode1252(bytes);
                    }
                    if (atEnd() || peek() != '\'')
                        return fail(m_line, QStringLiteral("Unterminated string"));
                    ++m_pos;
                    // An apostrophe right after the closing one means the string goes on. 'it''s'
                    // is read as the run "it", one apostrophe and the run "s"; '' alone is the
                    // empty string.
                    if (peek() != '\'')
                        break;
                    // A doubled apostrophe stands for one.
                    ++m_pos;
                    m_tok.ansi += '\'';
                    m_tok.wide += QLatin1Char('\'');
                }
            } else if (c == '#') {
                ++m_pos;
                if (!isDigit(peek()))
                    return fail(m_line, QStringLiteral("Invalid character code"));
                uint code = 0;
                while (isDigit(peek())) {
                    code = code * 10 + uint(m_text[m_pos++] - '0');
                    // Checked after each digit, so `code` never exceeds 65535 before it is
                    // multiplied and no long row of digits can wrap it around.
                    if (code > 0xFFFF)
                        return fail(m_line, QStringLiteral("Invalid character code"));
                }
                if (code < 256) {
                    m_tok.ansi += char(code);
                } else {
                    const int b = encode1252(QChar(char16_t(code)));
                    // The '?' keeps the byte form at one byte for each code; as `wideCode` is set
                    // as well, the reader can take the wide form, where the character is whole.
                    m_tok.ansi += b < 0 ? '?' : char(b);
                    m_tok.wideCode = true;
                }
                // The two forms can differ here: #128 is byte 128 in `ansi`, which the code page
                // decodes as the euro sign, but the unit U+0080 in `wide`.
                m_tok.wide += QChar(char16_t(code));
            } else {
                // Anything else, a blank included, ends the token. 'a'#13'b' is one string, while
                // 'a' 'b' are two, as a list needs them.
                break;
            }
        }
        return true;
    }

    bool isChar(char c) const { return m_tok.kind == Token::Kind::Char && m_tok.ch == c; }
    bool isWord(const char *w) const { return m_tok.kind == Token::Kind::Symbol && sameWord(m_tok.text, w); }
    // The three words are read alike, and the tree does not keep which one stood there.
    bool isObjectStart() const { return isWord("object") || isWord("inherited") || isWord("inline"); }
    bool expectChar(char c) { return isChar(c) ? next() : syntaxError(); }
    bool symbol(QByteArray *out)
    {
        if (m_tok.kind != Token::Kind::Symbol)
            return syntaxError();
        *out = m_tok.text;
        return next();
    }
    // Objects and values share this one count, so the recursion, and with it the stack, stays
    // bounded however lists, collections and objects are mixed.
    bool deeper(int depth)
    {
        return depth < kMaxTextDepth || fail(m_tok.line, QStringLiteral("The text is nested too deeply"));
    }

    bool expectEnd()
    {
        if (m_tok.kind != Token::Kind::End)
            return fail(m_tok.line, QStringLiteral("Text after the end of the object"));
        return true;
    }

    // ---- grammar

    bool parseObject(TextObject *o, int depth)
    {
        if (!deeper(depth))
            return false;
        o->line = m_tok.line;
        if (!isObjectStart())
            return syntaxError();
        if (!next())
            return false;
        // The first symbol is the name or the class, and only the colon behind it tells: "object
        // A: B" has name A and class B, "object B" has class B and an empty name.
        QByteArray first;
        if (!symbol(&first))
            return false;
        if (isChar(':')) {
            o->name = first;
            if (!next() || !symbol(&o->className))
                return false;
        } else {
            o->className = first;
        }
        // Properties come first. Once a child has begun, the second loop takes only further
        // objects or "end", so a property behind a child is a syntax error.
        while (!isWord("end") && !isObjectStart()) {
            if (m_tok.kind == Token::Kind::End)
                return fail(m_tok.line, QStringLiteral("The object has no end"));
            TextProperty p;
            if (!parseProperty(&p, depth))
                return false;
            o->properties.push_back(std::move(p));
        }
        while (!isWord("end")) {
            if (m_tok.kind == Token::Kind::End)
                return fail(m_tok.line, QStringLiteral("The object has no end"));
            TextObject child;
            if (!parseObject(&child, depth + 1))
                return false;
            o->children.push_back(std::move(child));
        }
        return next();
    }

    bool parseProperty(TextProperty *p, int depth)
    {
        p->line = m_tok.line;
        if (!symbol(&p->name))
            return false;
        while (isChar('.')) {
            QByteArray part;
            if (!next() || !symbol(&part))
                return false;
            p->name += '.' + part;
        }
        // The name and the value keep lines of their own, as the value may start further down; a
        // refused value is then reported where it stands.
        return expectChar('=') && parseValue(&p->value, depth + 1);
    }

    bool parseValue(TextValue *v, int depth)
    {
        if (!deeper(depth))
            return false;
        v->line = m_tok.line;
        switch (m_tok.kind) {
        case Token::Kind::Integer:
            v->type = TextValue::Type::Integer;
            v->integer = m_tok.integer;
            v->token = m_tok.text;
            return next();
        case Token::Kind::Float:
            v->type = TextValue::Type::Float;
            v->token = m_tok.text;
            return next();
        case Token::Kind::String:
            v->type = TextValue::Type::String;
            v->ansi = m_tok.ansi;
            v->wide = m_tok.wide;
            v->wideString = m_tok.wideCode;
            if (!next())
                return false;
            // Parts may stand on different lines. Both forms grow together, so when a late part
            // holds a wide code, the earlier parts are already there in wide form.
            while (isChar('+')) {
                if (!next())
                    return false;
                if (m_tok.kind != Token::Kind::String)
                    return syntaxError();
                v->ansi += m_tok.ansi;
                v->wide += m_tok.wide;
                v->wideString = v->wideString || m_tok.wideCode;
                if (!next())
                    return false;
            }
            return true;
        case Token::Kind::Symbol:
            v->type = TextValue::Type::Identifier;
            if (!symbol(&v->token))
                return false;
            while (isChar('.')) {
                QByteArray part;
                if (!next() || !symbol(&part))
                    return false;
                v->token += '.' + part;
            }
            return true;
        case Token::Kind::Char:
            break;
        case Token::Kind::End:
            return fail(m_tok.line, QStringLiteral("A property value is missing"));
        }
        switch (m_tok.ch) {
        case '[':
            return parseSet(v);
        case '(':
            return parseList(v, depth);
        case '<':
            return parseCollection(v, depth);
        case '{':
            return parseBinary(v);
        default:
            return syntaxError();
        }
    }

    // Needs no depth, as elements are plain symbols. "[]" is the empty set; a comma before the "]"
    // is refused, because a symbol must follow it.
    bool parseSet(TextValue *v)
    {
        v->type = TextValue::Type::Set;
        if (!next())
            return false;
        if (isChar(']'))
            return next();
        for (;;) {
            QByteArray element;
            if (!symbol(&element))
                return false;
            v->elements.append(element);
            if (isChar(']'))
                return next();
            if (!expectChar(','))
                return false;
        }
    }

    bool parseList(TextValue *v, int depth)
    {
        v->type = TextValue::Type::List;
        if (!next())
            return false;
        // Items are separated by blanks alone. The loop ends even when the ")" is missing, because
        // parseValue either moves on or fails, at the end of the text too.
        while (!isChar(')')) {
            TextValue item;
            if (!parseValue(&item, depth + 1))
                return false;
            v->items.push_back(std::move(item));
        }
        return next();
    }

    bool parseCollection(TextValue *v, int depth)
    {
        v->type = TextValue::Type::Collection;
        if (!next())
            return false;
        while (!isChar('>')) {
            TextItem item;
            item.line = m_tok.line;
            if (!isWord("item"))
                return syntaxError();
            if (!next())
                return false;
            while (!isWord("end")) {
                TextProperty p;
                // The property passes one more level to its value, so a collection within a
                // collection costs two levels of depth, a list within a list one.
                if (!parseProperty(&p, depth + 1))
                    return false;
                item.properties.push_back(std::move(p));
            }
            if (!next())
                return false;
            v->collection.push_back(std::move(item));
        }
        return next();
    }

    // Hexadecimal digits in either case up to "}", line breaks allowed.
    // The bytes go straight into one buffer of the size the digits before
    // the "}" allow; without `m_keepBinary` they are only checked.
    bool parseBinary(TextValue *v)
    {
        v->type = TextValue::Type::Binary;
        const char *const base = m_text.data();
        // next() has read just the "{", so `m_pos` is the first byte behind it. From here the
        // bytes are scanned directly, without tokens, until the "}".
        const char *p = base + m_pos;
        const char *const end = base + m_text.size();
        const char *const close = static_cast<const char *>(std::memchr(p, '}', size_t(end - p)));
        if (!close)
            return binaryWithoutEnd();
        char *out = nullptr;
        if (m_keepBinary) {
            // Two digits make a byte, so this is the most there can be, and `out` cannot pass the
            // end. Blanks make it too large: "0A\r\n FF" has 7 characters, room for 3 bytes, and 2
            // are used.
            v->bytes = QByteArray((close - p) / 2, Qt::Uninitialized);
            out = v->bytes.data();
        }
        char *const first = out;
        int high = -1;
        for (; p < close; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            const int h = kHexValue[c];
            if (h >= 0) {
                // `high` holds the first digit of a pair, or -1 between pairs, so a blank or line
                // break may even split a pair. "4a" gives 4 * 16 + 10 = 74.
                if (high < 0) {
                    high = h;
                } else {
                    if (out)
                        *out++ = char(high * 16 + h);
                    high = -1;
                }
                continue;
            }
            // The scan goes past skipBlanks, so it has to count lines by the same rules, or later
            // errors would name the wrong line.
            if (c == '\n') {
                ++m_line;
            } else if (c == '\r') {
                if (p + 1 >= end || p[1] != '\n')
                    ++m_line;
            } else if (c > ' ') {
                m_pos = p + 1 - base;
                return fail(m_line, QStringLiteral("Invalid binary value"));
            }
        }
        m_pos = close + 1 - base;
        if (m_keepBinary)
            v->bytes.truncate(out - first);
        // A digit left over means an odd number of them, as in "{ABC}".
        if (high >= 0)
            return fail(m_line, QStringLiteral("Invalid binary value"));
        return next();
    }

    // A binary value that no "}" closes: the first byte that is neither a
    // digit nor a blank is the error, else the end of the text.
    bool binaryWithoutEnd()
    {
        // parseBinary calls this before it has moved `m_pos` or `m_line`, so the walk starts right
        // behind the "{" and names the line where the data stops being hexadecimal.
        for (;;) {
            skipBlanks();
            if (atEnd())
                return fail(m_line, QStringLiteral("The binary value has no end"));
            if (hexDigitValue(m_text[m_pos++]) < 0)
                return fail(m_line, QStringLiteral("Invalid binary value"));
        }
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    int m_line;
    bool m_keepBinary = true;
    Token m_tok;
    TextError m_error;
};

} // namespace

bool parseComponentText(QByteArrayView text, TextObject *object, TextError *error, int firstLine, bool keepBinary)
{
    // Parsed into a local tree, so that `*object` is left as it was on failure. A null `object`
    // makes the call a mere check of the text.
    TextObject parsed;
    Parser parser(text, firstLine, keepBinary);
    if (!parser.parse(&parsed, error))
        return false;
    if (object)
        *object = std::move(parsed);
    return true;
}
