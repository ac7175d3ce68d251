// The writers of the records of a session. Each record is written field by
// field in the order of the standard (ECMA-119, clause numbers beside the
// fields; BP is the field's first and last byte position, counted from 1).
#include "burner/IsoRecords.h"
#include "burner/DiscImage.h"

#include <algorithm>

namespace isorec {

QByteArray isoBytes(const QString &s)
{
    return s.toLatin1();
}

QByteArray isoIdentifier(const TFEntry *e)
{
    QByteArray id = isoBytes(e->IsoName);
    if (!e->DirEntry)
        id += ";1";
    return id;
}

int isoRecordLength(const TFEntry *e)
{
    const int n = int(isoIdentifier(e).size());
    return 33 + n + (n % 2 == 0 ? 1 : 0);
}

QString jolietIdentifier(const TFEntry *e)
{
    // A record holds at most 255 bytes: 33, two per character and a pad
    // byte. The version ";1" is left off where it would not fit, and a name
    // that still does not fit is cut.
    QString id = e->JolietName;
    if (!e->DirEntry && 34 + 2 * (id.size() + 2) <= 255)
        id += QStringLiteral(";1");
    if (34 + 2 * id.size() > 255) {
        // Cut between characters, never inside a surrogate pair.
        qsizetype keep = (255 - 34) / 2;
        if (id[keep].isLowSurrogate())
            --keep;
        id.truncate(keep);
    }
    return id;
}

int jolietRecordLength(const TFEntry *e)
{
    return 34 + 2 * int(jolietIdentifier(e).size());
}

QString posixName(const TFEntry *e)
{
    // The source's own name, also where the ISO and Joliet names had to be
    // made unique beside a name that differs only in case.
    const QString &name = e->OwnName.isEmpty() ? e->JolietName : e->OwnName;
    return e->DotAdded && name.endsWith('.') ? name.chopped(1) : name;
}

rockridge::SystemUse isoSystemUse(const TMyCDB &image, const TDEntry *dir, IsoRecordKind kind,
                                  const TFEntry *e, const uint8_t stamp[7])
{
    using namespace rockridge;
    switch (kind) {
    case IsoRecordKind::Self:
        return systemUse(34, dir == image.RootDir, FolderMode, uint32_t(2 + dir->SubDirs), stamp, {});
    case IsoRecordKind::Parent:
        return systemUse(34, false, FolderMode, uint32_t(2 + dir->Parent->SubDirs), stamp, {});
    case IsoRecordKind::Entry:
        break;
    }
    const QByteArray name = posixName(e).toUtf8();
    if (e->DirEntry)
        return systemUse(isoRecordLength(e), false, FolderMode, uint32_t(2 + e->DirEntry->SubDirs), stamp, name);
    // The player of the disc is a program wherever it came from.
    const bool program = e->Executable
                         || (dir == image.RootDir
                             && e->JolietName.compare(QLatin1String("autorun.exe"), Qt::CaseInsensitive) == 0);
    return systemUse(isoRecordLength(e), false, program ? ProgramMode : FileMode, 1, stamp, name);
}

int64_t isoDirectoryBytes(const TMyCDB &image, const TDEntry *d, rockridge::ContinuationPlacer &placer)
{
    const uint8_t stamp[7] = {};
    int64_t sectors = 1;
    int pos = 0;
    auto add = [&](int base, const rockridge::SystemUse *su) {
        const int l = base + (su ? int(su->field.size()) : 0);
        if (pos + l > SectorSize) {
            ++sectors;
            pos = 0;
        }
        pos += l;
        if (su && su->ceAt >= 0) {
            int64_t sector;
            int offset;
            placer.place(int(su->continuation.size()), sector, offset);
        }
    };
    const bool rr = image.RockRidge;
    for (IsoRecordKind k : {IsoRecordKind::Self, IsoRecordKind::Parent}) {
        if (rr) {
            const rockridge::SystemUse su = isoSystemUse(image, d, k, nullptr, stamp);
            add(34, &su);
        } else {
            add(34, nullptr);
        }
    }
    for (const TFEntry *e = d->FirstChild; e; e = e->Next) {
        if (rr) {
            const rockridge::SystemUse su = isoSystemUse(image, d, IsoRecordKind::Entry, e, stamp);
            add(isoRecordLength(e), &su);
        } else {
            add(isoRecordLength(e), nullptr);
        }
    }
    return sectors * SectorSize;
}

void Out::padToSector()
{
    const int64_t rest = buf.size() % SectorSize;
    if (rest)
        zeros(SectorSize - rest);
}

namespace {

// a-characters and d-characters (7.4): upper case, padded with spaces.
QByteArray isoChars(const QString &text, int width)
{
    QByteArray b = isoBytes(text.toUpper()).left(width);
    b.append(width - b.size(), ' ');
    return b;
}

// A volume identifier of the primary descriptor holds d-characters only
// (A-Z, 0-9, "_"): every other character becomes "_", so that a label such
// as a date and time reads the same in every reader.
QByteArray dChars(const QString &text, int width)
{
    QByteArray b = isoChars(text, width);
    const qsizetype used = std::min<qsizetype>(text.size(), width);
    for (qsizetype i = 0; i < used; ++i) {
        const char c = b[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            b[i] = '_';
    }
    return b;
}

// Joliet's characters: UCS-2 big-endian, padded with spaces.
QByteArray jolietChars(const QString &text, int width)
{
    QByteArray b;
    const int chars = width / 2;
    for (int i = 0; i < chars; ++i) {
        const ushort u = i < text.size() ? text[i].unicode() : ushort(' ');
        b.append(char(u >> 8));
        b.append(char(u & 0xFF));
    }
    return b;
}

QByteArray ucs2(const QString &text)
{
    QByteArray b;
    b.reserve(text.size() * 2);
    for (QChar c : text) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xFF));
    }
    return b;
}

