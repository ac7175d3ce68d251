#include "storage/CdRootProject.h"

#include "storage/SafeFolder.h"
#include "storage/SingleExecutable.h"
#include "storage/StoredPath.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

CdRootProject locateCdRootProject(const QString &root)
{
    CdRootProject found;
    if (root.trimmed().isEmpty())
        return found;
    restoreInterruptedSwap(resolveStoredByName(root, QStringLiteral("AutoRunSrc")));
    bool leaves = false;
    QString bin = resolveStored(root, QStringLiteral("AutoRunSrc\\autorun.bin"), &leaves);
    if (leaves)
        bin = resolveStoredByName(root, QStringLiteral("AutoRunSrc\\autorun.bin"));
    if (leaves || (!bin.isEmpty() && QFileInfo(bin).isFile())) {
        found.kind = CdRootProject::Kind::Folder;
        found.path = bin;
        found.leaves = leaves;
        return found;
    }
    leaves = false;
    QString exe = resolveStored(root, QStringLiteral("autorun.exe"), &leaves);
    if (leaves)
        exe = resolveStoredByName(root, QStringLiteral("autorun.exe"));
    if (leaves || (!exe.isEmpty() && QFileInfo(exe).isFile())) {
        found.kind = CdRootProject::Kind::Executable;
        found.path = exe;
        found.leaves = leaves;
    }
    return found;
}

bool cdRootHoldsProject(const QString &root)
{
    const CdRootProject found = locateCdRootProject(root);
    switch (found.kind) {
    case CdRootProject::Kind::None:
        return false;
    case CdRootProject::Kind::Folder:
        return true;
    case CdRootProject::Kind::Executable: {
        if (found.leaves)
            return true;
        QFile file(found.path);
        // One that cannot even be opened may still be a project, and so
        // is what is left of one that lost its end.
        return !file.open(QIODevice::ReadOnly) || HasPackTrailer(file) ||
               !damagedExecutableReason(found.path).isEmpty();
    }
    }
    return false;
}

namespace {

// The first entry of a pack's index as every builder writes it: the name
// "autorun.exe" with its length in front, zeros up to the offset, and the
// offset 0.
QByteArray firstIndexEntry()
{
    QByteArray entry(64, '\0');
    entry[0] = char(11);
    std::memcpy(entry.data() + 1, "autorun.exe", 11);
    return entry;
}

// Whether the index's first entry lies in the last `span` bytes of `file`.
bool holdsIndexEntry(QFile &file, qint64 span)
{
    const QByteArray entry = firstIndexEntry();
    const qint64 size = file.size();
    const qint64 from = qMax<qint64>(0, size - span);
    constexpr qint64 piece = qint64(1) << 20;
    for (qint64 at = from; at < size; at += piece) {
        if (!file.seek(at))
            return false;
        // Each piece overlaps the next by one entry less a byte.
        const QByteArray bytes = file.read(piece + entry.size() - 1);
        if (bytes.contains(entry))
            return true;
    }
    return false;
}

// Whether bytes follow the end of the 64-bit ELF program at the start of
// `file` (its section headers come last): files appended to the program.
bool holdsAppendedFiles(QFile &file)
{
    if (!file.seek(0))
        return false;
    const QByteArray head = file.read(64);
    if (head.size() < 64 || !head.startsWith("\x7f" "ELF") || head[4] != 2 || head[5] != 1)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(head.constData());
    const quint64 sectionHeaders = qFromLittleEndian<quint64>(b + 0x28);
    const quint64 entrySize = qFromLittleEndian<quint16>(b + 0x3a);
    const quint64 entries = qFromLittleEndian<quint16>(b + 0x3c);
    if (sectionHeaders == 0 || entries == 0)
        return false;
    const quint64 end = sectionHeaders + entrySize * entries;
    return end < quint64(file.size());
}

// Whether `file` is a disc's starter, which starts the player from the
// user's cache: its first bytes hold its mark.
bool isStarter(QFile &file)
{
    return file.seek(0) && file.read(qint64(64) << 10).contains(QByteArrayLiteral("MENULOOM-AUTORUN-STARTER-1"));
}

bool sameBytes(QFile &a, QFile &b)
{
    if (a.size() != b.size() || !a.seek(0) || !b.seek(0))
        return false;
    constexpr qint64 piece = qint64(1) << 20;
    for (;;) {
        const QByteArray x = a.read(piece);
        const QByteArray y = b.read(piece);
        if (x != y)
            return false;
        if (x.isEmpty())
            return true;
    }
}

} // namespace

QString damagedExecutableReason(const QString &exe, const QString &player)
{
    QFile file(exe);
    if (!file.open(QIODevice::ReadOnly) || HasPackTrailer(file))
        return {};
    // A pack that lost its end still has its index near the end, or at
    // least the project's files behind the program.
    if (holdsIndexEntry(file, qint64(8) << 20) || holdsAppendedFiles(file))
        return QStringLiteral("it holds the files of a packed project, but the end that lists them is missing");
    if (player.isEmpty() || isStarter(file))
        return {};
    QFile program(player);
    if (!program.open(QIODevice::ReadOnly) || sameBytes(file, program))
        return {};
    return QStringLiteral("it is neither the player program nor a single executable with a project");
}
