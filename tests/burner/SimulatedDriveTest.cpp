// The simulated writer behaves as a strict drive: where it lets data be
// written, what it reports about the disc, when it is busy, and the faults
// it replays. Later burner tests rely on all of it.
#include "SimulatedDrive.h"
#include "VirtualBurnerClock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace burner;

namespace {

// One command's outcome with the bytes it returned. run() fills `data` for commands that read and
// leaves it empty otherwise, so byte() and be32() may be used only after an In command that
// returned enough bytes.
struct Answer {
    ScsiOutcome o;
    QByteArray data;
    bool good() const { return o.error == 0 && o.hostStatus == 0 && o.scsiStatus == 0; }
    // "k/asc/ascq" of a CHECK CONDITION, "good", "busy" or "host N".
    std::string sense() const
    {
        if (good())
            return "good";
        // The transport's failure is looked at before the drive's status, because a command that
        // failed on the way carries no sense data to print; the reset in FaultScript has a
        // senseLength of 0.
        if (o.hostStatus)
            return "host " + std::to_string(o.hostStatus);
        if (o.scsiStatus == 8)
            return "busy";
        // Fixed-format sense data holds the key in the low four bits of byte 2, the additional
        // code in byte 12 and its qualifier in byte 13. Key 5 with 0x21 and 0x02 prints as
        // "5/21/02", so the tests can compare plain strings.
        char s[16];
        std::snprintf(s, sizeof s, "%X/%02X/%02X", o.sense[2] & 0x0F, o.sense[12], o.sense[13]);
        return s;
    }
    std::uint32_t be32(int at) const
    {
        // SCSI replies are big-endian. The bytes are read as unsigned, since a plain char of 0x80
        // or more could be negative and spoil the sum. The bytes 00 00 2C A8 give 11432. The
        // caller must make sure that at + 3 lies within `data`.
        const auto *p = reinterpret_cast<const std::uint8_t *>(data.constData()) + at;
        return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    }
    std::uint8_t byte(int at) const { return std::uint8_t(data.at(at)); }
};

class SimTest : public ::testing::Test {
public:
    // Declared before the drive, which is built on it: members are constructed in this order and
    // destroyed in the reverse one, so the drive has its clock for its whole life.
    VirtualBurnerClock clock;
    SimulatedDrive drive{clock};

    // Sends one command and gathers its answer. The length of `cdb` is passed on as the command
    // length, so a test can send a command of the wrong size on purpose. `inLength` is the size of
    // the receiving buffer and is independent of the allocation length inside the CDB.
    Answer run(std::vector<std::uint8_t> cdb, ScsiDirection dir = ScsiDirection::None,
               QByteArray out = {}, std::uint32_t inLength = 0, std::uint32_t timeout = 120000)
    {
        Answer a;
        if (dir == ScsiDirection::In) {
            a.data = QByteArray(int(inLength), '\0');
            a.o = drive.execute(cdb.data(), int(cdb.size()), dir, a.data.data(), inLength, timeout);
            // The residue is the part of the buffer the drive left unfilled, so what stays is
            // exactly the reply: a 96-byte buffer with a residue of 60 leaves 36 bytes.
            a.data.truncate(int(inLength) - a.o.residue);
        } else {
            a.o = drive.execute(cdb.data(), int(cdb.size()), dir, out.data(),
                                std::uint32_t(out.size()), timeout);
        }
        return a;
    }
    Answer testUnitReady() { return run({0, 0, 0, 0, 0, 0}); }
    Answer modeSelect05(std::uint8_t writeType, std::uint8_t multisession = 0,
                        std::uint8_t blockType = 8)
    {
        // An 8-byte mode parameter header followed by page 05h: two bytes of page header and 0x32
        // = 50 bytes of content make 52. The total of 60 is also the parameter list length in the
        // CDB, and the two must agree.
        QByteArray list(8 + 52, '\0');
        list[8] = 0x05;
        list[9] = 0x32;
        // The low four bits are the write type, and bit 0x10 asks for a test write, so 0x11 is a
        // track at once test. Callers pass both in one byte.
        list[10] = char(writeType);
        // The top two bits say whether another session may follow, and the low ones mark a data
        // track. A multisession value of 3 gives 0xC4, and 0 gives 0x04.
        list[11] = char(multisession << 6 | 0x04);
        list[12] = char(blockType);
        list[23] = char(150);
        return run({0x55, 0x10, 0, 0, 0, 0, 0, 0, 60, 0}, ScsiDirection::Out, list);
    }
    Answer write10(std::uint32_t lba, std::uint16_t blocks, char fill = 'x')
    {
        return write10(lba, QByteArray(blocks * 2048, fill));
    }
    Answer write10(std::uint32_t lba, const QByteArray &data)
    {
        // The block count in the CDB is derived from the data, so the two cannot disagree. The
        // size must be a multiple of 2048, because a remainder would be sent without being
        // counted.
        const std::uint16_t blocks = std::uint16_t(data.size() / 2048);
        return run({0x2A, 0, std::uint8_t(lba >> 24), std::uint8_t(lba >> 16), std::uint8_t(lba >> 8),
                    std::uint8_t(lba), 0, std::uint8_t(blocks >> 8), std::uint8_t(blocks), 0},
                   ScsiDirection::Out, data);
    }
    Answer read10(std::uint32_t lba, std::uint16_t blocks)
    {
        return run({0x28, 0, std::uint8_t(lba >> 24), std::uint8_t(lba >> 16), std::uint8_t(lba >> 8),
                    std::uint8_t(lba), 0, std::uint8_t(blocks >> 8), std::uint8_t(blocks), 0},
                   ScsiDirection::In, {}, blocks * 2048u);
    }
    Answer discInfo() { return run({0x51, 0, 0, 0, 0, 0, 0, 0, 56, 0}, ScsiDirection::In, {}, 56); }
    Answer trackInfo(std::uint8_t track)
    {
        // Address type 1 makes the last argument a track number. Number 0xFF stands for the open
        // track, whichever that is.
        return run({0x52, 1, 0, 0, 0, track, 0, 0, 40, 0}, ScsiDirection::In, {}, 40);
    }
    Answer close(std::uint8_t function, bool immediate = false)
    {
        // Function 1 closes a track and has to name one; 0xFF names the open track. The session
        // and finalising functions go with track 0. With `immediate` the command returns at once
        // and the drive works on in the background.
        return run({0x5B, std::uint8_t(immediate ? 1 : 0), function, 0, 0,
                    std::uint8_t(function == 1 ? 0xFF : 0), 0, 0, 0, 0});
    }
    Answer requestSense() { return run({0x03, 0, 0, 0, 18, 0}, ScsiDirection::In, {}, 18); }
    Answer bufferCapacity() { return run({0x5C, 0, 0, 0, 0, 0, 0, 0, 12, 0}, ScsiDirection::In, {}, 12); }
};

} // namespace

