#pragma once
// The single executable: the player program with every file of the project
// folder "AutoRunSrc" appended to it, then a 2488-byte index of the appended
// files and the five-byte trailer "warar". All numbers are little-endian.
//
//   player | packed files | index (31 entries of 80 bytes, count, 4 zero bytes) | "warar"
//
// An entry: name length (1 byte, at most 50), the name (50 bytes, zero after
// the name), 5 zero bytes, the offset from the start of the file (64 bits),
// the size (64 bits), 8 zero bytes. Entry 0 is the player "autorun.exe" at
// offset 0; entries from the count on are all zero.
// Packed names are checked with the one plain-name rule of stored paths.
#include "storage/StoredPath.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <vector>

class QIODevice;
struct mt_Exe;

namespace pack {
inline constexpr int EntryCount = 31;  // the player and up to 30 packed files
inline constexpr int EntrySize = 80;
inline constexpr int NameMax = 50;
inline constexpr int IndexSize = 2488; // EntryCount * EntrySize + count + 4 zero bytes
inline constexpr int TrailerSize = 5;
inline constexpr char Trailer[] = "warar";
} // namespace pack

// One entry of the index. `NameLength` is the length byte as stored (a
// reader may find more than 50 there); `FileName` holds the name's bytes.
struct TFileinfo {
    int NameLength = 0;
    QByteArray FileName;
    qint64 Offset = 0;
    qint64 Size = 0;
};

struct TFileindex {
    std::array<TFileinfo, pack::EntryCount> Files;
    qint32 Count = 0;
};

// The 2488 bytes of an index. Names longer than 50 bytes are cut to 50.
QByteArray packIndexBytes(const TFileindex &index);
// The index held by 2488 bytes, as stored, without any checks.
TFileindex unpackIndexBytes(QByteArrayView bytes);

// Writes the index and the trailer at the end of `stream`.
bool WritePackIndex(QIODevice &stream, const TFileindex &index, QString *error = nullptr);
// True when the last five bytes of `file` are exactly "warar".
bool HasPackTrailer(QIODevice &file);
// Zeroes `index` and reads the 2488 bytes that end five bytes before the end
// of `file`. False when the file is too short to hold them.
bool ReadPackIndex(QIODevice &file, TFileindex &index);

// Builds "autoruntemp.exe" in `cdRoot` from its "autorun.exe" and the plain
// files of its "AutoRunSrc" folder, sorted by name. The new file gets the
// permissions of "autorun.exe". Sub-folders are left out. Fails on more
// than 30 files, on two names that are the same once cut to 50 characters
// and on any entry that cannot be read (a dangling link, a pipe, a read
// error): then no "autoruntemp.exe" is left behind, not even an older one,
// and "autorun.exe" and "AutoRunSrc" are untouched.
bool BuildSingleExecutable(const QString &cdRoot, QString *error = nullptr);

// Reads a single executable. On success appends the lines of the packed
// "autorun.bin" to `lines` and one record per other packed file (all but
// "autorun.exe" and "autorun.pro") to `packedFiles`: its bytes as packed,
// and in the designer (`designerMode`) also its inflated lines. Fails when
// there is no trailer, when the index does not describe the file, when a
// packed "autorun.pro" holds the single line "1", or when an entry cannot be
// read or inflated; then `lines` and `packedFiles` are left as they were.
bool ExtractPackedProject(const QString &path, QList<QByteArray> &lines,
                          std::vector<mt_Exe> &packedFiles, bool designerMode,
                          QString *error = nullptr);
// The same on an open, seekable device (a file or a buffer).
bool ExtractPackedProject(QIODevice &file, QList<QByteArray> &lines,
                          std::vector<mt_Exe> &packedFiles, bool designerMode,
                          QString *error = nullptr);

// What the player reads of a single executable at start: the index is
// checked and the packed "autorun.pro" and "autorun.bin" read as the
// extractor reads them; of every other packed file only its entry is
// appended to `entries`, in entry order, to be read when it is needed
// (ReadPackedEntry). Fails as the extractor does; then `lines` and
// `entries` are left as they were.
bool OpenPackedProject(QIODevice &file, QList<QByteArray> &lines, std::vector<TFileinfo> &entries,
                       QString *error = nullptr);
// The bytes of one packed file, as packed, read from where its entry says.
bool ReadPackedEntry(QIODevice &file, const TFileinfo &entry, QByteArray *bytes, QString *error = nullptr);
