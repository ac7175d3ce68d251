// Rock Ridge in the system use of the ISO tree's directory records: the
// sharing protocol's entries (SP, CE, ER) and the POSIX ones (PX, NM, TF),
// so that a Linux desktop sees the modes, full names and times of the
// files. Entries that do not fit into a record go to a continuation area.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace rockridge {

constexpr uint32_t FolderMode = 040555;
constexpr uint32_t ProgramMode = 0100755;
constexpr uint32_t FileMode = 0100644;

// The system use of one record: what stays in the record (its length keeps
// the record's even and within 255 bytes) and what goes on in the
// continuation area, which a CE entry in the record points to.
struct SystemUse {
    QByteArray field;
    QByteArray continuation;
    int ceAt = -1; // offset of the CE entry in field; -1: none
    // The CE entry's location, once the continuation has its place.
    void placeContinuation(uint32_t block, uint32_t offset);
};

// recordBase: the record's length without system use (33, the identifier
// and its padding). first: the "." record of the root, which carries SP and
// the ER of the extension. stamp: the 7 bytes of a recording date (9.1.5).
// name: the full name in UTF-8; empty for "." and "..". A record with no
// room even for a CE entry gets no system use.
SystemUse systemUse(int recordBase, bool first, uint32_t mode, uint32_t links,
                    const uint8_t stamp[7], const QByteArray &name);

// Places the continuation pieces of the records in order, none across the
// end of a sector.
class ContinuationPlacer {
public:
    // The piece's sector (counted from the area's first) and offset.
    void place(int length, int64_t &sector, int &offset);
    int64_t sectors() const { return m_used ? m_sector + 1 : 0; }

private:
    int64_t m_sector = 0;
    int m_offset = 0;
    bool m_used = false;
};

} // namespace rockridge
