/*
 * Plays an optical recorder in memory: SCSI commands come in as CDBs and read or change a disc
 * kept as sessions, tracks and a sparse map of 2048-byte sectors. execute() logs each command,
 * lets a configured fault take its place or passes it to run(), which checks the CDB against a
 * table and picks a handler; the handler's Reply then becomes a ScsiOutcome. Time comes from the
 * BurnerClock, so busy periods, time-outs and the draining of the write buffer are arithmetic on
 * its milliseconds. execute() holds mutex_ for the whole command, so the handlers do not lock.
 * Commands that need a disc fail until one is inserted.
 */
#include "SimulatedDrive.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <zlib.h>

namespace burner {

namespace {

constexpr std::uint32_t BlockSize = 2048;

std::uint16_t be16(const std::uint8_t *p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}
std::uint32_t be24(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}
std::uint32_t be32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
// Stores the low 16 bits, high byte first; the caller has already sized the array to reach at + 1.
void put16(QByteArray &b, int at, std::uint32_t v)
{
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}
void put32(QByteArray &b, int at, std::uint32_t v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}
// A logical block address as minutes, seconds and frames (with the two
// seconds before block 0).
void putMsf(QByteArray &b, int at, std::uint32_t lba)
{
    // 150 blocks are two seconds of 75 frames. Block 359849 becomes 359999, which is 79 minutes,
    // 59 seconds and 74 frames.
    const std::uint32_t f = lba + 150;
    b[at] = 0;
    b[at + 1] = char(f / (60 * 75));
    b[at + 2] = char(f / 75 % 60);
    b[at + 3] = char(f % 75);
}

// What a strict drive allows in each CDB: the lengths of its opcode and the
// bits each byte may carry (byte 0 is the opcode; bytes not listed must be 0).
struct CdbRule {
    std::uint8_t opcode;
    ScsiDirection direction; // None: no data; In/Out: data when a length is given
    // Indexed like the CDB itself; entry 0 is a placeholder, since run() starts checking at byte
    // 1.
    std::uint8_t masks[12];
};

// A command needs a row here as well as a case in run(): without the row it is refused as an
// unknown opcode. A bit outside the mask is refused too, so READ(10) with 0x01 in byte 1 fails
// against 0x18.
constexpr CdbRule cdbRules[] = {
    {0x00, ScsiDirection::None, {}},                                    // TEST UNIT READY
    {0x01, ScsiDirection::None, {}},                                    // REZERO UNIT
    {0x03, ScsiDirection::In, {0, 0x01, 0, 0, 0xFF}},                   // REQUEST SENSE
    {0x04, ScsiDirection::Out, {0, 0x1F}},                              // FORMAT UNIT
    {0x12, ScsiDirection::In, {0, 0x01, 0xFF, 0xFF, 0xFF}},             // INQUIRY
    {0x1B, ScsiDirection::None, {0, 0x01, 0, 0, 0xF3}},                 // START STOP UNIT
    {0x1E, ScsiDirection::None, {0, 0, 0, 0, 0x03}},                    // PREVENT ALLOW
    {0x25, ScsiDirection::In, {}},                                      // READ CAPACITY
    {0x28, ScsiDirection::In, {0, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF}}, // READ(10)
    {0x2A, ScsiDirection::Out, {0, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF}}, // WRITE(10)
    {0x35, ScsiDirection::None, {0, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF}}, // SYNC CACHE
    {0x43, ScsiDirection::In, {0, 0x02, 0x0F, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xC0}},  // READ TOC
    {0x46, ScsiDirection::In, {0, 0x03, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF}},        // GET CONFIGURATION
    {0x51, ScsiDirection::In, {0, 0x07, 0, 0, 0, 0, 0, 0xFF, 0xFF}},              // DISC INFORMATION
    {0x52, ScsiDirection::In, {0, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF}},  // TRACK INFORMATION
    {0x53, ScsiDirection::None, {0, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, // RESERVE TRACK
    {0x54, ScsiDirection::None, {0, 0x01, 0, 0, 0, 0, 0, 0xFF, 0xFF}},            // SEND OPC
    {0x55, ScsiDirection::Out, {0, 0x11, 0, 0, 0, 0, 0, 0xFF, 0xFF}},             // MODE SELECT(10)
    {0x5A, ScsiDirection::In, {0, 0x08, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF}},        // MODE SENSE(10)
    {0x5B, ScsiDirection::None, {0, 0x01, 0x07, 0, 0xFF, 0xFF}},                  // CLOSE TRACK/SESSION
    {0x5C, ScsiDirection::In, {0, 0x01, 0, 0, 0, 0, 0, 0xFF, 0xFF}},              // BUFFER CAPACITY
    {0x5D, ScsiDirection::Out, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}},             // SEND CUE SHEET
    {0xA1, ScsiDirection::None, {0, 0x17, 0xFF, 0xFF, 0xFF, 0xFF}},               // BLANK
    {0xB6, ScsiDirection::Out, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}},       // SET STREAMING
    {0xBB, ScsiDirection::None, {0, 0x03, 0xFF, 0xFF, 0xFF, 0xFF}},               // SET CD SPEED
    {0xBF, ScsiDirection::Out, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xC0}},    // SEND DVD STRUCTURE
};

// The top three bits of an opcode name its length group: 0x12 gives group 0 and 6 bytes, 0x2A
// group 1 and 10 bytes, 0xA1 group 5 and 12 bytes. Other groups give 0, which no CDB matches
// because run() has already refused empty ones.
int cdbLengthOf(std::uint8_t opcode)
{
    switch (opcode >> 5) {
    case 0: return 6;
    case 1:
    case 2: return 10;
    case 5: return 12;
    default: return 0;
    }
}

} // namespace

// What a handler decided, before execute() fits it to the caller's buffer. `status` with the sense
// triple is an answer from the drive; `host` and `error` mean that the transport failed, and then
// no data is moved.
struct SimulatedDrive::Reply {
    std::uint8_t status = 0;
    std::uint8_t key = 0, asc = 0, ascq = 0;
    std::uint16_t host = 0;
    int error = 0;
    bool hasData = false;
    QByteArray data;
    // The most bytes the CDB lets the drive return; execute() cuts `data` to it.
    std::uint32_t allocation = 0;

    static Reply good() { return {}; }
    static Reply transport(std::uint16_t hostStatus)
    {
        Reply r;
        r.host = hostStatus;
        return r;
    }
    // The arguments are sense key, additional code and qualifier. Key 2 means not ready and key 5
    // an illegal request, the two keys the handlers use.
    static Reply check(std::uint8_t k, std::uint8_t a, std::uint8_t q)
    {
        Reply r;
        r.status = TargetStatusCheckCondition;
        r.key = k;
        r.asc = a;
        r.ascq = q;
        return r;
    }
};

SimulatedDrive::SimulatedDrive(BurnerClock &clock, SimDriveConfig config)
    : clock_(clock), config_(std::move(config))
{
    currentWriteSpeed_ = config_.maxWriteSpeed;
    currentReadSpeed_ = config_.maxReadSpeed;
    // The length byte of a mode page leaves out its own two header bytes, hence the + 2.
    // page05Length must be at least 14, since bytes 14 and 15 are filled below. These values are
    // only there to be read back: page05Valid_ is set by modeSelect(), and write10() refuses
    // several media until then.
    page05_ = QByteArray(config_.page05Length + 2, 0);
    page05_[0] = 0x05;
    page05_[1] = char(config_.page05Length);
    page05_[2] = 0x01; // track at once
    page05_[3] = 0x04;
    page05_[4] = 0x08; // mode 1, 2048 bytes
    put16(page05_, 14, 150);
}

std::uint32_t SimulatedDrive::defaultCapacity(SimMedium m) const
{
    switch (m) {
    case SimMedium::CdR:
    case SimMedium::CdRw:
    case SimMedium::CdRom: return 359849; // 80 minutes
    case SimMedium::DvdPlusRDl: return 4173824;
    default: return 2295104; // 4.7 GB
    }
}

