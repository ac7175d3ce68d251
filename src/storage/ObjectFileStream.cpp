// A page object file read from its stored (compressed) bytes in one pass.
//
// Pictures make up nearly all of a page file: long binary values, two
// hexadecimal digits a byte, 32 bytes a line. Inflating such a file whole
// and parsing the text takes several times the picture in memory and time.
// Here the stream is inflated piece by piece and every piece is scanned as
// it comes: the digits of binary values are decoded on the spot into one
// buffer per value (or only counted, for a check) and left out of the text,
// whose other bytes, line ends included, are kept as they stand. What
// remains is small and is parsed by the one parser, so that blocks, trees,
// line numbers and errors are those of the whole text; the decoded values
// then take their places in the trees, in text order.
//
// Only what is plainly a binary value is left out: digits on the lines
// after an opening brace, each such line indented, up to an even count and
// the closing brace. Anything else inside a value (a stray byte, an odd
// count, a line that starts at the margin, an event line, a value without
// its end) and a reader that wants the lines of its blocks send the file
// down the plain road instead: inflated whole and parsed as text. That road
// finds the error, with its line, as it always has.
#include "storage/ProjectFile.h"

#include "storage/TextBytes.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

bool isHandMadeOrSkipped(QByteArrayView className)
{
    return className == "TMPFlash" || className == "TMPHtml" || className == "TMHtml";
}

