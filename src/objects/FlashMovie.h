#pragma once
// The bytes of a Flash movie on their way to the emulator: the check that a
// file is a movie at all, and the loop switch, which the emulator does not
// have: a movie that is not to loop gets a stop action in the last frame of
// its main timeline, so that it stands on that frame as a movie played
// without looping does.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A movie begins "FWS" (uncompressed), "CWS" (zlib) or "ZWS" (LZMA).
bool isFlashMovie(QByteArrayView bytes);

// The largest movie file the player reads.
inline constexpr qint64 MaxFlashMovieSize = qint64(256) << 20;

// The file at `path` when it is a Flash movie; a null array with the reason
// in `why` when the path is empty (a stored path that was refused), the file
// is missing or unreadable, too large, or no Flash movie.
QByteArray readFlashMovie(const QString &path, QString *why);

// The movie as the emulator is to play it. With `loop` the bytes are kept.
// Without it, a movie whose tags can be read (uncompressed, or zlib, which
// is then handed on uncompressed) and whose scripts are of the first
// generation gets a stop action before the last frame's end; any other
// movie (LZMA, the newer script machine, a damaged file) is kept as it is.
QByteArray movieForPlaying(const QByteArray &movie, bool loop);
