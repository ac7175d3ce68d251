#pragma once
// The designer's own icon: a disc with a menu on it, drawn in code at the
// sizes a window system asks for. The main window, its pages and the
// information windows show it.
#include <QIcon>

QIcon designerIcon();
