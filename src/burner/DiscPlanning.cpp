// The plan of a session: where it starts (on a disc, the drive's next
// writable address, or for overwritable media the end of the volume already
// recorded there), the order and sizes of the directories, and the sectors
// of every structure and file.
#include "burner/DiscImage.h"
#include "burner/IsoRecords.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sys/stat.h>

#include <QtEndian>

using namespace burner;

bool TMyCDB::GetNextWritableAddress()
{
    WaitUntilReady(10000, 500);
    CurrentMediaKind = GetMediaKind();
    const bool finalize = FinalizeDisc;
    FinalizeDisc = true;
    SetWriteParameters(TestWrite, UnderrunProtection, CurrentMediaKind, true);
    FinalizeDisc = finalize;
    WaitUntilReady(10000, 500);
    switch (CurrentMediaKind) {
    case MediaDvdRam:
    case MediaDvdPlusRw:
        SessionStart = ReadVolumeSpaceSize();
        return true;
    case MediaDvdRwRestricted:
    case MediaDvdRwSequential:
        if (!ReadTrackInformation(1))
            return false;
        if (trackInfoField(12) != 0)
            SessionStart = trackInfoField(12);
        return true;
    default: {
        const int track = SessionCount() + 1;
        if (!ReadTrackInformation(std::uint32_t(track))) {
            SessionStart = 0;
            return false;
        }
        SessionStart = trackInfoField(12);
        return true;
    }
    }
}

int TMyCDB::ReadVolumeSpaceSize()
{
    alignas(4) std::array<std::uint8_t, 2048> sector{};
    for (std::uint32_t lba = 32; lba >= 16; --lba) {
        sector.fill(0);
        if (!Read10(lba, 1, 2048, sector.data()))
            continue;
        if (std::memcmp(sector.data() + 1, "CD001", 5) == 0 && (sector[0] == 1 || sector[0] == 2)) {
            std::uint32_t size;
            std::memcpy(&size, sector.data() + 80, 4); // little-endian half of the both-endian field
            return int(qFromLittleEndian(size));
        }
    }
    return 0;
}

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

} // namespace

bool TMyCDB::PlanLayout(bool ForIsoFile)
{
    DoDebug = false;
    int64_t bootSize = 0;
    if (BootImage.empty() || !bootFileSize(BootImage, bootSize))
        Bootable = false;
    planSessionStart(ForIsoFile);
    planDirectoryOrder();
    int64_t isoDirSectors = 0, jolietDirSectors = 0;
    planDirectorySizes(isoDirSectors, jolietDirSectors);
    planPathTableSizes();
    planAreas(isoDirSectors, jolietDirSectors, bootSize);
    planFileExtents();
    return true;
}

void TMyCDB::planSessionStart(bool ForIsoFile)
{
    SessionStart = 0;
    PlanError.clear();
    // A disc session starts where the drive will write next; an ISO file
    // always starts at sector 0.
    if (ForIsoFile)
        return;
    CurrentMediaKind = GetMediaKind();
    if (!Burning)
        return;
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

// One order for both path tables: breadth first, so by parent number, and
// among the children of one parent by IsoName bytes. A directory's number is
// its place in that order.
void TMyCDB::planDirectoryOrder()
{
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
    for (size_t i = 0; i < order.size(); ++i) {
        order[i]->Number = int(i) + 1;
        auto it = children.find(order[i]);
        order[i]->SubDirs = it == children.end() ? 0 : int(it.value().size());
    }
    m_isoDirOrder = order;
    m_jolietDirOrder = order;
}

// Each directory's records, and where they start in its tree's directory
// area (directories follow each other in the order of the directory table).
void TMyCDB::planDirectorySizes(int64_t &isoDirSectors, int64_t &jolietDirSectors)
{
    isoDirSectors = jolietDirSectors = 0;
    rockridge::ContinuationPlacer placer;
    for (TDEntry *d : m_dirTable) {
        d->IsoSize = isoDirectoryBytes(*this, d, placer);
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
    ContinuationSectors = RockRidge ? placer.sectors() : 0;
}

// A path table: the root's record of 10 bytes, then one record of 8 bytes
// and the (padded) identifier per directory.
void TMyCDB::planPathTableSizes()
{
    IsoPathTableSize = 10;
    JolietPathTableSize = 10;
    for (size_t i = 1; i < m_isoDirOrder.size(); ++i) {
        const int n = int(isoBytes(m_isoDirOrder[i]->IsoName).size());
        IsoPathTableSize += 8 + n + (n % 2);
        JolietPathTableSize += 8 + 2 * int(m_isoDirOrder[i]->JolietName.size());
    }
}

// The session in sector order: system area, descriptors (primary, boot
// record, supplementary, terminator), the path tables L and M of each tree,
// the ISO and Joliet directories, the boot catalog and image, the Rock
// Ridge continuation area, zeros up to
// sector 150, the files.
void TMyCDB::planAreas(int64_t isoDirSectors, int64_t jolietDirSectors, int64_t bootSize)
{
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
    ContinuationArea = ContinuationSectors ? cur : 0;
    cur += ContinuationSectors;
    if (cur < 150) {
        PadSectors = 150 - cur;
        FirstFileSector = 150;
    } else {
        PadSectors = 0;
        FirstFileSector = cur;
    }
}

// Extents: a directory's node points to the directory's records; a file to
// its sectors, counted from the first file's (an empty file has none); an
// imported file keeps its sector of the earlier session.
void TMyCDB::planFileExtents()
{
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
}
