/*
 * Answers ASPI-style request blocks by turning them into commands on the rig's transport.
 * SptiInitialize must run first: it probes the enumerated nodes and fills the table that maps
 * adapter, target and lun to a node; until then lookups find no drive. SptiSendAspiCommand then
 * answers adapter and device-type inquiries from that state, while an execute request looks up its
 * drive, opens the node if no handle is held, runs the command and signals the completion event.
 * SptiFinalize closes kept handles and empties the table, after which a new probe is possible.
 */
#include "burner/BuiltinSptiLayer.h"

#include "burner/BurnerEvent.h"

#include <algorithm>
#include <cstring>

namespace burner {

namespace {

constexpr std::uint8_t Inquiry = 0x12;
constexpr std::uint32_t ProbeInquiryLength = 96;
constexpr int CachedInquiryLength = 36;

// An address the request blocks can carry: targets and luns go up to 7.
bool usableAddress(const DriveNode &n)
{
    // Host numbers need no upper limit because SptiInitialize later replaces them with small
    // adapter indexes. Target 8 or lun 8 fails the test, and the drive then goes to the extra
    // adapter.
    return n.hasAddress && n.host >= 0 && n.target >= 0 && n.target <= 7 && n.lun >= 0
           && n.lun <= 7;
}

void complete(AspiExecuteRequest &r)
{
    if ((r.header.flags & AspiFlagEventNotify) && r.completion)
        r.completion->set();
}

} // namespace

BuiltinSptiLayer::BuiltinSptiLayer(ScsiRig rig) : rig_(std::move(rig)) {}

BuiltinSptiLayer::~BuiltinSptiLayer()
{
    SptiFinalize();
}

ScsiOpenResult BuiltinSptiLayer::openDrive(const QString &node)
{
    // The second attempt replaces the first result, so a failure reported to the caller carries
    // the reason and error of the second open.
    ScsiOpenResult r = rig_.transport->open(node, true);
    if (!r.ok())
        r = rig_.transport->open(node, false);
    return r;
}

bool BuiltinSptiLayer::queryDriveAddress(const DriveNode &node, SptiDriveEntry &e)
{
    const ScsiOpenResult opened = openDrive(node.name);
    if (!opened.ok()) {
        openFailures_.append({node.name, opened.reason, opened.error});
        return false;
    }
    const std::uint8_t cdb[6] = {Inquiry, 0, 0, 0, ProbeInquiryLength, 0};
    // Cleared for each drive, since the buffer is shared and a short reply would otherwise leave
    // bytes of the previous drive behind it.
    probeBuffer_.fill(0);
    const ScsiOutcome o = rig_.transport->execute(opened.handle, cdb, 6, ScsiDirection::In,
                                                  probeBuffer_.data(), ProbeInquiryLength,
                                                  transportTimeoutMs(0));
    AspiExecuteRequest probe;
    probe.senseLength = AspiRequestedSenseLength;
    applyScsiOutcome(o, probe);
    rig_.transport->close(opened.handle);
    if (probe.header.status != AspiStatusComplete)
        return false;
    std::copy_n(probeBuffer_.begin(), e.InquiryData.size(), e.InquiryData.begin());
    if (usableAddress(node)) {
        e.TargetId = std::uint8_t(node.target);
        e.Lun = std::uint8_t(node.lun);
    } else {
        e.HaId = 0;
        // Drives without an address are numbered 0, 1, 2 as targets, so they stay distinct once
        // SptiInitialize puts them all on one adapter with lun 0.
        e.TargetId = std::uint8_t(noAddressCount_++);
        e.Lun = NoAddressLun;
    }
    e.InUse = true;
    e.Handle = -1;
    return true;
}

std::uint8_t BuiltinSptiLayer::recountAdapters() const
{
    // Counts up to the highest adapter in use, so adapters 0 and 2 give 3. With no drive in use
    // the result is still 1, and the cap keeps 256 from wrapping to 0 in a byte.
    int highest = 0;
    for (const SptiDriveEntry &e : table_)
        if (e.InUse)
            highest = std::max<int>(highest, e.HaId);
    return std::uint8_t(std::min(highest + 1, 255));
}

int BuiltinSptiLayer::SptiInitialize()
{
    // A repeated call keeps the table and any open handles; 0 here means no new probe, not that
    // there are no drives.
    if (initialised_)
        return 0;
    table_.clear();
    openFailures_.clear();
    hostAdapterCount_ = 0;
    noAddressCount_ = 0;

    QList<DriveNode> nodes = rig_.enumerator ? rig_.enumerator->drives() : QList<DriveNode>{};
    std::stable_sort(nodes.begin(), nodes.end(), [](const DriveNode &a, const DriveNode &b) {
        return driveNodeLess(a.name, b.name);
    });

    int found = 0;
    std::vector<int> rawHost;
    for (int i = 0; i < nodes.size(); ++i) {
        SptiDriveEntry e;
        e.Node = nodes[i].name;
        e.DriveIndex = std::uint8_t(std::min(i, 255));
        if (queryDriveAddress(nodes[i], e))
            ++found;
        // Kept in step with table_, one entry per node, with -1 for drives that failed the probe
        // or have no address, so that they take no part in the host numbering.
        rawHost.push_back(e.InUse && e.Lun != NoAddressLun ? nodes[i].host : -1);
        table_.push_back(e);
    }

    // Linux numbers a host anew on every re-plug, so the numbers grow without
    // bound; the adapter of a drive is the index of its host among the hosts
    // that have drives, in ascending order.
    std::vector<int> hosts;
    for (int h : rawHost)
        if (h >= 0)
            hosts.push_back(h);
    std::sort(hosts.begin(), hosts.end());
    hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
    // Hosts 3, 7 and 7 reduce to the list 3, 7, so their drives get adapters 0, 1 and 1.
    for (size_t i = 0; i < table_.size(); ++i)
        if (rawHost[i] >= 0)
            table_[i].HaId = std::uint8_t(
                std::lower_bound(hosts.begin(), hosts.end(), rawHost[i]) - hosts.begin());

    // Drives without an address still carry adapter 0 here and cannot raise the count. With hosts
    // 3 and 7 it is 2, so those drives move to adapter 2 and the second count gives 3.
    hostAdapterCount_ = recountAdapters();
    if (noAddressCount_ > 0) {
        // Drives without an address sit together on one extra adapter.
        for (SptiDriveEntry &e : table_)
            if (e.InUse && e.Lun == NoAddressLun) {
                e.Lun = 0;
                e.HaId = hostAdapterCount_;
            }
        hostAdapterCount_ = recountAdapters();
    }
    initialised_ = true;
    return found;
}

void BuiltinSptiLayer::SptiFinalize()
{
    if (!initialised_)
        return;
    // Handles are still open here if SptiCloseAfterCommand was off; they must be closed before the
    // table that holds them is cleared.
    for (SptiDriveEntry &e : table_)
        if (e.Handle >= 0) {
            rig_.transport->close(e.Handle);
            e.Handle = -1;
        }
    table_.clear();
    openFailures_.clear();
    hostAdapterCount_ = 0;
    initialised_ = false;
}

std::uint32_t BuiltinSptiLayer::SptiGetSupportInfo() const
{
    // The status sits in the second byte and the count in the lowest: two adapters give 0x0102,
    // none gives 0xE800.
    if (hostAdapterCount_ != 0)
        return (std::uint32_t(AspiStatusComplete) << 8) | hostAdapterCount_;
    return std::uint32_t(AspiStatusNoHostAdapters) << 8;
}

const SptiDriveEntry *BuiltinSptiLayer::findDrive(std::uint8_t a, std::uint8_t t,
                                                  std::uint8_t l) const
{
    for (const SptiDriveEntry &e : table_)
        if (e.InUse && e.HaId == a && e.TargetId == t && e.Lun == l)
            return &e;
    return nullptr;
}

SptiDriveEntry *BuiltinSptiLayer::findDrive(std::uint8_t a, std::uint8_t t, std::uint8_t l)
{
    return const_cast<SptiDriveEntry *>(std::as_const(*this).findDrive(a, t, l));
}

QString BuiltinSptiLayer::SptiDriveLetterOf(std::uint8_t a, std::uint8_t t, std::uint8_t l) const
{
    const SptiDriveEntry *e = findDrive(a, t, l);
    return e ? e->Node : QString();
}

QStringList BuiltinSptiLayer::openFailureLines() const
{
    QStringList lines;
    for (const SptiOpenFailure &f : openFailures_)
        lines << QStringLiteral("--- CAN'T OPEN DRIVE ") + f.node + QStringLiteral(" (") + f.reason
                     + QStringLiteral(")");
    return lines;
}

std::uint8_t BuiltinSptiLayer::execute(AspiExecuteRequest &r)
{
    SptiDriveEntry *e = findDrive(r.header.adapter, r.target, r.lun);
    // Set before any exit, so a request that finds no drive reports that nothing was transferred.
    r.residue = r.bufferLength;
    if (!e) {
        r.header.status = AspiStatusNoDevice;
        complete(r);
        return r.header.status;
    }
    if (r.cdb[0] == Inquiry) {
        // The probe's reply answers every INQUIRY, so an empty or busy drive
        // still tells what it is.
        if (r.header.adapter >= hostAdapterCount_) {
            r.header.status = AspiStatusInvalidHostAdapter;
        } else {
            // With a 96-byte buffer this copies 36 bytes and leaves a residue of 60; a smaller
            // buffer gets only what fits.
            const std::uint32_t n =
                r.buffer ? std::min<std::uint32_t>(CachedInquiryLength, r.bufferLength) : 0;
            std::memcpy(r.buffer, e->InquiryData.data(), n);
            r.residue = r.bufferLength - n;
            r.header.status = AspiStatusComplete;
        }
        complete(r);
        return r.header.status;
    }

    ScsiOutcome outcome;
    // A handle kept from an earlier command is reused. If the open fails, its error goes through
    // applyScsiOutcome below just as a command's own outcome would.
    if (e->Handle < 0) {
        const ScsiOpenResult opened = openDrive(e->Node);
        if (opened.ok())
            e->Handle = opened.handle;
        else
            outcome.error = opened.error;
    }
    if (e->Handle >= 0) {
        ScsiDirection dir = ScsiDirection::None;
        if (r.header.flags & AspiFlagDataIn)
            dir = ScsiDirection::In;
        else if (r.header.flags & AspiFlagDataOut)
            dir = ScsiDirection::Out;
        const int cdbLength = std::min<int>(r.cdbLength, AspiCdbAreaLength);
        outcome = rig_.transport->execute(e->Handle, r.cdb, cdbLength, dir, r.buffer,
                                          r.bufferLength, transportTimeoutMs(r.waitLimitMs));
    }
    applyScsiOutcome(outcome, r);
    if (SptiCloseAfterCommand && e->Handle >= 0) {
        // A descriptor is gone after close() even when it reports an error,
        // so the entry never keeps a number the system may hand out again.
        rig_.transport->close(e->Handle);
        e->Handle = -1;
    }
    // Signalled last, because a waiter may read the statuses and residue as soon as the event is
    // set.
    complete(r);
    return r.header.status;
}

std::uint8_t BuiltinSptiLayer::SptiSendAspiCommand(AspiHeader *block)
{
    if (!block)
        return AspiStatusError;
    switch (block->command) {
    case AspiHostAdapterInquiry: {
        auto &r = asBlock<AspiHostAdapterInquiryRequest>(block);
        // Filled in even for an adapter number out of range, so a caller can learn the count from
        // a rejected inquiry.
        r.adapterCount = hostAdapterCount_;
        if (r.header.adapter < hostAdapterCount_) {
            r.adapterScsiId = 7;
            std::memset(r.managerId, 0, sizeof r.managerId);
            std::memcpy(r.managerId, "MENULOOM SPTI", 13);
            std::memset(r.adapterId, 0, sizeof r.adapterId);
            std::memcpy(r.adapterId, "SPTI  ", 6);
            r.adapterId[5] = char('0' + r.header.adapter);
            std::memset(r.adapterUnique, 0, sizeof r.adapterUnique);
            r.adapterUnique[0] = 0x07; // alignment mask 0007h
            r.adapterUnique[3] = 8;    // targets
            r.adapterUnique[6] = 0xFF; // maximum transfer FF0000h, little-endian
            r.header.status = AspiStatusComplete;
        } else {
            r.header.status = AspiStatusInvalidHostAdapter;
        }
        return r.header.status;
    }
    case AspiGetDeviceType: {
        auto &r = asBlock<AspiGetDeviceTypeRequest>(block);
        if (findDrive(r.header.adapter, r.target, r.lun)) {
            r.deviceType = DeviceTypeCdDvd;
            r.header.status = AspiStatusComplete;
        } else {
            r.deviceType = DeviceTypeUnknown;
            r.header.status = AspiStatusNoDevice;
        }
        return r.header.status;
    }
    case AspiExecuteScsiCommand:
        return execute(asBlock<AspiExecuteRequest>(block));
    case AspiGetDiskInformation:
        block->status = AspiStatusPending;
        return AspiStatusError;
    // Abort requests end here too: execute runs its command to the end before it returns, so there
    // is no pending one to stop.
    default:
        block->status = AspiStatusError;
        return AspiStatusError;
    }
}

} // namespace burner
