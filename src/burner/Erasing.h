// Clearing a rewritable disc: the drive's own blank or format operation,
// then a worker that waits for the drive, keeps a progress figure and
// restores the drive's settings.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class TMyCDB;

class TEraseThread {
public:
    TEraseThread(TMyCDB *device, std::uint16_t mediaKind, std::uint16_t estimate);
    ~TEraseThread();
    void Start();
    void WaitFor();

    std::atomic<int> Progress{0};
    const std::uint16_t MediaKind;
    TMyCDB *const Device;
    const std::uint16_t Estimate;
    bool WithError = false;

private:
    void Execute();
    void FireEraseDone();
    std::thread thread_;
};

// Expected length of an erase in progress steps, by media kind and blank
// type (0 full, 1 minimal).
std::uint16_t EraseEstimate(std::uint16_t kind, int blankType);
// Starts an erase of the loaded disc; true when the drive took the command
// and the worker runs. OnEraseDone follows on the device's thread.
bool EraseDisc(TMyCDB *Device, int BlankType);
// The running (or last) erase worker, owned here.
TEraseThread *EraseThread();
