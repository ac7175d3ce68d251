// The built-in pass-through layer and its binding on simulated machines:
// addresses, adapters, unopenable nodes, cached INQUIRY, failures, opening
// and closing, time-outs.
#include "SimulatedRig.h"
#include "VirtualBurnerClock.h"

#include "burner/AspiBinding.h"
#include "burner/BuiltinSptiLayer.h"
#include "burner/BurnerEvent.h"
#include "burner/ScsiStatusTexts.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace burner;

namespace {

// Fixture for the pass-through layer: a test puts simulated drives into the rig, builds a layer
// over that rig and calls SptiInitialize, whose probe fills the drive table that the test then
// reads or sends requests against. The rig gets plain pointers, so the drives stay owned by the
// test body.
class LayerTest : public ::testing::Test {
protected:
    VirtualBurnerClock clock;
    // Shared, because the layer or binding works on the same machine while the test still adds
    // drives to it and reads its record of opens and open handles.
    std::shared_ptr<SimulatedRig> rig = std::make_shared<SimulatedRig>();

    // Every drive runs on the fixture's clock and starts with a blank CD-R loaded, so TEST UNIT
    // READY succeeds until a test removes the medium.
    std::unique_ptr<SimulatedDrive> drive(SimDriveConfig config = {})
    {
        auto d = std::make_unique<SimulatedDrive>(clock, config);
        d->insertBlank(SimMedium::CdR);
        return d;
    }
    std::unique_ptr<BuiltinSptiLayer> layer()
    {
        return std::make_unique<BuiltinSptiLayer>(SimulatedRig::rigOf(rig));
    }

    // Builds an execute request addressed to the given table entry. The buffer stays the caller's
    // and must outlive the send; a request without data leaves it null with length 0.
    static AspiExecuteRequest request(const SptiDriveEntry &e, std::initializer_list<std::uint8_t> cdb,
                                      std::uint8_t flags = AspiFlagEventNotify, void *buffer = nullptr,
                                      std::uint32_t length = 0)
    {
        AspiExecuteRequest r;
        r.header.adapter = e.HaId;
        r.header.flags = flags;
        r.target = e.TargetId;
        r.lun = e.Lun;
        r.senseLength = AspiRequestedSenseLength;
        // The CDB length is the number of bytes listed, so a test must write out the full 6 or 10
        // bytes; the copy below has no bound of its own, so the list must fit the request's CDB
        // array.
        r.cdbLength = std::uint8_t(cdb.size());
        std::copy(cdb.begin(), cdb.end(), r.cdb);
        r.buffer = buffer;
        r.bufferLength = length;
        r.waitLimitMs = 10000;
        return r;
    }
};

} // namespace

TEST_F(LayerTest, DrivesWithoutAddressSitOnOneExtraAdapter)
{
    auto a = drive(), b = drive(), c = drive();
    // Added as sr1 before sr0 on purpose: the table must come out in node order, not in the order
    // the drives were added.
    rig->addDriveWithoutAddress("sr1", b.get());
    rig->addDriveWithoutAddress("sr0", a.get());
    rig->addDrive("sr2", c.get(), 7, 9); // target 9 cannot be carried: no address
    auto l = layer();
    EXPECT_EQ(l->SptiInitialize(), 3);
    const auto &t = l->SptiDriveTable();
    ASSERT_EQ(t.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(t[i].InUse);
        EXPECT_EQ(t[i].Node, QStringLiteral("sr%1").arg(i));
        EXPECT_EQ(t[i].DriveIndex, i);
        // All three share adapter 1 and get targets 0, 1 and 2 from their place in the table. The
        // count is still 2, so adapter 0 exists without a drive and a lookup there gives an empty
        // string.
        EXPECT_EQ(t[i].HaId, 1);
        EXPECT_EQ(t[i].TargetId, i);
        EXPECT_EQ(t[i].Lun, 0);
    }
    EXPECT_EQ(l->hostAdapterCount(), 2);
    EXPECT_EQ(l->SptiDriveLetterOf(1, 2, 0), QStringLiteral("sr2"));
    EXPECT_EQ(l->SptiDriveLetterOf(0, 0, 0), QString());
}

