// The Linux side: how an SG_IO outcome becomes a request's statuses, the
// transport on something that is no drive, and the drive list from sysfs.
#include "burner/ScsiStatusTexts.h"
#include "burner/SgIoTransport.h"
#include "burner/SysfsEnumerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace burner;

// Runs a table of outcomes through applyScsiOutcome() and then StatusText(), so that the numbers
// and the text shown for them are checked together.
TEST(ScsiOutcomeMapping, StatusesOfTheBlock)
{
    // The first four values go in: errno, host, driver and SCSI status. The rest is expected. An
    // errno decides by itself, with codes of their own for a device that is gone and for missing
    // rights. Host and driver codes without an entry of their own, such as 0x02 and 0x04, end as a
    // transport failure. Sense data reported by the driver is no failure of the driver, so that
    // row keeps its SCSI status.
    struct Case {
        int error;
        std::uint16_t host, driver;
        std::uint8_t scsi;
        std::uint8_t status, hostStatus, targetStatus;
        const char *text;
    } cases[] = {
        {0, 0, 0, 0, 1, 0, 0, ""},
        {0, 0, LinuxDriverSense, 2, 4, 0, 2, "CHECK CONDITION"},
        {0, 0, 0, 8, 4, 0, 8, "TARGET BUSY"},
        {0, 0, 0, 0x18, 4, 0, 0x18, "TARGET RESERVATION CONFLICT"},
        {ENODEV, 0, 0, 0, 130, 0, 0, "NO DEVICE"},
        {ENXIO, 0, 0, 0, 130, 0, 0, "NO DEVICE"},
        {EPERM, 0, 0, 0, 128, 0, 0, "INVALID REQUEST"},
        {EACCES, 0, 0, 0, 128, 0, 0, "INVALID REQUEST"},
        {EIO, 0, 0, 0, 4, HostStatusTransportFailure, 0, "UNKNOWN"},
        {ENOTTY, 0, 0, 0, 4, HostStatusTransportFailure, 0, "UNKNOWN"},
        {0, LinuxHostTimeOut, 0, 0, 4, 9, 0, "COMMAND TIMEOUT"},
        {0, LinuxHostNoConnect, 0, 0, 4, 17, 0, "SELECTION TIMEOUT"},
        {0, LinuxHostReset, 0, 0, 4, 14, 0, "BUS RESET"},
        {0, LinuxHostParity, 0, 0, 4, 15, 0, "PARITY ERROR"},
        {0, LinuxHostError, 0, 0, 4, HostStatusTransportFailure, 0, "UNKNOWN"},
        {0, 0x02, 0, 0, 4, HostStatusTransportFailure, 0, "UNKNOWN"},
        {0, 0, LinuxDriverTimeout, 0, 4, 9, 0, "COMMAND TIMEOUT"},
        {0, 0, 0x04, 0, 4, HostStatusTransportFailure, 0, "UNKNOWN"},
    };
    for (const Case &c : cases) {
        ScsiOutcome o;
        o.error = c.error;
        o.hostStatus = c.host;
        o.driverStatus = c.driver;
        o.scsiStatus = c.scsi;
        AspiExecuteRequest r;
        r.senseLength = AspiRequestedSenseLength;
        applyScsiOutcome(o, r);
        EXPECT_EQ(r.header.status, c.status) << c.error << " " << c.host << " " << c.driver;
        EXPECT_EQ(r.hostStatus, c.hostStatus) << c.error << " " << c.host << " " << c.driver;
        EXPECT_EQ(r.targetStatus, c.targetStatus) << c.error << " " << c.host << " " << c.driver;
        // StatusText() needs somewhere to put this; its value isn't looked at here.
        bool busy;
        EXPECT_EQ(StatusText(r.header.status, r.hostStatus, r.targetStatus, busy),
                  QString::fromLatin1(c.text));
    }
}

TEST(ScsiOutcomeMapping, SenseCopyStopsAtTheRequestedLength)
{
    // Each pair is the length reported and the length expected in the request. The 40 bytes are
    // cut to the 24 asked for, while 18 and 0 are below the limit and taken as they are.
    for (auto [reported, copied] : {std::pair{40, 24}, {18, 18}, {0, 0}}) {
        ScsiOutcome o;
        o.scsiStatus = 2;
        o.driverStatus = LinuxDriverSense;
        std::fill(std::begin(o.sense), std::end(o.sense), 0xAB);
        o.senseLength = reported;
        AspiExecuteRequest r;
        r.senseLength = AspiRequestedSenseLength;
        // Filled with another value beforehand, so that the zeros expected behind the copied bytes
        // prove that the rest of the area was cleared.
        std::fill(std::begin(r.sense), std::end(r.sense), 0x11);
        applyScsiOutcome(o, r);
        int n = 0;
        while (n < AspiSenseAreaLength && r.sense[n] == 0xAB)
            ++n;
        EXPECT_EQ(n, copied) << reported;
        for (int i = n; i < AspiSenseAreaLength; ++i)
            EXPECT_EQ(r.sense[i], 0) << reported << " byte " << i;
    }
}

TEST(ScsiOutcomeMapping, TransportTimeOut)
{
    // 120000 ms is the lower limit: 0 and 119999 are raised to it, and a longer time passes
    // unchanged.
    EXPECT_EQ(transportTimeoutMs(0), 120000u);
    EXPECT_EQ(transportTimeoutMs(119999), 120000u);
    EXPECT_EQ(transportTimeoutMs(1800000), 1800000u);
}

