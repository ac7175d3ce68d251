#include "storage/FileAppender.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

FileAppender::FileAppender(int fd, QString outName, qint64 start, qint64 syncChunk)
    : m_fd(fd), m_outName(std::move(outName)), m_start(start), m_pos(start),
      m_chunk(syncChunk > 0 ? syncChunk : DefaultSyncChunk), m_handed(start)
{
}

bool FileAppender::writeFailed(int err, QString *error) const
{
    return fail(error, QStringLiteral("\"%1\" cannot be written: %2").arg(m_outName, qt_error_string(err)));
}

qint64 FileAppender::append(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString()));
        return -1;
    }
    qint64 total = 0;
    if (!copyBlocks(file.handle(), path, &total, error))
        return -1;
    return total;
}

bool FileAppender::copyBlocks(int in, const QString &path, qint64 *total, QString *error)
{
    qint64 inOffset = 0;
    for (;;) {
        if (m_block.isEmpty())
            m_block = QByteArray(BlockSize, Qt::Uninitialized);
        const ssize_t n = ::pread(in, m_block.data(), size_t(BlockSize), inOffset);
        if (n < 0) {
            const int err = errno;
            if (err == EINTR)
                continue;
            return fail(error, QStringLiteral("\"%1\" cannot be read: %2").arg(path, qt_error_string(err)));
        }
        if (n == 0)
            return true;
        inOffset += n;
        qint64 done = 0;
        while (done < n) {
            const ssize_t w = ::pwrite(m_fd, m_block.constData() + done, size_t(n - done), m_pos);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return writeFailed(w < 0 ? errno : ENOSPC, error);
            done += w;
            *total += w;
            if (!advance(w, error))
                return false;
        }
    }
}

// Moves the output position on by `n` written bytes and hands every complete
// chunk to write-back; the chunk SyncLag behind is waited for, so that no
// more than a few chunks are ever dirty.
bool FileAppender::advance(qint64 n, QString *error)
{
    m_pos += n;
    while (m_pos - m_handed >= m_chunk) {
        if (!syncRange(m_handed, m_chunk, SYNC_FILE_RANGE_WRITE, error))
            return false;
        const qint64 behind = m_handed - SyncLag * m_chunk;
        if (behind >= m_start
            && !syncRange(behind, m_chunk,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER, error))
            return false;
        m_handed += m_chunk;
    }
    return true;
}

bool FileAppender::finish(QString *error)
{
    if (m_pos > m_handed && !syncRange(m_handed, m_pos - m_handed, SYNC_FILE_RANGE_WRITE, error))
        return false;
    m_handed = m_pos;
    return true;
}

// Write-back is only started early: a file system that cannot do it leaves
// everything to the final sync. A write error it reports is the output's,
// and is reported here, since the final sync may no longer see it.
bool FileAppender::syncRange(qint64 from, qint64 length, unsigned flags, QString *error)
{
    if (!m_syncRanges)
        return true;
    for (;;) {
        if (::sync_file_range(m_fd, from, length, flags) == 0)
            return true;
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err == ENOSYS || err == EINVAL || err == ESPIPE || err == EOPNOTSUPP) {
            m_syncRanges = false;
            return true;
        }
        return writeFailed(err, error);
    }
}
