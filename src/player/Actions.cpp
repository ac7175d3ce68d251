/*
 * Carries out what a click, a page button or a page's start action asks for. ClickClick finds the
 * clicked object and passes its stored action to RunAction; pageActionHooks gives the page
 * sequence the same way in for start actions. RunAction turns the name into an id and hands the
 * work to the shell, a sound player, the page's media objects or the closing of windows, while
 * button types other than "Normal" go to runPageButton. SecurityPassed, AgreementAccepted and
 * NextPageName carry the outcome, and they have to be set before close(), which runs the window's
 * close handling before it returns.
 */
#include "player/Actions.h"

#include "storage/PageKinds.h"
#include "objects/PageObject.h"
#include "platform/Seams.h"
#include "player/AutoRunForm.h"
#include "player/Shadow.h"
#include "player/WebAddress.h"
#include "player/MouseFeedback.h"
#include "player/PageSequence.h"
#include "player/PlayerObjects.h"
#include "player/SoundFilePlayer.h"
#include "storage/StoredPath.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// One accepted spelling and its action; several spellings may share an id, as "SendEmail" and
// "Send Email" do.
struct NamedAction {
    const char *name;
    ActionId id;
};

// Every accepted name in the order the names are tried.
constexpr NamedAction kNames[] = {
    {"None", ActionId::None},
    {"BrowseCd", ActionId::BrowseFolder},
    {"Browse Cd/Folder", ActionId::BrowseFolder},
    {"Open File/Run Program", ActionId::OpenFile},
    {"SendEmail", ActionId::SendEmail},
    {"Send Email", ActionId::SendEmail},
    {"PlaySound", ActionId::PlaySound},
    {"Play Sound", ActionId::PlaySound},
    {"OpenUrl", ActionId::VisitWebsite},
    {"Visit Website", ActionId::VisitWebsite},
    {"PrintFile", ActionId::PrintFile},
    {"Print File", ActionId::PrintFile},
    {"Stop Sound", ActionId::StopSound},
    {"StopAll Sound", ActionId::StopAllSound},
    {"Show Message", ActionId::ShowMessage},
    {"Play", ActionId::Play},
    {"Stop", ActionId::Stop},
    {"Pause", ActionId::Pause},
    {"Previous", ActionId::Previous},
    {"Next", ActionId::Next},
    {"First/Back", ActionId::FirstBack},
    {"Last/Step", ActionId::LastStep},
    {"Full Screen", ActionId::FullScreen},
    {"Minimize", ActionId::Minimize},
    {"Exit/Close", ActionId::ExitClose},
    {"Show SubPage", ActionId::ShowSubPage},
};

