// burner-probe: binds the request layer as the writer window does, lists
// every CD/DVD drive it finds in the writer's own line format, and for each
// drive the kind of the loaded disc, the capability bits and the speeds. It
// sends only commands that read (INQUIRY, MODE SENSE, GET CONFIGURATION,
// READ TOC/PMA/ATIP, READ DISC INFORMATION, TEST UNIT READY), so it never
// changes a drive setting, moves a tray or touches a disc. Without drives it
// says so and still succeeds.
#include "burner/AspiBinding.h"
#include "burner/BuiltinSptiLayer.h"
#include "burner/ScsiDevice.h"

#include <QString>
#include <QTextStream>

using namespace burner;

int main()
{
    QTextStream out(stdout);
    TMySCSIDevice device;
    const bool bound = device.InitAspi(true, QString());
    if (BuiltinSptiLayer *layer = aspiBinding().builtinLayer())
        for (const QString &line : layer->openFailureLines())
            out << line << '\n';
    if (!bound || device.DeviceList.isEmpty()) {
        out << "No CD/DVD drive found.\n";
        return 0;
    }
    out << "--- " << device.layerName() << '\n';
    for (const QString &line : std::as_const(device.DeviceList)) {
        out << line << '\n';
        // The address alone, without selecting: selection probes the write
        // types with MODE SELECT, which this tool never sends.
        if (!parseDeviceAddress(line, device.HaId, device.Target, device.Lun))
            continue;
        const std::uint16_t kind = device.GetMediaKind();
        out << "    media: " << MediaKindNames[kind] << " (" << kind << ")\n";
        if (device.ReadCapabilities()) {
            out << "    capabilities: " << QString::number(device.DeviceCapabilities, 16).toUpper()
                << "h\n";
            out << "    maximum write speed: " << device.DeviceMaxWriteSpeed << " KB/s\n";
            out << "    maximum read speed: " << device.DeviceMaxReadSpeed << " KB/s\n";
            out << "    current write speed: " << device.capabilitiesWord(20) << " KB/s\n";
        } else {
            out << "    capabilities: " << device.LastError << '\n';
        }
    }
    return 0;
}
