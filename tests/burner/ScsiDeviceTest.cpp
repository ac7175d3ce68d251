// The device on simulated drives: the bus scan and its lines, selection by
// a device line, the model flags, the execute request with its wait limit,
// abort and lun bits, the ready wait on scripted drives, and the delivery of
// its signals on the GUI thread.
#include "DeviceFixture.h"

#include "burner/DriveModels.h"

#include <QCoreApplication>
#include <QThread>

#include <functional>
#include <thread>

using namespace burner;

namespace {

// Tests that call open() themselves put their drives on the rig first, because the device list
// they compare comes from the scan that open() makes.
class DeviceTest : public DeviceFixture {};

SimDriveConfig model(const char *vendor, const char *product, std::uint8_t type = 5)
{
    SimDriveConfig c;
    c.vendor = vendor;
    c.product = product;
    c.peripheralType = type;
    return c;
}

} // namespace

// A DeviceList line is the address host:target:lun, a comma, the drive name, then the inquiry
// fields at full width: vendor padded to 8, product to 16, then the revision. "OTHER" therefore
// gets three blanks and "WORM DRIVE" six. DriveList drops the address and the revision but keeps
// the padding. Type 4 is listed with a suffix instead of being left out.
TEST_F(DeviceTest, ScanListsEveryDriveInBothFormats)
{
    addDrive(model("VENDOR01", "FIRST WRITER"), SimMedium::CdR, "sr0", 0);
    addDrive(model("OTHER", "WORM DRIVE", 4), SimMedium::CdR, "sr1", 3);
    open();
    EXPECT_EQ(dev->HostAdapterCount, 1);
    EXPECT_EQ(dev->DeviceList,
              (QStringList{"0:0:0,sr0: VENDOR01FIRST WRITER    1.00",
                           "0:3:0,sr1: OTHER   WORM DRIVE      1.00 (not supported)"}));
    EXPECT_EQ(dev->DriveList, (QStringList{"sr0: VENDOR01FIRST WRITER    ",
                                           "sr1: OTHER   WORM DRIVE       (not supported)"}));
    // The scan keeps the address it found and leaves no error behind.
    EXPECT_EQ(dev->HaId, TMySCSIDevice::NoAddress);
    EXPECT_TRUE(dev->LastError.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // A drive of type 4 can still be selected.
    dev->SelectDevice(dev->DeviceList[1]);
    EXPECT_EQ(dev->Target, 3);
    EXPECT_EQ(dev->DeviceType, 4);
    // DeviceName puts one blank between the padded fields, unlike the list line. "OTHER" is
    // followed by 3 + 1 blanks and "WORM DRIVE" by 6 + 1.
    EXPECT_EQ(dev->DeviceName, QStringLiteral("OTHER    WORM DRIVE       1.00"));
}

TEST_F(DeviceTest, DebugScanLogsTheLayerAndEachAdapter)
{
    addDrive();
    open();
    dev->DoDebug = true;
    // open() has scanned once already, so its messages are dropped and only those of the explicit
    // scan are compared.
    messages.clear();
    dev->ScanBus();
    EXPECT_EQ(messages, (QStringList{"1|--- KVASPI32", "1|--- MENULOOM SPTI (SPTI 0)"}));
}

// The last argument of addDrive is the drive number, counted from A = 0, so 4 becomes "E". A drive
// added without a number is still listed, with "?" in place of the letter. The adapter count is 13
// so that adapter 12 is the last one in range.
TEST_F(DeviceTest, ManagerDrivesGetTheirLetterFromDiskInformation)
{
    SimulatedDrive &lettered = makeDrive(model("MAKER", "LETTERED"));
    SimulatedDrive &unlettered = makeDrive(model("MAKER", "UNLETTERED"));
    manager.adapterCount = 13;
    manager.addDrive(12, 0, 0, &lettered, 4);
    manager.addDrive(12, 1, 0, &unlettered);
    open(true);
    ASSERT_EQ(dev->layerName(), QStringLiteral("WNASPI32.DLL"));
    EXPECT_EQ(dev->DeviceList, (QStringList{"12:0:0,E: MAKER   LETTERED        1.00",
                                            "12:1:0,?: MAKER   UNLETTERED      1.00"}));
}

TEST_F(DeviceTest, HostAdapterCountFromTheInquiry)
{
    SimulatedDrive &d = makeDrive();
    manager.addDrive(0, 0, 0, &d);
    manager.adapterCount = 3;
    open(true);
    EXPECT_EQ(dev->HostAdapterCount, 3);
    manager.adapterCount = 0; // a manager that reports none has seven
    dev->HostAdapterInquiry(0);
    EXPECT_EQ(dev->HostAdapterCount, 7);
    // An inquiry that fails is reported through the count itself: -1 replaces the seven from the
    // call before. Code that loops over HostAdapterCount has to cope with a negative value.
    dev->HostAdapterInquiry(5);
    EXPECT_EQ(dev->HostAdapterCount, -1);
}

// A line that selects nothing must not leave the former drive in place: address, id, name and type
// all go back to their empty values. The empty line does this silently, the other bad lines with
// one message. Adapter 12 is used because a parser that read a single digit, or read the number as
// hexadecimal, would not arrive at 12.
TEST_F(DeviceTest, SelectionReadsTheDecimalAddressOrClearsIt)
{
    SimulatedDrive &d = makeDrive();
    manager.adapterCount = 13;
    manager.addDrive(12, 0, 0, &d);
    open(true);
    struct Row {
        const char *line;
        bool selects;
        bool message;
    };
    const Row rows[] = {
        {"12:0:0,sr1: VIRTUAL SIMULATED WRITER1.00", true, false},
        {"", false, false},
        {"12:0", false, true},
        {"1:2:0,sr1: VIRTUAL SIMULATED WRITER1.00", false, true}, // nothing there
        {"a:b:c,sr1: VIRTUAL", false, true},
        {"12:0:0 sr1: VIRTUAL", false, true},
        {"300:0:0,sr1: VIRTUAL", false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line);
        // Each row starts from a valid selection, otherwise a row that fails to clear the address
        // would go unnoticed. The text after the comma plays no part in finding the drive: "first"
        // selects it as well. The signal is connected only afterwards, so this selection is not
        // counted in changes.
        dev->SelectDevice(QStringLiteral("12:0:0,first"));
        ASSERT_EQ(dev->HaId, 12);
        messages.clear();
        int changes = 0;
        auto c = QObject::connect(dev.get(), &TMySCSIDevice::OnDeviceChange, [&] { ++changes; });
        dev->SelectDevice(QString::fromLatin1(r.line));
        // The lambda holds a reference to changes, which ends with this pass of the loop, while
        // dev lives on. Left connected, the next selection would write to a dead variable.
        QObject::disconnect(c);
        if (r.selects) {
            EXPECT_EQ(dev->HaId, 12);
            EXPECT_EQ(dev->Target, 0);
            EXPECT_EQ(dev->Lun, 0);
            EXPECT_EQ(dev->DeviceId, QString::fromLatin1(r.line));
            EXPECT_EQ(dev->DeviceType, 5);
            EXPECT_EQ(dev->DeviceName, QStringLiteral("VIRTUAL  SIMULATED WRITER 1.00"));
            EXPECT_EQ(changes, 1);
        } else {
            EXPECT_EQ(dev->HaId, TMySCSIDevice::NoAddress);
            EXPECT_EQ(dev->Target, TMySCSIDevice::NoAddress);
            EXPECT_EQ(dev->Lun, TMySCSIDevice::NoAddress);
            EXPECT_TRUE(dev->DeviceId.isEmpty());
            EXPECT_TRUE(dev->DeviceName.isEmpty());
            EXPECT_EQ(dev->DeviceType, TMySCSIDevice::NoDeviceType);
            EXPECT_EQ(changes, 0);
        }
        EXPECT_EQ(messages, r.message ? QStringList{"0|INVALID DEVICE ID / NOT A CD OR DVD DRIVE"}
                                      : QStringList{});
    }
}

// Builds one drive per table row that matches just this row's text, and expects that row's flag
// and no other to differ from the neutral drive. A new row whose sample drive also matches a row
// with a different flag fails here. A new match kind or flag needs its own case in the two
// switches below.
TEST_F(DeviceTest, EachRowOfTheModelTableSetsItsFlag)
{
    struct Flags {
        bool underrun, linkSize, slowDrive, slowDvr, closeImmediate;
    };
    auto flagsOf = [](const TMySCSIDevice &d) {
        return Flags{d.ForceUnderrunProtection, d.ForceLinkSizeValid, d.SlowReadyDrive,
                     d.SlowReadyDvr, d.CloseSessionImmediate};
    };
    SimDriveConfig neutral;
    auto configFor = [&](const DriveModelRule &rule) {
        SimDriveConfig c = neutral;
        switch (rule.match) {
        case DriveModelMatch::ProductIs:
        case DriveModelMatch::ProductFieldIs: c.product = rule.text; break;
        // The suffix makes the product longer than the rule text, so the row is met only by a
        // prefix comparison and not by an equal one.
        case DriveModelMatch::ProductBegins: c.product = QByteArray(rule.text) + "-77"; break;
        case DriveModelMatch::VendorBegins:
            c.vendor = rule.text;
            c.product = "ANY PRODUCT";
            break;
        }
        return c;
    };
    // Each drive on a rig of its own; the neutral one first and last, so
    // nothing stays set from the drive before.
    std::vector<std::pair<SimDriveConfig, Flags>> cases;
    // closeImmediate is the one flag of the five that a neutral drive has set. The rule
    // NoCloseSessionImmediate works the other way round from the rest and clears it.
    cases.push_back({neutral, {false, false, false, false, true}});
    for (const DriveModelRule &rule : driveModelRules()) {
        Flags f{false, false, false, false, true};
        switch (rule.flag) {
        case DriveModelFlag::ForceUnderrunProtection: f.underrun = true; break;
        case DriveModelFlag::ForceLinkSizeValid: f.linkSize = true; break;
        case DriveModelFlag::SlowReadyDrive: f.slowDrive = true; break;
        case DriveModelFlag::NoCloseSessionImmediate: f.closeImmediate = false; break;
        case DriveModelFlag::SlowReadyDvr: f.slowDvr = true; break;
        }
        cases.push_back({configFor(rule), f});
    }
    cases.push_back({neutral, {false, false, false, false, true}});

    int host = 0;
    // Each drive gets its own host number with target 0, counted up from 0 in the order of cases.
    // The comma operator raises host only after addDrive has used it for both the name and the
    // address.
    for (const auto &[config, f] : cases)
        addDrive(config, SimMedium::CdR, QStringLiteral("sr%1").arg(host), 0, host), ++host;
    open();
    ASSERT_EQ(dev->DeviceList.size(), int(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(dev->DeviceList[int(i)].toStdString());
        dev->SelectDevice(dev->DeviceList[int(i)]);
        // Host number, list index and case index have to agree, because the wanted flags are
        // looked up with i. A scan that changed the order would otherwise compare a drive with the
        // flags of another.
        ASSERT_EQ(dev->HaId, i);
        const Flags got = flagsOf(*dev);
        const Flags &want = cases[i].second;
        EXPECT_EQ(got.underrun, want.underrun);
        EXPECT_EQ(got.linkSize, want.linkSize);
        EXPECT_EQ(got.slowDrive, want.slowDrive);
        EXPECT_EQ(got.slowDvr, want.slowDvr);
        EXPECT_EQ(got.closeImmediate, want.closeImmediate);
    }
}

// Calls the matcher directly with padded fields, 8 characters for the vendor and 16 for the
// product, as an inquiry delivers them. Each match kind gets one field that fits and one that just
// misses.
TEST_F(DeviceTest, ModelFieldsAreComparedTrimmedOrWholeAsTheRowSays)
{
    // A product that only matches when trimmed does not match a whole-field
    // row, and a vendor of two characters matches no vendor prefix.
    for (const DriveModelRule &rule : driveModelRules()) {
        const QString text = QString::fromLatin1(rule.text);
        SCOPED_TRACE(rule.text);
        switch (rule.match) {
        case DriveModelMatch::ProductIs:
            EXPECT_TRUE(driveModelMatches(rule, "X       ", (text + "                ").left(16)));
            // The added Z must survive the cut to 16 characters, so the text of a ProductIs row
            // has to be shorter than the field. With 16 characters the Z would be cut off and the
            // two calls would be the same.
            EXPECT_FALSE(driveModelMatches(rule, "X       ", (text + "Z               ").left(16)));
            break;
        case DriveModelMatch::ProductBegins:
            EXPECT_TRUE(driveModelMatches(rule, "X       ", (text + "123             ").left(16)));
            EXPECT_FALSE(driveModelMatches(rule, "X       ", (" Z" + text + "           ").left(16)));
            break;
        case DriveModelMatch::VendorBegins:
            EXPECT_TRUE(driveModelMatches(rule, (text + "        ").left(8), "ANY"));
            // Two characters of the prefix must not be enough. This also obliges every
            // VendorBegins row to have a text longer than two characters, since a shorter one
            // would match here.
            EXPECT_FALSE(driveModelMatches(rule, (text.left(2) + "        ").left(8), "ANY"));
            break;
        case DriveModelMatch::ProductFieldIs:
            // A whole-field row is compared with its blanks, so its text has to fill the field
            // exactly. A text typed without its padding could never equal a 16 character product.
            ASSERT_EQ(text.size(), 16);
            EXPECT_TRUE(driveModelMatches(rule, "X       ", text));
            EXPECT_FALSE(driveModelMatches(rule, "X       ", " " + text.trimmed()));
            break;
        }
    }
}

// Requests with an opcode in pendingOpcodes never complete in the simulated manager, so ExecuteSrb
// runs into its limit. The limit is the given time-out but at least 10000 ms: 3000 and 0 both wait
// 10000, while 25000 stays as it is. The time is that of the virtual clock.
TEST_F(DeviceTest, PendingRequestIsAbortedAtTheWaitLimit)
{
    SimulatedDrive &d = makeDrive();
    manager.addDrive(0, 0, 0, &d);
    manager.pendingOpcodes = {0x00};
    open(true);
    dev->HaId = dev->Target = dev->Lun = 0;
    struct Row {
        std::uint32_t timeout;
        long long waited;
    };
    for (const Row &r : {Row{3000, 10000}, Row{0, 10000}, Row{25000, 25000}}) {
        SCOPED_TRACE(r.timeout);
        manager.aborted.clear();
        AspiExecuteRequest b;
        b.header.flags = AspiFlagEventNotify;
        // The opcode byte is left at zero, which is the 0x00 named in pendingOpcodes.
        b.cdbLength = 6;
        const long long before = virt.clock.nowMs();
        // The result 1 says that the request was sent, not that it succeeded. The time-out shows
        // in the header and host status, and LastError stays empty at this level.
        EXPECT_EQ(dev->ExecuteSrb(b, r.timeout), 1);
        EXPECT_EQ(virt.clock.nowMs() - before, r.waited);
        EXPECT_EQ(b.waitLimitMs, std::uint32_t(r.waited));
        EXPECT_EQ(b.header.status, AspiStatusError);
        EXPECT_EQ(b.hostStatus, HostStatusCommandTimeout);
        EXPECT_TRUE(dev->LastError.isEmpty());
        // The abort has to name the very request that is pending, hence the comparison by address.
        // The list is cleared for each row, so a second abort would show up too.
        EXPECT_EQ(manager.aborted, (QList<const AspiExecuteRequest *>{&b}));
    }
    // A wrapper sees the time-out as a failure.
    EXPECT_FALSE(dev->TestUnitReady(3000));
}

TEST_F(DeviceTest, ExecuteFillsTheAddressAndTheLunBitsOfTheCdb)
{
    SimulatedDrive &d = makeDrive();
    manager.addDrive(1, 2, 5, &d);
    manager.adapterCount = 2;
    open(true);
    dev->HaId = 1;
    dev->Target = 2;
    dev->Lun = 5;
    AspiExecuteRequest b;
    b.header.flags = AspiFlagEventNotify;
    b.cdbLength = 10;
    b.cdb[0] = 0x35;
    // The lun goes into the top three bits of byte 1 and the lower five are kept: 0xE2 & 0x1F is
    // 0x02, lun 5 shifted left by 5 is 0xA0, together 0xA2. The drive's log is checked as well, to
    // prove that the bits were in place before the request went out.
    b.cdb[1] = 0xE2; // old lun bits go, the immediate bit stays
    EXPECT_EQ(dev->ExecuteSrb(b, 60000), 1);
    EXPECT_EQ(b.header.adapter, 1);
    EXPECT_EQ(b.target, 2);
    EXPECT_EQ(b.lun, 5);
    EXPECT_EQ(b.senseLength, 24);
    EXPECT_EQ(b.cdb[1], 0xA2);
    EXPECT_EQ(b.waitLimitMs, 60000u);
    ASSERT_FALSE(d.log().isEmpty());
    EXPECT_EQ(std::uint8_t(d.log().last().cdb[1]), 0xA2);
    EXPECT_TRUE(manager.aborted.isEmpty());
}

TEST_F(DeviceTest, NothingIsSentWithoutBindingOrDrive)
{
    AspiBinding unbound([] { return ScsiRig{}; }, std::make_unique<NoAspiManagerLoader>());
    TMySCSIDevice loose(unbound);
    // A full address is set so that the absent binding is the only reason for not sending.
    loose.HaId = loose.Target = loose.Lun = 0;
    AspiExecuteRequest b;
    b.header.flags = AspiFlagEventNotify;
    EXPECT_EQ(loose.ExecuteSrb(b, 0), TMySCSIDevice::NotSent);
    // A request that was not sent keeps its pending status. Callers have to test for NotSent
    // first, because from the status alone it looks like one that is still running.
    EXPECT_EQ(b.header.status, AspiStatusPending);
    EXPECT_FALSE(loose.TestUnitReady(1000));

    SimulatedDrive &d = addDrive();
    open();
    ASSERT_EQ(dev->HaId, TMySCSIDevice::NoAddress);
    // The scan made by open() has already sent commands to the drive, so the log is compared with
    // its size at this point and not with zero.
    const int before = int(d.log().size());
    EXPECT_EQ(dev->ExecuteSrb(b, 0), TMySCSIDevice::NotSent);
    EXPECT_FALSE(dev->TestUnitReady(1000));
    EXPECT_EQ(d.log().size(), before);
}

TEST_F(DeviceTest, AMisalignedBufferIsLogged)
{
    selected();
    // Without alignas a byte array may start at any address, and the first call, which has to stay
    // silent, might log as well. With it, buffer + 1 is certain to be odd.
    alignas(4) std::uint8_t buffer[64] = {};
    messages.clear();
    dev->RequestSense(buffer, 18);
    EXPECT_TRUE(messages.isEmpty());
    dev->RequestSense(buffer + 1, 18);
    EXPECT_EQ(messages, QStringList{QStringLiteral("0|BufPointer%1")
                                        .arg(reinterpret_cast<quintptr>(buffer + 1))});
}

// Each row gives the budget and step for WaitUntilReady and the virtual time it takes. Even a
// ready drive costs one step. Four failures and a success make 5 x 1000 ms and just fit a budget
// of 5000; with a fifth failure the wait gives up one step past the budget, at 6000. The slow
// drive's 5500 is three polls of 1500 plus one step of 1000, in line with the 4500 + 1000 of the
// row after it.
TEST_F(DeviceTest, WaitUntilReadyOnScriptedDrives)
{
    // Makes a run of commands with this opcode fail, starting with the nth, times in a row. Sense
    // key 2 with 0x04/0x01 is the answer of a drive that is becoming ready.
    auto notReady = [](std::uint8_t opcode, int nth, int times) {
        SimFault f;
        f.opcode = opcode;
        f.nth = nth;
        f.times = times;
        f.kind = SimFaultKind::Sense;
        f.key = 2;
        f.asc = 0x04;
        f.ascq = 0x01;
        return f;
    };
    struct Row {
        const char *what;
        SimMedium medium;
        std::function<void(TMySCSIDevice &, SimulatedDrive &)> script;
        int total, step;
        bool ready;
        long long elapsed;
    };
    const Row rows[] = {
        {"ready at once", SimMedium::CdR, {}, 30000, 1000, true, 1000},
        {"disc information not ready four times", SimMedium::CdR,
         [&](TMySCSIDevice &, SimulatedDrive &d) { d.addFault(notReady(0x51, 1, 4)); }, 5000,
         1000, true, 5000},
        {"disc information not ready five times", SimMedium::CdR,
         [&](TMySCSIDevice &, SimulatedDrive &d) { d.addFault(notReady(0x51, 1, 5)); }, 5000,
         1000, false, 6000},
        {"test unit ready fails twice", SimMedium::CdR,
         [&](TMySCSIDevice &, SimulatedDrive &d) { d.addFault(notReady(0x00, 1, 2)); }, 30000,
         1000, true, 3000},
        {"slow drive polls first", SimMedium::CdR,
         [&](TMySCSIDevice &dv, SimulatedDrive &d) {
             dv.SlowReadyDrive = true;
             d.addFault(notReady(0x00, 1, 2));
         },
         30000, 1000, true, 5500},
        {"slow drive polling past the budget goes on", SimMedium::CdR,
         [&](TMySCSIDevice &dv, SimulatedDrive &d) {
             dv.SlowReadyDvr = true;
             d.addFault(notReady(0x00, 1, 3));
         },
         3000, 1000, false, 4500 + 1000},
        {"DVD-RAM ready", SimMedium::DvdRam,
         [&](TMySCSIDevice &dv, SimulatedDrive &) { dv.CurrentMediaKind = MediaDvdRam; }, 30000,
         1000, true, 1000},
        {"DVD-RAM formatting in the background", SimMedium::DvdRam,
         [&](TMySCSIDevice &dv, SimulatedDrive &) {
             dv.CurrentMediaKind = MediaDvdRam;
             const std::uint8_t list[12] = {0, 0x02, 0, 8};
             // ASSERT_TRUE leaves only this lambda when it fails. The test is marked as failed,
             // but the row still goes on to WaitUntilReady.
             ASSERT_TRUE(dv.FormatUnit(0x11, list, 12));
         },
         60000, 1000, true, 30000},
        {"DVD-RAM formatting past the budget", SimMedium::DvdRam,
         [&](TMySCSIDevice &dv, SimulatedDrive &) {
             dv.CurrentMediaKind = MediaDvdRam;
             const std::uint8_t list[12] = {0, 0x02, 0, 8};
             ASSERT_TRUE(dv.FormatUnit(0x11, list, 12));
         },
         20000, 1000, false, 21000},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        reset();
        SimulatedDrive &d = addDrive({}, r.medium);
        open();
        dev->SelectDevice(dev->DeviceList.value(0));
        ASSERT_EQ(dev->HaId, 0);
        // The script runs after the selection, because SelectDevice sets the model flags anew and
        // would clear a SlowReadyDrive set earlier.
        if (r.script)
            r.script(*dev, d);
        // Counted after selection and script, as both may have sent commands of their own.
        const int discInfos = d.countOf(0x51), senses = d.countOf(0x03);
        const long long before = virt.clock.nowMs();
        EXPECT_EQ(dev->WaitUntilReady(r.total, r.step), r.ready);
        EXPECT_EQ(virt.clock.nowMs() - before, r.elapsed);
        if (r.medium == SimMedium::DvdRam) {
            // No disc-information polling, and the sense is always asked.
            EXPECT_EQ(d.countOf(0x51), discInfos);
            if (r.ready) {
                // One sense request for the whole wait, even in the row where the format takes
                // 30000 ms.
                EXPECT_EQ(d.countOf(0x03), senses + 1);
            }
        }
    }
}

TEST_F(DeviceTest, MessagesFromAWorkerThreadArriveOnTheGuiThread)
{
    selected();
    QThread *seenOn = nullptr;
    QStringList seen;
    bool done = false;
    // Connected without a receiver object, the lambda runs on whatever thread emits the signal.
    // Arrival on the GUI thread is thus the work of ShowMessage and EraseDone, not of the
    // connection.
    QObject::connect(dev.get(), &TMySCSIDevice::OnShowMessage, [&](const QString &m, quint8) {
        seenOn = QThread::currentThread();
        seen << m;
    });
    QObject::connect(dev.get(), &TMySCSIDevice::OnEraseDone, [&](bool withError) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        done = withError;
    });
    std::thread worker([&] {
        dev->ShowMessage(QStringLiteral("--- FROM THE WORKER"));
        dev->EraseDone(true);
    });
    // The GUI thread is blocked in join, so a delivery that waited for it would hang here. The
    // join also makes it safe to read seen afterwards without a lock.
    worker.join();
    EXPECT_TRUE(seen.isEmpty()) << "delivered queued, not on the worker";
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QStringList{"--- FROM THE WORKER"});
    EXPECT_EQ(seenOn, qApp->thread());
    EXPECT_TRUE(done);
}

