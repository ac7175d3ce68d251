#pragma once
// The program's own request layer, "KVASPI32": it answers request blocks
// itself and passes execute requests to the drive nodes through a
// ScsiTransport. Nodes in numeric order take the place of drive letters; the
// node name ("sr0") is the drive text.
#include "burner/AspiRequests.h"
#include "burner/ScsiTransport.h"

#include <QStringList>

#include <array>
#include <vector>

namespace burner {

struct SptiDriveEntry {
    QString Node;            // "sr0"
    std::uint8_t HaId = 0;   // index of the host among the hosts, ascending
    std::uint8_t TargetId = 120;
    std::uint8_t Lun = 0;
    std::uint8_t DriveIndex = 0; // position of the node in numeric order
    bool InUse = false;
    int Handle = -1;
    std::array<std::uint8_t, 40> InquiryData{};
};

// A node the probe could not open, with the reason the system gave.
struct SptiOpenFailure {
    QString node;
    QString reason;
    int error = 0; // errno of the failure
};

class BuiltinSptiLayer {
public:
    static constexpr const char *LayerName = "KVASPI32";
    // A drive that has no usable SCSI address keeps this lun until the probe
    // moves it onto the extra adapter.
    static constexpr std::uint8_t NoAddressLun = 250;

    explicit BuiltinSptiLayer(ScsiRig rig);
    ~BuiltinSptiLayer();
    BuiltinSptiLayer(const BuiltinSptiLayer &) = delete;
    BuiltinSptiLayer &operator=(const BuiltinSptiLayer &) = delete;

    // Probes the drives once until SptiFinalize; returns how many it found
    // (0 when it has run before).
    int SptiInitialize();
    // Closes every open handle and clears the table.
    void SptiFinalize();
    std::uint8_t SptiSendAspiCommand(AspiHeader *block);
    std::uint32_t SptiGetSupportInfo() const;
    // The node of the drive at the address, or the empty text.
    QString SptiDriveLetterOf(std::uint8_t adapter, std::uint8_t target, std::uint8_t lun) const;

    bool SptiCloseAfterCommand = true;

    bool initialised() const { return initialised_; }
    std::uint8_t hostAdapterCount() const { return hostAdapterCount_; }
    const std::vector<SptiDriveEntry> &SptiDriveTable() const { return table_; }
    const QList<SptiOpenFailure> &openFailures() const { return openFailures_; }
    // "--- CAN'T OPEN DRIVE sr1 (Permission denied)", one per failure.
    QStringList openFailureLines() const;

private:
    bool queryDriveAddress(const DriveNode &node, SptiDriveEntry &entry);
    ScsiOpenResult openDrive(const QString &node);
    SptiDriveEntry *findDrive(std::uint8_t adapter, std::uint8_t target, std::uint8_t lun);
    const SptiDriveEntry *findDrive(std::uint8_t adapter, std::uint8_t target,
                                    std::uint8_t lun) const;
    std::uint8_t execute(AspiExecuteRequest &r);
    std::uint8_t recountAdapters() const;

    ScsiRig rig_;
    std::vector<SptiDriveEntry> table_;
    QList<SptiOpenFailure> openFailures_;
    std::uint8_t hostAdapterCount_ = 0;
    bool initialised_ = false;
    int noAddressCount_ = 0;
    std::array<std::uint8_t, 1025> probeBuffer_{};
};

} // namespace burner
