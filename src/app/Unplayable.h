#pragma once
// What the player says instead of showing a bare window when the folder it
// was started from holds nothing it can play.
#include "storage/CdRootProject.h"

#include <QString>

// Why the folder `folder`, whose project was looked for as `found`, holds no
// menu to play; `self` is the running file. Empty when there is a project to
// read: a project folder, or a running file that carries its pack's trailer
// (the readers judge those and say what is wrong with them).
QString unplayableReason(const QString &folder, const CdRootProject &found, const QString &self);

// The same after the project has read: a project without pages has no menu.
QString pagelessReason();
