#pragma once
// Lists the CD/DVD nodes of the machine from sysfs: every class/block/sr*
// entry, its SCSI address from the name of its "device" link (H:C:T:L) and
// its peripheral type from device/type.
#include "burner/ScsiTransport.h"

namespace burner {

class SysfsEnumerator : public DriveEnumerator {
public:
    explicit SysfsEnumerator(QString sysfsRoot = QStringLiteral("/sys"));
    QList<DriveNode> drives() override;

private:
    QString root_;
};

} // namespace burner