QByteArrayView trimmedView(QByteArrayView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && static_cast<unsigned char>(v[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(v[e - 1]) <= ' ')
        --e;
    return v.sliced(b, e - b);
}

// The value of each byte as a hexadecimal digit, or -1.
constexpr auto kHex = [] {
    std::array<signed char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = static_cast<signed char>(c >= '0' && c <= '9' ? c - '0'
                                                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                           : -1);
    return table;
}();

class Skeleton {
public:
    explicit Skeleton(bool keepBinary) : m_keepBinary(keepBinary) {}

    // False once the file must take the plain road: the rest need not be
    // inflated here.
    bool take(QByteArrayView piece)
    {
        if (m_fallback)
            return false;
        const char *p = piece.data();
        const char *const end = p + piece.size();
        while (p < end && !m_fallback) {
            const char *brk = p;
            while (brk < end && *brk != '\r' && *brk != '\n')
                ++brk;
            if (brk == end) {
                m_carry.append(p, end - p);
                // No line of component text is this long: not a file
                // to read piece by piece.
                if (m_carry.size() > MaxLine)
                    m_fallback = true;
                return !m_fallback;
            }
            if (m_carry.isEmpty()) {
                line(QByteArrayView(p, brk - p));
            } else {
                m_carry.append(p, brk - p);
                line(m_carry);
                m_carry.clear();
            }
            m_text += *brk; // the line end as it stands
            p = brk + 1;
        }
        // What is kept of the text stays small, also for a file made to
        // inflate beyond every limit: the plain road measures before it keeps.
        if (m_text.size() > MaxKept)
            m_fallback = true;
        return !m_fallback;
    }

    // After the last piece; false when the file must take the plain road.
    bool finish()
    {
        if (!m_fallback && !m_carry.isEmpty()) {
            line(m_carry);
            m_carry.clear();
        }
        return !m_fallback && !m_inBinary;
    }

    const QByteArray &text() const { return m_text; }
    std::vector<QByteArray> &binaries() { return m_binaries; }

private:
    static constexpr qsizetype MaxLine = qsizetype(1) << 20;
    static constexpr qsizetype MaxKept = qsizetype(16) << 20;
    enum class Block { Outside, Component, Other };

    void line(QByteArrayView l)
    {
        if (m_inBinary) {
            binaryLine(l);
            return;
        }
        if (l.startsWith("object")) {
            const qsizetype colon = l.indexOf(':');
            m_block = isHandMadeOrSkipped(trimmedView(l.sliced(colon + 1))) ? Block::Other : Block::Component;
            m_text += l;
            return;
        }
        if (l.startsWith("end") && m_block != Block::Outside) {
            m_block = Block::Outside;
            m_text += l;
            return;
        }
        if (m_block != Block::Component || trimmedView(l).startsWith("On")) {
            m_text += l; // not component text, or an event line the parser never sees
            return;
        }
        componentText(l, 0);
    }

    // Component text from `from` on: kept as it stands up to an opening
    // brace outside a string, then the value's digits.
    void componentText(QByteArrayView l, qsizetype from)
    {
        bool inString = false;
        for (qsizetype i = from; i < l.size(); ++i) {
            const char c = l[i];
            if (inString) {
                if (c == '\'') {
                    if (i + 1 < l.size() && l[i + 1] == '\'')
                        ++i;
                    else
                        inString = false;
                }
            } else if (c == '\'') {
                inString = true;
            } else if (c == '{') {
                m_text += l.sliced(from, i + 1 - from);
                m_inBinary = true;
                m_high = -1;
                m_value.clear();
                m_used = 0;
                binaryDigits(l, i + 1);
                return;
            }
        }
        m_text += l.sliced(from);
    }

    // A line inside a binary value: indented digits, perhaps the closing
    // brace.
    void binaryLine(QByteArrayView l)
    {
        if (l.isEmpty())
            return;
        const unsigned char first = static_cast<unsigned char>(l[0]);
        if (first > ' ' || trimmedView(l).startsWith("On")) {
            m_fallback = true;
            return;
        }
        binaryDigits(l, 0);
    }

    void binaryDigits(QByteArrayView l, qsizetype from)
    {
        const char *p = l.data() + from;
        const char *const end = l.data() + l.size();
        // Room for every byte the rest of the line can hold, grown
        // geometrically; the value's size is its room, `m_used` what is
        // written, and it is cut back once at its end.
        char *out = nullptr;
        if (m_keepBinary) {
            const qsizetype room = m_used + (end - p) / 2 + 1;
            if (m_value.size() < room)
                m_value.resize(std::max<qsizetype>(2 * m_value.size(), room + 4096));
            out = m_value.data() + m_used;
        }
        char *const first = out;
        auto keep = [&] {
            if (m_keepBinary)
                m_used += out - first;
        };
        for (; p < end; ++p) {
            // Whole pairs of digits, as nearly every line holds them.
            if (m_high < 0) {
                while (end - p >= 2) {
                    const int h = kHex[static_cast<unsigned char>(p[0])];
                    const int low = kHex[static_cast<unsigned char>(p[1])];
                    if ((h | low) < 0)
                        break;
                    if (out)
                        *out++ = char(h * 16 + low);
                    p += 2;
                }
                if (p == end)
                    break;
            }
            const unsigned char c = static_cast<unsigned char>(*p);
            const int h = kHex[c];
            if (h >= 0) {
                if (m_high < 0) {
                    m_high = h;
                } else {
                    if (out)
                        *out++ = char(m_high * 16 + h);
                    m_high = -1;
                }
            } else if (c == '}') {
                keep();
                if (m_high >= 0) {
                    m_fallback = true;
                    return;
                }
                m_inBinary = false;
                m_value.truncate(m_used);
                m_value.squeeze(); // the room grown ahead is given back
                m_binaries.push_back(std::move(m_value));
                m_value = QByteArray();
                m_used = 0;
                m_text += '}';
                componentText(l, p + 1 - l.data());
                return;
            } else if (c > ' ') {
                keep();
                m_fallback = true;
                return;
            }
        }
        keep();
    }

    const bool m_keepBinary;
    bool m_fallback = false;
    Block m_block = Block::Outside;
    bool m_inBinary = false;
    int m_high = -1;
    QByteArray m_value;
    qsizetype m_used = 0;
    QByteArray m_carry;
    QByteArray m_text;
    std::vector<QByteArray> m_binaries;
};

void binaryValues(TextValue &v, std::vector<TextValue *> *out)
{
    switch (v.type) {
    case TextValue::Type::Binary:
        out->push_back(&v);
        break;
    case TextValue::Type::List:
        for (TextValue &item : v.items)
            binaryValues(item, out);
        break;
    case TextValue::Type::Collection:
        for (TextItem &item : v.collection)
            for (TextProperty &p : item.properties)
                binaryValues(p.value, out);
        break;
    default:
        break;
    }
}

// The binary values of an object in text order: its properties, then its
// children.
void binaryValues(TextObject &o, std::vector<TextValue *> *out)
{
    for (TextProperty &p : o.properties)
        binaryValues(p.value, out);
    for (TextObject &child : o.children)
        binaryValues(child, out);
}

// Inflates `stored` on a thread of its own while this thread hands the
// pieces, in the order and sizes they come, to `take`: the inflating and
// the scanning of a large file overlap. The result, the reason and
// `stopped` are those of inflateStreamTo with `take` as its sink. Small
// files are inflated here.
bool inflateAlongside(QByteArrayView stored, const InflateSink &take, QString *reason, bool *stopped)
{
    constexpr qsizetype AlongsideFrom = qsizetype(1) << 20;
    constexpr size_t MaxWaiting = 64; // pieces of at most 16 KB
    *stopped = false;
    if (stored.size() < AlongsideFrom)
        return inflateStreamTo(stored, take, reason, stopped);

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> waiting;
    bool done = false;
    bool cancelled = false;
    bool inflated = false;
    QString why;
    std::thread inflater([&] {
        bool unused = false;
        inflated = inflateStreamTo(
            stored,
            [&](QByteArrayView piece) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return waiting.size() < MaxWaiting || cancelled; });
                if (cancelled)
                    return false;
                waiting.emplace_back(piece.data(), piece.size());
                changed.notify_all();
                return true;
            },
            &why, &unused);
        std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    });
    while (true) {
        QByteArray piece;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !waiting.empty() || done; });
            if (waiting.empty())
                break;
            piece = std::move(waiting.front());
            waiting.pop_front();
            changed.notify_all();
        }
        if (!take(piece)) {
            *stopped = true;
            std::lock_guard lock(mutex);
            cancelled = true;
            changed.notify_all();
            break;
        }
    }
    inflater.join();
    if (*stopped)
        return false;
    if (!inflated && reason)
        *reason = why;
    return inflated;
}

