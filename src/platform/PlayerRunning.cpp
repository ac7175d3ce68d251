#include "platform/PlayerRunning.h"

#include "platform/Seams.h"

bool IsPlayerRunning()
{
    return seams::processes().runningNames().contains(QStringLiteral("autorun.exe"), Qt::CaseSensitive);
}
