/*
 * Builds the drive list from a sysfs tree, reading it afresh on each call with no state but the
 * root path. Directory names select the candidates, the resolved device link gives the SCSI
 * address, and the type file decides whether a candidate stays. A missing detail does not drop a
 * node: it is then listed without an address or with type -1.
 */
#include "burner/SysfsEnumerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace burner {

SysfsEnumerator::SysfsEnumerator(QString sysfsRoot) : root_(std::move(sysfsRoot)) {}

QList<DriveNode> SysfsEnumerator::drives()
{
    static const QRegularExpression nodeName(QStringLiteral("^sr[0-9]+$"));
    static const QRegularExpression address(QStringLiteral("^(\\d+):(\\d+):(\\d+):(\\d+)$"));
    QList<DriveNode> out;
    const QDir block(QDir(root_).filePath(QStringLiteral("class/block")));
    const QStringList names = block.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : names) {
        if (!nodeName.match(name).hasMatch())
            continue;
        DriveNode n;
        n.name = name;
        const QString device = block.filePath(name + QStringLiteral("/device"));
        const QFileInfo link(device);
        // The path is empty when the link does not resolve; the name tested below is then
        // "device", which the pattern rejects, so hasAddress stays false.
        const QString target = link.canonicalFilePath();
        const auto m = address.match(QFileInfo(target.isEmpty() ? device : target).fileName());
        if (m.hasMatch()) {
            bool ok[4];
            n.host = m.captured(1).toInt(&ok[0]);
            n.channel = m.captured(2).toInt(&ok[1]);
            n.target = m.captured(3).toInt(&ok[2]);
            n.lun = m.captured(4).toInt(&ok[3]);
            n.hasAddress = ok[0] && ok[1] && ok[2] && ok[3];
        }
        QFile type(device + QStringLiteral("/type"));
        if (type.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const int t = type.read(16).trimmed().toInt(&ok);
            if (ok)
                n.type = t;
        }
        // A node of another peripheral type (a disk behind an sr name) is
        // no CD/DVD drive.
        if (n.type >= 0 && n.type != DeviceTypeCdDvd && n.type != DeviceTypeWorm)
            continue;
        out.append(n);
    }
    // entryList sorts names as text, which puts sr10 before sr2, so the numeric order is made
    // here.
    std::sort(out.begin(), out.end(),
              [](const DriveNode &a, const DriveNode &b) { return driveNodeLess(a.name, b.name); });
    return out;
}

} // namespace burner
