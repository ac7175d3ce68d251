#pragma once
// Cursor files: icon and cursor directories (".ico", ".cur") and animated
// cursors (".ani", a RIFF "ACON" file whose first frame is used). Readers
// of outside data: every length is checked and bad input yields false.
#include <QImage>
#include <QPoint>

class QByteArray;
class QCursor;
class QString;

struct CursorImage {
    QImage image;   // ARGB32
    QPoint hotSpot; // inside the image
};

// Decodes the best image of an icon or cursor directory: the entry nearest
// 32 x 32 pixels, of the deepest colour among equals. A cursor's hot spot
// is its entry's; an icon's is its centre.
bool decodeIconDirectory(const QByteArray &data, CursorImage *out);
// Decodes the first frame of an animated cursor.
bool decodeAnimatedCursor(const QByteArray &data, CursorImage *out);
// Decodes a cursor file's bytes by their content (RIFF or directory).
bool decodeCursorData(const QByteArray &data, CursorImage *out);

// Reads a cursor file as a cursor; false when it cannot be read or decoded.
bool loadCursorFile(const QString &path, QCursor *out);

// The application's table of loaded cursors by slot number.
void installCursor(int slot, const QCursor &cursor);
bool installedCursor(int slot, QCursor *out);
