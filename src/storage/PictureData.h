#pragma once
// The stored form of a picture: the binary value of a `Data` sub-property
// (`Picture.Data`, `GraphicComment.Data`, ...), and the choice of graphic
// class for a picture file that the author loads.
#include <QByteArray>
#include <QString>

// The graphic classes a stored picture may name, exactly as they are stored.
namespace GraphicClasses {
inline constexpr char TBitmap[] = "TBitmap";
inline constexpr char TJPEGImage[] = "TJPEGImage";
inline constexpr char TMetafile[] = "TMetafile";
inline constexpr char TIcon[] = "TIcon";
inline constexpr char TGIFImage[] = "TGIFImage";
inline constexpr char TPNGObject[] = "TPNGObject";
// Longest class name the length byte may announce.
inline constexpr int MaxNameLength = 63;
} // namespace GraphicClasses

// A picture as it is stored: the class of its graphic and the graphic's own
// file (a bitmap file with its file header, a JPEG, GIF, PNG or icon file, an
// enhanced or old metafile). An empty class name is "no picture".
struct StoredPicture {
    QString graphicClass;
    QByteArray fileBytes;

    bool isEmpty() const { return graphicClass.isEmpty(); }
    bool operator==(const StoredPicture &) const = default;

    // The `Data` blob: one length byte and the class name (a single zero byte
    // for no picture), then for TBitmap and TJPEGImage a 32-bit little-endian
    // byte count and the file, for TMetafile a count that includes its own
    // four bytes and the file, for TIcon, TGIFImage and TPNGObject the file
    // alone. Gives an empty array when the class is not one of the six or the
    // file is too large for a 32-bit count: such a picture cannot be stored.
    QByteArray toData() const;

    // Reads a `Data` blob. Fails, leaving `out` alone, when the blob is empty,
    // the name is longer than 63 characters or runs past the end, the class
    // is unknown (names are compared exactly), or a count is negative, runs
    // past the end or (for a metafile) is smaller than its own four bytes.
    // Bytes after a counted payload are not part of the picture and are
    // ignored, so a blob with such a tail reads but writes back without it.
    static bool fromData(const QByteArray &data, StoredPicture &out, QString *error);
};

// True for the six class names above.
bool isGraphicClass(const QString &name);

// The graphic class that a file's first bytes announce, or an empty string.
QString graphicClassFromMagic(const QByteArray &bytes);

// The graphic class that a file name's extension selects (".bmp", ".jpg",
// ".jpeg", ".gif", ".png", ".ico", ".emf", ".wmf", in any case), or an empty
// string.
QString graphicClassFromExtension(const QString &fileName);

// The graphic class for a picture file the author loads. The extension must
// be one of the picture extensions; the bytes decide the class, so that a
// ".jpg" that is really a PNG is stored as the PNG it is. Fails when the
// extension is unknown or the bytes are of no picture form.
bool graphicClassForFile(const QString &fileName, const QByteArray &bytes, QString &graphicClass,
                         QString *error);
