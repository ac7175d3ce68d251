// links: menuloom_platform
// Reads arbitrary bytes as RTF, writes the document back and reads that
// again: the reader must not crash, and its own output must read back to the
// same text.
#include "platform/Rtf.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    rtfToPlainText(input);
    QTextDocument doc;
    if (!rtfToDocument(input, doc))
        return 0;
    const QByteArray written = documentToRtf(doc);
    QTextDocument again;
    if (!rtfToDocument(written, again) || again.toRawText() != doc.toRawText() ||
        again.blockCount() != doc.blockCount())
        std::abort();
    return 0;
}