bool plainRoad(QByteArrayView stored, const QString &fileName, std::vector<ObjectBlock> *blocks, ProjectError *error,
               const ObjectFileReading &how)
{
    QByteArray text;
    QString reason;
    if (!inflateStream(stored, &text, &reason)) {
        *error = ProjectError{fileName, 0, reason};
        return false;
    }
    return blocks ? parseObjectFile(text, fileName, blocks, error, how) : checkObjectFile(text, fileName, error);
}

} // namespace

bool readStoredObjectFile(QByteArrayView stored, const QString &fileName, std::vector<ObjectBlock> *blocks,
                          ProjectError *error, const ObjectFileReading &how)
{
    if (blocks)
        blocks->clear();
    if (stored.isEmpty())
        return true;
    if (blocks && how.componentLines)
        return plainRoad(stored, fileName, blocks, error, how);
    const bool keepBinary = blocks && how.binaryData;
    Skeleton skeleton(keepBinary);
    QString reason;
    bool stopped = false;
    if (!inflateAlongside(stored, [&](QByteArrayView piece) { return skeleton.take(piece); }, &reason, &stopped)) {
        if (stopped)
            return plainRoad(stored, fileName, blocks, error, how);
        *error = ProjectError{fileName, 0, reason};
        return false;
    }
    if (!skeleton.finish())
        return plainRoad(stored, fileName, blocks, error, how);
    if (!blocks)
        return checkObjectFile(skeleton.text(), fileName, error);
    std::vector<ObjectBlock> parsed;
    if (!parseObjectFile(skeleton.text(), fileName, &parsed, error, ObjectFileReading{false, false}))
        return false;
    if (keepBinary) {
        std::vector<TextValue *> values;
        for (ObjectBlock &b : parsed)
            if (b.kind == BlockKind::Component)
                binaryValues(b.tree, &values);
        std::vector<QByteArray> &bytes = skeleton.binaries();
        if (values.size() != bytes.size())
            return plainRoad(stored, fileName, blocks, error, how);
        for (size_t i = 0; i < values.size(); ++i)
            values[i]->bytes = std::move(bytes[i]);
    }
    *blocks = std::move(parsed);
    return true;
}
