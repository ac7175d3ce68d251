// Command-line harness of the ISO save, for benchmarks and process tests:
//   menuloom_iso_harness FOLDER OUT.iso [LABEL]
// Builds the image of FOLDER the way the writer window does and saves it.
// Prints the log, the progress every second, the end text and the planning
// and save times; exits non-zero when the save ended with a message.
#include "burner/DiscImage.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER OUT.iso [LABEL]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]);

    TMyCDB cdb;
    QObject::connect(&cdb, &TMyCDB::OnShowMessage, [](const QString &text, quint8) {
        std::printf("%s\n", text.toLocal8Bit().constData());
        std::fflush(stdout);
    });
    QElapsedTimer planning;
    planning.start();
    cdb.NewImage(600000, 20000);
    if (argc > 3)
        cdb.IdVolume = QString::fromLocal8Bit(argv[3]);
    addFolderItems(cdb, folder);
    // Planned and built once, as the writer window does before it saves.
    cdb.PrepareImage(true);
    cdb.BuildStructures(true);
    const qint64 planMs = planning.elapsed();
    std::printf("entries %d, directories %d, sectors %lld\n", cdb.EntryCount(), cdb.DirCount(),
                static_cast<long long>(cdb.SectorsToWrite()));

    int code = 0;
    QElapsedTimer saving;
    QTimer progress;
    progress.setInterval(1000);
    QObject::connect(&progress, &QTimer::timeout, [&] {
        std::printf("progress %lld / %lld\n", static_cast<long long>(cdb.BytesWritten.load() / 2048),
                    static_cast<long long>(cdb.SectorsToWrite()));
        std::fflush(stdout);
    });
    cdb.OnWriteCd = [&](TMyCDB *, const QString &error) {
        progress.stop();
        const qint64 saveMs = saving.elapsed();
        if (error.isEmpty())
            std::printf("done\n");
        else
            std::printf("%s\n", error.toLocal8Bit().constData());
        std::printf("planning %lld ms, save %lld ms, %lld bytes\n", static_cast<long long>(planMs),
                    static_cast<long long>(saveMs), static_cast<long long>(cdb.BytesWritten.load()));
        std::fflush(stdout);
        code = error.isEmpty() ? 0 : 1;
        QCoreApplication::exit(code);
    };
    saving.start();
    progress.start();
    SaveIsoImage(&cdb, out, false);
    app.exec();
    return code;
}
