// The entries of the System Use Sharing Protocol (IEEE P1281) and of the
// Rock Ridge Interchange Protocol (IEEE P1282) as this writer uses them.
// Every entry starts with its two-letter signature, its length and its
// version (1); numbers are both-endian (7.3.3).
#include "burner/RockRidge.h"

#include <vector>

namespace rockridge {

namespace {

void both32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray header(const char *sig, int length)
{
    QByteArray b;
    b.reserve(length);
    b.append(sig, 2);
    b.append(char(length));
    b.append(char(1));
    return b;
}

// SUSP 5.3 SP: the protocol is in use; check bytes BE EF; no bytes skipped.
QByteArray sp()
{
    QByteArray b = header("SP", 7);
    b.append(char(0xBE));
    b.append(char(0xEF));
    b.append(char(0));
    return b;
}

// SUSP 5.5 ER: the extension in use, with its identifier, description and
// source.
QByteArray er()
{
    static const QByteArray id("RRIP_1991A");
    static const QByteArray des("THE ROCK RIDGE INTERCHANGE PROTOCOL PROVIDES SUPPORT FOR POSIX FILE SYSTEM SEMANTICS");
    static const QByteArray src("PLEASE CONTACT DISC PUBLISHER FOR SPECIFICATION SOURCE.  SEE PUBLISHER IDENTIFIER IN "
                                "PRIMARY VOLUME DESCRIPTOR FOR CONTACT INFORMATION.");
    QByteArray b = header("ER", 8 + int(id.size() + des.size() + src.size()));
    b.append(char(id.size()));  // LEN_ID
    b.append(char(des.size())); // LEN_DES
    b.append(char(src.size())); // LEN_SRC
    b.append(char(1));          // EXT_VER
    b += id;
    b += des;
    b += src;
    return b;
}

// RRIP 4.1.1 PX: file mode, links, user and group (0: no owner of ours).
QByteArray px(uint32_t mode, uint32_t links)
{
    QByteArray b = header("PX", 36);
    both32(b, mode);
    both32(b, links);
    both32(b, 0);
    both32(b, 0);
    return b;
}

// RRIP 4.1.6 TF: modification, access and attribute change, each in the
// 7-byte form of 9.1.5.
QByteArray tf(const uint8_t stamp[7])
{
    QByteArray b = header("TF", 5 + 3 * 7);
    b.append(char(0x0E));
    for (int i = 0; i < 3; ++i)
        b.append(reinterpret_cast<const char *>(stamp), 7);
    return b;
}

// RRIP 4.1.4 NM: the name, in pieces of at most 250 bytes; every piece but
// the last has the CONTINUE flag. A piece does not end inside a UTF-8
// sequence.
void nm(const QByteArray &name, std::vector<QByteArray> &out)
{
    qsizetype at = 0;
    while (at < name.size()) {
        qsizetype n = std::min<qsizetype>(250, name.size() - at);
        while (at + n < name.size() && n > 1 && (uint8_t(name[at + n]) & 0xC0) == 0x80)
            --n;
        const bool more = at + n < name.size();
        QByteArray b = header("NM", 5 + int(n));
        b.append(char(more ? 0x01 : 0x00));
        b.append(name.constData() + at, n);
        out.push_back(std::move(b));
        at += n;
    }
}

// SUSP 5.1 CE: block, offset and length of the continuation area; the
// location is filled in once it is known.
QByteArray ce(uint32_t length)
{
    QByteArray b = header("CE", 28);
    both32(b, 0);
    both32(b, 0);
    both32(b, length);
    return b;
}

void put32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = char((v >> (8 * i)) & 0xFF);
        b[at + 7 - i] = char((v >> (8 * i)) & 0xFF);
    }
}

} // namespace

void SystemUse::placeContinuation(uint32_t block, uint32_t offset)
{
    if (ceAt < 0)
        return;
    put32(field, ceAt + 4, block);
    put32(field, ceAt + 12, offset);
}

SystemUse systemUse(int recordBase, bool first, uint32_t mode, uint32_t links,
                    const uint8_t stamp[7], const QByteArray &name)
{
    SystemUse su;
    // The record's length stays even: room up to 254 bytes.
    const int room = 254 - recordBase;
    if (room < 28)
        return su;
    std::vector<QByteArray> entries;
    if (first)
        entries.push_back(sp());
    entries.push_back(px(mode, links));
    entries.push_back(tf(stamp));
    if (!name.isEmpty())
        nm(name, entries);
    int total = 0;
    for (const QByteArray &e : entries)
        total += int(e.size());
    if (!first && total <= room) {
        for (const QByteArray &e : entries)
            su.field += e;
    } else {
        // As many entries as fit beside the CE entry stay; the rest, and the
        // root's ER, go on in the continuation area.
        size_t i = 0;
        int used = 0;
        for (; i < entries.size() && used + int(entries[i].size()) + 28 <= room; ++i) {
            su.field += entries[i];
            used += int(entries[i].size());
        }
        for (; i < entries.size(); ++i)
            su.continuation += entries[i];
        if (first)
            su.continuation += er();
        su.ceAt = int(su.field.size());
        su.field += ce(uint32_t(su.continuation.size()));
    }
    if (su.field.size() % 2)
        su.field.append('\0');
    return su;
}

void ContinuationPlacer::place(int length, int64_t &sector, int &offset)
{
    if (m_offset + length > 2048) {
        ++m_sector;
        m_offset = 0;
    }
    sector = m_sector;
    offset = m_offset;
    m_offset += length;
    m_used = true;
}

} // namespace rockridge
