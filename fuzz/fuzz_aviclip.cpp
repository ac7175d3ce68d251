// links: menuloom_platform
// Reads arbitrary bytes as an AVI clip and decodes every frame, as the
// player does with the clips a project names.
#include "platform/AviClip.h"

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
    AviClip clip;
    if (!readAviClip(bytes, &clip, nullptr))
        return 0;
    // A clip that reads has a frame size within bounds and at least one
    // frame, and every frame decodes to an image of that size.
    if (clip.width <= 0 || clip.height <= 0 || qint64(clip.width) * clip.height > kMaxAviPixels || clip.frames.empty())
        __builtin_trap();
    AviFrameDecoder decoder(clip);
    for (int i = 0; i < decoder.frameCount() && i < 64; ++i) {
        QImage image;
        decoder.frame(i, &image);
        if (image.size() != QSize(clip.width, clip.height))
            __builtin_trap();
    }
    return 0;
}
