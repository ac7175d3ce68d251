// The MMC commands of the device: one wrapper per command of the table, and
// the composite operations built on them (media kind, capabilities, write
// parameters, disc information, write-type probe).
#include "burner/ScsiDevice.h"

#include "burner/BurnerClock.h"

#include <algorithm>
#include <cstring>

namespace burner {

namespace {

std::uint16_t be16(const std::uint8_t *p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

// Each of the upper bytes is widened before its shift: a plain byte is promoted to int, and 0x80
// or more shifted by 24 would not fit there.
std::uint32_t be32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Stores the low 16 bits only; the upper half of v is dropped.
void put16(std::uint8_t *p, std::uint32_t v)
{
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}

void put32(std::uint8_t *p, std::uint32_t v)
{
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// Big-endian words of a reply turned to host order in place.
void toHost16(std::uint8_t *p)
{
    const std::uint16_t v = be16(p);
    std::memcpy(p, &v, sizeof v);
}

// Must run once per reply field: on a little-endian host a second call would turn the bytes back.
void toHost32(std::uint8_t *p)
{
    const std::uint32_t v = be32(p);
    std::memcpy(p, &v, sizeof v);
}

// Copies instead of casting the pointer, because a field may lie at an unaligned address. The
// bytes must have been through toHost16 or setHost16 before.
std::uint16_t host16(const std::uint8_t *p)
{
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void setHost16(std::uint8_t *p, std::uint16_t v)
{
    std::memcpy(p, &v, sizeof v);
}

// Stands in for a current or maximum write speed that the drive reports as zero; see
// ReadCapabilities.
constexpr std::uint16_t DvdSpeedKBs = 1385;

} // namespace

// All wrappers end here. The values are matched by position to the fields of the command's row, so
// their order in a wrapper must follow the table. Several callers already hold commandMutex_ when
// they call, so the mutex has to be recursive.
bool TMySCSIDevice::send(MmcCommand command, std::initializer_list<std::uint32_t> values,
                         void *buffer, std::uint32_t length, std::uint32_t timeout,
                         std::uint8_t flags, std::uint32_t *received)
{
    std::lock_guard lock(commandMutex_);
    const MmcCommandDescription &d = mmcCommand(command);
    lastReceived_ = 0;
    if (received)
        *received = 0;
    AspiExecuteRequest r;
    // Flags other than zero replace the row's flags completely, so they must include the direction
    // and the event notification.
    r.header.flags = flags ? flags : d.flags;
    r.cdbLength = d.cdbLength;
    r.cdb[0] = d.opcode;
    std::size_t i = 0;
    for (std::uint32_t v : values) {
        // A value beyond the row's last field gets width 0 and is refused by the test below.
        const CdbField f = i < d.fields.size() ? d.fields[i] : CdbField{};
        ++i;
        // A value that its field cannot hold is never sent cut short.
        if (f.width == 0 || (f.width < 4 && (v >> (8 * f.width)) != 0)) {
            // The sense data and the busy state of the previous command are cleared as well, so
            // that this refusal is not taken for a drive error.
            LastError = QStringLiteral("INVALID REQUEST");
            LastSense.fill(0);
            TargetBusy = false;
            return false;
        }
        // Most significant byte first: 0x1234 in a field of width 2 at offset 7 puts 0x12 in byte
        // 7 and 0x34 in byte 8.
        for (int k = 0; k < f.width; ++k)
            r.cdb[f.offset + k] = std::uint8_t(v >> (8 * (f.width - 1 - k)));
    }
    r.buffer = buffer;
    r.bufferLength = buffer ? length : 0;
    const bool in = (r.header.flags & AspiFlagDataIn) && buffer;
    if (in)
        std::memset(buffer, 0, length);
    // A time-out of 0 from the caller selects the one in the table. Where that is 0 too, as for
    // TEST UNIT READY, 0 is passed on.
    ExecuteSrb(r, timeout ? timeout : d.timeoutMs);
    const bool ok = r.header.status == AspiStatusComplete;
    // The residue is capped so that the subtraction cannot wrap: 2048 bytes asked with a residue
    // of 512 give 1536, and a residue above 2048 gives 0.
    const std::uint32_t got = r.bufferLength - std::min(r.residue, r.bufferLength);
    // Only what the reply reached is kept: bytes past it read as zero.
    if (in && got < length)
        std::memset(static_cast<std::uint8_t *>(buffer) + got, 0, length - got);
    // A failed command counts as nothing received, even if some bytes reached the buffer.
    lastReceived_ = ok ? got : 0;
    if (received)
        *received = lastReceived_;
    return ok;
}

// ---- wrappers ------------------------------------------------------------

bool TMySCSIDevice::TestUnitReady(std::uint32_t Timeout)
{
    return send(MmcCommand::TestUnitReady, {}, nullptr, 0, Timeout);
}

void TMySCSIDevice::RezeroUnit()
{
    send(MmcCommand::RezeroUnit, {}, nullptr, 0);
}

bool TMySCSIDevice::RequestSense(std::uint8_t *Buffer, std::uint8_t Length)
{
    return send(MmcCommand::RequestSense, {Length}, Buffer, Length);
}

bool TMySCSIDevice::FormatUnit(std::uint8_t Byte1, const std::uint8_t *List, std::uint32_t Length)
{
    return send(MmcCommand::FormatUnit, {Byte1}, const_cast<std::uint8_t *>(List), Length);
}

bool TMySCSIDevice::Inquiry()
{
    return send(MmcCommand::Inquiry, {128}, InquiryBuffer.data(), 128);
}

bool TMySCSIDevice::LoadEject(bool Eject)
{
    // Held across all three calls, so that no other thread's command runs while the
    // close-after-command setting is on.
    std::lock_guard lock(commandMutex_);
    SetSptiCloseAfterCommand(true);
    // Bit 1 asks for the tray to move and bit 0 for the disc to start: 2 ejects, 3 loads and
    // starts.
    const bool ok = send(MmcCommand::LoadEject, {Eject ? 2u : 3u}, nullptr, 0);
    SetSptiCloseAfterCommand(false);
    return ok;
}

bool TMySCSIDevice::PreventAllowRemoval(bool Allow)
{
    std::lock_guard lock(commandMutex_);
    // Only allowing removal sets the close; the setting is switched off afterwards in both cases.
    if (Allow)
        SetSptiCloseAfterCommand(true);
    const bool ok = send(MmcCommand::PreventAllowRemoval, {Allow ? 0u : 1u}, nullptr, 0);
    SetSptiCloseAfterCommand(false);
    return ok;
}

bool TMySCSIDevice::Read10(std::uint32_t Lba, std::uint16_t Blocks, std::uint32_t Length,
                           void *Buffer)
{
    return send(MmcCommand::Read10, {Lba, Blocks}, Buffer, Length);
}

bool TMySCSIDevice::Write10(std::uint32_t Lba, std::uint16_t Blocks, std::uint8_t Flags,
                            std::uint32_t Length, const void *Buffer)
{
    // The caller's flags go in as the override, and 0 keeps those of the table. The time-out of 0
    // selects the table's 120 seconds.
    return send(MmcCommand::Write10, {Lba, Blocks}, const_cast<void *>(Buffer), Length, 0, Flags);
}

bool TMySCSIDevice::SynchronizeCache(std::uint32_t Timeout, bool Immed)
{
    // The table has no time-out for this command, so the caller's value is the one that counts.
    // Immed is bit 1 of byte 1, hence 2.
    return send(MmcCommand::SynchronizeCache, {Immed ? 2u : 0u}, nullptr, 0, Timeout);
}

bool TMySCSIDevice::ReadTocPmaAtip(std::uint8_t Format, std::uint8_t *Buffer,
                                   std::uint32_t Length, std::uint8_t Number, bool Msf,
                                   std::uint8_t Control)
{
    // Length has a one-byte field here, so more than 255 is refused before anything is sent.
    return send(MmcCommand::ReadTocPmaAtip, {Msf ? 2u : 0u, Format, Number, Length, Control},
                Buffer, Length);
}

bool TMySCSIDevice::GetConfiguration(std::uint8_t Rt, std::uint32_t Feature,
                                     std::uint32_t Length, std::uint8_t *Buffer)
{
    // Feature and Length have one byte each in the table; a value above 255 in either makes the
    // call fail unsent.
    return send(MmcCommand::GetConfiguration, {Rt, Feature, Length}, Buffer, Length);
}

bool TMySCSIDevice::ReadDiscInformation(std::uint8_t *Buffer, std::uint32_t Length)
{
    return send(MmcCommand::ReadDiscInformation, {Length}, Buffer, Length);
}

bool TMySCSIDevice::ReadTrackInformation(std::uint32_t Track)
{
    // The lock covers the conversion too, so that no other thread using it sees TrackInfo half in
    // drive order and half in host order.
    std::lock_guard lock(commandMutex_);
    if (!send(MmcCommand::ReadTrackInformation, {1, Track, 40}, TrackInfo.data(), 40))
        return false;
    toHost16(TrackInfo.data());
    // These are the only offsets that trackInfoField can read as numbers afterwards.
    for (int at : {8, 12, 16, 20, 24, 28})
        toHost32(TrackInfo.data() + at);
    return true;
}

bool TMySCSIDevice::ReserveTrack(std::uint32_t Size)
{
    return send(MmcCommand::ReserveTrack, {Size}, nullptr, 0);
}

bool TMySCSIDevice::PerformOpc()
{
    return send(MmcCommand::PerformOpc, {1}, nullptr, 0);
}

bool TMySCSIDevice::ModeSelect10(const std::uint8_t *Data, std::uint32_t Length)
{
    std::lock_guard lock(commandMutex_);
    if (Length && !Data)
        return false;
    if (Length > 255) // refused by the one-byte length field, nothing sent
        return send(MmcCommand::ModeSelect10, {0x10, Length}, nullptr, 0);
    std::memcpy(TransferBuffer.data(), Data, Length);
    // The value 0x10 sets the page format bit and leaves the save bit clear.
    return send(MmcCommand::ModeSelect10, {0x10, Length}, TransferBuffer.data(), Length);
}

bool TMySCSIDevice::ModeSense10(std::uint8_t Page, std::span<std::uint8_t> Dest,
                                std::uint32_t Length, std::uint32_t ClearLength, bool Defaults)
{
    std::lock_guard lock(commandMutex_);
    // Clears one byte more than ClearLength says, so 127 clears 128 bytes, but never past the end
    // of Dest. This happens before the command, so a failure leaves zeros there.
    std::fill_n(Dest.begin(), std::min<std::size_t>(std::size_t(ClearLength) + 1, Dest.size()), 0);
    const std::uint32_t n = std::min<std::uint32_t>(Length, std::uint32_t(TransferBuffer.size()));
    // With 0x80 in the page byte the drive returns its default values instead of the current ones.
    if (!send(MmcCommand::ModeSense10, {std::uint32_t(Page | (Defaults ? 0x80 : 0)), Length},
              TransferBuffer.data(), n))
        return false;
    // Copies the requested length, not the received one; send() has already zeroed what the reply
    // did not reach.
    std::copy_n(TransferBuffer.begin(), std::min<std::size_t>(n, Dest.size()), Dest.begin());
    return true;
}

bool TMySCSIDevice::CloseTrackSession(bool Track, bool Immed, bool Finalize)
{
    // Finalize wins over Track: with both set the function is 5, though the track number below
    // still follows Track.
    const std::uint32_t function = Finalize ? 5 : Track ? 1 : 2;
    return send(MmcCommand::CloseTrackSession, {Immed ? 1u : 0u, function, Track ? 0xFFu : 0u},
                nullptr, 0);
}

bool TMySCSIDevice::CloseTrackSessionEx(bool Immed, std::uint8_t Function, std::uint8_t B3,
                                        std::uint8_t B4, std::uint8_t B5)
{
    return send(MmcCommand::CloseTrackSessionEx, {Immed ? 1u : 0u, Function, B3, B4, B5}, nullptr,
                0);
}

bool TMySCSIDevice::ReadBufferCapacity(std::uint32_t &BufferLength, std::uint32_t &BlankLength)
{
    std::lock_guard lock(commandMutex_);
    alignas(4) std::array<std::uint8_t, 32> reply{};
    if (!send(MmcCommand::ReadBufferCapacity, {32}, reply.data(), 32)) {
        // A failure resets only the free size. DeviceBufferSize and the caller's two variables
        // keep their earlier values.
        DeviceFreeBufferSize = 0;
        return false;
    }
    BufferLength = be32(reply.data() + 4);
    BlankLength = be32(reply.data() + 8);
    DeviceBufferSize = BufferLength;
    // With all bits set in the blank length, the whole buffer is counted as free.
    DeviceFreeBufferSize = BlankLength == 0xFFFFFFFFu ? BufferLength : BlankLength;
    return true;
}

bool TMySCSIDevice::SendCueSheet(const std::uint8_t *Sheet, std::uint32_t Length)
{
    return send(MmcCommand::SendCueSheet, {Length}, const_cast<std::uint8_t *>(Sheet), Length);
}

bool TMySCSIDevice::SetStreaming(const std::uint8_t *List, std::uint32_t Length)
{
    return send(MmcCommand::SetStreaming, {Length}, const_cast<std::uint8_t *>(List), Length);
}

bool TMySCSIDevice::SetCdSpeed(std::uint16_t Read, std::uint16_t Write)
{
    // 0 asks for the drive's maximum.
    return send(MmcCommand::SetCdSpeed, {Read ? Read : 0xFFFFu, Write ? Write : 0xFFFFu}, nullptr,
                0);
}

bool TMySCSIDevice::SendDvdStructure(std::uint8_t Format, const std::uint8_t *Data,
                                     std::uint32_t Length)
{
    return send(MmcCommand::SendDvdStructure, {Format, Length}, const_cast<std::uint8_t *>(Data),
                Length);
}

// ---- composite operations --------------------------------------------------

int TMySCSIDevice::findPage(std::span<const std::uint8_t> reply, std::uint8_t code,
                            int otherwise) const
{
    // The page follows an 8-byte header, and an 8-byte block descriptor may stand between them,
    // which gives 16 or 8; 7 is tried last. The first position that holds the page code wins,
    // otherwise the caller's fallback is returned.
    for (int at : {16, 8, 7})
        if (std::size_t(at) < reply.size() && reply[std::size_t(at)] == code)
            return at;
    return otherwise;
}

// Goes from the most exact source to the weakest: the current profile, the ATIP, the disc
// information, and last whether the unit is ready at all. Each later source decides only while the
// kind is still unknown.
std::uint16_t TMySCSIDevice::GetMediaKind()
{
    std::lock_guard lock(commandMutex_);
    std::uint16_t kind = MediaUnknown;
    if (GetConfiguration(2, 0, std::uint32_t(ConfigurationBuffer.size()),
                         ConfigurationBuffer.data()))
        kind = mediaKindOfProfile(be16(ConfigurationBuffer.data() + 6));
    if (kind == MediaUnknown
        && ReadTocPmaAtip(4, AtipData.data(), std::uint32_t(AtipData.size()), 0, true, 0)) {
        // Bit 7 clear means there is no recordable disc; with it set, bit 6 tells rewritable from
        // write-once.
        const std::uint8_t discType = AtipData[6];
        if (!(discType & 0x80))
            kind = MediaCdRom;
        else
            kind = discType & 0x40 ? MediaCdRw : MediaCdR;
    }
    // ReadDiscInfo stands first in the condition, so DiscInfo is refreshed even when the kind is
    // already known. Swapping the operands would lose that.
    if (ReadDiscInfo() && kind == MediaUnknown)
        kind = DiscInfo[2] & 0x10 ? MediaCdRw : MediaCdR;
    if (kind == MediaUnknown && TestUnitReady(5000))
        kind = MediaCdRom;
    return kind;
}

bool TMySCSIDevice::HasVendorPage30()
{
    std::lock_guard lock(commandMutex_);
    std::array<std::uint8_t, 128> reply{};
    if (!ModeSense10(0x30, reply, 128, 127, false))
        return false;
    return reply[16] == 0x30 || reply[8] == 0x30 || reply[7] == 0x30;
}

// Works in two passes. The page's default values give the capability bits, then its current values
// give the speeds and stay in CapabilitiesPage. If only the second pass fails, the result is false
// but the capability bits of the first remain.
bool TMySCSIDevice::ReadCapabilities()
{
    std::lock_guard lock(commandMutex_);
    DeviceCapabilities = 0;
    DeviceMaxWriteSpeed = 0;
    DeviceMaxReadSpeed = 0;
    CapabilitiesPage.fill(0);

    std::array<std::uint8_t, 256> reply{};
    int offset = 15;
    if (ModeSense10(0x2A, reply, 255, 255, true)) {
        offset = findPage(reply, 0x2A, 8);
        // Up to 249 bytes are copied when the page starts at 7, so CapabilitiesPage must be at
        // least that long.
        std::copy(reply.begin() + offset, reply.end(), CapabilitiesPage.begin());
        const std::uint8_t *p = CapabilitiesPage.data();
        std::uint32_t caps = 0;
        if (p[2] & 0x01) caps |= CapReadCdR;
        if (p[2] & 0x02) caps |= CapReadCdRw;
        if (p[2] & 0x04) caps |= CapReadMethod2;
        if (p[2] & 0x08) caps |= CapReadDvdRom;
        if (p[2] & 0x10) caps |= CapReadDvdR | CapReadDvdRw;
        if (p[2] & 0x20) caps |= CapReadDvdRam;
        if (p[3] & 0x01) caps |= CapWriteCdR;
        if (p[3] & 0x02) caps |= CapWriteCdRw;
        if (p[3] & 0x04) caps |= CapTestWrite;
        if (p[3] & 0x10) caps |= CapWriteDvdR | CapWriteDvdRw;
        if (p[3] & 0x20) caps |= CapWriteDvdRam;
        // The vendor page is asked for only when the standard bit is clear. That command uses a
        // reply buffer of its own, so p stays valid.
        if ((p[4] & 0x80) || HasVendorPage30() || ForceUnderrunProtection)
            caps |= CapUnderrunProtection;
        // This pass leaves the page in drive order, so be16 is right here; after the second pass
        // host16 is needed.
        const std::uint16_t maxWrite = be16(p + 18), maxRead = be16(p + 8);
        // A drive that gives no speed but has the DVD-RAM write bit gets 1, which keeps the value
        // from being zero.
        DeviceMaxWriteSpeed = maxWrite ? maxWrite : (p[3] & 0x20 ? 1 : 0);
        DeviceMaxReadSpeed = maxRead ? maxRead : (p[3] & 0x20 ? 1 : 0);

        struct FeatureBits {
            std::uint16_t feature;
            std::uint32_t present, writable;
        };
        static constexpr FeatureBits features[] = {
            {0x2A, CapReadDvdPlusRw | CapReadDvdPlusR, CapWriteDvdPlusRw | CapWriteDvdPlusR},
            {0x3B, CapReadDvdPlusRDl, CapWriteDvdPlusRDl},
            {0x2F, CapReadDvdR | CapReadDvdRw, CapWriteDvdR | CapWriteDvdRw},
        };
        // Adds the DVD kinds for which the mode page has no bits of its own. A reply without the
        // feature reads as zero at bytes 8 and 9, so the comparison skips it.
        for (const FeatureBits &f : features) {
            if (!GetConfiguration(2, f.feature, std::uint32_t(ConfigurationBuffer.size()),
                                  ConfigurationBuffer.data())
                || be16(ConfigurationBuffer.data() + 8) != f.feature)
                continue;
            caps |= f.present;
            if (ConfigurationBuffer[12] == 1)
                caps |= f.writable;
        }
        DeviceCapabilities = caps;
    }

    if (!ModeSense10(0x2A, reply, 128, 255, false))
        return false;
    offset = findPage(reply, 0x2A, offset);
    CapabilitiesPage.fill(0);
    std::copy(reply.begin() + offset, reply.end(), CapabilitiesPage.begin());
    std::uint8_t *p = CapabilitiesPage.data();
    // Only these words are in host order afterwards, and capabilitiesWord must be used with these
    // offsets alone.
    for (int at : {20, 18, 14, 8, 12})
        toHost16(p + at);
    if (host16(p + 20) == 0)
        setHost16(p + 20, DvdSpeedKBs);
    if (host16(p + 18) == 0)
        setHost16(p + 18, DvdSpeedKBs);
    // The higher of the two passes counts, so a placeholder of 1 gives way to a real speed.
    DeviceMaxWriteSpeed = std::max(DeviceMaxWriteSpeed, host16(p + 18));
    DeviceMaxReadSpeed = std::max(DeviceMaxReadSpeed, host16(p + 8));
    return true;
}

std::uint16_t TMySCSIDevice::capabilitiesWord(int at) const
{
    return host16(CapabilitiesPage.data() + at);
}

std::uint32_t TMySCSIDevice::trackInfoField(int at) const
{
    std::uint32_t v;
    std::memcpy(&v, TrackInfo.data() + at, sizeof v);
    return v;
}

std::uint16_t TMySCSIDevice::discInfoLength() const
{
    return host16(DiscInfo.data());
}

// Reads the drive's write parameters page, changes it for the disc kind and sends it back. The
// steps overwrite each other's bytes, so their order is part of the result. ReadCapabilities must
// have run before, because the test-write bit is set only if the drive is known to support it.
bool TMySCSIDevice::SetWriteParameters(bool TestWrite, bool Underrun, std::uint16_t Kind,
                                       bool OpenDl)
{
    std::lock_guard lock(commandMutex_);
    // DVD-RAM takes no write parameters: nothing is sent and the call succeeds.
    if (Kind == MediaDvdRam)
        return true;
    std::array<std::uint8_t, 512> reply{};
    if (!ModeSense10(0x05, reply, 512, 511, false))
        return false;
    const int offset = findPage(reply, 0x05, 8);
    WriteParametersPage.fill(0);
    std::copy_n(reply.begin() + offset, 54, WriteParametersPage.begin());
    std::uint8_t *p = WriteParametersPage.data();

    const bool canTest = DeviceCapabilities & CapTestWrite;
    const bool canUnderrun = DeviceCapabilities & CapUnderrunProtection;
    // The page length is fixed at 0x32, which is 50 bytes after the two leading ones, whatever
    // length the drive reported.
    p[1] = 0x32;
    if (Kind == MediaDvdR) {
        p[2] = 0x60;
        p[3] = 0xE5;
        p[5] = 0x10;
        put32(p + 10, 16);
    } else {
        p[2] = 0x01;
        p[3] = 0x04;
        p[5] = 0;
        put32(p + 10, 0);
    }
    p[4] = 0x08;
    if (Kind == MediaDvdPlusRw || Kind == MediaDvdPlusR) {
        p[2] = 0x22;
        p[3] |= 0xC0;
    }
    if (ForceLinkSizeValid)
        p[2] |= 0x20;
    // The top two bits of p[3] tell whether another session may follow. In the default case they
    // are set only for a real write that does not finalize: 0x04 becomes 0xC4, while a test or a
    // finalizing write keeps 0x04.
    switch (Kind) {
    case MediaDvdR:
    case MediaDvdRw:
    case MediaDvdRwRestricted:
    case MediaDvdRwSequential:
    case MediaDvdPlusR: p[3] |= 0xE0; break;
    default:
        if (!TestWrite && !FinalizeDisc)
            p[3] |= 0xC0;
        else
            p[3] &= 0x3F;
    }
    // Both bits need the caller's wish and the drive's ability; otherwise they are cleared, even
    // where a value above has set them.
    p[2] = canUnderrun && Underrun ? p[2] | 0x40 : p[2] & ~0x40;
    p[2] = canTest && TestWrite ? p[2] | 0x10 : p[2] & ~0x10;
    p[6] = p[7] = p[8] = p[9] = 0;
    if (Kind == MediaDvdPlusR) {
        p[6] = 0x10;
        put32(p + 10, 16);
    }
    // Whole bytes are assigned here, so the underrun and test bits set just above are lost and
    // have to be put back below.
    if (Kind == MediaDvdRwRestricted || Kind == MediaDvdRwSequential) {
        p[2] = 0x20;
        p[3] = 0xC5;
        p[5] = 0x10;
    }
    // A sequential DVD-RW can test write; the byte just written must keep
    // the test-write bit, or a test would burn the disc.
    if (Kind == MediaDvdRwSequential && canTest && TestWrite)
        p[2] |= 0x10;
    if (Kind == MediaDvdPlusR) {
        p[3] = 0xC4;
        p[6] = 0;
    }
    // For a double layer disc OpenDl alone decides the top bits, giving 0xC4 or 0x04, whatever the
    // switch above chose.
    if (Kind == MediaDvdPlusRDl) {
        p[2] = std::uint8_t((p[2] & 0xF0) | 0x22);
        p[3] = std::uint8_t((p[3] & 0xD0) | 0x04);
        p[5] = p[6] = 0;
        put32(p + 10, 0);
        p[3] = std::uint8_t((p[3] & 0x3F) | (OpenDl ? 0xC0 : 0x00));
    } else if (Underrun && (CapabilitiesPage[4] & 0x80)) {
        // Puts the underrun bit back for the kinds whose p[2] was overwritten, going by the
        // capabilities page read last.
        p[2] |= 0x40;
    }
    if (Kind == MediaDvdPlusRw) {
        p[3] = 0x04;
        p[5] = 0x10;
    }
    put16(p + 14, 0x0096);

    // 50 + 2 gives 52 bytes of page, and with the 8 header bytes, left zero, 60 bytes are sent.
    const int pageBytes = p[1] + 2;
    std::array<std::uint8_t, 8 + 257> list{};
    std::copy_n(p, pageBytes, list.begin() + 8);
    return ModeSelect10(list.data(), std::uint32_t(pageBytes + 8));
}

// Finds out whether the drive knows a write type by offering a page that selects it: accepted
// means supported. An accepted page stays in force in the drive, so SetWriteParameters has to run
// before a write.
bool TMySCSIDevice::ProbeWriteType(std::uint8_t type)
{
    std::lock_guard lock(commandMutex_);
    std::array<std::uint8_t, 512> reply{};
    if (!ModeSense10(0x05, reply, 512, 511, false))
        return false;
    // Taken at once, because the next command resets lastReceived_.
    const std::uint32_t got = lastReceived_;
    const int offset = reply[16] == 0x05 ? 16 : 8;
    // The page as long as the reply gave it, never past what arrived.
    const int available = got > std::uint32_t(offset) ? int(got) - offset : 0;
    // With 60 bytes received and the page at 8, 52 are available; a length byte of 0x32 also gives
    // 52. A longer claim is cut to what arrived.
    const int pageBytes = std::min(reply[std::size_t(offset) + 1] + 2, available);
    // Below two bytes there is not even a page code and a length to send back.
    if (pageBytes < 2)
        return false;
    WriteParametersPage.fill(0);
    std::copy_n(reply.begin() + offset, pageBytes, WriteParametersPage.begin());
    std::uint8_t *p = WriteParametersPage.data();
    // The length byte must agree with the page after a cut, so it is written again.
    p[1] = std::uint8_t(pageBytes - 2);
    p[2] = type == WriteTypeRaw ? 3 : type == WriteTypeSessionAtOnce ? 2 : 1;
    p[4] = type == WriteTypeRaw ? 1 : 0;
    p[3] = 0;
    p[8] = p[9] = 0;
    put16(p + 14, 0x0096);

    std::array<std::uint8_t, 8 + 257> list{};
    std::copy_n(p, pageBytes, list.begin() + 8);
    return ModeSelect10(list.data(), std::uint32_t(pageBytes + 8));
}

void TMySCSIDevice::ProbeWriteTypes()
{
    std::lock_guard lock(commandMutex_);
    WriteTypes = 0;
    // The type constants serve as bits of WriteTypes, so the result can hold several of them.
    for (std::uint8_t type : {WriteTypeRaw, WriteTypeSessionAtOnce, WriteTypeTrackAtOnce})
        if (ProbeWriteType(type))
            WriteTypes |= type;
}

// Uses the capabilities read last and sends nothing to the drive. False for restricted DVD-RW
// matches SetWriteParameters, which sets no test bit for that kind.
bool TMySCSIDevice::CanTestWrite(std::uint16_t Kind) const
{
    if (!(DeviceCapabilities & CapTestWrite))
        return false;
    return Kind == MediaCdR || Kind == MediaCdRw || Kind == MediaDvdR
           || Kind == MediaDvdRwSequential;
}

bool TMySCSIDevice::SetStreamingPerformance(std::uint32_t StartLba, std::uint32_t EndLba,
                                            std::uint32_t ReadSize, std::uint32_t WriteSize,
                                            std::uint32_t ReadTime, std::uint32_t WriteTime)
{
    // The descriptor always starts at block 0, whatever start was asked.
    (void)StartLba;
    // In the descriptor each size is followed by its time, while the parameters name both sizes
    // first. The first four bytes stay zero.
    std::array<std::uint8_t, 28> d{};
    put32(d.data() + 4, 0);
    put32(d.data() + 8, EndLba);
    put32(d.data() + 12, ReadSize);
    put32(d.data() + 16, ReadTime);
    put32(d.data() + 20, WriteSize);
    put32(d.data() + 24, WriteTime);
    return SetStreaming(d.data(), std::uint32_t(d.size()));
}

bool TMySCSIDevice::SendDvdTimeStamp(const QDateTime &Time)
{
    std::array<std::uint8_t, 22> d{};
    // The length does not count its own two bytes: 22 - 2 = 20 = 0x14.
    put16(d.data(), 0x0014);
    const QByteArray stamp = Time.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    // The 14 digits fill bytes 8 to 21, exactly to the end. An invalid time gives an empty text
    // and leaves zeros.
    std::copy_n(stamp.constData(), std::min<qsizetype>(14, stamp.size()), d.begin() + 8);
    return SendDvdStructure(0x0F, d.data(), std::uint32_t(d.size()));
}

bool TMySCSIDevice::SendDvdTimeStamp()
{
    return SendDvdTimeStamp(burnerClock().localDateTime());
}

bool TMySCSIDevice::ReadDiscInfo()
{
    std::lock_guard lock(commandMutex_);
    // Cleared first, so that a request refused before sending does not leave the previous disc's
    // data.
    DiscInfo.fill(0);
    if (!ReadDiscInformation(DiscInfo.data(), std::uint32_t(DiscInfo.size())))
        return false;
    toHost16(DiscInfo.data());
    return true;
}

// Counts the sessions that hold something. With status 1, a last session that is empty and 2
// sessions reported, the result is 1.
int TMySCSIDevice::SessionCount()
{
    std::lock_guard lock(commandMutex_);
    ReadDiscInfo();
    const std::uint8_t status = DiscInfo[2] & 0x03;
    const std::uint8_t lastState = (DiscInfo[2] >> 2) & 0x03;
    // Overwrites the status byte with the last session's state. The erasable bit is gone from
    // DiscInfo until ReadDiscInfo runs again.
    DiscInfo[2] = lastState;
    if (status == 0)
        return 0;
    int sessions = DiscInfo[4];
    if (lastState == 0 && sessions > 0)
        --sessions;
    return sessions;
}

bool TMySCSIDevice::IsErasable()
{
    std::lock_guard lock(commandMutex_);
    if (ReadDiscInfo())
        return DiscInfo[2] & 0x10;
    // Reached only when the disc information cannot be read; only then does this method update
    // CurrentMediaKind.
    CurrentMediaKind = GetMediaKind();
    return CurrentMediaKind == MediaDvdRam || CurrentMediaKind == MediaDvdRwRestricted
           || CurrentMediaKind == MediaDvdRwSequential || CurrentMediaKind == MediaDvdPlusRw;
}

std::uint16_t TMySCSIDevice::GetMaxWriteSpeed()
{
    std::lock_guard lock(commandMutex_);
    // Each call queries the drive again and rebuilds the capability fields; a failure gives 0. The
    // word is the current page's maximum, not DeviceMaxWriteSpeed.
    return ReadCapabilities() ? capabilitiesWord(18) : 0;
}

std::uint16_t TMySCSIDevice::GetMaxReadSpeed()
{
    std::lock_guard lock(commandMutex_);
    return ReadCapabilities() ? capabilitiesWord(8) : 0;
}

std::uint16_t TMySCSIDevice::GetCurrentWriteSpeed()
{
    std::lock_guard lock(commandMutex_);
    return ReadCapabilities() ? capabilitiesWord(20) : 0;
}

void TMySCSIDevice::SetWriteSpeed(std::uint16_t Value)
{
    // The command sets both speeds at once, so the read speed goes along unchanged. The new value
    // is remembered even if the drive refuses it.
    SetCdSpeed(ReadSpeed, Value);
    writeSpeed_ = Value;
}

} // namespace burner
