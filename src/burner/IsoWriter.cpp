#include "burner/IsoWriter.h"
#include "burner/ThreadPriority.h"
#include "burner/CacheThread.h"
#include "burner/DiscImage.h"

#include "burner/BurnerClock.h"
#include "burner/BurnerEvent.h"

#include <QLocale>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The running operation; one at a time.
std::atomic<TMyCDB *> BurnCdb{nullptr};
// The reader's owner: set, read and reset on the owner's thread only.
std::unique_ptr<TCacheThread> CacheThread;
// The running reader as AbortBurn reaches it from any thread. The thread that
// creates a reader publishes it here at once (a burn's reader is made on the
// burn's thread and reaches CacheThread only later, through the owner's
// queue); the owner takes it away before it destroys the reader. AbortBurn
// holds the lock while it aborts, so the reader cannot be destroyed under it.
std::mutex ReaderLock;
TCacheThread *ActiveReader = nullptr;

void publishReader(TCacheThread *reader)
{
    const std::lock_guard lock(ReaderLock);
    ActiveReader = reader;
}

// On the owner's thread: the reader is no longer reachable, then destroyed.
void dropReader()
{
    publishReader(nullptr);
    CacheThread.reset();
}
std::thread WriteThread;
std::atomic<int> WriterNice{0};
std::atomic<bool> AbortRequested{false};
std::atomic<bool> Running{false};

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void FireWriteDone(TMyCDB *cdb)
{
    if (WriteThread.joinable())
        WriteThread.join();
    Running = false;
    if (cdb->OnWriteCd)
        cdb->OnWriteCd(cdb, cdb->EndText);
}

QString quotedPath(const std::string &path)
{
    return QLatin1Char('"') + displayPath(path) + QLatin1Char('"');
}

// Puts one planned file into the image at offset: its bytes, then up to the
// end of its last sector nothing (the image's size is set at the end, so
// these bytes read as zeros); offset moves past it. The copy stays in the
// kernel where it can; an abort is looked at between chunks. An empty text
// on success.
// The folder of the files being copied, held open: files of one folder
// follow each other in the table, and each is opened relative to it.
struct ParentDir {
    std::string path;
    int fd = -1;
    ~ParentDir()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int openFile(const std::string &file)
    {
        const size_t slash = file.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (file.compare(0, slash, path) != 0 || path.size() != slash) {
            if (fd >= 0)
                ::close(fd);
            path = file.substr(0, slash);
            fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd < 0)
            return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return ::openat(fd, file.c_str() + slash + 1, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
};

QString copyFileInto(int out, int64_t &offset, const TCacheThread::Item &item, TMyCDB *cdb,
                     int64_t cap, std::vector<char> &buffer, ParentDir &parent)
{
    const int fd = parent.openFile(item.path);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return QStringLiteral("CAN'T OPEN FILE ") + quotedPath(item.path)
               + QStringLiteral(" OR FILE IS IN USES BY OTHER SOFTWARE");
    }
    constexpr int64_t Chunk = 8 << 20;
    if (item.length > (1 << 20))
        (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    auto grew = [&](int64_t size) {
        if (size > item.length)
            cdb->ShowMessage(
                QStringLiteral("--- FILE GREW WHILE BEING WRITTEN, ONLY ITS FIRST %1 BYTES ARE ON THE DISC ")
                        .arg(item.length)
                    + displayPath(item.path),
                3);
    };
    // Small files are cheaper through the (cache-warm) buffer than through
    // the kernel's splice machinery.
    bool kernelCopy = item.length > int64_t(buffer.size());
    int64_t left = item.length;
    QString error;
    const QString writeError = QStringLiteral("CAN'T WRITE FILE ") + quotedName(cdb->ISOFileName);
    while (left > 0) {
        if (AbortRequested) {
            error = QStringLiteral("OPERATION ABORTED BY USER");
            break;
        }
        const int64_t want = std::min(left, Chunk);
        ssize_t n = -1;
        if (kernelCopy) {
            loff_t at = offset;
            n = ::copy_file_range(fd, nullptr, out, &at, size_t(want), 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP
                          || errno == EBADF)) {
                kernelCopy = false;
                continue;
            }
            if (n < 0 && errno != EINTR && errno != EIO) {
                // The output is what failed (a full disc, a size limit).
                error = writeError;
                break;
            }
        } else {
            n = ::read(fd, buffer.data(), size_t(std::min<int64_t>(want, int64_t(buffer.size()))));
            for (ssize_t done = 0; n > 0 && done < n;) {
                const ssize_t w = ::pwrite(out, buffer.data() + done, size_t(n - done), offset + done);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    error = writeError;
                    break;
                }
                done += w;
            }
            if (!error.isEmpty())
                break;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A file that shrank or failed to read would leave stale bytes.
            error = QStringLiteral("CAN'T READ FILE ") + quotedPath(item.path);
            break;
        }
        left -= n;
        offset += n;
        cdb->BytesWritten = std::min(cdb->BytesWritten.load() + n, cap);
    }
    if (error.isEmpty()) {
        const int64_t rest = SectorsOf(item.length) * SectorSize - item.length;
        offset += rest;
        cdb->BytesWritten = std::min(cdb->BytesWritten.load() + rest, cap);
        // Grown since it was listed, or (for a long copy) while it was read.
        struct stat now {};
        if (item.length > Chunk && ::fstat(fd, &now) == 0)
            grew(int64_t(now.st_size));
        else
            grew(int64_t(st.st_size));
    }
    ::close(fd);
    return error;
}