bool sameText(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

void showBox(QWidget *parent, const QString &text, const QString &caption, seams::Icon icon)
{
    seams::messageBoxes().show(text, caption, icon, seams::Buttons::Ok, parent);
}

void showFileNotFound(QWidget *parent)
{
    showBox(parent, QString::fromLatin1(actiontext::FileNotFound), QString::fromLatin1(actiontext::Error),
            seams::Icon::Error);
}

// The empty path is ruled out first because RunAction gets one for a refused argument; a folder
// does not count as a file either.
bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Whether a file is one this system starts itself, a binary or a script,
// judged by its first bytes.
bool looksLikeProgram(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
    // the E of ELF is one. A file shorter than four bytes just gives a shorter head, which can
    // still match "#!" but not the ELF mark.
    return head == "\x7f" "ELF" || head.startsWith("#!");
}

// A program is run when it is executable. Handing a program that is not to
// the desktop's file opener would open it in whatever the desktop picks for
// it (a text editor, for a script), so the user is told instead. Everything
// else (documents, and the programs of other systems) goes to the desktop's
// handler.
enum class OpenKind { Run, NotExecutable, Open };

// The content is judged before the permission, so a document that happens to carry the executable
// bit is still opened, not run.
OpenKind openKindOf(const QString &path)
{
    if (!looksLikeProgram(path))
        return OpenKind::Open;
    return QFileInfo(path).isExecutable() ? OpenKind::Run : OpenKind::NotExecutable;
}

// Web and mail addresses are typed by authors on Windows, where a
// backslash often stands for a slash.
QString addressText(const QString &text)
{
    QString address = text;
    address.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return address;
}

// Looks up an existing player only, so a holder that has none is left as it is, and a player that
// is not playing is not closed again.
void stopSoundFile(const QObject *holder)
{
    if (SoundFilePlayer *player = existingSoundFilePlayer(holder))
        if (player->isPlaying())
            player->stopAndClose();
}

// The operations run strictly in the order listed, which callers rely on: "ClosePlay" before
// "Play" closes the current playback before the new one begins.
void runMedia(QObject *object, std::initializer_list<const char *> operations)
{
    for (const char *operation : operations)
        runMediaOperation(object, operation);
}

void driveMediaPlayer(QObject *player, ActionId action, const QString &base)
{
    // Full screen is handled ahead of the file check, so it reaches the player even when no
    // playable file is set.
    if (action == ActionId::FullScreen) {
        runMedia(player, {"ToggleFullScreen"});
        return;
    }
    const QString files = stored::text(player, "Files");
    if (files.isEmpty() || !isFile(resolveStored(base, files)))
        return;
    // Read once, before any operation runs, so the choice below rests on the state at the click.
    // Play and Previous are sent either way; Stop, Pause, First/Back and Last/Step do nothing
    // unless the player is playing, and Next has no case here.
    const bool playing = stored::boolean(player, "MPlaying");
    switch (action) {
    case ActionId::Play: runMedia(player, {"ClosePlay", "Play"}); break;
    case ActionId::Stop:
        if (playing)
            runMedia(player, {"ClosePlay"});
        break;
    case ActionId::Pause:
        if (playing)
            runMedia(player, {"Pause"});
        break;
    case ActionId::Previous: runMedia(player, {"Previous"}); break;
    case ActionId::FirstBack:
    case ActionId::LastStep:
        if (playing)
            runMedia(player, {"ClosePlay", "Play"});
        break;
    default: break;
    }
}

// Unlike a media player, a slide show gets its operations without a check of its playing state or
// files; only full screen asks for a picture path. Stop and Pause send the same operation.
void driveSlideShow(QObject *show, ActionId action)
{
    switch (action) {
    case ActionId::Play: runMedia(show, {"Open"}); break;
    case ActionId::Stop:
    case ActionId::Pause: runMedia(show, {"Stop"}); break;
    case ActionId::Previous: runMedia(show, {"ShowPriorImage"}); break;
    case ActionId::Next: runMedia(show, {"ShowNextImage"}); break;
    case ActionId::FirstBack: runMedia(show, {"ShowFirstImage", "Open"}); break;
    case ActionId::LastStep: runMedia(show, {"ShowLastImage", "ShowNextImage"}); break;
    case ActionId::FullScreen:
        if (!stored::text(show, "PicPath").isEmpty())
            runMedia(show, {"ToggleFullScreen"});
        break;
    default: break;
    }
}

} // namespace

// Offers one spelling for each action, while kNames also accepts others. A name added here needs
// an entry in kNames too, or actionOfName gives Unknown and RunAction does nothing for it.
const QStringList &actionNames()
{
    static const QStringList names{
        QStringLiteral("None"),          QStringLiteral("Open File/Run Program"),
        QStringLiteral("Print File"),    QStringLiteral("Browse Cd/Folder"),
        QStringLiteral("Visit Website"), QStringLiteral("Send Email"),
        QStringLiteral("Show SubPage"),  QStringLiteral("Show Message"),
        QStringLiteral("Play Sound"),    QStringLiteral("Stop Sound"),
        QStringLiteral("StopAll Sound"), QStringLiteral("Play"),
        QStringLiteral("Stop"),          QStringLiteral("Pause"),
        QStringLiteral("Previous"),      QStringLiteral("Next"),
        QStringLiteral("First/Back"),    QStringLiteral("Last/Step"),
        QStringLiteral("Full Screen"),   QStringLiteral("Minimize"),
        QStringLiteral("Exit/Close"),
    };
    return names;
}

// Compares the whole name without regard to case, and the first match wins. An empty or unlisted
// name gives Unknown, which RunAction treats like None in the player.
ActionId actionOfName(const QString &name)
{
    for (const NamedAction &a : kNames)
        if (sameText(name, a.name))
            return a.id;
    return ActionId::Unknown;
}

