/*
 * Sends one CDB at a time to a drive node through the SG_IO ioctl and copies the kernel's reply
 * into a ScsiOutcome. The handle that open returns is the raw file descriptor, which execute uses
 * until close gives it up. The object stores just the folder of the nodes and no list of open
 * handles, so closing them is the caller's task.
 */
#include "burner/SgIoTransport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace burner {

SgIoTransport::SgIoTransport(QString deviceFolder) : folder_(std::move(deviceFolder)) {}

ScsiOpenResult SgIoTransport::open(const QString &node, bool readWrite)
{
    ScsiOpenResult r;
    if (node.isEmpty() || node.contains(QLatin1Char('/')) || node == QLatin1String(".")
        || node == QLatin1String("..") || node.contains(QChar(0))) {
        r.error = EINVAL;
        r.reason = QString::fromLocal8Bit(std::strerror(EINVAL));
        return r;
    }
    const QByteArray path = QFile::encodeName(QDir(folder_).filePath(node));
    const int flags = (readWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
    int fd;
    do {
        fd = ::open(path.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // errno is saved first, as the calls that build the text may change it.
        r.error = errno;
        r.reason = QString::fromLocal8Bit(std::strerror(r.error));
        return r;
    }
    r.handle = fd;
    return r;
}

bool SgIoTransport::close(int handle)
{
    return handle >= 0 && ::close(handle) == 0;
}

ScsiOutcome SgIoTransport::execute(int handle, const std::uint8_t *cdb, int cdbLength,
                                   ScsiDirection direction, void *buffer, std::uint32_t length,
                                   std::uint32_t timeoutMs)
{
    ScsiOutcome o;
    sg_io_hdr_t io;
    std::memset(&io, 0, sizeof io);
    io.interface_id = 'S';
    io.cmd_len = static_cast<unsigned char>(cdbLength);
    io.cmdp = const_cast<unsigned char *>(cdb);
    io.sbp = o.sense;
    io.mx_sb_len = sizeof o.sense;
    io.timeout = timeoutMs;
    switch (direction) {
    case ScsiDirection::In: io.dxfer_direction = SG_DXFER_FROM_DEV; break;
    case ScsiDirection::Out: io.dxfer_direction = SG_DXFER_TO_DEV; break;
    case ScsiDirection::None: io.dxfer_direction = SG_DXFER_NONE; break;
    }
    // Without a data phase the pointer and length stay zero from the memset, whatever the caller
    // passed.
    if (direction != ScsiDirection::None) {
        io.dxferp = buffer;
        io.dxfer_len = length;
    }
    // A negative result means the call itself failed, and the status fields stay 0; a command the
    // drive rejects leaves error at 0 and shows in them.
    if (::ioctl(handle, SG_IO, &io) < 0) {
        o.error = errno;
        return o;
    }
    o.scsiStatus = io.status;
    o.hostStatus = io.host_status;
    o.driverStatus = io.driver_status;
    o.senseLength = io.sb_len_wr;
    o.residue = io.resid;
    return o;
}

} // namespace burner
