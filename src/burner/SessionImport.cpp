// Taking over the directory tree of an earlier session: its directories
// become new entries, its files keep their old sectors. Everything read from
// the disc is checked before it is used: the records, the extents against
// the imported volume, the depth and every directory's first visit.
#include "burner/DiscImage.h"

#include <QtEndian>

#include <array>
#include <cstring>

using namespace burner;

namespace {

constexpr std::uint32_t MaxDirectoryBytes = 16u * 1024 * 1024;
constexpr int MaxDepth = 64;
constexpr int MaxContinuations = 16; // continuation areas followed per record

std::uint32_t le32(const std::uint8_t *p)
{
    return qFromLittleEndian<std::uint32_t>(p);
}

// Whether a Rock Ridge name can name an entry of the directory it stands in.
bool usableName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains('/');
}

// The moment a record's recording date names: its digits are the time of
// the zone whose offset its seventh byte gives (15-minute units; a value
// out of range counts as UTC). Invalid for an impossible date.
QDateTime recordMoment(const std::uint8_t *r)
{
    const QDate date(1900 + r[18], r[19], r[20]);
    const QTime time(r[21], r[22], r[23]);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    const int zone = std::int8_t(r[24]);
    return QDateTime(date, time, QTimeZone(zone >= -48 && zone <= 52 ? zone * 15 * 60 : 0));
}

} // namespace

void TMyCDB::importSkip(const QString &what)
{
    importLeaveOut(QStringLiteral("--- ERROR IMPORTING SESSION, SKIPPING ") + escapeControls(what));
}

void TMyCDB::importLeaveOut(const QString &line)
{
    ++m_leftOut;
    ++m_importLeftOut;
    ShowMessage(line, 4);
}

QString TMyCDB::pathInImage(const TDEntry *dir, const QString &name) const
{
    QString path = name;
    for (const TDEntry *d = dir; d && d != RootDir && d->Parent != d; d = d->Parent)
        path = d->JolietName + '\\' + path;
    return '\\' + path;
}

bool TMyCDB::ImportSession(std::uint8_t SessionNo, TDEntry *Dir)
{
    if (!Dir)
        Dir = RootDir;
    const int n = SessionCount();
    if (n <= 0 || SessionNo == 0)
        return false;
    if (SessionNo == 255 || SessionNo > n)
        SessionNo = std::uint8_t(n);
    ShowMessage(QStringLiteral("--- ") + QStringLiteral("IMPORTING SESSION # %1").arg(SessionNo), 1);
    if (!ReadTrackInformation(SessionNo)) {
        ShowMessage(QStringLiteral("--- ") + QStringLiteral("ERROR IMPORTING SESSION")
                        + QStringLiteral(" # ") + QString::number(SessionNo),
                    4);
        return false;
    }
    const std::uint32_t start = trackInfoField(8);
    const SectorReader reader = [this](std::uint32_t lba, std::uint8_t *buffer) {
        return Read10(lba, 1, 2048, buffer);
    };
    if (ImportVolume(reader, start, Dir))
        return true;
    ShowMessage(QStringLiteral("--- ")
                    + QStringLiteral("ERROR IMPORTING SESSION %1 (ISO IMAGE NOT FOUND)").arg(SessionNo),
                4);
    return false;
}

