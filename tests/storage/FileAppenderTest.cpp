/*
 * Checks the copying of whole files, one after the other, through an open file descriptor. Inputs
 * with known random content go through FileAppender::append, and the output is read back and
 * compared. The tests hold the result of append against the input's size, follow position() from
 * the start offset onwards, and end the long run with finish(). Failures have to give -1 and a
 * message that names the side that failed, input or output.
 */
#include "storage/FileAppender.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr qint64 Block = FileAppender::BlockSize;

// The same seed gives the same bytes, so a failure can be repeated. The buffer is counted in
// 4-byte words and rounded up: 4095 bytes need 4095 / 4 + 1 = 1024 words. For n = 0 there is still
// one word, and the result is empty.
QByteArray randomBytes(qint64 n, quint32 seed)
{
    QRandomGenerator gen(seed);
    std::vector<quint32> words(size_t(n / 4 + 1));
    gen.fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char *>(words.data()), n);
}

// A file that cannot be opened gives the same empty result as an empty one, so callers compare
// with content they expect or test for emptiness themselves.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Owns a POSIX descriptor for the length of a scope. FileAppender works on a bare descriptor,
// which QFile would hide behind its own buffering.
class Fd {
public:
    // The mode 0644 matters just when the flags contain O_CREAT. A failed open leaves -1 in fd,
    // which the tests check before going on.
    Fd(const QString &path, int flags) : fd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644)) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

} // namespace

// Files below, at and above the block size, and empty ones, land one after
// the other exactly as they are, however often write-back is started and
// waited for on the way; bytes before the start offset are left alone.
TEST(FileAppender, CopiesEveryFileWhole)
{
    QTemporaryDir dir;
    // Sizes around the block size, an empty file at the start and another in the middle, and one
    // of three blocks and 17 bytes. After the first few files the output position is no longer a
    // multiple of the block size.
    const std::vector<qint64> sizes = {0, 1, 4095, Block - 1, Block, Block + 1, 0, 3 * Block + 17, 100};
    QList<QString> paths;
    QByteArray bodies;
    for (size_t i = 0; i < sizes.size(); ++i) {
        // A different seed per file, so files written in the wrong order or twice would not
        // compare equal.
        const QByteArray bytes = randomBytes(sizes[i], quint32(i + 1));
        const QString path = QDir(dir.path()).filePath(QStringLiteral("in%1").arg(i));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        paths.append(path);
        bodies += bytes;
    }
    const QByteArray prefix = "kept before the start";

    // Besides the usual chunk, chunks far smaller than the files: many
    // waits, chunk boundaries inside blocks and between files.
    for (const qint64 syncChunk : {FileAppender::DefaultSyncChunk, qint64(65536), qint64(3 * 65536 + 1)}) {
        SCOPED_TRACE("chunk " + std::to_string(syncChunk));
        const QString outPath = QDir(dir.path()).filePath(QStringLiteral("out"));
        // Each chunk size starts with a new output that holds nothing but the prefix; leftovers of
        // the previous round could hide missing bytes.
        QFile::remove(outPath);
        {
            // The inner scope closes the file, and so flushes the prefix, before the descriptor is
            // opened on it.
            QFile f(outPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(prefix) == prefix.size());
        }
        // Opened without O_TRUNC, so the prefix stays. Declared before the appender, so the
        // descriptor is closed after the appender is gone.
        Fd out(outPath, O_WRONLY);
        ASSERT_GE(out.fd, 0);
        // The start offset is the prefix length, 21 bytes; the first input has to land right
        // behind it.
        FileAppender appender(out.fd, QStringLiteral("out"), prefix.size(), syncChunk);
        qint64 expectedPos = prefix.size();
        for (size_t i = 0; i < sizes.size(); ++i) {
            QString error;
            EXPECT_EQ(appender.append(paths[qsizetype(i)], &error), sizes[i]) << error.toStdString();
            expectedPos += sizes[i];
            // The position counts from the start of the output file, not from the start offset:
            // after the first three files it is 21 + 0 + 1 + 4095 = 4117.
            EXPECT_EQ(appender.position(), expectedPos);
        }
        QString error;
        EXPECT_TRUE(appender.finish(&error)) << error.toStdString();
        const QByteArray written = readFile(outPath);
        // The size is checked first, and the contents are compared inside EXPECT_TRUE, so a
        // mismatch does not print the whole data.
        ASSERT_EQ(written.size(), prefix.size() + bodies.size());
        EXPECT_TRUE(written == prefix + bodies);
    }
}

