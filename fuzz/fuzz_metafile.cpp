// links: menuloom_platform
// Plays metafiles on a small image, as pictures of a project are drawn. The
// first byte chooses how the rest is read: as a whole file, or as the
// records behind a well-formed enhanced, placeable or plain old header, so
// that the record readers are reached without a corpus of files.
#include "platform/Metafile.h"

#include "../tests/support/MetafileWriter.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstddef>
#include <cstdint>

// Font look-ups for the faces that records name are cached by fontconfig
// for the life of the process; those caches are no leak of the player.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libfreetype.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QByteArray file;
    switch (data[0] % 4) {
    case 0: file = rest; break;
    case 1: file = mfw::Emf(64, 64, 64).bytes().left(108) + rest; break;
    case 2: file = mfw::Wmf(true, QRect(0, 0, 640, 640), 960, 64).bytes().left(40) + rest; break;
    default: file = mfw::Wmf(false, QRect(), 0, 64).bytes().left(18) + rest; break;
    }
    metafile::naturalSize(file);
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A stretched target, as an image object draws at another size.
    const bool played = metafile::play(file, painter, QRectF(2, 3, 60, 40));
    painter.end();
    // Bytes that are no metafile draw nothing.
    if (played && metafile::formatOf(file) == metafile::Format::None)
        __builtin_trap();
    return 0;
}