// Resets what belongs to the disc. Faults, the log and the command counts belong to the drive and
// survive a change of disc. A capacity of 0 selects the default for the medium.
void SimulatedDrive::insertBlank(SimMedium medium, std::uint32_t capacityBlocks)
{
    std::lock_guard lock(mutex_);
    medium_ = medium;
    trayOpen_ = false;
    capacity_ = capacityBlocks ? capacityBlocks : defaultCapacity(medium);
    sessions_.clear();
    store_.clear();
    highestWritten_ = -1;
    finalized_ = false;
    page05Valid_ = false;
    busyUntil_ = 0;
    bufferFill_ = 0;
    // sequential() and overwritable() look at medium_, so it has to be set before this choice.
    if (sequential())
        openNewSession();
    else if (medium != SimMedium::None) {
        // Overwritable and read-only discs: one closed session, one track
        // over the whole disc.
        SimSession s;
        // An overwritable disc starts with nothing written, and recordedEnd() reports its capacity
        // anyway; a read-only disc counts as written from end to end.
        s.tracks.push_back({0, overwritable() ? 0u : capacity_, 0, true});
        s.closed = true;
        sessions_.push_back(s);
        finalized_ = true;
    }
}

void SimulatedDrive::removeMedium()
{
    // With SimMedium::None neither branch of insertBlank() adds a session, so the disc structure
    // stays empty. The lock is taken there.
    insertBlank(SimMedium::None);
}

// Leaves a disc whose first session holds the image and, after it, an open session ready for
// appending. When the image is empty or too large, or the medium is not sequential, it fails with
// the blank disc already inserted.
bool SimulatedDrive::loadIsoAsClosedSession(const QString &path, SimMedium medium,
                                            std::uint32_t capacityBlocks)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray iso = f.readAll();
    // Rounds up, so 2049 bytes take 2 blocks.
    const std::uint32_t blocks = std::uint32_t((iso.size() + BlockSize - 1) / BlockSize);
    // insertBlank() takes mutex_ itself and has to return before the lock below is taken.
    insertBlank(medium, capacityBlocks);
    std::lock_guard lock(mutex_);
    if (!sequential() || blocks == 0 || blocks > capacity_)
        return false;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        QByteArray s = iso.mid(qsizetype(b) * BlockSize, BlockSize);
        // Pads a short last sector with zeros, since readers expect full 2048-byte sectors.
        s.resize(BlockSize, '\0');
        store_[b] = s;
        highestWritten_ = b;
    }
    // Drops the open session made by insertBlank(); the next one must be opened after the image's
    // session is closed, because its start is worked out from closed sessions. On a CD an image of
    // 1000 blocks puts it at 12400.
    sessions_.clear();
    SimSession s;
    s.tracks.push_back({0, blocks, 0, true});
    s.closed = true;
    sessions_.push_back(s);
    openNewSession();
    return true;
}

// A checksum over the stored sectors, the track layout, the finalized state and the capacity.
// Comparing it before and after shows whether a command changed the disc; a test write does not,
// as it only moves testNwa_ and the buffer level.
std::uint32_t SimulatedDrive::mediumDigest() const
{
    std::lock_guard lock(mutex_);
    uLong crc = crc32(0, nullptr, 0);
    auto add = [&crc](std::uint32_t v) {
        // The bytes are laid out by shifts, so the sum does not depend on the byte order of the
        // host.
        const unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                    std::uint8_t(v >> 24)};
        crc = crc32(crc, b, 4);
    };
    for (const auto &[lba, data] : store_) {
        add(lba);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    }
    add(std::uint32_t(highestWritten_));
    for (const SimSession &session : sessions_) {
        add(session.closed);
        for (const SimTrack &t : session.tracks) {
            add(t.start);
            add(t.written);
            add(t.reserved);
            add(t.closed);
        }
    }
    add(finalized_);
    add(capacity_);
    return std::uint32_t(crc);
}