TEST_F(LayerTest, HostNumbersBecomeCompactAdapters)
{
    auto a = drive(), b = drive(), c = drive();
    // Adapters are numbered by the rank of the host number: host 2 becomes adapter 0 and host 12
    // adapter 1, although sr0 was added first. The drive without an address goes to the next free
    // adapter, 2.
    rig->addDrive("sr0", a.get(), 12, 1, 0);
    rig->addDrive("sr10", b.get(), 2, 0, 0);
    rig->addDriveWithoutAddress("sr2", c.get());
    auto l = layer();
    l->SptiInitialize();
    EXPECT_EQ(l->SptiDriveLetterOf(1, 1, 0), QStringLiteral("sr0"));
    EXPECT_EQ(l->SptiDriveLetterOf(0, 0, 0), QStringLiteral("sr10"));
    EXPECT_EQ(l->SptiDriveLetterOf(2, 0, 0), QStringLiteral("sr2"));
    EXPECT_EQ(l->hostAdapterCount(), 3);
    // The low byte is the adapter count, 3, and the high byte the status, 1 for complete.
    EXPECT_EQ(l->SptiGetSupportInfo(), 0x0103u);

    // Every adapter below the count answers, a drive on it or not.
    for (int adapter = 0; adapter < 4; ++adapter) {
        AspiHostAdapterInquiryRequest q;
        q.header.adapter = std::uint8_t(adapter);
        // The loop goes one past the last adapter: 0 to 2 answer with their data, 3 is refused as
        // invalid, yet even the refused inquiry reports the count.
        const std::uint8_t status = l->SptiSendAspiCommand(asHeader(q));
        EXPECT_EQ(q.adapterCount, 3);
        if (adapter < 3) {
            EXPECT_EQ(status, AspiStatusComplete);
            EXPECT_EQ(QByteArray(q.adapterId), QByteArray("SPTI ") + char('0' + adapter));
            EXPECT_EQ(q.adapterScsiId, 7);
            EXPECT_EQ(q.adapterUnique[0], 0x07);
            EXPECT_EQ(q.adapterUnique[3], 8);
            EXPECT_EQ(q.adapterUnique[6], 0xFF);
        } else {
            EXPECT_EQ(status, AspiStatusInvalidHostAdapter);
        }
    }
}

TEST_F(LayerTest, TwoHostsGiveTwoAdapters)
{
    auto a = drive(), b = drive();
    rig->addDrive("sr0", a.get(), 12);
    rig->addDrive("sr1", b.get(), 2);
    auto l = layer();
    l->SptiInitialize();
    // The entries stay in node order while the adapter follows the host number, so the first
    // entry, on host 12, has the higher adapter.
    EXPECT_EQ(l->SptiDriveTable()[0].HaId, 1);
    EXPECT_EQ(l->SptiDriveTable()[1].HaId, 0);
    EXPECT_EQ(l->hostAdapterCount(), 2);
}

TEST_F(LayerTest, UnopenableNodeIsLeftOutWithItsReason)
{
    auto a = drive(), b = drive();
    // addDrive returns the rig's record of the node, so the fault is set in place before the layer
    // probes.
    rig->addDrive("sr0", a.get(), 0).openError = EACCES;
    rig->addDrive("sr1", b.get(), 0, 1).readOnlyOnly = true;
    auto l = layer();
    // The result counts only usable drives. The table still keeps an entry for the node that
    // failed, marked as not in use, so its size and indexes do not tell how many drives work.
    EXPECT_EQ(l->SptiInitialize(), 1);
    EXPECT_FALSE(l->SptiDriveTable()[0].InUse);
    EXPECT_TRUE(l->SptiDriveTable()[1].InUse);
    EXPECT_EQ(l->openFailureLines(),
              QStringList{QStringLiteral("--- CAN'T OPEN DRIVE sr0 (Permission denied)")});
    // The read-only node was tried read-write first.
    ASSERT_GE(rig->opens.size(), 4);
    // Indexes 2 and 3 rely on sr0 having used up two attempts before sr1 is reached. The fallback
    // to read-only succeeds, which is why sr1 has no line among the failures.
    EXPECT_EQ(rig->opens[2].node, QStringLiteral("sr1"));
    EXPECT_TRUE(rig->opens[2].readWrite);
    EXPECT_FALSE(rig->opens[3].readWrite);
    EXPECT_EQ(rig->openHandles(), 0);
}