// The ISO file being written: a new sibling of the target, which takes the
// target's place only once every byte is in it, so that a failed or aborted
// save leaves an earlier file as it was. The image is output that can be
// made again, so it is not forced onto the disk before it is swapped in.
class ImageFile {
public:
    explicit ImageFile(const QString &target) : target_(QFile::encodeName(target)) {}
    ~ImageFile() { cancel(); }
    bool open()
    {
        static std::atomic<unsigned> serial{0};
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            temp_ = target_ + '.' + QByteArray::number(qint64(::getpid())) + '.'
                    + QByteArray::number(serial++) + QByteArrayLiteral(".tmp");
            fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        // A file replaced keeps its permissions.
        struct stat st {};
        if (fd_ >= 0 && ::stat(target_.constData(), &st) == 0 && S_ISREG(st.st_mode))
            (void)::fchmod(fd_, st.st_mode & 07777);
        return fd_ >= 0;
    }
    int fd() const { return fd_; }
    bool commit()
    {
        if (fd_ < 0)
            return false;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!closed || ::rename(temp_.constData(), target_.constData()) != 0) {
            ::unlink(temp_.constData());
            return false;
        }
        return true;
    }
    void cancel()
    {
        if (fd_ < 0)
            return;
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.constData());
    }

private:
    QByteArray target_, temp_;
    int fd_ = -1;
};

bool writeAll(int out, const char *p, int64_t n, int64_t &offset)
{
    while (n > 0) {
        const ssize_t w = ::pwrite(out, p, size_t(n), offset);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= w;
        offset += w;
    }
    return true;
}

