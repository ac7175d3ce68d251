// Build tool: packs the Flash emulator's files into one blob that the web
// engine module carries. Each file is compressed on its own, so that the
// module inflates only what a page asks for.
//
//   menuloom_pack_engine_files OUT FILE...
//
// The blob: "MLFP", the count of files (32 bits, little-endian), then per
// file its name's length, its name (the file name without folders), the
// length of its packed bytes and those bytes, as qUncompress reads them.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

namespace {

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT FILE...\n", argv[0]);
        return 2;
    }
    QByteArray blob = "MLFP" + le32(quint32(argc - 2));
    for (int i = 2; i < argc; ++i) {
        QFile in(QString::fromLocal8Bit(argv[i]));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s cannot be read\n", argv[i]);
            return 1;
        }
        const QByteArray name = QFileInfo(in.fileName()).fileName().toUtf8();
        const QByteArray packed = qCompress(in.readAll(), 9);
        blob += le32(quint32(name.size())) + name + le32(quint32(packed.size())) + packed;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(blob) != blob.size() || !out.commit()) {
        std::fprintf(stderr, "%s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
