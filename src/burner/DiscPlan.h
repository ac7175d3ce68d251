// The plan of one session: where each structure of the image lies, in
// absolute sectors of the disc (an ISO file starts at sector 0). A value of
// its own, made by the planning from the entry tree and read by the writers
// of the structures, the reader that fills the cache and the disc writer.
#pragma once

#include <cstdint>

struct DiscPlan {
    int64_t SessionStart = 0;
    // Path tables: type L (little-endian) and type M (big-endian) of each tree.
    int64_t LPathIso = 0, MPathIso = 0, LPathJoliet = 0, MPathJoliet = 0;
    int64_t IsoPathTableSize = 0, JolietPathTableSize = 0;
    // First sectors of the directory records of each tree.
    int64_t IsoDirArea = 0, JolietDirArea = 0;
    int64_t BootCatalogSector = 0, BootImageSector = 0, BootImageSectors = 0;
    int64_t BootImageBytes = 0; // length of the boot image file when planned
    // The continuation areas of the ISO tree's Rock Ridge entries.
    int64_t ContinuationArea = 0, ContinuationSectors = 0;
    // Zero sectors up to the first file (a session's files start at 150 at
    // the earliest), the first file's sector and the files' sectors.
    int64_t PadSectors = 0, FirstFileSector = 0, FileSectors = 0;
    int64_t VolumeSpaceSize = 0, SessionSectors = 0;

    const DiscPlan &plan() const { return *this; }
};
