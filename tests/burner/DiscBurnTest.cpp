// Burning an image onto simulated drives: the commands each medium gets, the
// sectors that arrive, and how failures end.
#include "DeviceFixture.h"
#include "ImageTestSupport.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"
#include "burner/ThreadPriority.h"
#include "PriorityTestSupport.h"

#include <QTest>
#include <QThread>

#include <mutex>

namespace burner {
namespace {

// Burns a small folder onto a simulated drive and checks the drive's command log and stored
// sectors against what the medium should have received. start() comes first: it inserts the
// medium, binds and selects the drive, hooks up the callbacks and writes the source files. burn()
// then adds the folder to the image, starts the burn and runs the event loop until OnWriteCd
// reports the end. Failures are planted on the drive with addFault(), and aborts are timed by a
// command hook.
class Burn : public DeviceFixture {
protected:
    QTemporaryDir tmp;
    // It refers to the base class's binding. Members of a derived class are destroyed before those
    // of its base, so the binding and the drives outlive it.
    std::unique_ptr<TMyCDB> cdb;
    // Owned by the base class's list of drives; null until start() has run.
    SimulatedDrive *drive = nullptr;
    QStringList lines;
    QString endText;
    bool ended = false;
    int tracks = 0;

    QString src() const { return tmp.filePath("cd"); }

