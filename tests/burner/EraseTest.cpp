// Erasing rewritable discs on simulated drives under the virtual clock.
#include "DeviceFixture.h"
#include "burner/DiscImage.h"
#include "burner/Erasing.h"

#include <QTest>

namespace burner {
namespace {

// Runs erases on one simulated drive and checks what the drive received. A test calls start() with
// a medium, then EraseDisc, then finished(), which waits for OnEraseDone, and reads the commands
// from the drive's log with of(). The flags in done are true for a failed erase. Time is virtual,
// so hours of formatting pass quickly.
class Erase : public DeviceFixture {
protected:
    std::unique_ptr<TMyCDB> cdb;
    SimulatedDrive *drive = nullptr;
    QStringList lines;
    QList<bool> done;

    void start(SimMedium medium, SimDriveConfig config = {})
    {
        // The drive has to be in the rig before InitAspi, which fills the DeviceList that is
        // checked below.
        drive = &addDrive(std::move(config), medium);
        binding = std::make_unique<AspiBinding>([r = rig] { return SimulatedRig::rigOf(r); },
                                                std::make_unique<NoAspiManagerLoader>());
        cdb = std::make_unique<TMyCDB>(*binding);
        QObject::connect(cdb.get(), &TMyCDB::OnShowMessage,
                         [this](const QString &m, quint8) { lines << m; });
        QObject::connect(cdb.get(), &TMyCDB::OnEraseDone, [this](bool e) { done << e; });
        cdb->InitAspi(true, QString());
        ASSERT_EQ(cdb->DeviceList.size(), 1);
        cdb->SelectDevice(cdb->DeviceList.value(0));
    }
    // Processes events while it waits, for at most 30 seconds of real time.
    bool finished() { return QTest::qWaitFor([this] { return !done.isEmpty(); }, 30000); }
    // Picks the logged commands with one operation code, in the order the drive got them.
    QList<SimLogEntry> of(std::uint8_t opcode) const
    {
        QList<SimLogEntry> out;
        for (const SimLogEntry &e : drive->log())
            if (e.opcode() == opcode)
                out << e;
        return out;
    }
    void TearDown() override
    {
        // The erase thread has to end before the fixture's members, cdb among them, are destroyed.
        if (EraseThread())
            EraseThread()->WaitFor();
    }
};

TEST(EraseEstimates, ByKindAndBlankType)
{
    // Type 0 is the full erase and 1 the minimal one. For kind 7 that is 4440 against 180.
    struct Case {
        std::uint16_t kind;
        int type;
        int estimate;
    };
    for (const Case c : {Case{0, 0, 4500}, Case{3, 1, 150}, Case{2, 0, 4500}, Case{7, 0, 4440},
                         Case{7, 1, 180}, Case{9, 1, 600}, Case{10, 0, 4440}, Case{6, 1, 600}})
        EXPECT_EQ(EraseEstimate(c.kind, c.type), c.estimate) << c.kind << '/' << c.type;
}

TEST_F(Erase, MinimalCdRwBlanksWithTheImmediateBit)
{
    start(SimMedium::CdRw);
    ASSERT_TRUE(EraseDisc(cdb.get(), 1));
    EXPECT_TRUE(cdb->Erasing());
    EXPECT_EQ(EraseThread()->Estimate, 150);
    ASSERT_TRUE(finished());
    // One signal with false: the erase ended once and without an error.
    EXPECT_EQ(done, QList<bool>{false});
    EXPECT_FALSE(cdb->Erasing());
    const QList<SimLogEntry> blanks = of(0xA1);
    ASSERT_EQ(blanks.size(), 1);
    // In the BLANK command 0x10 is the immediate bit and the low bits give the blanking type, 1
    // for minimal.
    EXPECT_EQ(std::uint8_t(blanks[0].cdb[1]), 0x11);
    ASSERT_FALSE(lines.isEmpty());
    // The start message is still the last line, so a successful erase logs nothing after it.
    EXPECT_TRUE(lines.last().startsWith("--- STARTING ERASE PROCESS ON CD-RW AT "));
    EXPECT_TRUE(lines.last().contains(QRegularExpression("AT \\d+X\\([\\d,]+ KB/s\\)$")))
        << lines.last().toStdString();
    EXPECT_EQ(EraseThread()->Progress.load(), 100);
}

TEST_F(Erase, FullDvdPlusRwFormatsAndWritesTheWholeDisc)
{
    start(SimMedium::DvdPlusRw);
    ASSERT_TRUE(EraseDisc(cdb.get(), 0));
    ASSERT_TRUE(finished());
    EXPECT_EQ(done, QList<bool>{false});
    const QList<SimLogEntry> formats = of(0x04);
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(formats[0].dataOut, hex("008200080023054098000000"));
    // WRITE commands that cover the disc after the format; the minimal erase in the next test
    // sends just 65.
    EXPECT_EQ(of(0x2A).size(), 71001);
    EXPECT_GE(of(0x35).size(), 1);
    const QList<SimLogEntry> closes = of(0x5B);
    ASSERT_EQ(closes.size(), 1);
    // The low three bits of this byte hold the close function.
    EXPECT_EQ(std::uint8_t(closes[0].cdb[2]) & 7, 3);
    EXPECT_TRUE(lines.last().contains(QRegularExpression("AT \\d+\\.\\dX\\([\\d,]+ KB/s\\)$")))
        << lines.last().toStdString();
}

TEST_F(Erase, ADvdPlusRwFormatIsAwaitedWhileTheDriveReportsProgress)
{
    SimDriveConfig slow;
    slow.formatMs = 2LL * 3600 * 1000; // far beyond half an hour
    start(SimMedium::DvdPlusRw, slow);
    // Taken before the erase starts, so the difference covers the whole format.
    const long long begun = virt.clock.nowMs();
    ASSERT_TRUE(EraseDisc(cdb.get(), 1));
    ASSERT_TRUE(finished());
    EXPECT_EQ(done, QList<bool>{false});
    EXPECT_GE(virt.clock.nowMs() - begun, slow.formatMs);
    EXPECT_EQ(of(0x2A).size(), 65); // the zeros after the format
}

TEST_F(Erase, ADvdPlusRwFormatWhoseProgressStopsIsGivenUp)
{
    SimDriveConfig hung;
    hung.formatMs = 10LL * 3600 * 1000;
    // The drive stays busy but its progress stands still, which is what has to end the wait.
    hung.progressStalls = true;
    start(SimMedium::DvdPlusRw, hung);
    const long long begun = virt.clock.nowMs();
    ASSERT_TRUE(EraseDisc(cdb.get(), 1));
    ASSERT_TRUE(finished());
    EXPECT_EQ(done, QList<bool>{true});
    const long long waited = virt.clock.nowMs() - begun;
    // Given up after at least 30 minutes without progress but before 2 hours, long before the 10
    // hours the format would take.
    EXPECT_GE(waited, 30LL * 60 * 1000);
    EXPECT_LT(waited, 2LL * 3600 * 1000);
    // After a failed format no zeros may be written.
    EXPECT_TRUE(of(0x2A).isEmpty());
}

TEST_F(Erase, DvdRamMinimalWritesZerosAndFullFormatsWith2048ByteBlocks)
{
    start(SimMedium::DvdRam);
    ASSERT_TRUE(EraseDisc(cdb.get(), 1));
    ASSERT_TRUE(finished());
    EXPECT_EQ(of(0x2A).size(), 11 + 65);
    EXPECT_TRUE(of(0x04).isEmpty());

    // Without this, finished() would see the first erase's flag and return at once. The drive's
    // log is not cleared, so the check above that no format was sent matters for the count below.
    done.clear();
    ASSERT_TRUE(EraseDisc(cdb.get(), 0));
    ASSERT_TRUE(finished());
    const QList<SimLogEntry> formats = of(0x04);
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(formats[0].dataOut, hex("008200080022212000000800"));
}

TEST_F(Erase, RefusedEraseCommandEndsWithAnError)
{
    start(SimMedium::CdR); // not blankable
    // A refusal shows twice, as a false result and as an error through OnEraseDone, so a caller
    // that waits for the signal does not hang.
    EXPECT_FALSE(EraseDisc(cdb.get(), 1));
    ASSERT_TRUE(finished());
    EXPECT_EQ(done, QList<bool>{true});
    EXPECT_FALSE(cdb->Erasing());
}

TEST_F(Erase, DriveThatIsNeverReadyEndsWithAnError)
{
    start(SimMedium::CdRw);
    // Answers TEST UNIT READY with sense 2/04/01, "becoming ready", for longer than the erase is
    // willing to wait.
    drive->addFault({0x00, 1, 100000, SimFaultKind::Sense, 2, 0x04, 0x01});
    EXPECT_FALSE(EraseDisc(cdb.get(), 1));
    ASSERT_TRUE(finished());
    EXPECT_EQ(done, QList<bool>{true});
    // The drive has to be ready first, so no BLANK was sent.
    EXPECT_TRUE(of(0xA1).isEmpty());
}

TEST_F(Erase, DriveThatStopsAnsweringDuringTheEraseReportsAnError)
{
    // The drive takes the blank and then stays busy far beyond the erase's
    // estimate: every TEST UNIT READY after it says the operation is still
    // in progress. Set up before the erase starts, so that its thread
    // cannot run ahead of the test.
    SimDriveConfig stuck;
    stuck.blankMs = 100LL * 3600 * 1000;
    start(SimMedium::DvdRwSequential, stuck);
    // True, because the drive accepted the command; the failure comes later, through the signal.
    ASSERT_TRUE(EraseDisc(cdb.get(), 1));
    ASSERT_TRUE(finished());
    EXPECT_EQ(done, QList<bool>{true});
}

} // namespace
} // namespace burner