// The writer in ISO mode. The reader delivers the structures (and the boot
// image); the files the writer copies itself, one after the other, so that
// their bytes go from file to image without passing through the queue. The
// image goes to a new sibling that takes the target's place only when
// everything and the close succeeded.
void WriterExecute(TMyCDB *cdb, TCacheThread *cache, std::vector<TCacheThread::Item> items,
                   int64_t sessionBytes, int64_t pad)
{
    WriterNice = burner::raiseCallingThread();
    cdb->BytesWritten = 0;
    const QString name = cdb->ISOFileName;
    const int64_t cap = cdb->SectorsToWrite() * SectorSize;
    std::vector<char> buffer(TCacheThread::MaxBlockBytes);
    auto stop = [cache](const QString &reason) {
        cache->SetStopReason(reason);
        cache->Abort();
    };

    ImageFile file(name);
    if (!file.open()) {
        stop(QStringLiteral("CAN'T CREATE FILE ") + quotedName(name));
    } else {
        const int out = file.fd();
        int64_t written = 0;
        const char *data = nullptr;
        int c = cache->WaitBlockView(data);
        while (c != 0) {
            if (AbortRequested) {
                stop(QStringLiteral("OPERATION ABORTED BY USER"));
                break;
            }
            if (c > 0) {
                int64_t at = written;
                if (!writeAll(out, data, c, at)) {
                    stop(QStringLiteral("CAN'T WRITE FILE ") + quotedName(name));
                    break;
                }
                written += c;
                cdb->BytesWritten = std::min(cdb->BytesWritten.load() + c, cap);
            }
            if (!cache->StopReason().isEmpty())
                break;
            c = cache->WaitBlockView(data);
        }
        cache->ReleaseView();
        if (AbortRequested || cache->Aborted())
            cache->SetStopReason(QStringLiteral("OPERATION ABORTED BY USER"));
        if (cache->StopReason().isEmpty() && written != cache->TotalBytes())
            cache->SetStopReason(QStringLiteral("INTERNAL ERROR 0006"));
        ParentDir parent;
        for (const TCacheThread::Item &item : items) {
            if (!cache->StopReason().isEmpty())
                break;
            const QString error = copyFileInto(out, written, item, cdb, cap, buffer, parent);
            if (!error.isEmpty())
                stop(error);
        }
        // The short session's zeros, and the size that makes the last
        // file's sector whole.
        if (cache->StopReason().isEmpty()) {
            if (written != sessionBytes)
                cache->SetStopReason(QStringLiteral("INTERNAL ERROR 0006"));
            else if (::ftruncate(out, written + pad) != 0)
                cache->SetStopReason(QStringLiteral("CAN'T WRITE FILE ") + quotedName(name));
            else
                cdb->BytesWritten = std::min(written + pad, cap);
        }
        if (AbortRequested)
            cache->SetStopReason(QStringLiteral("OPERATION ABORTED BY USER"));
        if (cache->StopReason().isEmpty() && !file.commit())
            cache->SetStopReason(QStringLiteral("CAN'T WRITE FILE ") + quotedName(name));
        if (!cache->StopReason().isEmpty())
            file.cancel();
    }
    cdb->EndText = cache->StopReason();
    cache->WaitFor();
    cdb->postToOwner([cdb] {
        dropReader();
        FireWriteDone(cdb);
    });
}

// What the ISO writer copies itself, and the bytes it pads with.
std::vector<TCacheThread::Item> IsoItems;
int64_t IsoSessionBytes = 0, IsoPad = 0;

void StartWriterThread(TMyCDB *cdb)
{
    TCacheThread *cache = CacheThread.get();
    WriteThread = std::thread([cdb, cache, items = std::move(IsoItems), total = IsoSessionBytes,
                               pad = IsoPad]() mutable {
        WriterExecute(cdb, cache, std::move(items), total, pad);
    });
    IsoItems.clear();
}

// On the owner's thread, once the reader's queue is first full or the reader
// ended early with a message.
void CacheReady(TMyCDB *cdb)
{
    if (!CacheThread)
        return;
    const QString reason = CacheThread->StopReason();
    if (reason.isEmpty() && CacheThread->CacheFull()) {
        StartWriterThread(cdb);
        return;
    }
    CacheThread->WaitFor();
    dropReader();
    cdb->EndText = reason;
    Running = false;
    if (cdb->OnWriteCd)
        cdb->OnWriteCd(cdb, reason);
}


using namespace burner;

QString writerError(const TMyCDB *cdb)
{
    return QStringLiteral("WRITER ERROR [") + cdb->LastError + QStringLiteral("]");
}

// A failed command is worth repeating only when the drive said it was busy
// or gave valid sense that it is not ready yet (or nothing more specific);
// a transport error or a time-out has no sense and fails at once.
bool retryable(const TMyCDB *cdb)
{
    if (cdb->TargetBusy)
        return true;
    const std::uint8_t code = cdb->LastSense[0] & 0x7F;
    if (code != 0x70 && code != 0x71)
        return false;
    return cdb->LastSense[12] == 0x04 || cdb->LastSense[12] == 0x00;
}

bool notReady(const TMyCDB *cdb)
{
    const std::uint8_t code = cdb->LastSense[0] & 0x7F;
    return (code == 0x70 || code == 0x71) && cdb->LastSense[12] == 0x04;
}

constexpr long long FormatWaitMs = 2LL * 3600 * 1000;
constexpr long long OtherWaitMs = 30LL * 60 * 1000;

// Reads the disc information every stepMs while the drive says an operation
// is in progress; false when that is still so after limitMs.
bool waitWhileInProgress(TMyCDB *cdb, long long stepMs, long long limitMs)
{
    BurnerClock &clock = burnerClock();
    const long long until = clock.nowMs() + limitMs;
    for (;;) {
        if (cdb->ReadDiscInfo() || !notReady(cdb))
            return true;
        if (clock.nowMs() >= until)
            return false;
        clock.sleepMs(stepMs);
    }
}

