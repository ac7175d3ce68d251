#pragma once
// Small helpers around folders that the designer's writers use.
#include <QString>

// The 1-based position of the last occurrence of `sub` in `text`, compared
// exactly; 0 when there is none or `sub` is longer than `text` (or empty).
int LastPos(const QString &sub, const QString &text);

// Makes sure that the folder `path` exists, creating missing parent folders
// first. False with `error` naming the folder that could not be made.
bool ForceFolder(const QString &path, QString *error = nullptr);
