#pragma once
// Replacing a whole folder of files so that a failure never loses the old
// one: the new files go into the sibling "<folder>.new", which then takes
// the folder's place; the old content is removed last.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct FolderFile {
    QString name; // a plain name (see isPlainName)
    QByteArray bytes;
};

// Writes one whole file. Tests replace it to make writing fail.
class FolderFileWriter {
public:
    virtual ~FolderFileWriter() = default;
    // Creates or truncates `path` and writes `bytes` to disk; false with a
    // reason when any step fails.
    virtual bool writeFile(const QString &path, const QByteArray &bytes, QString *error);
};

// Makes `folder` hold exactly `files`. The parent of `folder` must exist.
// Names must be plain and distinct without regard to case (the disc is read
// on systems that ignore case). The new folder is written completely, then
// swapped in (atomically where the file system can exchange two names),
// then the old content is removed. On any failure `folder` is left exactly
// as it was, the sibling is removed and `error` says what failed.
// `kept` names entries of the old folder (sub-folders, links) that the new
// one holds as they are beside `files`: copied into it before the swap, a
// file hard-linked where the file system can (else copied with its mode and
// times), a link as the same link, a folder with all it holds.
bool replaceFolder(const QString &folder, const QList<FolderFile> &files, QString *error,
                   FolderFileWriter *writer = nullptr, const QStringList &kept = {});

// Where a swap by two renames was cut off between them, `folder` is missing
// and its old content sits alone in "<folder>.old": that is moved back.
// Saving and reading call this first. False only when a lone old folder is
// there and cannot be moved back.
bool restoreInterruptedSwap(const QString &folder);

// Each call marks a point between two steps of a save that change files on
// disk (a file written, a name swapped, a folder removed). Tests of saves
// cut off at any point set a hook that counts them; without one nothing
// happens.
// Writes all `size` bytes to `fd`, again after an interruption; false with
// errno set when it cannot (ENOSPC where the device takes no more).
bool writeWholly(int fd, const char *data, qsizetype size);

using SaveStepHook = void (*)(const char *step, const QString &path);
void setSaveStepHook(SaveStepHook hook);
void saveStep(const char *step, const QString &path);