bool TMyCDB::ImportVolume(const SectorReader &read, std::uint32_t start, TDEntry *Dir)
{
    if (!Dir)
        Dir = RootDir;
    if (start >= 0x7FFFFFDCu && start <= 0x7FFFFFEFu)
        return false;
    const SectorReader previous = m_importReader;
    m_importReader = read;
    bool found = false;
    alignas(4) std::array<std::uint8_t, 2048> sector{};
    // Rock Ridge: an SP entry at the start of the system use of the root's
    // "." record in the ISO tree. Its modes (and names) are read beside
    // whichever tree is taken over.
    m_importRockRidge = false;
    m_importSuSkip = 0;
    m_importPosix.clear();
    m_posixShared.clear();
    m_posixVisited.clear();
    for (std::uint32_t lba = start + 16; lba <= start + 36; ++lba) {
        sector.fill(0);
        if (!read(lba, sector.data()) || std::memcmp(sector.data() + 1, "CD001", 5) != 0
            || sector[0] == 0xFF)
            break;
        if (sector[0] != 1)
            continue;
        m_import = ImportState{};
        m_import.volumeEnd = le32(sector.data() + 80);
        const std::uint32_t extent = le32(sector.data() + 156 + 2);
        const std::uint32_t size = le32(sector.data() + 156 + 10);
        alignas(4) std::array<std::uint8_t, 2048> root{};
        if (extent >= m_import.volumeEnd || !read(extent, root.data()))
            break;
        const std::uint8_t *r = root.data();
        if (r[0] >= 41 && r[32] == 1 && r[34] == 'S' && r[35] == 'P' && r[36] >= 7 && r[38] == 0xBE
            && r[39] == 0xEF) {
            m_importRockRidge = true;
            m_importSuSkip = r[40];
            collectPosix(extent, size, 0);
        }
        break;
    }
    for (int pass = 0; pass < 2 && !found; ++pass) {
        const std::uint8_t wanted = pass == 0 ? 2 : 1;
        for (std::uint32_t lba = start + 16; lba <= start + 36; ++lba) {
            sector.fill(0);
            if (!read(lba, sector.data()))
                continue;
            if (std::memcmp(sector.data() + 1, "CD001", 5) != 0)
                continue;
            if (sector[0] == 0xFF)
                break;
            if (sector[0] != wanted)
                continue;
            m_import = ImportState{};
            m_import.volumeEnd = le32(sector.data() + 80);
            const std::uint32_t extent = le32(sector.data() + 156 + 2);
            const std::uint32_t size = le32(sector.data() + 156 + 10);
            importDir(extent, size, Dir, pass == 0);
            found = true;
            break;
        }
    }
    m_importReader = previous;
    return found;
}

// The system use of a record follows its identifier and padding (and the
// bytes the SP entry says to skip). Entries: signature, length, version,
// data; a CE entry continues them elsewhere, ST ends them.
bool TMyCDB::readPosix(const std::uint8_t *r, std::uint32_t len, PosixInfo &out)
{
    const std::uint32_t idLen = r[32];
    std::uint32_t at = 33 + idLen + (idLen % 2 == 0 ? 1 : 0) + std::uint32_t(m_importSuSkip);
    bool found = false;
    QByteArray name;
    bool naming = true;
    alignas(4) std::array<std::uint8_t, 2048> more{};
    const std::uint8_t *area = r;
    std::uint32_t end = len;
    for (int hops = 0; hops <= MaxContinuations;) {
        std::uint32_t ceBlock = 0, ceOffset = 0, ceLength = 0;
        bool next = false;
        while (at + 4 <= end) {
            const std::uint8_t *e = area + at;
            const std::uint32_t l = e[2];
            if (l < 4 || at + l > end)
                break;
            if (e[0] == 'P' && e[1] == 'X' && l >= 36) {
                out.executable = (le32(e + 4) & 0111) != 0;
                found = true;
            } else if (e[0] == 'N' && e[1] == 'M' && l >= 5 && naming) {
                // The "." and ".." flags name no entry of their own.
                if ((e[4] & 0x06) == 0)
                    name.append(reinterpret_cast<const char *>(e + 5), int(l - 5));
                naming = (e[4] & 0x01) != 0;
            } else if (e[0] == 'C' && e[1] == 'E' && l >= 28) {
                ceBlock = le32(e + 4);
                ceOffset = le32(e + 12);
                ceLength = le32(e + 20);
                next = true;
            } else if (e[0] == 'S' && e[1] == 'T') {
                break;
            }
            at += l;
        }
        if (!next || ++hops > MaxContinuations || ceBlock >= m_import.volumeEnd || ceOffset >= 2048
            || ceLength > 2048 - ceOffset || !m_importReader)
            break;
        more.fill(0);
        if (!m_importReader(ceBlock, more.data()))
            break;
        area = more.data();
        at = ceOffset;
        end = ceOffset + ceLength;
    }
    out.name = QString::fromUtf8(name);
    return found;
}

