#pragma once
// Paths as project files store them ("\pictures\logo.bmp", "\" for the CD
// root) and names taken from data that become file names.
#include <QString>

// The native path of a stored path under `base`: backslashes become
// separators, empty and "." components are dropped. Refused (empty result):
// an empty path, a drive ("C:"), a network path ("\\server"), a NUL, and any
// ".." component, so the result always lies inside `base`. When the exact
// path does not exist, each component is matched against the entries of
// its folder without regard to case (discs made on Windows differ in case);
// components that match nothing are kept as given. Links are followed:
// a path whose real location (every link resolved) leaves the real path of
// `base`, or that runs through a dangling link, is refused as well, and
// `leavesBase` (if given) then tells that a link was the reason.
QString resolveStored(const QString &base, const QString &stored, bool *leavesBase = nullptr);

// The path `resolveStored` gives before links are looked at: what a refused
// path would have been, for telling the user.
QString resolveStoredByName(const QString &base, const QString &stored);

// True when `path`, with every link resolved, lies inside the real path of
// `base` (or is it). A path that does not exist counts by its deepest part
// that does; a dangling link on the way is outside.
bool staysInside(const QString &base, const QString &path);

// The stored form of a native path inside `root`: "\" for the root itself,
// else "\" and the components joined by backslashes. Empty when the path is
// not inside `root` (a true prefix test at a separator, case-sensitive).
QString toStored(const QString &root, const QString &native);

// A name from data that may be used as a file name: not empty, no "/", "\"
// or NUL, not "." or "..".
bool isPlainName(const QString &name);

// The text after the last backslash of a stored path (all of it without one).
QString FileNameOfPath(const QString &path);

// The folder of the running executable, without a trailing separator; empty
// before the application object exists.
QString ExeFolder();