// The hook runs inside execute() with mutex_ held, before the command is carried out or logged. A
// hook that waits for another thread which itself needs this drive's lock would wait for ever.
void SimulatedDrive::setCommandHook(std::function<void(int, std::uint8_t)> hook)
{
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

// When several faults match the same command, the one added last is used.
void SimulatedDrive::addFault(const SimFault &fault)
{
    std::lock_guard lock(mutex_);
    faults_.append(fault);
}

// Limits each later data reply of this opcode, not just the next; a second call for the opcode
// replaces the limit.
void SimulatedDrive::setShortReply(std::uint8_t opcode, std::uint32_t bytes)
{
    std::lock_guard lock(mutex_);
    shortReplies_[opcode] = bytes;
}

QList<SimLogEntry> SimulatedDrive::log() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

int SimulatedDrive::countOf(std::uint8_t opcode) const
{
    std::lock_guard lock(mutex_);
    return int(std::count_if(log_.begin(), log_.end(),
                             [opcode](const SimLogEntry &e) { return e.opcode() == opcode; }));
}

// A block that was never written and one written with zeros both come back as zeros, since neither
// is in store_.
QByteArray SimulatedDrive::sector(std::uint32_t lba) const
{
    std::lock_guard lock(mutex_);
    const auto it = store_.find(lba);
    return it == store_.end() ? QByteArray(BlockSize, '\0') : it->second;
}

bool SimulatedDrive::dumpImage(const QString &path) const
{
    std::lock_guard lock(mutex_);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // With nothing written the result is an empty file, and that counts as success. Otherwise the
    // file runs from block 0 to the highest one written, with gaps as zeros: a highest block of 2
    // gives 6144 bytes.
    if (highestWritten_ < 0)
        return true;
    const auto last = std::uint32_t(highestWritten_);
    const QByteArray zero(BlockSize, '\0');
    for (std::uint32_t b = 0; b <= last; ++b) {
        const auto it = store_.find(b);
        if (f.write(it == store_.end() ? zero : it->second) != BlockSize)
            return false;
    }
    return true;
}

// ---- the medium ---------------------------------------------------------

bool SimulatedDrive::isCd() const
{
    return medium_ == SimMedium::CdRom || medium_ == SimMedium::CdR || medium_ == SimMedium::CdRw;
}

// Picks the write model: these discs grow through sessions and tracks and take data only at a
// track's next address, while overwritable() ones take blocks anywhere within the capacity. A
// medium in neither group cannot be written.
bool SimulatedDrive::sequential() const
{
    switch (medium_) {
    case SimMedium::CdR:
    case SimMedium::CdRw:
    case SimMedium::DvdR:
    case SimMedium::DvdRwSequential:
    case SimMedium::DvdPlusR:
    case SimMedium::DvdPlusRDl: return true;
    default: return false;
    }
}

bool SimulatedDrive::overwritable() const
{
    return medium_ == SimMedium::DvdRam || medium_ == SimMedium::DvdRwRestricted
           || medium_ == SimMedium::DvdPlusRw;
}

bool SimulatedDrive::writable() const
{
    return sequential() || overwritable();
}

bool SimulatedDrive::erasable() const
{
    return medium_ == SimMedium::CdRw || medium_ == SimMedium::DvdRwSequential
           || medium_ == SimMedium::DvdRwRestricted || medium_ == SimMedium::DvdPlusRw
           || medium_ == SimMedium::DvdRam;
}

// Finds the end of the furthest closed track and adds the gap a CD needs. One closed session of
// 1000 blocks gives 12400; if a second then ends at 13000, the third starts at 19900. DVDs go on
// without a gap.
std::uint32_t SimulatedDrive::nextSessionStart() const
{
    std::uint32_t end = 0;
    int closedSessions = 0;
    for (const SimSession &s : sessions_)
        if (s.closed) {
            // A reservation takes its full space even when only part of it was written. Open
            // sessions are left out, so with none closed the answer is 0.
            ++closedSessions;
            for (const SimTrack &t : s.tracks)
                end = std::max(end, t.start + std::max(t.written, t.reserved));
        }
    if (closedSessions == 0)
        return 0;
    // A CD's first session is followed by its lead-out, the next lead-in and
    // a pre-gap; later lead-outs are shorter.
    if (isCd())
        return end + (closedSessions == 1 ? 11400 : 6900);
    return end;
}

// Appends a session with one empty open track. The session before it must already be marked
// closed, or its blocks would not count in the start address.
void SimulatedDrive::openNewSession()
{
    SimSession s;
    s.tracks.push_back({nextSessionStart(), 0, 0, false});
    sessions_.push_back(s);
}

// The next address of the first open track in the last session. 0 means either the start of a
// blank disc or that nothing can be written, so the result alone does not tell the two apart.
std::uint32_t SimulatedDrive::nextWritableAddress() const
{
    if (!sequential() || finalized_ || sessions_.empty() || sessions_.back().closed)
        return 0;
    for (const SimTrack &t : sessions_.back().tracks)
        if (!t.closed)
            return t.nwa();
    return 0;
}

// One past the last recorded block. Reserved but unwritten space does not count; an overwritable
// disc is readable throughout and reports its capacity.
std::uint32_t SimulatedDrive::recordedEnd() const
{
    if (overwritable())
        return capacity_;
    std::uint32_t end = 0;
    for (const SimSession &s : sessions_)
        for (const SimTrack &t : s.tracks)
            end = std::max(end, t.start + t.written);
    return end;
}

int SimulatedDrive::trackCount() const
{
    int n = 0;
    for (const SimSession &s : sessions_)
        n += int(s.tracks.size());
    return n;
}

// Numbers run from 1 across the sessions: with two tracks in the first session, number 3 is
// session 1, index 0 here. When there is no such track, `session` and `index` keep their values.
bool SimulatedDrive::trackByNumber(int number, int &session, int &index) const
{
    int n = 0;
    for (size_t s = 0; s < sessions_.size(); ++s)
        for (size_t t = 0; t < sessions_[s].tracks.size(); ++t)
            if (++n == number) {
                session = int(s);
                index = int(t);
                return true;
            }
    return false;
}

// Works out the level on demand from the level at bufferTime_, with no timer. 1,000,000 bytes
// draining at 1000 a millisecond leave 600,000 after 400 ms, and the level stops at 0.
std::uint32_t SimulatedDrive::bufferFill() const
{
    const double drained = double(clock_.nowMs() - bufferTime_) * config_.drainBytesPerMs;
    return std::uint32_t(std::max(0.0, bufferFill_ - drained));
}

void SimulatedDrive::addToBuffer(std::uint32_t bytes)
{
    double fill = bufferFill();
    // A full buffer holds the write until the disc has taken enough of it.
    const double over = fill + bytes - config_.bufferBytes;
    // Example: a 2,000,000-byte buffer holding 1,990,000 gets 30,000 more at a drain of 1000 a
    // millisecond. It is 20,000 over, so the clock moves on 21 ms and the level ends at 1,999,000.
    // The extra millisecond covers the fraction cut off by the division. Without draining there is
    // no wait, and the level is capped.
    if (over > 0 && config_.drainBytesPerMs > 0) {
        clock_.sleepMs((long long)(over / config_.drainBytesPerMs) + 1);
        fill = bufferFill();
    }
    // Time and level have to change together: bufferFill() subtracts what drained since
    // bufferTime_, so renewing only one of them would drain bytes twice or bring them back.
    bufferTime_ = clock_.nowMs();
    bufferFill_ = std::min<double>(fill + bytes, config_.bufferBytes);
}

// ---- execution ----------------------------------------------------------

ScsiOutcome SimulatedDrive::execute(const std::uint8_t *cdb, int cdbLength,
                                    ScsiDirection direction, void *buffer, std::uint32_t length,
                                    std::uint32_t timeoutMs)
{
    // Held to the end, sleeps on the clock included, so commands from several threads are carried
    // out one after another.
    std::lock_guard lock(mutex_);
    SimLogEntry entry;
    entry.cdb = QByteArray(reinterpret_cast<const char *>(cdb), std::max(cdbLength, 0));
    entry.direction = direction;
    entry.length = length;
    entry.timeoutMs = timeoutMs;
    entry.virtualMs = clock_.nowMs();
    entry.thread = std::this_thread::get_id();
    auto *buf = static_cast<std::uint8_t *>(buffer);
    // Outgoing data is logged as a checksum, and up to 1024 bytes are kept in full. That is enough
    // to inspect parameter lists without holding the sectors of a whole burn.
    if (direction == ScsiDirection::Out && buf) {
        entry.digest = std::uint32_t(crc32(0, buf, length));
        if (length <= 1024)
            entry.dataOut = QByteArray(reinterpret_cast<const char *>(buf), int(length));
    }

    ScsiOutcome o;
    // An empty CDB is counted as opcode 0, though run() refuses it.
    const std::uint8_t opcode = cdbLength > 0 ? cdb[0] : 0;
    const int seen = ++seen_[opcode];
    ++commands_;
    if (hook_)
        hook_(commands_, opcode);
    // nth counts from 1 and includes commands that were themselves faulted: nth 3 with times 2
    // strikes the third and fourth command of that opcode.
    const SimFault *fault = nullptr;
    for (const SimFault &f : faults_)
        if (f.opcode == opcode && seen >= f.nth && seen < f.nth + f.times)
            fault = &f;

    Reply r;
    // A faulted command does not reach run(), so it leaves the disc and the drive's state as they
    // were.
    if (fault) {
        switch (fault->kind) {
        case SimFaultKind::Busy: r.status = TargetStatusBusy; break;
        case SimFaultKind::Sense: r = Reply::check(fault->key, fault->asc, fault->ascq); break;
        case SimFaultKind::TransportError:
            r.error = fault->error;
            r.host = fault->error ? 0 : fault->hostStatus;
            break;
        case SimFaultKind::Pending:
            // The drive never answers: the transport gives up at its time-out.
            clock_.sleepMs(timeoutMs);
            r.host = LinuxHostTimeOut;
            break;
        }
    } else {
        r = run(cdb, cdbLength, direction, buf, length, timeoutMs);
    }

    o.error = r.error;
    o.hostStatus = r.host;
    o.scsiStatus = r.status;
    std::uint32_t moved = 0;
    if (r.hasData && r.error == 0 && r.host == 0) {
        // The reply is cut to the allocation length first and then held against the real buffer. A
        // 34-byte reply with an allocation of 32 is simply cut; if the buffer behind it has only
        // 20 bytes, the host reports an error and 20 bytes arrive.
        std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(r.data.size()), r.allocation);
        // A reply longer than the buffer it was allowed to fill overruns it.
        if (n > length) {
            o.hostStatus = LinuxHostError;
            n = length;
        }
        // Applied after the overrun check, so a shortened reply shows up as a larger residue and
        // not as an error.
        if (const auto it = shortReplies_.find(opcode); it != shortReplies_.end())
            n = std::min(n, it->second);
        if (buf && n)
            std::memcpy(buf, r.data.constData(), n);
        moved = n;
        entry.digest = std::uint32_t(crc32(0, buf, n));
    } else if (direction == ScsiDirection::Out && r.status == 0 && r.error == 0 && r.host == 0) {
        moved = length;
    }
    // What was asked for but not moved: 36 bytes into a 96-byte buffer leave 60. A failed write
    // moves nothing and leaves its whole length.
    o.residue = int(length - moved);
    if (r.status == TargetStatusCheckCondition) {
        o.driverStatus = LinuxDriverSense;
        // Fixed-format sense data: byte 7 counts the bytes after itself, and 8 + 10 gives the
        // length of 18.
        o.sense[0] = 0x70;
        o.sense[2] = r.key;
        o.sense[7] = 10;
        o.sense[12] = r.asc;
        o.sense[13] = r.ascq;
        o.senseLength = 18;
    }
    entry.length = length;
    // Appended once the outcome is known, so a command is not yet in the log while its hook runs.
    log_.append(entry);
    return o;
}

SimulatedDrive::Reply SimulatedDrive::dataIn(QByteArray reply, std::uint32_t allocation) const
{
    Reply r;
    r.hasData = true;
    r.data = std::move(reply);
    r.allocation = allocation;
    return r;
}

