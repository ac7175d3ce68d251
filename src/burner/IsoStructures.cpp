// Planning and writing the ISO 9660, Joliet and El Torito structures of a
// session from the entry tables of the image.
#include "burner/DiscImage.h"
#include "burner/IsoRecords.h"

#include <algorithm>
#include <sys/stat.h>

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
    if (34 + 2 * id.size() > 255)
        id.truncate((255 - 34) / 2);
    return id;
}

int jolietRecordLength(const TFEntry *e)
{
    return 34 + 2 * int(jolietIdentifier(e).size());
}

} // namespace isorec

using namespace isorec;

namespace {

// Bytes of one directory's records under the rule that no record crosses a
// sector boundary; a multiple of 2048.
template <typename Len>
int64_t directoryBytes(const TDEntry *d, Len len)
{
    int64_t sectors = 1;
    int pos = 68; // "." and ".."
    for (const TFEntry *e = d->FirstChild; e; e = e->Next) {
        const int l = len(e);
        if (pos + l > SectorSize) {
            ++sectors;
            pos = 0;
        }
        pos += l;
    }
    return sectors * SectorSize;
}

bool bootFileSize(const std::string &path, int64_t &size)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = int64_t(st.st_size);
    return true;
}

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
    void padToSector()
    {
        const int64_t rest = buf.size() % SectorSize;
        if (rest)
            zeros(SectorSize - rest);
    }
};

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

QByteArray volumeDate(int y, int mo, int d, int h, int mi, int s, int cs)
{
    QByteArray b = QStringLiteral("%1%2%3%4%5%6%7")
                       .arg(y, 4, 10, QChar('0')).arg(mo, 2, 10, QChar('0'))
                       .arg(d, 2, 10, QChar('0')).arg(h, 2, 10, QChar('0'))
                       .arg(mi, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'))
                       .arg(cs, 2, 10, QChar('0'))
                       .toLatin1();
    b.append('\0');
    return b;
}

QByteArray volumeDate(const QDateTime &t)
{
    return volumeDate(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                      t.time().minute(), t.time().second(), t.time().msec() / 10);
}

QByteArray volumeDate(TDateTime t)
{
    int y, mo, d, h, mi, s, cs;
    decodeDateTime(t, y, mo, d, h, mi, s, cs);
    return volumeDate(y, mo, d, h, mi, s, cs);
}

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

void directoryRecord(Out &o, uint32_t extent, uint32_t length, const RecDate &date, int zone,
                     int flags, const QByteArray &ident, bool padAlways)
{
    const int n = int(ident.size());
    const bool pad = padAlways || n % 2 == 0;
    o.u8(33 + n + (pad ? 1 : 0));
    o.u8(0);
    o.both32(extent);
    o.both32(length);
    o.u8(std::clamp(date.y - 1900, 0, 255));
    o.u8(date.mo);
    o.u8(date.d);
    o.u8(date.h);
    o.u8(date.mi);
    o.u8(date.s);
    o.u8(int8_t(zone));
    o.u8(flags);
    o.u8(0);
    o.u8(0);
    o.both16(1);
    o.u8(n);
    o.bytes(ident);
    if (pad)
        o.u8(0);
}

} // namespace