// Walks the ISO tree of a Rock Ridge session for the modes and names of its
// files, with the bounds of the import itself.
void TMyCDB::collectPosix(std::uint32_t extent, std::uint32_t size, int depth)
{
    if (size > MaxDirectoryBytes || std::uint64_t(extent) + SectorsOf(size) > m_import.volumeEnd
        || m_posixVisited.contains(extent) || depth >= MaxDepth || m_importPosix.size() >= MaxFiles())
        return;
    m_posixVisited.insert(extent);
    alignas(4) std::array<std::uint8_t, 2048> buf{};
    const std::uint32_t sectors = std::uint32_t(SectorsOf(size));
    for (std::uint32_t i = 0; i < sectors; ++i) {
        buf.fill(0);
        if (!m_importReader || !m_importReader(extent + i, buf.data()))
            return;
        std::uint32_t off = 0;
        while (off < 2015) {
            const std::uint8_t *r = buf.data() + off;
            const std::uint32_t len = r[0];
            if (len == 0)
                break;
            const std::uint32_t idLen = r[32];
            if (len < 34 || 33 + idLen > len || off + len > 2048 || idLen < 1)
                return;
            off += len;
            if (idLen == 1 && (r[33] == 0 || r[33] == 1))
                continue;
            const std::uint32_t ext = le32(r + 2);
            if (r[25] & 0x02) {
                collectPosix(ext, le32(r + 10), depth + 1);
            } else if (ext != 0) {
                PosixInfo info;
                if (readPosix(r, len, info)) {
                    if (m_importPosix.contains(ext))
                        m_posixShared.insert(ext);
                    m_importPosix.insert(ext, info);
                }
            }
        }
    }
}

bool TMyCDB::ImportJolietDir(int Extent, int Size, TDEntry *Dir)
{
    return importDir(std::uint32_t(Extent), std::uint32_t(Size), Dir, true);
}

bool TMyCDB::ImportIsoDir(int Extent, int Size, TDEntry *Dir)
{
    return importDir(std::uint32_t(Extent), std::uint32_t(Size), Dir, false);
}

