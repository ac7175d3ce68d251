#pragma once
// The CD-icon box on the main window's tool bar: a click on it runs the
// CD-icon command.
#include <functional>

class QWidget;

void installCdIconClick(QWidget *box, std::function<void()> onClick);
