/*
 * Builds and reads an executable that carries its project appended to it. BuildSingleExecutable
 * lists the folder, copies the player and each listed file into a QSaveFile through one
 * FileAppender, and records offsets as it goes, so the index can only be written after the last
 * body. Reading runs backwards: the trailer is tested first, then the index found by its fixed
 * distance from the end, then each used entry checked before a body is read. ExtractPackedProject
 * and OpenPackedProject share that path through openIndex and differ in what they do with the
 * remaining files. Failures travel up as false plus a text, and callers' lists change only after
 * success.
 */
#include "storage/SingleExecutable.h"

#include "storage/FileAppender.h"
#include "storage/ProjectModel.h"
#include "storage/TextBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <algorithm>

namespace {

// The count sits behind all 31 entry slots, used or not, so its place does not depend on how many
// files are packed.
constexpr int CountOffset = pack::EntryCount * pack::EntrySize; // 2480
constexpr int NameAt = 1;
// The length byte, 50 name bytes and 5 zero bytes come first: 1 + 50 + 5 = 56. The 8-byte offset
// then puts the size at 64.
constexpr int OffsetAt = 56;
constexpr int SizeAt = 64;

const QString PlayerName = QStringLiteral("autorun.exe");
const QString TempName = QStringLiteral("autoruntemp.exe");
const QString FolderName = QStringLiteral("AutoRunSrc");

// Returns false so that a caller can report and leave in one statement. With a null `error` the
// text is dropped and the failure still counts.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Letter case is ignored for ASCII letters, so "AutoRun.BIN" matches "autorun.bin". `other` must
// end in a NUL.
bool isNamed(const QByteArray &name, const char *other)
{
    return name.compare(QByteArrayView(other), Qt::CaseInsensitive) == 0;
}

// Reads `size` bytes at `offset`.
bool readAt(QIODevice &file, qint64 offset, qint64 size, QByteArray *out)
{
    if (!file.seek(offset))
        return false;
    *out = file.read(size);
    // A short read is a failure too; `out` may then hold a part of the bytes, so callers must not
    // use it after false.
    return out->size() == size;
}

// Checks every used entry against the file it describes: the count, the
// names and that each entry lies before the index.
bool checkIndex(const TFileindex &index, qint64 indexStart, QString *error)
{
    // Has to come first: the count is a signed number straight from the file and bounds the array
    // access in both loops below.
    if (index.Count < 1 || index.Count > pack::EntryCount)
        return fail(error, QStringLiteral("The packed index counts %1 entries").arg(index.Count));
    for (int i = 0; i < index.Count; ++i) {
        const TFileinfo &e = index.Files[size_t(i)];
        // The name itself was already cut to 50 bytes by unpackIndexBytes, so only the stored
        // length, up to 255, still shows that it was too long.
        if (e.NameLength > pack::NameMax)
            return fail(error, QStringLiteral("Entry %1 of the packed index has a name of %2 characters")
                                   .arg(i)
                                   .arg(e.NameLength));
        // Also refuses an empty name, "..", and names with a separator or NUL, so an accepted name
        // cannot lead into another folder.
        if (!isPlainName(decode1252(e.FileName)))
            return fail(error, QStringLiteral("Entry %1 of the packed index has the name \"%2\", which is not a plain file name")
                                   .arg(i)
                                   .arg(decode1252(e.FileName)));
        // The size is compared with the room left, because Offset + Size could overflow with
        // arbitrary 64-bit values. With the index at 1000 and an offset of 900, a size of 100
        // passes and 101 fails.
        if (e.Offset < 0 || e.Size < 0 || e.Offset > indexStart || e.Size > indexStart - e.Offset)
            return fail(error, QStringLiteral("Entry %1 of the packed index lies outside the file").arg(i));
    }
    // The files follow each other without gap or overlap, from the player
    // at the start to the index.
    qint64 next = 0;
    // `next` is where the coming entry must begin. After a player of 600 bytes the second entry
    // must start at exactly 600: 599 overlaps, 601 leaves a gap.
    for (int i = 0; i < index.Count; ++i) {
        const TFileinfo &e = index.Files[size_t(i)];
        if (e.Offset < next)
            return fail(error, QStringLiteral("Entry %1 of the packed index overlaps the entry before it").arg(i));
        if (e.Offset > next)
            return fail(error, QStringLiteral("Entry %1 of the packed index leaves a gap before it").arg(i));
        // Cannot overflow, since the first loop has shown that this sum is at most `indexStart`.
        next = e.Offset + e.Size;
    }
    // Bytes between the last body and the index would belong to no entry, so they are refused like
    // a gap.
    if (next != indexStart)
        return fail(error, QStringLiteral("The packed files end before the packed index"));
    return true;
}

// Adds the packed name to the inflater's reason. `lines` is replaced, not extended, and stays as
// it was on failure.
bool inflateLines(const QByteArray &data, const QByteArray &name, QList<QByteArray> *lines,
                  QString *error)
{
    QByteArray text;
    QString why;
    if (!inflateStream(data, &text, &why))
        return fail(error, QStringLiteral("The packed file \"%1\" cannot be inflated: %2")
                               .arg(decode1252(name), why));
    *lines = splitLines(text);
    return true;
}

// What goes into the single executable besides the player: the entries of
// the project folder, sorted by name. Sub-folders are not part of the
// project; anything else that is not a regular file (a dangling link, a
// pipe, a device) stops the build, since its content would be lost.
struct Listed {
    QString path;
    QByteArray storedName; // the name as the index holds it
};

bool listProjectFiles(const QString &folder, QList<Listed> *files, QString *error)
{
    const QDir dir(folder);
    // The System flag makes Qt list dangling links, pipes and devices as well. Without it they
    // would be left out silently instead of reaching the isFile test that stops the build.
    QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Unsorted);
    // Compares by character code, not by locale, so the same folder gives the same order on every
    // machine; "Z" sorts before "a".
    std::sort(names.begin(), names.end());
    QSet<QByteArray> seen;
    for (const QString &name : std::as_const(names)) {
        const QFileInfo info(dir.filePath(name));
        // QFileInfo follows links, so a link to a folder is skipped like a folder.
        if (info.isDir())
            continue;
        if (!info.isFile())
            return fail(error, QStringLiteral("\"%1\" is not a file that can be packed").arg(info.filePath()));
        // Uniqueness is judged on the stored form. Two names that differ only after character 50
        // collide, and so do two that differ only in characters without a 1252 byte, because each
        // of those becomes "?".
        const QByteArray stored = encode1252(name).left(pack::NameMax);
        if (seen.contains(stored))
            return fail(error, QStringLiteral("The file names in \"%1\" are not unique in their first %2 characters: \"%3\"")
                                   .arg(folder)
                                   .arg(pack::NameMax)
                                   .arg(decode1252(stored)));
        seen.insert(stored);
        files->append({info.filePath(), stored});
    }
    // Slot 0 belongs to the player, which leaves 31 - 1 = 30. buildInto relies on this limit when
    // it fills the index array without a bounds check.
    if (files->size() > pack::EntryCount - 1)
        return fail(error, QStringLiteral("\"%1\" holds %2 files; a single executable can pack at most %3")
                               .arg(folder)
                               .arg(files->size())
                               .arg(pack::EntryCount - 1));
    return true;
}

