/*
 * Fades a page window by re-arming a timer after each alpha step, and runs the start hooks of its
 * controls once it is opaque. The prepare functions load program-wide step values that the tick
 * functions read later, so they must run before the first tick. Both routes into a page, with or
 * without a fade, end in startPage, which acts only while pageStartPending is set.
 */
#include "player/Fades.h"

#include "platform/Numbers.h"
#include "player/AutoRunForm.h"
#include "player/PageSequence.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

bool family98()
{
    return appState().WindowsPlatform == QLatin1String("98");
}

} // namespace

int fadeStepValue(int percent)
{
    // 1 % gives 2.55, rounded to 3; zero and negative percentages give the same 3.
    return roundHalfEven(std::max(percent, 1) / 100.0 * 255);
}

int fadeInterval(int delay)
{
    return std::max(delay, 1);
}

void prepareFadeOut(TAutoRunForm &page)
{
    appState().FadeOutStepValue = fadeStepValue(page.PageData().FadeOutStep);
    page.Timer2->setInterval(fadeInterval(page.PageData().FadeOutDelay));
}

void prepareFadeIn(TAutoRunForm &page)
{
    const A_CForm &data = page.PageData();
    // Must be set before any startPage call below, which would otherwise return without starting
    // anything.
    page.pageStartPending = true;
    if (family98()) {
        page.setAlphaBlend(false);
        page.setAlphaBlendValue(255);
        startPage(page);
    } else if (data.FadeIn) {
        page.setAlphaBlendValue(0);
        page.setAlphaBlend(true);
        appState().FadeInStepValue = fadeStepValue(data.FadeInStep);
        page.Timer1->setInterval(fadeInterval(data.FadeInDelay));
        page.Timer1->start();
    } else {
        if (data.FadeOut) {
            page.setAlphaBlendValue(255);
            page.setAlphaBlend(true);
        }
        startPage(page);
    }
    // Video is not drawn in a translucent window.
    if (!data.FadeIn && holdsMediaPlayer(page))
        page.setAlphaBlend(false);
}

void armFadeIn(TAutoRunForm &page)
{
    // The step value is not set here; the ticks use whatever prepareFadeIn stored last.
    page.pageStartPending = true;
    if (family98()) {
        page.setAlphaBlend(false);
        return;
    }
    page.setAlphaBlendValue(0);
    page.setAlphaBlend(true);
    page.Timer1->setInterval(fadeInterval(page.PageData().FadeInDelay));
    page.Timer1->start();
}

void fadeInTick(TAutoRunForm &page)
{
    page.Timer1->stop();
    if (family98() && page.AlphaBlend()) {
        page.setAlphaBlend(false);
        page.setAlphaBlendValue(255);
    }
    const int value = page.AlphaBlendValue();
    // A step of 0 would re-arm the timer forever without reaching 255.
    const int step = std::max(appState().FadeInStepValue, 1);
    if (value >= 255) {
        if (!family98())
            page.setAlphaBlend(page.PageData().FadeOut);
        // With step 26 the value climbs to 234 in nine ticks; the tenth would give 260, so it is
        // capped at 255 and the page starts.
        startPage(page);
    } else if (value + step < 255) {
        page.setAlphaBlendValue(value + step);
        page.Timer1->start();
    } else {
        page.setAlphaBlendValue(255);
        startPage(page);
    }
}

void fadeOutTick(TAutoRunForm &page)
{
    page.Timer2->stop();
    const int value = page.AlphaBlendValue();
    if (family98() || value <= 0) {
        // Transparent: the close logic goes on with its navigation.
        page.close();
        return;
    }
    // Clamped at 0: value 20 with step 26 gives 0, not -6.
    const int next = std::max(value - std::max(appState().FadeOutStepValue, 1), 0);
    page.setAlphaBlendValue(next);
    // The close logic keeps the page open while it is still visible and
    // lets it go once the value has reached 0.
    QPointer<TAutoRunForm> guard(&page);
    // Closing may destroy the page, so the guard is checked before its timer is touched again.
    page.close();
    if (guard && next > 0)
        page.Timer2->start();
}

void startPage(TAutoRunForm &page)
{
    if (!page.pageStartPending)
        return;
    // Cleared before the hooks run, so a hook that leads back here cannot start the objects twice.
    page.pageStartPending = false;
    for (QWidget *control : pageControls(page)) {
        const PageObjectHooks *hooks = pageObjectHooksOf(*control);
        if (!hooks)
            continue;
        if (hooks->mediaPlayer)
            page.setAlphaBlend(false);
        if (hooks->start)
            hooks->start(*control, page);
    }
}

bool holdsMediaPlayer(const TAutoRunForm &page)
{
    for (QWidget *control : pageControls(page))
        if (const PageObjectHooks *hooks = pageObjectHooksOf(*control); hooks && hooks->mediaPlayer)
            return true;
    return false;
}
