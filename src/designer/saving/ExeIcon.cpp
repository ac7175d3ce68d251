#include "designer/saving/ExeIcon.h"

#include <QFile>
#include <QtEndian>

namespace {
constexpr int kHeaderSize = 6;
constexpr int kEntrySize = 16;
constexpr int kMaxEntries = 16;

// The order of widths each slot prefers, slots 1 to 4; slots 5 to 8 repeat
// them.
constexpr int kSlotOrder[4][4] = {
    {48, 32, 24, 16},
    {32, 24, 16, 48},
    {24, 32, 16, 48},
    {16, 32, 24, 48},
};

std::optional<QByteArray> *widthSlot(IconSelection &s, int width)
{
    switch (width) {
    case 48: return &s.byWidth48;
    case 32: return &s.byWidth32;
    case 24: return &s.byWidth24;
    case 16: return &s.byWidth16;
    default: return nullptr;
    }
}
} // namespace

IconSelection selectIconImages(const QByteArray &iconFile)
{
    IconSelection s;
    if (iconFile.size() < kHeaderSize)
        return s;
    const auto *bytes = reinterpret_cast<const uchar *>(iconFile.constData());
    const qint64 fileSize = iconFile.size();
    const int count = qMin<int>(qFromLittleEndian<quint16>(bytes + 4), kMaxEntries);
    for (int i = 0; i < count; ++i) {
        const qint64 at = kHeaderSize + qint64(i) * kEntrySize;
        if (at + kEntrySize > fileSize)
            break; // the directory itself runs past the end
        const int width = bytes[at];
        std::optional<QByteArray> *slot = widthSlot(s, width);
        if (!slot)
            continue;
        const quint32 size = qFromLittleEndian<quint32>(bytes + at + 8);
        const quint32 offset = qFromLittleEndian<quint32>(bytes + at + 12);
        if (size == 0 || qint64(offset) > fileSize || qint64(size) > fileSize - qint64(offset))
            continue;
        *slot = iconFile.mid(offset, size);
    }
    for (int id = 0; id < 8; ++id) {
        for (int width : kSlotOrder[id % 4]) {
            if (const std::optional<QByteArray> *w = widthSlot(s, width); w && *w) {
                s.images[id] = **w;
                break;
            }
        }
    }
    return s;
}

bool PlayerIconWriter::isElf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(4) == QByteArray("\x7f" "ELF", 4);
}

bool PlayerIconWriter::begin(const QString &exePath)
{
    // An ELF player has no resource section to update, and anything added
    // to the file would end up after the single executable's trailer. No
    // other executable form is written by this program either.
    // No other executable form is written by this program either, so every
    // file is refused and left byte for byte as it was.
    Q_UNUSED(exePath);
    return false;
}

bool ReplaceExeIcons(const QString &iconPath, const QString &exePath, ExeIconWriter *writer)
{
    QFile icon(iconPath);
    if (!icon.open(QIODevice::ReadOnly))
        return false;
    const IconSelection s = selectIconImages(icon.readAll());
    icon.close();
    PlayerIconWriter own;
    ExeIconWriter &w = writer ? *writer : own;
    if (!w.begin(exePath))
        return false;
    for (int id = 0; id < 8; ++id)
        if (s.images[id])
            w.updateIcon(id + 1, *s.images[id]);
    return w.commit();
}
