#pragma once
// TMySCSIDevice: one CD/DVD drive reached through the request layer. It
// binds the layer, lists every CD/DVD drive on every host adapter, keeps the
// selected drive's address and identity, runs one execute request at a time
// with its completion wait, time-out and abort, keeps the text and sense
// bytes of the last failure, waits for a drive to become ready, and sends
// the MMC commands of the burner with their replies parsed into its fields.
#include "burner/AspiRequests.h"
#include "burner/BuiltinSptiLayer.h"
#include "burner/MmcCommandTable.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <span>
#include <vector>

namespace burner {

class AspiBinding;

// The number every part of the burner uses for the loaded disc.
enum : std::uint16_t {
    MediaUnknown = 0,
    MediaCdRom = 1,
    MediaCdR = 2,
    MediaCdRw = 3,
    MediaDvdRom = 4,
    MediaDvdR = 5,
    MediaDvdRam = 6,
    MediaDvdRw = 7,
    MediaDvdRwRestricted = 8,
    MediaDvdRwSequential = 9,
    MediaDvdPlusRw = 10,
    MediaDvdPlusR = 11,
    MediaDvdPlusRDl = 12,
    MediaDdcdRom = 13,
    MediaDdcdR = 14,
    MediaDdcdRw = 15,
};

// "UNKNOWN", "CD-ROM", ... by media kind.
extern const std::array<const char *, 16> MediaKindNames;
// The kind of a GET CONFIGURATION current profile; 0 for profiles the
// burner does not know.
std::uint16_t mediaKindOfProfile(std::uint16_t profile);
// Kinds 1 to 3 are CDs, all others DVDs.
bool isCdKind(std::uint16_t kind);
// The adapter, target and lun of a device line ("12:0:0,sr1: ..."): the
// decimal fields before ":", ":" and ",".
bool parseDeviceAddress(const QString &line, std::uint8_t &adapter, std::uint8_t &target,
                        std::uint8_t &lun);

// Bits of DeviceCapabilities.
enum : std::uint32_t {
    CapReadCdR = 0x1,
    CapReadCdRw = 0x2,
    CapReadMethod2 = 0x4,
    CapReadDvdRom = 0x8,
    CapReadDvdR = 0x10,
    CapReadDvdRw = 0x20,
    CapReadDvdRam = 0x40,
    CapReadDvdPlusRw = 0x80,
    CapReadDvdPlusRDl = 0x100,
    CapReadDvdPlusR = 0x200,
    CapWriteCdR = 0x400,
    CapWriteCdRw = 0x800,
    CapTestWrite = 0x1000,
    CapWriteDvdR = 0x2000,
    CapWriteDvdRw = 0x4000,
    CapWriteDvdRam = 0x8000,
    CapWriteDvdPlusRw = 0x10000,
    CapWriteDvdPlusRDl = 0x20000,
    CapWriteDvdPlusR = 0x40000,
    CapUnderrunProtection = 0x100000,
};

// Bits of WriteTypes.
enum : std::uint8_t {
    WriteTypeRaw = 1,
    WriteTypeSessionAtOnce = 2,
    WriteTypeTrackAtOnce = 4,
};

class TMySCSIDevice : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint8_t NoAddress = 254;
    static constexpr std::uint8_t NoDeviceType = 127;
    // What ExecuteSrb returns when it sent nothing.
    static constexpr std::uint8_t NotSent = 226;
    static constexpr const char *InvalidDeviceText = "INVALID DEVICE ID / NOT A CD OR DVD DRIVE";

    // A device on the program's binding.
    explicit TMySCSIDevice(QObject *parent = nullptr);
    explicit TMySCSIDevice(AspiBinding &binding, QObject *parent = nullptr);
    ~TMySCSIDevice() override;

    // ---- the drive ------------------------------------------------------

    bool InitAspi(bool PreferSpti, const QString &AspiPath);
    void HostAdapterInquiry(std::uint8_t adapter);
    void ScanBus();
    void SelectDevice(const QString &Line);
    // The drive text of the selected address without its ":" ("sr0"), or
    // the empty text when it is unknown.
    QString DriveLetter();
    std::uint8_t ExecuteSrb(AspiExecuteRequest &Block, std::uint32_t Timeout);
    bool WaitUntilReady(int TotalMs, int StepMs);
    int EraseProgress() const;
    void ShowMessage(const QString &Message, std::uint8_t mType = 0);
    void EnterDeviceLock() { DeviceLock.lock(); }
    void LeaveDeviceLock() { DeviceLock.unlock(); }
    void SetSptiCloseAfterCommand(bool On);
    // Binds the request layer afresh and probes the selected drive again.
    void RebindAspi();