bool isDvdRw(std::uint16_t kind)
{
    return kind == MediaDvdRwRestricted || kind == MediaDvdRwSequential;
}

QString thousands(unsigned v)
{
    QLocale c(QLocale::English, QLocale::UnitedStates);
    return c.toString(v);
}

QString writeSpeedText(std::uint16_t kind, unsigned s)
{
    const QString kb = QStringLiteral("X (") + thousands(s) + QStringLiteral(" KB/s)");
    if (kind >= 5 && kind <= 11)
        return QString::number(s / 1385.0, 'f', 1) + kb;
    return QString::number(std::llround(s / 176.4)) + kb;
}

constexpr int CloseBusyRepeats = 1000;

// One CLOSE TRACK/SESSION, repeated once a second while the drive says it is
// busy (a close sent while the one before still runs), at most 1,000 times.
// After another failure a CD gets one more try; DVD media fail at once.
bool closeWithRetries(TMyCDB *cdb, bool immed, int function, int track, bool onceMore)
{
    for (int repeats = 0;; ++repeats) {
        if (cdb->CloseTrackSessionEx(immed, std::uint8_t(function), 0, 0, std::uint8_t(track)))
            return true;
        if (!cdb->TargetBusy && !notReady(cdb))
            return onceMore
                   && cdb->CloseTrackSessionEx(immed, std::uint8_t(function), 0, 0,
                                               std::uint8_t(track));
        if (repeats >= CloseBusyRepeats) {
            cdb->ShowMessage(QStringLiteral("--- ")
                                 + QStringLiteral("CLOSING FAILED, THE DRIVE STAYED BUSY"),
                             0);
            return false;
        }
        burnerClock().sleepMs(1000);
    }
}

// The closing commands of a finished session by medium; false when one of
// them failed for good.
bool closeSession(TMyCDB *cdb, std::uint16_t kind, int n)
{
    auto ex = [cdb](bool immed, int function, int track) {
        return closeWithRetries(cdb, immed, function, track, false);
    };
    switch (kind) {
    case MediaDvdPlusR:
        return ex(false, 1, n) && ex(false, 2, 255);
    case MediaDvdPlusRDl:
        return ex(false, 1, n) && (cdb->FinalizeDisc ? ex(false, 6, 0) : ex(false, 2, 0));
    case MediaDvdR:
        return ex(true, 1, n) && ex(true, 1, n + 1) && ex(true, 2, n + 2);
    case MediaDvdRwRestricted:
    case MediaDvdRwSequential:
        return ex(true, 2, 0);
    case MediaDvdPlusRw:
        // Drives differ in what they take here; the session is found through
        // the descriptor copy at sector 0 either way, so a refusal is no
        // failure.
        ex(false, 3, 255);
        return true;
    default:
        return closeWithRetries(cdb, cdb->CloseSessionImmediate, 2, 0, true);
    }
}

void resetDrive(TMyCDB *cdb)
{
    cdb->SetWriteParameters(false, false, 1, false);
    cdb->SetCdSpeed(cdb->GetMaxReadSpeed(), 2);
    cdb->RezeroUnit();
    cdb->PreventAllowRemoval(true);
    cdb->LoadEject(false);
    cdb->RezeroUnit();
    cdb->TestUnitReady(5000);
}

void logUntouched(TMyCDB *cdb)
{
    cdb->ShowMessage(QStringLiteral("--- ")
                         + QStringLiteral("ABORTED BEFORE WRITING, THE DISC IS UNCHANGED"),
                     1);
}

// The writer in disc mode, by stage: the drive prepared (until the first
// write is sent the disc is untouched, and an abort leaves it so), the
// descriptor copy at sector 0 of an overwritable disc, the queue's blocks in
// sector order from SessionStart, then the session synchronised, closed and
// the drive reset.
class DiscSessionWriter {
public:
    DiscSessionWriter(TMyCDB *cdb, TCacheThread *cache)
        : cdb(cdb), cache(cache), buffer(TCacheThread::MaxBlockBytes), clock(burnerClock())
    {
        cdb->BytesWritten = 0;
        cap = cdb->SectorsToWrite() * SectorSize;
        bufferQueries = cdb->ReadBufferCapacity(bl, fl);
        kind = cdb->CurrentMediaKind = cdb->GetMediaKind();
        start = uint32_t(cdb->SessionStart);
        sectors = cdb->SectorsToWrite();
    }

