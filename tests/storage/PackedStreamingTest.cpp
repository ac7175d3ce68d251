// The single executable read where it lies and built in blocks: the player
// reads only the packed files it needs, and packing copies large files
// byte for byte without holding them whole.
#include "storage/SingleExecutable.h"

#include "storage/ProjectModel.h"
#include "storage/TextBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// fillRange writes whole 32-bit words, so the buffer is first rounded up to a multiple of four and
// then cut back. For 3145733 bytes it fills 786434 words, 3145736 bytes, and drops three. Equal
// seeds give equal bytes.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b((n + 3) / 4 * 4, Qt::Uninitialized);
    gen.fillRange(reinterpret_cast<quint32 *>(b.data()), b.size() / 4);
    b.truncate(n);
    return b;
}

// True when the file opened and took all the bytes. The file is closed as f goes out of scope, so
// it can be read right after the call.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty file, so callers must check
// the content or size they expect.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A buffer that remembers which byte ranges were read from it.
class RecordingBuffer : public QBuffer {
public:
    std::vector<std::pair<qint64, qint64>> reads; // from, to (exclusive)

protected:
    // QIODevice calls this for the actual fetch. The range is noted from the bytes delivered, not
    // the bytes asked for, and a read that fails or gives nothing leaves no entry.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 from = pos();
        const qint64 n = QBuffer::readData(data, maxSize);
        if (n > 0)
            reads.emplace_back(from, from + n);
        return n;
    }
};

// Holds the folder together with the bytes expected in the packed file. QTemporaryDir deletes its
// folder when destroyed and cannot be copied, so a test keeps this object alive and pack() fills
// it by reference.
struct Packed {
    QTemporaryDir dir;
    QByteArray file;
    QByteArray page, spare, bin;
};

// A player, one page file, a large spare file no page names, the project.
void pack(Packed &p)
{
    // The ASSERT macros need a function returning void, which is why the results go out through p.
    const QDir root(p.dir.path());
    ASSERT_TRUE(root.mkdir("AutoRunSrc"));
    ASSERT_TRUE(writeFile(root.filePath("autorun.exe"), randomBytes(5000, 1)));
    p.page = deflateStream("object Label1: TMLabel\r\nend\r\n\r\n");
    p.spare = randomBytes((qsizetype(3) << 20) + 5, 2); // more than one copy block
    p.bin = deflateStream("\xAA\x55\r\n PageName = Main\r\n TabName = MainPage\r\n\x55\xAA\r\n");
    ASSERT_TRUE(writeFile(root.filePath("AutoRunSrc/MainPage"), p.page));
    ASSERT_TRUE(writeFile(root.filePath("AutoRunSrc/Spare.dat"), p.spare));
    ASSERT_TRUE(writeFile(root.filePath("AutoRunSrc/autorun.bin"), p.bin));
    // These three bytes are the "+ 3" in the offsets the tests work out. The leading 2 matters:
    // with a 1 in its place the packed project is refused as a folder project.
    ASSERT_TRUE(writeFile(root.filePath("AutoRunSrc/autorun.pro"), "2\r\n"));
    QString error;
    ASSERT_TRUE(BuildSingleExecutable(p.dir.path(), &error)) << error.toStdString();
    p.file = readFile(root.filePath("autoruntemp.exe"));
}

TEST(PackedStreaming, LargeFilesArePackedByteForByte)
{
    Packed p;
    pack(p);
    // The packed files lie end to end behind the player, and 2493 bytes follow them, so every
    // offset in these tests comes from adding sizes in the sorted order.
    const QByteArray player = readFile(QDir(p.dir.path()).filePath("autorun.exe"));
    // Sorted: "MainPage", "Spare.dat", "autorun.bin", "autorun.pro".
    EXPECT_EQ(p.file.size(), player.size() + p.page.size() + p.spare.size() + p.bin.size() + 3 + 2493);
    EXPECT_TRUE(p.file.startsWith(player));
    EXPECT_EQ(p.file.mid(player.size() + p.page.size(), p.spare.size()), p.spare);
}

TEST(PackedStreaming, OpeningReadsOnlyTheIndexAndTheProjectFiles)
{
    Packed p;
    pack(p);
    RecordingBuffer buffer;
    buffer.setData(p.file);
    // Without Unbuffered, QIODevice would fetch larger blocks ahead of need, and the recorded
    // ranges would show its read-ahead instead of what the reader asked for.
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QList<QByteArray> lines;
    std::vector<TFileinfo> entries;
    QString error;
    ASSERT_TRUE(OpenPackedProject(buffer, lines, entries, &error)) << error.toStdString();
    EXPECT_EQ(lines, splitLines("\xAA\x55\r\n PageName = Main\r\n TabName = MainPage\r\n\x55\xAA\r\n"));
    // Four files were packed, but autorun.bin and autorun.pro are not handed out as entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].FileName, QByteArray("MainPage"));
    EXPECT_EQ(entries[1].FileName, QByteArray("Spare.dat"));

    // Nothing of the player, the page or the spare file was read.
    const qint64 packedStart = 5000;
    // autorun.bin sorts behind the page and the spare file, so all that opening may read starts
    // here.
    const qint64 projectStart = packedStart + p.page.size() + p.spare.size();
    qint64 readBytes = 0;
    for (const auto &[from, to] : buffer.reads) {
        EXPECT_GE(from, projectStart) << "read " << from << ".." << to;
        readBytes += to - from;
    }
    // Repeated reads of a range count each time. The limit leaves room for the closing 2493 bytes
    // and the tiny project files, but not for the spare file of over 3 MB.
    EXPECT_LT(readBytes, 4096);

    // A packed file is read when it is asked for, from where it lies.
    buffer.reads.clear();
    QByteArray bytes;
    ASSERT_TRUE(ReadPackedEntry(buffer, entries[0], &bytes, &error)) << error.toStdString();
    EXPECT_EQ(bytes, p.page);
    ASSERT_EQ(buffer.reads.size(), 1u);
    EXPECT_EQ(buffer.reads[0], std::make_pair(packedStart, packedStart + p.page.size()));
}

TEST(PackedStreaming, OpeningFailsLikeTheExtractorAndLeavesTheListsAlone)
{
    Packed p;
    pack(p);
    // Each case changes its own copy of the packed file. The byte 2493 + 3 from the end is the
    // first of autorun.pro, the mark 2 or 1. Two bytes before it lies the last byte but one of
    // autorun.bin, inside the checksum that closes its stream.
    const struct {
        const char *what;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"no trailer", p.file.chopped(1), "no packed project"},
        {"a folder project", [&] {
             QByteArray b = p.file;
             b[b.size() - 2493 - 3] = '1';
             return b;
         }(), "marked as a folder project"},
        {"broken project data", [&] {
             QByteArray b = p.file;
             b[b.size() - 2493 - 3 - 2] ^= 0x01;
             return b;
         }(), "autorun.bin"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer buffer;
        buffer.setData(c.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // Both lists start with something in them, so a failed open that cleared or partly filled
        // them would be noticed.
        QList<QByteArray> lines{"kept"};
        std::vector<TFileinfo> entries(1);
        QString error;
        EXPECT_FALSE(OpenPackedProject(buffer, lines, entries, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
        EXPECT_EQ(lines, QList<QByteArray>{"kept"});
        EXPECT_EQ(entries.size(), 1u);
    }
}

} // namespace