bool TMyCDB::PlanLayout(bool ForIsoFile)
{
    DoDebug = false;
    int64_t bootSize = 0;
    if (BootImage.empty() || !bootFileSize(BootImage, bootSize))
        Bootable = false;
    SessionStart = 0;
    PlanError.clear();
    // A disc session starts where the drive will write next; an ISO file
    // always starts at sector 0.
    if (!ForIsoFile) {
        CurrentMediaKind = GetMediaKind();
        if (Burning) {
            const bool ok = GetNextWritableAddress();
            if (!ok)
                ShowMessage(QStringLiteral("--- ") + QStringLiteral("ERROR GETTING NEXT WRITABLE ADDRESS"), 0);
            if (SessionStart > int64_t(0xFF000000u))
                SessionStart = 0;
            // Starting at 0 on a disc that holds data, or under the sectors
            // that imported entries still point to, would overwrite them.
            bool hasFixed = false;
            int64_t fixedEnd = 0;
            for (const TFEntry *f : m_fileTable)
                if (f->FixedExtent) {
                    hasFixed = true;
                    fixedEnd = std::max(fixedEnd, int64_t(f->IsoExtent) + SectorsOf(f->IsoSize));
                }
            // An unknown start is only safe on a blank disc.
            bool nonBlank = hasFixed;
            if (!ok && !nonBlank)
                nonBlank = !ReadDiscInfo() || (DiscInfo[2] & 0x03) != 0;
            if ((!ok && nonBlank) || SessionStart < fixedEnd)
                PlanError = QStringLiteral("ERROR GETTING NEXT WRITABLE ADDRESS");
        }
    }

    // One order for both path tables: breadth first, so by parent number,
    // and among the children of one parent by IsoName bytes.
    QHash<const TDEntry *, std::vector<TDEntry *>> children;
    for (size_t i = 1; i < m_dirTable.size(); ++i)
        children[m_dirTable[i]->Parent].push_back(m_dirTable[i]);
    std::vector<TDEntry *> order;
    order.reserve(m_dirTable.size());
    order.push_back(RootDir);
    for (size_t i = 0; i < order.size(); ++i) {
        auto it = children.find(order[i]);
        if (it == children.end())
            continue;
        std::vector<TDEntry *> &kids = it.value();
        std::vector<std::pair<QByteArray, TDEntry *>> keyed;
        keyed.reserve(kids.size());
        for (TDEntry *k : kids)
            keyed.emplace_back(isoBytes(k->IsoName), k);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &k : keyed)
            order.push_back(k.second);
    }
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->Number = int(i) + 1;
    m_isoDirOrder = order;
    m_jolietDirOrder = order;

    int64_t isoDirSectors = 0, jolietDirSectors = 0;
    for (TDEntry *d : m_dirTable) {
        d->IsoSize = directoryBytes(d, isoRecordLength);
        d->IsoStart = int(isoDirSectors);
        isoDirSectors += d->IsoSize / SectorSize;
        if (JolietFileSystem) {
            d->JolietSize = directoryBytes(d, jolietRecordLength);
            d->JolietStart = int(jolietDirSectors);
            jolietDirSectors += d->JolietSize / SectorSize;
        } else {
            d->JolietSize = 0;
            d->JolietStart = 0;
        }
    }

    IsoPathTableSize = 10;
    JolietPathTableSize = 10;
    for (size_t i = 1; i < order.size(); ++i) {
        const int n = int(isoBytes(order[i]->IsoName).size());
        IsoPathTableSize += 8 + n + (n % 2);
        JolietPathTableSize += 8 + 2 * int(order[i]->JolietName.size());
    }

    int64_t cur = SessionStart + 16 + 1; // after the primary descriptor
    if (Bootable)
        ++cur;
    if (JolietFileSystem)
        ++cur;
    ++cur; // terminator
    LPathIso = cur;
    MPathIso = LPathIso + SectorsOf(IsoPathTableSize);
    cur = MPathIso + SectorsOf(IsoPathTableSize);
    if (JolietFileSystem) {
        LPathJoliet = cur;
        MPathJoliet = LPathJoliet + SectorsOf(JolietPathTableSize);
        cur = MPathJoliet + SectorsOf(JolietPathTableSize);
    } else {
        LPathJoliet = MPathJoliet = 0;
    }
    IsoDirArea = cur;
    cur += isoDirSectors;
    JolietDirArea = JolietFileSystem ? cur : 0;
    cur += jolietDirSectors;
    if (Bootable) {
        BootCatalogSector = cur++;
        BootImageSector = cur;
        BootImageSectors = SectorsOf(bootSize);
        BootImageBytes = bootSize;
        cur += BootImageSectors;
    } else {
        BootCatalogSector = BootImageSector = BootImageSectors = BootImageBytes = 0;
    }
    if (cur < 150) {
        PadSectors = 150 - cur;
        FirstFileSector = 150;
    } else {
        PadSectors = 0;
        FirstFileSector = cur;
    }

    int64_t fileSector = 0;
    for (TFEntry *e : m_fileTable) {
        if (e->FixedExtent)
            continue;
        if (e->DirEntry) {
            e->IsoExtent = e->DirEntry->IsoStart;
            e->JolietExtent = e->DirEntry->JolietStart;
            e->IsoSize = e->DirEntry->IsoSize;
            e->JolietSize = e->DirEntry->JolietSize;
        } else if (e->IsoSize == 0) {
            e->IsoExtent = e->JolietExtent = 0;
            e->JolietSize = 0;
        } else {
            e->IsoExtent = e->JolietExtent = int(fileSector);
            e->JolietSize = e->IsoSize;
            fileSector += SectorsOf(e->IsoSize);
        }
    }
    FileSectors = fileSector;
    VolumeSpaceSize = FirstFileSector + FileSectors;
    SessionSectors = VolumeSpaceSize - SessionStart;
    return true;
}

