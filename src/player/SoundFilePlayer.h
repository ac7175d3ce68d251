#pragma once
// The hidden sound players of a page window (Auto1 for clicks and link
// orders, Auto2 for start actions): each plays one sound or media file at a
// time. The player behind a holder object is made when it is first needed;
// tests install a factory of fakes.
#include <QString>

#include <functional>
#include <memory>

class QObject;

class SoundFilePlayer {
public:
    virtual ~SoundFilePlayer() = default;
    virtual bool isPlaying() const = 0;
    // Stops and closes the file.
    virtual void stopAndClose() = 0;
    // Opens the file and plays it from its start. False when it cannot be
    // played; the system's player also when no media backend can be made.
    virtual bool openAndPlay(const QString &path) = 0;
};

// A player on the media seam (seams::media()), its playback made at once.
std::unique_ptr<SoundFilePlayer> makeSystemSoundFilePlayer();

// The player that `holder` owns, made by the factory on first use.
SoundFilePlayer &soundFilePlayer(QObject *holder);
// The player that `holder` owns, or null when none was made yet.
SoundFilePlayer *existingSoundFilePlayer(const QObject *holder);

using SoundFilePlayerFactory = std::function<std::unique_ptr<SoundFilePlayer>()>;
// Null: players on the media seam (seams::media()).
void setSoundFilePlayerFactory(SoundFilePlayerFactory factory);