    void run()
    {
        prepareDrive();
        if (!abortedBeforeWriting())
            announce();
        checkTestWrite();
        if (finish) {
            // TakeBlock holds the device lock itself.
            c = cache->TakeBlock(buffer.data());
            if (c == -1)
                c = cache->WaitBlock(buffer.data());
        }
        abortedBeforeWriting();
        const bool overwritable =
            kind == MediaDvdRam || kind == MediaDvdRwRestricted || kind == MediaDvdPlusRw;
        if (finish && c > 0 && overwritable)
            writeDescriptorCopy();
        writeBlocks();
        if (!sentWrite)
            abortedBeforeWriting();
        if (AbortRequested)
            cache->SetStopReason(QStringLiteral("OPERATION ABORTED BY USER"));
        if (finish)
            finishSession();
        end();
    }

private:
    void stop(const QString &reason)
    {
        cache->SetStopReason(reason);
        cache->Abort();
    }

    // The abort is looked at between the steps of the preparation; true
    // once the finishing steps are not to run.
    bool abortedBeforeWriting()
    {
        if (!AbortRequested || !finish)
            return !finish;
        logUntouched(cdb);
        stop(QStringLiteral("OPERATION ABORTED BY USER"));
        finish = false;
        return true;
    }

    // Each step runs only while no abort has come.
    void prepareDrive()
    {
        const std::function<void()> steps[] = {
            [&] { cdb->LoadEject(false); },
            [&] {
                if (kind != MediaDvdPlusRw)
                    cdb->RezeroUnit();
            },
            [&] { cdb->SetCdSpeed(cdb->ReadSpeed, cdb->WriteSpeed()); },
            [&] { cdb->WaitUntilReady(10000, 1000); },
            [&] {
                const bool finalize = cdb->FinalizeDisc;
                cdb->FinalizeDisc = true;
                cdb->SetWriteParameters(cdb->TestWrite, cdb->UnderrunProtection, kind, true);
                cdb->FinalizeDisc = finalize;
            },
            [&] {
                if (kind == MediaDvdR || isDvdRw(kind) || kind == MediaDvdPlusRw
                    || kind == MediaDvdPlusR || kind == MediaDvdPlusRDl) {
                    const auto rs = std::uint32_t(cdb->ReadSpeed / 1385.0 * 1440.25);
                    const auto ws = std::uint32_t(cdb->WriteSpeed() / 1385.0 * 1440.25);
                    cdb->SetStreamingPerformance(start, std::uint32_t(start + sectors), rs, ws, 1000,
                                                 1000);
                }
            },
            [&] { track = cdb->SessionCount() + 1; },
            [&] {
                if (kind == MediaDvdR) {
                    static const std::uint8_t perf[28] = {
                        0, 0, 0, 0, 0,    0,    0, 0, 0, 0x23, 0x12, 0x7F, 0, 0,
                        0xAB, 0xBD, 0, 0, 0x03, 0xE8, 0, 0, 0x05, 0x8A, 0, 0, 0x03, 0xE8};
                    cdb->SetStreaming(perf, sizeof perf);
                }
            },
            [&] {
                if (kind == MediaDvdR)
                    cdb->SendDvdTimeStamp();
            },
            [&] {
                if (kind == MediaDvdR)
                    cdb->ReserveTrack(std::uint32_t((sectors + 31) / 32 * 32));
            },
            [&] {
                if (kind == MediaDvdR)
                    cdb->WaitUntilReady(10000, 1000);
            },
            [&] {
                if (kind != MediaDvdRam && !cdb->TestWrite && cdb->PerformOPC)
                    cdb->PerformOpc();
            },
        };
        for (const auto &step : steps) {
            if (abortedBeforeWriting())
                break;
            step();
        }
    }

    void announce()
    {
        cdb->ShowMessage(QStringLiteral("--- ")
                             + QStringLiteral("STARTING WRITE PROCESS ON %1 AT %2")
                                   .arg(QString::fromLatin1(MediaKindNames[kind & 15]),
                                        writeSpeedText(kind, cdb->GetCurrentWriteSpeed())),
                         1);
    }

