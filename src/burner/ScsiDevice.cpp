/*
 * Finds the CD and DVD drives behind the request layer, selects one of them and runs single SCSI
 * requests on it. Requests go to the address in HaId, Target and Lun, so ScanBus borrows these
 * fields while it probes, and SelectDevice sets them before it asks for the drive's identity. An
 * adapter inquiry has to come before a scan, because it sets the adapter count. ExecuteSrb sends
 * under the command lock, waits, and leaves LastError, LastSense and TargetBusy behind;
 * WaitUntilReady polls by the sense code kept there. Messages and events go through raise and so
 * arrive on the device's own thread.
 */
#include "burner/ScsiDevice.h"

#include "burner/AspiBinding.h"
#include "burner/BuiltinSptiLayer.h"
#include "burner/BurnerClock.h"
#include "burner/BurnerEvent.h"
#include "burner/DriveModels.h"
#include "burner/ScsiStatusTexts.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace burner {

namespace {

// The floor of the wait in ExecuteSrb: a Timeout of 5000 still waits up to 10000 ms, one of 60000
// stays as it is.
constexpr std::uint32_t MinimumWaitMs = 10000;
// Additional sense code 04h, logical unit not ready. Any other code, 0 included, ends the loops
// that test lastAsc() against it.
constexpr std::uint8_t AscNotReady = 0x04;

std::uint8_t statusOf(AspiExecuteRequest &b)
{
    // A layer that answers later sets the status from its own thread.
    return std::atomic_ref<std::uint8_t>(b.header.status).load();
}

// Inquiry texts have a fixed width and no terminator, so the length is passed explicitly. The
// padding stays in the result.
QString latin1Field(const std::uint8_t *p, int n)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(p), n);
}

} // namespace

// Indexed by media kind, so the order must follow the Media enum: entry 11 is "DVD+R". The DVD-RW
// kinds 7, 8 and 9 share one text.
const std::array<const char *, 16> MediaKindNames = {
    "UNKNOWN", "CD-ROM", "CD-R",   "CD-RW",  "DVD-ROM",  "DVD-R",    "DVD-RAM", "DVD-RW",
    "DVD-RW",  "DVD-RW", "DVD+RW", "DVD+R",  "DVD+R DL", "DDCD-ROM", "DDCD-R",  "DDCD-RW",
};

// Translates the profile numbers of the MMC standard, for example 0x001B to MediaDvdPlusR (11).
// The two DVD-RW recording modes stay apart here; no profile yields the plain MediaDvdRw.
std::uint16_t mediaKindOfProfile(std::uint16_t profile)
{
    switch (profile) {
    case 0x0008: return MediaCdRom;
    case 0x0009: return MediaCdR;
    case 0x000A: return MediaCdRw;
    case 0x0010: return MediaDvdRom;
    case 0x0011: return MediaDvdR;
    case 0x0012: return MediaDvdRam;
    case 0x0013: return MediaDvdRwRestricted;
    case 0x0014: return MediaDvdRwSequential;
    case 0x001A: return MediaDvdPlusRw;
    case 0x001B: return MediaDvdPlusR;
    case 0x002B: return MediaDvdPlusRDl;
    case 0x0020: return MediaDdcdRom;
    case 0x0021: return MediaDdcdR;
    case 0x0022: return MediaDdcdRw;
    default: return MediaUnknown;
    }
}

// Relies on the three CD kinds being consecutive in the enum. MediaUnknown and the DDCD kinds give
// false.
bool isCdKind(std::uint16_t kind)
{
    return kind >= MediaCdRom && kind <= MediaCdRw;
}

// Accepts the lines that ScanBus builds; "12:0:0,sr1: ..." gives 12, 0 and 0. The outputs are
// written only on success, so a caller must not read them after false.
bool parseDeviceAddress(const QString &line, std::uint8_t &adapter, std::uint8_t &target,
                        std::uint8_t &lun)
{
    static const QRegularExpression address(QStringLiteral("^(\\d{1,3}):(\\d{1,3}):(\\d{1,3}),"));
    const QRegularExpressionMatch m = address.match(line);
    if (!m.hasMatch())
        return false;
    const int a = m.captured(1).toInt(), t = m.captured(2).toInt(), l = m.captured(3).toInt();
    // Three digits cannot overflow an int but can exceed a byte: "300:0:0," matches the pattern
    // and is refused here, not cut down to 44.
    if (a > 255 || t > 255 || l > 255)
        return false;
    adapter = std::uint8_t(a);
    target = std::uint8_t(t);
    lun = std::uint8_t(l);
    return true;
}

