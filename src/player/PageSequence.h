#pragma once
// The player's page sequence: what a page window does each time it is
// shown, closed, given a key or when its stay time ends; the special pages
// the main page runs on its first showing; opening pages by name and
// returning to the main page. The decisions come from the navigator
// (Navigator.h); this controller carries them out on the windows.
//
// Work that belongs to other parts of the player reaches the sequence
// through the small interfaces below: the page builder, the action
// executor and one entry per object kind.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QObject;
class QWidget;
class TAutoRunForm;

// Builds page windows on demand.
class PlayerPages {
public:
    virtual ~PlayerPages() = default;
    // The window of the page whose PageName is exactly `pageName`, built
    // from its stored objects when the page has no window yet or its
    // window was destroyed (a released splash, agreement or security page
    // is built again). Afterwards the page record's PageForm is the
    // window. Null when there is no such page or it cannot be built.
    virtual TAutoRunForm *OpenPlayerPage(const QString &pageName) = 0;
};

// What the action executor does for the sequence; an empty entry does
// nothing.
struct PageActionHooks {
    // At every showing: the object events (click, enter, leave, press,
    // release) and the background click.
    std::function<void(TAutoRunForm &page)> wireObjects;
    // At every showing, before the start action: wrong answers counted
    // against an edit object's retry limit start again.
    std::function<void(TAutoRunForm &page)> resetRetryCounts;
    // The page's start action, run as a start action (a "Show SubPage"
    // start action does nothing there; the sequence carries it out).
    std::function<void(TAutoRunForm &page, const QString &action, const QString &files,
                       const QString &parameter, bool closeAfter)>
        runStartAction;
    // On closing: the window's two hidden sound players stop.
    std::function<void(TAutoRunForm &page)> stopPagePlayers;
};

// What a page does with an object of one kind. Found by the object's kind
// code (a class registered with steps of its own comes first); kinds
// without an entry get the cursor rule only.
struct PageObjectHooks {
    // At every showing, after events and cursor: open media, load slides,
    // start clips.
    std::function<void(QWidget &object, TAutoRunForm &page)> prepare;
    // When the page has faded in (or at once without a fade): browsers
    // navigate, GIFs run.
    std::function<void(QWidget &object, TAutoRunForm &page)> start;
    // When the page is asked to close: players pause, GIFs and clips stop.
    std::function<void(QWidget &object, TAutoRunForm &page)> stop;
    // Which stored value gives the hand cursor when the object has no
    // cursor file: its click action not "None", its file not "None", or
    // never (and no cursor file either).
    enum class Cursor { ClickAction, Files, None };
    Cursor cursor = Cursor::ClickAction;
    // A page that holds a media player closes without fading out and
    // shows without alpha blending once started.
    bool mediaPlayer = false;
};

// Registers (or replaces) the steps of a kind (okMediaPlayer, ...), or of
// the class named `className` and the classes derived from it. Pictures
// are registered already.
void setPageObjectHooks(int kindCode, const PageObjectHooks &hooks);
void setPageObjectHooks(const QByteArray &className, const PageObjectHooks &hooks);
const PageObjectHooks *pageObjectHooksOf(const QObject &object);

// The collaborators of the sequence; tests install fakes.
struct SequenceEnvironment {
    PlayerPages *pages = nullptr; // null: only pages with a window can show
    PageActionHooks actions;
    // Ends the program with an exit code. Empty: leave the event loop
    // (also when it has not started yet).
    std::function<void(int code)> quit;
    // Waits about `milliseconds` while handling events. Empty: the page
    // window's WaitWithMessages.
    std::function<void(TAutoRunForm &window, unsigned milliseconds)> wait;
    // A stored file value ("\cursors\hand.cur") below the base folder as a
    // native path, or empty when it leads outside or is unusable. Empty
    // function: stored files are not used.
    std::function<QString(const QString &base, const QString &stored)> resolveFile;
};

SequenceEnvironment &sequenceEnvironment();
// Back to an empty environment with no quit requested and no main window
// known; for tests.
void resetSequenceEnvironment();

// Ends the program (through SequenceEnvironment::quit) and remembers that
// it was asked for.
void requestQuit(int code);
bool quitRequested();

// What a page's modal showing returns: its window's "modalResult"
// property, set when it closes. 0: the window went without closing.
enum class PageOutcome : int {
    None = 0,
    Closed = 1,
    ExitConfirmed = 2, // the exit page's "OK"
    Terminated = 3,    // an agreement or security page left unaccepted
};

// The page's direct child widgets, in control order.
QList<QWidget *> pageControls(const TAutoRunForm &page);

namespace sequence {

// The main page's window: the window of the page "MainPage", else the
// window named "AutoRunForm" shown last. Null before either exists.
TAutoRunForm *mainWindow();

// Shows the page named `pageName` (any case) modeless, built on demand,
// fading in when it has FadeIn. Null when no page has that name.
TAutoRunForm *openByName(const QString &pageName);

// Brings the main page back: fading in when it has FadeIn, its shadow
// timer running when it has a shadow.
void returnToMainPage();

// Shows `window` modally, centred on the desktop, through the dialog seam.
PageOutcome runModal(TAutoRunForm &window);

} // namespace sequence
