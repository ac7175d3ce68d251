/*
 * Converts pictures between memory and their stored blob, and picks the graphic class for a file
 * about to be stored. Both directions of the conversion look the class name up in one table, which
 * tells whether a byte count precedes the file and whether that count covers itself, so writer and
 * reader share one layout. The reader checks a length before it touches the bytes behind it. The
 * class choice stands apart from this: the extension only admits a file, and the leading bytes
 * name the class.
 */
#include "storage/PictureData.h"

#include <QFileInfo>
#include <QtEndian>

#include <limits>

namespace {

// How the file's length is stored in front of it. For a file of 100 bytes Plain stores 100,
// SelfIncluding stores 104, and None stores no count, so that the file runs to the end of the
// blob.
enum class CountKind { None, Plain, SelfIncluding };

struct ClassInfo {
    const char *name;
    CountKind count;
};

// A class missing from this table can be neither written nor read: toData gives an empty array for
// it and fromData fails.
constexpr ClassInfo kClasses[] = {
    {GraphicClasses::TBitmap, CountKind::Plain},    {GraphicClasses::TJPEGImage, CountKind::Plain},
    {GraphicClasses::TMetafile, CountKind::SelfIncluding}, {GraphicClasses::TIcon, CountKind::None},
    {GraphicClasses::TGIFImage, CountKind::None},   {GraphicClasses::TPNGObject, CountKind::None},
};

// The result points into the static table, so it stays valid; null means that no name matches
// exactly, case included.
const ClassInfo *findClass(QByteArrayView name)
{
    for (const auto &c : kClasses)
        if (name == QByteArrayView(c.name))
            return &c;
    return nullptr;
}

// The fixed false lets a caller report and leave in one statement; a null `error` just drops the
// message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The caller must make sure that two bytes exist at `at`; nothing is checked here. The address
// need not be aligned.
quint16 le16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 le32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// The bytes of `data` from `at` on, `length` of them. A picture's file is
// nearly all of its blob and usually runs to its end: then the result
// shares the blob's buffer instead of copying it (a large bitmap is not
// held twice). A shared array that starts inside its buffer is what an
// array becomes when its front is erased; it stays terminated by the
// blob's own terminator, and detaches as usual when written to.
QByteArray slice(const QByteArray &data, qsizetype at, qsizetype length)
{
    // Only a range that reaches the end can share, because the tail keeps the blob's end and
    // terminator. A null array has no buffer to point into and goes through mid().
    if (at + length != data.size() || data.isNull())
        return data.mid(at, length);
    QByteArray tail = data;
    // A TIcon blob of 100 bytes has its file at 6: the pointer moves on by 6 and the size falls to
    // 94.
    QByteArray::DataPointer &d = tail.data_ptr();
    d.ptr += at;
    d.size -= at;
    return tail;
}

} // namespace

bool isGraphicClass(const QString &name)
{
    return findClass(name.toLatin1()) != nullptr;
}

QByteArray StoredPicture::toData() const
{
    // Any fileBytes held without a class are dropped here; fromData turns the zero byte back into
    // an empty StoredPicture.
    if (graphicClass.isEmpty())
        return QByteArray(1, '\0');
    const QByteArray name = graphicClass.toLatin1();
    const ClassInfo *info = findClass(name);
    if (!info)
        return {};
    // A self-including count needs room for its own four bytes, so the largest TMetafile file is
    // 2147483643 bytes and the largest TBitmap file 2147483647.
    const qsizetype countSize = info->count == CountKind::SelfIncluding ? 4 : 0;
    if (info->count != CountKind::None
        && fileBytes.size() > std::numeric_limits<qint32>::max() - countSize)
        return {};

    QByteArray out;
    out.reserve(1 + name.size() + 4 + fileBytes.size());
    // The length fits one byte, since the name was found in the table and the longest there has
    // ten characters.
    out.append(char(name.size()));
    out.append(name);
    if (info->count != CountKind::None) {
        char count[4];
        qToLittleEndian<quint32>(quint32(fileBytes.size() + countSize), count);
        out.append(count, 4);
    }
    out.append(fileBytes);
    return out;
}

