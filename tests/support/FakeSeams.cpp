/*
 * Logs what the program asks of the platform and answers from values that a test sets. FakeSeams
 * points the seams at its own members while it lives, so code under test reaches the fakes through
 * its usual calls. FakeMedia creates playbacks with a small state machine, which the test moves on
 * itself through finish and raiseError.
 */
#include "FakeSeams.h"

namespace seams {

Answer FakeMessageBoxes::show(const QString &text, const QString &caption, Icon icon,
                              Buttons buttons, QWidget *)
{
    shown.append({text, caption, icon, buttons});
    if (!answers.isEmpty())
        return answers.takeFirst();
    // With no scripted answer left the box is accepted: Ok or Yes, never Cancel or No.
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    }
    return Answer::Ok;
}

Answer FakeMessageBoxes::showWithDefault(const QString &text, const QString &caption, Icon icon,
                                         Buttons buttons, Answer defaultButton, QWidget *)
{
    shown.append({text, caption, icon, buttons, true, defaultButton});
    if (!answers.isEmpty())
        return answers.takeFirst();
    return defaultButton;
}

int FakeDialogRunner::run(QWidget *dialog, const QString &name)
{
    ran << name;
    return script ? script(dialog, name) : 0;
}

bool FakeShell::openDocument(const QString &path)
{
    calls.append({QStringLiteral("open"), path, {}, {}});
    return result;
}

bool FakeShell::openUrl(const QString &url)
{
    calls.append({QStringLiteral("url"), url, {}, {}});
    return result;
}

bool FakeShell::runProgram(const QString &program, const QStringList &arguments,
                           const QString &workingFolder)
{
    calls.append({QStringLiteral("run"), program, arguments, workingFolder});
    return result;
}

bool FakeShell::printFile(const QString &path)
{
    calls.append({QStringLiteral("print"), path, {}, {}});
    return result;
}

bool FakeSound::playBuiltIn(const QString &name)
{
    const QString upper = name.toUpper();
    if (!upper.startsWith(QLatin1String("SOUND")))
        return false;
    bool ok = false;
    const int n = upper.mid(5).toInt(&ok);
    // Comparing the text with the number printed again leaves one spelling per sound: "sound7"
    // passes as "SOUND7", while "SOUND07" parses as 7 but is refused. A refused name is not
    // recorded.
    if (!ok || n < 1 || n > 19 || upper.mid(5) != QString::number(n))
        return false;
    played << upper;
    return true;
}

void FakeSound::stop()
{
    ++stops;
}

bool FakeMediaPlayback::open(const QString &file)
{
    calls << QStringLiteral("open ") + file;
    // A failed open also drops the file opened before, as path and mode are both reset.
    path = opens ? file : QString();
    mode = opens ? MediaState::Stopped : MediaState::NotReady;
    at = 0;
    return opens;
}

void FakeMediaPlayback::close()
{
    calls << QStringLiteral("close");
    mode = MediaState::NotReady;
    at = 0;
}

void FakeMediaPlayback::play()
{
    calls << QStringLiteral("play");
    if (!isOpen())
        return;
    // After finish the position equals the length, so playing again starts from 0. A paused
    // playback keeps its position, even at the end.
    if (mode == MediaState::Stopped && at >= length)
        at = 0;
    mode = MediaState::Playing;
}

void FakeMediaPlayback::pause()
{
    calls << QStringLiteral("pause");
    if (isOpen())
        mode = MediaState::Paused;
}

void FakeMediaPlayback::stop()
{
    calls << QStringLiteral("stop");
    if (isOpen()) {
        mode = MediaState::Stopped;
        at = 0;
    }
}

void FakeMediaPlayback::setPosition(qint64 ms)
{
    calls << QStringLiteral("seek %1").arg(ms);
    at = ms;
}

void FakeMediaPlayback::setVideoOutput(QWidget *display, const QRect &rect)
{
    videoDisplay = display;
    videoRect = rect;
}

void FakeMediaPlayback::finish()
{
    mode = MediaState::Stopped;
    at = length;
}

void FakeMediaPlayback::raiseError(const QString &message)
{
    if (onError)
        onError(message);
}

std::unique_ptr<MediaPlayback> FakeMedia::create()
{
    auto playback = std::make_unique<FakeMediaPlayback>();
    playback->opens = opens;
    playback->length = length;
    // The list keeps a bare pointer while the caller owns the playback, so an entry may be used
    // only until its owner destroys it.
    made << playback.get();
    return playback;
}

// The previous seams are read in the initializer list, before the body replaces them. The names
// are qualified where a member such as `dialogs` would hide the function.
FakeSeams::FakeSeams()
    : m_prevBoxes(&messageBoxes()), m_prevDialogs(&seams::dialogs()), m_prevShell(&seams::shell()),
      m_prevSound(&seams::sound()), m_prevProcesses(&seams::processes()), m_prevClock(&seams::clock()),
      m_prevScreen(&seams::screen()), m_prevMedia(&seams::media()), m_prevCommon(&seams::commonDialogs())
{
    setMessageBoxes(&boxes);
    setDialogs(&dialogs);
    setShell(&shell);
    setSound(&sound);
    setProcesses(&processes);
    setClock(&clock);
    setScreen(&screen);
    setMedia(&media);
    setCommonDialogs(&common);
}

// The body runs before the members are destroyed, so the seams stop pointing at the fakes while
// these still exist. Nested objects must go in reverse order of creation.
FakeSeams::~FakeSeams()
{
    setMessageBoxes(m_prevBoxes);
    setDialogs(m_prevDialogs);
    setShell(m_prevShell);
    setSound(m_prevSound);
    setProcesses(m_prevProcesses);
    setClock(m_prevClock);
    setScreen(m_prevScreen);
    setMedia(m_prevMedia);
    setCommonDialogs(m_prevCommon);
}

} // namespace seams