TEST_F(LayerTest, InquiryComesFromTheProbeEvenWhenTheDriveIsNotReady)
{
    SimDriveConfig cfg;
    // Padded with spaces to the fixed INQUIRY widths, 8 bytes for the vendor and 16 for the
    // product, because the reply is compared byte for byte at offsets 8 and 16.
    cfg.vendor = "ACME    ";
    cfg.product = "WRITER 9000     ";
    auto a = drive(cfg);
    rig->addDrive("sr0", a.get(), 0);
    auto l = layer();
    l->SptiInitialize();
    // Taken out only after the probe, so the drive is not ready by the time the requests below are
    // sent.
    a->removeMedium();
    const SptiDriveEntry &e = l->SptiDriveTable()[0];

    std::uint8_t reply[128];
    // The filler marks bytes that the layer did not write, so a copy that runs too far shows up.
    std::fill(std::begin(reply), std::end(reply), 0xEE);
    AspiExecuteRequest r = request(e, {0x12, 0, 0, 0, 128, 0}, 0x48, reply, 128);
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(r)), AspiStatusComplete);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(reply) + 8, 8), QByteArray("ACME    "));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(reply) + 16, 16), QByteArray("WRITER 9000     "));
    EXPECT_EQ(reply[36], 0xEE) << "only the 36 cached bytes are copied";

    // A shorter buffer gets no more than it holds.
    std::uint8_t small[12];
    std::fill(std::begin(small), std::end(small), 0xEE);
    // The array has 12 bytes but the request declares 8, so an overrun would land in small[8] and
    // be seen without leaving the array.
    AspiExecuteRequest s = request(e, {0x12, 0, 0, 0, 8, 0}, 0x48, small, 8);
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(s)), AspiStatusComplete);
    EXPECT_EQ(small[8], 0xEE);

    // One INQUIRY in total, the probe's own: both requests above were answered from the cached
    // reply and never reached the drive.
    EXPECT_EQ(a->countOf(0x12), 1);

    // The drive itself is not ready.
    AspiExecuteRequest tur = request(e, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(tur)), AspiStatusError);
}

TEST_F(LayerTest, CheckConditionCarriesTheDrivesSense)
{
    auto a = drive();
    rig->addDrive("sr0", a.get(), 0);
    auto l = layer();
    l->SptiInitialize();
    a->removeMedium();
    BurnerEvent done;
    AspiExecuteRequest r = request(l->SptiDriveTable()[0], {0, 0, 0, 0, 0, 0});
    r.completion = &done;
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(r)), AspiStatusError);
    // The event is set for a failed command too, and already when the send returns; a sender
    // waiting on it would otherwise hang on errors.
    EXPECT_TRUE(done.isSet());
    EXPECT_EQ(r.header.status, AspiStatusError);
    // Host status 0 beside a check condition tells the two kinds of failure apart: the transport
    // worked and the drive itself refused, so the sense data is what explains the error.
    EXPECT_EQ(r.hostStatus, 0);
    EXPECT_EQ(r.targetStatus, TargetStatusCheckCondition);
    ScsiFailure f;
    ErrorText(r, f);
    EXPECT_EQ(f.LastError, QStringLiteral("NOT READY (MEDIUM NOT PRESENT - TRAY CLOSED)"));
}