// An offset from UTC in seconds as the records carry it: 15-minute units,
// from 12 hours west to 13 east.
int zoneUnits(int seconds)
{
    return std::clamp(seconds / 60 / 15, -48, 52);
}

// 8.4.26.1: the date and time of a volume descriptor, 16 digits and the
// offset from Greenwich in 15-minute units, as in the directory records:
// a reader turns the local digits back into the same moment.
QByteArray volumeDate(int y, int mo, int d, int h, int mi, int s, int cs, int zone)
{
    QByteArray b = QStringLiteral("%1%2%3%4%5%6%7")
                       .arg(y, 4, 10, QChar('0')).arg(mo, 2, 10, QChar('0'))
                       .arg(d, 2, 10, QChar('0')).arg(h, 2, 10, QChar('0'))
                       .arg(mi, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'))
                       .arg(cs, 2, 10, QChar('0'))
                       .toLatin1();
    b.append(char(int8_t(zone)));
    return b;
}

// The moment itself carries its offset.
QByteArray volumeDate(const QDateTime &t)
{
    return volumeDate(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                      t.time().minute(), t.time().second(), t.time().msec() / 10,
                      zoneUnits(t.offsetFromUtc()));
}

// A local date of the image, with the offset of its own date.
QByteArray volumeDate(const TMyCDB &image, TDateTime t)
{
    int y, mo, d, h, mi, s, cs;
    decodeDateTime(t, y, mo, d, h, mi, s, cs);
    return volumeDate(y, mo, d, h, mi, s, cs, zoneUnits(image.ZoneOfDate(t)));
}

// 8.4.26.1: a date not specified.
QByteArray noDate()
{
    QByteArray b("0000000000000000");
    b.append('\0');
    return b;
}

struct RecDate {
    int y, mo, d, h, mi, s;
};

RecDate recDate(TDateTime t)
{
    RecDate r;
    int cs;
    decodeDateTime(t, r.y, r.mo, r.d, r.h, r.mi, r.s, cs);
    return r;
}

RecDate recDate(const QDateTime &t)
{
    return {t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
            t.time().minute(), t.time().second()};
}

void stampOf(const RecDate &date, int zone, uint8_t out[7])
{
    out[0] = uint8_t(std::clamp(date.y - 1900, 0, 255));
    out[1] = uint8_t(date.mo);
    out[2] = uint8_t(date.d);
    out[3] = uint8_t(date.h);
    out[4] = uint8_t(date.mi);
    out[5] = uint8_t(date.s);
    out[6] = uint8_t(int8_t(zone));
}

// 9.1: one directory record. A Joliet record always has the pad byte
// (padAlways); an ISO one where the identifier's length is even.
void directoryRecord(Out &o, uint32_t extent, uint32_t length, const RecDate &date, int zone,
                     int flags, const QByteArray &ident, bool padAlways,
                     const QByteArray &systemUse = QByteArray())
{
    const int n = int(ident.size());
    const bool pad = padAlways || n % 2 == 0;
    o.u8(33 + n + (pad ? 1 : 0) + int(systemUse.size())); // BP 1 9.1.1  length of directory record
    o.u8(0);                                    // BP 2      9.1.2  extended attribute record length
    o.both32(extent);                           // BP 3-10   9.1.3  location of extent
    o.both32(length);                           // BP 11-18  9.1.4  data length
    o.u8(std::clamp(date.y - 1900, 0, 255));    // BP 19-25  9.1.5  recording date and time
    o.u8(date.mo);
    o.u8(date.d);
    o.u8(date.h);
    o.u8(date.mi);
    o.u8(date.s);
    o.u8(int8_t(zone));
    o.u8(flags);                                // BP 26     9.1.6  file flags (1 hidden, 2 directory)
    o.u8(0);                                    // BP 27     9.1.7  file unit size
    o.u8(0);                                    // BP 28     9.1.8  interleave gap size
    o.both16(1);                                // BP 29-32  9.1.9  volume sequence number
    o.u8(n);                                    // BP 33     9.1.10 length of file identifier
    o.bytes(ident);                             // BP 34-    9.1.11 file identifier
    if (pad)
        o.u8(0);                                //           9.1.12 padding field
    o.bytes(systemUse);                         //           9.1.13 system use
}

} // namespace

