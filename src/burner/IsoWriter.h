// Saving a planned image as an ISO file: the reader fills its queue, and once
// it is first full the writer thread appends the blocks to the file.
#pragma once

#include <QString>

class TMyCDB;

// Plans and builds the structures, starts the reader and returns at once; the
// writer starts when the queue is first full. The end arrives through
// OnWriteCd on cdb's thread: an empty text on success.
// With Build false the caller has planned and built the structures already
// (on a worker of its own, so that a large image does not hold it up).
void SaveIsoImage(TMyCDB *Cdb, const QString &FileName, bool Build = true);
// Starts a burn of the filled image onto the selected drive and returns at
// once: a worker formats a DVD-RW, plans for the disc, builds the structures,
// fills the cache and writes. False when an operation is running already.
// The end arrives through OnWriteCd on cdb's thread.
bool BurnDisc(TMyCDB *Cdb);
// Asks a running save to stop; it ends with "OPERATION ABORTED BY USER".
void AbortBurn(TMyCDB *Cdb);
// Whether a save is running (from its start to its OnWriteCd).
bool BurnRunning();
// The nice value the last writer thread ran at: the lowest this user may
// set (see ThreadPriority.h).
int LastWriterNice();
