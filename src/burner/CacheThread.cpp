/*
 * Reads a session's data ahead on a thread of its own and hands it to the disc writer in blocks
 * through a bounded queue. Execute queues the structure stream, with the boot image in its place
 * inside it, then the files, then any padding. The writer takes blocks with TakeBlock, WaitBlock
 * or WaitBlockView, and used blocks return to a pool for newBlock. The caller's mutex guards the
 * queue, pool, delivery count and stop reason, so it must outlive the object. The firstFull
 * callback runs once, when the queue first fills or reading ends.
 */
#include "burner/CacheThread.h"
#include "burner/DiscImage.h"
#include "burner/ThreadPriority.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reader's share follows the fill level through its I/O priority, which
// can go down and up again; its nice value is never touched, for a nice
// value once raised could not come down again.
void applyLevel(int level) { burner::setReaderLevel(level); }

QString quoted(const std::string &path)
{
    return QLatin1Char('"') + displayPath(path) + QLatin1Char('"');
}

} // namespace

std::vector<TCacheThread::Item> TCacheThread::itemsOf(const TMyCDB &cdb)
{
    std::vector<Item> items;
    items.reserve(cdb.FileTable().size());
    for (const TFEntry *e : cdb.FileTable()) {
        // Skipped entries have no bytes for readItem to deliver from a source file here. The rest
        // keep their table order, which is the order Execute sends them in.
        if (e->DirEntry || e->SourcePath.empty() || e->IsoSize == 0 || e->FixedExtent)
            continue;
        items.push_back({e->SourcePath, e->IsoSize});
    }
    return items;
}

TCacheThread::Params TCacheThread::paramsOf(TMyCDB &cdb, int BlockSize)
{
    Params p;
    p.Log = [c = &cdb](const QString &line) { c->ShowMessage(line, 3); };
    p.CacheSize = cdb.CacheSize();
    p.BlockSize = BlockSize;
    p.PadToMinimum = cdb.WritePostGap;
    if (cdb.Bootable) {
        p.BootImage = cdb.BootImage;
        p.BootImageSectors = cdb.BootImageSectors;
        p.BootImageBytes = cdb.BootImageBytes;
        // The stream up to and including the boot catalog goes out before the boot image. With the
        // catalog 19 sectors into the session, that is 20 sectors.
        p.StreamBeforeBoot = (cdb.BootCatalogSector - cdb.SessionStart + 1) * SectorSize;
    }
    p.TotalBytes = cdb.SessionSectors * SectorSize;
    p.Stream = cdb.StructureStream;
    p.Items = itemsOf(cdb);
    return p;
}

TCacheThread::TCacheThread(Params params, std::mutex &Section, std::function<void()> firstFull)
    : m_p(std::move(params)), m_section(Section), m_firstFull(std::move(firstFull))
{
    // Blocks must be whole sectors, or the zero fill in readItem could run past the end of a
    // block; an unusable size falls back to the largest.
    if (m_p.BlockSize <= 0 || m_p.BlockSize > MaxBlockBytes || m_p.BlockSize % SectorSize)
        m_p.BlockSize = MaxBlockBytes;
    // A cache of 10 blocks makes the reader pause at 9 queued. The minimum of 2 keeps that limit
    // at 1 or more, since with 0 the reader would wait on an empty queue.
    m_maxBlocks = std::max(2, m_p.CacheSize / m_p.BlockSize);
    m_bytesToDeliver = m_p.TotalBytes;
    m_p.PadToMinimum = m_p.PadToMinimum && m_p.TotalBytes < MinimumSessionBytes;
    m_thread = std::thread([this] { Execute(); });
}

TCacheThread::~TCacheThread()
{
    Abort();
    WaitFor();
}