TEST_F(SimTest, CdRWritesOnlyAtTheNextWritableAddress)
{
    // The second argument is the size of the disc in sectors, kept small here so that the end of
    // the disc is reached with a few writes.
    drive.insertBlank(SimMedium::CdR, 64);
    EXPECT_EQ(write10(0, 16).sense(), "5/2C/00") << "no write parameters sent yet";
    ASSERT_TRUE(modeSelect05(1).good());
    EXPECT_EQ(write10(0, 16).sense(), "good");
    // Both a sector already written and one beyond the next writable address are refused with the
    // same sense. The refusals do not move that address, as the write at 16 then shows.
    EXPECT_EQ(write10(0, 1).sense(), "5/21/02");
    EXPECT_EQ(write10(100, 1).sense(), "5/21/02");
    EXPECT_EQ(write10(16, 16).sense(), "good");
    EXPECT_EQ(drive.nextWritableAddress(), 32u);
    // 32 + 40 = 72 sectors would not fit on 64, so the whole write is refused and nothing of it is
    // kept. The next one, 32 + 32 = 64, ends exactly at the last sector and passes.
    EXPECT_EQ(write10(32, 40).sense(), "5/63/00");
    EXPECT_EQ(write10(32, 32).sense(), "good");
    EXPECT_EQ(read10(20, 1).data, QByteArray(2048, 'x'));
}

TEST_F(SimTest, CloseMovesTheNextWritableAddressAlikeInDiscAndTrackInformation)
{
    drive.insertBlank(SimMedium::CdR);
    Answer blank = discInfo();
    EXPECT_EQ(blank.byte(2) & 0x1F, 0x00) << "empty disc, empty session";
    // Multisession 3 is what keeps the disc open after close(2). With 0 the same close would
    // complete a CD-R, and no second session would exist to ask about.
    ASSERT_TRUE(modeSelect05(1, 3).good());
    ASSERT_TRUE(write10(0, 32).good());
    EXPECT_EQ(discInfo().byte(2) & 0x0F, 0x05) << "incomplete session, incomplete disc";
    ASSERT_TRUE(close(1).good());
    ASSERT_TRUE(close(2).good());

    const Answer di = discInfo();
    EXPECT_EQ(di.byte(2) & 0x03, 1);        // appendable
    EXPECT_EQ((di.byte(2) >> 2) & 0x03, 0); // the new session is empty
    EXPECT_EQ(di.byte(4), 2);               // sessions
    EXPECT_EQ(di.byte(5), 2);               // first track in the last session
    EXPECT_EQ(di.byte(6), 2);               // last track in the last session
    // Between two sessions lie the lead-out of the first (6750 sectors), the lead-in of the next
    // (4500) and its pregap (150), 11400 in all. After 32 written sectors the next address is
    // therefore 11432.
    const std::uint32_t nwa = 32 + 11400;
    // Lead-in of the new session as minutes, seconds, frames.
    const std::uint32_t leadIn = nwa - 4650 + 150;
    // The lead-in starts 4650 sectors before the next address, and disc time runs 150 frames ahead
    // of sector numbers: 11432 - 4650 + 150 = 6932. At 75 frames a second that is 1 minute, 32
    // seconds and 32 frames.
    EXPECT_EQ(di.byte(17), leadIn / 4500);
    EXPECT_EQ(di.byte(18), leadIn / 75 % 60);
    EXPECT_EQ(di.byte(19), leadIn % 75);

    // Track 2 and 0xFF name the same open track here, so both ways of asking have to give the same
    // reply.
    for (std::uint8_t t : {std::uint8_t(2), std::uint8_t(0xFF)}) {
        const Answer ti = trackInfo(t);
        ASSERT_TRUE(ti.good()) << int(t);
        EXPECT_EQ(ti.byte(2), 2);
        EXPECT_EQ(ti.byte(3), 2);
        EXPECT_EQ(ti.be32(8), nwa);
        // Bit 0 of byte 7 says whether bytes 12 to 15 hold a usable address. It is set for the
        // open track and clear for the closed track 1 below.
        EXPECT_EQ(ti.byte(7) & 1, 1) << "next writable address valid";
        EXPECT_EQ(ti.be32(12), nwa);
        // The room left on the default blank counts from the next writable address and not from
        // the last written sector: 359849 - 11432 = 348417 sectors.
        EXPECT_EQ(ti.be32(16), 359849 - nwa);
    }
    const Answer first = trackInfo(1);
    EXPECT_EQ(first.be32(24), 32u);
    EXPECT_EQ(first.be32(28), 31u);
    EXPECT_EQ(first.byte(7) & 1, 0);
    // The address that was next before the session closed now lies in the gap between the
    // sessions, and the drive refuses it.
    EXPECT_EQ(write10(32, 1).sense(), "5/21/02");
    EXPECT_EQ(write10(nwa, 1).sense(), "good");
}