bool TMyCDB::importDir(std::uint32_t extent, std::uint32_t size, TDEntry *Dir, bool joliet)
{
    ImportState &st = m_import;
    const QString where = Dir == RootDir || !Dir ? QStringLiteral("\\") : pathInImage(Dir->Parent, Dir->JolietName);
    if (size > MaxDirectoryBytes || std::uint64_t(extent) + SectorsOf(size) > st.volumeEnd
        || st.visited.contains(extent) || st.depth >= MaxDepth) {
        importSkip(where);
        return false;
    }
    st.visited.insert(extent);
    ++st.depth;
    bool took = false;
    alignas(4) std::array<std::uint8_t, 2048> buf{};
    QString skippingExtents; // the name of a multi-extent file being passed over
    const std::uint32_t sectors = std::uint32_t(SectorsOf(size));
    for (std::uint32_t i = 0; i < sectors && !st.full; ++i) {
        buf.fill(0);
        if (!m_importReader || !m_importReader(extent + i, buf.data()))
            break;
        int skip = joliet && i == 0 ? 2 : 0;
        std::uint32_t off = 0;
        while (off < 2015 && !st.full) {
            const std::uint8_t *r = buf.data() + off;
            if (!joliet && r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0 && r[5] == 0x55
                && r[6] == 0x58 && r[7] == 0x41) {
                off += 14;
                continue;
            }
            const std::uint32_t len = r[0];
            if (len == 0)
                break;
            const std::uint32_t idLen = r[32];
            if (len < 34 || 33 + idLen > len || off + len > 2048 || idLen < 1) {
                importSkip(where);
                break;
            }
            const std::uint8_t *id = r + 33;
            const std::uint8_t flags = r[25];
            off += len;
            if (skip > 0) {
                --skip;
                continue;
            }
            if (!joliet && idLen == 1 && (id[0] == 0 || id[0] == 1))
                continue;
            // Every identifier that its record holds is read: a record of
            // at most 255 bytes holds a Joliet name of 110 characters, more
            // than the 64 the Joliet paper names and as many as this
            // program and other writers put there. A Joliet identifier is
            // read by its two-byte characters (a byte left over, or half a
            // pair, is dropped, so that the text ends between characters).
            QString identifier;
            if (joliet) {
                for (std::uint32_t k = 0; k + 1 < idLen; k += 2)
                    identifier += QChar(char16_t((id[k] << 8) | id[k + 1]));
                if (!identifier.isEmpty() && identifier.back().isHighSurrogate())
                    identifier.chop(1);
            } else {
                identifier = QString::fromLatin1(reinterpret_cast<const char *>(id), int(idLen));
            }
            QString name = identifier;
            const int semi = name.indexOf(';', joliet ? 2 : 0);
            if (semi >= 0)
                name.truncate(semi);
            // A file in several extents cannot keep its sectors as one
            // entry: all of its records are passed over.
            if (flags & 0x80) {
                if (skippingExtents != name)
                    importSkip(pathInImage(Dir, name));
                skippingExtents = name;
                continue;
            }
            if (!skippingExtents.isEmpty() && skippingExtents == name) {
                skippingExtents.clear();
                continue;
            }
            skippingExtents.clear();
            if (name.isEmpty()) {
                importSkip(pathInImage(Dir, name));
                continue;
            }

            const std::uint32_t ext = le32(r + 2);
            const std::uint32_t dataLength = le32(r + 10);
            TSearchRec rec;
            rec.Name = name;
            if (!joliet)
                rec.ShortName = name;
            // The program marks (and in the ISO tree the full names) of
            // Rock Ridge.
            PosixInfo posix;
            bool hasPosix = false;
            if (m_importRockRidge && !joliet) {
                hasPosix = readPosix(r, len, posix);
                if (usableName(posix.name))
                    rec.Name = posix.name;
            } else if (m_importRockRidge && !(flags & 0x02)) {
                const auto it = m_importPosix.constFind(le32(r + 2));
                if (it != m_importPosix.constEnd() && le32(r + 2) != 0) {
                    posix = it.value();
                    hasPosix = true;
                }
            }
            // A name longer than the image gives any entry (a file without
            // extension gets its "." first) cannot be taken over: it is left
            // out, with its line, and counted.
            const bool fromPosix = rec.Name != name;
            if (rec.Name.size() + (!(flags & 0x02) && !rec.Name.contains('.') ? 1 : 0) > MaxNameUnits) {
                importLeaveOut(QStringLiteral("ERROR IMPORTING SESSION, FILE NAME LENGTH EXCEEDS 120 CHARS")
                               + QStringLiteral("\n\r") + escapeControls(fromPosix ? rec.Name : identifier));
                continue;
            }
            rec.Executable = hasPosix && posix.executable && !(flags & 0x02);
            rec.Size = dataLength;
            rec.Attr = (flags & 0x01 ? 0x02 : 0) | (flags & 0x02 ? 0x10 : 0);
            // The date as the local time of the image's clock, with the
            // offset it has there.
            if (const QDateTime moment = recordMoment(r); moment.isValid()) {
                const QDateTime local = inClockZone(moment);
                rec.Time = dateTimeFromLocal(local);
                rec.Zone = local.offsetFromUtc();
            } else {
                rec.Time = dateTimeFromLocal(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
            }
            if (flags & 0x02) {
                if (dataLength > MaxDirectoryBytes
                    || std::uint64_t(ext) + SectorsOf(dataLength) > st.volumeEnd
                    || st.visited.contains(ext) || st.depth >= MaxDepth) {
                    importSkip(pathInImage(Dir, name));
                    continue;
                }
                TDEntry *sub = AddDirEntry(Dir, rec);
                if (!sub) {
                    st.full = true;
                    break;
                }
                took = true;
                importDir(ext, dataLength, sub, joliet);
            } else {
                // A file of length 0 has no data and so no sector to keep
                // (its extent is 0, or whatever the writer put there).
                const bool empty = dataLength == 0;
                if (!empty && (ext == 0 || std::uint64_t(ext) + SectorsOf(dataLength) > st.volumeEnd)) {
                    importSkip(pathInImage(Dir, name));
                    continue;
                }
                if (EntryCount() >= MaxFiles()) {
                    st.full = true;
                    break;
                }
                if (InsertFileEntry(Dir, rec, false, empty ? 0 : int(ext), std::string())) {
                    took = true;
                    TFEntry *e = joliet && hasPosix && !posix.name.isEmpty() ? FindEntry(Dir, name) : nullptr;
                    if (e && posix.name + '.' == name) {
                        // A name that got its "." for the Joliet tree only.
                        e->DotAdded = true;
                    } else if (e && posix.name != name && !empty && !m_posixShared.contains(ext)
                               && usableName(posix.name) && posix.name.size() <= MaxNameUnits) {
                        // The Joliet name was made unique (a sibling differs
                        // only in case) or cut: Rock Ridge keeps the file's
                        // own name, as the earlier session had it.
                        e->OwnName = posix.name;
                    }
                }
            }
        }
    }
    --st.depth;
    return took;
}