void TCacheThread::WaitFor()
{
    // A thread cannot join itself, so a call from the reader thread, for instance out of the
    // firstFull callback, returns without waiting.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void TCacheThread::Abort()
{
    // Notifying under the lock means a waiter has either not yet tested the flag or is already
    // asleep, so the wake-up cannot be missed.
    m_aborted = true;
    std::lock_guard<std::mutex> lock(m_section);
    m_room.notify_all();
    m_data.notify_all();
}

void TCacheThread::SetStopReason(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_section);
    if (m_stopReason.isEmpty())
        m_stopReason = text;
}

QString TCacheThread::StopReason() const
{
    std::lock_guard<std::mutex> lock(m_section);
    return m_stopReason;
}

int64_t TCacheThread::BytesToDeliver() const
{
    std::lock_guard<std::mutex> lock(m_section);
    return m_bytesToDeliver;
}

void TCacheThread::signalFirstFull()
{
    m_cacheFull = true;
    // Called when the queue fills and at each way the thread can end, so whoever waits for the
    // first fill is released even when the session is smaller than the cache or reading fails.
    if (m_firstFull)
        std::call_once(m_firstFullOnce, m_firstFull);
}

std::unique_ptr<TCacheThread::Block> TCacheThread::newBlock()
{
    std::unique_ptr<Block> b;
    {
        std::lock_guard<std::mutex> lock(m_section);
        if (!m_pool.empty()) {
            b = std::move(m_pool.back());
            m_pool.pop_back();
        }
    }
    if (!b)
        b = std::make_unique<Block>();
    b->length = 0;
    return b;
}

void TCacheThread::setLevel(int queued)
{
    // With 16 blocks, fewer than 4 queued gives level 3, 4 to 7 gives 2 and 8 or more gives 1;
    // waitForRoom sets 0 when the queue is full.
    const int level = queued < m_maxBlocks / 4 ? 3 : queued < m_maxBlocks / 2 ? 2 : 1;
    if (level != m_level.exchange(level))
        applyLevel(level);
}

bool TCacheThread::waitForRoom(std::unique_lock<std::mutex> &lock)
{
    while (int(m_queue.size()) >= m_maxBlocks - 1 && !m_aborted) {
        if (m_level.exchange(0) != 0)
            applyLevel(0);
        // The callback runs without the lock, so it may call methods that take it. The queue can
        // change meanwhile, hence the fresh test afterwards.
        lock.unlock();
        signalFirstFull();
        lock.lock();
        m_room.wait(lock, [this] { return int(m_queue.size()) < m_maxBlocks - 1 || m_aborted; });
    }
    return !m_aborted;
}

bool TCacheThread::queueBlock(std::unique_ptr<Block> &b, bool wait)
{
    std::unique_lock<std::mutex> lock(m_section);
    // The length must be read before the block is moved away. The move also empties the caller's
    // pointer, which makes appendBytes and readItem start a new block.
    m_queuedBytes += b->length;
    m_enqueued += b->length;
    m_queue.push_back(std::move(b));
    const int count = int(m_queue.size());
    if (m_readingFiles && count > m_peak.load())
        m_peak = count;
    m_data.notify_one();
    if (!wait)
        return !m_aborted;
    // Once at level 0 the reader stays there while each push refills the queue to its limit; the
    // level rises only after the writer has drained more than one block.
    if (m_level.load() != 0 || count < m_maxBlocks - 1)
        setLevel(count);
    return waitForRoom(lock);
}

bool TCacheThread::appendBytes(const char *data, int64_t n)
{
    while (n > 0) {
        if (!m_partial)
            m_partial = newBlock();
        const int64_t room = m_p.BlockSize - m_partial->length;
        const int64_t chunk = std::min(room, n);
        std::memcpy(m_partial->data + m_partial->length, data, size_t(chunk));
        m_partial->length += int(chunk);
        data += chunk;
        n -= chunk;
        if (m_partial->length == m_p.BlockSize && !queueBlock(m_partial, true))
            return false;
        if (m_aborted)
            return false;
    }
    return true;
}

void TCacheThread::stopWith(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_section);
    if (m_stopReason.isEmpty())
        m_stopReason = text;
    // Blocks already queued stay there, so the writer still receives them before it sees the end.
    m_finished = true;
    m_data.notify_all();
}

