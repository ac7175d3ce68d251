/*
 * Keeps the fixed data from which requests to the drive are built, one constant row for each
 * command, in the order of the enumerators. A row carries the opcode, CDB length, default flags,
 * time-out and the places in the CDB where the caller's values go. Lookup uses the enumerator
 * itself as the index, so there is no search, and the order is checked at compile time. Nothing
 * here changes at run time, so threads can read it without a lock.
 */
#include "burner/MmcCommandTable.h"

#include "burner/AspiRequests.h"

namespace burner {

namespace {

// Each flag set asks for event notification; the sets differ only in the direction of the data.
// The direction matters beyond the transfer: the device's send() clears the caller's buffer only
// when the data-in flag is set.
constexpr std::uint8_t NoData = AspiFlagEventNotify;
constexpr std::uint8_t DataIn = AspiFlagEventNotify | AspiFlagDataIn;
constexpr std::uint8_t DataOut = AspiFlagEventNotify | AspiFlagDataOut;

using C = MmcCommand;

// In the order of MmcCommand.
constexpr MmcCommandDescription table[] = {
    {C::TestUnitReady, "TEST UNIT READY", 0x00, 6, NoData, 0, {}},
    {C::RezeroUnit, "REZERO UNIT", 0x01, 6, NoData, 10000, {}},
    {C::RequestSense, "REQUEST SENSE", 0x03, 6, DataIn, 10000, {{{4, 1}}}},
    {C::FormatUnit, "FORMAT UNIT", 0x04, 6, DataOut, 10000, {{{1, 1}}}},
    {C::Inquiry, "INQUIRY", 0x12, 6, DataIn, 10000, {{{4, 1}}}},
    {C::LoadEject, "START STOP UNIT", 0x1B, 6, NoData, 20000, {{{4, 1}}}},
    {C::PreventAllowRemoval, "PREVENT ALLOW MEDIUM REMOVAL", 0x1E, 6, NoData, 10000, {{{4, 1}}}},
    {C::Read10, "READ(10)", 0x28, 10, DataIn, 10000, {{{2, 4}, {7, 2}}}},
    {C::Write10, "WRITE(10)", 0x2A, 10, DataOut, 120000, {{{2, 4}, {7, 2}}}},
    {C::SynchronizeCache, "SYNCHRONIZE CACHE", 0x35, 10, NoData, 0, {{{1, 1}}}},
    {C::ReadTocPmaAtip, "READ TOC/PMA/ATIP", 0x43, 10, DataIn, 10000,
     {{{1, 1}, {2, 1}, {6, 1}, {8, 1}, {9, 1}}}},
    {C::GetConfiguration, "GET CONFIGURATION", 0x46, 10, DataIn, 30000, {{{1, 1}, {3, 1}, {8, 1}}}},
    {C::ReadDiscInformation, "READ DISC INFORMATION", 0x51, 10, DataIn, 10000, {{{8, 1}}}},
    {C::ReadTrackInformation, "READ TRACK INFORMATION", 0x52, 10, DataIn, 60000,
     {{{1, 1}, {5, 1}, {8, 1}}}},
    {C::ReserveTrack, "RESERVE TRACK", 0x53, 12, NoData, 10000, {{{5, 4}}}},
    {C::PerformOpc, "SEND OPC INFORMATION", 0x54, 10, NoData, 150000, {{{1, 1}}}},
    {C::ModeSelect10, "MODE SELECT(10)", 0x55, 10, DataOut, 10000, {{{1, 1}, {8, 1}}}},
    {C::ModeSense10, "MODE SENSE(10)", 0x5A, 10, DataIn, 20000, {{{2, 1}, {7, 2}}}},
    {C::CloseTrackSession, "CLOSE TRACK/SESSION", 0x5B, 10, NoData, 180000,
     {{{1, 1}, {2, 1}, {5, 1}}}},
    {C::CloseTrackSessionEx, "CLOSE TRACK/SESSION", 0x5B, 10, NoData, 180000,
     {{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}}},
    {C::ReadBufferCapacity, "READ BUFFER CAPACITY", 0x5C, 10, DataIn, 10000, {{{7, 2}}}},
    {C::SendCueSheet, "SEND CUE SHEET", 0x5D, 10, DataOut, 30000, {{{7, 2}}}},
    {C::SetStreaming, "SET STREAMING", 0xB6, 12, DataOut, 10000, {{{9, 2}}}},
    {C::SetCdSpeed, "SET CD SPEED", 0xBB, 12, NoData, 10000, {{{2, 2}, {4, 2}}}},
    {C::SendDvdStructure, "SEND DVD STRUCTURE", 0xBF, 12, DataOut, 10000, {{{7, 1}, {8, 2}}}},
};

// Compares each row's command with its position. Two swapped rows would otherwise give one command
// the opcode and time-out of the other.
constexpr bool inOrder()
{
    for (std::size_t i = 0; i < std::size(table); ++i)
        if (std::size_t(table[i].command) != i)
            return false;
    return true;
}
static_assert(inOrder(), "the command table is indexed by MmcCommand");

} // namespace

std::span<const MmcCommandDescription> mmcCommands()
{
    return table;
}

const MmcCommandDescription &mmcCommand(MmcCommand command)
{
    // The index is not checked, so command must be one of the enumerators.
    return table[std::size_t(command)];
}

} // namespace burner
