/*
 * Pairs the sysfs drive enumerator with the SG_IO transport and translates what Linux reports
 * about a command into the status fields of a request block. applyScsiOutcome checks the system
 * error first, then the host and driver codes, then the drive's own status. Separately,
 * driveNodeLess gives drive names a numeric order.
 */
#include "burner/ScsiTransport.h"

#include "burner/SgIoTransport.h"
#include "burner/SysfsEnumerator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace burner {

ScsiRig productionScsiRig()
{
    return {std::make_shared<SysfsEnumerator>(), std::make_shared<SgIoTransport>()};
}

// Never shorter than the requester's own limit: 10000 gives 120000, 300000 stays.
std::uint32_t transportTimeoutMs(std::uint32_t waitLimitMs)
{
    return std::max<std::uint32_t>(120000, waitLimitMs);
}

namespace {

// Host status of the request block for a Linux host code; the transport
// failure code for codes without a text of their own.
std::uint8_t hostStatusOf(std::uint16_t linuxHost)
{
    switch (linuxHost) {
    case LinuxHostOk: return HostStatusOk;
    case LinuxHostTimeOut: return HostStatusCommandTimeout;
    case LinuxHostNoConnect: return HostStatusSelectionTimeout;
    case LinuxHostReset: return HostStatusBusReset;
    case LinuxHostParity: return HostStatusParityError;
    default: return HostStatusTransportFailure;
    }
}

} // namespace

void applyScsiOutcome(const ScsiOutcome &o, AspiExecuteRequest &r)
{
    r.hostStatus = HostStatusOk;
    r.targetStatus = TargetStatusGood;
    // After a system error the whole buffer counts as not transferred. Otherwise the residue is
    // held within the buffer: for 2048 bytes, -4 becomes 0 and 3000 becomes 2048.
    r.residue = o.error != 0 ? r.bufferLength
                             : std::uint32_t(std::clamp<long long>(o.residue, 0, r.bufferLength));
    if (o.error != 0) {
        if (o.error == ENODEV || o.error == ENXIO) {
            r.header.status = AspiStatusNoDevice;
        } else if (o.error == EPERM || o.error == EACCES) {
            r.header.status = AspiStatusInvalidRequest;
        } else {
            r.header.status = AspiStatusError;
            r.hostStatus = HostStatusTransportFailure;
        }
        return;
    }
    std::uint8_t host = hostStatusOf(o.hostStatus);
    const std::uint16_t driver = o.driverStatus & 0x0F;
    // The driver code matters only if the host reported none. LinuxDriverSense merely says that
    // sense data is there, so it is no transport failure.
    if (host == HostStatusOk && driver == LinuxDriverTimeout)
        host = HostStatusCommandTimeout;
    else if (host == HostStatusOk && driver != 0 && driver != LinuxDriverSense)
        host = HostStatusTransportFailure;
    if (host == HostStatusOk && o.scsiStatus == TargetStatusGood) {
        r.header.status = AspiStatusComplete;
        return;
    }
    r.header.status = AspiStatusError;
    r.hostStatus = host;
    r.targetStatus = o.scsiStatus;
    // The driver may report more sense bytes than were asked for; the area
    // behind the block holds 33 and the request asked for its sense length.
    const int room = std::min<int>(r.senseLength, AspiSenseAreaLength);
    // Limited by the request, the block's area and the outcome's own array; a negative length
    // copies nothing. Bytes beyond the copy stay zero.
    const int n = std::clamp(o.senseLength, 0, std::min(room, ScsiOutcomeSenseCapacity));
    std::memset(r.sense, 0, sizeof r.sense);
    std::memcpy(r.sense, o.sense, size_t(n));
}

// Compares the text before the trailing digits, then the number, so "sr2" comes before "sr10".
// With equal stems a name without a number comes last. Equal numbers, as in "sr01" and "sr1", fall
// back to the full text, which keeps the order strict.
bool driveNodeLess(const QString &a, const QString &b)
{
    auto split = [](const QString &s, QString &stem, long long &num) {
        int i = int(s.size());
        while (i > 0 && s.at(i - 1).isDigit())
            --i;
        stem = s.left(i);
        bool ok = false;
        num = i < s.size() ? s.mid(i).toLongLong(&ok) : -1;
        // Digits too long for the type are treated like a missing number.
        if (!ok)
            num = -1;
    };
    QString sa, sb;
    long long na, nb;
    split(a, sa, na);
    split(b, sb, nb);
    if (sa != sb)
        return sa < sb;
    if (na != nb)
        return (na < 0) != (nb < 0) ? nb < 0 : na < nb;
    return a < b;
}

} // namespace burner
