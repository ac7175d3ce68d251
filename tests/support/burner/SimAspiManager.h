#pragma once
// A simulated ASPI manager for the device's tests: it answers request blocks
// for simulated drives at fixed addresses, passes execute requests to them,
// leaves the requests of chosen opcodes pending (as a manager does while a
// drive works), answers the disk-information request, and records every
// abort request.
#include "SimulatedDrive.h"

#include "burner/AspiBinding.h"

#include <QList>

#include <memory>
#include <set>

namespace burner {

class SimAspiManager {
public:
    struct Device {
        std::uint8_t adapter = 0, target = 0, lun = 0;
        SimulatedDrive *drive = nullptr; // not owned
        int driveNumber = -1;            // 0 = A:; -1: the request fails
    };

    void addDrive(std::uint8_t adapter, std::uint8_t target, std::uint8_t lun,
                  SimulatedDrive *drive, int driveNumber = -1);

    std::uint8_t send(AspiHeader *block);
    std::uint32_t supportInfo() const;
    // A loader whose every library is this manager (the test keeps it alive).
    std::unique_ptr<AspiManagerLoader> loader();

    int adapterCount = 1;
    // Execute requests of these opcodes stay pending: never answered.
    std::set<std::uint8_t> pendingOpcodes;
    QList<const AspiExecuteRequest *> pending;
    QList<const AspiExecuteRequest *> aborted;

private:
    Device *find(std::uint8_t adapter, std::uint8_t target, std::uint8_t lun);
    QList<Device> devices_;
};

} // namespace burner
