#pragma once
// The actions that page objects and pages run by name, and their texts.
// The executor itself is TAutoRunForm::RunAction (Actions.cpp).
#include <QString>
#include <QStringList>

enum class ActionId {
    Unknown, // a name that matches none: nothing runs
    None,
    BrowseFolder,
    OpenFile,
    SendEmail,
    PlaySound,
    VisitWebsite,
    PrintFile,
    StopSound,
    StopAllSound,
    ShowMessage,
    Play,
    Stop,
    Pause,
    Previous,
    Next,
    FirstBack,
    LastStep,
    FullScreen,
    Minimize,
    ExitClose,
    ShowSubPage,
};

// The 21 names offered to authors, in their order ("None" first).
const QStringList &actionNames();
// The action of a stored name, compared without regard to case; the older
// one-word names ("BrowseCd", "SendEmail", "PlaySound", "OpenUrl",
// "PrintFile") are accepted too.
ActionId actionOfName(const QString &name);

// Splits command-line parameters into arguments the way a Windows program
// splits its command line: blanks separate, double quotes group (a doubled
// quote inside quotes is a quote), backslashes are literal except before a
// quote, where each pair gives one backslash and an odd one escapes it.
QStringList splitCommandLine(const QString &parameters);

// What the page sequence asks of the actions at each showing and closing:
// the object events wired (WireObjectEvents), the retry counts started
// again, the start action run (with Auto2, as a start action) and the two
// hidden sound players stopped. The player installs them in its
// sequenceEnvironment().actions.
struct PageActionHooks;
PageActionHooks pageActionHooks();
// The designer's set-up of the page sequence for a preview: the hooks above
// where none are installed yet (start and click actions then only show
// their design-time notice) and stored files resolved below the CD root.
void prepareDesignTimeSequence();

namespace actiontext {
inline const char *const DesignTime = "The Start Action and Click Action is disabled at design time!";
inline const char *const Information = "Information";
inline const char *const FileNotFound = "This appointed file not fond.";
inline const char *const Error = "ERROR";
// The boxes of addresses that are not handed to the desktop.
inline const char *const NotWebAddress = "\"%1\" cannot be opened: it is not a web address (http, https or ftp).";
inline const char *const NotMailAddress = "\"%1\" cannot be opened: it is not a mail address.";
inline const char *const MailAttachment =
    "\"%1\" cannot be opened: a mail address may not ask the mail program to attach files.";
inline const char *const NotExecutable =
    "The program \"%1\" cannot be started because it is not marked as executable.";
} // namespace actiontext