// Checks go from the form of the command to the state of the drive: opcode and length, reserved
// bits, data direction, busy, disc. A new command belongs in the switch behind the last gate it
// must pass. REQUEST SENSE has to stay before the busy gate, or a caller could not poll the
// progress of a long operation.
SimulatedDrive::Reply SimulatedDrive::run(const std::uint8_t *cdb, int len, ScsiDirection dir,
                                          std::uint8_t *buf, std::uint32_t length,
                                          std::uint32_t timeoutMs)
{
    if (len <= 0)
        return Reply::check(5, 0x20, 0x00);
    const std::uint8_t op = cdb[0];
    const CdbRule *rule = nullptr;
    for (const CdbRule &c : cdbRules)
        if (c.opcode == op)
            rule = &c;
    // RESERVE TRACK is accepted with 12 bytes as well as with the 10 of its group.
    const bool lengthOk = len == cdbLengthOf(op) || (op == 0x53 && len == 12);
    if (!rule || !lengthOk)
        return Reply::check(5, 0x20, 0x00);
    for (int i = 1; i < len && i < 12; ++i)
        if (cdb[i] & ~rule->masks[i])
            return Reply::check(5, 0x24, 0x00);
    // Data must move the way the command moves it.
    if (length > 0 && dir != rule->direction)
        return Reply::transport(LinuxHostError);
    // Handlers that read `buf` rely on this: once the length is not 0, the pointer is not null.
    if (length > 0 && !buf)
        return Reply::transport(LinuxHostError);

    // Commands that answer whatever the drive is doing.
    switch (op) {
    case 0x12: return inquiry(cdb);
    case 0x03: return requestSense(cdb);
    case 0x46:
        if (!config_.hasGetConfiguration)
            return Reply::check(5, 0x20, 0x00);
        return getConfiguration(cdb);
    case 0x1B: return startStop(cdb);
    case 0x1E: return Reply::good();
    default: break;
    }

    // From here on an unfinished long operation is answered with "not ready", and busyAscq_ tells
    // which kind is running.
    if (clock_.nowMs() < busyUntil_)
        return Reply::check(2, 0x04, busyAscq_);

    // Commands that need no disc.
    switch (op) {
    case 0x5A: return modeSense(cdb);
    case 0x55: return modeSelect(cdb, buf, length);
    case 0xBB: return setCdSpeed(cdb);
    case 0x5C: return readBufferCapacity(cdb);
    case 0x01: return Reply::good();
    default: break;
    }

    // The qualifier tells an open tray (0x02) from a closed, empty one (0x01).
    if (medium_ == SimMedium::None || trayOpen_)
        return Reply::check(2, 0x3A, trayOpen_ ? 0x02 : 0x01);

    switch (op) {
    case 0x00: return Reply::good();
    case 0x25: return readCapacity();
    case 0x51: return readDiscInformation(cdb);
    case 0x52: return readTrackInformation(cdb);
    case 0x43: return readToc(cdb);
    case 0x28: return read10(cdb, buf, length);
    case 0x2A: return write10(cdb, buf, length);
    case 0x35: return synchronizeCache(cdb, timeoutMs);
    case 0x5B: return closeTrackSession(cdb, timeoutMs);
    case 0xA1: return blank(cdb, timeoutMs);
    case 0x04: return formatUnit(cdb, buf, length, timeoutMs);
    case 0x53: return reserveTrack(cdb, len);
    case 0x54: return Reply::good();
    // For this and the next two commands only the length in the CDB is held against the bytes
    // sent; the contents are accepted without being read.
    case 0x5D:
        if (be24(cdb + 6) != length)
            return Reply::check(5, 0x24, 0x00);
        return Reply::good();
    case 0xB6:
        if (be16(cdb + 9) != length)
            return Reply::check(5, 0x24, 0x00);
        return Reply::good();
    case 0xBF:
        if (be16(cdb + 8) != length)
            return Reply::check(5, 0x24, 0x00);
        return Reply::good();
    default: return Reply::check(5, 0x20, 0x00);
    }
}

// Gives an operation its duration. Immediate commands return at once and leave the drive busy for
// `ms`; others sleep on the clock. Callers that change the disc do so before calling, so the new
// state is already there while the busy gate holds back the commands that would show it.
SimulatedDrive::Reply SimulatedDrive::longOperation(bool immediate, long long ms,
                                                    std::uint8_t ascq, std::uint32_t timeoutMs)
{
    if (immediate) {
        busyFrom_ = clock_.nowMs();
        busyUntil_ = busyFrom_ + ms;
        busyAscq_ = ascq;
        return Reply::good();
    }
    // The command holds the bus until the drive is done; a transport that
    // gives up earlier sees a time-out, though the drive goes on.
    if (ms > (long long)timeoutMs) {
        clock_.sleepMs(timeoutMs);
        // The busy span starts again here, so the progress in requestSense() counts only the part
        // left after the time-out.
        busyFrom_ = clock_.nowMs();
        busyUntil_ = busyFrom_ + (ms - timeoutMs);
        busyAscq_ = ascq;
        Reply r;
        r.host = LinuxHostTimeOut;
        return r;
    }
    clock_.sleepMs(ms);
    return Reply::good();
}

// Gives the standard data only; a request for a vital product page is refused.
SimulatedDrive::Reply SimulatedDrive::inquiry(const std::uint8_t *cdb)
{
    if (cdb[1] & 0x01 || cdb[2] != 0)
        return Reply::check(5, 0x24, 0x00);
    QByteArray d(96, '\0');
    d[0] = char(config_.peripheralType);
    d[1] = char(0x80); // removable
    d[2] = 0x05;
    d[3] = 0x32;
    // The length that follows byte 4: 96 bytes less the first five.
    d[4] = char(96 - 5);
    // Texts have fixed widths, are padded with spaces and carry no terminator; longer ones are
    // cut.
    auto field = [&d](int at, const QByteArray &text, int width) {
        QByteArray t = text.left(width);
        t.resize(width, ' ');
        std::memcpy(d.data() + at, t.constData(), size_t(width));
    };
    field(8, config_.vendor, 8);
    field(16, config_.product, 16);
    field(32, config_.revision, 4);
    return dataIn(d, be16(cdb + 3));
}

// Describes the drive as it is now and not the last command that failed: busy with progress, no
// disc, or a key of 0 when it is ready.
SimulatedDrive::Reply SimulatedDrive::requestSense(const std::uint8_t *cdb)
{
    QByteArray d(18, '\0');
    d[0] = 0x70;
    d[7] = 10;
    const long long now = clock_.nowMs();
    if (now < busyUntil_) {
        d[2] = 2;
        d[12] = 0x04;
        d[13] = char(busyAscq_);
        // Progress of the operation in 65536ths.
        const long long span = std::max<long long>(1, busyUntil_ - busyFrom_);
        // 2500 ms into an operation of 10000 gives 16384, a quarter of 65536. With progressStalls
        // the value stays fixed, like a drive whose progress does not move.
        const std::uint32_t progress =
            config_.progressStalls ? 0x1000u : std::uint32_t((now - busyFrom_) * 65536 / span);
        // Marks the progress in bytes 16 and 17 as valid.
        d[15] = char(0x80);
        put16(d, 16, std::min<std::uint32_t>(progress, 0xFFFF));
    } else if (medium_ == SimMedium::None || trayOpen_) {
        d[2] = 2;
        d[12] = 0x3A;
        d[13] = trayOpen_ ? 0x02 : 0x01;
    }
    return dataIn(d, cdb[4]);
}

