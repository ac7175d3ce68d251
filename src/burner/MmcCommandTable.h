#pragma once
// The MMC commands the burner sends, one description each: opcode, CDB
// length, request flags, time-out and where each value goes in the CDB.
// The device's wrappers build every request from this table.
#include <array>
#include <cstdint>
#include <span>

namespace burner {

enum class MmcCommand : std::uint8_t {
    TestUnitReady,
    RezeroUnit,
    RequestSense,
    FormatUnit,
    Inquiry,
    LoadEject,
    PreventAllowRemoval,
    Read10,
    Write10,
    SynchronizeCache,
    ReadTocPmaAtip,
    GetConfiguration,
    ReadDiscInformation,
    ReadTrackInformation,
    ReserveTrack,
    PerformOpc,
    ModeSelect10,
    ModeSense10,
    CloseTrackSession,
    CloseTrackSessionEx,
    ReadBufferCapacity,
    SendCueSheet,
    SetStreaming,
    SetCdSpeed,
    SendDvdStructure,
};

// A big-endian field of the CDB; width 0 ends the list.
struct CdbField {
    std::uint8_t offset = 0;
    std::uint8_t width = 0;
};

struct MmcCommandDescription {
    MmcCommand command;
    const char *name;
    std::uint8_t opcode;
    std::uint8_t cdbLength;
    std::uint8_t flags;
    // Milliseconds; 0: the caller gives the time-out.
    std::uint32_t timeoutMs;
    std::array<CdbField, 5> fields;
};

std::span<const MmcCommandDescription> mmcCommands();
const MmcCommandDescription &mmcCommand(MmcCommand command);

} // namespace burner