// Inputs are checked before the output is opened. Any return before the commit destroys `out`
// uncommitted, and QSaveFile then discards what was written.
bool buildInto(const QDir &root, QString *error)
{
    QList<Listed> files;
    if (!listProjectFiles(root.filePath(FolderName), &files, error))
        return false;

    const QString playerPath = root.filePath(PlayerName);
    if (!QFileInfo(playerPath).isFile())
        return fail(error, QStringLiteral("\"%1\" does not exist").arg(playerPath));

    // Writes go to a temporary file, which takes the final name only on commit.
    QSaveFile out(root.filePath(TempName));
    if (!out.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("\"%1\" cannot be created: %2").arg(out.fileName(), out.errorString()));
    // The packed file must stay a runnable program.
    if (!out.setPermissions(QFile::permissions(playerPath)))
        return fail(error, QStringLiteral("\"%1\" cannot be made executable: %2").arg(out.fileName(), out.errorString()));

    // Every body goes through the appender straight to the file; the index
    // and trailer follow through `out`, positioned after them.
    FileAppender appender(int(out.handle()), out.fileName());
    TFileindex index;
    // A negative result means failure. The sizes returned here are the ones recorded in the index,
    // so entries match what was copied.
    const qint64 playerSize = appender.append(playerPath, error);
    if (playerSize < 0)
        return false;
    index.Files[0] = {int(PlayerName.size()), PlayerName.toLatin1(), 0, playerSize};
    index.Count = 1;
    // Running start of the next body, which gives the gapless layout checkIndex demands. A player
    // of 600 bytes and files of 100 and 50 get offsets 0, 600 and 700, and the index starts at
    // 750.
    qint64 offset = playerSize;
    for (const Listed &f : std::as_const(files)) {
        const qint64 size = appender.append(f.path, error);
        if (size < 0)
            return false;
        index.Files[size_t(index.Count)] = {int(f.storedName.size()), f.storedName, offset, size};
        ++index.Count;
        offset += size;
    }
    if (!appender.finish(error))
        return false;
    // The bodies were written through the raw file handle, so `out` has not followed along; its
    // position must be moved behind them before it writes.
    if (!out.seek(appender.position()))
        return fail(error, QStringLiteral("\"%1\" cannot be written: %2").arg(out.fileName(), out.errorString()));
    if (!WritePackIndex(out, index, error))
        return false;
    // Until this succeeds, the final name still refers to whatever was there before.
    if (!out.commit())
        return fail(error, QStringLiteral("\"%1\" cannot be written: %2").arg(out.fileName(), out.errorString()));
    return true;
}

} // namespace