TEST_F(SimTest, CloseWithoutNextSessionFinalisesPerMedium)
{
    // One row per medium: the multisession field sent in the write parameters, the close function,
    // and the disc status expected afterwards, where 1 is appendable and 2 is complete. CD-R and
    // DVD-R follow the page, function 5 completes the CD-RW despite a multisession of 3, and the
    // DVD+R is completed by function 6.
    struct Case {
        SimMedium medium;
        std::uint8_t multisession, function;
        int discStatus;
    } cases[] = {
        {SimMedium::CdR, 0, 2, 2},
        {SimMedium::CdR, 3, 2, 1},
        {SimMedium::CdRw, 3, 5, 2},
        {SimMedium::DvdR, 0, 2, 2},
        {SimMedium::DvdR, 3, 2, 1},
        {SimMedium::DvdPlusR, 0, 2, 1}, // a DVD+R ignores the page
        {SimMedium::DvdPlusR, 3, 6, 2},
    };
    for (const Case &c : cases) {
        drive.insertBlank(c.medium);
        // The CD media are written as track at once (type 1) and the DVD media with type 2, since
        // the drive refuses types that do not suit the disc.
        ASSERT_TRUE(modeSelect05(c.medium == SimMedium::CdR || c.medium == SimMedium::CdRw ? 1 : 2,
                                 c.multisession)
                        .good());
        ASSERT_TRUE(write10(0, 16).good());
        ASSERT_TRUE(close(c.function).good());
        EXPECT_EQ(discInfo().byte(2) & 0x03, c.discStatus) << int(c.medium) << "/" << int(c.function);
        if (c.discStatus == 2) {
            // A complete disc has no open track left, so asking for 0xFF is an error in the CDB.
            EXPECT_EQ(trackInfo(0xFF).sense(), "5/24/00");
        }
    }
}

TEST_F(SimTest, EmptySessionCannotBeClosed)
{
    drive.insertBlank(SimMedium::CdR);
    ASSERT_TRUE(modeSelect05(1, 3).good());
    // The write parameters are in place, so the refusal comes from the empty session alone. Its
    // qualifier of 04 differs from the 5/2C/00 of a write without parameters.
    EXPECT_EQ(close(2).sense(), "5/2C/04");
}

TEST_F(SimTest, DvdPlusRwTakesRandomWrites)
{
    drive.insertBlank(SimMedium::DvdPlusRw, 4096);
    // No write parameters are sent in this test: this medium is written at any address and in any
    // order without them.
    EXPECT_EQ(write10(1000, 2, 'a').sense(), "good");
    EXPECT_EQ(write10(10, 1, 'b').sense(), "good");
    // Overwrites just the first of the two sectors written before. The reads below show 'c' at
    // 1000 and the old 'a' still at 1001.
    EXPECT_EQ(write10(1000, 1, 'c').sense(), "good");
    // The last sector is 4095, so two blocks from there pass the end by one and the write is
    // refused.
    EXPECT_EQ(write10(4095, 2).sense(), "5/21/00");
    EXPECT_EQ(read10(1000, 1).data, QByteArray(2048, 'c'));
    EXPECT_EQ(read10(1001, 1).data, QByteArray(2048, 'a'));
    EXPECT_EQ(read10(10, 1).data, QByteArray(2048, 'b'));
    // A sector that was not written reads as zeros and not as an error.
    EXPECT_EQ(read10(11, 1).data, QByteArray(2048, '\0'));
    const Answer di = discInfo();
    EXPECT_EQ(di.byte(2) & 0x10, 0x10) << "erasable";
    EXPECT_EQ(di.byte(2) & 0x03, 2);
}

TEST_F(SimTest, WriteParametersMustSuitTheMedium)
{
    // Each row is one set of write parameters and the answer to it. Type 3 passes on a CD-R with
    // block type 1 but not with 8, the DVD+R refuses a test write, and the read-only disc refuses
    // parameters that a CD-R takes.
    struct Case {
        SimMedium medium;
        std::uint8_t writeType, blockType;
        bool testWrite;
        const char *answer;
    } cases[] = {
        {SimMedium::CdR, 1, 8, false, "good"},
        {SimMedium::CdR, 3, 1, false, "good"},
        {SimMedium::CdR, 3, 8, false, "5/26/00"},
        {SimMedium::CdR, 1, 8, true, "good"},
        {SimMedium::DvdR, 2, 8, false, "good"},
        {SimMedium::DvdR, 3, 1, false, "5/26/00"},
        {SimMedium::DvdPlusR, 2, 8, true, "5/26/00"},
        {SimMedium::DvdRom, 1, 8, false, "5/26/00"},
        {SimMedium::CdR, 5, 8, false, "5/26/00"},
        {SimMedium::CdR, 1, 0, false, "good"}, // raw 2352-byte blocks on a CD
        {SimMedium::CdR, 2, 0, false, "good"},
        {SimMedium::DvdR, 1, 0, false, "5/26/00"},
    };
    for (const Case &c : cases) {
        drive.insertBlank(c.medium);
        EXPECT_EQ(modeSelect05(std::uint8_t(c.writeType | (c.testWrite ? 0x10 : 0)), 0, c.blockType).sense(),
                  c.answer)
            << int(c.medium) << " " << int(c.writeType);
    }
    // A parameter list shorter than the CDB says.
    drive.insertBlank(SimMedium::CdR);
    // The CDB announces 60 bytes and 40 arrive. The drive compares the lengths and refuses the
    // list with 1A, which tells this apart from a bad value inside a full list.
    EXPECT_EQ(run({0x55, 0x10, 0, 0, 0, 0, 0, 0, 60, 0}, ScsiDirection::Out, QByteArray(40, '\0')).sense(),
              "5/1A/00");
}