SimulatedDrive::Reply SimulatedDrive::getConfiguration(const std::uint8_t *cdb)
{
    // 0 asks for the features from `start` up, 1 for the current ones among them, 2 for `start`
    // alone; 3 is reserved.
    const int rt = cdb[1] & 0x03;
    if (rt == 3)
        return Reply::check(5, 0x24, 0x00);
    const std::uint16_t start = be16(cdb + 2);
    // The values of SimMedium serve as profile numbers in the reply, so renumbering the
    // enumeration would change what the drive reports.
    const std::uint16_t profile = std::uint16_t(medium_);
    QByteArray d(8, '\0');
    put16(d, 6, profile);

    // These features count as current only with a matching disc: 0x2A with DVD+RW, 0x3B with
    // dual-layer DVD+R, 0x2F with DVD-R and sequential DVD-RW. The others are reported as current
    // whatever the disc.
    auto currentFor = [profile](std::uint16_t feature) {
        switch (feature) {
        case 0x2A: return profile == 0x1A;
        case 0x3B: return profile == 0x2B;
        case 0x2F: return profile == 0x11 || profile == 0x14;
        default: return true;
        }
    };
    auto add = [&](std::uint16_t feature) {
        QByteArray f;
        if (feature == 0x0000) {
            static const std::uint16_t profiles[] = {0x2B, 0x1B, 0x1A, 0x14, 0x13, 0x12,
                                                     0x11, 0x10, 0x0A, 0x09, 0x08};
            f = QByteArray(4, '\0');
            f[2] = 0x03;
            for (std::uint16_t p : profiles) {
                QByteArray pd(4, '\0');
                put16(pd, 0, p);
                pd[2] = p == profile ? 1 : 0;
                f += pd;
            }
            // The length leaves out the four header bytes: 11 profiles of 4 bytes give 44.
            f[3] = char(f.size() - 4);
        } else {
            // A feature the drive lacks adds nothing, so asking for it alone returns just the
            // 8-byte header.
            const auto it = config_.features.find(feature);
            if (it == config_.features.end())
                return;
            const bool current = currentFor(feature);
            if (rt == 1 && !current)
                return;
            f = QByteArray(8, '\0');
            put16(f, 0, feature);
            f[2] = char(0x04 | (current ? 1 : 0));
            f[3] = 4;
            f[4] = char(it->second);
        }
        d += f;
    };
    // Imitates a drive that answers a request for one feature with its profile list, whichever
    // feature was asked for.
    if (rt == 2 && config_.configurationIgnoresFeature) {
        add(0);
    } else if (rt == 2) {
        add(start);
    } else {
        if (start == 0)
            add(0);
        for (const auto &[feature, data] : config_.features)
            if (feature >= start)
                add(feature);
    }
    // Leaves out its own four bytes: the header and the profile list alone are 56 bytes and give
    // 52. Set last, when the size is final.
    put32(d, 0, std::uint32_t(d.size() - 4));
    return dataIn(d, be16(cdb + 7));
}

// The page grows by a 4-byte descriptor per write speed: three speeds make 44 bytes and a length
// byte of 42. Without `current` it shows the maximum speeds in place of those chosen by
// setCdSpeed().
QByteArray SimulatedDrive::page2A(bool current) const
{
    const int n = int(config_.writeSpeeds.size());
    QByteArray p(32 + 4 * n, '\0');
    p[0] = 0x2A;
    p[1] = char(p.size() - 2);
    p[2] = char(config_.readBits);
    p[3] = char(config_.writeBits);
    p[4] = char(config_.byte4);
    p[6] = 0x29;
    put16(p, 8, config_.maxReadSpeed);
    put16(p, 12, std::uint16_t(config_.bufferBytes / 1024));
    put16(p, 14, current ? currentReadSpeed_ : config_.maxReadSpeed);
    put16(p, 18, config_.maxWriteSpeed);
    put16(p, 20, current ? currentWriteSpeed_ : config_.maxWriteSpeed);
    put16(p, 28, current ? currentWriteSpeed_ : config_.maxWriteSpeed);
    put16(p, 30, std::uint16_t(n));
    // The speed takes the last two bytes of each descriptor; the first two stay 0.
    for (int i = 0; i < n; ++i)
        put16(p, 32 + 4 * i + 2, config_.writeSpeeds[size_t(i)]);
    return p;
}

SimulatedDrive::Reply SimulatedDrive::modeSense(const std::uint8_t *cdb)
{
    // 0 asks for current values, 1 for the mask of changeable ones, 2 for defaults; 3, the saved
    // values, is not supported.
    const int pc = cdb[2] >> 6;
    const int page = cdb[2] & 0x3F;
    if (cdb[3] != 0 || pc == 3)
        return Reply::check(5, 0x24, 0x00);
    QByteArray p;
    switch (page) {
    case 0x2A: p = page2A(pc == 0); break;
    case 0x05: p = page05_; break;
    case 0x30:
        if (!config_.hasVendorPage30)
            return Reply::check(5, 0x24, 0x00);
        p = QByteArray(12, '\0');
        p[0] = 0x30;
        p[1] = 10;
        break;
    default: return Reply::check(5, 0x24, 0x00);
    }
    // Starts at 2, so the page code and length stay readable in the mask.
    if (pc == 1) // changeable values: nothing but the write parameters
        for (int i = 2; i < p.size(); ++i)
            p[i] = page == 0x05 ? char(0xFF) : '\0';
    // modePageAt sets where the page begins: 16 puts a block descriptor before it, 7 makes the
    // header a byte too short, and other values give the plain 8-byte header.
    QByteArray d(8, '\0');
    if (config_.modePageAt == 16) {
        d[7] = 8; // one block descriptor of 2048-byte blocks
        d += QByteArray(8, '\0');
        d[14] = 0x08;
    } else if (config_.modePageAt == 7) {
        d.truncate(7);
    }
    d += p;
    put16(d, 0, std::uint32_t(d.size() - 2));
    return dataIn(d, be16(cdb + 7));
}

// Takes over the write parameters for later writes. Nothing is stored until the whole list has
// passed, so a refused page leaves the earlier one in force.
SimulatedDrive::Reply SimulatedDrive::modeSelect(const std::uint8_t *cdb, const std::uint8_t *buf,
                                                 std::uint32_t length)
{
    if (!(cdb[1] & 0x10))
        return Reply::check(5, 0x24, 0x00);
    const std::uint32_t listLength = be16(cdb + 7);
    // 10 bytes are the 8-byte header and the two bytes that open a page; less could not be parsed.
    if (listLength != length || length < 10)
        return Reply::check(5, 0x1A, 0x00);
    const std::uint32_t descriptors = be16(buf + 6);
    if (be16(buf) != 0 || (descriptors != 0 && descriptors != 8))
        return Reply::check(5, 0x26, 0x00);
    const std::uint32_t at = 8 + descriptors;
    // The first half guards the read of the page's length in the second. With one descriptor the
    // page starts at 16, so a length of 0x32 needs a list of 68 bytes.
    if (at + 2 > length || at + 2 + buf[at + 1] > length)
        return Reply::check(5, 0x1A, 0x00);
    const std::uint8_t *p = buf + at;
    const int page = p[0] & 0x3F;
    if (page != 0x05)
        return Reply::check(5, 0x26, 0x00);
    if (p[1] < 0x32)
        return Reply::check(5, 0x26, 0x00);
    // Write type and data block type must suit the disc in the drive.
    const int writeType = p[2] & 0x0F;
    const int blockType = p[4] & 0x0F;
    const bool testWrite = p[2] & 0x10;
    // What a disc takes: a CD write types 0 to 3, other discs 0 to 2, and outside CDs, DVD-R and
    // sequential DVD-RW no test writing. The checks further down can only narrow this.
    bool fits;
    if (isCd())
        fits = writeType <= 3;
    else if (medium_ == SimMedium::DvdR || medium_ == SimMedium::DvdRwSequential)
        fits = writeType <= 2;
    else
        fits = writeType <= 2 && !testWrite;
    if (medium_ == SimMedium::None || medium_ == SimMedium::CdRom || medium_ == SimMedium::DvdRom)
        fits = false;
    // Track and session at once on a CD also take raw 2352-byte blocks.
    const bool rawCdBlocks = isCd() && (writeType == 1 || writeType == 2) && blockType == 0;
    if (writeType == 3)
        fits = fits && blockType >= 1 && blockType <= 3;
    else if (!rawCdBlocks)
        fits = fits && (blockType == 8 || blockType == 10 || blockType == 13);
    // Bit n of writeTypes stands for write type n, so 0x06 admits types 1 and 2.
    if (!(config_.writeTypes & (1u << writeType)))
        fits = false;
    if (testWrite && !(config_.writeBits & 0x04))
        fits = false;
    if (!fits)
        return Reply::check(5, 0x26, 0x00);
    page05_ = QByteArray(reinterpret_cast<const char *>(p), std::max(52, p[1] + 2));
    page05Valid_ = true;
    testWriting_ = testWrite;
    // A rehearsal begins at the real next address and then counts by itself, leaving the tracks
    // alone. Test mode lasts until another accepted page clears it.
    testNwa_ = nextWritableAddress();
    return Reply::good();
}

