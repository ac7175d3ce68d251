// links: menuloom_platform
// Reads a stored picture's Data blob and decodes the picture it holds, as the
// readers of project files do with outside data. A GUI application object
// (on the offscreen platform) is made, so that animated pictures are decoded
// as in the program, frames and all.
#include "platform/Picture.h"
#include "platform/PictureDecode.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray blob(reinterpret_cast<const char *>(data), qsizetype(size));
    StoredPicture picture;
    if (!StoredPicture::fromData(blob, picture, nullptr))
        return 0;
    // What was read writes back as the blob, less any ignored tail.
    if (!blob.startsWith(picture.toData()))
        __builtin_trap();
    TPictureValue value;
    value.setStored(picture);
    value.setTransparent(true);
    const QImage image = value.image();
    if (!value.isDecoded() && !image.isNull())
        __builtin_trap();
    return 0;
}
