#pragma once
// Stored fonts as Qt fonts. The faces that stored fonts name (Arial, MS Sans
// Serif, Impact, ...) are mapped to installed metric-compatible faces, and
// heights are taken at 96 dots per inch, whatever the screen's resolution.
#include "storage/Types.h"

#include <QFont>

#include <future>
#include <thread>

// Registers the face substitutions once; safe to call again.
void installFontSubstitutes();
// Fills the application's font database on a thread of its own: reading
// the system's font configuration and its list of faces is a good part of
// a start, and the first text a window paints would otherwise wait for it.
// Made before the application object, it reads the configuration while
// that object connects to the display; fill() (once the application object
// exists) waits for that reading, so that nothing reads it twice, and has
// the same thread fill the database from it. The database is safe to use
// from any thread: a paint that comes first waits for the filling under its
// lock. wait(), before the application object goes, waits for the thread.
class FontDatabaseFilling {
public:
    FontDatabaseFilling();
    ~FontDatabaseFilling();
    FontDatabaseFilling(const FontDatabaseFilling &) = delete;
    FontDatabaseFilling &operator=(const FontDatabaseFilling &) = delete;

    void fill();
    void wait();

private:
    std::promise<void> m_configRead;
    std::future<void> m_configReadDone = m_configRead.get_future();
    std::promise<bool> m_applicationMade;
    bool m_told = false;
    std::thread m_thread;
};
// Where the player's runtime keeps the faces that stand in for the stored
// ones, named after their family without blanks and their style
// ("LiberationSans-BoldItalic.ttf"). The faces are not scanned at start:
// each is taken into the font database the first time a font asks for its
// family and style and the machine has no face of its own for them, so
// that a player started from a disc reads only the faces its texts use.
void useRuntimeFonts(const QString &folder);
// Takes in the runtime's face for `name` (a stored face or one of its
// substitutes) in that weight and slant, if the machine lacks one.
void loadRuntimeFace(const QString &name, bool bold, bool italic);
QFont toQFont(const TFontValue &font);