TEST_F(LayerTest, RequestsForOtherAddresses)
{
    auto a = drive();
    rig->addDrive("sr0", a.get(), 4, 2);
    auto l = layer();
    l->SptiInitialize();
    // A copy, so that changing the target leaves the layer's own table as it was. Host 4 is the
    // only host and becomes adapter 0, with the drive at target 2 and nothing at 3.
    SptiDriveEntry other = l->SptiDriveTable()[0];
    other.TargetId = 3;
    AspiExecuteRequest r = request(other, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(r)), AspiStatusNoDevice);

    AspiGetDeviceTypeRequest known, unknown;
    known.target = 2;
    unknown.target = 3;
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(known)), AspiStatusComplete);
    EXPECT_EQ(known.deviceType, DeviceTypeCdDvd);
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(unknown)), AspiStatusNoDevice);
    EXPECT_EQ(unknown.deviceType, DeviceTypeUnknown);

    AspiAbortRequestBlock abort;
    // The request named here has already ended with "no device", so there is nothing pending, and
    // the abort is answered with an error.
    abort.pending = &r;
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(abort)), AspiStatusError);
    EXPECT_EQ(l->SptiSendAspiCommand(nullptr), AspiStatusError);
}

TEST_F(LayerTest, OpensAndClosesFollowTheSwitch)
{
    auto a = drive();
    rig->addDrive("sr0", a.get(), 0);
    auto l = layer();
    l->SptiInitialize();
    // A reference into the table, not a copy, so that the handle checked further down is the
    // layer's current one.
    const SptiDriveEntry &e = l->SptiDriveTable()[0];
    // The probe opens nodes as well, so the checks below count from here.
    const int probeOpens = int(rig->opens.size());

    auto tur = [&] {
        AspiExecuteRequest r = request(e, {0, 0, 0, 0, 0, 0});
        return l->SptiSendAspiCommand(asHeader(r));
    };
    EXPECT_EQ(tur(), AspiStatusComplete);
    EXPECT_EQ(rig->opens.size(), probeOpens + 1);
    EXPECT_TRUE(rig->opens.last().readWrite);
    EXPECT_EQ(rig->openHandles(), 0);

    // With the switch off, the first command opens the node and the second reuses the handle: two
    // commands add one open, giving probeOpens + 2.
    l->SptiCloseAfterCommand = false;
    tur();
    tur();
    EXPECT_EQ(rig->opens.size(), probeOpens + 2);
    EXPECT_EQ(rig->openHandles(), 1);
    EXPECT_GE(e.Handle, 0);

    // Changing the switch closes nothing by itself. The next command still runs on the kept
    // handle, so the number of opens stays the same, and the handle is closed after it.
    l->SptiCloseAfterCommand = true;
    tur();
    EXPECT_EQ(rig->opens.size(), probeOpens + 2);
    EXPECT_EQ(rig->openHandles(), 0);

    l->SptiCloseAfterCommand = false;
    tur();
    EXPECT_EQ(rig->openHandles(), 1);
    // A handle kept open between commands has no later command to close it, so finalizing must do
    // so.
    l->SptiFinalize();
    EXPECT_EQ(rig->openHandles(), 0);
}

TEST_F(LayerTest, TransportWaitsAtLeastAsLongAsTheSender)
{
    auto a = drive();
    rig->addDrive("sr0", a.get(), 0);
    auto l = layer();
    l->SptiInitialize();
    // The transport gets the larger of the sender's limit and 120000 ms: 1800000 passes unchanged,
    // while 10000 and 0 are both raised to 120000.
    for (auto [limit, expected] : {std::pair{1800000u, 1800000u}, {10000u, 120000u}, {0u, 120000u}}) {
        AspiExecuteRequest r = request(l->SptiDriveTable()[0], {0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        r.waitLimitMs = limit;
        l->SptiSendAspiCommand(asHeader(r));
        EXPECT_EQ(a->log().last().timeoutMs, expected) << limit;
    }
}

TEST_F(LayerTest, DirectionComesFromTheFlags)
{
    auto a = drive();
    rig->addDrive("sr0", a.get(), 0);
    auto l = layer();
    l->SptiInitialize();
    std::uint8_t buf[32] = {};
    AspiExecuteRequest in = request(l->SptiDriveTable()[0], {0x5C, 0, 0, 0, 0, 0, 0, 0, 12, 0},
                                    0x48, buf, 12);
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(in)), AspiStatusComplete);
    EXPECT_EQ(a->log().last().direction, ScsiDirection::In);
    // The same request marked as data out is refused by the transport.
    AspiExecuteRequest out = in;
    // Only the flags differ from the request before: 0x48 reads, 0x50 writes, and 0x40 alone, used
    // further down, moves no data. The drive logs the direction even though the command fails.
    out.header.flags = 0x50;
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(out)), AspiStatusError);
    EXPECT_EQ(a->log().last().direction, ScsiDirection::Out);
    AspiExecuteRequest none = request(l->SptiDriveTable()[0], {0, 0, 0, 0, 0, 0}, 0x40);
    l->SptiSendAspiCommand(asHeader(none));
    EXPECT_EQ(a->log().last().direction, ScsiDirection::None);
}

