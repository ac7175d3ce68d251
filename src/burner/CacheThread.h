// The reader half of a burn or an ISO save: turns the session (structures,
// boot image, files, padding) into a bounded queue of blocks in sector order
// for the writer.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TMyCDB;

class TCacheThread {
public:
    static constexpr int MaxBlockBytes = 65536;
    static constexpr int64_t MinimumSessionBytes = 614400; // 300 sectors

    struct Item {
        std::string path;
        int64_t length = 0;
    };

    struct Params {
        int CacheSize = 4194304;
        int BlockSize = 65536;
        bool PadToMinimum = false;
        std::string BootImage;
        int64_t BootImageSectors = 0;
        int64_t BootImageBytes = 0;   // the file's own length; the last sector is filled with zeros
        int64_t TotalBytes = 0;
        QByteArray Stream;
        int64_t StreamBeforeBoot = 0; // bytes of the stream that precede the boot image
        std::vector<Item> Items;
        // A log line of the reader (a file that changed while it was read);
        // called on the reader's thread.
        std::function<void(const QString &)> Log;
    };

    // The files of an image that carry data, in table order.
    static std::vector<Item> itemsOf(const TMyCDB &cdb);
    // Parameters of a session planned and built in cdb.
    static Params paramsOf(TMyCDB &cdb, int BlockSize);

    // Starts reading at once. firstFull runs on the reader's thread, once:
    // when the queue first reaches its limit, everything is queued, or the
    // reader ends with a message before that.
    TCacheThread(Params params, std::mutex &Section, std::function<void()> firstFull = {});
    ~TCacheThread();

    // The writer's call: the length of the block copied into buffer (at most
    // 65,536 bytes); 0 when everything is delivered, the reader ended, or an
    // abort arrived; -1 when the queue is momentarily empty.
    int TakeBlock(char *buffer);
    // Like TakeBlock, but waits for a block instead of answering -1.
    int WaitBlock(char *buffer);
    // Like WaitBlock without the copy: data points at the block itself,
    // which stays the caller's until the next call of WaitBlockView or
    // ReleaseView.
    int WaitBlockView(const char *&data);
    void ReleaseView();

    void Abort();
    void WaitFor();

    // Sets the message that ends the operation, unless one is already there.
    void SetStopReason(const QString &text);
    QString StopReason() const;
    bool CacheFull() const { return m_cacheFull.load(); }
    bool Finished() const { return m_finished.load(); }
    bool Aborted() const { return m_aborted.load(); }
    int64_t BytesToDeliver() const;
    int64_t TotalBytes() const { return m_p.TotalBytes; }
    bool PadsToMinimum() const { return m_p.PadToMinimum; }
    int MaxBlocks() const { return m_maxBlocks; }
    int BlockSize() const { return m_p.BlockSize; }
    // Most blocks that were queued at once while files were read.
    int PeakQueuedWhileReading() const { return m_peak.load(); }
    int Level() const { return m_level.load(); }
    // The reader's kernel thread id, once it runs.
    int ThreadId() const { return m_tid.load(); }

private:
    struct Block {
        char data[MaxBlockBytes];
        int length = 0;
    };

    void Execute();
    bool queueBlock(std::unique_ptr<Block> &b, bool waitForRoom);
    bool waitForRoom(std::unique_lock<std::mutex> &lock);
    bool appendBytes(const char *data, int64_t n);
    bool readItem(const std::string &path, int64_t length);
    void stopWith(const QString &text);
    void endAborted();
    void setLevel(int queued);
    void signalFirstFull();
    std::unique_ptr<Block> newBlock();
    int takeLocked(char *buffer);
    void releaseViewLocked();

    Params m_p;
    std::mutex &m_section;
    std::condition_variable m_room;  // the reader waits for room or delivery
    std::condition_variable m_data;  // the writer waits for a block
    std::function<void()> m_firstFull;
    std::once_flag m_firstFullOnce;

    // Under m_section.
    std::deque<std::unique_ptr<Block>> m_queue;
    std::vector<std::unique_ptr<Block>> m_pool;
    std::unique_ptr<Block> m_view; // the block a WaitBlockView caller holds
    int64_t m_queuedBytes = 0;
    int64_t m_bytesToDeliver = 0;
    QString m_stopReason;

    std::atomic<bool> m_cacheFull{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_aborted{false};
    std::atomic<int> m_level{2};
    std::atomic<int> m_peak{0};
    std::atomic<int> m_tid{0};
    bool m_readingFiles = false;

    int m_maxBlocks = 0;
    int64_t m_enqueued = 0; // reader only
    std::unique_ptr<Block> m_partial;
    std::thread m_thread;
};
