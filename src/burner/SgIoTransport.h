#pragma once
// The Linux pass-through: ioctl(SG_IO) on the drive's block node. Nodes are
// opened non-blocking, so an empty drive opens and its tray is left alone;
// read-write when the user may (group cdrom), else read-only, which is
// enough for reading commands but not for the write side.
#include "burner/ScsiTransport.h"

namespace burner {

class SgIoTransport : public ScsiTransport {
public:
    // deviceFolder holds the nodes; a node name must be a plain name, so no
    // name from outside reaches a file elsewhere.
    explicit SgIoTransport(QString deviceFolder = QStringLiteral("/dev"));

    ScsiOpenResult open(const QString &node, bool readWrite) override;
    bool close(int handle) override;
    ScsiOutcome execute(int handle, const std::uint8_t *cdb, int cdbLength,
                        ScsiDirection direction, void *buffer, std::uint32_t length,
                        std::uint32_t timeoutMs) override;

private:
    QString folder_;
};

} // namespace burner