QByteArray packIndexBytes(const TFileindex &index)
{
    // Filling with zeros first provides the padding, the unused entries and the four bytes after
    // the count; the loop writes only the real fields.
    QByteArray bytes(pack::IndexSize, '\0');
    char *data = bytes.data();
    for (int i = 0; i < pack::EntryCount; ++i) {
        const TFileinfo &e = index.Files[size_t(i)];
        char *entry = data + i * pack::EntrySize;
        const QByteArray name = e.FileName.left(pack::NameMax);
        // The length comes from the cut name, not from NameLength, so the byte and the name agree
        // even if the caller's field does not.
        entry[0] = char(name.size());
        std::copy(name.cbegin(), name.cend(), entry + NameAt);
        qToLittleEndian<qint64>(e.Offset, entry + OffsetAt);
        qToLittleEndian<qint64>(e.Size, entry + SizeAt);
    }
    qToLittleEndian<qint32>(index.Count, data + CountOffset);
    return bytes;
}

TFileindex unpackIndexBytes(QByteArrayView bytes)
{
    TFileindex index;
    // Too few bytes give an index with a count of 0, which checkIndex refuses.
    if (bytes.size() < pack::IndexSize)
        return index;
    const char *data = bytes.data();
    for (int i = 0; i < pack::EntryCount; ++i) {
        TFileinfo &e = index.Files[size_t(i)];
        const char *entry = data + i * pack::EntrySize;
        // Plain char may be signed: without the cast a stored 200 would become -56 and slip past
        // the test for more than 50.
        e.NameLength = quint8(entry[0]);
        // The cap keeps the copy inside the name field, while NameLength keeps the stored value
        // for checkIndex to judge.
        e.FileName = QByteArray(entry + NameAt, std::min(e.NameLength, pack::NameMax));
        e.Offset = qFromLittleEndian<qint64>(entry + OffsetAt);
        e.Size = qFromLittleEndian<qint64>(entry + SizeAt);
    }
    index.Count = qFromLittleEndian<qint32>(data + CountOffset);
    return index;
}