// Splits at blanks and tabs outside quotes, with backslashes special only in front of a quote. For
// example, a "b c" "" gives three arguments: a, then b c, then an empty one.
QStringList splitCommandLine(const QString &parameters)
{
    QStringList arguments;
    QString current;
    bool inArgument = false; // also an empty argument given as ""
    bool quoted = false;
    const qsizetype n = parameters.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = parameters.at(i);
        if (c == QLatin1Char('\\')) {
            qsizetype end = i;
            while (end < n && parameters.at(end) == QLatin1Char('\\'))
                ++end;
            const qsizetype slashes = end - i;
            inArgument = true;
            // Each pair of backslashes before a quote becomes one, and an odd one left over makes
            // the quote literal: three and a quote give \" in the argument. With two, one
            // backslash is kept and the quote is left for the next round, where it opens or closes
            // quoting. Backslashes before anything else stay as typed, so C:\dir survives.
            if (end < n && parameters.at(end) == QLatin1Char('"')) {
                current += QString(slashes / 2, QLatin1Char('\\'));
                if (slashes % 2) {
                    current += QLatin1Char('"'); // an escaped quote
                    ++end;
                }
            } else {
                current += QString(slashes, QLatin1Char('\\'));
            }
            i = end;
        } else if (c == QLatin1Char('"')) {
            inArgument = true;
            // A doubled quote inside quotes stands for one quote and quoting goes on, so "a""b"
            // gives a"b. Outside quotes the pair opens and closes instead, which is how "" makes
            // an empty argument.
            if (quoted && i + 1 < n && parameters.at(i + 1) == QLatin1Char('"')) {
                current += QLatin1Char('"');
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            // Several blanks in a row add nothing, since the flag is already off after the first
            // of them.
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
            ++i;
        } else {
            current += c;
            inArgument = true;
            ++i;
        }
    }
    // The last argument has no blank after it to end it. A quote that was never closed also ends
    // here, with the blanks after it kept in the argument.
    if (inArgument)
        arguments << current;
    return arguments;
}

PageActionHooks pageActionHooks()
{
    PageActionHooks hooks;
    hooks.wireObjects = [](TAutoRunForm &page) { WireObjectEvents(page); };
    hooks.resetRetryCounts = [](TAutoRunForm &page) { page.ResetRetryCounts(); };
    hooks.runStartAction = [](TAutoRunForm &page, const QString &action, const QString &files,
                              const QString &parameter, bool closeAfter) {
        // Start actions use Auto2 as sound holder while clicks use Auto1, so a click neither
        // toggles nor stops the sound a page started with. The final true marks a start action,
        // which leaves sub pages to the page sequence.
        page.RunAction(action, files, parameter, closeAfter, QStringLiteral("Normal"), page.Auto2, true);
    };
    hooks.stopPagePlayers = [](TAutoRunForm &page) {
        stopSoundFile(page.Auto1);
        stopSoundFile(page.Auto2);
    };
    return hooks;
}