    // The erase code tells the device that its thread runs and how far it
    // has come; EraseDone raises OnEraseDone on the GUI thread.
    void beginErase(std::function<int()> progress);
    void endErase();
    void EraseDone(bool WithError);
    bool Erasing() const { return erasing_; }

    // ---- MMC commands (each true when the request completed) ----------

    bool TestUnitReady(std::uint32_t Timeout);
    void RezeroUnit();
    bool RequestSense(std::uint8_t *Buffer, std::uint8_t Length);
    bool FormatUnit(std::uint8_t Byte1, const std::uint8_t *List, std::uint32_t Length);
    bool Inquiry();
    bool LoadEject(bool Eject);
    bool PreventAllowRemoval(bool Allow);
    bool Read10(std::uint32_t Lba, std::uint16_t Blocks, std::uint32_t Length, void *Buffer);
    bool Write10(std::uint32_t Lba, std::uint16_t Blocks, std::uint8_t Flags, std::uint32_t Length,
                 const void *Buffer);
    bool SynchronizeCache(std::uint32_t Timeout, bool Immed);
    bool ReadTocPmaAtip(std::uint8_t Format, std::uint8_t *Buffer, std::uint32_t Length,
                        std::uint8_t Number, bool Msf, std::uint8_t Control);
    bool GetConfiguration(std::uint8_t Rt, std::uint32_t Feature, std::uint32_t Length,
                          std::uint8_t *Buffer);
    bool ReadDiscInformation(std::uint8_t *Buffer, std::uint32_t Length);
    bool ReadTrackInformation(std::uint32_t Track);
    bool ReserveTrack(std::uint32_t Size);
    bool PerformOpc();
    bool ModeSelect10(const std::uint8_t *Data, std::uint32_t Length);
    // Dest receives Length bytes; at most its own size is cleared first.
    bool ModeSense10(std::uint8_t Page, std::span<std::uint8_t> Dest, std::uint32_t Length,
                     std::uint32_t ClearLength, bool Defaults);
    bool CloseTrackSession(bool Track, bool Immed, bool Finalize);
    bool CloseTrackSessionEx(bool Immed, std::uint8_t Function, std::uint8_t B3, std::uint8_t B4,
                             std::uint8_t B5);
    bool ReadBufferCapacity(std::uint32_t &BufferLength, std::uint32_t &BlankLength);
    bool SendCueSheet(const std::uint8_t *Sheet, std::uint32_t Length);
    bool SetStreaming(const std::uint8_t *List, std::uint32_t Length);
    bool SetCdSpeed(std::uint16_t Read, std::uint16_t Write);
    bool SendDvdStructure(std::uint8_t Format, const std::uint8_t *Data, std::uint32_t Length);

    // ---- composite operations ------------------------------------------

    std::uint16_t GetMediaKind();
    bool ReadCapabilities();
    bool SetWriteParameters(bool TestWrite, bool Underrun, std::uint16_t Kind, bool OpenDl);
    bool SetStreamingPerformance(std::uint32_t StartLba, std::uint32_t EndLba,
                                 std::uint32_t ReadSize, std::uint32_t WriteSize,
                                 std::uint32_t ReadTime, std::uint32_t WriteTime);
    bool SendDvdTimeStamp(const QDateTime &Time);
    // With the local time of the burner clock.
    bool SendDvdTimeStamp();
    bool ReadDiscInfo();
    int SessionCount();
    bool IsErasable();
    bool HasVendorPage30();
    void ProbeWriteTypes();
    bool ProbeWriteType(std::uint8_t type);
    // Whether a test write of the kind really simulates: the drive can test
    // write and the disc is a CD-R, CD-RW, DVD-R or sequential DVD-RW.
    bool CanTestWrite(std::uint16_t Kind) const;