namespace {

// Stands in for the loading of ASPI managers: a path found in the map yields a library with
// working or missing entry points, any other path yields null.
struct FakeLoader : AspiManagerLoader {
    QStringList tried;
    QMap<QString, int> libraries; // path -> 0 complete, 1 without send, 2 without support info
    int sends = 0;
    std::unique_ptr<AspiManagerLibrary> load(const QString &path) override
    {
        // Recorded before the lookup, so paths that lead to nothing appear in the order of
        // attempts too.
        tried << path;
        if (!libraries.contains(path))
            return nullptr;
        auto lib = std::make_unique<AspiManagerLibrary>();
        if (libraries[path] != 2)
            lib->getSupportInfo = [] { return 0x0101u; };
        if (libraries[path] != 1)
            lib->sendCommand = [this](AspiHeader *h) {
                ++sends;
                return h->status = AspiStatusComplete;
            };
        return lib;
    }
};

} // namespace

TEST_F(LayerTest, BindingPrefersTheBuiltInLayer)
{
    auto a = drive();
    rig->addDrive("sr0", a.get(), 0);
    auto loader = std::make_unique<FakeLoader>();
    // Taken before the loader is moved into the binding, as the unique_ptr here is empty
    // afterwards.
    FakeLoader *fake = loader.get();
    // A complete manager is on offer, so the empty list of attempts shows that the built-in layer
    // was chosen first and not for want of another.
    fake->libraries["WNASPI32.DLL"] = 0;
    AspiBinding b([this] { return SimulatedRig::rigOf(rig); }, std::move(loader));
    EXPECT_TRUE(b.InitializeAspi(true, QString()));
    EXPECT_EQ(b.AspiLayerName(), QStringLiteral("KVASPI32"));
    EXPECT_TRUE(fake->tried.isEmpty());
    EXPECT_EQ(b.GetAspiSupportInfo(), 0x0101u);
    EXPECT_EQ(b.SptiDriveLetterOf(0, 0, 0), QStringLiteral("sr0"));

    // A second call keeps the binding and probes no more.
    const int opens = int(rig->opens.size());
    EXPECT_TRUE(b.InitializeAspi(true, QString()));
    EXPECT_EQ(rig->opens.size(), opens);
}