TEST(SimDriveConfigTest, ModePageLayoutWriteTypesAndAtip)
{
    VirtualBurnerClock clock;
    // The buffer of 255 bytes is cut down by the residue, so the size of the returned array is the
    // true length of the drive's reply. The size checks below depend on that.
    auto modeSense = [](SimulatedDrive &d, std::uint8_t page) {
        QByteArray reply(255, '\0');
        const std::uint8_t cdb[10] = {0x5A, 0, page, 0, 0, 0, 0, 0, 255, 0};
        const ScsiOutcome o = d.execute(cdb, 10, ScsiDirection::In, reply.data(), 255, 120000);
        reply.truncate(255 - o.residue);
        return reply;
    };
    // Where the page begins, and how long page 05h is.
    for (int at : {7, 8, 16}) {
        // Position 8 is the usual one right behind the header, 16 leaves room for an 8-byte block
        // descriptor, and 7 is a drive whose page begins one byte early.
        SimDriveConfig c;
        c.modePageAt = at;
        c.page05Length = 0x36;
        SimulatedDrive d(clock, c);
        const QByteArray r2a = modeSense(d, 0x2A), r05 = modeSense(d, 0x05);
        EXPECT_EQ(std::uint8_t(r2a[at]), 0x2A) << at;
        EXPECT_EQ(std::uint8_t(r05[at]), 0x05) << at;
        EXPECT_EQ(r05.size(), at + 0x36 + 2) << at;
        // The length field does not count its own two bytes. With the page at 8 the reply is 8 +
        // 0x36 + 2 = 64 bytes long, and the field says 62.
        EXPECT_EQ((std::uint8_t(r05[0]) << 8 | std::uint8_t(r05[1])), r05.size() - 2) << at;
        // With the page at 7 its first byte sits where the descriptor length would be, so there is
        // nothing to check.
        if (at != 7) {
            EXPECT_EQ(std::uint8_t(r05[7]), at == 16 ? 8 : 0) << "block descriptor length";
        }
    }
    // A drive that takes track at once only.
    SimDriveConfig tao;
    // Bit n allows write type n, so 1 << 1 leaves track at once alone.
    tao.writeTypes = 1 << 1;
    SimulatedDrive d(clock, tao);
    d.insertBlank(SimMedium::CdR);
    for (std::uint8_t type : {1, 2, 3}) {
        QByteArray list(8 + 52, '\0');
        list[8] = 0x05;
        list[9] = 0x32;
        list[10] = char(type);
        // Type 3 gets the block type that suits it. Otherwise its refusal could come from the
        // block type and would say nothing about `writeTypes`.
        list[12] = type == 3 ? 1 : 8;
        const std::uint8_t cdb[10] = {0x55, 0x10, 0, 0, 0, 0, 0, 0, 60, 0};
        const ScsiOutcome o = d.execute(cdb, 10, ScsiDirection::Out, list.data(), 60, 120000);
        EXPECT_EQ(o.scsiStatus, type == 1 ? 0 : 2) << int(type);
        // The command log keeps the parameter list.
        EXPECT_EQ(d.log().last().dataOut, list);
    }
    // ATIP of a chosen disc type, and GET CONFIGURATION that answers from
    // feature 0 whatever was asked.
    SimDriveConfig odd;
    odd.atipDiscType = 0x00;
    odd.configurationIgnoresFeature = true;
    SimulatedDrive o(clock, odd);
    o.insertBlank(SimMedium::CdRom);
    QByteArray atip(28, '\0');
    const std::uint8_t toc[10] = {0x43, 0x02, 0x04, 0, 0, 0, 0, 0, 28, 0};
    EXPECT_EQ(o.execute(toc, 10, ScsiDirection::In, atip.data(), 28, 120000).scsiStatus, 0);
    EXPECT_EQ(std::uint8_t(atip[6]), 0x00);
    QByteArray conf(64, '\0');
    // Asks for feature 2Ah alone. This drive's first descriptor, at byte 8, is feature 0000h all
    // the same, so a reader has to look at the feature code and not trust its request.
    const std::uint8_t gc[10] = {0x46, 0x02, 0x00, 0x2A, 0, 0, 0, 0, 64, 0};
    EXPECT_EQ(o.execute(gc, 10, ScsiDirection::In, conf.data(), 64, 120000).scsiStatus, 0);
    EXPECT_EQ(conf.mid(8, 2).toHex(), QByteArray("0000"));
}

TEST_F(SimTest, TestWriteStoresNothing)
{
    drive.insertBlank(SimMedium::CdR);
    // 0x11 is track at once with the test bit set.
    ASSERT_TRUE(modeSelect05(0x11).good());
    EXPECT_TRUE(write10(0, 16).good());
    EXPECT_TRUE(write10(16, 16).good());
    // The next writable address moves on as in a real write, so going back to 0 is refused
    // although no sector was stored.
    EXPECT_EQ(write10(0, 1).sense(), "5/21/02");
    EXPECT_TRUE(close(1).good());
    EXPECT_EQ(drive.storedSectors(), 0u);
    EXPECT_EQ(discInfo().byte(2) & 0x03, 0) << "still blank";
}

