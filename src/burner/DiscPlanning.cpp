// Where a disc session starts: the drive's next writable address, or for
// overwritable media the end of the volume already recorded there.
#include "burner/DiscImage.h"

#include <array>
#include <cstring>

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