TEST_F(LayerTest, WithoutDrivesTheManagersAreTriedInOrderAndIncompleteOnesAreMissing)
{
    auto loader = std::make_unique<FakeLoader>();
    FakeLoader *fake = loader.get();
    // No drive is in the rig, so the built-in layer cannot bind. The first manager lacks the send
    // function, the second the support info and the third does not exist, so all three are tried
    // and none binds.
    fake->libraries["custom.dll"] = 1;
    fake->libraries[".\\WNASPI32.DLL"] = 2;
    AspiBinding b([this] { return SimulatedRig::rigOf(rig); }, std::move(loader));
    EXPECT_FALSE(b.InitializeAspi(true, QStringLiteral("custom.dll")));
    EXPECT_EQ(fake->tried, (QStringList{"custom.dll", ".\\WNASPI32.DLL", "WNASPI32.DLL"}));
    EXPECT_FALSE(b.AspiBound());
    AspiHostAdapterInquiryRequest q;
    EXPECT_EQ(b.SendAspiCommand(asHeader(q)), AspiStatusError);
    // Unbound, the status 232 stands in the high byte and the adapter count in the low byte is 0.
    EXPECT_EQ(b.GetAspiSupportInfo(), 232u << 8);

    fake->tried.clear();
    // A failed attempt is not final: once a complete manager is there, the next InitializeAspi
    // binds to it.
    fake->libraries["WNASPI32.DLL"] = 0;
    EXPECT_TRUE(b.InitializeAspi(true, QString()));
    EXPECT_EQ(b.AspiLayerName(), QStringLiteral("WNASPI32.DLL"));
    EXPECT_EQ(b.SendAspiCommand(asHeader(q)), AspiStatusComplete);
    // Just one, because the same request sent while nothing was bound was answered by the binding
    // itself.
    EXPECT_EQ(fake->sends, 1);
    EXPECT_TRUE(b.UnloadAspiDll());
    EXPECT_FALSE(b.AspiBound());
}

TEST_F(LayerTest, ProgramLoaderFindsNoManager)
{
    NoAspiManagerLoader loader;
    EXPECT_EQ(loader.load(QStringLiteral("WNASPI32.DLL")), nullptr);
    AspiBinding b([this] { return SimulatedRig::rigOf(rig); }, std::make_unique<NoAspiManagerLoader>());
    EXPECT_FALSE(b.InitializeAspi(true, QString()));
    EXPECT_TRUE(b.AspiLayerName().isEmpty());
}

TEST_F(LayerTest, RebindProbesAgain)
{
    AspiBinding b([this] { return SimulatedRig::rigOf(rig); }, std::make_unique<NoAspiManagerLoader>());
    auto a = drive(), c = drive();
    rig->addDrive("sr0", a.get(), 3);
    EXPECT_TRUE(b.InitializeAspi(true, QString()));
    // On the same host as sr0, so after a new probe it must appear on adapter 0 as target 1.
    rig->addDrive("sr1", c.get(), 3, 1);
    // The probe ran once already and sees nothing new.
    EXPECT_TRUE(b.InitializeAspi(true, QString()));
    EXPECT_TRUE(b.SptiDriveLetterOf(0, 1, 0).isEmpty());
    // Unlike a repeated InitializeAspi, which keeps the existing binding, this drops the old probe
    // result and finds sr1.
    b.RebindAspi();
    EXPECT_TRUE(b.AspiBound());
    EXPECT_EQ(b.AspiLayerName(), QStringLiteral("KVASPI32"));
    EXPECT_EQ(b.SptiDriveLetterOf(0, 1, 0), QStringLiteral("sr1"));
    b.SetSptiCloseAfterCommand(false);
    EXPECT_FALSE(b.builtinLayer()->SptiCloseAfterCommand);
}

TEST_F(LayerTest, RefusedPrivilegeIsAnOrdinaryFailedRequest)
{
    auto a = drive();
    rig->addDrive("sr0", a.get(), 0);
    SimFault refused;
    refused.opcode = 0x01; // REZERO UNIT wants raw-I/O privilege
    refused.kind = SimFaultKind::TransportError;
    // The fault applies to opcode 0x01 only, and the layer turns the EPERM into the status
    // "invalid request". The error text then comes from that status, as no command reached the
    // point of returning sense.
    refused.error = EPERM;
    a->addFault(refused);
    auto l = layer();
    l->SptiInitialize();
    AspiExecuteRequest r = request(l->SptiDriveTable()[0], {0x01, 0, 0, 0, 0, 0});
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(r)), AspiStatusInvalidRequest);
    ScsiFailure f;
    ErrorText(r, f);
    EXPECT_EQ(f.LastError, QStringLiteral("INVALID REQUEST"));
    // The next command runs as usual.
    AspiExecuteRequest tur = request(l->SptiDriveTable()[0], {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(l->SptiSendAspiCommand(asHeader(tur)), AspiStatusComplete);
}