TEST_F(SimTest, MalformedCdbs)
{
    drive.insertBlank(SimMedium::CdR);
    // The length of `cdb` is part of each case: the drive has to reject a known opcode that comes
    // in a command of the wrong size.
    struct Case {
        std::vector<std::uint8_t> cdb;
        ScsiDirection dir;
        std::uint32_t in;
        const char *answer;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ScsiDirection::None, 0, "5/20/00"},       // TEST UNIT READY as 10
        {{0x51, 0, 0, 0, 0, 0}, ScsiDirection::In, 6, "5/20/00"},                  // 10-byte command as 6
        {{0xFF, 0, 0, 0, 0, 0}, ScsiDirection::None, 0, "5/20/00"},                // unknown opcode
        {{0x00, 0x20, 0, 0, 0, 0}, ScsiDirection::None, 0, "5/24/00"},             // lun bits
        {{0x51, 0x01, 0, 0, 0, 0, 0, 0, 34, 0}, ScsiDirection::In, 34, "5/24/00"}, // data type
        {{0x51, 0, 0, 0, 0, 0, 0, 0, 34, 0x01}, ScsiDirection::In, 34, "5/24/00"}, // control byte
        {{0x12, 0x01, 0, 0, 36, 0}, ScsiDirection::In, 36, "5/24/00"},             // no VPD pages
        {{0x5A, 0, 0x17, 0, 0, 0, 0, 0, 64, 0}, ScsiDirection::In, 64, "5/24/00"}, // unknown page
        {{0x5A, 0, 0x30, 0, 0, 0, 0, 0, 64, 0}, ScsiDirection::In, 64, "5/24/00"}, // no page 30h
        {{0x53, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0}, ScsiDirection::None, 0, "good"}, // 12 bytes allowed
        {{0x5C, 0, 0, 0, 0, 0, 0, 0, 12, 0}, ScsiDirection::Out, 0, "host 7"},     // wrong direction
    };
    for (const Case &c : cases) {
        // The one Out row sends 12 bytes to a command that returns data. It fails in the transport
        // ("host 7") and so yields no sense.
        Answer a = c.dir == ScsiDirection::Out ? run(c.cdb, c.dir, QByteArray(12, '\0'))
                                               : run(c.cdb, c.dir, {}, c.in);
        EXPECT_EQ(a.sense(), c.answer) << int(c.cdb[0]) << " length " << c.cdb.size();
    }
}

TEST_F(SimTest, RepliesAreCappedWithResidue)
{
    drive.insertBlank(SimMedium::CdR);
    // The CDB allows 36 bytes and the buffer holds 96, so the drive stops at 36 and leaves a
    // residue of 60.
    Answer a = run({0x12, 0, 0, 0, 36, 0}, ScsiDirection::In, {}, 96);
    EXPECT_EQ(a.o.residue, 60);
    EXPECT_EQ(a.data.mid(8, 8), QByteArray("VIRTUAL "));
    EXPECT_EQ(a.data.mid(16, 16), QByteArray("SIMULATED WRITER"));
    Answer b = run({0x12, 0, 0, 0, 128, 0}, ScsiDirection::In, {}, 128);
    EXPECT_EQ(b.o.residue, 32) << "the reply is 96 bytes long";
    EXPECT_EQ(run({0x12, 0, 0, 0, 96, 0}, ScsiDirection::In, {}, 36).sense(), "host 7")
        << "an allocation length beyond the buffer overruns it";
    // From here the drive cuts its replies to opcode 51h to 8 bytes, and the 56 bytes asked for
    // leave 48 unfilled.
    drive.setShortReply(0x51, 8);
    EXPECT_EQ(discInfo().o.residue, 48);
}