// Outside the player nothing is carried out: any name but "None", even an unknown one, only brings
// up a message.
void TAutoRunForm::RunAction(const QString &ActionName, const QString &FileArg, const QString &Parameter,
                             bool CloseAfter, const QString &ButtonType, QObject *ActionPlayer,
                             bool StartFlag)
{
    if (!appState().isPlayer()) {
        if (!sameText(ActionName, "None"))
            showBox(this, QString::fromLatin1(actiontext::DesignTime),
                    QString::fromLatin1(actiontext::Information), seams::Icon::Information);
        return;
    }
    // Clears what an earlier action left behind, so a close that follows is not taken as accepted
    // and does not lead to a page chosen before. The branches that need these values set them
    // again just before closing.
    SecurityPassed = AgreementAccepted = false;
    NextPageName.clear();
    const QString base = BaseFolder();
    // For the other button types the action name and file are not looked at; the type alone
    // decides.
    if (!sameText(ButtonType, "Normal")) {
        runPageButton(ButtonType);
        return;
    }

    const QString path = resolveStored(base, FileArg);
    // A file argument that leads out of the base folder (by "..", or by a
    // link on the disc that points elsewhere) is refused as a missing file:
    // nothing outside the disc is handed to the desktop.
    const bool refused = !FileArg.isEmpty() && path.isEmpty();
    seams::Shell &shell = seams::shell();
    // Called only where the action went through, so after an error message the page stays open
    // whatever CloseAfter says.
    auto closeIfAsked = [&] {
        if (CloseAfter)
            closeAccepted();
    };
    const ActionId action = actionOfName(ActionName);
    switch (action) {
    case ActionId::Unknown:
    case ActionId::None: break;
    case ActionId::BrowseFolder:
        if (refused) {
            showFileNotFound(this);
            break;
        }
        // Without a file argument nothing counts as refused, so when the path is empty no folder
        // is opened, yet the page may still close.
        if (!path.isEmpty())
            shell.openDocument(path);
        closeIfAsked();
        break;
    case ActionId::OpenFile:
        if (isFile(path)) {
            // Programs start with their parameters as separate arguments in
            // the base folder, never through a shell.
            switch (openKindOf(path)) {
            case OpenKind::Run: shell.runProgram(path, splitCommandLine(Parameter), base); break;
            case OpenKind::Open: shell.openDocument(path); break;
            case OpenKind::NotExecutable:
                showBox(this, QString::fromLatin1(actiontext::NotExecutable).arg(QFileInfo(path).fileName()),
                        QString::fromLatin1(actiontext::Error), seams::Icon::Error);
                // A break would leave only the inner switch and go on to closeIfAsked, closing the
                // page although nothing was started.
                return;
            }
            closeIfAsked();
        } else if (refused || FileArg.contains(QLatin1Char('.'))) {
            // A dot in the argument marks it as meant for a file: "readme.txt" that is not there
            // is reported. One without a dot, such as "docs", may be a folder and goes to the
            // desktop, and the page stays open.
            showFileNotFound(this);
        } else if (!path.isEmpty()) {
            shell.openDocument(path);
        }
        break;
    case ActionId::SendEmail: {
        // Only a mail address goes to the mail program.
        const QString address = addressText(FileArg);
        const QUrl mail = mailAddress(address);
        if (mail.isEmpty()) {
            // The message quotes FileArg as the author typed it, not the text with its slashes
            // turned.
            showBox(this,
                    QString::fromLatin1(asksForAttachment(address) ? actiontext::MailAttachment
                                                                   : actiontext::NotMailAddress)
                        .arg(FileArg),
                    QString::fromLatin1(actiontext::Error), seams::Icon::Error);
            break;
        }
        shell.openUrl(mail.toString(QUrl::FullyEncoded));
        closeIfAsked();
        break;
    }
    case ActionId::PlaySound:
        if (!isFile(path)) {
            showFileNotFound(this);
        } else if (ActionPlayer) {
            // The same action starts the sound and stops it again.
            SoundFilePlayer &player = soundFilePlayer(ActionPlayer);
            // The holder's state decides, not the path: while any sound plays on this holder, a
            // click for another file stops that sound and does not start the new one.
            if (player.isPlaying())
                player.stopAndClose();
            else
                player.openAndPlay(path);
        }
        break;
    case ActionId::VisitWebsite: {
        // Only web sites go to the web browser: a file, a script or any
        // other address would be opened by whatever the desktop has for it.
        const QUrl site = typedWebAddress(addressText(FileArg));
        if (!isWebAddress(site)) {
            showBox(this, QString::fromLatin1(actiontext::NotWebAddress).arg(FileArg),
                    QString::fromLatin1(actiontext::Error), seams::Icon::Error);
            break;
        }
        shell.openUrl(site.toString(QUrl::FullyEncoded));
        closeIfAsked();
        break;
    }
    case ActionId::PrintFile:
        if (isFile(path)) {
            shell.printFile(path);
            closeIfAsked();
        } else {
            showFileNotFound(this);
        }
        break;
    // Reaches the given holder only. A click passes Auto1, so a sound begun by the start action,
    // held by Auto2, plays on until StopAll Sound.
    case ActionId::StopSound: stopSoundFile(ActionPlayer); break;
    case ActionId::StopAllSound:
        // The given holder is stopped on its own because it need not belong to a listed page; if
        // it does, the loop meets it again and finds nothing playing.
        stopSoundFile(ActionPlayer);
        // Only windows that exist: pages never opened have nothing playing,
        // and released windows are gone.
        for (const auto &page : appState().PageList)
            if (auto *form = qobject_cast<TAutoRunForm *>(page->PageForm.data())) {
                stopSoundFile(form->Auto1);
                stopSoundFile(form->Auto2);
            }
        break;
    case ActionId::ShowMessage: {
        // FileArg is the message text here, so it does not matter whether it resolved to a path.
        // The box takes the main window's title, or this window's when there is no main one.
        const TAutoRunForm *main = sequence::mainWindow();
        showBox(this, FileArg, main ? main->windowTitle() : windowTitle(), seams::Icon::Information);
        closeIfAsked();
        break;
    }
    case ActionId::Play:
    case ActionId::Stop:
    case ActionId::Pause:
    case ActionId::Previous:
    case ActionId::Next:
    case ActionId::FirstBack:
    case ActionId::LastStep:
    case ActionId::FullScreen: {
        // FileArg addresses objects here, not a file. Every media player and slide show of this
        // page that it addresses is driven, so one click can control several.
        const QList<QWidget *> objects = pageObjectsOf(*this);
        for (QWidget *w : objects) {
            if (!isAddressedBy(w, FileArg))
                continue;
            const int kind = playerKindOf(w);
            if (kind == okMediaPlayer)
                driveMediaPlayer(w, action, base);
            else if (kind == okSlideShow)
                driveSlideShow(w, action);
        }
        break;
    }
    case ActionId::Minimize: {
        // Every window of the program but the shadows, which their pages
        // take off the screen and bring back with them.
        const auto windows = QApplication::topLevelWidgets();
        // Hidden windows are skipped because showMinimized() would also make them visible.
        for (QWidget *w : windows)
            if (w->isVisible() && !qobject_cast<TShadow *>(w))
                w->showMinimized();
        break;
    }
    case ActionId::ExitClose: {
        const A_CForm *record = nullptr;
        for (const auto &page : appState().PageList)
            if (page->TabName.compare(objectName(), Qt::CaseInsensitive) == 0) {
                record = page.get();
                break;
            }
        // A page that is not in the list, or is no sub page, closes by itself and CloseAfter plays
        // no part; only a sub page can take the main window with it.
        if (!record || !isSubPageTab(record->TabName)) {
            closeAccepted();
            break;
        }
        // A sub page: the flags are set before it closes, so that its close
        // logic knows whether the main page goes too.
        TAutoRunForm *main = sequence::mainWindow();
        if (main)
            main->NextPageName.clear();
        CloseMainToo = CloseAfter;
        closeAccepted();
        if (CloseAfter && main && main != this)
            main->close();
        break;
    }
    case ActionId::ShowSubPage:
        if (StartFlag)
            break; // the page sequence carries out a start action's sub page
        for (const auto &page : appState().PageList)
            if (page->PageName.compare(FileArg, Qt::CaseInsensitive) == 0) {
                // Both marks stay off and the page name is set before close(), so the close
                // handling finds a change of page and not an accepted page. When no page has the
                // name, the window stays open.
                SecurityPassed = AgreementAccepted = false;
                NextPageName = page->PageName;
                close();
                break;
            }
        break;
    }
}