bool WritePackIndex(QIODevice &stream, const TFileindex &index, QString *error)
{
    // Index and trailer go out as one block of 2488 + 5 = 2493 bytes. The explicit trailer size
    // leaves out the literal's closing NUL.
    const QByteArray tail = packIndexBytes(index) + QByteArray(pack::Trailer, pack::TrailerSize);
    if (!stream.seek(stream.size()) || stream.write(tail) != tail.size())
        return fail(error, QStringLiteral("The packed index cannot be written: %1").arg(stream.errorString()));
    return true;
}

bool HasPackTrailer(QIODevice &file)
{
    const qint64 size = file.size();
    QByteArray tail;
    // The size test comes first so that the offset cannot be negative for a very short file.
    return size >= pack::TrailerSize && readAt(file, size - pack::TrailerSize, pack::TrailerSize, &tail)
        && tail == QByteArrayView(pack::Trailer, pack::TrailerSize);
}

bool ReadPackIndex(QIODevice &file, TFileindex &index)
{
    // Clearing first means a failed read leaves a count of 0 rather than entries of an earlier
    // file.
    index = TFileindex();
    const qint64 size = file.size();
    QByteArray bytes;
    // The smallest possible file has 2493 bytes. In one of 3000 bytes the index starts at 507. The
    // trailer is not looked at here; openIndex tests it beforehand.
    if (size < pack::IndexSize + pack::TrailerSize
        || !readAt(file, size - pack::IndexSize - pack::TrailerSize, pack::IndexSize, &bytes))
        return false;
    index = unpackIndexBytes(bytes);
    return true;
}

bool BuildSingleExecutable(const QString &cdRoot, QString *error)
{
    const QDir root(cdRoot);
    // When this returns false its QSaveFile is already gone, so the removal below concerns a file
    // left by an earlier build.
    if (buildInto(root, error))
        return true;
    // Nothing half-made, nor an older copy, may pass for the new file.
    QFile::remove(root.filePath(TempName));
    return false;
}

bool ExtractPackedProject(const QString &path, QList<QByteArray> &lines, std::vector<mt_Exe> &packedFiles,
                          bool designerMode, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString()));
    // Collected separately so that the path can be put in front of the reason given by the device
    // overload.
    QString why;
    if (ExtractPackedProject(file, lines, packedFiles, designerMode, &why))
        return true;
    return fail(error, QStringLiteral("\"%1\": %2").arg(path, why));
}

namespace {

bool readEntry(QIODevice &file, const TFileinfo &e, QByteArray *bytes, QString *error)
{
    // Tested before reading, so a huge size in the index does not lead to an equally huge
    // allocation. The shift turns bytes into MiB.
    if (e.Size > MaxCompressedSize)
        return fail(error, QStringLiteral("The packed file \"%1\" is larger than %2 MiB")
                               .arg(decode1252(e.FileName))
                               .arg(MaxCompressedSize >> 20));
    if (readAt(file, e.Offset, e.Size, bytes))
        return true;
    return fail(error, QStringLiteral("The packed file \"%1\" cannot be read").arg(decode1252(e.FileName)));
}

} // namespace

// Expects an entry that came from this same device through OpenPackedProject, which has checked
// its offset and size; neither is checked against the file again here.
bool ReadPackedEntry(QIODevice &file, const TFileinfo &entry, QByteArray *bytes, QString *error)
{
    return readEntry(file, entry, bytes, error);
}