TMySCSIDevice::TMySCSIDevice(QObject *parent) : TMySCSIDevice(aspiBinding(), parent) {}

TMySCSIDevice::TMySCSIDevice(AspiBinding &binding, QObject *parent)
    : QObject(parent), TransferBuffer(64 * 1024, 0), binding_(binding)
{
    // The inquiry of adapter 0 fills HostAdapterCount, which ScanBus loops over. If it fails, the
    // count is -1 and the scan lists nothing.
    if (binding_.AspiBound()) {
        HostAdapterInquiry(0);
        ScanBus();
    }
}

TMySCSIDevice::~TMySCSIDevice() = default;

bool TMySCSIDevice::isBound() const
{
    return binding_.AspiBound();
}

QString TMySCSIDevice::layerName() const
{
    return binding_.AspiLayerName();
}

// The callable may run after the caller has returned, so lambdas passed here must capture their
// arguments by value. Qt drops a queued call if the device is destroyed first.
template <typename F> void TMySCSIDevice::raise(F f)
{
    // Log lines and end events of the worker threads reach the GUI thread
    // (the device's own) queued, whatever way a listener connected.
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void TMySCSIDevice::ShowMessage(const QString &Message, std::uint8_t mType)
{
    raise([this, Message, mType] { emit OnShowMessage(Message, mType); });
}

void TMySCSIDevice::RebindAspi()
{
    binding_.RebindAspi();
    if (binding_.AspiBound() && HaId != NoAddress)
        Inquiry();
}

void TMySCSIDevice::EraseDone(bool WithError)
{
    // Erasing ends where the end event arrives, so that the owner's thread
    // sees the erase running until it hears of its end.
    raise([this, WithError] {
        endErase();
        emit OnEraseDone(WithError);
    });
}

// The function is stored before the flag is raised, so a thread that sees erasing_ set also finds
// the progress function.
void TMySCSIDevice::beginErase(std::function<int()> progress)
{
    eraseProgress_ = std::move(progress);
    erasing_ = true;
}

void TMySCSIDevice::endErase()
{
    erasing_ = false;
}

// Returns 0 while no erase runs or when no progress function was given; otherwise the function's
// value, held within 0 to 100.
int TMySCSIDevice::EraseProgress() const
{
    if (!erasing_ || !eraseProgress_)
        return 0;
    return std::clamp(eraseProgress_(), 0, 100);
}

void TMySCSIDevice::SetSptiCloseAfterCommand(bool On)
{
    binding_.SetSptiCloseAfterCommand(On);
}

// Binds a layer, records the drives it could not open, then scans if a layer is bound.
// UnopenedDrives is emptied first, so no failures of an earlier binding remain when there is no
// built-in layer to ask.
bool TMySCSIDevice::InitAspi(bool PreferSpti, const QString &AspiPath)
{
    const bool bound = binding_.InitializeAspi(PreferSpti, AspiPath);
    UnopenedDrives.clear();
    if (const BuiltinSptiLayer *layer = binding_.builtinLayer()) {
        UnopenedDrives = layer->openFailures();
        for (const QString &line : layer->openFailureLines())
            ShowMessage(line, 0);
    }
    if (binding_.AspiBound()) {
        HostAdapterInquiry(0);
        ScanBus();
    }
    return bound;
}

// The answer stays in inquiryBlock_, where ScanBus reads the manager and adapter names. A
// completed answer with count 0 is taken as 7 adapters; a failed one sets -1.
void TMySCSIDevice::HostAdapterInquiry(std::uint8_t adapter)
{
    inquiryBlock_ = AspiHostAdapterInquiryRequest{};
    inquiryBlock_.header.adapter = adapter;
    binding_.SendAspiCommand(asHeader(inquiryBlock_));
    if (inquiryBlock_.header.status == AspiStatusComplete)
        HostAdapterCount = inquiryBlock_.adapterCount == 0 ? 7 : inquiryBlock_.adapterCount;
    else
        HostAdapterCount = -1;
}

QString TMySCSIDevice::DriveLetter()
{
    if (binding_.AspiLayerName() == QLatin1String(BuiltinSptiLayer::LayerName))
        return binding_.SptiDriveLetterOf(HaId, Target, Lun);
    // A manager's drives have no device names to open here; its
    // disk-information answer is the only way to a letter.
    AspiGetDiskInfoRequest r;
    r.header.adapter = HaId;
    r.target = Target;
    r.lun = Lun;
    binding_.SendAspiCommand(asHeader(r));
    // Drive number 0 is "A" and 3 is "D"; a number of 26 or more has no letter and gives the empty
    // text.
    if (r.header.status == AspiStatusComplete && r.driveNumber < 26)
        return QString(QChar(char16_t(u'A' + r.driveNumber)));
    return QString();
}

// Probes 8 targets with 8 luns each on every counted adapter and rebuilds both lists. It changes
// the selected address while it runs and puts it back at the end, so nothing else may rely on that
// address meanwhile.
void TMySCSIDevice::ScanBus()
{
    DeviceList.clear();
    DriveList.clear();
    const std::uint8_t keptHa = HaId, keptTarget = Target, keptLun = Lun;
    Lun = 0;
    if (DoDebug)
        ShowMessage(QStringLiteral("--- ") + binding_.AspiLayerName(), 1);
    // Copied because HostAdapterInquiry in the loop overwrites HostAdapterCount; a failing adapter
    // would set it to -1 and end the scan early.
    const int count = HostAdapterCount;
    for (int adapter = 0; adapter < count; ++adapter) {
        HostAdapterInquiry(std::uint8_t(adapter));
        if (DoDebug) {
            const QString manager = QString::fromLatin1(
                inquiryBlock_.managerId, int(qstrnlen(inquiryBlock_.managerId, 16)));
            const QString id = QString::fromLatin1(inquiryBlock_.adapterId,
                                                   int(qstrnlen(inquiryBlock_.adapterId, 16)));
            ShowMessage(QStringLiteral("--- ") + manager + QStringLiteral(" (") + id.trimmed()
                            + QStringLiteral(")"),
                        1);
        }
        for (int target = 0; target < 8; ++target)
            for (int lun = 0; lun < 8; ++lun) {
                HaId = std::uint8_t(adapter);
                Target = std::uint8_t(target);
                Lun = std::uint8_t(lun);
                // Cleared for each address, so that a short reply cannot show text of the drive
                // found before.
                InquiryBuffer.fill(0);
                if (!Inquiry())
                    continue;
                const std::uint8_t type = InquiryBuffer[0];
                if (type != DeviceTypeCdDvd && type != DeviceTypeWorm)
                    continue;
                // Must run while the address fields still point at the drive just found, since
                // DriveLetter looks up the current address.
                const QString letter = DriveLetter();
                const QString driveText =
                    (letter.isEmpty() ? QStringLiteral("?") : letter) + QStringLiteral(":");
                // The leading "adapter:target:lun," is what parseDeviceAddress reads back. The 28
                // bytes from offset 8 are vendor (8), product (16) and revision (4); the shorter
                // drive text below leaves the revision out.
                QString device = QStringLiteral("%1:%2:%3,").arg(adapter).arg(target).arg(lun)
                                 + driveText + QLatin1Char(' ')
                                 + latin1Field(InquiryBuffer.data() + 8, 28);
                QString drive = driveText + QLatin1Char(' ')
                                + latin1Field(InquiryBuffer.data() + 8, 24);
                if (type == DeviceTypeWorm) {
                    device += QStringLiteral(" (not supported)");
                    drive += QStringLiteral(" (not supported)");
                }
                DeviceList << device;
                DriveList << drive;
            }
    }
    HaId = keptHa;
    Target = keptTarget;
    Lun = keptLun;
    // Probing empty addresses leaves failure texts behind that do not concern the selected drive.
    LastError.clear();
}

void TMySCSIDevice::clearSelection()
{
    HaId = Target = Lun = NoAddress;
    DeviceId.clear();
    DeviceName.clear();
    DeviceType = NoDeviceType;
}

// Fills DeviceType and DeviceName from a fresh inquiry. If that fails, DeviceType keeps the
// NoDeviceType set by SelectDevice, which then rejects the drive.
void TMySCSIDevice::readDeviceIdentity()
{
    ReadCapabilities();
    InquiryBuffer.fill(0);
    if (Inquiry()) {
        DeviceType = InquiryBuffer[0];
        // Control characters and zero bytes become spaces, in the buffer itself, so
        // applyModelFlags compares the cleaned texts too.
        for (int i = 8; i < 56; ++i)
            if (InquiryBuffer[size_t(i)] < 32)
                InquiryBuffer[size_t(i)] = ' ';
        DeviceName = latin1Field(InquiryBuffer.data() + 8, 8) + QLatin1Char(' ')
                     + latin1Field(InquiryBuffer.data() + 16, 16) + QLatin1Char(' ')
                     + latin1Field(InquiryBuffer.data() + 32, 4);
    } else {
        DeviceName = LastError;
    }
}

// Needs the inquiry data that readDeviceIdentity left in InquiryBuffer. The loop does not stop at
// the first match: flags of several rules add up, and for CloseSessionImmediate the last matching
// rule wins.
void TMySCSIDevice::applyModelFlags()
{
    const QString vendor = latin1Field(InquiryBuffer.data() + 8, 8);
    const QString product = latin1Field(InquiryBuffer.data() + 16, 16);
    for (const DriveModelRule &rule : driveModelRules()) {
        if (!driveModelMatches(rule, vendor, product))
            continue;
        switch (rule.flag) {
        case DriveModelFlag::ForceUnderrunProtection: ForceUnderrunProtection = true; break;
        case DriveModelFlag::ForceLinkSizeValid: ForceLinkSizeValid = true; break;
        case DriveModelFlag::SlowReadyDrive: SlowReadyDrive = true; break;
        case DriveModelFlag::NoCloseSessionImmediate: CloseSessionImmediate = false; break;
        case DriveModelFlag::SlowReadyDvr:
            SlowReadyDvr = true;
            CloseSessionImmediate = true;
            break;
        }
    }
}

void TMySCSIDevice::SelectDevice(const QString &Line)
{
    const auto invalid = [this] {
        ShowMessage(QString::fromLatin1(InvalidDeviceText), 0);
        clearSelection();
    };
    // An empty line is a plain deselection and gives no message; a short one is reported.
    if (Line.size() < 5) {
        if (!Line.isEmpty())
            ShowMessage(QString::fromLatin1(InvalidDeviceText), 0);
        clearSelection();
        return;
    }
    std::uint8_t adapter, target, lun;
    if (!parseDeviceAddress(Line, adapter, target, lun)) {
        invalid();
        return;
    }
    // A newly selected drive starts without the flags of the one before.
    ForceUnderrunProtection = ForceLinkSizeValid = SlowReadyDvr = SlowReadyDrive = false;
    CloseSessionImmediate = true;
    // The address has to be in place before readDeviceIdentity, whose commands are sent to it.
    HaId = adapter;
    Target = target;
    Lun = lun;
    DeviceId = Line;
    DeviceType = NoDeviceType;
    readDeviceIdentity();
    if (DeviceType != DeviceTypeCdDvd && DeviceType != DeviceTypeWorm) {
        invalid();
        return;
    }
    applyModelFlags();
    raise([this] { emit OnDeviceChange(); });
    ProbeWriteTypes();
}

// Sends one request to the selected drive and returns when it has ended or its time is up. The
// result 1 only means that it was sent; success or failure is in Block.header.status. NotSent
// means no layer or no selected drive.
std::uint8_t TMySCSIDevice::ExecuteSrb(AspiExecuteRequest &Block, std::uint32_t Timeout)
{
    std::lock_guard lock(commandMutex_);
    // Reset before each command, so after a success lastAsc() reads 0 and not the code of an older
    // failure.
    LastError.clear();
    TargetBusy = false;
    LastSense.fill(0);
    if (!binding_.AspiBound() || HaId == NoAddress)
        return NotSent;

    BurnerEvent event;
    const bool notify = Block.header.flags & AspiFlagEventNotify;
    if (notify)
        event.reset();
    Block.completion = notify ? &event : nullptr;

    Block.header.command = AspiExecuteScsiCommand;
    Block.header.status = AspiStatusPending;
    Block.header.adapter = HaId;
    Block.target = Target;
    Block.lun = Lun;
    Block.senseLength = AspiRequestedSenseLength;
    // The top three bits of CDB byte 1 carry the lun, the lower five stay the command's own: 0x10
    // with lun 1 becomes 0x30.
    Block.cdb[1] = std::uint8_t((Block.cdb[1] & 0x1F) | (Lun << 5));
    const std::uint32_t limit = std::max(Timeout, MinimumWaitMs);
    Block.waitLimitMs = limit;

    binding_.SendAspiCommand(asHeader(Block));
    // A layer that finished within the send call needs no wait. Without the notify flag there is
    // no event to wait for, and a request still pending goes straight to the abort below.
    if (notify && statusOf(Block) == AspiStatusPending)
        burnerClock().wait(event, limit);

    const std::uint8_t status = statusOf(Block);
    if (status != AspiStatusPending && status != AspiStatusComplete) {
        ScsiFailure failure;
        ErrorText(Block, failure);
        LastError = failure.LastError;
        LastSense = failure.LastSense;
        TargetBusy = failure.TargetBusy;
    }
    if (status == AspiStatusPending) {
        // No answer within the limit: abort the request and report it as a
        // command time-out.
        abortBlock_ = AspiAbortRequestBlock{};
        abortBlock_.header.adapter = HaId;
        abortBlock_.pending = &Block;
        binding_.SendAspiCommand(asHeader(abortBlock_));
        Block.header.status = AspiStatusError;
        Block.hostStatus = HostStatusCommandTimeout;
    }
    // The event is local to this call, so the block must not keep a pointer to it.
    Block.completion = nullptr;
    // A data buffer off a four-byte boundary is only logged, after the request has been dealt
    // with.
    if (reinterpret_cast<quintptr>(Block.buffer) % 4 != 0)
        ShowMessage(QStringLiteral("BufPointer")
                        + QString::number(reinterpret_cast<quintptr>(Block.buffer)),
                    0);
    return 1;
}

// Polls in stages until the drive reports no sense code. The budget counts the nominal steps, not
// the time the commands take, so the real wait can exceed TotalMs. With TotalMs 3000 and StepMs
// 1000, the disc information is read at most three times; the fourth step makes the budget
// negative and returns false.
bool TMySCSIDevice::WaitUntilReady(int TotalMs, int StepMs)
{
    long long budget = TotalMs;
    BurnerClock &clock = burnerClock();
    // Slow drives first get pauses of 1500 ms, charged to the same budget. Running out here does
    // not return yet; the next stage that deducts a step does.
    if (SlowReadyDvr || SlowReadyDrive) {
        do {
            clock.sleepMs(1500);
            budget -= 1500;
            TestUnitReady(5000);
        } while (lastAsc() == AscNotReady && budget >= 0);
    }
    const bool dvdRam = CurrentMediaKind == MediaDvdRam;
    if (!dvdRam) {
        do {
            clock.sleepMs(StepMs);
            budget -= StepMs;
            if (budget < 0)
                return false;
            ReadDiscInfo();
        } while (lastAsc() == AscNotReady);
    }
    // For DVD-RAM a successful test is not enough; it still passes through the stages below.
    if (TestUnitReady(5000) && !dvdRam)
        return true;
    do {
        clock.sleepMs(StepMs);
        budget -= StepMs;
        if (budget < 0)
            return false;
        TestUnitReady(5000);
    } while (lastAsc() == AscNotReady);
    std::uint8_t asc;
    do {
        alignas(4) std::array<std::uint8_t, 40> sense{};
        RequestSense(sense.data(), 40);
        budget -= StepMs;
        if (budget < 0)
            return false;
        // A reply starting with 0xF0 counts as not ready whatever its code in byte 12 is. Only
        // code 0 ends the loop with success; other codes repeat without a sleep, and the budget
        // still bounds the passes.
        asc = sense[0] == 0xF0 ? AscNotReady : sense[12];
        if (asc == AscNotReady)
            clock.sleepMs(StepMs);
    } while (asc != 0);
    return true;
}

} // namespace burner
