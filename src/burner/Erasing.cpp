/*
 * Erases a rewritable disc in two stages. EraseDisc runs on the caller's thread: it identifies the
 * medium, sends the blank or format command and, once that is accepted, hands over to a
 * TEraseThread. The worker's Execute polls the drive until it is ready, finishes media that need
 * more writing, resets the drive settings and reports through EraseDone. Both stages work on the
 * same device object, which carries the media kind, the erase type and the last sense data, so
 * only one erase may use it at a time.
 */
#include "burner/Erasing.h"
#include "burner/BurnerClock.h"
#include "burner/BuiltinSptiLayer.h"
#include "burner/DiscImage.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace burner;

namespace {

std::unique_ptr<TEraseThread> Current;

bool notReady(const TMyCDB *d)
{
    // Byte 12 is the additional sense code, where 0x04 means the unit is not ready; it describes
    // an earlier command, so the probe must come first.
    return d->LastSense[12] == 0x04;
}

QString eraseSpeedText(std::uint16_t kind, unsigned speed)
{
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    const QString kb = QStringLiteral("(") + c.toString(speed) + QStringLiteral(" KB/s)");
    // Kinds 6 to 10 use the DVD 1X rate, the others the CD rate: 5540 gives "4.0X(5,540 KB/s)" for
    // kind 7, 1764 gives "10X(1,764 KB/s)" for kind 2.
    if (kind >= 6 && kind <= 10)
        return QString::number(speed / 1385.0, 'f', 1) + QStringLiteral("X") + kb;
    return QString::number(std::llround(speed / 176.4)) + QStringLiteral("X") + kb;
}

bool ready(TMyCDB *d)
{
    return d->TestUnitReady(5000) || d->WaitUntilReady(30000, 5000);
}

const std::uint8_t PlusRwFormat[12] = {0, 0x82, 0, 8, 0, 0x23, 0x05, 0x40, 0x98, 0, 0, 0};
const std::uint8_t RamFormat[12] = {0, 0x82, 0, 8, 0, 0x22, 0x21, 0x20, 0, 0, 0x08, 0};

// 32 blocks of zeros at block addresses 0, 32, ...; false at the first
// failure when stopAtFailure.
bool writeZeros(TMyCDB *d, int count, bool stopAtFailure)
{
    static const std::vector<char> zeros(65536, 0);
    // Each write moves 65536 bytes as 32 blocks of 2048, so a count of 65 clears blocks 0 to 2079.
    for (int i = 0; i < count; ++i)
        if (!d->Write10(std::uint32_t(i) * 32, 32, 0x50, 65536, zeros.data()) && stopAtFailure)
            return false;
    return true;
}

} // namespace

std::uint16_t EraseEstimate(std::uint16_t kind, int blankType)
{
    // The result is the divisor for the percentage and a limit for waits in Execute, so it must
    // stay above zero.
    if (kind <= 3)
        return blankType ? 150 : 4500;
    if (kind == 7)
        return blankType ? 180 : 4440;
    return blankType ? 600 : 4440;
}

TEraseThread *EraseThread()
{
    return Current.get();
}

TEraseThread::TEraseThread(TMyCDB *device, std::uint16_t mediaKind, std::uint16_t estimate)
    : MediaKind(mediaKind), Device(device), Estimate(estimate)
{
}

TEraseThread::~TEraseThread()
{
    WaitFor();
}

void TEraseThread::Start()
{
    thread_ = std::thread([this] { Execute(); });
}

void TEraseThread::WaitFor()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void TEraseThread::FireEraseDone()
{
    Device->EraseDone(WithError);
}

