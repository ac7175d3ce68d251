// The MMC commands of the device on simulated drives: the requests each
// wrapper sends, the media kind and its fallbacks, the capabilities, the
// write-parameters page, the write-type probe, disc information and the
// parsing of short replies.
#include "DeviceFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace burner;

namespace {

// Both helpers read the drive's own log, so the tests check what reached the drive and not what
// the device object believes it sent.
class MmcTest : public DeviceFixture {
protected:
    // Needs a log with at least one entry, since last() on an empty list is not allowed.
    QByteArray lastCdb(const SimulatedDrive &d) { return d.log().last().cdb; }
    // The parameter bytes of the last MODE SELECT the drive received.
    QByteArray lastModeSelect(const SimulatedDrive &d)
    {
        // Both reverse iterators have to come from one list, so the log is taken into a local
        // first.
        const QList<SimLogEntry> log = d.log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->opcode() == 0x55)
                return it->dataOut;
        // Without a MODE SELECT the result is empty, which makes a comparison with an expected
        // page fail instead of reading a stranger's data.
        return {};
    }
};

// One wrapper call and the request it must cause. The return value of the call plays no part, only
// the log entry does.
struct GoldenRow {
    const char *wrapper;
    std::function<void(TMySCSIDevice &)> call;
    // The whole command block as hex digits, two for a byte, so its size is checked too: 12 digits
    // are a 6-byte command, 20 a 10-byte one, 24 a 12-byte one.
    const char *cdb;
    ScsiDirection direction;
    std::uint32_t length;
    // Milliseconds expected at the drive, which may differ from the argument: TestUnitReady(3000)
    // is expected with 120000, while SynchronizeCache(200000, true) keeps its 200000.
    std::uint32_t sgTimeout;
};

// Shared data area of the rows. Read10 asks for two blocks in 4096 bytes, which fills it exactly,
// so a row with a larger transfer needs a larger array.
alignas(4) std::uint8_t scratch[4096];
// Static storage lets the captureless lambdas further down name it, and lets the reply outlive the
// call that filled it.
std::array<std::uint8_t, 512> modeReply;

// Multi-byte numbers stand high byte first: Read10(0x12345, 2, ...) gives 28 00 00012345 00 0002
// 00. Some arguments change form on the way. SetCdSpeed turns 0 into FFFFh,
// PreventAllowRemoval(false) sets the prevent bit, and true as the last argument of ModeSense10
// asks for the default values, so page 2Ah becomes AAh.
const GoldenRow goldenRows[] = {
    {"TestUnitReady", [](TMySCSIDevice &d) { d.TestUnitReady(3000); }, "000000000000",
     ScsiDirection::None, 0, 120000},
    {"RezeroUnit", [](TMySCSIDevice &d) { d.RezeroUnit(); }, "010000000000", ScsiDirection::None,
     0, 120000},
    {"RequestSense", [](TMySCSIDevice &d) { d.RequestSense(scratch, 18); }, "030000001200",
     ScsiDirection::In, 18, 120000},
    {"FormatUnit", [](TMySCSIDevice &d) { d.FormatUnit(0x11, scratch, 12); }, "041100000000",
     ScsiDirection::Out, 12, 120000},
    {"Inquiry", [](TMySCSIDevice &d) { d.Inquiry(); }, "120000008000", ScsiDirection::In, 128,
     120000},
    {"LoadEject", [](TMySCSIDevice &d) { d.LoadEject(true); }, "1b0000000200",
     ScsiDirection::None, 0, 120000},
    {"PreventAllowRemoval", [](TMySCSIDevice &d) { d.PreventAllowRemoval(false); },
     "1e0000000100", ScsiDirection::None, 0, 120000},
    {"Read10", [](TMySCSIDevice &d) { d.Read10(0x12345, 2, 4096, scratch); },
     "28000001234500000200", ScsiDirection::In, 4096, 120000},
    {"Write10", [](TMySCSIDevice &d) { d.Write10(0x10, 1, 0x50, 2048, scratch); },
     "2a000000001000000100", ScsiDirection::Out, 2048, 120000},
    {"SynchronizeCache", [](TMySCSIDevice &d) { d.SynchronizeCache(200000, true); },
     "35020000000000000000", ScsiDirection::None, 0, 200000},
    {"ReadTocPmaAtip", [](TMySCSIDevice &d) { d.ReadTocPmaAtip(4, scratch, 26, 0, true, 0); },
     "43020400000000001a00", ScsiDirection::In, 26, 120000},
    {"GetConfiguration", [](TMySCSIDevice &d) { d.GetConfiguration(2, 0x2A, 114, scratch); },
     "4602002a000000007200", ScsiDirection::In, 114, 120000},
    {"ReadDiscInformation", [](TMySCSIDevice &d) { d.ReadDiscInformation(scratch, 56); },
     "51000000000000003800", ScsiDirection::In, 56, 120000},
    {"ReadTrackInformation", [](TMySCSIDevice &d) { d.ReadTrackInformation(1); },
     "52010000000100002800", ScsiDirection::In, 40, 120000},
    {"ReserveTrack", [](TMySCSIDevice &d) { d.ReserveTrack(0x1000); }, "530000000000001000000000",
     ScsiDirection::None, 0, 120000},
    {"PerformOpc", [](TMySCSIDevice &d) { d.PerformOpc(); }, "54010000000000000000",
     ScsiDirection::None, 0, 150000},
    {"ModeSelect10", [](TMySCSIDevice &d) { d.ModeSelect10(scratch, 60); },
     "55100000000000003c00", ScsiDirection::Out, 60, 120000},
    {"ModeSense10",
     [](TMySCSIDevice &d) { d.ModeSense10(0x2A, std::span(scratch, 255), 255, 255, true); },
     "5a00aa0000000000ff00", ScsiDirection::In, 255, 120000},
    {"CloseTrackSession", [](TMySCSIDevice &d) { d.CloseTrackSession(true, true, false); },
     "5b01010000ff00000000", ScsiDirection::None, 0, 180000},
    {"CloseTrackSessionEx", [](TMySCSIDevice &d) { d.CloseTrackSessionEx(false, 2, 3, 4, 5); },
     "5b000203040500000000", ScsiDirection::None, 0, 180000},
    {"ReadBufferCapacity",
     [](TMySCSIDevice &d) {
         // The wrapper needs two variables for its results; their values are dropped because the
         // row only checks the request.
         std::uint32_t a, b;
         d.ReadBufferCapacity(a, b);
     },
     "5c000000000000002000", ScsiDirection::In, 32, 120000},
    {"SendCueSheet", [](TMySCSIDevice &d) { d.SendCueSheet(scratch, 16); },
     "5d000000000000001000", ScsiDirection::Out, 16, 120000},
    {"SetStreaming", [](TMySCSIDevice &d) { d.SetStreaming(scratch, 28); },
     "b60000000000000000001c00", ScsiDirection::Out, 28, 120000},
    {"SetCdSpeed", [](TMySCSIDevice &d) { d.SetCdSpeed(0, 0); }, "bb00ffffffff000000000000",
     ScsiDirection::None, 0, 120000},
    {"SetCdSpeed 1385/4234", [](TMySCSIDevice &d) { d.SetCdSpeed(1385, 4234); },
     "bb000569108a000000000000", ScsiDirection::None, 0, 120000},
    {"SendDvdStructure", [](TMySCSIDevice &d) { d.SendDvdStructure(0x0F, scratch, 22); },
     "bf0000000000000f00160000", ScsiDirection::Out, 22, 120000},
};

} // namespace

