#include "player/SoundFilePlayer.h"

#include "platform/MediaBackend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

namespace {

class MediaSoundPlayer : public SoundFilePlayer {
public:
    bool isPlaying() const override
    {
        return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
    }
    void stopAndClose() override
    {
        if (!m_player)
            return;
        m_player->stop();
        m_player->setSource(QUrl());
    }
    bool openAndPlay(const QString &path) override
    {
        // A backend that cannot be made would take the program down with
        // it: the sound is left out instead.
        if (!mediaBackendUsable())
            return false;
        if (!m_player) {
            m_player = std::make_unique<QMediaPlayer>();
            m_output = std::make_unique<QAudioOutput>();
            m_player->setAudioOutput(m_output.get());
        }
        m_player->stop();
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
        return m_player->error() == QMediaPlayer::NoError;
    }

private:
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player; // goes before its output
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