    void checkTestWrite()
    {
        if (!finish) {
        } else if (cdb->TestWrite && !cdb->CanTestWrite(kind)) {
            // The drive would write for real: nothing is sent.
            stop(QStringLiteral("TEST WRITE NOT SUPPORTED BY DRIVE OR MEDIUM"));
            finish = false;
        } else if (cdb->TestWrite) {
            cdb->ShowMessage(QStringLiteral("--- ") + QStringLiteral("TEST/DUMMY WRITE"), 1);
        }
    }

    // A new session on an overwritable disc is only found through the
    // descriptors at sector 16 of the disc: the first block goes to sector 0
    // with a copy of them (a DVD+RW that is not formatted yet is formatted
    // first).
    void writeDescriptorCopy()
    {
        sentWrite = true;
        const auto n = std::uint16_t(c / 2048);
        auto writeCopy = [&] {
            return cdb->Write10(0, n, 0, std::uint32_t(c), cdb->DescriptorCopy.constData());
        };
        bool ok = writeCopy();
        if (!ok && kind == MediaDvdPlusRw && cdb->LastSense[12] == 0x30) {
            static const std::uint8_t list[12] = {0, 0x82, 0, 8, 0, 0x23, 0x05, 0x40, 0x98, 0, 0, 0};
            if (cdb->FormatUnit(0x11, list, 12) && !waitWhileInProgress(cdb, 2000, FormatWaitMs)) {
                stop(writerError(cdb));
                finish = false;
            }
            if (finish)
                ok = writeCopy();
        }
        if (finish && ok)
            cdb->SynchronizeCache(1800000, false);
        else if (finish && !retryable(cdb)) {
            stop(writerError(cdb));
            descriptorFailed = true;
        }
    }

    // The queue's blocks, one WRITE (10) each; the drive's buffer is asked
    // about every fifth block.
    void writeBlocks()
    {
        while (finish && !descriptorFailed && c != 0) {
            if (kind != MediaCdR && kind != MediaCdRw)
                c = TCacheThread::MaxBlockBytes;
            if (c > 0) {
                cdb->BytesWritten = std::min(cdb->BytesWritten.load() + c, cap);
                if (bufferQueries && --queries == 0) {
                    queries = 5;
                    cdb->ReadBufferCapacity(bl, fl);
                }
                if (!writeBlock())
                    break;
            }
            if (!sentWrite && abortedBeforeWriting())
                break;
            if (AbortRequested) {
                stop(QStringLiteral("OPERATION ABORTED BY USER"));
                break;
            }
            c = cache->WaitBlock(buffer.data());
            if (!cache->StopReason().isEmpty())
                break;
        }
    }

    // One block, repeated every 600 ms while the drive is busy (at most
    // 10,000 times); false when it was not written.
    bool writeBlock()
    {
        for (int tries = 0;; ++tries) {
            if (!sentWrite && abortedBeforeWriting())
                return false;
            if (AbortRequested) {
                stop(QStringLiteral("OPERATION ABORTED BY USER"));
                return false;
            }
            sentWrite = true;
            if (cdb->Write10(std::uint32_t(start + offset), std::uint16_t(c / 2048), 0,
                             std::uint32_t(c), buffer.data())) {
                offset += c / 2048;
                return true;
            }
            if (!retryable(cdb)) {
                stop(writerError(cdb));
                return false;
            }
            if (tries + 1 >= 10000) {
                stop(QStringLiteral("WRITER BUSY/BUFFER FULL"));
                return false;
            }
            clock.sleepMs(600);
        }
    }

    // The drive's cache written out; a DVD-R or DVD-RW is waited for until
    // it answers again (its free buffer shown as draining meanwhile).
    bool synchronise()
    {
        if (kind == MediaDvdR || isDvdRw(kind)) {
            bool synced = cdb->SynchronizeCache(1800000, true);
            cdb->DeviceFreeBufferSize = cdb->DeviceBufferSize;
            const long long until = clock.nowMs() + OtherWaitMs;
            bool ready = cdb->ReadDiscInfo();
            while (!ready && clock.nowMs() < until) {
                const std::uint32_t step = cdb->DeviceBufferSize / 960;
                cdb->DeviceFreeBufferSize -= std::min(step, cdb->DeviceFreeBufferSize);
                clock.sleepMs(1000);
                ready = cdb->ReadDiscInfo();
            }
            return synced && ready;
        }
        return cdb->SynchronizeCache(120000, false) || cdb->SynchronizeCache(120000, true);
    }

