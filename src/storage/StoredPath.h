#pragma once
// Stored paths as project files keep them ("\pictures\logo.bmp", "\" for
// the CD root), turned into native paths below a base folder.
#include <QString>

// The native path of a stored path under `base`: backslashes become
// separators, empty and "." components are dropped. Refused (empty result):
// an empty path, a drive ("C:"), a network path ("\\server"), a NUL and any
// ".." component, so the result always lies inside `base`. When the exact
// path does not exist, each component is matched against the entries of its
// folder without regard to case (discs made on Windows differ in case);
// components that match nothing are kept as given.
QString resolveStored(const QString &base, const QString &stored);