void writeSystemArea(Out &o)
{
    // 6.2.1: logical sectors 0 to 15, for system use; nothing of ours.
    o.zeros(16 * SectorSize);
}

// 8.4 (primary) and 8.5 (supplementary) volume descriptor.
void writeVolumeDescriptor(Out &o, const StructureInput &in, Tree tree)
{
    const TMyCDB &img = in.image;
    const DiscPlan &plan = in.plan;
    const bool joliet = tree == Tree::Joliet;
    const qsizetype start = o.size();
    auto id = [&](const QString &s, int w) { o.bytes(joliet ? jolietChars(s, w) : isoChars(s, w)); };
    o.u8(joliet ? 2 : 1);                       // BP 1        8.4.1  volume descriptor type
    o.bytes("CD001");                           // BP 2-6      8.4.2  standard identifier
    o.u8(1);                                    // BP 7        8.4.3  volume descriptor version
    o.u8(0);                                    // BP 8        8.4.4  unused / 8.5.3 volume flags
    id(img.IdSystem, 32);                       // BP 9-40     8.4.5  system identifier
    o.bytes(joliet ? jolietChars(img.IdVolume, 32) : dChars(img.IdVolume, 32)); // BP 41-72 8.4.6 volume identifier
    o.zeros(8);                                 // BP 73-80    8.4.7  unused
    o.both32(uint32_t(plan.VolumeSpaceSize));   // BP 81-88    8.4.8  volume space size
    if (joliet) {                               // BP 89-120   8.5.6  escape sequences: UCS-2 level 3
        o.u8(0x25); o.u8(0x2F); o.u8(0x40);
        o.zeros(29);
    } else {                                    //             8.4.9  unused
        o.zeros(32);
    }
    o.both16(1);                                // BP 121-124  8.4.10 volume set size
    o.both16(1);                                // BP 125-128  8.4.11 volume sequence number
    o.both16(2048);                             // BP 129-132  8.4.12 logical block size
    o.both32(uint32_t(joliet ? plan.JolietPathTableSize : plan.IsoPathTableSize)); // BP 133-140 8.4.13 path table size
    o.le32(uint32_t(joliet ? plan.LPathJoliet : plan.LPathIso)); // BP 141-144 8.4.14 type L path table
    o.le32(0);                                  // BP 145-148  8.4.15 optional type L path table
    o.be32(uint32_t(joliet ? plan.MPathJoliet : plan.MPathIso)); // BP 149-152 8.4.16 type M path table
    o.be32(0);                                  // BP 153-156  8.4.17 optional type M path table
    // BP 157-190  8.4.18 directory record of the root (9.1), without a date.
    o.u8(34); o.u8(0);
    o.both32(uint32_t(joliet ? plan.JolietDirArea : plan.IsoDirArea));
    o.both32(uint32_t(joliet ? img.RootDir->JolietSize : img.RootDir->IsoSize));
    o.zeros(7);
    o.u8(2); o.u8(0); o.u8(0);
    o.both16(1);
    o.u8(1); o.u8(0);
    id(img.IdVolumeSet, 128);                   // BP 191-318  8.4.19 volume set identifier
    id(img.IdPublisher, 128);                   // BP 319-446  8.4.20 publisher identifier
    id(img.IdPreparer, 128);                    // BP 447-574  8.4.21 data preparer identifier
    id(img.IdApplication, 128);                 // BP 575-702  8.4.22 application identifier
    auto fileId = [&](const QString &s) {
        if (joliet) {
            o.bytes(jolietChars(s, 36));
            o.u8(0);
        } else {
            o.bytes(isoChars(s, 37));
        }
    };
    fileId(img.FileCopyright);                  // BP 703-739  8.4.23 copyright file identifier
    fileId(img.FileAbstract);                   // BP 740-776  8.4.24 abstract file identifier
    fileId(img.FileBibliographic);              // BP 777-813  8.4.25 bibliographic file identifier
    if (joliet) {
        // Dates that were not given are the session's, as in the primary
        // descriptor.
        o.bytes(img.DateCreation != 0 ? volumeDate(img, img.DateCreation) : volumeDate(in.built)); // BP 814-830 8.4.26
        o.bytes(img.DateModification != 0 ? volumeDate(img, img.DateModification) : volumeDate(in.built)); // BP 831-847 8.4.27
    } else {
        o.bytes(volumeDate(in.built));          // BP 814-830  8.4.26 volume creation date and time
        o.bytes(volumeDate(in.built));          // BP 831-847  8.4.27 volume modification date and time
    }
    o.bytes(noDate());                          // BP 848-864  8.4.28 volume expiration date and time
    o.bytes(noDate());                          // BP 865-881  8.4.29 volume effective date and time
    o.u8(1);                                    // BP 882      8.4.30 file structure version
    o.zeros(1024 - (o.size() - start));         // BP 883      8.4.31 reserved; 8.4.32 application use
    o.bytes("        ");                        //             (BP 1025-1032 spaces)
    o.padToSector();                            // BP 1396-2048 8.4.33 reserved
}