TEST_F(SimTest, LongOperationsKeepTheDriveBusyOnVirtualTime)
{
    // Each row starts an operation that returns at once, with the time the drive then stays busy
    // and the sense it gives meanwhile. `start` takes the fixture as an argument, because the
    // lambdas in the table capture nothing.
    struct Case {
        SimMedium medium;
        std::function<Answer(SimTest &)> start;
        long long busyMs;
        const char *notReady;
    } cases[] = {
        {SimMedium::CdRw, [](SimTest &t) { return t.run({0xA1, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }, 60000,
         "2/04/07"},
        {SimMedium::DvdPlusRw,
         [](SimTest &t) {
             QByteArray list(12, '\0');
             list[1] = 0x02; // immediate
             list[3] = 8;
             // The format type fills the upper six bits of this byte, so 0x26 is shifted to 0x98.
             // The list is a 4-byte header, whose byte 3 gives the descriptor length of 8, and the
             // descriptor itself.
             list[8] = char(0x26 << 2);
             return t.run({0x04, 0x11, 0, 0, 0, 0}, ScsiDirection::Out, list);
         },
         30000, "2/04/04"},
        {SimMedium::CdR,
         [](SimTest &t) {
             t.modeSelect05(1, 3);
             t.write10(0, 16);
             return t.close(2, true);
         },
         20000, "2/04/07"},
        {SimMedium::CdR, [](SimTest &t) { return t.run({0x35, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}); }, 2000, "2/04/08"},
    };
    for (const Case &c : cases) {
        drive.insertBlank(c.medium);
        const long long t0 = clock.nowMs();
        ASSERT_TRUE(c.start(*this).good());
        EXPECT_EQ(testUnitReady().sense(), c.notReady);
        EXPECT_EQ(discInfo().sense(), c.notReady);
        clock.advance(c.busyMs / 2);
        // REQUEST SENSE is answered while other commands are refused. This is how a caller follows
        // a long operation.
        const Answer rs = requestSense();
        EXPECT_EQ(rs.byte(12), 0x04);
        // This bit marks the next two bytes as a valid progress figure. They count in parts of
        // 65536, so half the time should read about 32768.
        EXPECT_EQ(rs.byte(15), 0x80);
        const int progress = rs.byte(16) << 8 | rs.byte(17);
        EXPECT_NEAR(progress, 32768, 1024);
        // Goes to one millisecond before the end, reckoned from t0, so that time the commands
        // themselves may have used does not shift the edge. The single millisecond after it must
        // then make the drive ready.
        clock.advance(t0 + c.busyMs - clock.nowMs() - 1);
        EXPECT_EQ(testUnitReady().sense(), c.notReady);
        clock.advance(1);
        EXPECT_EQ(testUnitReady().sense(), "good");
        EXPECT_EQ(requestSense().byte(12), 0x00);
    }
}

TEST_F(SimTest, WaitingOperationsTakeTheirTimeOrTimeOut)
{
    drive.insertBlank(SimMedium::CdRw);
    const long long t0 = clock.nowMs();
    // Without the immediate bit (0x01 instead of 0x11) the command waits for the blanking, and the
    // virtual clock moves on by its full 60 seconds.
    EXPECT_TRUE(run({0xA1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ScsiDirection::None, {}, 0, 120000).good());
    EXPECT_EQ(clock.nowMs() - t0, 60000);
    // A transport that gives up first sees a time-out; the drive goes on.
    EXPECT_EQ(run({0xA1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ScsiDirection::None, {}, 0, 10000).sense(),
              "host 3");
    // The second blanking takes 60 seconds and the transport gave up after 10, so the drive is
    // still at work.
    EXPECT_EQ(testUnitReady().sense(), "2/04/07");
}

TEST_F(SimTest, BufferFillsAndDrains)
{
    drive.insertBlank(SimMedium::CdR);
    ASSERT_TRUE(modeSelect05(1).good());
    Answer a = bufferCapacity();
    EXPECT_EQ(a.be32(4), 2u * 1024 * 1024);
    EXPECT_EQ(a.be32(8), 2u * 1024 * 1024);
    ASSERT_TRUE(write10(0, 32).good());
    EXPECT_EQ(bufferCapacity().be32(8), 2u * 1024 * 1024 - 32 * 2048);
    // The buffer drains by 11080 bytes a millisecond. After 3 ms 33240 of the 65536 bytes have
    // gone and 32296 remain; the following second is far more than they need, and the free space
    // stops at the buffer's size.
    clock.advance(3);
    EXPECT_EQ(bufferCapacity().be32(8), 2u * 1024 * 1024 - 32 * 2048 + 3 * 11080);
    clock.advance(1000);
    EXPECT_EQ(bufferCapacity().be32(8), 2u * 1024 * 1024);
}

TEST_F(SimTest, SetCdSpeedSnapsToTheSpeedTable)
{
    drive.insertBlank(SimMedium::CdR);
    // The drive takes the highest speed in its table that is not above the one asked for, so 6000
    // becomes 5540. A request below the whole table, such as 100, gets the slowest entry.
    struct Case {
        std::uint16_t asked, write;
    } cases[] = {{0xFFFF, 11080}, {6000, 5540}, {5540, 5540}, {100, 1385}, {20000, 11080}};
    for (const Case &c : cases) {
        ASSERT_TRUE(run({0xBB, 0, 0xFF, 0xFF, std::uint8_t(c.asked >> 8), std::uint8_t(c.asked), 0, 0, 0, 0, 0, 0})
                        .good());
        EXPECT_EQ(drive.currentWriteSpeed(), c.write) << c.asked;
        const Answer page = run({0x5A, 0, 0x2A, 0, 0, 0, 0, 0, 255, 0}, ScsiDirection::In, {}, 255);
        EXPECT_EQ(page.byte(8), 0x2A);
        // Bytes 20 and 21 of the page follow the speed that was set, while the maximum in bytes 18
        // and 19 stays at 11080.
        EXPECT_EQ(page.byte(8 + 20) << 8 | page.byte(8 + 21), c.write);
        EXPECT_EQ(page.byte(8 + 18) << 8 | page.byte(8 + 19), 11080);
    }
}

TEST_F(SimTest, ConfigurationAndFeatures)
{
    drive.insertBlank(SimMedium::DvdRwSequential);
    const Answer all = run({0x46, 2, 0, 0, 0, 0, 0, 0, 114, 0}, ScsiDirection::In, {}, 114);
    EXPECT_EQ(all.byte(6) << 8 | all.byte(7), 0x14);
    for (auto [feature, data] : {std::pair{0x2A, 0x01}, {0x3B, 0x01}, {0x2F, 0x46}}) {
        const Answer f = run({0x46, 2, 0, std::uint8_t(feature), 0, 0, 0, 0, 114, 0}, ScsiDirection::In, {}, 114);
        EXPECT_EQ(f.byte(8) << 8 | f.byte(9), feature);
        EXPECT_EQ(f.byte(12), data);
    }
    // Feature 2Dh is missing for this disc, so just the 8-byte header comes back. A caller must
    // check the length before it reads a descriptor.
    EXPECT_EQ(run({0x46, 2, 0, 0x2D, 0, 0, 0, 0, 114, 0}, ScsiDirection::In, {}, 114).data.size(), 8);

    // An older drive without GET CONFIGURATION: it rejects the opcode, and the disc has to be
    // recognised by its ATIP instead.
    SimDriveConfig old;
    old.hasGetConfiguration = false;
    old.hasVendorPage30 = true;
    SimulatedDrive plain(clock, old);
    plain.insertBlank(SimMedium::CdR);
    std::uint8_t gc[10] = {0x46, 2, 0, 0, 0, 0, 0, 0, 8, 0};
    std::uint8_t buf[256];
    ScsiOutcome o = plain.execute(gc, 10, ScsiDirection::In, buf, 8, 30000);
    EXPECT_EQ(o.sense[12], 0x20);
    std::uint8_t atip[10] = {0x43, 2, 4, 0, 0, 0, 0, 0, 26, 0};
    o = plain.execute(atip, 10, ScsiDirection::In, buf, 26, 10000);
    EXPECT_EQ(o.scsiStatus, 0);
    EXPECT_EQ(buf[6], 0x80) << "a CD-R's ATIP";
    std::uint8_t page30[10] = {0x5A, 0, 0x30, 0, 0, 0, 0, 0, 128, 0};
    o = plain.execute(page30, 10, ScsiDirection::In, buf, 128, 20000);
    EXPECT_EQ(o.scsiStatus, 0);
    EXPECT_EQ(buf[8], 0x30);
}

TEST_F(SimTest, FaultScript)
{
    drive.insertBlank(SimMedium::CdR);
    SimFault busy;
    busy.opcode = 0x00;
    // The fault starts at the second matching command and lasts for three, so commands 2, 3 and 4
    // are busy, and the first, fifth and sixth pass.
    busy.nth = 2;
    busy.times = 3;
    drive.addFault(busy);
    std::vector<std::string> answers;
    for (int i = 0; i < 6; ++i)
        answers.push_back(testUnitReady().sense());
    EXPECT_EQ(answers, (std::vector<std::string>{"good", "busy", "busy", "busy", "good", "good"}));

    SimFault sense;
    sense.opcode = 0x51;
    sense.kind = SimFaultKind::Sense;
    sense.key = 3;
    sense.asc = 0x0C;
    sense.ascq = 0x09;
    drive.addFault(sense);
    EXPECT_EQ(discInfo().sense(), "3/0C/09");
    EXPECT_EQ(discInfo().sense(), "good");

    SimFault transport;
    transport.opcode = 0x25;
    transport.kind = SimFaultKind::TransportError;
    transport.hostStatus = LinuxHostReset;
    drive.addFault(transport);
    Answer t = run({0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ScsiDirection::In, {}, 8);
    EXPECT_EQ(t.sense(), "host 8");
    EXPECT_EQ(t.o.senseLength, 0);

    SimFault pending;
    pending.opcode = 0x35;
    pending.kind = SimFaultKind::Pending;
    drive.addFault(pending);
    const long long t0 = clock.nowMs();
    // A pending command does not finish by itself. The whole time-out of 1800000 ms passes on the
    // virtual clock before the transport reports host 3.
    EXPECT_EQ(run({0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ScsiDirection::None, {}, 0, 1800000).sense(), "host 3");
    EXPECT_EQ(clock.nowMs() - t0, 1800000);
}

TEST_F(SimTest, CommandLog)
{
    drive.insertBlank(SimMedium::CdR);
    ASSERT_TRUE(modeSelect05(1).good());
    clock.advance(500);
    const QByteArray data(2048, 'q');
    ASSERT_TRUE(write10(0, data).good());
    const SimLogEntry e = drive.log().last();
    EXPECT_EQ(e.opcode(), 0x2A);
    EXPECT_EQ(e.cdb.size(), 10);
    EXPECT_EQ(e.direction, ScsiDirection::Out);
    EXPECT_EQ(e.length, 2048u);
    // The log identifies the data written by its CRC-32, so a test can compare the contents
    // without keeping a copy of them.
    EXPECT_EQ(e.digest, std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), 2048)));
    EXPECT_EQ(e.timeoutMs, 120000u);
    // The entry carries the virtual time of the command. The clock stood at 0 and was advanced by
    // 500, so sending the write parameters took no virtual time.
    EXPECT_EQ(e.virtualMs, 500);
    EXPECT_EQ(e.thread, std::this_thread::get_id());
    EXPECT_EQ(drive.countOf(0x55), 1);
}

TEST_F(SimTest, EjectedTrayReportsNoMedium)
{
    drive.insertBlank(SimMedium::CdR);
    // Byte 4 is 0x02 to open the tray and 0x03 to load it. The sense afterwards tells an open tray
    // (3A/02) from a closed one without a disc (3A/01).
    ASSERT_TRUE(run({0x1B, 0, 0, 0, 0x02, 0}).good());
    EXPECT_EQ(testUnitReady().sense(), "2/3A/02");
    ASSERT_TRUE(run({0x1B, 0, 0, 0, 0x03, 0}).good());
    EXPECT_EQ(testUnitReady().sense(), "good");
    drive.removeMedium();
    EXPECT_EQ(testUnitReady().sense(), "2/3A/01");
}

TEST_F(SimTest, BlankingErasesARewritableDisc)
{
    drive.insertBlank(SimMedium::CdRw);
    ASSERT_TRUE(modeSelect05(1, 0).good());
    ASSERT_TRUE(write10(0, 8).good());
    ASSERT_TRUE(close(2).good());
    EXPECT_EQ(discInfo().byte(2) & 0x03, 2);
    EXPECT_TRUE(run({0xA1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).good());
    // The mask 0x13 covers the erasable bit and the two status bits, so 0x10 means erasable and
    // empty. The complete disc from before has become writable again.
    EXPECT_EQ(discInfo().byte(2) & 0x13, 0x10);
    EXPECT_EQ(drive.storedSectors(), 0u);
    drive.insertBlank(SimMedium::CdR);
    EXPECT_EQ(run({0xA1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).sense(), "5/30/05");
}

namespace {

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QByteArray runTool(const QString &program, const QStringList &args, int *exitCode)
{
    QProcess p;
    // Error output is merged into the result, so a failing check prints what the tool complained
    // about.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAll();
}

} // namespace

TEST_F(SimTest, IsoWrittenAndClosedDumpsToAReadableImage)
{
    const QString xorriso = tool("xorriso"), isoinfo = tool("isoinfo");
    if (xorriso.isEmpty() || isoinfo.isEmpty())
        GTEST_SKIP() << "xorriso and isoinfo are needed (scripts/packages.sh installs them)";
    QTemporaryDir tmp;
    const QDir root(tmp.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("src/Docs")));
    // An ASSERT that fails in here leaves the lambda and not the test. The failure is recorded all
    // the same.
    auto put = [&](const QString &name, const QByteArray &text) {
        QFile f(root.filePath(QStringLiteral("src/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    put(QStringLiteral("autorun.inf"), "[autorun]\r\nOPEN=AUTORUN.EXE\r\n");
    put(QStringLiteral("Docs/Read Me.txt"), QByteArray(70000, 'r'));
    const QString iso = root.filePath(QStringLiteral("source.iso"));
    int rc;
    const QByteArray made = runTool(xorriso,
                                    {"-as", "mkisofs", "-quiet", "-J", "-R", "-V", "MENULOOM_TEST", "-o", iso,
                                     root.filePath(QStringLiteral("src"))},
                                    &rc);
    ASSERT_EQ(rc, 0) << made.constData();
    QFile f(iso);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray image = f.readAll();
    // write10() counts whole blocks of 2048 bytes, so the image has to consist of full sectors.
    ASSERT_EQ(image.size() % 2048, 0);

    drive.insertBlank(SimMedium::CdR);
    ASSERT_TRUE(modeSelect05(1, 3).good());
    const int blocks = int(image.size() / 2048);
    for (int b = 0; b < blocks; b += 16) {
        // The last piece may be shorter: with 200 blocks it starts at 192 and holds 8.
        const int n = std::min(16, blocks - b);
        ASSERT_EQ(write10(std::uint32_t(b), image.mid(b * 2048, n * 2048)).sense(), "good") << b;
    }
    ASSERT_TRUE(run({0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0}).good());
    ASSERT_TRUE(close(1).good());
    ASSERT_TRUE(close(2).good());

    const QString dump = root.filePath(QStringLiteral("dump.iso"));
    ASSERT_TRUE(drive.dumpImage(dump));
    QFile d(dump);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), image);

    const QByteArray info = runTool(isoinfo, {"-d", "-i", dump}, &rc);
    EXPECT_EQ(rc, 0) << info.constData();
    EXPECT_TRUE(info.contains("Volume id: MENULOOM_TEST")) << info.constData();
    EXPECT_TRUE(info.contains("Joliet")) << info.constData();
    const QByteArray listing = runTool(xorriso, {"-indev", dump, "-find", "/"}, &rc);
    EXPECT_EQ(rc, 0) << listing.constData();
    EXPECT_TRUE(listing.contains("'/autorun.inf'")) << listing.constData();
    EXPECT_TRUE(listing.contains("'/Docs/Read Me.txt'")) << listing.constData();
    // 7z is an additional reader and is left out where it is not installed, unlike the two tools
    // without which the test is skipped.
    if (const QString sevenZip = tool("7z"); !sevenZip.isEmpty()) {
        const QByteArray archive = runTool(sevenZip, {"l", dump}, &rc);
        EXPECT_EQ(rc, 0) << archive.constData();
        EXPECT_TRUE(archive.contains("Read Me.txt")) << archive.constData();
    }
}

TEST_F(SimTest, IsoLoadsAsTheClosedSessionOfAnAppendableDisc)
{
    QTemporaryDir tmp;
    const QString iso = tmp.filePath(QStringLiteral("old.iso"));
    // The smallest image that looks like ISO 9660: the first volume descriptor stands in sector
    // 16, with type 1 followed by "CD001".
    QByteArray image(20 * 2048, '\0');
    image[16 * 2048] = 1;
    image.replace(16 * 2048 + 1, 5, "CD001");
    {
        QFile f(iso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    ASSERT_TRUE(drive.loadIsoAsClosedSession(iso));
    const Answer di = discInfo();
    EXPECT_EQ(di.byte(2) & 0x03, 1);
    // One closed session and the empty one after it, so two are reported, although the table of
    // contents below counts one complete session.
    EXPECT_EQ(di.byte(4), 2);
    EXPECT_EQ(trackInfo(1).be32(24), 20u);
    // The image fills sectors 0 to 19. With the gap of 11400 between sessions the next write goes
    // to 11420.
    EXPECT_EQ(trackInfo(0xFF).be32(12), 20u + 11400);
    EXPECT_EQ(read10(16, 1).data.mid(1, 5), QByteArray("CD001"));
    const Answer toc = run({0x43, 0, 1, 0, 0, 0, 0, 0, 12, 0}, ScsiDirection::In, {}, 12);
    ASSERT_TRUE(toc.good());
    EXPECT_EQ(toc.byte(3), 1) << "one complete session";
    EXPECT_EQ(toc.be32(8), 0u);
}
