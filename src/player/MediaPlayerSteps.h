#pragma once
// What a page window does with its media players: prepares each one when
// the page is shown, pauses it when the page closes, and marks the page as
// one that neither blends nor fades out.
#include "player/PageSequence.h"

PageObjectHooks mediaPlayerHooks();
