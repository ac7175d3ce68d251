#include "player/MediaPlayerSteps.h"

#include "objects/MyMediaPlayer.h"
#include "player/AutoRunForm.h"
#include "storage/StoredPath.h"

#include <QFileInfo>

namespace {

// At each showing: the file below the base folder is opened (and played
// with VeriDede), the video gets the display above the bar, the buttons
// and the position bar follow; the caption goes in every case.
void prepareMediaPlayer(QWidget &object, TAutoRunForm &page)
{
    auto *player = qobject_cast<TMyMediaPlayer *>(&object);
    if (!player)
        return;
    player->ApplyCursor();
    const QString path = player->Files().isEmpty() ? QString() : resolveStored(page.BaseFolder(), player->Files());
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        player->SetFileName(path);
        player->setEnabled(true);
        // A file the backend refuses is not played, and its buttons stay
        // off: there is nothing they could do. The user is told.
        const bool opened = player->OpenMedia();
        if (!opened && player->playback().canPlayFiles())
            player->TellUnplayable(QString());
        if (opened && player->VeriDede())
            player->Play();
        const int barHeight = player->VisibleM() ? 20 : 0;
        player->SetDisplayRect(QRect(0, 0, player->width(), player->height() - barHeight));
        if (opened)
            player->UpdateControl();
        player->SetVisibleTV(player->VisibleM());
    } else {
        player->SetVisibleTV(false);
    }
    player->SetVisibleL(false);
    player->SetTrackBarW(player->width() - 120);
}

void pauseMediaPlayer(QWidget &object, TAutoRunForm &)
{
    if (auto *player = qobject_cast<TMyMediaPlayer *>(&object); player && player->IsPlaying())
        player->Pause();
}

} // namespace

PageObjectHooks mediaPlayerHooks()
{
    PageObjectHooks hooks;
    hooks.prepare = prepareMediaPlayer;
    hooks.stop = pauseMediaPlayer;
    hooks.mediaPlayer = true;
    return hooks;
}
