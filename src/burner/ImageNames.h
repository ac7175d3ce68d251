// Names of the disc image: native names turned into Joliet text, and the
// one generator of 8.3 short names.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <string>

// Decodes a native name (UTF-8 bytes) into the Joliet name. Bytes that are
// not UTF-8, characters beyond the 16-bit range, control characters and
// "\*:;?" become "_"; renamed says whether any did.
QString jolietNameOf(const std::string &native, bool &renamed);

// True for a valid upper-case 8.3 name of d-characters (A-Z, 0-9, "_"):
// a base of 1 to 8, for files a "." and an extension of 0 to 3.
bool isValidShortName(const QString &name, bool isDir);

// The short name of longName among the short names already used by its
// siblings: the upper-cased name when it is a valid 8.3 name, else six legal
// characters, "~N" and up to three of the extension. Files always carry the
// dot, folders never. hints, when given, remembers per stem the last number
// taken, so that many similar names do not test every number again.
QString makeShortName(const QString &longName, bool isDir, const QSet<QString> &used,
                      QHash<QString, int> *hints = nullptr);

// Key by which listings are sorted: the upper-cased UTF-16 name.
QString listingSortKey(const QString &name);
