#pragma once
// Decoding of stored picture files into images for drawing. Every decoder
// checks the file's structure first, so that a cut-off or broken file gives
// a null image and false, never a crash or a half-filled picture.
#include <QImage>
#include <QSize>

struct StoredPicture;
class QByteArray;
class QString;

struct DecodedPicture {
    QImage image;       // the still picture, or a GIF's first frame; null for a metafile (drawn from its records)
    QSize size;         // the picture's size in pixels (a metafile's at 96 dots per inch)
    int frameCount = 0; // 1 for a still picture, a GIF's number of frames, 0 when there is none
};

// Decodes by the stored graphic class. An empty picture, or a graphic with no
// bytes, decodes to nothing and succeeds; a metafile is only measured here
// (its header must be there): it is drawn from its records
// (platform/Metafile.h).
bool decodePicture(const StoredPicture &picture, DecodedPicture &out, QString *error);

// The single decoders, for a whole file each.
bool decodeBitmapFile(const QByteArray &bytes, QImage &out, QString *error);
bool decodePngFile(const QByteArray &bytes, QImage &out, QString *error);
// Reads the largest image of an icon file (the first of equal ones) with
// decodeIconImage().
bool decodeIconFile(const QByteArray &bytes, QImage &out, QString *error);

// What a reader of cursors asks of an icon image beyond what a picture does.
struct IconImageRules {
    // A pixel under a set AND-mask bit whose colour is not black inverts the
    // screen below it. A picture leaves it clear; true shows it black, as
    // cursors have it.
    bool invertedAsBlack = false;
    // Refuse a palette that claims more colours than the bit depth has,
    // instead of reading the depth's own number of colours.
    bool exactPalette = false;
    // Refuse an image wider or taller than this; 0: only the picture size
    // limit applies.
    int maxSide = 0;
};
// Decodes one image of an icon or cursor directory: a PNG stream, or a
// device-independent bitmap of doubled height (1, 4, 8, 16, 24 or 32 bits)
// followed by its AND mask. A 32-bit image with any alpha uses its alpha
// and may lack the mask; every other image is opaque where the mask is
// clear and transparent where it is set.
bool decodeIconImage(const QByteArray &bytes, QImage &out, QString *error, const IconImageRules &rules = {});
// Walks the blocks of a GIF file; fails when the file ends inside a block or
// holds no image. A file that ends after a whole image without its trailer
// is accepted.
bool checkGifFile(const QByteArray &bytes, int &frames, QSize &screen, QString *error);
// The size of an enhanced metafile from its frame, or of an old one from its
// placeable header or its first window extent; an empty size when the file
// does not say.
QSize metafileSize(const QByteArray &bytes);