    void start(SimMedium medium, SimDriveConfig config = {})
    {
        // The time zone is fixed for the whole process, so local times do not depend on the
        // machine that runs the tests.
        qputenv("TZ", "UTC");
        drive = &addDrive(std::move(config), medium);
        binding = std::make_unique<AspiBinding>([r = rig] { return SimulatedRig::rigOf(r); },
                                                std::make_unique<NoAspiManagerLoader>());
        cdb = std::make_unique<TMyCDB>(*binding);
        QObject::connect(cdb.get(), &TMyCDB::OnShowMessage,
                         [this](const QString &m, quint8) { lines << m; });
        cdb->InitAspi(true, QString());
        ASSERT_EQ(cdb->DeviceList.size(), 1);
        cdb->SelectDevice(cdb->DeviceList.value(0));
        // isoOfFolder() uses the same time and the same NewImage() values. Both must stay equal,
        // or the burned sectors and the reference ISO would differ in their dates.
        cdb->Now = frozenTime;
        cdb->NewImage(60000, 2000);
        cdb->OnWriteCd = [this](TMyCDB *, const QString &e) {
            endText = e;
            ended = true;
        };
        cdb->OnTrack = [this](TMyCDB *) { ++tracks; };
        writeFile(src() + "/readme.txt", pattern(5000, 1));
        writeFile(src() + "/Data/big.bin", pattern(300000, 2));
        writeFile(src() + "/Data/small.bin", pattern(77, 3));
    }
    void fill() { addFolderItems(*cdb, src().toStdString()); }
    // True means that the burn came to an end, not that it succeeded: endText tells that, and is
    // empty on success. False means that it was refused at the start or took more than 20 seconds.
    // The folder is added on each call, so a test that burns again empties the image first.
    bool burn()
    {
        fill();
        ended = false;
        if (!BurnDisc(cdb.get()))
            return false;
        return QTest::qWaitFor([this] { return ended; }, 20000);
    }
    // The same folder saved as an ISO file.
    QByteArray isoOfFolder()
    {
        // A separate image without a drive, so building the reference leaves the state of cdb
        // alone. The file stays in the temporary folder as ref.iso, which some tests then load as
        // the disc's earlier session.
        TMyCDB iso;
        iso.Now = frozenTime;
        iso.NewImage(60000, 2000);
        addFolderItems(iso, src().toStdString());
        bool done = false;
        iso.OnWriteCd = [&](TMyCDB *, const QString &) { done = true; };
        SaveIsoImage(&iso, tmp.filePath("ref.iso"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        QFile f(tmp.filePath("ref.iso"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // WRITE(10) commands in the order sent. Failed tries are in the log too, so the size of the
    // list counts attempts.
    QList<SimLogEntry> writes() const
    {
        QList<SimLogEntry> out;
        for (const SimLogEntry &e : drive->log())
            if (e.opcode() == 0x2A)
                out << e;
        return out;
    }
    // A command repeated while the drive was busy counts once.
    static void appendOnce(QStringList &list, const QString &item)
    {
        // The comparison is with the last entry alone, so a command sent again later, after a
        // different one, is still listed.
        if (list.isEmpty() || list.last() != item)
            list << item;
    }
    // CLOSE TRACK/SESSION as "immed,function,track" per command.
    QStringList closes() const
    {
        // The casts keep a byte of 0xFF at 255 instead of -1. "1,2,0" is thus a close with the
        // immediate bit set, function 2 (session) and track 0.
        QStringList out;
        for (const SimLogEntry &e : drive->log())
            if (e.opcode() == 0x5B)
                appendOnce(out, QStringLiteral("%1,%2,%3")
                           .arg(std::uint8_t(e.cdb[1]) & 1)
                           .arg(std::uint8_t(e.cdb[2]) & 7)
                           .arg(std::uint8_t(e.cdb[5])));
        return out;
    }
    QByteArray written(std::uint32_t from, std::uint32_t count) const
    {
        QByteArray out;
        for (std::uint32_t i = 0; i < count; ++i)
            out += drive->sector(from + i);
        return out;
    }
};

// One row of the table below: the medium inserted, the kind cdb reports after the burn, and the
// commands the drive must have seen.
struct MediumCase {
    SimMedium medium;
    std::uint16_t kind;
    QStringList closes;
    bool formats;  // FORMAT UNIT before planning
    bool reserves; // RESERVE TRACK
};

class BurnEachMedium : public Burn, public ::testing::WithParamInterface<MediumCase> {};

TEST_P(BurnEachMedium, WritesTheIsoOfTheFolderFromTheSessionStart)
{
    const MediumCase m = GetParam();
    start(m.medium);
    const QByteArray iso = isoOfFolder();
    ASSERT_TRUE(burn());
    EXPECT_EQ(endText, "") << endText.toStdString();
    EXPECT_EQ(cdb->CurrentMediaKind, m.kind);
    EXPECT_EQ(cdb->SessionStart, 0);
    // The comparison covers the length of the ISO. Padding sent after it is not looked at here.
    EXPECT_EQ(written(0, std::uint32_t(iso.size() / 2048)), iso);
    EXPECT_LE(cdb->BytesWritten.load(), cdb->SectorsToWrite() * 2048);
    EXPECT_EQ(closes(), m.closes);
    EXPECT_EQ(drive->countOf(0x04) > 0, m.formats);
    EXPECT_EQ(drive->countOf(0x53) > 0, m.reserves);
    const QList<SimLogEntry> w = writes();
    ASSERT_FALSE(w.isEmpty());
    // The transfer length of WRITE(10) is big-endian in bytes 7 and 8, so 0x00 0x20 gives 32
    // sectors. On a CD the last write may be shorter than a full block of 27; on the other media
    // even the last one has the full 32.
    const int lastBlocks = (std::uint8_t(w.last().cdb[7]) << 8) | std::uint8_t(w.last().cdb[8]);
    if (isCdKind(m.kind))
        EXPECT_LE(lastBlocks, 27);
    else
        EXPECT_EQ(lastBlocks, 32);
    EXPECT_EQ(tracks, 1);
    // The time is cut out of the logged line itself, so the check pins the wording and the
    // medium's name but not the moment.
    EXPECT_TRUE(lines.contains(QStringLiteral("--- STARTING WRITE PROCESS ON %1 AT ")
                                   .arg(QString::fromLatin1(MediaKindNames[m.kind]))
                               + lines.filter("STARTING WRITE").value(0).section(" AT ", 1)));
    // No command of the burn came from the window's thread.
    const auto gui = std::this_thread::get_id();
    // The test body runs on the thread that serves the event loop, the window's thread in the
    // program. Writes, closes, formatting and track queries must come from another one, or the
    // window would freeze during slow commands.
    for (const SimLogEntry &e : drive->log())
        if (e.opcode() == 0x2A || e.opcode() == 0x5B || e.opcode() == 0x04 || e.opcode() == 0x52) {
            EXPECT_NE(e.thread, gui) << int(e.opcode());
        }
}

// The sequential DVD-RW is expected as the restricted kind, because the kind is read after the
// burn has formatted it. DVD-RAM gets no close at all, and DVD-R alone reserves its track and
// needs three closes.
INSTANTIATE_TEST_SUITE_P(
    Media, BurnEachMedium,
    ::testing::Values(
        MediumCase{SimMedium::CdR, MediaCdR, {"1,2,0"}, false, false},
        MediumCase{SimMedium::CdRw, MediaCdRw, {"1,2,0"}, false, false},
        MediumCase{SimMedium::DvdR, MediaDvdR, {"1,1,1", "1,1,2", "1,2,3"}, false, true},
        MediumCase{SimMedium::DvdRam, MediaDvdRam, {}, false, false},
        MediumCase{SimMedium::DvdRwRestricted, MediaDvdRwRestricted, {"1,2,0"}, true, false},
        MediumCase{SimMedium::DvdRwSequential, MediaDvdRwRestricted, {"1,2,0"}, true, false},
        MediumCase{SimMedium::DvdPlusRw, MediaDvdPlusRw, {"0,3,255"}, false, false},
        MediumCase{SimMedium::DvdPlusR, MediaDvdPlusR, {"0,1,1", "0,2,255"}, false, false},
        MediumCase{SimMedium::DvdPlusRDl, MediaDvdPlusRDl, {"0,1,1", "0,2,0"}, false, false}));

// Every block goes to the drive from a thread at the highest priority this
// user may have; an ISO save's writer runs at it too.
TEST_F(Burn, TheWriterRunsAtTheHighestPriorityAllowed)
{
    start(SimMedium::CdR);
    const int base = burner::niceOfThread(burner::callingThreadId());
    QList<int> nices;
    std::mutex seen;
    // The hook runs on the thread that sends the command, so asking for the calling thread's nice
    // value there gives the writer's.
    drive->setCommandHook([&](int, std::uint8_t opcode) {
        if (opcode != 0x2A)
            return;
        const int nice = burner::niceOfThread(burner::callingThreadId());
        std::lock_guard guard(seen);
        nices << nice;
    });
    ASSERT_TRUE(burn());
    // The hook refers to local variables while the drive lives on in the fixture, so it is removed
    // before they go.
    drive->setCommandHook({});
    ASSERT_EQ(endText, "");
    ASSERT_FALSE(nices.isEmpty());
    for (int nice : nices)
        ASSERT_EQ(nice, lowestNiceAllowed(base));
    // This run is for its side effect: it saves an ISO, after which LastWriterNice() holds the
    // value of that writer.
    isoOfFolder();
    EXPECT_EQ(LastWriterNice(), lowestNiceAllowed(base));
    // The thread that asked keeps its own.
    EXPECT_EQ(burner::niceOfThread(burner::callingThreadId()), base);
}

TEST_F(Burn, BusyWritesAreRetriedUntilTheBurnCompletes)
{
    start(SimMedium::CdR);
    // The numbers are the opcode, the first occurrence hit and how many in a row. Writes 2 to 4
    // are answered busy, 5 goes through, and 6 and 7 fail with sense 2/04/08, not ready because a
    // long write is in progress. Both kinds must be retried.
    drive->addFault({0x2A, 2, 3, SimFaultKind::Busy});
    drive->addFault({0x2A, 6, 2, SimFaultKind::Sense, 2, 0x04, 0x08});
    ASSERT_TRUE(burn());
    EXPECT_EQ(endText, "");
    EXPECT_EQ(closes().size(), 1);
}

TEST_F(Burn, HardWriteErrorEndsWithItsTextAndClosesNothing)
{
    start(SimMedium::CdR);
    // Sense key 3 is a medium error, which a repeat would not cure. The first write passes, the
    // second fails, and no third may follow.
    drive->addFault({0x2A, 2, 1, SimFaultKind::Sense, 3, 0x0C, 0x00});
    ASSERT_TRUE(burn());
    EXPECT_TRUE(endText.startsWith("WRITER ERROR [")) << endText.toStdString();
    EXPECT_TRUE(endText.endsWith("]"));
    // sizeof counts the terminating zero, so the text must be longer than 16 characters. The fixed
    // part has 15, which leaves at least two between the brackets.
    EXPECT_GT(endText.size(), int(sizeof("WRITER ERROR []")));
    EXPECT_EQ(writes().size(), 2);
    EXPECT_GE(drive->countOf(0x35), 1);
    EXPECT_TRUE(closes().isEmpty());
    EXPECT_EQ(drive->countOf(0x01), 1); // the REZERO UNIT of the preparation only
}

TEST_F(Burn, FailureWithoutSenseIsNotRetried)
{
    start(SimMedium::CdR);
    // The failure brings no sense data, so nothing says that a retry could help. One write in the
    // log proves that none was made.
    drive->addFault({0x2A, 1, 1, SimFaultKind::TransportError});
    ASSERT_TRUE(burn());
    EXPECT_TRUE(endText.startsWith("WRITER ERROR ["));
    EXPECT_EQ(writes().size(), 1);
}

TEST_F(Burn, FailingCloseIsAnError)
{
    start(SimMedium::DvdPlusR);
    drive->addFault({0x5B, 1, 5, SimFaultKind::Sense, 5, 0x2C, 0x00});
    ASSERT_TRUE(burn());
    EXPECT_TRUE(endText.startsWith("WRITER ERROR [")) << endText.toStdString();
}

TEST_F(Burn, FailingSynchronizeIsAnError)
{
    start(SimMedium::CdR);
    // The data may not be on the disc when the cache flush fails, so the session must not be
    // closed after it.
    drive->addFault({0x35, 1, 2, SimFaultKind::Sense, 3, 0x0C, 0x00});
    ASSERT_TRUE(burn());
    EXPECT_TRUE(endText.startsWith("WRITER ERROR [")) << endText.toStdString();
    EXPECT_TRUE(closes().isEmpty());
}

TEST_F(Burn, AbortSynchronizesButNeitherClosesNorResets)
{
    start(SimMedium::CdR);
    // The first write stalls on a busy drive; the abort arrives with its
    // fourth try. (Asked from the writer's own thread: the writer may run at
    // a higher priority than this one, and would win any race.)
    drive->addFault({0x2A, 1, 9000, SimFaultKind::Busy});
    int writesSeen = 0;
    drive->setCommandHook([&](int, std::uint8_t opcode) {
        // Counted by tries and not by time, so the abort lands at the same point in each run. The
        // fault lasts for 9000 tries and cannot clear before that.
        if (opcode == 0x2A && ++writesSeen == 4)
            AbortBurn(cdb.get());
    });
    fill();
    ASSERT_TRUE(BurnDisc(cdb.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended; }, 20000));
    drive->setCommandHook({});
    EXPECT_EQ(endText, "OPERATION ABORTED BY USER");
    EXPECT_GE(drive->countOf(0x35), 1);
    EXPECT_TRUE(closes().isEmpty());
    EXPECT_EQ(drive->countOf(0x1E), 0); // no PREVENT ALLOW of the reset
    EXPECT_EQ(tracks, 1);
}

TEST_F(Burn, TestWriteOnCdRStoresAndClosesNothing)
{
    start(SimMedium::CdR);
    cdb->TestWrite = true;
    ASSERT_TRUE(burn());
    EXPECT_EQ(endText, "");
    EXPECT_TRUE(lines.contains("--- TEST/DUMMY WRITE"));
    EXPECT_FALSE(writes().isEmpty());
    // The writes were sent, as the check above shows, yet the drive kept nothing: the test mode
    // must have been set on the drive before the first write.
    EXPECT_EQ(drive->storedSectors(), 0u);
    EXPECT_TRUE(closes().isEmpty());
}

TEST_F(Burn, TestWriteThatTheMediumCannotHonourWritesNothing)
{
    start(SimMedium::DvdPlusR);
    cdb->TestWrite = true;
    ASSERT_TRUE(burn());
    EXPECT_EQ(endText, "TEST WRITE NOT SUPPORTED BY DRIVE OR MEDIUM");
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(Burn, UnknownStartOnADiscWithDataWritesNothing)
{
    start(SimMedium::CdR);
    const QByteArray iso = isoOfFolder();
    ASSERT_TRUE(drive->loadIsoAsClosedSession(tmp.filePath("ref.iso")));
    // Track queries fail from the first one on. On a blank disc a start at 0 would be a fair
    // guess, but this one holds a session, and writing at a guessed address could damage it.
    drive->addFault({0x52, 1, 100, SimFaultKind::Sense, 5, 0x24, 0x00});
    ASSERT_TRUE(burn());
    EXPECT_EQ(endText, "ERROR GETTING NEXT WRITABLE ADDRESS");
    EXPECT_TRUE(lines.contains("--- ERROR GETTING NEXT WRITABLE ADDRESS"));
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(Burn, SecondSessionOfACdRStartsAtTheNextWritableAddress)
{
    start(SimMedium::CdR);
    isoOfFolder();
    ASSERT_TRUE(drive->loadIsoAsClosedSession(tmp.filePath("ref.iso")));
    const std::uint32_t nwa = drive->nextWritableAddress();
    ASSERT_GT(nwa, 0u);
    ASSERT_TRUE(burn());
    EXPECT_EQ(endText, "");
    EXPECT_EQ(cdb->SessionStart, nwa);
    // Sector 16 of a session holds the ISO 9660 volume descriptor, with "CD001" from its second
    // byte on. Finding it at nwa + 16 shows that the image was placed relative to the new session.
    EXPECT_EQ(written(nwa + 16, 1).mid(1, 5), QByteArray("CD001"));
    int closed = 0;
    for (const SimSession &session : drive->sessions())
        closed += session.closed;
    // The session loaded at the start and the one just burned.
    EXPECT_EQ(closed, 2);
}

TEST_F(Burn, BurnAfterAnIsoSavePlansForTheDisc)
{
    start(SimMedium::CdR);
    isoOfFolder();
    ASSERT_TRUE(drive->loadIsoAsClosedSession(tmp.filePath("ref.iso")));
    fill();
    bool saved = false;
    cdb->OnWriteCd = [&](TMyCDB *, const QString &) { saved = true; };
    SaveIsoImage(cdb.get(), tmp.filePath("again.iso"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }, 20000));
    // An ISO file starts at sector 0 even though the disc in the drive holds a session. The burn
    // below must not reuse this value and has to ask the drive again.
    EXPECT_EQ(cdb->SessionStart, 0);
    cdb->OnWriteCd = [this](TMyCDB *, const QString &e) {
        endText = e;
        ended = true;
    };
    // The folder is already in the image from the save, and burn() adds it once more.
    cdb->ResetImage();
    ASSERT_TRUE(burn());
    EXPECT_EQ(endText, "");
    EXPECT_GT(cdb->SessionStart, 0);
}

// Abort clicked while the burn prepares: at every command the burn sends
// before its first write, on a disc that already holds a session.
class AbortWhilePreparing : public Burn, public ::testing::WithParamInterface<SimMedium> {};

TEST_P(AbortWhilePreparing, LeavesTheMediumAsItWas)
{
    start(GetParam());
    // This first burn puts a session on the disc, so the rounds below have something to lose.
    ASSERT_TRUE(burn());
    ASSERT_EQ(endText, "") << endText.toStdString();
    // Taken once for all rounds. A round that changed the disc would fail its own comparison.
    const std::uint32_t before = drive->mediumDigest();
    const QString untouched = QStringLiteral("--- ABORTED BEFORE WRITING, THE DISC IS UNCHANGED");
    bool reachedWrite = false;
    int steps = 0;
    // Each round moves the click one command further on, until it meets the first command that
    // changes the disc. The limit of 400 ends the loop if that never comes.
    for (int k = 1; !reachedWrite && k < 400; ++k) {
        cdb->NewImage(60000, 2000);
        lines.clear();
        const int base = int(drive->log().size());
        std::uint8_t abortedAt = 0;
        bool fired = false;
        drive->setCommandHook([&, base, k](int index, std::uint8_t opcode) {
            // The index runs over the drive's whole log, so the commands of earlier rounds are
            // skipped through base: with 200 logged before, round 3 fires at index 203.
            if (index == base + k) {
                abortedAt = opcode;
                fired = true;
                AbortBurn(cdb.get());
            }
        });
        ASSERT_TRUE(burn());
        drive->setCommandHook({});
        ASSERT_EQ(endText, "OPERATION ABORTED BY USER") << k;
        if (abortedAt == 0x2A || abortedAt == 0x53 || !fired) {
            // The click came while the first command that changes the disc
            // (a write, a track reservation) was under way, or after the
            // last command: that command could not be held back.
            reachedWrite = true;
            break;
        }
        ++steps;
        EXPECT_TRUE(lines.contains(untouched)) << k << " opcode " << int(abortedAt);
        EXPECT_EQ(drive->mediumDigest(), before) << k << " opcode " << int(abortedAt);
        const QList<SimLogEntry> log = drive->log();
        // Looks at this round's commands alone. Unlike an abort during writing, this one must not
        // even send SYNCHRONIZE CACHE (0x35), as nothing has been written.
        for (int i = base; i < log.size(); ++i) {
            const std::uint8_t op = log[i].opcode();
            EXPECT_TRUE(op != 0x2A && op != 0x53 && op != 0x5B && op != 0x04 && op != 0x35)
                << "step " << k << " sent opcode " << int(op);
        }
    }
    EXPECT_TRUE(reachedWrite);
    // Shows that the loop really tested some preparation commands and did not end in its first
    // rounds.
    EXPECT_GT(steps, 5);
}

INSTANTIATE_TEST_SUITE_P(Rigs, AbortWhilePreparing,
                         ::testing::Values(SimMedium::CdR, SimMedium::DvdR, SimMedium::DvdPlusRw));

TEST_F(Burn, ACloseThatStaysBusyIsRepeatedAThousandTimesAndReported)
{
    start(SimMedium::CdR);
    // The fault outlasts the retries: 1001 closes are the first try and its 1000 repeats. The burn
    // then ends with an error, although the data itself was written.
    drive->addFault({0x5B, 1, 5000, SimFaultKind::Busy});
    ASSERT_TRUE(burn());
    EXPECT_EQ(drive->countOf(0x5B), 1001);
    EXPECT_TRUE(endText.startsWith("WRITER ERROR [")) << endText.toStdString();
    EXPECT_TRUE(lines.contains("--- CLOSING FAILED, THE DRIVE STAYED BUSY"));
}

} // namespace
} // namespace burner