void TAutoRunForm::closeAccepted()
{
    SecurityPassed = AgreementAccepted = true;
    close();
}

void TAutoRunForm::runPageButton(const QString &buttonType)
{
    // An exit page that waits for an answer: neither a stay time nor a
    // click that continues.
    const bool exitAsks = PageData().TabName == pagetab::ExitPage && PageData().Staytime == 0 &&
                          !PageData().ClickContinue;
    // OK and CANCEL mirror each other around exitAsks. On an exit page that asks, OK quits the
    // program and CANCEL just closes the page unconfirmed; on other pages OK closes the page as
    // accepted and CANCEL also quits. A type not listed here does nothing.
    if (sameText(buttonType, "OK")) {
        SecurityPassed = AgreementAccepted = true;
        if (exitAsks) {
            ExitConfirmed = true;
            close();
            requestQuit(0);
        } else {
            close();
        }
    } else if (sameText(buttonType, "CANCEL")) {
        if (exitAsks) {
            ExitConfirmed = false;
            close();
        } else {
            close();
            requestQuit(0);
        }
    } else if (sameText(buttonType, "SUBMIT")) {
        if (submitPage())
            close();
    }
}

bool TAutoRunForm::submitPage()
{
    // The first property gives the text of the box and the second its title. The marks are cleared
    // again because an object checked earlier may already have set them.
    auto fail = [this](QObject *object, const char *text, const char *caption) {
        SecurityPassed = AgreementAccepted = false;
        showBox(this, stored::text(object, text), stored::text(object, caption), seams::Icon::Error);
        return false;
    };
    const QList<QWidget *> objects = pageObjectsOf(*this);
    for (QWidget *w : objects) {
        const int kind = playerKindOf(w);
        if (kind == okCheckBox || kind == okRadioButton) {
            // A box or radio button that need not be ticked is passed over and leaves the marks as
            // they are.
            if (!stored::boolean(w, "NeedCheck"))
                continue;
            if (!isTicked(w))
                return fail(w, "ErrorCaption", "ErrorInformation");
            SecurityPassed = AgreementAccepted = true;
        } else if (kind == okEdit) {
            // The answer has to match exactly, letter case and blanks included.
            if (inputText(w) == stored::text(w, "AccurateText")) {
                SecurityPassed = AgreementAccepted = true;
                continue;
            }
            const int allowed = stored::integer(w, "RetryTime");
            // A limit of 0 allows any number of tries and counts none. With a limit of 2, the
            // first and second wrong answers show the error, and the third makes the count 3,
            // which fails the page and quits.
            if (allowed == 0 || ++m_retryCounts[w] <= allowed)
                return fail(w, "ErrorCaption", "ErrorInformation");
            // Called for its message and for clearing the marks; the page then closes here, so the
            // false returned below must not make the caller close it again.
            fail(w, "FailedCaption", "FailedInformation");
            close();
            requestQuit(0);
            return false;
        }
    }
    return true;
}

