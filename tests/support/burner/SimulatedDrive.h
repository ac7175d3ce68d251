#pragma once
// A simulated MMC writer for the burner's tests: it answers CDBs as a strict
// drive does (lengths, reserved bits, allocation lengths), keeps a disc with
// sessions and tracks, takes its time on virtual time, replays a fault
// script and logs every command.
#include "burner/BurnerClock.h"
#include "burner/ScsiTransport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace burner {

enum class SimMedium : std::uint16_t {
    None = 0,
    CdRom = 0x08,
    CdR = 0x09,
    CdRw = 0x0A,
    DvdRom = 0x10,
    DvdR = 0x11,
    DvdRam = 0x12,
    DvdRwRestricted = 0x13,
    DvdRwSequential = 0x14,
    DvdPlusRw = 0x1A,
    DvdPlusR = 0x1B,
    DvdPlusRDl = 0x2B,
};

struct SimDriveConfig {
    // INQUIRY identity; neutral unless a test names a model.
    QByteArray vendor = "VIRTUAL ";
    QByteArray product = "SIMULATED WRITER";
    QByteArray revision = "1.00";
    std::uint8_t peripheralType = 5;

    bool hasGetConfiguration = true;
    bool hasVendorPage30 = false;
    // GET CONFIGURATION that answers from feature 0 whatever feature a
    // request of one feature asked for.
    bool configurationIgnoresFeature = false;
    // Byte 6 of the ATIP reply that every CD medium gives, or -1 for the
    // usual replies (CD-R 80h, CD-RW C0h, nothing for other discs).
    int atipDiscType = -1;

    // Where the mode page begins in a MODE SENSE(10) reply: 8 after the
    // header, 16 after a block descriptor as well, 7 for a drive whose
    // header is one byte short.
    int modePageAt = 8;
    // Page length byte of mode page 05h; the page holds this + 2 bytes.
    std::uint8_t page05Length = 0x32;
    // Write types the drive takes in page 05h, one bit per type (bit 1
    // track at once, bit 2 session at once, bit 3 raw).
    std::uint8_t writeTypes = 0x0F;

    // Mode page 2Ah.
    std::uint8_t readBits = 0x3F;   // byte 2
    std::uint8_t writeBits = 0x37;  // byte 3
    std::uint8_t byte4 = 0x80;      // buffer-underrun protection
    std::uint16_t maxReadSpeed = 8310;
    std::uint16_t maxWriteSpeed = 11080;
    // SET CD SPEED snaps to these write speeds (KB/s).
    std::vector<std::uint16_t> writeSpeeds = {11080, 5540, 2770, 1385};

    // Features reported by GET CONFIGURATION with their first data byte.
    std::map<std::uint16_t, std::uint8_t> features = {{0x2A, 0x01}, {0x3B, 0x01}, {0x2F, 0x46}};

    std::uint32_t bufferBytes = 2 * 1024 * 1024;
    double drainBytesPerMs = 11080.0; // bytes written to the disc per ms

    // How long the long operations keep the drive busy (virtual ms).
    long long blankMs = 60000;
    long long formatMs = 30000;
    long long closeMs = 20000;
    long long syncMs = 2000;
    // REQUEST SENSE reports the progress of a long operation frozen at its
    // first value, as a drive that hangs does.
    bool progressStalls = false;
};

enum class SimFaultKind { Busy, Sense, TransportError, Pending };

// The nth command (1-based) of an opcode and the next times-1 ones answer
// the fault instead of running.
struct SimFault {
    std::uint8_t opcode = 0;
    int nth = 1;
    int times = 1;
    SimFaultKind kind = SimFaultKind::Busy;
    std::uint8_t key = 0, asc = 0, ascq = 0;
    int error = 0;                            // errno of a transport error
    std::uint16_t hostStatus = LinuxHostError; // host code of a transport error
};

struct SimLogEntry {
    QByteArray cdb;
    ScsiDirection direction = ScsiDirection::None;
    std::uint32_t length = 0;
    std::uint32_t digest = 0; // CRC-32 of the data moved
    std::uint32_t timeoutMs = 0;
    // The bytes of a data-out command of at most 1024 bytes (parameter
    // lists, not written blocks).
    QByteArray dataOut;
    long long virtualMs = 0;
    std::thread::id thread;
    std::uint8_t opcode() const { return cdb.isEmpty() ? 0 : std::uint8_t(cdb[0]); }
};

struct SimTrack {
    std::uint32_t start = 0;
    std::uint32_t written = 0;
    std::uint32_t reserved = 0; // fixed size of a reserved track, else 0
    bool closed = false;
    std::uint32_t nwa() const { return start + written; }
};

struct SimSession {
    std::vector<SimTrack> tracks;
    bool closed = false;
};

class SimulatedDrive {
public:
    explicit SimulatedDrive(BurnerClock &clock, SimDriveConfig config = {});

    // A blank disc of the kind; capacity 0 picks the kind's usual size.
    void insertBlank(SimMedium medium, std::uint32_t capacityBlocks = 0);
    void removeMedium();
    // The ISO file as the one closed session of an appendable disc of the
    // kind (a sequential one).
    bool loadIsoAsClosedSession(const QString &path, SimMedium medium = SimMedium::CdR,
                                std::uint32_t capacityBlocks = 0);

