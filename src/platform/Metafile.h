#pragma once
// Enhanced metafiles (EMF) and old Windows metafiles (WMF, with or without
// the placeable header) played on a QPainter. The records that menus use
// are drawn; any other record is skipped. Every record's sizes and counts
// are checked against the record and the file, so a broken file draws what
// comes before the fault and never reads past its bytes.
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace metafile {

enum class Format { None, Enhanced, Windows };

// The kind of metafile the bytes begin with; None for anything else.
Format formatOf(const QByteArray &bytes);

// The picture's own size in pixels at 96 dots per inch: an enhanced
// metafile's frame, an old one's placeable box or, without that header,
// the window extent its records set first. Empty when the file does not say.
QSize naturalSize(const QByteArray &bytes);

// Plays the metafile so that its frame fills `target`, in the painter's
// current coordinates; what the painter clips stays clipped. False when the
// bytes are no metafile (nothing is drawn then).
bool play(const QByteArray &bytes, QPainter &painter, const QRectF &target);

// The metafile drawn into a transparent image of `size`; a null image for
// an empty size or bytes that are no metafile.
QImage render(const QByteArray &bytes, QSize size);

} // namespace metafile