namespace {

// The trailer, the index checked against the file, and the packed
// "autorun.pro", which must not mark a folder project.
bool openIndex(QIODevice &file, TFileindex *index, QString *error)
{
    // Asked before the index is read, so an ordinary file without a pack gets its own message.
    if (!HasPackTrailer(file))
        return fail(error, QStringLiteral("The file holds no packed project"));
    if (!ReadPackIndex(file, *index))
        return fail(error, QStringLiteral("The packed index cannot be read"));
    if (!checkIndex(*index, file.size() - pack::IndexSize - pack::TrailerSize, error))
        return false;
    for (int i = 0; i < index->Count; ++i) {
        const TFileinfo &e = index->Files[size_t(i)];
        if (!isNamed(e.FileName, "autorun.pro"))
            continue;
        // Compared as lines, so "1" with or without a final line end counts as the mark. A pack
        // without this entry is accepted.
        QByteArray marker;
        if (!readEntry(file, e, &marker, error))
            return false;
        // "1" marks a folder save; only a single-executable save ("2") packs
        // a project that belongs to the executable.
        if (splitLines(marker) == QList<QByteArray>{"1"})
            return fail(error, QStringLiteral("The packed project is marked as a folder project"));
    }
    return true;
}

} // namespace

bool OpenPackedProject(QIODevice &file, QList<QByteArray> &lines, std::vector<TFileinfo> &entries,
                       QString *error)
{
    TFileindex index;
    if (!openIndex(file, &index, error))
        return false;
    // Both results are gathered locally, because a later entry may still fail and the caller's
    // lists must then be unchanged.
    QList<QByteArray> projectLines;
    std::vector<TFileinfo> others;
    for (int i = 0; i < index.Count; ++i) {
        const TFileinfo &e = index.Files[size_t(i)];
        if (isNamed(e.FileName, "autorun.pro") || isNamed(e.FileName, "autorun.exe"))
            continue;
        // Only the entry is kept and its body is not read, so damage inside that body does not
        // show until the file is requested.
        if (!isNamed(e.FileName, "autorun.bin")) {
            others.push_back(e);
            continue;
        }
        QByteArray bytes;
        QList<QByteArray> inflated;
        if (!readEntry(file, e, &bytes, error) || !inflateLines(bytes, e.FileName, &inflated, error))
            return false;
        // Should several entries carry this name, their lines are joined in index order.
        projectLines += inflated;
    }
    lines += projectLines;
    for (TFileinfo &e : others)
        entries.push_back(std::move(e));
    return true;
}

bool ExtractPackedProject(QIODevice &file, QList<QByteArray> &lines, std::vector<mt_Exe> &packedFiles,
                          bool designerMode, QString *error)
{
    TFileindex index;
    if (!openIndex(file, &index, error))
        return false;
    // Everything is collected first and handed over only when all is read.
    QList<QByteArray> projectLines;
    std::vector<mt_Exe> records;
    for (int i = 0; i < index.Count; ++i) {
        const TFileinfo &e = index.Files[size_t(i)];
        if (isNamed(e.FileName, "autorun.pro") || isNamed(e.FileName, "autorun.exe"))
            continue;
        QByteArray bytes;
        if (!readEntry(file, e, &bytes, error))
            return false;
        const bool isProject = isNamed(e.FileName, "autorun.bin");
        QList<QByteArray> inflated;
        // Outside the designer only the project is inflated. Other records then keep empty Lines,
        // and a damaged body among them goes unnoticed here.
        if ((designerMode || isProject) && !inflateLines(bytes, e.FileName, &inflated, error))
            return false;
        if (isProject) {
            projectLines += inflated;
            continue;
        }
        mt_Exe record;
        // Data stays compressed as packed, even in the designer, where Lines holds the inflated
        // form beside it.
        record.Data = bytes;
        record.Lines = inflated;
        record.FileName = decode1252(e.FileName);
        records.push_back(std::move(record));
    }
    lines += projectLines;
    for (mt_Exe &r : records)
        packedFiles.push_back(std::move(r));
    return true;
}
