#pragma once
// The player's navigation decisions, free of windows: which kind a closing
// window is, what its close leads to, which pages a "Show SubPage" start
// action chain shows, and the order of the special pages at start-up. The
// page sequence controller carries these decisions out on the windows.
#include <QLatin1String>
#include <QString>

#include <memory>
#include <vector>

struct A_CForm;

using PageRecords = std::vector<std::unique_ptr<A_CForm>>;

namespace nav {

// How the close logic sees a window.
enum class WindowKind {
    Main,    // the main page's window, named "AutoRunForm"
    Sub,     // a window whose name begins with "Sub"
    Other,   // splash, screen, agreement, security, exit and info pages
    Preview, // any page window of the designer
};

// Names are compared without regard to case.
WindowKind windowKindOf(const QString &windowName, bool designer);

// True for the action name "Show SubPage" in any case.
bool isShowSubPage(const QString &actionName);

// A splash, agreement or security window is freed once it has closed.
bool isReleasedOnClose(const QString &tabName);

// Splash and exit pages close on a key, a click, or their stay time.
bool isSplashOrExit(const QString &tabName);

// What a window's close request leads to.
enum class Then {
    Nothing,
    OpenByName,   // open the page the window's NextPageName asked for
    ReturnToMain, // show the main page again
    ExitDecision, // the main page asks the exit page whether to end
    EndProgram,   // an agreement or security page was left unaccepted
};

struct CloseFacts {
    WindowKind kind = WindowKind::Other;
    QString tabName;         // of the closing window's page
    QString nextPageName;    // the window's NextPageName
    bool nextPageExists = false;
    bool closeMainToo = false;
    bool exitConfirmed = false;
    bool isExitPageWindow = false; // the window of the project's exit page
    // An agreement page not accepted or a security page not passed.
    bool refused = false;
    bool family98 = false;
};

struct CloseDecision {
    bool close = false;   // false: the window stays open
    bool release = false; // free the window once it has closed
    Then then = Then::Nothing;
};

// The close decision by window kind. A main page whose answer depends on
// the exit page gets Then::ExitDecision with close false; closeAfterExitPage
// then gives the final answer.
CloseDecision decideClose(const CloseFacts &facts);

// The main page's exit decision once the exit page has closed: true ends
// the program, false returns to the main page. Without an exit page the
// main page simply closes.
bool closeAfterExitPage(bool hasExitPage, bool exitConfirmed, int staytime, bool clickContinue);

// The first page whose PageName equals `name` without regard to case.
A_CForm *findPageByName(const PageRecords &pages, const QString &name);
// The first page whose TabName is exactly `tabName`.
A_CForm *firstPageOfKind(const PageRecords &pages, QLatin1String tabName);

// The pages that `page`'s "Show SubPage" start action shows modally before
// `page` itself, in showing order: the chain behind the page it names,
// then that page. A page that would come a second time (the page itself
// included) ends the chain there, so a chain that leads back never loops.
std::vector<A_CForm *> startChain(const PageRecords &pages, const A_CForm &page);

// One step of the special-page sequence that the main page runs on its
// first showing.
struct SequenceStep {
    enum Kind {
        Modal,  // show the page modally
        Screen, // build the screen background, show it behind, wait for it
    };
    Kind kind = Modal;
    A_CForm *page = nullptr;
    // An agreement or security page: refusing it ends the sequence and the
    // program.
    bool gate = false;
};

// Splash (its chain, then itself), screen background (itself, then its
// chain), agreement and security (each its chain, then itself), then the
// main page's own chain. Only the first page of each kind counts.
std::vector<SequenceStep> specialPageSequence(const PageRecords &pages, const A_CForm &mainPage);

} // namespace nav