// Runs the table once per transport and expects one new log entry for a call, equal in command
// bytes, direction, length and timeout. INQUIRY through the built-in layer is the exception and
// must leave the log as it was.
TEST_F(MmcTest, EachWrapperSendsItsRequest)
{
    // Through the built-in layer (which answers INQUIRY from its probe) and
    // through a manager, which passes every command to the drive.
    SimulatedDrive &viaLayer = addDrive();
    SimulatedDrive &viaManager = makeDrive();
    // Registered under 0, 0, 0, so the HaId check below holds for both passes.
    manager.addDrive(0, 0, 0, &viaManager);
    for (bool throughManager : {false, true}) {
        SimulatedDrive &d = throughManager ? viaManager : viaLayer;
        open(throughManager);
        // value(0) gives a default entry when the list is empty instead of asserting; the check of
        // HaId then ends the test.
        dev->SelectDevice(dev->DeviceList.value(0));
        ASSERT_EQ(dev->HaId, 0);
        for (const GoldenRow &row : goldenRows) {
            SCOPED_TRACE(std::string(row.wrapper) + (throughManager ? " (manager)" : ""));
            // Taken after opening and selecting, so commands sent by those steps do not count as
            // the row's own.
            const int before = int(d.log().size());
            row.call(*dev);
            const QByteArray cdb = QByteArray::fromHex(row.cdb);
            if (!throughManager && cdb[0] == 0x12) {
                EXPECT_EQ(d.log().size(), before);
                continue;
            }
            // Has to stop the test on a mismatch: with nothing sent, the last entry would belong
            // to an earlier row and the comparisons below would mislead.
            ASSERT_EQ(d.log().size(), before + 1);
            const SimLogEntry e = d.log().last();
            // Compared as hex text, so a failure prints readable bytes and a block of the wrong
            // size differs as well.
            EXPECT_EQ(e.cdb.toHex().toStdString(), cdb.toHex().toStdString());
            EXPECT_EQ(e.direction, row.direction);
            EXPECT_EQ(e.length, row.length);
            EXPECT_EQ(e.timeoutMs, row.sgTimeout);
        }
    }
    // Every command of the table has its row.
    for (const MmcCommandDescription &c : mmcCommands()) {
        // The check in the other direction: an opcode in mmcCommands() without a row fails here.
        // Only the first byte is matched, through an unsigned cast because opcodes such as B6h are
        // negative in a signed char.
        bool found = false;
        for (const GoldenRow &row : goldenRows)
            found = found || std::uint8_t(QByteArray::fromHex(row.cdb)[0]) == c.opcode;
        EXPECT_TRUE(found) << c.name;
    }
}

