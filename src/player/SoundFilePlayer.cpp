#include "player/SoundFilePlayer.h"

#include "platform/MediaPlayback.h"
#include "platform/Seams.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QTimer>

namespace {

// One file at a time on the media seam.
class MediaSoundPlayer : public SoundFilePlayer {
public:
    MediaSoundPlayer() : m_playback(seams::media().create())
    {
        m_playback->onError = [this](const QString &message) { tellLater(m_path, message); };
    }
    bool isPlaying() const override { return m_playback->state() == seams::MediaState::Playing; }
    void stopAndClose() override
    {
        m_playback->stop();
        m_playback->close();
    }
    bool openAndPlay(const QString &path) override
    {
        m_path = path;
        if (!m_playback->open(path)) {
            // A missing file is the caller's to tell; one that is there
            // but cannot be played is told here, unless nothing can be
            // played on this machine.
            if (QFileInfo(path).isFile() && m_playback->canPlayFiles())
                tellLater(path, QString());
            return false;
        }
        m_playback->play();
        return true;
    }

private:
    // In an error box shown from the event loop, once the backend's signal
    // or the action that brought it has returned.
    void tellLater(const QString &path, const QString &reason)
    {
        const QString text = seams::unplayableFileText(path, reason);
        QTimer::singleShot(0, qApp, [text] {
            seams::messageBoxes().show(text, QStringLiteral("ERROR"), seams::Icon::Error, seams::Buttons::Ok);
        });
    }

    std::unique_ptr<seams::MediaPlayback> m_playback;
    QString m_path;
};

// Keeps a holder's player as a child object, so it goes with the holder.
class PlayerSlot : public QObject {
public:
    PlayerSlot(QObject *holder, std::unique_ptr<SoundFilePlayer> player)
        : QObject(holder), player(std::move(player))
    {
        setObjectName(QStringLiteral("SoundFilePlayer"));
    }
    std::unique_ptr<SoundFilePlayer> player;
};

SoundFilePlayerFactory &factory()
{
    static SoundFilePlayerFactory f;
    return f;
}

PlayerSlot *slotOf(const QObject *holder)
{
    if (!holder)
        return nullptr;
    for (QObject *child : holder->children())
        if (auto *slot = dynamic_cast<PlayerSlot *>(child))
            return slot;
    return nullptr;
}

} // namespace

std::unique_ptr<SoundFilePlayer> makeSystemSoundFilePlayer()
{
    return std::make_unique<MediaSoundPlayer>();
}

SoundFilePlayer &soundFilePlayer(QObject *holder)
{
    if (PlayerSlot *slot = slotOf(holder))
        return *slot->player;
    std::unique_ptr<SoundFilePlayer> player = factory() ? factory()() : nullptr;
    if (!player)
        player = makeSystemSoundFilePlayer();
    return *(new PlayerSlot(holder, std::move(player)))->player;
}

SoundFilePlayer *existingSoundFilePlayer(const QObject *holder)
{
    PlayerSlot *slot = slotOf(holder);
    return slot ? slot->player.get() : nullptr;
}

void setSoundFilePlayerFactory(SoundFilePlayerFactory f)
{
    factory() = std::move(f);
}
