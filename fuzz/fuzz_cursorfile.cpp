// links: menuloom_platform
// Decodes arbitrary bytes as a cursor file (icon or cursor directory, or an
// animated cursor), as the player does with the cursor files a project names.
#include "platform/CursorFile.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    CursorImage image;
    if (decodeCursorData(bytes, &image)) {
        // A decoded cursor has a real image and a hot spot inside it.
        if (image.image.isNull() || !image.image.rect().contains(image.hotSpot))
            __builtin_trap();
    }
    return 0;
}