// A value that is too large has to be refused before the drive sees it: the wrapper returns false,
// the log does not grow and LastError holds a text. Cutting 256 down to its low byte would send 0
// instead.
TEST_F(MmcTest, ValuesTheirFieldCannotHoldAreNotSent)
{
    SimulatedDrive &d = selected();
    struct Row {
        const char *what;
        std::function<bool(TMySCSIDevice &)> call;
    };
    // Each row passes 256, the first value above the limit of 255, in the argument its text names.
    const Row rows[] = {
        {"table of contents of 256 bytes",
         [](TMySCSIDevice &v) { return v.ReadTocPmaAtip(0, scratch, 256, 0, false, 0); }},
        {"feature 256", [](TMySCSIDevice &v) { return v.GetConfiguration(2, 256, 8, scratch); }},
        {"configuration of 256 bytes",
         [](TMySCSIDevice &v) { return v.GetConfiguration(2, 0, 256, scratch); }},
        {"disc information of 256 bytes",
         [](TMySCSIDevice &v) { return v.ReadDiscInformation(scratch, 256); }},
        {"track 256", [](TMySCSIDevice &v) { return v.ReadTrackInformation(256); }},
        {"mode parameters of 256 bytes",
         [](TMySCSIDevice &v) { return v.ModeSelect10(scratch, 256); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const int before = int(d.log().size());
        EXPECT_FALSE(r.call(*dev));
        EXPECT_EQ(d.log().size(), before);
        EXPECT_FALSE(dev->LastError.isEmpty());
    }
    // The largest value that fits is sent.
    const int before = int(d.log().size());
    // The other side of the limit. Its result is not looked at; the log entry shows that the
    // command went out.
    dev->ReadTocPmaAtip(0, scratch, 255, 0, false, 0);
    ASSERT_EQ(d.log().size(), before + 1);
    // Byte 8 is the low byte of the allocation length. The cast is needed because FFh in a signed
    // char would compare as -1.
    EXPECT_EQ(std::uint8_t(lastCdb(d)[8]), 255);
}

TEST_F(MmcTest, ParameterListsOfTheCompositeCommands)
{
    SimulatedDrive &d = selected({}, SimMedium::DvdPlusR);
    // The four values behind the end address come out in pairs, size then time: 1000h with 1000
    // (3E8h) for reading, 2000h with 1000 for writing. All fields are four bytes, high byte first,
    // 28 bytes in total.
    dev->SetStreamingPerformance(77, 0x123456, 0x1000, 0x2000, 1000, 1000);
    EXPECT_EQ(d.log().last().dataOut.toHex(),
              QByteArray("00000000" "00000000" "00123456" "00001000" "000003e8" "00002000"
                         "000003e8"));
    // The expected time stamp depends on the clock starting at zero: 61 seconds later it must read
    // 03:05:06, so zero stands for 03:04:05.
    ASSERT_EQ(virt.clock.nowMs(), 0);
    virt.clock.advance(61000);
    // Without an argument the virtual clock supplies the time. The list has 8 header bytes and 14
    // digits, 22 in all, and its length field holds 0014h, 20, because it leaves out its own two
    // bytes.
    dev->SendDvdTimeStamp();
    EXPECT_EQ(d.log().last().dataOut,
              QByteArray::fromHex("0014000000000000") + QByteArray("20260102030506"));
    // A time passed in replaces the clock. mid(8) skips the header, which the check above already
    // covers.
    dev->SendDvdTimeStamp(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(d.log().last().dataOut.mid(8), QByteArray("19991231235958"));
}

// The profile decides when the drive has GET CONFIGURATION. Without it the answer comes from the
// ATIP disc type, then from disc information, then from the drive merely being ready, and
// MediaUnknown is left when none of these helps.
TEST_F(MmcTest, MediaKindFromProfileAndItsFallbacks)
{
    // Takes the configuration by value, so it can be changed and returned without touching the
    // caller's.
    auto without = [](SimDriveConfig c = {}) {
        c.hasGetConfiguration = false;
        return c;
    };
    // Sense key 5 with code 20h is the standard answer for an unsupported command, here for READ
    // DISC INFORMATION.
    SimFault noDiscInfo;
    noDiscInfo.opcode = 0x51;
    // Large enough to refuse every attempt of the row, however often the command is repeated.
    noDiscInfo.times = 1000;
    noDiscInfo.kind = SimFaultKind::Sense;
    noDiscInfo.key = 5;
    noDiscInfo.asc = 0x20;
    // The medium stays a CD-R in its row, yet MediaCdRom is expected: the kind follows the ATIP
    // byte the drive reports.
    SimDriveConfig atipZero = without();
    atipZero.atipDiscType = 0x00;
    struct Row {
        const char *what;
        SimDriveConfig config;
        SimMedium medium;
        bool noDiscInformation;
        std::uint16_t kind;
    };
    // The fallbacks are coarser than the profile. Disc information only tells erasable from not
    // erasable, so without a profile a DVD+RW counts as MediaCdRw and a DVD-R as MediaCdR.
    const Row rows[] = {
        {"CD-R profile", {}, SimMedium::CdR, false, MediaCdR},
        {"restricted DVD-RW profile", {}, SimMedium::DvdRwRestricted, false, MediaDvdRwRestricted},
        {"sequential DVD-RW profile", {}, SimMedium::DvdRwSequential, false, MediaDvdRwSequential},
        {"DVD+R DL profile", {}, SimMedium::DvdPlusRDl, false, MediaDvdPlusRDl},
        {"DVD-RAM profile", {}, SimMedium::DvdRam, false, MediaDvdRam},
        {"ATIP 80h", without(), SimMedium::CdR, false, MediaCdR},
        {"ATIP C0h", without(), SimMedium::CdRw, false, MediaCdRw},
        {"ATIP 00h", atipZero, SimMedium::CdR, false, MediaCdRom},
        {"erasable disc information", without(), SimMedium::DvdPlusRw, false, MediaCdRw},
        {"disc information", without(), SimMedium::DvdR, false, MediaCdR},
        {"only a ready drive", without(), SimMedium::DvdR, true, MediaCdRom},
        {"nothing answers", without(), SimMedium::None, false, MediaUnknown},
        {"empty drive with a profile of none", {}, SimMedium::None, false, MediaUnknown},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh start for the row, so the drive, faults and kind of the row before have no
        // influence.
        reset();
        SimulatedDrive &d = selected(r.config, r.medium);
        if (r.noDiscInformation)
            d.addFault(noDiscInfo);
        EXPECT_EQ(dev->GetMediaKind(), r.kind);
    }
}

TEST_F(MmcTest, MediaKindNamesAndProfiles)
{
    // The index is the media kind. Kinds 7, 8 and 9 share the name DVD-RW, so a name cannot be
    // turned back into a kind.
    const char *names[16] = {"UNKNOWN", "CD-ROM",   "CD-R",     "CD-RW",  "DVD-ROM", "DVD-R",
                             "DVD-RAM", "DVD-RW",   "DVD-RW",   "DVD-RW", "DVD+RW",  "DVD+R",
                             "DVD+R DL", "DDCD-ROM", "DDCD-R", "DDCD-RW"};
    for (int k = 0; k < 16; ++k)
        EXPECT_STREQ(MediaKindNames[size_t(k)], names[k]) << k;
    // Pairs of profile and kind. The last seven give 0, unknown, and show that profiles between
    // known ones, such as 15h and 2Ah, are not rounded to a neighbour. No profile here leads to
    // kind 7.
    const std::pair<std::uint16_t, std::uint16_t> profiles[] = {
        {0x08, 1},  {0x09, 2},  {0x0A, 3},  {0x10, 4},  {0x11, 5},  {0x12, 6},  {0x13, 8},
        {0x14, 9},  {0x1A, 10}, {0x1B, 11}, {0x2B, 12}, {0x20, 13}, {0x21, 14}, {0x22, 15},
        {0x00, 0},  {0x02, 0},  {0x15, 0},  {0x16, 0},  {0x2A, 0},  {0x40, 0},  {0xFFFF, 0}};
    for (const auto &[profile, kind] : profiles)
        EXPECT_EQ(mediaKindOfProfile(profile), kind) << profile;
    for (std::uint16_t k = 0; k < 16; ++k)
        EXPECT_EQ(isCdKind(k), k >= 1 && k <= 3) << k;
}

TEST_F(MmcTest, CapabilitiesWhereverThePageStarts)
{
    // Offset 16 is the 8-byte header plus an 8-byte block descriptor, 8 is the header alone, and 7
    // puts the page one byte early. The results below must be the same for all three.
    for (int at : {16, 8, 7}) {
        SCOPED_TRACE(at);
        reset();
        SimDriveConfig c;
        c.modePageAt = at;
        selected(c);
        ASSERT_TRUE(dev->ReadCapabilities());
        // CapabilitiesPage begins with the page code itself, so offsets into it count from the
        // start of the page and not of the reply.
        EXPECT_EQ(dev->CapabilitiesPage[0], 0x2A);
        // The full set of the default drive, gathered from the page and from the features. Bit
        // 80000h is not in it.
        EXPECT_EQ(dev->DeviceCapabilities, 0x3F | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800
                                               | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x10000
                                               | 0x20000 | 0x40000 | 0x100000);
        EXPECT_EQ(dev->DeviceMaxWriteSpeed, 11080);
        EXPECT_EQ(dev->DeviceMaxReadSpeed, 8310);
        // capabilitiesWord takes a byte offset in the page and returns the two bytes there as a
        // number in host order: 18 is the highest write speed, 8 the highest read speed, 12 the
        // buffer size in KB.
        EXPECT_EQ(dev->capabilitiesWord(18), 11080);
        EXPECT_EQ(dev->capabilitiesWord(8), 8310);
        EXPECT_EQ(dev->capabilitiesWord(12), 2048);
    }
}

// Each row switches on one source and names the exact mask, so a bit set by mistake fails as
// surely as a missing one.
TEST_F(MmcTest, CapabilityBits)
{
    struct Row {
        const char *what;
        std::uint8_t readBits, writeBits, byte4;
        // Feature number and the data byte the drive reports for it. Bit 0 of that byte decides
        // about writing: 46h has it clear and gives the read bits only, 01h adds the write bits.
        std::map<std::uint16_t, std::uint8_t> features;
        bool page30;
        std::uint32_t caps;
    };
    // Two sources lead to 100000h: bit 80h of byte 4 and the presence of page 30h. Some single
    // bits of the drive set two capabilities, as reading DVD-R gives 10h and 20h.
    const Row rows[] = {
        {"nothing", 0, 0, 0, {}, false, 0},
        {"reads CD-R", 0x01, 0, 0, {}, false, 0x1},
        {"reads CD-RW", 0x02, 0, 0, {}, false, 0x2},
        {"reads method 2", 0x04, 0, 0, {}, false, 0x4},
        {"reads DVD-ROM", 0x08, 0, 0, {}, false, 0x8},
        {"reads DVD-R", 0x10, 0, 0, {}, false, 0x10 | 0x20},
        {"reads DVD-RAM", 0x20, 0, 0, {}, false, 0x40},
        {"writes CD-R", 0, 0x01, 0, {}, false, 0x400},
        {"writes CD-RW", 0, 0x02, 0, {}, false, 0x800},
        {"test write", 0, 0x04, 0, {}, false, 0x1000},
        {"writes DVD-R", 0, 0x10, 0, {}, false, 0x2000 | 0x4000},
        {"writes DVD-RAM", 0, 0x20, 0, {}, false, 0x8000},
        {"underrun protection", 0, 0, 0x80, {}, false, 0x100000},
        {"vendor page 30h", 0, 0, 0, {}, true, 0x100000},
        {"DVD+RW feature", 0, 0, 0, {{0x2A, 0}}, false, 0x80 | 0x200},
        {"DVD+RW feature writable", 0, 0, 0, {{0x2A, 1}}, false, 0x80 | 0x200 | 0x10000 | 0x40000},
        {"DVD+R DL feature", 0, 0, 0, {{0x3B, 0}}, false, 0x100},
        {"DVD+R DL feature writable", 0, 0, 0, {{0x3B, 1}}, false, 0x100 | 0x20000},
        {"DVD-R feature", 0, 0, 0, {{0x2F, 0x46}}, false, 0x10 | 0x20},
        {"DVD-R feature writable", 0, 0, 0, {{0x2F, 1}}, false, 0x10 | 0x20 | 0x2000 | 0x4000},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        reset();
        SimDriveConfig c;
        // All five settings are overwritten, since the defaults of the simulated drive would bring
        // in capabilities the row does not name.
        c.readBits = r.readBits;
        c.writeBits = r.writeBits;
        c.byte4 = r.byte4;
        c.features = r.features;
        c.hasVendorPage30 = r.page30;
        selected(c);
        EXPECT_TRUE(dev->ReadCapabilities());
        EXPECT_EQ(dev->DeviceCapabilities, r.caps);
    }
}

TEST_F(MmcTest, CapabilitySpeedsAndForeignFeatureReplies)
{
    // With neither a maximum nor a list of write speeds, 1385 is used. It also goes into the page
    // at offset 20, so later readers of the page do not meet a zero.
    SimDriveConfig zero;
    zero.maxWriteSpeed = 0;
    zero.writeSpeeds = {};
    selected(zero);
    ASSERT_TRUE(dev->ReadCapabilities());
    EXPECT_EQ(dev->DeviceMaxWriteSpeed, 1385);
    EXPECT_EQ(dev->capabilitiesWord(20), 1385);
    EXPECT_EQ(dev->GetMaxWriteSpeed(), 1385);

    // A drive that answers a one-feature request with another feature.
    reset();
    // The page bits are all zero, so any capability could only come from a feature reply. The mask
    // stays 0 only if the feature number in the reply is compared with the one asked for.
    SimDriveConfig foreign;
    foreign.readBits = 0;
    foreign.writeBits = 0;
    foreign.byte4 = 0;
    foreign.configurationIgnoresFeature = true;
    selected(foreign);
    ASSERT_TRUE(dev->ReadCapabilities());
    EXPECT_EQ(dev->DeviceCapabilities, 0u);

    // When the current values cannot be read, the first part stays.
    reset();
    SimulatedDrive &d = selected();
    SimFault second;
    second.opcode = 0x5A;
    // Counts on from the MODE SENSE commands sent while selecting: the next one succeeds and the
    // one after it fails, which is the read of the current values.
    second.nth = d.countOf(0x5A) + 2;
    second.kind = SimFaultKind::Sense;
    second.key = 5;
    second.asc = 0x24;
    d.addFault(second);
    // False does not mean that nothing was stored: the capabilities and the maximum speed from the
    // first read remain usable.
    EXPECT_FALSE(dev->ReadCapabilities());
    EXPECT_EQ(dev->DeviceCapabilities & 0x100000, 0x100000u);
    EXPECT_EQ(dev->DeviceMaxWriteSpeed, 11080);
    EXPECT_EQ(dev->GetMaxReadSpeed(), 8310);
}

TEST_F(MmcTest, SpeedGettersAndTheWriteSpeedSetter)
{
    SimulatedDrive &d = selected();
    // Only stored here; it reaches the drive as the read half of the next SET CD SPEED.
    dev->ReadSpeed = 4155;
    dev->SetWriteSpeed(2770);
    EXPECT_EQ(dev->WriteSpeed(), 2770);
    // Both speeds travel together: 4155 is 103Bh and 2770 is 0AD2h.
    EXPECT_EQ(lastCdb(d).toHex(), QByteArray("bb00103b0ad2000000000000"));
    EXPECT_EQ(d.currentWriteSpeed(), 2770);
    EXPECT_EQ(dev->GetCurrentWriteSpeed(), 2770);
    EXPECT_EQ(dev->GetMaxWriteSpeed(), 11080);
    EXPECT_EQ(dev->GetMaxReadSpeed(), 8310);
    SimFault broken;
    broken.opcode = 0x5A;
    broken.times = 1000;
    broken.kind = SimFaultKind::Sense;
    broken.key = 5;
    broken.asc = 0x24;
    d.addFault(broken);
    // When the page cannot be read the getters return 0 and not the value they gave a moment ago,
    // so callers have to expect 0.
    EXPECT_EQ(dev->GetCurrentWriteSpeed(), 0);
    EXPECT_EQ(dev->GetMaxWriteSpeed(), 0);
}

// Compares the complete page sent for each media kind and switch, so bytes that should stay as the
// drive reported them are checked along with the changed ones.
TEST_F(MmcTest, WriteParametersPageByKind)
{
    SimDriveConfig noTest;
    // The usual 37h without bit 04h, the test-write ability.
    noTest.writeBits = 0x33;
    SimDriveConfig noUnderrun;
    noUnderrun.byte4 = 0;
    const SimDriveConfig plain;
    // Switches: T test write, U underrun, F finalize, O open DL, L link size.
    struct Row {
        const char *what;
        std::uint16_t kind;
        const char *switches;
        const SimDriveConfig *config;
        // Expected bytes 2, 3, 5 and 6 of the page. In byte 2 the low four bits are the write
        // type, 10h is test write, 20h link size valid and 40h underrun protection; the top two
        // bits of byte 3 keep the disc open for more sessions.
        std::uint8_t b2, b3, b5, b6;
        std::uint32_t packet;
    };
    std::vector<Row> rows;
    for (std::uint16_t k : {1, 2, 3, 4, 13, 14, 15})
        rows.push_back({"CD and other kinds", k, "", &plain, 0x01, 0xC4, 0, 0, 0});
    // The switches show as bits: U turns 01h into 41h and 22h into 62h, T turns 20h into 30h, and
    // F turns C4h into 04h. T and U are dropped when the drive lacks the ability, and T has no
    // effect on restricted DVD-RW. A CD test write also clears the C0h bits, and DVD+R DL has them
    // only with O.
    const Row more[] = {
        {"DVD-RW", 7, "", &plain, 0x01, 0xE4, 0, 0, 0},
        {"DVD-R", 5, "", &plain, 0x20, 0xE5, 0x10, 0, 16},
        {"restricted DVD-RW", 8, "", &plain, 0x20, 0xC5, 0x10, 0, 0},
        {"sequential DVD-RW", 9, "", &plain, 0x20, 0xC5, 0x10, 0, 0},
        {"DVD+RW", 10, "", &plain, 0x22, 0x04, 0x10, 0, 0},
        {"DVD+R", 11, "", &plain, 0x22, 0xC4, 0, 0, 16},
        {"DVD+R DL", 12, "", &plain, 0x22, 0x04, 0, 0, 0},
        {"DVD+R DL open", 12, "O", &plain, 0x22, 0xC4, 0, 0, 0},
        {"CD test write", 2, "T", &plain, 0x11, 0x04, 0, 0, 0},
        {"CD test write without the ability", 2, "T", &noTest, 0x01, 0x04, 0, 0, 0},
        {"CD finalized", 2, "F", &plain, 0x01, 0x04, 0, 0, 0},
        {"CD underrun", 2, "U", &plain, 0x41, 0xC4, 0, 0, 0},
        {"CD underrun without protection", 2, "U", &noUnderrun, 0x01, 0xC4, 0, 0, 0},
        {"DVD+RW underrun", 10, "U", &plain, 0x62, 0x04, 0x10, 0, 0},
        {"DVD+R DL underrun", 12, "U", &plain, 0x62, 0x04, 0, 0, 0},
        {"DVD-R test write", 5, "T", &plain, 0x30, 0xE5, 0x10, 0, 16},
        {"restricted DVD-RW test write", 8, "T", &plain, 0x20, 0xC5, 0x10, 0, 0},
        {"sequential DVD-RW test write", 9, "T", &plain, 0x30, 0xC5, 0x10, 0, 0},
        {"link size valid", 1, "L", &plain, 0x21, 0xC4, 0, 0, 0},
        {"link size valid on DVD-RW", 7, "L", &plain, 0x21, 0xE4, 0, 0, 0},
    };
    rows.insert(rows.end(), std::begin(more), std::end(more));

    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.what) + " kind " + std::to_string(r.kind));
        reset();
        SimulatedDrive &d = selected(*r.config);
        // Must come before SetWriteParameters, which looks at the capabilities to decide whether
        // test write and underrun protection may be switched on.
        ASSERT_TRUE(dev->ReadCapabilities());
        const QByteArray on(r.switches);
        // These two are fields of the device and not arguments, so they have to be set before the
        // call.
        dev->FinalizeDisc = on.contains('F');
        dev->ForceLinkSizeValid = on.contains('L');
        dev->SetWriteParameters(on.contains('T'), on.contains('U'), r.kind, on.contains('O'));
        // The drive's page as the probe left it, with the changes of the kind.
        QByteArray page(52, '\0');
        // Page code 5 and a length of 32h, 50 bytes, which with these two bytes makes the 52 of
        // the array.
        page[0] = 0x05;
        page[1] = 0x32;
        page[2] = char(r.b2);
        page[3] = char(r.b3);
        page[4] = 0x08;
        page[5] = char(r.b5);
        page[6] = char(r.b6);
        // The packet size goes high byte first; each cast keeps the low eight bits, so 16 becomes
        // 00 00 00 10.
        page[10] = char(r.packet >> 24);
        page[11] = char(r.packet >> 16);
        page[12] = char(r.packet >> 8);
        page[13] = char(r.packet);
        page[14] = 0x00;
        page[15] = char(0x96);
        // Eight zero bytes of mode header precede the page. 8 + 52 is 60, the 3Ch in the length
        // field of the command.
        EXPECT_EQ(lastModeSelect(d).toHex(), (QByteArray(8, '\0') + page).toHex());
        EXPECT_EQ(lastCdb(d).toHex(), QByteArray("55100000000000003c00"));
    }
}

