// Menuloom: the designer under the name "Menuloom.exe", the player under
// "autorun.exe"; under any other name it ends at once, before any display
// is touched.
#include "app/MainStack.h"
#include "app/Roles.h"
#include "app/StarterNotice.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    takeStarterSocket();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Started by a disc's starter, the player takes its name from the
    // starter's file.
    const char *starter = std::getenv("MENULOOM_STARTED_AS");
    const StartupPlan plan =
        planStartup(QString::fromLocal8Bit(starter && starter[0] == '/' ? starter : argv[0]), arguments);
    if (plan.role == AppRole::None)
        return 0;
    // Before anything is made: this may start the program again in place.
    // The designer's pages carry ten widgets an object (frame and grips);
    // the player's one, which its usual stack holds many times over, so its
    // start is left as it is.
    if (plan.role == AppRole::Designer)
        ensureMainStack(argv);
    return runRole(plan, argc, argv);
}