bool TMyCDB::BuildStructures(bool ForIsoFile)
{
    BuiltForIsoFile = ForIsoFile;
    StructureStream.clear();
    const int64_t total = (FirstFileSector - SessionStart) * SectorSize
                          - BootImageSectors * SectorSize;
    StructureStream.reserve(qsizetype(std::max<int64_t>(total, 0)));
    Out o(StructureStream);
    const QDateTime built = Now();
    const RecDate builtDate = recDate(built);
    const int zone = TimeZoneOffset();

    // System area.
    o.zeros(16 * SectorSize);

    auto descriptor = [&](bool joliet) {
        const qsizetype start = StructureStream.size();
        o.u8(joliet ? 2 : 1);
        o.bytes("CD001");
        o.u8(1);
        o.u8(0);
        auto id = [&](const QString &s, int w) { o.bytes(joliet ? jolietChars(s, w) : isoChars(s, w)); };
        id(IdSystem, 32);
        o.bytes(joliet ? jolietChars(IdVolume, 32) : dChars(IdVolume, 32));
        o.zeros(8);
        o.both32(uint32_t(VolumeSpaceSize));
        if (joliet) {
            o.u8(0x25); o.u8(0x2F); o.u8(0x40);
            o.zeros(29);
        } else {
            o.zeros(32);
        }
        o.both16(1);
        o.both16(1);
        o.both16(2048);
        o.both32(uint32_t(joliet ? JolietPathTableSize : IsoPathTableSize));
        o.le32(uint32_t(joliet ? LPathJoliet : LPathIso));
        o.le32(0);
        o.be32(uint32_t(joliet ? MPathJoliet : MPathIso));
        o.be32(0);
        // Root directory record: no date.
        o.u8(34); o.u8(0);
        o.both32(uint32_t(joliet ? JolietDirArea : IsoDirArea));
        o.both32(uint32_t(joliet ? RootDir->JolietSize : RootDir->IsoSize));
        o.zeros(7);
        o.u8(2); o.u8(0); o.u8(0);
        o.both16(1);
        o.u8(1); o.u8(0);
        id(IdVolumeSet, 128);
        id(IdPublisher, 128);
        id(IdPreparer, 128);
        id(IdApplication, 128);
        auto fileId = [&](const QString &s) {
            if (joliet) {
                o.bytes(jolietChars(s, 36));
                o.u8(0);
            } else {
                o.bytes(isoChars(s, 37));
            }
        };
        fileId(FileCopyright);
        fileId(FileAbstract);
        fileId(FileBibliographic);
        if (joliet) {
            // Dates that were not given are the session's, as in the
            // primary descriptor.
            o.bytes(DateCreation != 0 ? volumeDate(DateCreation) : volumeDate(built));
            o.bytes(DateModification != 0 ? volumeDate(DateModification) : volumeDate(built));
        } else {
            o.bytes(volumeDate(built));
            o.bytes(volumeDate(built));
        }
        o.bytes(noDate());
        o.bytes(noDate());
        o.u8(1);
        o.zeros(1024 - (StructureStream.size() - start));
        o.bytes("        ");
        o.padToSector();
    };

    descriptor(false);
    if (Bootable) {
        const qsizetype start = StructureStream.size();
        o.u8(0);
        o.bytes("CD001");
        o.u8(1);
        QByteArray sys("EL TORITO SPECIFICATION");
        sys.append(32 - sys.size(), '\0');
        o.bytes(sys);
        o.zeros(71 - (StructureStream.size() - start));
        o.le32(uint32_t(BootCatalogSector));
        o.padToSector();
    }
    if (JolietFileSystem)
        descriptor(true);
    o.u8(0xFF);
    o.bytes("CD001");
    o.u8(1);
    o.padToSector();

    DescriptorCopy = StructureStream.left(65537);
    DescriptorCopy.append(65537 - DescriptorCopy.size(), char(0xFF));

    auto pathTable = [&](bool joliet, bool bigEndian) {
        auto num32 = [&](uint32_t v) { bigEndian ? o.be32(v) : o.le32(v); };
        auto num16 = [&](uint32_t v) { bigEndian ? o.be16(v) : o.le16(v); };
        const int64_t area = joliet ? JolietDirArea : IsoDirArea;
        o.u8(1); o.u8(0);
        num32(uint32_t(area + (joliet ? RootDir->JolietStart : RootDir->IsoStart)));
        num16(1);
        o.u8(0); o.u8(0);
        for (size_t i = 1; i < m_isoDirOrder.size(); ++i) {
            const TDEntry *d = m_isoDirOrder[i];
            const QByteArray ident = joliet ? ucs2(d->JolietName) : isoBytes(d->IsoName);
            o.u8(int(ident.size()));
            o.u8(0);
            num32(uint32_t(area + (joliet ? d->JolietStart : d->IsoStart)));
            num16(uint32_t(d->Parent->Number));
            o.bytes(ident);
            if (ident.size() % 2)
                o.u8(0);
        }
        o.padToSector();
    };
    pathTable(false, false);
    pathTable(false, true);
    if (JolietFileSystem) {
        pathTable(true, false);
        pathTable(true, true);
    }

    auto directories = [&](bool joliet) {
        const int64_t area = joliet ? JolietDirArea : IsoDirArea;
        for (const TDEntry *d : m_dirTable) {
            const qsizetype start = StructureStream.size();
            auto self = [&](const TDEntry *x) { return uint32_t(area + (joliet ? x->JolietStart : x->IsoStart)); };
            auto size = [&](const TDEntry *x) { return uint32_t(joliet ? x->JolietSize : x->IsoSize); };
            directoryRecord(o, self(d), size(d), builtDate, zone, 2, QByteArray(1, '\0'), false);
            directoryRecord(o, self(d->Parent), size(d->Parent), builtDate, zone, 2, QByteArray(1, '\1'), false);
            for (const TFEntry *e = d->FirstChild; e; e = e->Next) {
                const QByteArray ident = joliet ? ucs2(jolietIdentifier(e)) : isoIdentifier(e);
                const int len = 33 + int(ident.size()) + ((joliet || ident.size() % 2 == 0) ? 1 : 0);
                const int64_t pos = (StructureStream.size() - start) % SectorSize;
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
                    extent = uint32_t(FirstFileSector + (joliet ? e->JolietExtent : e->IsoExtent));
                int flags = e->DirEntry ? 2 : 0;
                if (e->Attr & 0x02)
                    flags |= 1;
                directoryRecord(o, extent, uint32_t(joliet ? e->JolietSize : e->IsoSize),
                                recDate(e->FileDate), zone, flags, ident, joliet);
            }
            o.padToSector();
        }
    };
    directories(false);
    if (JolietFileSystem)
        directories(true);

    if (Bootable) {
        QByteArray cat(2048, '\0');
        cat[0] = 1;
        cat[1] = 0;
        const QByteArray idText("Discwright");
        std::copy(idText.begin(), idText.end(), cat.begin() + 4);
        cat[30] = char(0x55);
        cat[31] = char(0xAA);
        uint32_t sum = 0;
        for (int i = 0; i < 32; i += 2)
            sum += uint8_t(cat[i]) | (uint8_t(cat[i + 1]) << 8);
        const uint16_t check = uint16_t(0x10000 - (sum & 0xFFFF));
        cat[28] = char(check & 0xFF);
        cat[29] = char(check >> 8);
        cat[32] = char(0x88);
        cat[33] = char(BootImageSectors == 600 ? 1 : BootImageSectors == 720 ? 2
                       : BootImageSectors == 1440 ? 3 : 4);
        cat[38] = 1;
        for (int i = 0; i < 4; ++i)
            cat[40 + i] = char((uint32_t(BootImageSector) >> (8 * i)) & 0xFF);
        o.bytes(cat);
    }
    o.zeros(PadSectors * SectorSize);
    DoDebug = true;
    return true;
}