// DVD-RAM counts as success without any command, even with test write and underrun protection
// asked for, so callers need no special case for it.
TEST_F(MmcTest, WriteParametersForDvdRamSendNothing)
{
    SimulatedDrive &d = selected({}, SimMedium::DvdRam);
    const int before = int(d.log().size());
    EXPECT_TRUE(dev->SetWriteParameters(true, true, MediaDvdRam, false));
    EXPECT_EQ(d.log().size(), before);
}

TEST_F(MmcTest, TestWriteOfASequentialDvdRwStaysATestOnTheDrive)
{
    SimulatedDrive &d = selected({}, SimMedium::DvdRwSequential);
    ASSERT_TRUE(dev->ReadCapabilities());
    // The kind is taken from the disc and not written as a constant, so detection, page and drive
    // are tested as one path.
    ASSERT_TRUE(dev->SetWriteParameters(true, false, dev->GetMediaKind(), false));
    QByteArray block(2048, 'x');
    // The write itself must succeed; only the count of stored sectors shows that the drive treated
    // it as a test.
    ASSERT_TRUE(dev->Write10(0, 1, 0x50, 2048, block.constData()));
    EXPECT_EQ(d.storedSectors(), 0u) << "a test write stores nothing";
}

TEST_F(MmcTest, CanTestWriteNeedsTheAbilityAndAFittingDisc)
{
    // 37h has the test-write bit 04h, 33h does not; with the second no kind may pass.
    for (std::uint8_t writeBits : {std::uint8_t(0x37), std::uint8_t(0x33)}) {
        reset();
        SimDriveConfig c;
        c.writeBits = writeBits;
        selected(c);
        ASSERT_TRUE(dev->ReadCapabilities());
        for (std::uint16_t k = 0; k < 16; ++k) {
            // CD-R, CD-RW, DVD-R and sequential DVD-RW. Restricted DVD-RW, kind 8, is left out, in
            // line with the write-parameters page, which ignores the test switch for it.
            const bool fits = k == 2 || k == 3 || k == 5 || k == 9;
            EXPECT_EQ(dev->CanTestWrite(k), fits && (writeBits & 0x04)) << k << " " << int(writeBits);
        }
    }
}

