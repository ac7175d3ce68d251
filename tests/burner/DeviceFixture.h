#pragma once
// A device on simulated drives under the virtual burner clock: through the
// built-in layer over a simulated rig, or through the simulated manager.
#include "SimAspiManager.h"
#include "SimulatedRig.h"
#include "VirtualBurnerClock.h"

#include "burner/AspiBinding.h"
#include "burner/ScsiDevice.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace burner {

class DeviceFixture : public ::testing::Test {
protected:
    ScopedVirtualClock virt;
    std::shared_ptr<SimulatedRig> rig = std::make_shared<SimulatedRig>();
    SimAspiManager manager;
    std::vector<std::unique_ptr<SimulatedDrive>> drives;
    std::unique_ptr<AspiBinding> binding;
    std::unique_ptr<TMySCSIDevice> dev;
    QStringList messages;

    SimulatedDrive &makeDrive(SimDriveConfig config = {}, SimMedium medium = SimMedium::CdR)
    {
        drives.push_back(std::make_unique<SimulatedDrive>(virt.clock, std::move(config)));
        if (medium != SimMedium::None)
            drives.back()->insertBlank(medium);
        return *drives.back();
    }
    SimulatedDrive &addDrive(SimDriveConfig config = {}, SimMedium medium = SimMedium::CdR,
                             const QString &node = QStringLiteral("sr0"), int target = 0,
                             int host = 0)
    {
        SimulatedDrive &d = makeDrive(std::move(config), medium);
        rig->addDrive(node, &d, host, target);
        return d;
    }
    // Binds the built-in layer over the rig (or the manager) and scans.
    void open(bool throughManager = false)
    {
        dev.reset();
        binding = std::make_unique<AspiBinding>(
            [r = rig] { return SimulatedRig::rigOf(r); },
            throughManager ? manager.loader() : std::make_unique<NoAspiManagerLoader>());
        dev = std::make_unique<TMySCSIDevice>(*binding);
        QObject::connect(dev.get(), &TMySCSIDevice::OnShowMessage,
                         [this](const QString &m, quint8 type) {
                             messages << QStringLiteral("%1|").arg(type) + m;
                         });
        dev->InitAspi(!throughManager, QString());
    }
    // One drive, opened and selected.
    SimulatedDrive &selected(SimDriveConfig config = {}, SimMedium medium = SimMedium::CdR)
    {
        SimulatedDrive &d = addDrive(std::move(config), medium);
        open();
        EXPECT_EQ(dev->DeviceList.size(), 1);
        dev->SelectDevice(dev->DeviceList.value(0));
        EXPECT_EQ(dev->HaId, 0);
        return d;
    }
    // Drops the device, its binding and the drives, for a new rig.
    void reset()
    {
        dev.reset();
        binding.reset();
        drives.clear();
        rig = std::make_shared<SimulatedRig>();
    }
    static QByteArray hex(const char *text) { return QByteArray::fromHex(text); }
};

} // namespace burner
