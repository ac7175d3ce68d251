#pragma once
// Appends whole files to one open output file, the way the single
// executable is built: each file is copied through one buffer in blocks,
// and the output's write-back is started while copying, so that the final
// sync before the file is put in place finds less left and the dirty page
// cache stays bounded whatever the size of the files. (On a local ext4
// disc, blocks through user space with write-back running alongside packed
// a 300 MB file about a fifth faster than copy_file_range did.)
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class FileAppender {
public:
    static constexpr qint64 BlockSize = qint64(1) << 20;
    // Write-back is started on every chunk written and waited for on the
    // chunk SyncLag chunks behind it.
    static constexpr qint64 DefaultSyncChunk = qint64(8) << 20;
    static constexpr int SyncLag = 2;

    // `fd` is open for writing and stays owned by the caller; `outName`
    // names it in messages; bytes go from offset `start` on. The file
    // position of `fd` is not used or moved.
    FileAppender(int fd, QString outName, qint64 start = 0, qint64 syncChunk = DefaultSyncChunk);

    // Appends the whole file at `path`: its size, or -1 with `error` set to
    // "\"<path>\" cannot be read: ..." or "\"<outName>\" cannot be written: ...".
    qint64 append(const QString &path, QString *error);
    // Starts write-back of what has been written and not yet handed to it.
    bool finish(QString *error);
    // The offset of the next byte.
    qint64 position() const { return m_pos; }

private:
    bool copyBlocks(int in, const QString &path, qint64 *total, QString *error);
    bool advance(qint64 n, QString *error);
    bool syncRange(qint64 from, qint64 length, unsigned flags, QString *error);
    bool writeFailed(int err, QString *error) const;

    int m_fd;
    QString m_outName;
    qint64 m_start;
    qint64 m_pos;
    qint64 m_chunk;
    qint64 m_handed; // write-back has been started up to here
    bool m_syncRanges = true;
    QByteArray m_block;
};
