#pragma once
// A machine of simulated drives for the request layer: the nodes it lists,
// their addresses, which of them cannot be opened and why, and every open
// and close the layer makes.
#include "SimulatedDrive.h"

#include "burner/ScsiTransport.h"

#include <QMap>

namespace burner {

struct SimNode {
    DriveNode node;
    SimulatedDrive *drive = nullptr; // not owned
    int openError = 0;               // errno that every open of the node gives
    bool readOnlyOnly = false;       // read-write opens fail with EACCES
};

struct SimOpenCall {
    QString node;
    bool readWrite = false;
    int handle = -1;
};

class SimulatedRig : public DriveEnumerator, public ScsiTransport {
public:
    // A drive at host:channel:target:lun.
    SimNode &addDrive(const QString &node, SimulatedDrive *drive, int host, int target = 0,
                      int lun = 0, int channel = 0);
    // A drive whose address the system cannot tell.
    SimNode &addDriveWithoutAddress(const QString &node, SimulatedDrive *drive);

    QList<DriveNode> drives() override;
    ScsiOpenResult open(const QString &node, bool readWrite) override;
    bool close(int handle) override;
    ScsiOutcome execute(int handle, const std::uint8_t *cdb, int cdbLength,
                        ScsiDirection direction, void *buffer, std::uint32_t length,
                        std::uint32_t timeoutMs) override;

    QList<SimOpenCall> opens;
    QList<int> closes;
    int openHandles() const { return int(handles_.size()); }

    // A rig for the layer that shares this one (the test keeps it alive).
    static ScsiRig rigOf(const std::shared_ptr<SimulatedRig> &rig) { return {rig, rig}; }

private:
    QList<SimNode> nodes_;
    QMap<int, QString> handles_;
    int nextHandle_ = 3;
};

} // namespace burner