TEST(SgIoTransport, RegularFileIsNoDrive)
{
    QTemporaryDir dir;
    // An ordinary file under a drive's name. It can be opened, so the failure has to come from the
    // command, which the kernel refuses for anything that is no such device.
    QFile f(dir.filePath(QStringLiteral("sr0")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SgIoTransport t(dir.path());
    const ScsiOpenResult opened = t.open(QStringLiteral("sr0"), true);
    ASSERT_TRUE(opened.ok());
    // Six zero bytes are TEST UNIT READY, a command without data, hence the null buffer of length
    // 0.
    const std::uint8_t tur[6] = {};
    const ScsiOutcome o = t.execute(opened.handle, tur, 6, ScsiDirection::None, nullptr, 0, 120000);
    EXPECT_NE(o.error, 0);
    AspiExecuteRequest r;
    applyScsiOutcome(o, r);
    EXPECT_EQ(r.header.status, AspiStatusError);
    ScsiFailure failure;
    ErrorText(r, failure);
    EXPECT_EQ(failure.LastError, QStringLiteral("UNKNOWN"));
    EXPECT_TRUE(t.close(opened.handle));
}

TEST(SgIoTransport, OpenFailuresCarryTheirReason)
{
    QTemporaryDir dir;
    SgIoTransport t(dir.path());
    // A missing node gives the errno of the failed open and a text for it, not a handle.
    const ScsiOpenResult missing = t.open(QStringLiteral("sr9"), false);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(missing.reason.isEmpty());
    // Names that would leave the device folder are refused.
    for (const char *name : {"../sr0", "..", "", "a/b"})
        EXPECT_EQ(t.open(QString::fromLatin1(name), false).error, EINVAL) << name;
}

namespace {

// class/block/<node>/device -> devices/<address>, with a type file there.
void addNode(const QDir &root, const QString &node, const QString &address, const char *type)
{
    const QString block = root.filePath(QStringLiteral("class/block/") + node);
    ASSERT_TRUE(QDir().mkpath(block));
    // Without an address the node has no device link at all, which is the case of sr4 below.
    if (address.isEmpty())
        return;
    // The last part of the link's target is the address host:channel:target:lun, so the folder has
    // to bear that name.
    const QString device = root.filePath(QStringLiteral("devices/pci0/host/") + address);
    ASSERT_TRUE(QDir().mkpath(device));
    QFile f(device + QStringLiteral("/type"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(type);
    f.close();
    ASSERT_TRUE(QFile::link(device, block + QStringLiteral("/device")));
}

} // namespace

TEST(SysfsEnumerator, ListsCdNodesInNumericOrder)
{
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    // sr10 is made first and the order of the nodes is mixed, so the sorted result can't come from
    // the order of creation.
    addNode(root, QStringLiteral("sr10"), QStringLiteral("12:0:3:1"), "5\n");
    addNode(root, QStringLiteral("sr2"), QStringLiteral("2:0:0:0"), "5\n");
    addNode(root, QStringLiteral("sda"), QStringLiteral("0:0:0:0"), "0\n");
    addNode(root, QStringLiteral("sr3"), QStringLiteral("3:0:0:0"), "0\n"); // a disk
    addNode(root, QStringLiteral("sr4"), QString(), "");                    // no device link
    const QList<DriveNode> drives = SysfsEnumerator(tmp.path()).drives();
    // Three of five remain: sda goes by its name and sr3 by its type 0. sr4 stays although its
    // type can't be read, but has no address.
    ASSERT_EQ(drives.size(), 3);
    EXPECT_EQ(drives[0].name, QStringLiteral("sr2"));
    EXPECT_TRUE(drives[0].hasAddress);
    EXPECT_EQ(drives[0].host, 2);
    EXPECT_EQ(drives[0].type, 5);
    EXPECT_EQ(drives[1].name, QStringLiteral("sr4"));
    EXPECT_FALSE(drives[1].hasAddress);
    EXPECT_EQ(drives[2].name, QStringLiteral("sr10"));
    EXPECT_EQ(drives[2].host, 12);
    // From 12:0:3:1 come host 12, target 3 and lun 1; the 0 is the channel.
    EXPECT_EQ(drives[2].target, 3);
    EXPECT_EQ(drives[2].lun, 1);
}

TEST(SysfsEnumerator, MissingTreeListsNothing)
{
    QTemporaryDir tmp;
    EXPECT_TRUE(SysfsEnumerator(tmp.filePath(QStringLiteral("none"))).drives().isEmpty());
}

TEST(DriveNodeOrder, Numeric)
{
    // Compared as text, "sr10" would come before "sr2", since "1" is less than "2".
    EXPECT_TRUE(driveNodeLess(QStringLiteral("sr2"), QStringLiteral("sr10")));
    EXPECT_FALSE(driveNodeLess(QStringLiteral("sr10"), QStringLiteral("sr2")));
    EXPECT_TRUE(driveNodeLess(QStringLiteral("sr0"), QStringLiteral("sr1")));
    // A name isn't less than itself, which sorting functions demand of such a comparison.
    EXPECT_FALSE(driveNodeLess(QStringLiteral("sr1"), QStringLiteral("sr1")));
}