void TEraseThread::Execute()
{
    TMyCDB *d = Device;
    BurnerClock &clock = burnerClock();
    // Counts nominal steps rather than measured time: each poll adds a fixed amount, however long
    // the commands took. 45 steps of an estimate of 150 show as 30 percent.
    double elapsed = 0;
    Progress = 0;
    auto progress = [&] { Progress = int(std::lround(elapsed / Estimate * 100)); };
    // Polls TEST UNIT READY while the drive reports not ready, up to the
    // estimate; false when it ended by the estimate with the drive not ready.
    auto pollReady = [&](double step) {
        do {
            progress();
            elapsed += step;
            if (d->TestUnitReady(5000))
                return true;
            clock.sleepMs(2000);
        } while (notReady(d) && elapsed <= Estimate);
        // An error other than not ready also ends the wait as true; the TEST UNIT READY further
        // down catches a drive that still fails.
        return !notReady(d);
    };

    const std::uint16_t kind = d->CurrentMediaKind;
    if (kind == MediaDvdRwRestricted || kind == MediaDvdRwSequential) {
        for (int pass = 0; pass < 2; ++pass) {
            if (pass)
                clock.sleepMs(5000);
            if (!pollReady(1))
                WithError = true;
        }
    } else if (kind == MediaDvdPlusRw) {
        // A full format takes as long as the drive needs: the wait follows
        // the drive's own progress indication and gives up only when that
        // has not moved for half an hour (a drive that reports none is given
        // a fixed, long limit).
        const long long stallMs = 30LL * 60 * 1000;
        const long long blindMs = 3LL * 3600 * 1000;
        const long long begun = clock.nowMs();
        long long lastMove = begun;
        int lastIndication = -1;
        bool indicated = false;
        bool done = false;
        std::array<std::uint8_t, 40> sense{};
        for (;;) {
            clock.sleepMs(2000);
            elapsed += 2;
            const bool ok = d->ReadDiscInfo();
            progress();
            if (ok || !notReady(d)) {
                done = true;
                break;
            }
            sense.fill(0);
            const long long now = clock.nowMs();
            // The top bit of byte 15 marks bytes 16 and 17 as a valid progress figure out of
            // 65536: 0x40 0x00 is 16384, a quarter done.
            if (d->RequestSense(sense.data(), 40) && (sense[15] & 0x80)) {
                const int indication = (sense[16] << 8) | sense[17];
                indicated = true;
                if (indication != lastIndication) {
                    lastIndication = indication;
                    lastMove = now;
                }
            }
            if (indicated ? now - lastMove >= stallMs : now - begun >= blindMs)
                break;
        }
        if (!done) {
            WithError = true;
        } else if (writeZeros(d, d->EraseType ? 65 : 71001, true)) {
            clock.sleepMs(300);
            elapsed += 1;
            progress();
            // The cached zeros must reach the disc before the track is closed.
            d->SynchronizeCache(30000, false);
            d->CloseTrackSessionEx(false, 3, 0, 0, 0);
        } else {
            WithError = true;
        }
    } else if (kind == MediaDvdRam && d->EraseType == 1) {
        // No format command was sent for this case, so the writing is the erase itself, and one
        // failed write does not stop the rest.
        writeZeros(d, 65, false);
        d->SynchronizeCache(30000, false);
    }

    if (d->SlowReadyDrive) {
        if (!pollReady(2))
            WithError = true;
        d->ReadDiscInfo();
        clock.sleepMs(5000);
    }

    if (!d->TestUnitReady(5000) || !d->ReadDiscInfo()) {
        if (MediaKind != MediaDvdRam) {
            do {
                progress();
                d->ReadDiscInfo();
                elapsed += 5;
                if (notReady(d))
                    clock.sleepMs(5000);
            } while (notReady(d) && elapsed <= Estimate);
        }
        pollReady(2);
        std::array<std::uint8_t, 40> sense{};
        do {
            progress();
            sense.fill(0);
            d->RequestSense(sense.data(), 40);
            elapsed += 2;
            // A reply starting with 0xF0 counts as not ready whatever its byte 12 held, so the
            // loop goes on until a later reply has zero there or the estimate runs out.
            if (sense[0] == 0xF0)
                sense[12] = 0x04;
            clock.sleepMs(2000);
            if (sense[12] == 0)
                break;
        } while (elapsed <= Estimate);
        if (sense[12] != 0)
            WithError = true;
    }

    if (d->layerName() == QLatin1String(BuiltinSptiLayer::LayerName))
        d->RebindAspi();

    // Reaching 100 does not mean the worker is finished: the settings are still to be restored,
    // and EraseDone marks the end.
    Progress = 100;
    d->SetWriteParameters(false, false, 1, false);
    d->SetCdSpeed(d->GetMaxReadSpeed(), 2);
    d->RezeroUnit();
    d->PreventAllowRemoval(true);
    d->LoadEject(false);
    d->RezeroUnit();
    if (!d->TestUnitReady(5000))
        WithError = true;
    FireEraseDone();
}

bool EraseDisc(TMyCDB *Device, int BlankType)
{
    // The earlier worker may still be sending commands to its device, so it is joined before the
    // first new one.
    if (Current)
        Current->WaitFor();
    TMyCDB *d = Device;
    d->TestUnitReady(5000);
    d->LoadEject(false);
    // Execute reads the kind and the erase type back from the device, so both are stored before
    // the worker starts.
    const std::uint16_t kind = d->CurrentMediaKind = d->GetMediaKind();
    d->EraseType = std::uint8_t(BlankType);
    // A drive that never gets ready ends the erase with an error event, so
    // the window does not wait for one that never comes.
    auto refuse = [d] {
        d->endErase();
        d->EraseDone(true);
        return false;
    };
    if (!ready(d))
        return refuse();
    if (kind != MediaDvdRam) {
        d->SetCdSpeed(d->ReadSpeed, d->WriteSpeed());
        d->SetWriteParameters(false, false, kind, false);
    }
    const unsigned speed = d->GetCurrentWriteSpeed();
    if (!ready(d))
        return refuse();
    d->ShowMessage(QStringLiteral("--- ")
                       + QStringLiteral("STARTING ERASE PROCESS ON %1 AT %2")
                             .arg(QString::fromLatin1(MediaKindNames[kind & 15]),
                                  eraseSpeedText(kind, speed)),
                   1);

    bool accepted;
    if (kind == MediaDvdPlusRw) {
        accepted = d->FormatUnit(0x11, PlusRwFormat, 12);
        if (!accepted) {
            d->RezeroUnit();
            burnerClock().sleepMs(1000);
            accepted = d->FormatUnit(0x11, PlusRwFormat, 12);
        }
    } else if (kind == MediaDvdRam && BlankType == 1) {
        writeZeros(d, 11, false);
        d->SynchronizeCache(30000, false);
        accepted = true;
    } else if (kind == MediaDvdRam) {
        accepted = d->FormatUnit(0x11, RamFormat, 12);
    } else {
        AspiExecuteRequest r;
        r.header.flags = 0x40;
        r.cdbLength = 12;
        r.cdb[0] = 0xA1;
        // The BLANK command takes its type in the low bits, and 0x10 asks the drive to answer at
        // once and blank in the background, which is why a worker polls; type 1 gives 0x11.
        r.cdb[1] = std::uint8_t(BlankType | 0x10);
        d->ExecuteSrb(r, 4800000);
        // The request's own status tells whether the drive took it.
        accepted = r.header.status == AspiStatusComplete;
    }
    if (!accepted)
        return refuse();

    Current = std::make_unique<TEraseThread>(d, kind, EraseEstimate(kind, BlankType));
    TEraseThread *t = Current.get();
    // Set before Start so that the callback is in place however soon the worker ends. It holds a
    // plain pointer, valid until Current is replaced.
    d->beginErase([t] { return t->Progress.load(); });
    t->Start();
    return true;
}
