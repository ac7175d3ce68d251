#pragma once
// The two interfaces under the built-in pass-through layer: which CD/DVD
// nodes the machine has, and how one CDB reaches a node. The program's rig
// reads sysfs and talks SG_IO; tests hand in a simulated rig.
#include "burner/AspiRequests.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace burner {

// One block-device node of a CD/DVD drive ("sr0"), its SCSI address as the
// kernel numbers it, and its peripheral device type.
struct DriveNode {
    QString name;
    bool hasAddress = false;
    int host = 0, channel = 0, target = 0, lun = 0;
    int type = -1;
};

class DriveEnumerator {
public:
    virtual ~DriveEnumerator() = default;
    // CD/DVD nodes in numeric order (sr2 before sr10).
    virtual QList<DriveNode> drives() = 0;
};

enum class ScsiDirection { None, In, Out };

// Linux host and driver codes of an SG_IO reply that the mapping reads.
enum : std::uint16_t {
    LinuxHostOk = 0x00,
    LinuxHostNoConnect = 0x01,
    LinuxHostTimeOut = 0x03,
    LinuxHostParity = 0x06,
    LinuxHostError = 0x07,
    LinuxHostReset = 0x08,
    LinuxDriverTimeout = 0x06,
    LinuxDriverSense = 0x08,
};

constexpr int ScsiOutcomeSenseCapacity = 64;

// What one pass-through call gave: errno of the call (0 when it ran), the
// SCSI status, the host and driver statuses, the sense bytes the driver
// wrote and the bytes not transferred.
struct ScsiOutcome {
    int error = 0;
    std::uint8_t scsiStatus = 0;
    std::uint16_t hostStatus = 0;
    std::uint16_t driverStatus = 0;
    std::uint8_t sense[ScsiOutcomeSenseCapacity] = {};
    int senseLength = 0;
    int residue = 0;
};

struct ScsiOpenResult {
    int handle = -1;   // -1 when the node could not be opened
    int error = 0;     // errno of the failure
    QString reason;    // its text, for the log
    bool ok() const { return handle >= 0; }
};

class ScsiTransport {
public:
    virtual ~ScsiTransport() = default;
    // Opens the node read-write, or read-only when readWrite is false.
    virtual ScsiOpenResult open(const QString &node, bool readWrite) = 0;
    virtual bool close(int handle) = 0;
    virtual ScsiOutcome execute(int handle, const std::uint8_t *cdb, int cdbLength,
                                ScsiDirection direction, void *buffer, std::uint32_t length,
                                std::uint32_t timeoutMs) = 0;
};

// An enumerator and a transport that belong together.
struct ScsiRig {
    std::shared_ptr<DriveEnumerator> enumerator;
    std::shared_ptr<ScsiTransport> transport;
};
using ScsiRigFactory = std::function<ScsiRig()>;

// The program's rig: sysfs for the drives, SG_IO on their nodes.
ScsiRig productionScsiRig();

// The transport time-out of a request: never below 120 s, and never shorter
// than the sender's own wait, since a transport time-out starts error
// recovery (abort, bus reset) that ruins a running burn.
std::uint32_t transportTimeoutMs(std::uint32_t waitLimitMs);

// Writes a pass-through outcome into an execute request: its status, host
// and target status and, on failure, at most the requested sense bytes.
void applyScsiOutcome(const ScsiOutcome &outcome, AspiExecuteRequest &request);

// Numeric order of node names: "sr2" before "sr10"; names without a number
// compare as text after the numbered ones of the same stem.
bool driveNodeLess(const QString &a, const QString &b);

} // namespace burner
