#pragma once
// Fade-in and fade-out of page windows: the window's alpha value moves in
// steps driven by its Timer1 (in) and Timer2 (out). The step values are
// program-wide (appState().FadeInStepValue / FadeOutStepValue), set by the
// page shown last. The end of a fade-in starts the page: its browsers
// navigate, its media players switch alpha blending off and its GIFs run.
class TAutoRunForm;

// The alpha change per tick for a step in percent of full opacity, taken
// to the nearest integer with halves to even (10 % gives 26). Steps below
// 1 % count as 1 %, so every fade ends.
int fadeStepValue(int percent);

// The timer interval for a fade delay in milliseconds; a delay of 0 or
// less runs the timer at 1 ms.
int fadeInterval(int delay);

// When the page is shown, with FadeOut: the fade-out step and interval.
void prepareFadeOut(TAutoRunForm &page);

// When the page is shown: with FadeIn it starts transparent and fades in;
// without, it is started at once (opaque, alpha blending kept on for a
// later fade-out).
void prepareFadeIn(TAutoRunForm &page);

// A page opened or shown again by the close logic: transparent, alpha
// blending on and Timer1 running at the page's FadeInDelay. Its start
// follows the end of the fade.
void armFadeIn(TAutoRunForm &page);

// One tick of Timer1 and of Timer2.
void fadeInTick(TAutoRunForm &page);
void fadeOutTick(TAutoRunForm &page);

// Starts the page's objects once per fade-in (or per showing without one);
// a second call before the next fade-in does nothing.
void startPage(TAutoRunForm &page);

// True when one of the page's objects is a media player.
bool holdsMediaPlayer(const TAutoRunForm &page);
