// links: menuloom_burner
// Reads arbitrary bytes as the sectors of a disc (sector 0 first) and imports
// its session into an image: the importer must not crash, read outside a
// sector or loop, and whatever it takes over must lie inside the volume;
// empty files come over without a sector.
#include "burner/DiscImage.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TMyCDB cdb;
    cdb.NewImage(4000, 400);
    const TMyCDB::SectorReader read = [&](std::uint32_t lba, std::uint8_t *buffer) {
        const std::uint64_t at = std::uint64_t(lba) * 2048;
        if (at >= size)
            return false;
        const std::size_t n = std::min<std::uint64_t>(2048, size - at);
        std::memcpy(buffer, data + at, n);
        std::memset(buffer + n, 0, 2048 - n);
        return true;
    };
    cdb.ImportVolume(read, 0, nullptr);
    // A file taken over keeps a sector inside the volume; a file of length
    // 0 has none to keep.
    for (const TFEntry *f : cdb.FileTable())
        if (f->FixedExtent && (f->IsoExtent <= 0 || f->IsoSize == 0))
            std::abort();
    return 0;
}