// A file that reports no size (as those of /proc do) is still copied whole.
TEST(FileAppender, FileWithoutAReportedSizeIsReadWhole)
{
    // A copy that trusted the reported size would take this file for empty and stop at once.
    const QString source = QStringLiteral("/proc/version");
    const QByteArray expected = readFile(source);
    if (expected.isEmpty())
        GTEST_SKIP() << "no /proc/version here";
    QTemporaryDir dir;
    const QString outPath = QDir(dir.path()).filePath(QStringLiteral("out"));
    Fd out(outPath, O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(out.fd, 0);
    FileAppender appender(out.fd, QStringLiteral("out"));
    QString error;
    EXPECT_EQ(appender.append(source, &error), expected.size()) << error.toStdString();
    // Read back without a call to finish(): what append has copied can already be read from the
    // file by then.
    EXPECT_EQ(readFile(outPath), expected);
}

// Failures are errors with the message of their side, never a short copy
// passed off as done.
TEST(FileAppender, FailuresNameTheFileThatFailed)
{
    QTemporaryDir dir;
    const QString input = QDir(dir.path()).filePath(QStringLiteral("input"));
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(randomBytes(Block + 3, 9)) == Block + 3);
    }
    const QString readOnly = QDir(dir.path()).filePath(QStringLiteral("read-only"));
    {
        // Made empty and with normal permissions. It is the third case that opens it for reading;
        // the first two open the same file for writing, so that their failure comes from the
        // input.
        QFile f(readOnly);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char *what;
        QString input;
        QString output;
        int flags;
        // The fixed beginning of the message. The reason follows it, and its text may come from
        // the system.
        QString message;
        QString reason; // empty: any, but one must be given
    };
    // Input failures name the path of the input, output failures the name "out" given to the
    // constructor, since a bare descriptor has no path to show. Writing to /dev/full fails with
    // ENOSPC on Linux, so the exact reason can be expected in that case.
    const Case cases[] = {
        {"missing input", QDir(dir.path()).filePath(QStringLiteral("gone")), readOnly, O_WRONLY,
         QStringLiteral("\"%1\" cannot be read: ").arg(QDir(dir.path()).filePath(QStringLiteral("gone"))), {}},
        {"input is a folder", dir.path(), readOnly, O_WRONLY, QStringLiteral("\"%1\" cannot be read: ").arg(dir.path()), {}},
        {"output not open for writing", input, readOnly, O_RDONLY, QStringLiteral("\"out\" cannot be written: "), {}},
        {"full device", input, QStringLiteral("/dev/full"), O_WRONLY, QStringLiteral("\"out\" cannot be written: "),
         qt_error_string(ENOSPC)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fd out(c.output, c.flags);
        ASSERT_GE(out.fd, 0);
        FileAppender appender(out.fd, QStringLiteral("out"));
        QString error;
        // Failure is -1, because 0 is the proper result for an empty file.
        EXPECT_EQ(appender.append(c.input, &error), -1);
        EXPECT_TRUE(error.startsWith(c.message)) << error.toStdString();
        if (c.reason.isEmpty())
            EXPECT_GT(error.size(), c.message.size()) << "the reason is missing";
        else
            EXPECT_EQ(error.mid(c.message.size()), c.reason);
    }
}
