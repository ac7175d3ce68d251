#include "platform/RuntimeParts.h"

bool prepareRuntimePart(RuntimePart, QString *)
{
    // Every part is ready where the program runs on the libraries it was
    // started with.
    return true;
}