// 8.2 boot record, with the El Torito boot system identifier and the
// sector of the boot catalog in its boot system use.
void writeBootRecord(Out &o, const StructureInput &in)
{
    const qsizetype start = o.size();
    o.u8(0);                                    // BP 1        8.2.1  volume descriptor type
    o.bytes("CD001");                           // BP 2-6      8.2.2  standard identifier
    o.u8(1);                                    // BP 7        8.2.3  volume descriptor version
    QByteArray sys("EL TORITO SPECIFICATION");
    sys.append(32 - sys.size(), '\0');
    o.bytes(sys);                               // BP 8-39     8.2.4  boot system identifier
    o.zeros(71 - (o.size() - start));           // BP 40-71    8.2.5  boot identifier
    o.le32(uint32_t(in.plan.BootCatalogSector)); // BP 72-75   8.2.6  boot system use: catalog sector
    o.padToSector();
}

// 8.3 volume descriptor set terminator.
void writeVolumeDescriptorSetTerminator(Out &o)
{
    o.u8(0xFF);                                 // BP 1        8.3.1  volume descriptor type
    o.bytes("CD001");                           // BP 2-6      8.3.2  standard identifier
    o.u8(1);                                    // BP 7        8.3.3  volume descriptor version
    o.padToSector();                            // BP 8-2048   8.3.4  reserved
}

