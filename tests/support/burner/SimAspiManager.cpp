/*
 * Answers ASPI request blocks from memory, so that device code can run without a real manager or
 * drive. A block reaches send() directly or through the library that loader() hands out; send()
 * switches on its command, looks the address up in devices_ and leaves the outcome in the block's
 * header. Execute requests go on to the SimulatedDrive registered there, whose result is
 * translated back into the block. Drives have to be registered before requests can find them.
 */
#include "SimAspiManager.h"

#include "burner/BurnerEvent.h"

#include <cstring>

namespace burner {

// Addresses are not checked for duplicates: find() returns the first match, so a second drive at
// the same address would not be reached.
void SimAspiManager::addDrive(std::uint8_t adapter, std::uint8_t target, std::uint8_t lun,
                              SimulatedDrive *drive, int driveNumber)
{
    devices_.append({adapter, target, lun, drive, driveNumber});
}

SimAspiManager::Device *SimAspiManager::find(std::uint8_t a, std::uint8_t t, std::uint8_t l)
{
    for (Device &d : devices_)
        if (d.adapter == a && d.target == t && d.lun == l)
            return &d;
    return nullptr;
}

std::uint32_t SimAspiManager::supportInfo() const
{
    // The status lies in bits 8 to 15 and the adapter count in bits 0 to 7.
    return std::uint32_t(AspiStatusComplete) << 8 | std::uint8_t(adapterCount);
}

std::uint8_t SimAspiManager::send(AspiHeader *block)
{
    if (!block)
        return AspiStatusInvalidBlock;
    switch (block->command) {
    case AspiHostAdapterInquiry: {
        auto &r = asBlock<AspiHostAdapterInquiryRequest>(block);
        // Set before the adapter check, so a refused inquiry still reports the count.
        r.adapterCount = std::uint8_t(adapterCount);
        // Adapter 0 always answers, with whatever count the manager has.
        if (r.header.adapter >= adapterCount && r.header.adapter != 0)
            return r.header.status = AspiStatusInvalidHostAdapter;
        std::memset(r.managerId, 0, sizeof r.managerId);
        std::memcpy(r.managerId, "SIMULATED ASPI  ", 16);
        std::memset(r.adapterId, 0, sizeof r.adapterId);
        std::memcpy(r.adapterId, "SIM HOST ", 9);
        // Adapter 2 reads "SIM HOST 2".
        r.adapterId[9] = char('0' + r.header.adapter % 10);
        return r.header.status = AspiStatusComplete;
    }
    case AspiGetDiskInformation: {
        auto &r = asBlock<AspiGetDiskInfoRequest>(block);
        const Device *d = find(r.header.adapter, r.target, r.lun);
        if (!d || d->driveNumber < 0)
            return r.header.status = AspiStatusNoDevice;
        r.driveNumber = std::uint8_t(d->driveNumber);
        return r.header.status = AspiStatusComplete;
    }
    case AspiAbortRequest: {
        auto &r = asBlock<AspiAbortRequestBlock>(block);
        // The abort is only recorded; the request it names keeps its status and its entry in
        // `pending`.
        aborted.append(r.pending);
        return r.header.status = AspiStatusComplete;
    }
    case AspiExecuteScsiCommand: {
        auto &r = asBlock<AspiExecuteRequest>(block);
        Device *d = find(r.header.adapter, r.target, r.lun);
        if (!d || !d->drive) {
            r.header.status = AspiStatusNoDevice;
        } else if (pendingOpcodes.count(r.cdb[0])) {
            // Returns before the event below, so a caller waiting on it runs into its own
            // time-out.
            pending.append(&r);
            return r.header.status = AspiStatusPending;
        } else {
            ScsiDirection dir = ScsiDirection::None;
            if (r.header.flags & AspiFlagDataIn)
                dir = ScsiDirection::In;
            else if (r.header.flags & AspiFlagDataOut)
                dir = ScsiDirection::Out;
            const ScsiOutcome o = d->drive->execute(r.cdb, r.cdbLength, dir, r.buffer,
                                                    r.bufferLength,
                                                    transportTimeoutMs(r.waitLimitMs));
            applyScsiOutcome(o, r);
        }
        // The event comes after the status is written, because the woken thread reads it.
        if ((r.header.flags & AspiFlagEventNotify) && r.completion)
            r.completion->set();
        return r.header.status;
    }
    default:
        return block->status = AspiStatusInvalidRequest;
    }
}

namespace {

struct ManagerLoader : AspiManagerLoader {
    SimAspiManager *manager;
    explicit ManagerLoader(SimAspiManager *m) : manager(m) {}
    std::unique_ptr<AspiManagerLibrary> load(const QString &) override
    {
        auto lib = std::make_unique<AspiManagerLibrary>();
        // The lambdas hold the manager itself, so a library may outlive its loader but not the
        // manager.
        SimAspiManager *m = manager;
        lib->getSupportInfo = [m] { return m->supportInfo(); };
        lib->sendCommand = [m](AspiHeader *h) { return m->send(h); };
        return lib;
    }
};

} // namespace

std::unique_ptr<AspiManagerLoader> SimAspiManager::loader()
{
    return std::make_unique<ManagerLoader>(this);
}

} // namespace burner
