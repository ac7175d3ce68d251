// The reader thread, driven by a test consumer on a plain thread: no event
// loop takes part, so these also run under the thread sanitizer.
#include "ImageTestSupport.h"
#include "burner/CacheThread.h"
#include "burner/ThreadPriority.h"
#include "PriorityTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <sched.h>
#include <sys/stat.h>

namespace {

// Runs the reader thread on small streams and files, takes its blocks back and compares the bytes,
// stop texts and priorities with the plan. params() builds that plan, and a test may adjust it
// before constructing TCacheThread with the fixture's mutex. drain() then plays the writer: it
// collects blocks until the queue reports its end and waits for the thread, so results are read
// after the reader is done. Tests that need a full queue first wait on CacheFull(), using files
// larger than the cache so that this state is reached.
struct Drained {
    QByteArray data;
    std::vector<int> blocks;
    int result = 0;
};

// Takes every block the way the writer does, with WaitBlock or with polling
// TakeBlock.
Drained drain(TCacheThread &c, bool polling = false)
{
    Drained d;
    // The calls get a bare pointer and no size, so the buffer must hold the largest block there
    // can be, whatever BlockSize a test sets.
    std::vector<char> buf(TCacheThread::MaxBlockBytes);
    for (;;) {
        const int n = polling ? c.TakeBlock(buf.data()) : c.WaitBlock(buf.data());
        // -1 means that no block is ready yet, which differs from 0, the end of the data. Treating
        // it as the end would cut the collected data short whenever the reader is slower than this
        // loop.
        if (n == -1) {
            std::this_thread::yield();
            continue;
        }
        if (n == 0)
            break;
        d.blocks.push_back(n);
        d.data.append(buf.data(), n);
    }
    // The end of the queue is seen before the thread itself has ended. Waiting here lets callers
    // read StopReason() and variables written by the thread's callbacks without a lock.
    c.WaitFor();
    return d;
}

// A test's TCacheThread is a local variable, so it is destroyed before the fixture's mutex and
// temporary folder, both of which it uses while running.
struct Reader : ::testing::Test {
    QTemporaryDir tmp;
    std::mutex lock;
    std::string path(const QString &name) { return tmp.filePath(name).toStdString(); }
    TCacheThread::Params params(const QByteArray &stream, std::vector<TCacheThread::Item> items)
    {
        TCacheThread::Params p;
        p.BlockSize = 65536;
        p.Stream = stream;
        int64_t total = stream.size();
        // An item takes up whole sectors on the disc, so its length is rounded up before it is
        // added: 3000 bytes count as 2 sectors, 4096 bytes. A test that changes what is delivered
        // must correct TotalBytes itself.
        for (auto &i : items)
            total += SectorsOf(i.length) * 2048;
        p.TotalBytes = total;
        // The items are moved only after the loop above has read their lengths.
        p.Items = std::move(items);
        return p;
    }
};

TEST_F(Reader, ShortSessionIsPaddedTo300Sectors)
{
    // The plan's total stays at 50 sectors. The other 250 come from PadToMinimum alone and must be
    // zeros.
    TCacheThread::Params p = params(QByteArray(50 * 2048, '\x11'), {});
    p.PadToMinimum = true;
    TCacheThread c(p, lock);
    const Drained d = drain(c);
    ASSERT_EQ(d.data.size(), 300 * 2048);
    EXPECT_EQ(d.data.left(50 * 2048), QByteArray(50 * 2048, '\x11'));
    EXPECT_EQ(d.data.mid(50 * 2048), QByteArray(250 * 2048, '\0'));
    EXPECT_EQ(c.StopReason(), "");
    EXPECT_EQ(c.BytesToDeliver(), 0);
}

TEST_F(Reader, FilesFollowEachOtherInWholeSectors)
{
    // Neither length is a multiple of 2048. The first file fills 2 sectors with 1096 zeros at its
    // end, the second 35 sectors with 1680. With the stream that makes 41 sectors, 83,968 bytes,
    // or one block of 65,536 and a last one of 18,432.
    const QByteArray a = pattern(3000, 1), b = pattern(70000, 2);
    writeFile(tmp.filePath("a"), a);
    writeFile(tmp.filePath("b"), b);
    const QByteArray stream(4 * 2048, '\x7F');
    TCacheThread c(params(stream, {{path("a"), 3000}, {path("b"), 70000}}), lock);
    const Drained d = drain(c, true);
    ASSERT_EQ(d.data.size(), 4 * 2048 + 2 * 2048 + 35 * 2048);
    EXPECT_EQ(d.data.mid(4 * 2048, 3000), a);
    EXPECT_EQ(d.data.mid(4 * 2048 + 3000, 1096), QByteArray(1096, '\0'));
    EXPECT_EQ(d.data.mid(6 * 2048, 70000), b);
    // Every block but the last is a full block.
    for (size_t i = 0; i + 1 < d.blocks.size(); ++i)
        EXPECT_EQ(d.blocks[i], 65536);
}

TEST_F(Reader, ItemsOfTheImageSkipNodesEmptyFilesAndImports)
{
    TMyCDB cdb;
    FakeLister fs;
    cdb.setLister(&fs);
    cdb.NewImage(100, 10);
    fs.dir("/s/");
    fs.add("/s/empty", ListedEntry::Regular, 0);
    fs.add("/s/full", ListedEntry::Regular, 5);
    cdb.AddDirByName(cdb.RootDir, "D", 0x10);
    cdb.AddFile("\\", "/s/empty", false);
    cdb.AddFile("\\D", "/s/full", false);
    // An entry from an earlier session already has its data on the disc, here at sector 20000, so
    // there is nothing for the reader to read. With the empty file and the directory nodes skipped
    // as well, one item is left.
    TSearchRec imported;
    imported.Name = "old.txt";
    imported.Size = 100;
    cdb.InsertFileEntry(cdb.RootDir, imported, false, 20000, "");
    const auto items = TCacheThread::itemsOf(cdb);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].path, "/s/full");
}