// 9.4: one record per directory, in the order of the directory numbers.
void writePathTable(Out &o, const StructureInput &in, Tree tree, bool bigEndian)
{
    const bool joliet = tree == Tree::Joliet;
    const DiscPlan &plan = in.plan;
    auto num32 = [&](uint32_t v) { bigEndian ? o.be32(v) : o.le32(v); };
    auto num16 = [&](uint32_t v) { bigEndian ? o.be16(v) : o.le16(v); };
    const int64_t area = joliet ? plan.JolietDirArea : plan.IsoDirArea;
    const TDEntry *root = in.image.RootDir;
    o.u8(1);                                    // BP 1     9.4.1 length of directory identifier
    o.u8(0);                                    // BP 2     9.4.2 extended attribute record length
    num32(uint32_t(area + (joliet ? root->JolietStart : root->IsoStart))); // BP 3-6 9.4.3 location of extent
    num16(1);                                   // BP 7-8   9.4.4 parent directory number
    o.u8(0);                                    // BP 9     9.4.5 directory identifier (the root's 00)
    o.u8(0);                                    //          9.4.6 padding field
    const std::vector<TDEntry *> &order = in.image.IsoDirOrder();
    for (size_t i = 1; i < order.size(); ++i) {
        const TDEntry *d = order[i];
        const QByteArray ident = joliet ? ucs2(d->JolietName) : isoBytes(d->IsoName);
        o.u8(int(ident.size()));                // BP 1     9.4.1
        o.u8(0);                                // BP 2     9.4.2
        num32(uint32_t(area + (joliet ? d->JolietStart : d->IsoStart))); // BP 3-6 9.4.3
        num16(uint32_t(d->Parent->Number));     // BP 7-8   9.4.4
        o.bytes(ident);                         // BP 9-    9.4.5
        if (ident.size() % 2)
            o.u8(0);                            //          9.4.6
    }
    o.padToSector();
}

