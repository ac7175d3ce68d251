#include "burner/IsoWriter.h"
#include "burner/CacheThread.h"
#include "burner/DiscImage.h"

#include <QSaveFile>

#include <memory>
#include <thread>
#include <vector>

namespace {

// The running operation; one at a time.
TMyCDB *BurnCdb = nullptr;
std::unique_ptr<TCacheThread> CacheThread;
std::thread WriteThread;
std::atomic<bool> AbortRequested{false};
std::atomic<bool> Running{false};

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Zero bytes the reader adds to reach the minimum session length.
int64_t padding(const TCacheThread *cache)
{
    return cache->PadsToMinimum() ? TCacheThread::MinimumSessionBytes - cache->TotalBytes() : 0;
}

void FireWriteDone(TMyCDB *cdb)
{
    if (WriteThread.joinable())
        WriteThread.join();
    Running = false;
    if (cdb->OnWriteCd)
        cdb->OnWriteCd(cdb, cdb->EndText);
}

// The writer in ISO mode. The image goes to a temporary sibling that takes
// the target's place only when every block and the close succeeded.
void WriterExecute(TMyCDB *cdb, TCacheThread *cache)
{
    AbortRequested = false;
    cdb->BytesWritten = 0;
    const QString name = cdb->ISOFileName;
    const int64_t cap = cdb->SectorsToWrite() * SectorSize;
    std::vector<char> buffer(TCacheThread::MaxBlockBytes);

    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        cache->SetStopReason(QStringLiteral("CAN'T CREATE FILE ") + quotedName(name));
        cache->Abort();
    } else {
        int64_t written = 0;
        int c = cache->WaitBlock(buffer.data());
        while (c != 0) {
            if (AbortRequested) {
                cache->SetStopReason(QStringLiteral("OPERATION ABORTED BY USER"));
                cache->Abort();
                break;
            }
            if (c > 0) {
                if (file.write(buffer.data(), c) != c) {
                    cache->SetStopReason(QStringLiteral("CAN'T WRITE FILE ") + quotedName(name));
                    cache->Abort();
                    break;
                }
                written += c;
                const int64_t now = cdb->BytesWritten.load();
                cdb->BytesWritten = std::min(now + c, cap);
            }
            if (!cache->StopReason().isEmpty())
                break;
            c = cache->WaitBlock(buffer.data());
        }
        // An abort can empty the queue before the reader has said why.
        if (AbortRequested || cache->Aborted())
            cache->SetStopReason(QStringLiteral("OPERATION ABORTED BY USER"));
        if (cache->StopReason().isEmpty() && written != cache->TotalBytes() + padding(cache))
            cache->SetStopReason(QStringLiteral("INTERNAL ERROR 0006"));
        if (cache->StopReason().isEmpty() && !file.commit())
            cache->SetStopReason(QStringLiteral("CAN'T WRITE FILE ") + quotedName(name));
        if (!cache->StopReason().isEmpty())
            file.cancelWriting();
    }
    cdb->EndText = cache->StopReason();
    cache->WaitFor();
    cdb->postToOwner([cdb] {
        CacheThread.reset();
        FireWriteDone(cdb);
    });
}

void StartWriterThread(TMyCDB *cdb)
{
    TCacheThread *cache = CacheThread.get();
    WriteThread = std::thread([cdb, cache] { WriterExecute(cdb, cache); });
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
    CacheThread.reset();
    cdb->EndText = reason;
    Running = false;
    if (cdb->OnWriteCd)
        cdb->OnWriteCd(cdb, reason);
}

} // namespace

bool BurnRunning()
{
    return Running;
}

void SaveIsoImage(TMyCDB *Cdb, const QString &FileName)
{
    Running = true;
    Cdb->ISOFileName = FileName;
    Cdb->BytesWritten = 0;
    Cdb->EndText.clear();
    Cdb->PlanLayout(true);
    Cdb->BuildStructures(true);
    BurnCdb = Cdb;
    AbortRequested = false;
    TCacheThread::Params params = TCacheThread::paramsOf(*Cdb, 65536);
    Cdb->StructureStream.clear(); // the reader owns it now and frees it once queued
    CacheThread = std::make_unique<TCacheThread>(std::move(params), Cdb->DeviceLock(), [Cdb] {
        Cdb->postToOwner([Cdb] { CacheReady(Cdb); });
    });
}

void AbortBurn(TMyCDB *Cdb)
{
    AbortRequested = true;
    if (CacheThread && BurnCdb == Cdb)
        CacheThread->Abort();
}