    std::uint16_t GetMaxWriteSpeed();
    std::uint16_t GetMaxReadSpeed();
    std::uint16_t GetCurrentWriteSpeed();
    std::uint16_t WriteSpeed() const { return writeSpeed_; }
    void SetWriteSpeed(std::uint16_t Value);

    // A word of CapabilitiesPage that ReadCapabilities turned to host order.
    std::uint16_t capabilitiesWord(int at) const;
    // A 32-bit field of TrackInfo in host order (bytes 8, 12, ... 28).
    std::uint32_t trackInfoField(int at) const;
    std::uint16_t discInfoLength() const;
    bool isBound() const;
    // The drive nodes the last InitAspi found but could not open, with the
    // reasons; each is logged as well.
    QList<SptiOpenFailure> UnopenedDrives;
    QString layerName() const;

    // ---- fields ---------------------------------------------------------

    std::uint8_t HaId = NoAddress, Target = NoAddress, Lun = NoAddress;
    int HostAdapterCount = -1;
    QStringList DeviceList;
    QStringList DriveList;
    QString DeviceId;
    std::uint8_t DeviceType = NoDeviceType;
    QString DeviceName;
    alignas(4) std::array<std::uint8_t, 131> InquiryBuffer{};
    QString LastError;
    std::array<std::uint8_t, AspiSenseAreaLength> LastSense{};
    bool TargetBusy = false;
    // Guards the block queue between the cache and writer threads.
    std::mutex DeviceLock;
    std::uint8_t WriteTypes = 0;
    std::uint8_t EraseType = 0;
    bool DoDebug = false;

    bool ForceUnderrunProtection = false;
    bool ForceLinkSizeValid = false;
    bool SlowReadyDvr = false;
    bool SlowReadyDrive = false;
    bool CloseSessionImmediate = true;

    alignas(4) std::array<std::uint8_t, 516> CapabilitiesPage{};
    std::uint32_t DeviceCapabilities = 0;
    std::uint16_t DeviceMaxWriteSpeed = 0;
    std::uint16_t DeviceMaxReadSpeed = 0;
    std::uint32_t DeviceBufferSize = 0;
    std::uint32_t DeviceFreeBufferSize = 0;
    // Mode page 05h as last sent, page code at byte 0, as long as the drive
    // gave it (at most 257 bytes).
    alignas(4) std::array<std::uint8_t, 257> WriteParametersPage{};
    alignas(4) std::array<std::uint8_t, 40> TrackInfo{};
    alignas(4) std::array<std::uint8_t, 26> AtipData{};
    bool FinalizeDisc = false;
    bool TestWrite = false;
    bool UnderrunProtection = false;
    std::uint16_t ReadSpeed = 0;

    std::uint16_t CurrentMediaKind = MediaUnknown;
    // The last READ DISC INFORMATION reply, its length word in host order.
    alignas(4) std::array<std::uint8_t, 56> DiscInfo{};
    alignas(4) std::array<std::uint8_t, 114> ConfigurationBuffer{};
    // Shared by MODE SENSE/SELECT and the erase writes.
    std::vector<std::uint8_t> TransferBuffer;

signals:
    void OnShowMessage(const QString &Message, quint8 mType);
    void OnDeviceChange();
    void OnEraseDone(bool WithError);

private:
    // Sends one command of the table with its CDB field values; data in is
    // cleared before and cleared again past what the reply reached.
    bool send(MmcCommand command, std::initializer_list<std::uint32_t> values, void *buffer,
              std::uint32_t length, std::uint32_t timeout = 0, std::uint8_t flags = 0,
              std::uint32_t *received = nullptr);
    void clearSelection();
    void readDeviceIdentity();
    void applyModelFlags();
    int findPage(std::span<const std::uint8_t> reply, std::uint8_t code, int otherwise) const;
    std::uint8_t lastAsc() const { return LastSense[12]; }
    template <typename F> void raise(F f);

    AspiBinding &binding_;
    // One command and the parse of its reply at a time.
    mutable std::recursive_mutex commandMutex_;
    AspiHostAdapterInquiryRequest inquiryBlock_;
    AspiAbortRequestBlock abortBlock_;
    std::atomic<bool> erasing_{false};
    std::uint32_t lastReceived_ = 0;
    std::function<int()> eraseProgress_;
    std::uint16_t writeSpeed_ = 0;
};

} // namespace burner
