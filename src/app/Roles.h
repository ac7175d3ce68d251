#pragma once
#include "app/Startup.h"

// Runs the chosen role to its end and returns the exit code. Creates the
// QApplication; `plan.role` must not be None.
int runRole(const StartupPlan &plan, int &argc, char **argv);

// The folder of the running program: the folder of argv[0] when it names
// one, else the folder of the running executable.
QString runningFolder(const QString &program);