TEST_F(Reader, QueueStaysBelowItsLimitWhileReading)
{
    writeFile(tmp.filePath("big"), pattern(8 * 1024 * 1024, 5));
    TCacheThread::Params p = params(QByteArray(2048, 'x'), {{path("big"), 8 * 1024 * 1024}});
    p.CacheSize = 4194304; // 75 blocks of 55,296 bytes
    p.BlockSize = 55296;
    // The constructor starts the thread. The whole job is 152 blocks, twice what the queue holds,
    // so the reader has to stop at a full cache and the wait below ends.
    TCacheThread c(p, lock);
    EXPECT_EQ(c.MaxBlocks(), 75);
    while (!c.CacheFull())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const Drained d = drain(c);
    EXPECT_EQ(d.data.size(), 2048 + 8 * 1024 * 1024);
    // While reading, the queue stays at least one block below MaxBlocks(). The lower bound shows
    // that it really filled up, since a queue that stayed nearly empty would meet the upper bound
    // too.
    EXPECT_LE(c.PeakQueuedWhileReading(), 74);
    EXPECT_GE(c.PeakQueuedWhileReading(), 70);
}

// The reader's CPU priority never sinks: a nice value once raised cannot
// come down again on Linux, and the reader would read the rest of the burn
// at the lowest priority. The fill level moves its I/O priority instead.
TEST_F(Reader, TheReaderNeverSinksToALowerCpuPriority)
{
    writeFile(tmp.filePath("big"), pattern(8 * 1024 * 1024, 5));
    TCacheThread::Params p = params(QByteArray(2048, 'x'), {{path("big"), 8 * 1024 * 1024}});
    p.CacheSize = 2097152;
    TCacheThread c(p, lock);
    // A new thread inherits the nice value of the one that creates it, so the test thread's value
    // is what the reader started with.
    const int base = burner::niceOfThread(burner::callingThreadId());
    while (!c.CacheFull())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Full: the reader waits on the queue, at the lowest I/O priority.
    const int tid = c.ThreadId();
    ASSERT_NE(tid, 0);
    EXPECT_EQ(c.Level(), 0);
    EXPECT_EQ(burner::niceOfThread(tid), base);
    EXPECT_EQ(burner::ioPriorityOfThread(tid), burner::readerIoPriority(0));
    // Taken slowly, block by block, then all at once: never a nice value
    // other than the one it started with.
    std::vector<char> buf(TCacheThread::MaxBlockBytes);
    QList<int> seen;
    // The job is 129 blocks and the cache holds 32. After 64 blocks are taken the reader is at
    // block 96 at most, so it is still alive and tid stays valid for each sample.
    for (int n = 0; n < 64; ++n) {
        if (c.WaitBlock(buf.data()) == 0)
            break;
        seen << burner::niceOfThread(tid);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    drain(c);
    for (int nice : seen)
        ASSERT_EQ(nice, base) << seen.size();
}

// A thread's I/O priority goes down and up again, which is what lets the
// reader follow the fill level both ways.
TEST(ReaderLevels, GoDownAndComeBackUp)
{
    int nice = -1, low = -1, back = -1, niceAfter = -1;
    // Priorities belong to a thread, so the changes are made on a thread of their own and the test
    // thread keeps its values. The results are compared after join(), when they are final.
    std::thread t([&] {
        const int tid = burner::callingThreadId();
        nice = burner::niceOfThread(tid);
        burner::setReaderLevel(0);
        low = burner::ioPriorityOfThread(tid);
        burner::setReaderLevel(3);
        back = burner::ioPriorityOfThread(tid);
        niceAfter = burner::niceOfThread(tid);
    });
    t.join();
    EXPECT_EQ(low, burner::readerIoPriority(0));
    EXPECT_EQ(back, burner::readerIoPriority(3));
    // Without this the test would also pass if both levels mapped to the same I/O priority and
    // nothing moved.
    EXPECT_NE(low, back);
    EXPECT_EQ(niceAfter, nice);
}

// The writer takes the highest priority this user may have, once: here the
// lowest nice value the limits allow, never a real-time class.
TEST(WriterPriority, TheLowestNiceThisUserMaySet)
{
    int before = 0, after = 0, policy = -1;
    std::thread t([&] {
        before = burner::niceOfThread(burner::callingThreadId());
        after = burner::raiseCallingThread();
        // 0 stands for the calling thread, so this has to run inside the lambda, after the raise.
        policy = sched_getscheduler(0);
    });
    t.join();
    EXPECT_EQ(after, lowestNiceAllowed(before));
    EXPECT_EQ(policy, SCHED_OTHER);
}

TEST_F(Reader, AbortWhileFullEmptiesTheQueue)
{
    writeFile(tmp.filePath("big"), pattern(6 * 1024 * 1024, 6));
    TCacheThread::Params p = params({}, {{path("big"), 6 * 1024 * 1024}});
    // 32 blocks of 65,536 bytes against a file of 96, so the abort meets a reader that is waiting
    // for room.
    p.CacheSize = 2097152;
    TCacheThread c(p, lock);
    while (!c.CacheFull())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    c.Abort();
    c.WaitFor();
    EXPECT_EQ(c.StopReason(), "OPERATION ABORTED BY USER");
    EXPECT_TRUE(c.Finished());
    std::vector<char> buf(65536);
    // After an abort both calls report the end at once: the blocks still queued are dropped, and
    // neither -1 nor a wait follows.
    EXPECT_EQ(c.TakeBlock(buf.data()), 0);
    EXPECT_EQ(c.WaitBlock(buf.data()), 0);
}

TEST_F(Reader, BootImageFollowsTheCatalogSector)
{
    const QByteArray boot = pattern(720 * 2048, 9);
    writeFile(tmp.filePath("boot.img"), boot);
    writeFile(tmp.filePath("f"), "file");
    // Stream: 30 sectors up to and including the catalog, then 5 of padding.
    QByteArray stream(35 * 2048, '\x22');
    stream.replace(30 * 2048, 5 * 2048, QByteArray(5 * 2048, '\0'));
    TCacheThread::Params p = params(stream, {{path("f"), 4}});
    p.BootImage = path("boot.img");
    p.BootImageSectors = 720;
    p.BootImageBytes = boot.size();
    // The stream is split here: 30 sectors go out, then the 720 of the boot image, then the
    // stream's other 5, and the file lands at sector 755.
    p.StreamBeforeBoot = 30 * 2048;
    // params() counted the 35 stream sectors and 1 for the file. The boot image is no item, so its
    // sectors are added by hand.
    p.TotalBytes += 720 * 2048;
    TCacheThread c(p, lock);
    const Drained d = drain(c);
    ASSERT_EQ(d.data.size(), (35 + 720 + 1) * 2048);
    EXPECT_EQ(d.data.left(30 * 2048), stream.left(30 * 2048));
    EXPECT_EQ(d.data.mid(30 * 2048, 720 * 2048), boot);
    EXPECT_EQ(d.data.mid(750 * 2048, 5 * 2048), QByteArray(5 * 2048, '\0'));
    EXPECT_EQ(d.data.mid(755 * 2048, 4), QByteArray("file"));
}

TEST_F(Reader, SourceFailures)
{
    writeFile(tmp.filePath("shrunk"), pattern(1000, 1));
    // Three ways a source can fail: it is missing, it ends before its planned length (1000 bytes
    // of 5000), or it is a directory. The last is reported like a file that cannot be opened.
    const struct {
        std::string file;
        int64_t length;
        QString reason;
    } cases[] = {
        {path("vanished"), 10,
         "CAN'T OPEN FILE \"" + tmp.filePath("vanished") + "\" OR FILE IS IN USES BY OTHER SOFTWARE"},
        {path("shrunk"), 5000, "CAN'T READ FILE \"" + tmp.filePath("shrunk") + "\""},
        {tmp.path().toStdString(), 10,
         "CAN'T OPEN FILE \"" + tmp.path() + "\" OR FILE IS IN USES BY OTHER SOFTWARE"},
    };
    for (const auto &k : cases) {
        bool signalled = false;
        // The callback is called for a failed job too, so a writer that relies on it is told about
        // the end.
        TCacheThread c(params({}, {{k.file, k.length}}), lock, [&] { signalled = true; });
        const Drained d = drain(c);
        EXPECT_EQ(c.StopReason(), k.reason);
        EXPECT_TRUE(c.Finished());
        EXPECT_TRUE(signalled);
    }
}

TEST_F(Reader, AFileThatGrewIsWrittenToItsPlannedLengthAndLogged)
{
    writeFile(tmp.filePath("grown"), pattern(9000, 3)); // planned at 5000 bytes
    writeFile(tmp.filePath("same"), pattern(100, 4));
    TCacheThread::Params p = params({}, {{path("grown"), 5000}, {path("same"), 100}});
    QStringList lines;
    std::mutex linesLock;
    // The line may come from the reader thread, hence the mutex. The comparison below needs none,
    // because drain() has waited for that thread.
    p.Log = [&](const QString &line) {
        std::lock_guard g(linesLock);
        lines << line;
    };
    TCacheThread c(p, lock);
    const Drained d = drain(c);
    EXPECT_EQ(c.StopReason(), "");
    // 5000 planned bytes fill 3 sectors, the last 1144 bytes being zeros, and the second file
    // takes 1. The extra 4000 bytes must not shift what follows.
    EXPECT_EQ(d.data.size(), 3 * 2048 + 2048);
    EXPECT_EQ(d.data.left(5000), pattern(5000, 3));
    EXPECT_EQ(d.data.mid(5000, 6144 - 5000), QByteArray(6144 - 5000, '\0'));
    EXPECT_EQ(lines, QStringList{"--- FILE GREW WHILE BEING WRITTEN, ONLY ITS FIRST 5000 BYTES ARE ON THE DISC "
                                 + tmp.filePath("grown")});
}

TEST_F(Reader, FifoInPlaceOfAFileDoesNotHang)
{
    const std::string fifo = path("fifo");
    // Opening a FIFO for reading normally blocks until someone opens it for writing, which nobody
    // does here. The reader must refuse it instead of waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TCacheThread c(params({}, {{fifo, 10}}), lock);
    drain(c);
    EXPECT_TRUE(c.StopReason().startsWith("CAN'T OPEN FILE"));
}

TEST_F(Reader, QueuingLessThanPlannedStops)
{
    writeFile(tmp.filePath("f"), "x");
    TCacheThread::Params p = params(QByteArray(2048, 'a'), {{path("f"), 1}});
    // Stream and file make 2 sectors while the plan now says 3. The reader has to stop with an
    // error, or a writer would go on waiting for the third.
    p.TotalBytes += 2048; // the plan promised one sector more
    TCacheThread c(p, lock);
    drain(c);
    EXPECT_EQ(c.StopReason(), "INTERNAL ERROR 0006");
}

} // namespace
