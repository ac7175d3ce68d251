#pragma once
// The request blocks that travel through the request layer's one entry point.
// They keep the codes, flags, statuses and fields of the ASPI request blocks,
// laid out as plain C++ structs: address fields are native pointers, and the
// completion is one of our events instead of a system handle. Every block
// begins with an AspiHeader, so a pointer to the header addresses the block.
#include <cstdint>
#include <type_traits>

namespace burner {

class BurnerEvent;

// Command codes.
enum : std::uint8_t {
    AspiHostAdapterInquiry = 0,
    AspiGetDeviceType = 1,
    AspiExecuteScsiCommand = 2,
    AspiAbortRequest = 3,
    AspiGetDiskInformation = 6,
};

// Request statuses, set by the layer.
enum : std::uint8_t {
    AspiStatusPending = 0,
    AspiStatusComplete = 1,
    AspiStatusAborted = 2,
    AspiStatusAbortFailed = 3,
    AspiStatusError = 4,
    AspiStatusInvalidRequest = 128,
    AspiStatusInvalidHostAdapter = 129,
    AspiStatusNoDevice = 130,
    AspiStatusInvalidBlock = 224,
    AspiStatusBufferAlignment = 225,
    AspiStatusManagerBusy = 229,
    AspiStatusBufferTooBig = 230,
    AspiStatusNoHostAdapters = 232, // support-information reply only
};

// Request flags.
enum : std::uint8_t {
    AspiFlagDataIn = 0x08,
    AspiFlagDataOut = 0x10,
    AspiFlagEventNotify = 0x40,
};

// Host-adapter statuses of an execute request.
enum : std::uint8_t {
    HostStatusOk = 0,
    HostStatusCommandTimeout = 9,
    HostStatusBlockTimeout = 11,
    HostStatusMessageReject = 13,
    HostStatusBusReset = 14,
    HostStatusParityError = 15,
    HostStatusRequestSenseFailed = 16,
    HostStatusSelectionTimeout = 17,
    HostStatusDataOverrun = 18,
    HostStatusUnexpectedBusFree = 19,
    // A transport failure that none of the codes above describes; no text
    // table knows it, so it reads as "UNKNOWN".
    HostStatusTransportFailure = 0xFF,
};

// Target statuses of an execute request.
enum : std::uint8_t {
    TargetStatusGood = 0,
    TargetStatusCheckCondition = 2,
    TargetStatusBusy = 8,
    TargetStatusReservationConflict = 24,
    TargetStatusQueueFull = 40,
};

// Peripheral device types.
enum : std::uint8_t {
    DeviceTypeWorm = 4,
    DeviceTypeCdDvd = 5,
    DeviceTypeUnknown = 31,
};

constexpr int AspiSenseAreaLength = 33;
constexpr int AspiRequestedSenseLength = 24;
constexpr int AspiCdbAreaLength = 16;

struct AspiHeader {
    std::uint8_t command = 0;
    std::uint8_t status = AspiStatusPending;
    std::uint8_t adapter = 0;
    std::uint8_t flags = 0;
    std::uint32_t reserved = 0;
};

// Command 0.
struct AspiHostAdapterInquiryRequest {
    AspiHeader header{AspiHostAdapterInquiry};
    std::uint8_t adapterCount = 0;
    std::uint8_t adapterScsiId = 0;
    char managerId[16] = {};
    char adapterId[16] = {};
    // 0-1 buffer alignment mask, 3 maximum targets, 4-7 maximum transfer length.
    std::uint8_t adapterUnique[16] = {};
    std::uint16_t reserved = 0;
};

// Command 1.
struct AspiGetDeviceTypeRequest {
    AspiHeader header{AspiGetDeviceType};
    std::uint8_t target = 0;
    std::uint8_t lun = 0;
    std::uint8_t deviceType = DeviceTypeUnknown;
    std::uint8_t reserved = 0;
};

// Command 2, with the sense area behind it.
struct AspiExecuteRequest {
    AspiHeader header{AspiExecuteScsiCommand};
    std::uint8_t target = 0;
    std::uint8_t lun = 0;
    std::uint16_t reserved1 = 0;
    std::uint32_t bufferLength = 0;
    void *buffer = nullptr;
    std::uint8_t senseLength = 0; // the program asks for 24
    std::uint8_t cdbLength = 0;   // 6, 10 or 12
    std::uint8_t hostStatus = HostStatusOk;
    std::uint8_t targetStatus = TargetStatusGood;
    BurnerEvent *completion = nullptr; // set when flag 0x40 is given
    // How long the sender waits for this request, in milliseconds; the
    // pass-through layer gives the transport at least as long, so a slow
    // command is never cut short by the transport's own time-out.
    std::uint32_t waitLimitMs = 0;
    // Bytes of the data buffer the command did not transfer, set by the
    // layer; a reply reaches bufferLength - residue bytes.
    std::uint32_t residue = 0;
    std::uint8_t reserved2[16] = {};
    std::uint8_t cdb[AspiCdbAreaLength] = {};
    std::uint8_t sense[AspiSenseAreaLength] = {};
};

// Command 3.
struct AspiAbortRequestBlock {
    AspiHeader header{AspiAbortRequest};
    AspiExecuteRequest *pending = nullptr;
};

// Command 6.
struct AspiGetDiskInfoRequest {
    AspiHeader header{AspiGetDiskInformation};
    std::uint8_t target = 0;
    std::uint8_t lun = 0;
    std::uint8_t driveFlags = 0;
    std::uint8_t driveNumber = 0;
    std::uint8_t reserved[12] = {};
};

template <typename Block> AspiHeader *asHeader(Block &b)
{
    static_assert(std::is_standard_layout_v<Block>);
    return &b.header;
}

template <typename Block> Block &asBlock(AspiHeader *h)
{
    static_assert(std::is_standard_layout_v<Block>);
    return *reinterpret_cast<Block *>(h);
}

} // namespace burner
