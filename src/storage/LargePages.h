#pragma once

#include <QtGlobal>

// Asks that the whole 2 MB pages inside [p, p + size) be backed by large
// pages where the system offers them on request: a large buffer about to be
// written whole is then faulted in by far fewer, larger pages. Only a hint;
// the contents and the size of the buffer do not change.
void askForLargePages(void *p, qsizetype size);
