// burner-probe: binds the request layer as the writer window does and lists
// every CD/DVD drive it finds, one line each (adapter:target:lun, node,
// vendor, product, revision). It sends INQUIRY only, so it never moves a
// tray or touches a disc. Without drives it says so and still succeeds.
#include "burner/AspiBinding.h"
#include "burner/BuiltinSptiLayer.h"

#include <QByteArray>
#include <QString>
#include <QTextStream>

using namespace burner;

int main()
{
    QTextStream out(stdout);
    AspiBinding &binding = aspiBinding();
    const bool bound = binding.InitializeAspi(true, QString());
    if (BuiltinSptiLayer *layer = binding.builtinLayer())
        for (const QString &line : layer->openFailureLines())
            out << line << '\n';
    if (!bound || !binding.builtinLayer()) {
        out << "No CD/DVD drive found.\n";
        return 0;
    }
    out << "--- " << binding.AspiLayerName() << '\n';
    int listed = 0;
    for (const SptiDriveEntry &e : binding.builtinLayer()->SptiDriveTable()) {
        if (!e.InUse)
            continue;
        std::uint8_t reply[36] = {};
        AspiExecuteRequest r;
        r.header.adapter = e.HaId;
        r.header.flags = AspiFlagDataIn;
        r.target = e.TargetId;
        r.lun = e.Lun;
        r.senseLength = AspiRequestedSenseLength;
        r.cdbLength = 6;
        r.cdb[0] = 0x12;
        r.cdb[4] = sizeof reply;
        r.buffer = reply;
        r.bufferLength = sizeof reply;
        r.waitLimitMs = 10000;
        if (binding.SendAspiCommand(asHeader(r)) != AspiStatusComplete)
            continue;
        QByteArray identity(reinterpret_cast<const char *>(reply) + 8, 28);
        for (char &c : identity)
            if (static_cast<unsigned char>(c) < 32)
                c = ' ';
        out << e.HaId << ':' << e.TargetId << ':' << e.Lun << ',' << binding.SptiDriveLetterOf(e.HaId, e.TargetId, e.Lun)
            << ' ' << QString::fromLatin1(identity) << '\n';
        ++listed;
    }
    if (listed == 0)
        out << "No CD/DVD drive found.\n";
    return 0;
}