TEST_F(DeviceTest, EraseProgressOnlyWhileErasing)
{
    selected();
    int progress = 42;
    EXPECT_EQ(dev->EraseProgress(), 0);
    // The function is called anew for each query, so the change to 250 is seen at once, and the
    // result is cut to 100. It refers to a local variable, which has to live until endErase.
    dev->beginErase([&] { return progress; });
    EXPECT_TRUE(dev->Erasing());
    EXPECT_EQ(dev->EraseProgress(), 42);
    progress = 250;
    EXPECT_EQ(dev->EraseProgress(), 100);
    dev->endErase();
    EXPECT_EQ(dev->EraseProgress(), 0);
}

TEST_F(DeviceTest, DeviceLockIsOneMutex)
{
    selected();
    dev->EnterDeviceLock();
    bool taken = true;
    // Tried from a second thread, since try_lock on a mutex the calling thread already holds is
    // undefined for a plain mutex and succeeds for a recursive one. taken starts as true so that
    // only a refused lock can make it false.
    std::thread other([&] { taken = dev->DeviceLock.try_lock(); });
    other.join();
    EXPECT_FALSE(taken);
    dev->LeaveDeviceLock();
    EXPECT_TRUE(dev->DeviceLock.try_lock());
    // The successful try_lock above took the mutex, and it must not be destroyed while locked.
    dev->DeviceLock.unlock();
}
