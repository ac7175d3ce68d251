// Menuloom: the designer under the name "Menuloom.exe", the player under
// "autorun.exe"; under any other name it ends at once, before any display
// is touched.
#include "app/MainStack.h"
#include "app/Roles.h"

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartupPlan plan = planStartup(QString::fromLocal8Bit(argv[0]), arguments);
    if (plan.role == AppRole::None)
        return 0;
    // Before anything is made: this may start the program again in place.
    ensureMainStack(argv);
    return runRole(plan, argc, argv);
}