bool StoredPicture::fromData(const QByteArray &data, StoredPicture &out, QString *error)
{
    if (data.isEmpty())
        return fail(error, QStringLiteral("The picture data is empty."));
    // Without the cast a length byte above 127 could come out negative and slip past the limit
    // below.
    const int nameLength = quint8(data[0]);
    if (nameLength == 0) {
        out = StoredPicture{};
        return true;
    }
    if (nameLength > GraphicClasses::MaxNameLength)
        return fail(error, QStringLiteral("The picture class name is %1 characters long; at most %2 are allowed.")
                               .arg(nameLength)
                               .arg(GraphicClasses::MaxNameLength));
    if (data.size() < 1 + nameLength)
        return fail(error, QStringLiteral("The picture data ends inside the class name."));
    const QByteArray name = data.mid(1, nameLength);
    const ClassInfo *info = findClass(name);
    if (!info)
        return fail(error, QStringLiteral("Unknown picture class \"%1\".").arg(QString::fromLatin1(name)));

    // The first byte after the name: 8 for TBitmap, whose name takes bytes 1 to 7.
    qsizetype at = 1 + nameLength;
    QByteArray bytes;
    if (info->count == CountKind::None) {
        bytes = slice(data, at, data.size() - at);
    } else {
        if (data.size() - at < 4)
            return fail(error, QStringLiteral("The %1 data ends before its byte count.").arg(QString::fromLatin1(name)));
        // Read as signed, so a count of four FF bytes is -1 and is refused, not taken for nearly 4
        // GiB.
        const qint32 count = qint32(le32(data, at));
        at += 4;
        if (count < 0)
            return fail(error, QStringLiteral("The %1 byte count %2 is negative.").arg(QString::fromLatin1(name)).arg(count));
        qsizetype payload = count;
        if (info->count == CountKind::SelfIncluding) {
            if (count < 4)
                return fail(error, QStringLiteral("The %1 byte count %2 is smaller than the count itself.")
                                       .arg(QString::fromLatin1(name))
                                       .arg(count));
            // A count of 104 leaves 100 bytes of file; a count of exactly 4 is accepted and gives
            // an empty file.
            payload -= 4;
        }
        if (payload > data.size() - at)
            return fail(error, QStringLiteral("The %1 byte count %2 runs past the end of the data.")
                                   .arg(QString::fromLatin1(name))
                                   .arg(count));
        bytes = slice(data, at, payload);
    }
    out.graphicClass = QString::fromLatin1(name);
    out.fileBytes = bytes;
    return true;
}

QString graphicClassFromMagic(const QByteArray &bytes)
{
    if (bytes.startsWith("BM"))
        return QString::fromLatin1(GraphicClasses::TBitmap);
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QString::fromLatin1(GraphicClasses::TJPEGImage);
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QString::fromLatin1(GraphicClasses::TGIFImage);
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QString::fromLatin1(GraphicClasses::TPNGObject);
    // The length is given because the pattern begins with a zero byte, which would end a C string
    // at once.
    if (bytes.startsWith(QByteArrayView("\0\0\1\0", 4)))
        return QString::fromLatin1(GraphicClasses::TIcon);
    // Enhanced metafile: a header record (type 1) with the " EMF" signature.
    if (bytes.size() >= 44 && le32(bytes, 0) == 1 && le32(bytes, 40) == 0x464D4520)
        return QString::fromLatin1(GraphicClasses::TMetafile);
    // Old metafile, with the placeable header or with the plain one (memory
    // or disk type, nine words of header, version 1 or 3).
    if (bytes.size() >= 4 && le32(bytes, 0) == 0x9AC6CDD7)
        return QString::fromLatin1(GraphicClasses::TMetafile);
    if (bytes.size() >= 6) {
        const quint16 type = le16(bytes, 0), headerWords = le16(bytes, 2), version = le16(bytes, 4);
        if ((type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300))
            return QString::fromLatin1(GraphicClasses::TMetafile);
    }
    return {};
}

QString graphicClassFromExtension(const QString &fileName)
{
    // Only the part after the last dot counts: "photo.old.JPG" gives "jpg".
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return QString::fromLatin1(GraphicClasses::TBitmap);
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return QString::fromLatin1(GraphicClasses::TJPEGImage);
    if (ext == QLatin1String("gif"))
        return QString::fromLatin1(GraphicClasses::TGIFImage);
    if (ext == QLatin1String("png"))
        return QString::fromLatin1(GraphicClasses::TPNGObject);
    if (ext == QLatin1String("ico"))
        return QString::fromLatin1(GraphicClasses::TIcon);
    if (ext == QLatin1String("emf") || ext == QLatin1String("wmf"))
        return QString::fromLatin1(GraphicClasses::TMetafile);
    return {};
}

bool graphicClassForFile(const QString &fileName, const QByteArray &bytes, QString &graphicClass,
                         QString *error)
{
    if (graphicClassFromExtension(fileName).isEmpty())
        return fail(error, QStringLiteral("Unknown picture file extension (.%1).").arg(QFileInfo(fileName).suffix()));
    const QString byMagic = graphicClassFromMagic(bytes);
    if (byMagic.isEmpty())
        return fail(error, QStringLiteral("The file \"%1\" is not a picture of a known form.").arg(fileName));
    graphicClass = byMagic;
    return true;
}