// Does not refuse a speed but settles on one the drive has. With write speeds 1764, 2822 and 5645,
// a request for 3000 gives 2822, and one for 500 gives the slowest, 1764.
SimulatedDrive::Reply SimulatedDrive::setCdSpeed(const std::uint8_t *cdb)
{
    const std::uint16_t read = be16(cdb + 2);
    const std::uint16_t write = be16(cdb + 4);
    currentReadSpeed_ = read == 0xFFFF || read > config_.maxReadSpeed ? config_.maxReadSpeed : read;
    // Sorted as a copy, because page2A() lists the speeds in their configured order.
    std::vector<std::uint16_t> speeds = config_.writeSpeeds;
    std::sort(speeds.begin(), speeds.end(), std::greater<>());
    if (speeds.empty()) {
        currentWriteSpeed_ = config_.maxWriteSpeed;
    } else {
        currentWriteSpeed_ = speeds.back();
        for (std::uint16_t s : speeds)
            if (s <= write) {
                currentWriteSpeed_ = s;
                break;
            }
    }
    return Reply::good();
}

SimulatedDrive::Reply SimulatedDrive::readBufferCapacity(const std::uint8_t *cdb)
{
    QByteArray d(12, '\0');
    put16(d, 0, 10);
    const std::uint32_t free = config_.bufferBytes - std::min(bufferFill(), config_.bufferBytes);
    // This bit asks for blocks in place of bytes; the division rounds down, so 100,000 free bytes
    // are 48 blocks.
    if (cdb[1] & 0x01) {
        d[3] = 0x01;
        put32(d, 8, free / BlockSize);
    } else {
        put32(d, 4, config_.bufferBytes);
        put32(d, 8, free);
    }
    return dataIn(d, be16(cdb + 7));
}

SimulatedDrive::Reply SimulatedDrive::readCapacity()
{
    QByteArray d(8, '\0');
    const std::uint32_t end = recordedEnd();
    // The reply holds the last block's address and not the count: 1000 recorded blocks give 999. A
    // blank disc gives 0, the same as a disc with one block.
    put32(d, 0, end ? end - 1 : 0);
    put32(d, 4, BlockSize);
    return dataIn(d, 8);
}

SimulatedDrive::Reply SimulatedDrive::readDiscInformation(const std::uint8_t *cdb)
{
    if (cdb[1] & 0x07)
        return Reply::check(5, 0x24, 0x00);
    QByteArray d(34, '\0');
    put16(d, 0, 32);
    int discStatus;
    int lastState;
    const SimSession *last = sessions_.empty() ? nullptr : &sessions_.back();
    // A reservation on a blank disc records nothing but splits off a second track, which is why
    // the track count is looked at too.
    const bool anything = recordedEnd() > 0 || trackCount() > 1;
    if (overwritable() || medium_ == SimMedium::CdRom || medium_ == SimMedium::DvdRom) {
        discStatus = 2;
        lastState = 3;
    } else if (finalized_) {
        discStatus = 2;
        lastState = 3;
    } else {
        discStatus = anything ? 1 : 0;
        // The last session counts as empty (0) while it is open and its tracks are untouched;
        // after that it is incomplete (1), and 3 once closed.
        bool empty = last && !last->closed;
        if (last)
            for (const SimTrack &t : last->tracks)
                if (t.written || t.reserved || t.closed)
                    empty = false;
        lastState = empty ? 0 : (last && last->closed ? 3 : 1);
    }
    // The disc status is in bits 0 and 1, the last session's state in bits 2 and 3, and erasable
    // is 0x10. A CD-RW with one closed session and an empty open one gives 0x11.
    d[2] = char((erasable() ? 0x10 : 0) | lastState << 2 | discStatus);
    d[3] = 1;
    const int sessions = int(sessions_.size());
    const int tracks = trackCount();
    // With 5 tracks, 2 of them in the last session, this is 4.
    const int firstInLast = tracks - (last ? int(last->tracks.size()) : 0) + 1;
    d[4] = char(sessions);
    d[5] = char(firstInLast);
    d[6] = char(tracks);
    // The counts are split: low bytes in 4 to 6, high bytes in 9 to 11.
    d[9] = char(sessions >> 8);
    d[10] = char(firstInLast >> 8);
    d[11] = char(tracks >> 8);
    d[7] = 0x20; // unrestricted use
    d[8] = isCd() ? 0x00 : 0x00;
    // For CDs the lead-in is placed 4650 blocks before this address, which is 62 seconds of 75
    // frames: 12400 gives 7750.
    const std::uint32_t nwa = nextWritableAddress();
    if (discStatus == 2 || !sequential()) {
        put32(d, 16, 0xFFFFFFFF);
        put32(d, 20, 0xFFFFFFFF);
    } else if (isCd()) {
        // Lead-in of the open session and the last possible lead-out.
        putMsf(d, 16, nwa >= 4650 ? nwa - 4650 : 0);
        putMsf(d, 20, capacity_);
    } else {
        put32(d, 16, nwa);
        put32(d, 20, capacity_);
    }
    return dataIn(d, be16(cdb + 7));
}

// Builds the 48-byte track block. Both indexes count from 0 and must be valid, which
// readTrackInformation() sees to; the numbers in the reply count from 1, the track number across
// sessions.
QByteArray SimulatedDrive::trackInformation(int session, int index) const
{
    const SimSession &s = sessions_[size_t(session)];
    const SimTrack &t = s.tracks[size_t(index)];
    int number = 0;
    for (int i = 0; i < session; ++i)
        number += int(sessions_[size_t(i)].tracks.size());
    number += index + 1;
    QByteArray d(48, '\0');
    put16(d, 0, 46);
    d[2] = char(number);
    d[3] = char(session + 1);
    d[32] = char(number >> 8);
    d[33] = char((session + 1) >> 8);
    const bool open = !t.closed && sequential() && !finalized_;
    // The open track at the end of the disc, without a reservation: its size is whatever is left
    // up to the capacity.
    const bool invisible = open && t.reserved == 0;
    d[5] = 0x04; // data track, recorded uninterrupted
    d[6] = char((t.reserved ? 0x80 : 0) | (open && t.written == 0 ? 0x40 : 0) | 0x01);
    std::uint32_t size;
    if (invisible)
        size = capacity_ - t.start;
    else if (t.reserved)
        size = t.reserved;
    else
        size = overwritable() ? capacity_ : t.written;
    put32(d, 8, t.start);
    if (open) {
        // 0x01 says that the next writable address is valid, 0x02 that the last recorded address
        // is.
        d[7] = char(0x01 | (t.written ? 0x02 : 0));
        put32(d, 12, t.nwa());
        // On a disc of 359849 blocks, a track from 0 with 1000 written has 358849 free.
        put32(d, 16, size - t.written);
    } else if (overwritable()) {
        d[7] = 0x01;
        put32(d, 12, 0);
        put32(d, 16, capacity_);
    } else {
        d[7] = t.written ? 0x02 : 0;
    }
    put32(d, 24, size);
    if (t.written)
        put32(d, 28, t.start + t.written - 1);
    return d;
}

