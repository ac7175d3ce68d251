// Building the ISO 9660, Joliet and El Torito structures of a planned
// session: the writers of the records, in sector order, into one stream.
#include "burner/DiscImage.h"
#include "burner/IsoRecords.h"

#include <algorithm>

using namespace isorec;

bool TMyCDB::BuildStructures(bool ForIsoFile)
{
    BuiltForIsoFile = ForIsoFile;
    StructureStream.clear();
    const int64_t total = (FirstFileSector - SessionStart) * SectorSize
                          - BootImageSectors * SectorSize;
    StructureStream.reserve(qsizetype(std::max<int64_t>(total, 0)));
    Out o(StructureStream);
    const StructureInput in{*this, plan(), Now()};

    writeSystemArea(o);
    writeVolumeDescriptor(o, in, Tree::Iso);
    if (Bootable)
        writeBootRecord(o, in);
    if (JolietFileSystem)
        writeVolumeDescriptor(o, in, Tree::Joliet);
    writeVolumeDescriptorSetTerminator(o);

    // The system area and the descriptors, as the disc writer puts them at
    // sector 0 of an overwritable disc.
    DescriptorCopy = StructureStream.left(65537);
    DescriptorCopy.append(65537 - DescriptorCopy.size(), char(0xFF));

    writePathTable(o, in, Tree::Iso, false);
    writePathTable(o, in, Tree::Iso, true);
    if (JolietFileSystem) {
        writePathTable(o, in, Tree::Joliet, false);
        writePathTable(o, in, Tree::Joliet, true);
    }
    QByteArray continuation;
    writeDirectories(o, in, Tree::Iso, &continuation);
    if (JolietFileSystem)
        writeDirectories(o, in, Tree::Joliet);
    if (Bootable)
        writeBootCatalog(o, in);
    // The boot image lies between the catalog and the continuation area;
    // the reader puts it there.
    writeContinuationArea(o, in, continuation);
    o.zeros(PadSectors * SectorSize);
    DoDebug = true;
    return true;
}