// 6.8.1: each directory is a whole number of sectors, and no record
// crosses a sector's end. The first two records are "." (00) and ".." (01).
void writeDirectories(Out &o, const StructureInput &in, Tree tree, QByteArray *continuation)
{
    const bool joliet = tree == Tree::Joliet;
    const bool rr = !joliet && in.image.RockRidge;
    const DiscPlan &plan = in.plan;
    const int64_t area = joliet ? plan.JolietDirArea : plan.IsoDirArea;
    // Every record carries the offset of its own date: the moment of
    // building for "." and "..", each entry's own for the rest (a file
    // last changed in summer keeps its summer offset in a winter image).
    const RecDate builtDate = recDate(in.built);
    const int builtZone = zoneUnits(in.built.offsetFromUtc());
    uint8_t builtStamp[7];
    stampOf(builtDate, builtZone, builtStamp);
    rockridge::ContinuationPlacer placer;
    if (rr && continuation)
        continuation->fill('\0', qsizetype(plan.ContinuationSectors * SectorSize));
    // The system use of one record, its continuation placed and written.
    auto systemUse = [&](const TDEntry *d, IsoRecordKind kind, const TFEntry *e, const uint8_t stamp[7]) {
        if (!rr)
            return QByteArray();
        rockridge::SystemUse su = isoSystemUse(in.image, d, kind, e, stamp);
        if (su.ceAt >= 0) {
            int64_t sector;
            int offset;
            placer.place(int(su.continuation.size()), sector, offset);
            su.placeContinuation(uint32_t(plan.ContinuationArea + sector), uint32_t(offset));
            const qsizetype at = qsizetype(sector * SectorSize + offset);
            if (continuation && at + su.continuation.size() <= continuation->size())
                std::copy(su.continuation.begin(), su.continuation.end(), continuation->begin() + at);
        }
        return su.field;
    };
    for (const TDEntry *d : in.image.DirTable()) {
        const qsizetype start = o.size();
        auto self = [&](const TDEntry *x) { return uint32_t(area + (joliet ? x->JolietStart : x->IsoStart)); };
        auto size = [&](const TDEntry *x) { return uint32_t(joliet ? x->JolietSize : x->IsoSize); };
        directoryRecord(o, self(d), size(d), builtDate, builtZone, 2, QByteArray(1, '\0'), false,
                        systemUse(d, IsoRecordKind::Self, nullptr, builtStamp));
        directoryRecord(o, self(d->Parent), size(d->Parent), builtDate, builtZone, 2, QByteArray(1, '\1'), false,
                        systemUse(d, IsoRecordKind::Parent, nullptr, builtStamp));
        for (const TFEntry *e = d->FirstChild; e; e = e->Next) {
            const QByteArray ident = joliet ? ucs2(jolietIdentifier(e)) : isoIdentifier(e);
            const RecDate date = recDate(e->FileDate);
            const int zone = zoneUnits(in.image.ZoneOfDate(e->FileDate, e->FileZone));
            uint8_t stamp[7];
            stampOf(date, zone, stamp);
            const QByteArray su = systemUse(d, IsoRecordKind::Entry, e, stamp);
            const int len = 33 + int(ident.size()) + ((joliet || ident.size() % 2 == 0) ? 1 : 0)
                            + int(su.size());
            const int64_t pos = (o.size() - start) % SectorSize;
            if (pos + len > SectorSize)
                o.zeros(SectorSize - pos);
            uint32_t extent;
            if (e->DirEntry)
                extent = uint32_t(area + (joliet ? e->JolietExtent : e->IsoExtent));
            else if (e->FixedExtent)
                extent = uint32_t(e->IsoExtent);
            else if (e->IsoSize == 0)
                extent = 0;
            else
                extent = uint32_t(plan.FirstFileSector + (joliet ? e->JolietExtent : e->IsoExtent));
            int flags = e->DirEntry ? 2 : 0;
            if (e->Attr & 0x02)
                flags |= 1;
            directoryRecord(o, extent, uint32_t(joliet ? e->JolietSize : e->IsoSize), date, zone,
                            flags, ident, joliet, su);
        }
        o.padToSector();
    }
}

// SUSP 5.1: the continuation areas of the records, packed into whole
// sectors.
void writeContinuationArea(Out &o, const StructureInput &in, const QByteArray &continuation)
{
    const int64_t bytes = in.plan.ContinuationSectors * SectorSize;
    o.bytes(continuation.left(qsizetype(bytes)));
    o.zeros(bytes - std::min<int64_t>(bytes, continuation.size()));
}

// El Torito 2.1 validation entry and 2.2 initial/default entry (an
// emulated diskette by the image's size, or no emulation).
void writeBootCatalog(Out &o, const StructureInput &in)
{
    const DiscPlan &plan = in.plan;
    QByteArray cat(2048, '\0');
    cat[0] = 1;                                 // header ID
    cat[1] = 0;                                 // platform: 80x86
    const QByteArray idText("Discwright");
    std::copy(idText.begin(), idText.end(), cat.begin() + 4); // ID string
    cat[30] = char(0x55);                       // key bytes
    cat[31] = char(0xAA);
    uint32_t sum = 0;
    for (int i = 0; i < 32; i += 2)
        sum += uint8_t(cat[i]) | (uint8_t(cat[i + 1]) << 8);
    const uint16_t check = uint16_t(0x10000 - (sum & 0xFFFF));
    cat[28] = char(check & 0xFF);               // checksum: the words sum to 0
    cat[29] = char(check >> 8);
    cat[32] = char(0x88);                       // bootable
    cat[33] = char(plan.BootImageSectors == 600 ? 1 : plan.BootImageSectors == 720 ? 2
                   : plan.BootImageSectors == 1440 ? 3 : 4); // boot media type
    cat[38] = 1;                                // sector count
    for (int i = 0; i < 4; ++i)
        cat[40 + i] = char((uint32_t(plan.BootImageSector) >> (8 * i)) & 0xFF); // load RBA
    o.bytes(cat);
}

} // namespace isorec
