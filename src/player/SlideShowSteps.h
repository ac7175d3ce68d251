#pragma once
// What a page does with its slide shows when it is shown: the stored folder
// becomes the full folder under the base folder, its pictures are listed,
// the bar enabled and, with Play on, the show started.
#include "player/PageSequence.h"

PageObjectHooks slideShowHooks();
