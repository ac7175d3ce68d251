// The identifiers and lengths of directory records, shared by the plan and
// the writer of the structures.
#pragma once

#include <QByteArray>
#include <QString>

struct TFEntry;

namespace isorec {
QByteArray isoBytes(const QString &s);
QByteArray isoIdentifier(const TFEntry *e);   // IsoName, ";1" for files
int isoRecordLength(const TFEntry *e);
QString jolietIdentifier(const TFEntry *e);   // JolietName, ";1" where it fits
int jolietRecordLength(const TFEntry *e);
} // namespace isorec