// Only a page object directly on this page, or the display inside one of its media players, leads
// to an action; a click from anything deeper is ignored.
void TAutoRunForm::ClickClick(QObject *control)
{
    auto *widget = qobject_cast<QWidget *>(control);
    if (!widget)
        return;
    QWidget *owner = widget->parentWidget();
    // A media player's display carries the player's click.
    if (owner && owner->parentWidget() == this && playerKindOf(owner) == okMediaPlayer &&
        !asPageObject(widget))
        widget = owner;
    else if (owner != this)
        return;
    const PageObject *object = asPageObject(widget);
    if (!object)
        return;
    QString buttonType = QStringLiteral("Normal");
    switch (playerKindOf(widget)) {
    // These kinds never run a page action from a click.
    case okSelect:
    case okAvi:
    case okBrowser:
    case okFlash: return;
    case okButton:
    case okImageButton: buttonType = stored::text(widget, "ButtomType", buttonType); break;
    default: break;
    }
    const CommonBlock &c = object->common;
    RunAction(c.ClickAction, c.Files, c.Parameter, c.Close, buttonType, Auto1, false);
}

void TAutoRunForm::ImageClick(QObject *control)
{
    Q_UNUSED(control);
    // At design time a page embedded in another widget ignores the click, while one in its own
    // window closes. In the player only splash and exit pages set to continue on a click do so.
    if (m_designTime) {
        if (parentWidget())
            return;
    } else {
        const QString &tab = PageData().TabName;
        if ((tab != pagetab::SplashPage && tab != pagetab::ExitPage) ||
            !PageData().ClickContinue)
            return;
    }
    // Stopped first so that no timeout reaches a page that is already closing.
    Timer1->stop();
    close();
}

void prepareDesignTimeSequence()
{
    SequenceEnvironment &env = sequenceEnvironment();
    // Fills in only what is not set yet, so hooks installed earlier stay. The start action hook
    // stands for the whole set: when it is empty, all the other hooks are replaced with it.
    if (!env.actions.runStartAction)
        env.actions = pageActionHooks();
    if (!env.resolveFile)
        env.resolveFile = [](const QString &base, const QString &stored) { return resolveStored(base, stored); };
}