SimulatedDrive::Reply SimulatedDrive::readTrackInformation(const std::uint8_t *cdb)
{
    const int type = cdb[1] & 0x03;
    const std::uint32_t value = be32(cdb + 2);
    int session = -1, index = -1;
    if (type == 1) {
        // 0xFF stands for the last track of the last session, where an appending writer looks for
        // its next address.
        if (value == 0xFF) {
            if (!sequential() || finalized_ || sessions_.empty())
                return Reply::check(5, 0x24, 0x00);
            session = int(sessions_.size()) - 1;
            index = int(sessions_.back().tracks.size()) - 1;
        } else if (!trackByNumber(int(value), session, index)) {
            return Reply::check(5, 0x24, 0x00);
        }
    } else if (type == 0) {
        // A closed or reserved track covers its own extent, so address 300 finds a reserved track
        // of 500 blocks even when it is empty. An open track without a reservation covers the rest
        // of the disc.
        for (size_t s = 0; s < sessions_.size() && session < 0; ++s)
            for (size_t t = 0; t < sessions_[s].tracks.size(); ++t) {
                const SimTrack &tr = sessions_[s].tracks[t];
                const std::uint32_t end =
                    tr.closed || tr.reserved ? tr.start + std::max(tr.written, tr.reserved)
                                             : capacity_;
                if (value >= tr.start && value < end) {
                    session = int(s);
                    index = int(t);
                    break;
                }
            }
        if (session < 0)
            return Reply::check(5, 0x21, 0x00);
    } else if (type == 2) {
        if (value == 0 || value > sessions_.size())
            return Reply::check(5, 0x24, 0x00);
        session = int(value) - 1;
        // A session number selects that session's first track.
        index = 0;
    } else {
        return Reply::check(5, 0x24, 0x00);
    }
    return dataIn(trackInformation(session, index), be16(cdb + 7));
}

SimulatedDrive::Reply SimulatedDrive::readToc(const std::uint8_t *cdb)
{
    const int format = cdb[2] & 0x0F;
    const bool msf = cdb[1] & 0x02;
    const std::uint32_t allocation = be16(cdb + 7);
    auto address = [msf](QByteArray &d, int at, std::uint32_t lba) {
        if (msf)
            putMsf(d, at, lba);
        else
            put32(d, at, lba);
    };
    if (format == 4) {
        // A plain configuration has this information on CD-R and CD-RW only; a configured
        // atipDiscType gives it to a CD-ROM as well.
        const bool atip = config_.atipDiscType >= 0
                              ? isCd()
                              : medium_ == SimMedium::CdR || medium_ == SimMedium::CdRw;
        if (!atip)
            return Reply::check(5, 0x24, 0x00);
        QByteArray d(28, '\0');
        put16(d, 0, 26);
        d[4] = 0x50;
        d[6] = char(config_.atipDiscType >= 0 ? config_.atipDiscType
                                              : medium_ == SimMedium::CdRw ? 0xC0 : 0x80);
        putMsf(d, 8, 0);
        putMsf(d, 12, capacity_);
        return dataIn(d, allocation);
    }
    // Closed tracks only: what the table of contents holds.
    std::vector<std::pair<int, std::uint32_t>> tracks;
    // Holds positions in `tracks`, not track numbers; format 1 uses the last one to find where the
    // last session starts.
    std::vector<int> firstOfSession;
    int number = 0;
    int completeSessions = 0;
    for (const SimSession &s : sessions_) {
        for (const SimTrack &t : s.tracks) {
            // Skipped tracks are counted too, so those listed keep their numbers on the disc.
            ++number;
            if (t.closed && t.written) {
                if (&t == &s.tracks.front())
                    firstOfSession.push_back(int(tracks.size()));
                tracks.push_back({number, t.start});
            }
        }
        if (s.closed)
            ++completeSessions;
    }
    // Closed tracks alone are not enough: there is no table of contents until a session has been
    // completed.
    if (tracks.empty() || completeSessions == 0)
        return Reply::check(5, 0x24, 0x00);
    if (format == 1) {
        QByteArray d(12, '\0');
        put16(d, 0, 10);
        d[2] = 1;
        d[3] = char(completeSessions);
        const auto &first = tracks[size_t(firstOfSession.back())];
        d[5] = 0x14;
        d[6] = char(first.first);
        address(d, 8, first.second);
        return dataIn(d, allocation);
    }
    if (format != 0)
        return Reply::check(5, 0x24, 0x00);
    QByteArray d(4, '\0');
    d[2] = char(tracks.front().first);
    d[3] = char(tracks.back().first);
    auto descriptor = [&](int n, std::uint32_t lba) {
        QByteArray e(8, '\0');
        e[1] = 0x14;
        e[2] = char(n);
        address(e, 4, lba);
        d += e;
    };
    for (const auto &[n, lba] : tracks)
        descriptor(n, lba);
    // 0xAA is the lead-out entry, which tells a reader where the recorded area ends.
    descriptor(0xAA, recordedEnd());
    // Two tracks and the lead-out make 4 + 3 * 8 = 28 bytes, and the length leaves out its own
    // two: 26.
    put16(d, 0, std::uint32_t(d.size() - 2));
    return dataIn(d, allocation);
}

SimulatedDrive::Reply SimulatedDrive::read10(const std::uint8_t *cdb, std::uint8_t *buf,
                                             std::uint32_t length)
{
    const std::uint32_t lba = be32(cdb + 2);
    const std::uint32_t blocks = be16(cdb + 7);
    if (length != blocks * BlockSize)
        return Reply::check(5, 0x24, 0x00);
    // A sequential disc can be read up to its last recorded block, other discs throughout.
    const std::uint32_t end = sequential() ? recordedEnd() : capacity_;
    // Added in 64 bits, so that an address near the top of the 32-bit range cannot wrap round and
    // pass.
    if (std::uint64_t(lba) + blocks > end)
        return Reply::check(5, 0x21, 0x00);
    QByteArray d;
    d.reserve(qsizetype(length));
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const auto it = store_.find(lba + b);
        d += it == store_.end() ? QByteArray(BlockSize, '\0') : it->second;
    }
    return dataIn(d, length);
}

// Makes its checks before the first change, so a refused write leaves the tracks and sectors as
// they were.
SimulatedDrive::Reply SimulatedDrive::write10(const std::uint8_t *cdb, const std::uint8_t *buf,
                                              std::uint32_t length)
{
    const std::uint32_t lba = be32(cdb + 2);
    const std::uint32_t blocks = be16(cdb + 7);
    if (!writable())
        return Reply::check(5, 0x30, 0x05);
    if (length != blocks * BlockSize)
        return Reply::check(5, 0x24, 0x00);
    if (overwritable()) {
        if (std::uint64_t(lba) + blocks > capacity_)
            return Reply::check(5, 0x21, 0x00);
    } else {
        // These media must be told the write parameters through modeSelect() first; DVD+R takes
        // writes without them.
        const bool needsPage = medium_ == SimMedium::CdR || medium_ == SimMedium::CdRw
                               || medium_ == SimMedium::DvdR
                               || medium_ == SimMedium::DvdRwSequential;
        if (needsPage && !page05Valid_)
            return Reply::check(5, 0x2C, 0x00);
        if (finalized_ || sessions_.empty() || sessions_.back().closed)
            return Reply::check(5, 0x21, 0x02);
        if (testWriting_) {
            if (lba != testNwa_)
                return Reply::check(5, 0x21, 0x02);
            if (std::uint64_t(lba) + blocks > capacity_)
                return Reply::check(5, 0x63, 0x00);
            // A test write runs the laser at reading power: nothing is stored.
            testNwa_ += blocks;
            addToBuffer(length);
            return Reply::good();
        }
        // The address chooses the track: it must equal the next address of an open one. The loop
        // runs on after a match, so of two tracks with the same next address the later takes the
        // data.
        SimTrack *track = nullptr;
        for (SimTrack &t : sessions_.back().tracks)
            if (!t.closed && t.nwa() == lba)
                track = &t;
        if (!track)
            return Reply::check(5, 0x21, 0x02);
        // A write that would cross the end of a reservation is refused whole, not split into the
        // next track.
        const std::uint32_t limit = track->reserved ? track->start + track->reserved : capacity_;
        if (std::uint64_t(lba) + blocks > limit)
            return Reply::check(5, 0x63, 0x00);
        track->written += blocks;
    }
    // Zero sectors read back as zeros without being kept, so that a full
    // erase of a large disc stays small.
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const char *data = reinterpret_cast<const char *>(buf) + b * BlockSize;
        static const char zeros[BlockSize] = {};
        // Counts zero sectors too, although they are not stored, so that dumpImage() still writes
        // them at the end of the image.
        highestWritten_ = std::max<std::int64_t>(highestWritten_, lba + b);
        // Zeros over old data have to remove the old sector, or it would still be read back.
        if (std::memcmp(data, zeros, BlockSize) == 0)
            store_.erase(lba + b);
        else
            store_[lba + b] = QByteArray(data, BlockSize);
    }
    addToBuffer(length);
    return Reply::good();
}