    void addFault(const SimFault &fault);
    // Called with each command's position (1-based, over all opcodes) and
    // opcode as it arrives, before the drive runs it; a test clicks
    // something there. The hook must not call the drive.
    void setCommandHook(std::function<void(int index, std::uint8_t opcode)> hook);
    // Replies of the opcode are cut to at most bytes.
    void setShortReply(std::uint8_t opcode, std::uint32_t bytes);

    ScsiOutcome execute(const std::uint8_t *cdb, int cdbLength, ScsiDirection direction,
                        void *buffer, std::uint32_t length, std::uint32_t timeoutMs);

    // What the tests read.
    QList<SimLogEntry> log() const;
    int countOf(std::uint8_t opcode) const;
    const SimDriveConfig &config() const { return config_; }
    SimMedium medium() const { return medium_; }
    const std::vector<SimSession> &sessions() const { return sessions_; }
    bool finalized() const { return finalized_; }
    std::uint32_t nextWritableAddress() const;
    std::uint16_t currentWriteSpeed() const { return currentWriteSpeed_; }
    std::uint16_t currentReadSpeed() const { return currentReadSpeed_; }
    QByteArray sector(std::uint32_t lba) const;
    std::size_t storedSectors() const { return store_.size(); }
    // A CRC-32 over what the disc holds: every stored sector with its
    // address, the sessions and tracks and whether the disc is finalized.
    std::uint32_t mediumDigest() const;
    // Blocks 0 to the highest written one, gaps as zeros, 2048 bytes each.
    bool dumpImage(const QString &path) const;

private:
    struct Reply;
    Reply run(const std::uint8_t *cdb, int len, ScsiDirection dir, std::uint8_t *buf,
              std::uint32_t length, std::uint32_t timeoutMs);
    Reply dataIn(QByteArray reply, std::uint32_t allocation) const;

    Reply inquiry(const std::uint8_t *cdb);
    Reply requestSense(const std::uint8_t *cdb);
    Reply getConfiguration(const std::uint8_t *cdb);
    Reply modeSense(const std::uint8_t *cdb);
    Reply modeSelect(const std::uint8_t *cdb, const std::uint8_t *buf, std::uint32_t length);
    Reply readCapacity();
    Reply readDiscInformation(const std::uint8_t *cdb);
    Reply readTrackInformation(const std::uint8_t *cdb);
    Reply readToc(const std::uint8_t *cdb);
    Reply readBufferCapacity(const std::uint8_t *cdb);
    Reply read10(const std::uint8_t *cdb, std::uint8_t *buf, std::uint32_t length);
    Reply write10(const std::uint8_t *cdb, const std::uint8_t *buf, std::uint32_t length);
    Reply synchronizeCache(const std::uint8_t *cdb, std::uint32_t timeoutMs);
    Reply closeTrackSession(const std::uint8_t *cdb, std::uint32_t timeoutMs);
    Reply blank(const std::uint8_t *cdb, std::uint32_t timeoutMs);
    Reply formatUnit(const std::uint8_t *cdb, const std::uint8_t *buf, std::uint32_t length,
                     std::uint32_t timeoutMs);
    Reply reserveTrack(const std::uint8_t *cdb, int len);
    Reply setCdSpeed(const std::uint8_t *cdb);
    Reply startStop(const std::uint8_t *cdb);

    Reply longOperation(bool immediate, long long ms, std::uint8_t ascq, std::uint32_t timeoutMs);

    bool sequential() const;
    bool overwritable() const;
    bool writable() const;
    bool erasable() const;
    bool isCd() const;
    std::uint32_t defaultCapacity(SimMedium m) const;
    QByteArray page2A(bool current) const;
    std::uint32_t bufferFill() const;
    void addToBuffer(std::uint32_t bytes);
    std::uint32_t nextSessionStart() const;
    void openNewSession();
    int trackCount() const;
    bool trackByNumber(int number, int &session, int &index) const;
    QByteArray trackInformation(int session, int index) const;
    std::uint32_t recordedEnd() const;

    BurnerClock &clock_;
    SimDriveConfig config_;
    mutable std::mutex mutex_;

    SimMedium medium_ = SimMedium::None;
    bool trayOpen_ = false;
    std::uint32_t capacity_ = 0;
    std::vector<SimSession> sessions_;
    bool finalized_ = false;
    std::map<std::uint32_t, QByteArray> store_;
    std::int64_t highestWritten_ = -1; // zero sectors are not kept in store_

    QByteArray page05_;
    bool page05Valid_ = false;
    std::uint32_t testNwa_ = 0;
    bool testWriting_ = false;

    std::uint16_t currentWriteSpeed_ = 0;
    std::uint16_t currentReadSpeed_ = 0;

    long long busyUntil_ = 0;
    long long busyFrom_ = 0;
    std::uint8_t busyAscq_ = 0;

    double bufferFill_ = 0;
    long long bufferTime_ = 0;

    QList<SimFault> faults_;
    std::function<void(int, std::uint8_t)> hook_;
    int commands_ = 0;
    std::map<std::uint8_t, int> seen_;
    std::map<std::uint8_t, std::uint32_t> shortReplies_;
    QList<SimLogEntry> log_;
};

} // namespace burner
