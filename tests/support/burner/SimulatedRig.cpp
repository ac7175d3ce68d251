/*
 * Routes SCSI requests to simulated drives by node name and handle. Opening a listed node gives a
 * handle mapped to its name, and execute looks that name up again to reach the drive. Failures
 * come back as errno values, and open and close calls are recorded whether or not they succeed.
 */
#include "SimulatedRig.h"

#include <cerrno>
#include <cstring>

namespace burner {

SimNode &SimulatedRig::addDrive(const QString &node, SimulatedDrive *drive, int host, int target,
                                int lun, int channel)
{
    SimNode n;
    n.node.name = node;
    n.node.hasAddress = true;
    n.node.host = host;
    n.node.channel = channel;
    n.node.target = target;
    n.node.lun = lun;
    n.node.type = drive ? drive->config().peripheralType : 5;
    n.drive = drive;
    nodes_.append(n);
    // The reference is good until the next node is added, since appending may move the list's
    // elements.
    return nodes_.last();
}

SimNode &SimulatedRig::addDriveWithoutAddress(const QString &node, SimulatedDrive *drive)
{
    SimNode &n = addDrive(node, drive, 0);
    n.node.hasAddress = false;
    return n;
}

QList<DriveNode> SimulatedRig::drives()
{
    QList<DriveNode> out;
    for (const SimNode &n : std::as_const(nodes_))
        out.append(n.node);
    return out;
}

ScsiOpenResult SimulatedRig::open(const QString &node, bool readWrite)
{
    ScsiOpenResult r;
    const SimNode *found = nullptr;
    for (const SimNode &n : std::as_const(nodes_))
        if (n.node.name == node)
            found = &n;
    // An unknown node is ruled out first, then the node's own openError counts, so EACCES shows
    // only when openError is 0.
    if (!found)
        r.error = ENOENT;
    else if (found->openError)
        r.error = found->openError;
    else if (readWrite && found->readOnlyOnly)
        r.error = EACCES;
    if (r.error) {
        r.reason = QString::fromLocal8Bit(std::strerror(r.error));
    } else {
        // Handles count up and are not reused, so a closed one gets EBADF from execute.
        r.handle = nextHandle_++;
        handles_.insert(r.handle, node);
    }
    opens.append({node, readWrite, r.handle});
    return r;
}

bool SimulatedRig::close(int handle)
{
    closes.append(handle);
    return handles_.remove(handle) > 0;
}

ScsiOutcome SimulatedRig::execute(int handle, const std::uint8_t *cdb, int cdbLength,
                                  ScsiDirection direction, void *buffer, std::uint32_t length,
                                  std::uint32_t timeoutMs)
{
    ScsiOutcome o;
    const auto it = handles_.constFind(handle);
    if (it == handles_.constEnd()) {
        o.error = EBADF;
        return o;
    }
    for (const SimNode &n : std::as_const(nodes_))
        if (n.node.name == *it && n.drive)
            return n.drive->execute(cdb, cdbLength, direction, buffer, length, timeoutMs);
    // The handle is open, but its node has no drive behind it.
    o.error = ENODEV;
    return o;
}

} // namespace burner