void TCacheThread::endAborted()
{
    {
        std::lock_guard<std::mutex> lock(m_section);
        // Unlike stopWith, an abort discards what is queued, and its text is used only if no
        // earlier reason was given.
        for (auto &b : m_queue)
            m_pool.push_back(std::move(b));
        m_queue.clear();
        m_queuedBytes = 0;
        if (m_stopReason.isEmpty())
            m_stopReason = QStringLiteral("OPERATION ABORTED BY USER");
        m_finished = true;
        m_data.notify_all();
    }
    signalFirstFull();
}

bool TCacheThread::readItem(const std::string &path, int64_t length)
{
    // Non-blocking open, so that a FIFO put in a file's place cannot hang
    // the reader; anything but a regular file is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        stopWith(QStringLiteral("CAN'T OPEN FILE ") + quoted(path)
                 + QStringLiteral(" OR FILE IS IN USES BY OTHER SOFTWARE"));
        return false;
    }
    int64_t left = length;
    bool ok = true;
    while (left > 0 && ok) {
        if (!m_partial)
            m_partial = newBlock();
        const int64_t room = m_p.BlockSize - m_partial->length;
        const int64_t chunk = std::min(left, room);
        char *dst = m_partial->data + m_partial->length;
        int64_t got = 0;
        while (got < chunk) {
            const ssize_t r = ::read(fd, dst + got, size_t(chunk - got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            got += r;
        }
        if (got < chunk) {
            // A file that shrank or failed to read would leave stale bytes.
            ::close(fd);
            stopWith(QStringLiteral("CAN'T READ FILE ") + quoted(path));
            return false;
        }
        // The tail of a file's last sector is filled with zeros, so a file one byte longer than a
        // sector takes two and the next one starts on a sector boundary.
        const int64_t rounded = SectorsOf(chunk) * SectorSize;
        std::memset(dst + chunk, 0, size_t(rounded - chunk));
        m_partial->length += int(rounded);
        left -= chunk;
        if (m_aborted) {
            ::close(fd);
            return false;
        }
        // A block that is not yet full stays in m_partial and takes the start of the next file, so
        // small files share blocks.
        if (m_partial->length >= m_p.BlockSize)
            ok = queueBlock(m_partial, true);
    }
    // The plan holds the length the file had when it was listed: a file
    // that grew since is written up to that length, and the log says so.
    struct stat now {};
    if (ok && !m_aborted && ::fstat(fd, &now) == 0 && int64_t(now.st_size) > length && m_p.Log)
        m_p.Log(QStringLiteral("--- FILE GREW WHILE BEING WRITTEN, ONLY ITS FIRST %1 BYTES ARE ON THE DISC ")
                    .arg(length)
                + displayPath(path));
    ::close(fd);
    return ok && !m_aborted;
}

void TCacheThread::Execute()
{
    m_tid = burner::callingThreadId();
    applyLevel(2);
    const char *stream = m_p.Stream.constData();
    const int64_t streamSize = m_p.Stream.size();
    const int64_t before = m_p.BootImage.empty() ? streamSize
                                                 : std::min(m_p.StreamBeforeBoot, streamSize);
    bool ok = appendBytes(stream, before);
    if (ok && !m_p.BootImage.empty()) {
        ok = readItem(m_p.BootImage, std::min(m_p.BootImageBytes, m_p.BootImageSectors * SectorSize));
        if (ok)
            ok = appendBytes(stream + before, streamSize - before);
    }
    if (ok) {
        m_p.Stream = QByteArray(); // queued: its memory goes
        m_readingFiles = true;
        for (const Item &item : m_p.Items) {
            if (!(ok = readItem(item.path, item.length)))
                break;
        }
        m_readingFiles = false;
    }
    if (!ok) {
        if (m_aborted)
            endAborted();
        else
            signalFirstFull(); // ended with a message
        return;
    }
    if (m_partial && m_partial->length > 0)
        queueBlock(m_partial, false);

    // What was queued must be what the plan promised, or the writer would
    // wait for bytes that never come.
    if (m_enqueued != m_p.TotalBytes) {
        stopWith(QStringLiteral("INTERNAL ERROR 0006"));
        signalFirstFull();
        return;
    }

    if (m_p.PadToMinimum) {
        int64_t pad = MinimumSessionBytes - m_p.TotalBytes;
        {
            // Raised before the padding is queued; otherwise the writer could take blocks not yet
            // counted and drive the total below zero.
            std::lock_guard<std::mutex> lock(m_section);
            m_bytesToDeliver += pad;
        }
        while (pad > 0) {
            auto b = newBlock();
            b->length = int(std::min<int64_t>(pad, m_p.BlockSize));
            std::memset(b->data, 0, size_t(b->length));
            pad -= b->length;
            queueBlock(b, false);
        }
    }

    signalFirstFull();
    std::unique_lock<std::mutex> lock(m_section);
    // The thread stays until the writer has taken every byte. A writer that asks again after the
    // last block sleeps on m_data, and setting m_finished here lets it return 0.
    m_room.wait(lock, [this] { return m_bytesToDeliver == 0 || m_aborted.load(); });
    m_finished = true;
    m_data.notify_all();
    if (m_aborted) {
        for (auto &b : m_queue)
            m_pool.push_back(std::move(b));
        m_queue.clear();
        if (m_stopReason.isEmpty())
            m_stopReason = QStringLiteral("OPERATION ABORTED BY USER");
    }
}

int TCacheThread::takeLocked(char *buffer)
{
    if (m_bytesToDeliver == 0 && m_finished)
        return 0;
    // Here -1 means the queue is empty for now, while 0 means nothing more will come.
    if (m_queue.empty())
        return m_finished ? 0 : -1;
    std::unique_ptr<Block> b = std::move(m_queue.front());
    m_queue.pop_front();
    const int len = b->length;
    std::memcpy(buffer, b->data, size_t(len));
    m_queuedBytes -= len;
    m_bytesToDeliver -= len;
    m_pool.push_back(std::move(b));
    m_room.notify_one();
    return len;
}

void TCacheThread::releaseViewLocked()
{
    if (m_view)
        m_pool.push_back(std::move(m_view));
}

void TCacheThread::ReleaseView()
{
    std::lock_guard<std::mutex> lock(m_section);
    releaseViewLocked();
}

int TCacheThread::WaitBlockView(const char *&data)
{
    std::unique_lock<std::mutex> lock(m_section);
    // The view handed out last becomes invalid here, as its block returns to the pool for the
    // reader to overwrite. The new block is held in m_view, outside queue and pool, so its data
    // stays intact until the next call or ReleaseView.
    releaseViewLocked();
    data = nullptr;
    m_data.wait(lock, [this] { return !m_queue.empty() || m_finished.load() || m_aborted.load(); });
    if (m_aborted && m_queue.empty())
        return 0;
    if (m_bytesToDeliver == 0 && m_finished)
        return 0;
    if (m_queue.empty())
        return m_finished ? 0 : -1;
    m_view = std::move(m_queue.front());
    m_queue.pop_front();
    const int len = m_view->length;
    m_queuedBytes -= len;
    m_bytesToDeliver -= len;
    m_room.notify_one();
    data = m_view->data;
    return len;
}

int TCacheThread::TakeBlock(char *buffer)
{
    std::lock_guard<std::mutex> lock(m_section);
    if (m_aborted && m_queue.empty())
        return 0;
    return takeLocked(buffer);
}

int TCacheThread::WaitBlock(char *buffer)
{
    std::unique_lock<std::mutex> lock(m_section);
    // If this wait ends with an empty queue, the thread has finished or was aborted, so unlike
    // TakeBlock this method does not return -1.
    m_data.wait(lock, [this] { return !m_queue.empty() || m_finished.load() || m_aborted.load(); });
    if (m_aborted && m_queue.empty())
        return 0;
    return takeLocked(buffer);
}