TEST_F(MmcTest, WriteTypeProbe)
{
    struct Row {
        const char *what;
        SimDriveConfig config;
        SimMedium medium;
        std::uint8_t types;
    };
    SimDriveConfig tao;
    // The drive's mask is indexed by the write type number, so bit 1 is track at once. WriteTypes
    // has its own order, in which the same type is 4.
    tao.writeTypes = 1 << 1;
    SimDriveConfig descriptor;
    descriptor.modePageAt = 16;
    const Row rows[] = {
        {"all three on a CD-R", {}, SimMedium::CdR, 7},
        {"track at once only", tao, SimMedium::CdR, 4},
        {"with a block descriptor", descriptor, SimMedium::CdR, 7},
        {"none on a pressed disc", {}, SimMedium::CdRom, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        reset();
        SimulatedDrive &d = selected(r.config, r.medium);
        // Nothing has called the probe by hand: it has already run as part of selecting the drive.
        EXPECT_EQ(dev->WriteTypes, r.types);
        // Each probe sent the page it read with its write type.
        const QList<SimLogEntry> log = d.log();
        QList<QByteArray> selects;
        for (const SimLogEntry &e : log)
            if (e.opcode() == 0x55)
                selects << e.dataOut;
        // Three attempts are made whatever the drive answers, so a refused type does not end the
        // probe.
        ASSERT_EQ(selects.size(), 3);
        // Write type and data block type in the order they are tried: raw (3) with block type 1,
        // then session at once (2) and track at once (1) with block type 0.
        const std::uint8_t types[3][2] = {{3, 1}, {2, 0}, {1, 0}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(selects[i].size(), 60);
            // The header is sent as zeros and the page follows it directly, also in the row where
            // the drive put a block descriptor between them.
            EXPECT_EQ(selects[i].left(8), QByteArray(8, '\0'));
            EXPECT_EQ(std::uint8_t(selects[i][8 + 2]), types[i][0]);
            EXPECT_EQ(std::uint8_t(selects[i][8 + 3]), 0);
            EXPECT_EQ(std::uint8_t(selects[i][8 + 4]), types[i][1]);
            // These bytes come from the drive's own page and show that the probe changes a copy of
            // the reply instead of building a page from zeros.
            EXPECT_EQ(selects[i].mid(8 + 14, 2).toHex(), QByteArray("0096"));
        }
    }
}

TEST_F(MmcTest, WriteTypeProbeNeverSendsPastTheReply)
{
    // A page longer than the usual 54 bytes is sent whole and no further.
    SimDriveConfig longPage;
    // 36h is 54 bytes behind the two leading ones, so 56 for the page and 64 with the header.
    longPage.page05Length = 0x36;
    SimulatedDrive &d = selected(longPage);
    EXPECT_EQ(dev->WriteTypes, 7);
    for (const SimLogEntry &e : d.log())
        if (e.opcode() == 0x55) {
            EXPECT_EQ(e.length, 8u + 0x36 + 2);
            EXPECT_EQ(std::uint8_t(e.cdb[8]), 8 + 0x36 + 2);
            EXPECT_EQ(std::uint8_t(e.dataOut[8 + 1]), 0x36);
        }

    // A reply cut short: only what arrived goes back.
    reset();
    SimulatedDrive &s = selected();
    // Set after selecting, which probed with full replies; the probe is therefore called again
    // below.
    s.setShortReply(0x5A, 8 + 40);
    dev->ProbeWriteTypes();
    const SimLogEntry last = s.log().last();
    ASSERT_EQ(last.opcode(), 0x55);
    EXPECT_EQ(last.length, 48u);
    // The length byte is adjusted to what is sent: 40 bytes of page arrived, less the two leading
    // ones gives 38. The drive's original value would promise bytes that are not there.
    EXPECT_EQ(std::uint8_t(last.dataOut[8 + 1]), 38);
    EXPECT_EQ(dev->WriteTypes, 0) << "the drive refuses a page that short";
}

TEST_F(MmcTest, BufferCapacity)
{
    SimulatedDrive &d = selected();
    std::uint32_t buffer = 0, blank = 0;
    ASSERT_TRUE(dev->ReadBufferCapacity(buffer, blank));
    EXPECT_EQ(buffer, 2u * 1024 * 1024);
    EXPECT_EQ(blank, 2u * 1024 * 1024);
    EXPECT_EQ(dev->DeviceBufferSize, buffer);
    EXPECT_EQ(dev->DeviceFreeBufferSize, blank);
    SimFault f;
    f.opcode = 0x5C;
    f.kind = SimFaultKind::Busy;
    // One past the count so far, so the very next READ BUFFER CAPACITY is the one answered with
    // busy.
    f.nth = d.countOf(0x5C) + 1;
    d.addFault(f);
    EXPECT_FALSE(dev->ReadBufferCapacity(buffer, blank));
    // The 2 MB of the first call must not survive a failure, or a caller would take the buffer for
    // empty while the drive is busy.
    EXPECT_EQ(dev->DeviceFreeBufferSize, 0u);
    EXPECT_TRUE(dev->TargetBusy);
}

TEST_F(MmcTest, DiscInformationSessionsAndErasable)
{
    // Deletes the directory when it goes out of scope, so it is declared ahead of the rows that
    // load the image from it.
    QTemporaryDir dir;
    const QString iso = dir.filePath("one.iso");
    {
        // The inner block closes the file, and with it flushes the data, before a drive opens the
        // image.
        QFile f(iso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048 * 20, 'i'));
    }
    struct Row {
        const char *what;
        // Returns void because ASSERT_TRUE, used in one of the rows, compiles only in a function
        // without a result. It leaves the lambda alone, not the test.
        std::function<void(SimulatedDrive &)> disc;
        // Completed sessions only: a blank disc has 0, and the empty open session behind a closed
        // one is not counted.
        int sessions;
        bool erasable;
    };
    const Row rows[] = {
        {"blank CD-R", [](SimulatedDrive &d) { d.insertBlank(SimMedium::CdR); }, 0, false},
        {"blank CD-RW", [](SimulatedDrive &d) { d.insertBlank(SimMedium::CdRw); }, 0, true},
        {"one session and an empty open one",
         [&](SimulatedDrive &d) { ASSERT_TRUE(d.loadIsoAsClosedSession(iso)); }, 1, false},
        {"pressed DVD", [](SimulatedDrive &d) { d.insertBlank(SimMedium::DvdRom); }, 1, false},
        {"DVD+RW", [](SimulatedDrive &d) { d.insertBlank(SimMedium::DvdPlusRw); }, 1, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        reset();
        SimulatedDrive &d = selected();
        r.disc(d);
        EXPECT_EQ(dev->IsErasable(), r.erasable);
        // The length field of the reply in host order. It leaves out its own two bytes, so 32
        // stands for 34 bytes.
        EXPECT_EQ(dev->discInfoLength(), 32);
        EXPECT_EQ(dev->SessionCount(), r.sessions);
    }

    // Without disc information the kind decides.
    for (SimMedium m : {SimMedium::DvdRam, SimMedium::CdRw}) {
        reset();
        SimulatedDrive &d = selected({}, m);
        SimFault f;
        f.opcode = 0x51;
        f.times = 1000;
        f.kind = SimFaultKind::Sense;
        f.key = 5;
        f.asc = 0x20;
        d.addFault(f);
        EXPECT_EQ(dev->IsErasable(), m == SimMedium::DvdRam);
        EXPECT_EQ(dev->CurrentMediaKind, m == SimMedium::DvdRam ? MediaDvdRam : MediaCdRw);
    }
}

TEST_F(MmcTest, TrackInformationInHostOrder)
{
    selected();
    ASSERT_TRUE(dev->ReadTrackInformation(1));
    std::uint16_t length;
    // The length is read straight from the buffer without swapping, which proves that TrackInfo
    // itself was converted and not just the value returned by trackInfoField. memcpy avoids any
    // demand on alignment.
    std::memcpy(&length, dev->TrackInfo.data(), 2);
    EXPECT_EQ(length, 46);
    EXPECT_EQ(dev->trackInfoField(8), 0u);                // start
    EXPECT_EQ(dev->trackInfoField(12), 0u);               // next writable address
    // Free blocks and track size are equal because nothing has been written and the next writable
    // address is the start of the track.
    EXPECT_EQ(dev->trackInfoField(16), 359849u);          // free blocks
    EXPECT_EQ(dev->trackInfoField(24), 359849u);          // track size
}

// Each buffer is filled by a full reply and then by a short one. Bytes behind the short reply must
// be zero, or old data would be taken for part of the new answer.
TEST_F(MmcTest, AShortReplyLeavesNothingOfTheLongOneBefore)
{
    struct Row {
        const char *what;
        std::uint8_t opcode;
        // Number of bytes the drive delivers the second time. It has to be smaller than the
        // buffer, as the search for old bytes starts there.
        std::uint32_t shortLength;
        std::function<bool(TMySCSIDevice &)> call;
        // Returns the buffer the call writes to, as a view and not a copy.
        std::function<std::span<const std::uint8_t>(TMySCSIDevice &)> field;
    };
    const Row rows[] = {
        {"disc information", 0x51, 4, [](TMySCSIDevice &v) { return v.ReadDiscInfo(); },
         [](TMySCSIDevice &v) { return std::span<const std::uint8_t>(v.DiscInfo); }},
        {"track information", 0x52, 8,
         [](TMySCSIDevice &v) { return v.ReadTrackInformation(1); },
         [](TMySCSIDevice &v) { return std::span<const std::uint8_t>(v.TrackInfo); }},
        {"configuration", 0x46, 8,
         [](TMySCSIDevice &v) {
             // The call has to succeed, so the buffer may not grow past 255 bytes, the largest
             // length GetConfiguration accepts.
             return v.GetConfiguration(0, 0, std::uint32_t(v.ConfigurationBuffer.size()),
                                       v.ConfigurationBuffer.data());
         },
         [](TMySCSIDevice &v) { return std::span<const std::uint8_t>(v.ConfigurationBuffer); }},
        {"mode sense", 0x5A, 8 + 4,
         [](TMySCSIDevice &v) {
             // MODE SENSE takes lengths above 255, unlike the wrappers that refuse 256.
             return v.ModeSense10(0x05, modeReply, 512, 511, false);
         },
         [](TMySCSIDevice &) { return std::span<const std::uint8_t>(modeReply); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        reset();
        SimulatedDrive &d = selected();
        ASSERT_TRUE(r.call(*dev));
        const std::span<const std::uint8_t> reply = r.field(*dev);
        // A real copy is needed, since the second call overwrites the memory the span points to.
        const std::vector<std::uint8_t> full(reply.begin(), reply.end());
        // Guards the test itself: were the long reply zero behind the short length, the loop below
        // would pass without any clearing.
        ASSERT_TRUE(std::any_of(full.begin() + r.shortLength, full.end(),
                                [](std::uint8_t b) { return b != 0; }))
            << "the long reply must reach past the short one";
        d.setShortReply(r.opcode, r.shortLength);
        // The result is ignored on purpose: what counts is the content of the buffer, whether or
        // not a short reply is reported as success.
        r.call(*dev);
        const std::span<const std::uint8_t> after = r.field(*dev);
        for (std::size_t i = r.shortLength; i < after.size(); ++i)
            ASSERT_EQ(after[i], 0) << "byte " << i;
    }
}

TEST_F(MmcTest, ModeSenseClearsNoMoreThanItsDestination)
{
    selected();
    // 128 bytes of destination and one guard byte. The EEh filling tells a cleared byte from one
    // that was not touched.
    std::array<std::uint8_t, 129> area;
    area.fill(0xEE);
    SimFault refused;
    refused.opcode = 0x5A;
    // Hits the next MODE SENSE and only that one, so the second call further down goes through.
    refused.nth = drives.back()->countOf(0x5A) + 1;
    refused.kind = SimFaultKind::Sense;
    refused.key = 5;
    refused.asc = 0x24;
    drives.back()->addFault(refused);
    EXPECT_FALSE(dev->ModeSense10(0x2A, std::span(area).first(128), 128, 128, false));
    EXPECT_EQ(area[0], 0) << "the destination is cleared before the command";
    EXPECT_EQ(area[127], 0);
    EXPECT_EQ(area[128], 0xEE) << "the byte behind it is not";
    // The same call with a real reply: the page code stands right behind the 8-byte header, and
    // the guard byte survives the transfer as it survived the clearing.
    EXPECT_TRUE(dev->ModeSense10(0x2A, std::span(area).first(128), 128, 128, false));
    EXPECT_EQ(area[8], 0x2A);
    EXPECT_EQ(area[128], 0xEE);
}
