#pragma once
// The seams to the desktop: every message box, modal dialog, program start,
// document opening, sound, process listing, clock reading and screen query
// goes through one of these small interfaces. The program installs the Qt
// implementations at start; tests install recording fakes of their own
// (tests/support).
#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

namespace seams {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// The text and title of a message box as the program's boxes show them: a
// box given no title takes the application's.
void prepareMessageBox(QMessageBox &box, const QString &text, const QString &caption);

// Puts the program's shown windows onto the screen with their pictures,
// for a box to stand over them (a window to leave out may be named): a
// window the window system has been asked to show but has not shown yet is
// waited for, a few seconds at most, while events other than the user's
// input are handled, and whatever waits to be painted is painted and handed
// to the window system. A window whose showing has not reached the window
// system (its own show handler is running) is left as it is. Every message
// box of the Qt implementation does this first.
void paintShownWindows(const QWidget *except = nullptr);

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual Answer show(const QString &text, const QString &caption, Icon icon, Buttons buttons,
                        QWidget *parent = nullptr) = 0;
    // The same with the button that Enter presses named; a box that knows
    // no default button answers as show does.
    virtual Answer showWithDefault(const QString &text, const QString &caption, Icon icon,
                                   Buttons buttons, Answer defaultButton, QWidget *parent = nullptr)
    {
        (void)defaultButton;
        return show(text, caption, icon, buttons, parent);
    }
};

// Runs one of our own dialogs modally and returns its result code (the
// QDialog result, or whatever the dialog's own loop returns). `name`
// identifies the dialog to a test script.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int run(QWidget *dialog, const QString &name) = 0;
};

// The boxes of the desktop's shell when it cannot do what it was asked:
// they name the file or address and what is missing (caption "ERROR").
namespace shelltext {
inline const char *const NoOpener =
    "\"%1\" cannot be opened: this computer has no program that opens files and addresses "
    "for the desktop (xdg-open is not installed).";
inline const char *const NoHandler =
    "\"%1\" cannot be opened: no program on this computer is set up to open it.";
inline const char *const NoPrinting =
    "\"%1\" cannot be printed: this computer has no print command (lp is not installed).";
inline const char *const PrintFailed = "\"%1\" cannot be printed: %2";
inline const char *const NotStarted = "\"%1\" cannot be started: %2";
inline const char *const Caption = "ERROR";
} // namespace shelltext

class Shell {
public:
    virtual ~Shell() = default;
    // Opens a document, a folder or a URL with the desktop's handler. The
    // desktop's shell tells the user itself, with a box of shelltext, when
    // the desktop has no opener or no program for it (the opener answers
    // that only after it ran, so the box may come a moment later); false
    // means nothing was handed over.
    virtual bool openDocument(const QString &path) = 0;
    virtual bool openUrl(const QString &url) = 0;
    // Starts a program with an argument list in a working folder; never
    // through a shell. A program that cannot be started (missing, not a
    // program, not allowed to run) is told in a box of shelltext.
    virtual bool runProgram(const QString &program, const QStringList &arguments,
                            const QString &workingFolder) = 0;
    // Prints with the system's print command; like opening, a missing
    // command or one that refuses the file is told in a box.
    virtual bool printFile(const QString &path) = 0;
};

class Sound {
public:
    virtual ~Sound() = default;
    // Plays one of the built-in clips by its resource name ("SOUND1" to
    // "SOUND19", any case), asynchronously, stopping what played before.
    // A name that names no clip plays nothing and returns false.
    virtual bool playBuiltIn(const QString &name) = 0;
    virtual void stop() = 0;
    // The desktop's default beep, for a refused key.
    virtual void beep() = 0;
};

class ProcessList {
public:
    virtual ~ProcessList() = default;
    // The files the running processes of this user were started from, as
    // resolved absolute paths: each one's executable and, for a player
    // that a disc's starter started, that starter (MENULOOM_STARTED_AS in
    // the environment it was started with). Other users' processes, and
    // what cannot be read of a process, are left out.
    virtual QStringList runningPrograms() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() = 0;
};

class Screen {
public:
    virtual ~Screen() = default;
    virtual QRect geometry() = 0;          // the whole primary screen
    virtual QRect availableGeometry() = 0; // without panels and docks
};

// The installed seams. Each getter returns the Qt implementation unless a
// test installed another.
MessageBoxes &messageBoxes();
DialogRunner &dialogs();
Shell &shell();
Sound &sound();
ProcessList &processes();
Clock &clock();
Screen &screen();

void setMessageBoxes(MessageBoxes *);
void setDialogs(DialogRunner *);
void setShell(Shell *);
void setSound(Sound *);
void setProcesses(ProcessList *);
void setClock(Clock *);
void setScreen(Screen *);

} // namespace seams