    void finishSession()
    {
        if (kind != MediaDvdRam)
            cdb->ReadBufferCapacity(bl, fl);
        cdb->postToOwner([cdb = cdb] {
            if (cdb->OnTrack)
                cdb->OnTrack(cdb);
        });
        const bool synced = synchronise();
        cdb->DeviceBufferSize = 0;
        cdb->DeviceFreeBufferSize = 0;
        if (!synced && cache->StopReason().isEmpty())
            stop(writerError(cdb));
        if (cache->StopReason().isEmpty()) {
            if (!cdb->TestWrite && kind != MediaDvdRam && cdb->FinalizeTrack) {
                if (kind != MediaDvdR)
                    cdb->SetWriteParameters(cdb->TestWrite, cdb->UnderrunProtection, kind,
                                            cdb->FinalizeDisc);
                if (!closeSession(cdb, kind, track))
                    stop(writerError(cdb));
            }
        }
        if (cache->StopReason().isEmpty()) {
            cdb->WaitUntilReady(240000, 5000);
            if (kind != MediaDvdRam)
                cdb->ReadBufferCapacity(bl, fl);
            resetDrive(cdb);
        }
    }

    void end()
    {
        cdb->EndText = cache->StopReason(); // read under the device lock
        cache->WaitFor();
        cdb->SetSptiCloseAfterCommand(true);
        cdb->postToOwner([cdb = cdb] {
            dropReader();
            FireWriteDone(cdb);
        });
    }

    TMyCDB *cdb;
    TCacheThread *cache;
    std::vector<char> buffer;
    BurnerClock &clock;
    int64_t cap = 0;
    std::uint32_t bl = 0, fl = 0;
    bool bufferQueries = false;
    int queries = 5;
    std::uint16_t kind = 0;
    uint32_t start = 0;
    int64_t sectors = 0;
    int track = 0;
    bool finish = true;           // whether the finishing steps run
    int c = 0;                    // bytes of the block in hand
    bool descriptorFailed = false;
    bool sentWrite = false;       // from here on the disc may have changed
    int64_t offset = 0;           // sectors written from start
};

// Ends a burn that never reached the writer.
void endBeforeWriter(TMyCDB *cdb, const QString &reason)
{
    cdb->EndText = reason;
    cdb->postToOwner([cdb] {
        dropReader();
        FireWriteDone(cdb);
    });
}

// Everything of a burn after the window's call: formatting, planning,
// building, filling the cache and writing, on a thread of its own.
void BurnWorker(TMyCDB *cdb)
{
    // Until the writer starts nothing is written; an abort ends it here.
    auto aborted = [cdb] {
        if (!AbortRequested)
            return false;
        logUntouched(cdb);
        endBeforeWriter(cdb, QStringLiteral("OPERATION ABORTED BY USER"));
        return true;
    };
    if (aborted())
        return;
    if (!cdb->ImageError.isEmpty()) {
        endBeforeWriter(cdb, cdb->ImageError);
        return;
    }
    const std::uint16_t probed = cdb->GetMediaKind();
    const int blockSize = probed == MediaCdR || probed == MediaCdRw ? 55296 : 65536;
    cdb->CurrentMediaKind = probed;
    if (isDvdRw(cdb->CurrentMediaKind)) {
        static const std::uint8_t seq[12] = {0, 0xA2, 0, 8, 0, 0, 0x03, 0xE8, 0x54, 0, 0, 0x10};
        static const std::uint8_t ro[12] = {0, 0x82, 0, 8, 0, 0, 0, 0, 0x4C, 0, 0, 0x10};
        static const std::uint8_t again[12] = {0, 0x82, 0, 8, 0, 0, 0, 0, 0x54, 0, 0, 0x10};
        const std::uint8_t *list = cdb->CurrentMediaKind == MediaDvdRwSequential ? seq : ro;
        if (aborted())
            return;
        if (!cdb->FormatUnit(0x11, list, 12))
            cdb->FormatUnit(0x11, again, 12);
        if (!waitWhileInProgress(cdb, 5000, FormatWaitMs)) {
            endBeforeWriter(cdb, writerError(cdb));
            return;
        }
    }
    if (aborted())
        return;
    cdb->Burning = true;
    cdb->PlanLayout(false);
    cdb->BuildStructures(false);
    cdb->Burning = false;
    if (aborted())
        return;
    if (!cdb->PlanError.isEmpty()) {
        endBeforeWriter(cdb, cdb->PlanError);
        return;
    }
    TCacheThread::Params params = TCacheThread::paramsOf(*cdb, blockSize);
    cdb->StructureStream.clear();
    auto full = std::make_shared<BurnerEvent>();
    auto cache = std::make_unique<TCacheThread>(std::move(params), cdb->DeviceLock,
                                                [full] { full->set(); });
    TCacheThread *reader = cache.get();
    publishReader(reader);
    cdb->postToOwner([c = cache.release()]() mutable { CacheThread.reset(c); });
    while (!full->waitReal(100)) {
        if (AbortRequested)
            reader->Abort();
    }
    if (AbortRequested) {
        reader->Abort();
        reader->WaitFor();
        aborted();
        return;
    }
    if (!reader->CacheFull() || !reader->StopReason().isEmpty()) {
        const QString reason = reader->StopReason();
        reader->WaitFor();
        endBeforeWriter(cdb, reason);
        return;
    }
    // Writing: the drive's buffer must not run dry.
    WriterNice = burner::raiseCallingThread();
    DiscSessionWriter(cdb, reader).run();
}
} // namespace

