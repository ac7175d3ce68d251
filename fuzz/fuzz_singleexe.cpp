// links: menuloom_storage
// Reads the bytes as a single executable in both roles, as the player does
// with its own file and the designer with a file it opens.
#include "storage/ProjectModel.h"
#include "storage/SingleExecutable.h"
#include "storage/TextBytes.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool designer : {true, false}) {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::ReadOnly))
            __builtin_trap();
        QList<QByteArray> lines{"kept"};
        std::vector<mt_Exe> files(1);
        QString error;
        const bool ok = ExtractPackedProject(buffer, lines, files, designer, &error);
        // A failure leaves the caller's lists as they were and says why.
        if (!ok && (lines.size() != 1 || files.size() != 1 || error.isEmpty()))
            __builtin_trap();
        if (!ok)
            continue;
        for (size_t i = 1; i < files.size(); ++i) {
            const mt_Exe &f = files[i];
            if (!isPlainName(encode1252(f.FileName)) || f.Data.size() > bytes.size())
                __builtin_trap();
            if (!designer && !f.Lines.isEmpty())
                __builtin_trap();
        }
    }
    return 0;
}