// Takes the longer of the configured time and the time to drain: 1,000,000 bytes at 1000 a
// millisecond need at least 1000 ms. The buffer is emptied at once, and the wait lies in
// longOperation().
SimulatedDrive::Reply SimulatedDrive::synchronizeCache(const std::uint8_t *cdb,
                                                       std::uint32_t timeoutMs)
{
    const double fill = bufferFill();
    const long long drainMs =
        config_.drainBytesPerMs > 0 ? (long long)(fill / config_.drainBytesPerMs) : 0;
    bufferFill_ = 0;
    bufferTime_ = clock_.nowMs();
    return longOperation(cdb[1] & 0x02, std::max(config_.syncMs, drainMs), 0x08, timeoutMs);
}

SimulatedDrive::Reply SimulatedDrive::closeTrackSession(const std::uint8_t *cdb,
                                                        std::uint32_t timeoutMs)
{
    const bool immediate = cdb[1] & 0x01;
    const int function = cdb[2] & 0x07;
    if (function == 0 || function == 3 || function == 4 || function == 7)
        return Reply::check(5, 0x24, 0x00);
    if (overwritable())
        return longOperation(immediate, config_.closeMs, 0x07, timeoutMs);
    if (!sequential() || finalized_ || sessions_.empty() || sessions_.back().closed)
        return Reply::check(5, 0x2C, 0x00);
    // Closing in test mode changes nothing on the disc; it puts the rehearsal back to the real
    // next address.
    if (testWriting_) {
        testNwa_ = nextWritableAddress();
        return longOperation(immediate, config_.closeMs, 0x07, timeoutMs);
    }
    SimSession &s = sessions_.back();
    // Function 1 closes the written open tracks. Closing the one without a reservation opens an
    // empty track behind it, at 1000 if it ran from 0 for 1000 blocks. The loop ends there, since
    // the append may move the tracks it walks over.
    if (function == 1) {
        for (SimTrack &t : s.tracks)
            if (!t.closed && t.written) {
                t.closed = true;
                if (!t.reserved) {
                    s.tracks.push_back({t.nwa(), 0, 0, false});
                    break;
                }
            }
        return longOperation(immediate, config_.closeMs / 4, 0x07, timeoutMs);
    }
    // Closing the session: the empty track at its end is dropped, the rest
    // are closed.
    bool anything = false;
    for (const SimTrack &t : s.tracks)
        anything = anything || t.written;
    if (!anything)
        return Reply::check(5, 0x2C, 0x04);
    // Runs before the tracks are marked closed, because the test looks for open ones. Reserved
    // tracks are kept even when empty, as they take up space on the disc.
    std::erase_if(s.tracks, [](const SimTrack &t) { return !t.closed && !t.written && !t.reserved; });
    for (SimTrack &t : s.tracks)
        t.closed = true;
    s.closed = true;
    // Decides whether another session may follow. DVD+R goes by the function alone; other discs
    // also need both top bits of byte 3 in the write parameters, so a page with 0x04 there
    // finalizes the disc.
    bool appendable;
    if (medium_ == SimMedium::DvdPlusR || medium_ == SimMedium::DvdPlusRDl)
        appendable = function == 2;
    else
        appendable = function == 2 && (std::uint8_t(page05_[3]) & 0xC0) == 0xC0;
    // The session must already be closed here, as nextSessionStart() counts closed ones. A disc
    // with no room behind the gap is finalized even if more sessions were asked for.
    if (appendable && nextSessionStart() < capacity_)
        openNewSession();
    else
        finalized_ = true;
    return longOperation(immediate, config_.closeMs, 0x07, timeoutMs);
}

SimulatedDrive::Reply SimulatedDrive::blank(const std::uint8_t *cdb, std::uint32_t timeoutMs)
{
    // Types 0 and 1 have the same effect here: sectors and sessions go, and the capacity stays.
    const int type = cdb[1] & 0x07;
    if (type > 1)
        return Reply::check(5, 0x24, 0x00);
    if (medium_ != SimMedium::CdRw && medium_ != SimMedium::DvdRwSequential
        && medium_ != SimMedium::DvdRwRestricted)
        return Reply::check(5, 0x30, 0x05);
    // Blanking takes a DVD-RW back from restricted overwrite to sequential writing, the reverse of
    // formatUnit().
    if (medium_ == SimMedium::DvdRwRestricted)
        medium_ = SimMedium::DvdRwSequential;
    sessions_.clear();
    store_.clear();
    highestWritten_ = -1;
    finalized_ = false;
    openNewSession();
    return longOperation(cdb[1] & 0x10, config_.blankMs, 0x07, timeoutMs);
}

SimulatedDrive::Reply SimulatedDrive::formatUnit(const std::uint8_t *cdb, const std::uint8_t *buf,
                                                 std::uint32_t length, std::uint32_t timeoutMs)
{
    // Only a format with a parameter list (0x10) and format code 1 is taken.
    if (!(cdb[1] & 0x10) || (cdb[1] & 0x07) != 1)
        return Reply::check(5, 0x24, 0x00);
    // A 4-byte header and one 8-byte descriptor make the 12 bytes; the header must give the
    // descriptor's length as 8.
    if (length < 12 || be16(buf + 2) != 8)
        return Reply::check(5, 0x1A, 0x00);
    const bool immediate = buf[1] & 0x02;
    // Formatting turns a sequential DVD-RW into a restricted-overwrite one, so that later writes
    // may go to any block. The other overwritable discs keep their kind.
    if (medium_ == SimMedium::DvdRwSequential)
        medium_ = SimMedium::DvdRwRestricted;
    else if (medium_ != SimMedium::DvdPlusRw && medium_ != SimMedium::DvdRam
             && medium_ != SimMedium::DvdRwRestricted)
        return Reply::check(5, 0x30, 0x06);
    store_.clear();
    highestWritten_ = -1;
    sessions_.clear();
    SimSession s;
    // The same layout insertBlank() gives an overwritable disc: one closed track in one closed
    // session.
    s.tracks.push_back({0, 0, 0, true});
    s.closed = true;
    sessions_.push_back(s);
    finalized_ = true;
    return longOperation(immediate, config_.formatMs, 0x04, timeoutMs);
}

SimulatedDrive::Reply SimulatedDrive::reserveTrack(const std::uint8_t *cdb, int len)
{
    if (!sequential() || finalized_ || sessions_.empty() || sessions_.back().closed)
        return Reply::check(5, 0x2C, 0x00);
    const std::uint32_t size = be32(cdb + 5);
    // Only the untouched track at the end can be reserved. Reserving 5000 blocks from 0 leaves an
    // empty track at 5000, which can be reserved in its turn.
    SimTrack &t = sessions_.back().tracks.back();
    if (t.closed || t.written || t.reserved || size == 0)
        return Reply::check(5, 0x2C, 0x00);
    if (std::uint64_t(t.start) + size > capacity_)
        return Reply::check(5, 0x63, 0x01);
    t.reserved = size;
    // `t` is not used after this, since the append may move the tracks.
    sessions_.back().tracks.push_back({t.start + size, 0, 0, false});
    return Reply::good();
}

SimulatedDrive::Reply SimulatedDrive::startStop(const std::uint8_t *cdb)
{
    // 2 opens the tray and 3 closes it; 0 and 1 only stop or start the disc and change nothing
    // here. run() calls this before its busy check, so the tray also moves during a long
    // operation.
    const int action = cdb[4] & 0x03;
    if (action == 2) {
        trayOpen_ = true;
    } else if (action == 3) {
        trayOpen_ = false;
    }
    return Reply::good();
}

} // namespace burner