bool BurnRunning()
{
    return Running;
}

int LastWriterNice()
{
    return WriterNice.load();
}

void SaveIsoImage(TMyCDB *Cdb, const QString &FileName, bool Build)
{
    Running = true;
    Cdb->ISOFileName = FileName;
    Cdb->BytesWritten = 0;
    Cdb->EndText.clear();
    if (!Cdb->ImageError.isEmpty()) {
        // Nothing is written: the file the user asked for would lack one.
        BurnCdb = Cdb;
        endBeforeWriter(Cdb, Cdb->ImageError);
        return;
    }
    // Entries taken over from a disc point to the disc's sectors; in a file
    // those sectors hold other data.
    for (const TFEntry *e : Cdb->FileTable())
        if (e->FixedExtent) {
            BurnCdb = Cdb;
            endBeforeWriter(Cdb, QStringLiteral("AN IMPORTED SESSION CAN'T BE SAVED AS AN ISO FILE"));
            return;
        }
    if (Build) {
        Cdb->PlanLayout(true);
        Cdb->BuildStructures(true);
    }
    BurnCdb = Cdb;
    AbortRequested = false;
    TCacheThread::Params params = TCacheThread::paramsOf(*Cdb, 65536);
    // The reader queues what lies before the first file; the writer copies
    // the files and adds the padding of a short session.
    IsoItems = std::move(params.Items);
    params.Items.clear();
    IsoSessionBytes = params.TotalBytes;
    IsoPad = params.PadToMinimum && params.TotalBytes < TCacheThread::MinimumSessionBytes
                 ? TCacheThread::MinimumSessionBytes - params.TotalBytes
                 : 0;
    params.PadToMinimum = false;
    params.TotalBytes = (Cdb->FirstFileSector - Cdb->SessionStart) * SectorSize;
    Cdb->StructureStream.clear(); // the reader owns it now and frees it once queued
    CacheThread = std::make_unique<TCacheThread>(std::move(params), Cdb->DeviceLock, [Cdb] {
        Cdb->postToOwner([Cdb] { CacheReady(Cdb); });
    });
    publishReader(CacheThread.get());
}

void AbortBurn(TMyCDB *Cdb)
{
    AbortRequested = true;
    const std::lock_guard lock(ReaderLock);
    if (ActiveReader && BurnCdb == Cdb)
        ActiveReader->Abort();
}

bool BurnDisc(TMyCDB *Cdb)
{
    if (Running)
        return false;
    if (WriteThread.joinable())
        WriteThread.join();
    Running = true;
    BurnCdb = Cdb;
    AbortRequested = false;
    Cdb->BytesWritten = 0;
    Cdb->EndText.clear();
    WriteThread = std::thread([Cdb] { BurnWorker(Cdb); });
    return true;
}
