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

std::uint32_t le32(const std::uint8_t *p)
{
    return qFromLittleEndian<std::uint32_t>(p);
}

// The recording date of a record; an impossible one is 1 January 1900.
TDateTime recordDate(const std::uint8_t *r)
{
    const QDate date(1900 + r[18], r[19], r[20]);
    const QTime time(r[21], r[22], r[23]);
    if (!date.isValid() || !time.isValid())
        return dateTimeFromLocal(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    return dateTimeFromLocal(QDateTime(date, time));
}

} // namespace

void TMyCDB::importSkip(const QString &name)
{
    ShowMessage(QStringLiteral("--- ERROR IMPORTING SESSION, SKIPPING ") + escapeControls(name), 4);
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
    const QString where = Dir ? Dir->DirPath : QString();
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
            if (idLen >= (joliet ? 215u : 240u)) {
                ShowMessage(QStringLiteral("ERROR IMPORTING SESSION, FILE NAME LENGTH EXCEEDS 120 CHARS")
                                + QStringLiteral("\n\r")
                                + escapeControls(QString::fromLatin1(
                                    reinterpret_cast<const char *>(id), int(idLen))),
                            4);
                continue;
            }
            QString name;
            if (joliet) {
                for (std::uint32_t k = 0; k + 1 < idLen; k += 2)
                    name += QChar(char16_t((id[k] << 8) | id[k + 1]));
                const int semi = name.indexOf(';', 2);
                if (semi >= 0)
                    name.truncate(semi);
            } else {
                name = QString::fromLatin1(reinterpret_cast<const char *>(id), int(idLen));
                const int semi = name.indexOf(';');
                if (semi >= 0)
                    name.truncate(semi);
            }
            // A file in several extents cannot keep its sectors as one
            // entry: all of its records are passed over.
            if (flags & 0x80) {
                if (skippingExtents != name)
                    importSkip(name);
                skippingExtents = name;
                continue;
            }
            if (!skippingExtents.isEmpty() && skippingExtents == name) {
                skippingExtents.clear();
                continue;
            }
            skippingExtents.clear();
            if (name.isEmpty()) {
                importSkip(name);
                continue;
            }

            const std::uint32_t ext = le32(r + 2);
            const std::uint32_t dataLength = le32(r + 10);
            TSearchRec rec;
            rec.Name = name;
            if (!joliet)
                rec.ShortName = name;
            rec.Size = dataLength;
            rec.Time = recordDate(r);
            rec.Attr = (flags & 0x01 ? 0x02 : 0) | (flags & 0x02 ? 0x10 : 0);
            if (flags & 0x02) {
                if (dataLength > MaxDirectoryBytes
                    || std::uint64_t(ext) + SectorsOf(dataLength) > st.volumeEnd
                    || st.visited.contains(ext) || st.depth >= MaxDepth) {
                    importSkip(name);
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
                    importSkip(name);
                    continue;
                }
                if (EntryCount() >= MaxFiles()) {
                    st.full = true;
                    break;
                }
                if (InsertFileEntry(Dir, rec, false, empty ? 0 : int(ext), std::string()))
                    took = true;
            }
        }
    }
    --st.depth;
    return took;
}
