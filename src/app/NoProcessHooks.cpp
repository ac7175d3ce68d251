// The programs laid out for users: no test hook, no test variable read.
#include "app/ProcessHooks.h"

const ProcessHooks *processHooks()
{
    return nullptr;
}
