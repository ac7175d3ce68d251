// The records of an ISO 9660 / Joliet / El Torito session, each written by a
// writer of its own from the entry tree and the plan: the system area, the
// volume descriptors, the path tables, the directory records and the boot
// catalog. The identifiers and lengths of directory records are shared by
// the plan and the writers.
#pragma once

#include "burner/DiscPlan.h"
#include "burner/RockRidge.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

struct TDEntry;
struct TFEntry;
class TMyCDB;

namespace isorec {
QByteArray isoBytes(const QString &s);
QByteArray isoIdentifier(const TFEntry *e);   // IsoName, ";1" for files
int isoRecordLength(const TFEntry *e);
QString jolietIdentifier(const TFEntry *e);   // JolietName, ";1" where it fits
int jolietRecordLength(const TFEntry *e);

// The Rock Ridge system use of one ISO record in dir: its "." (self), its
// ".." (parent) or its entry e. stamp: the record's date (9.1.5).
enum class IsoRecordKind { Self, Parent, Entry };
rockridge::SystemUse isoSystemUse(const TMyCDB &image, const TDEntry *dir, IsoRecordKind kind,
                                  const TFEntry *e, const uint8_t stamp[7]);
// The name a POSIX reader sees: the long name, without the "." that a file
// without extension got for the other trees.
QString posixName(const TFEntry *e);
// Bytes of the ISO records of one directory, a multiple of 2048; with Rock
// Ridge the continuation pieces of its records are placed in order.
int64_t isoDirectoryBytes(const TMyCDB &image, const TDEntry *d, rockridge::ContinuationPlacer &placer);

// Appends the numbers of the records: 7.2.1 / 7.3.1 (little-endian), 7.2.2
// / 7.3.2 (big-endian) and 7.2.3 / 7.3.3 (both byte orders).
class Out {
public:
    explicit Out(QByteArray &b) : buf(b) {}
    QByteArray &buf;
    void u8(int v) { buf.append(char(uint8_t(v))); }
    void le16(uint32_t v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); }
    void be16(uint32_t v) { u8((v >> 8) & 0xFF); u8(v & 0xFF); }
    void le32(uint32_t v) { for (int i = 0; i < 4; ++i) u8((v >> (8 * i)) & 0xFF); }
    void be32(uint32_t v) { for (int i = 3; i >= 0; --i) u8((v >> (8 * i)) & 0xFF); }
    void both16(uint32_t v) { le16(v); be16(v); }
    void both32(uint32_t v) { le32(v); be32(v); }
    void bytes(const QByteArray &b) { buf.append(b); }
    void zeros(int64_t n) { buf.append(qsizetype(n), '\0'); }
    qsizetype size() const { return buf.size(); }
    void padToSector();
};

// What every writer reads: the entry tree with the volume's settings, its
// plan, and the time the structures are built (with its offset from UTC).
struct StructureInput {
    const TMyCDB &image;
    const DiscPlan &plan;
    QDateTime built;
};

enum class Tree { Iso, Joliet };

// Sectors 0-15 of the session.
void writeSystemArea(Out &o);
// The primary (Tree::Iso) or the supplementary Joliet descriptor.
void writeVolumeDescriptor(Out &o, const StructureInput &in, Tree tree);
// The El Torito boot record, a descriptor pointing to the boot catalog.
void writeBootRecord(Out &o, const StructureInput &in);
void writeVolumeDescriptorSetTerminator(Out &o);
// One path table of a tree, in one byte order.
void writePathTable(Out &o, const StructureInput &in, Tree tree, bool bigEndian);
// The records of every directory of a tree, in the order of the table. For
// the ISO tree with Rock Ridge, continuation receives the continuation
// area's bytes.
void writeDirectories(Out &o, const StructureInput &in, Tree tree, QByteArray *continuation = nullptr);
// The continuation area, a whole number of sectors.
void writeContinuationArea(Out &o, const StructureInput &in, const QByteArray &continuation);
// The El Torito boot catalog: validation entry and initial entry.
void writeBootCatalog(Out &o, const StructureInput &in);
} // namespace isorec
