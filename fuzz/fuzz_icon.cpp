// links: menuloom_platform
// Decodes arbitrary bytes as an icon file (".ico"), as the image objects do
// with the icons a project stores and the player with "autorun.ico".
#include "platform/PictureDecode.h"

#include <QGuiApplication>
#include <QImage>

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
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QImage image;
    QString error;
    const bool ok = decodeIconFile(bytes, image, &error);
    // A success gives a picture.
    if (ok && image.isNull())
        __builtin_trap();
    return 0;
}
