#pragma once
// Recording fakes of every seam, for tests. A FakeSeams object installs all
// of them on construction and puts the previous ones back on destruction.
#include "platform/MediaPlayback.h"
#include "platform/Seams.h"
#include "FakeCommonDialogs.h"

#include <QList>
#include <functional>

namespace seams {

struct ShownBox {
    QString text, caption;
    Icon icon;
    Buttons buttons;
    bool hasDefault = false;       // shown with a default button
    Answer defaultButton = Answer::Ok;
};

class FakeMessageBoxes : public MessageBoxes {
public:
    QList<ShownBox> shown;
    // Answers in order; when they run out, the first button's answer.
    QList<Answer> answers;
    Answer show(const QString &text, const QString &caption, Icon icon, Buttons buttons,
                QWidget *parent) override;
    // Recorded with its default; without a scripted answer, the default.
    Answer showWithDefault(const QString &text, const QString &caption, Icon icon, Buttons buttons,
                           Answer defaultButton, QWidget *parent) override;
};

class FakeDialogRunner : public DialogRunner {
public:
    QStringList ran;
    // Called instead of the modal loop; returns the result. Without a
    // script every dialog returns 0 (rejected).
    std::function<int(QWidget *dialog, const QString &name)> script;
    int run(QWidget *dialog, const QString &name) override;
};

struct ShellCall {
    QString kind; // "open", "url", "run", "print"
    QString target;
    QStringList arguments;
    QString workingFolder;
};

class FakeShell : public Shell {
public:
    QList<ShellCall> calls;
    bool result = true;
    bool openDocument(const QString &path) override;
    bool openUrl(const QString &url) override;
    bool runProgram(const QString &program, const QStringList &arguments,
                    const QString &workingFolder) override;
    bool printFile(const QString &path) override;
};

class FakeSound : public Sound {
public:
    QStringList played; // resource names, upper case
    int stops = 0;
    int beeps = 0;
    bool playBuiltIn(const QString &name) override;
    void stop() override;
    void beep() override { ++beeps; }
};

class FakeProcessList : public ProcessList {
public:
    QStringList programs;
    QStringList runningPrograms() override { return programs; }
};

class FakeClock : public Clock {
public:
    QDateTime time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    QDateTime now() override { return time; }
};

class FakeScreen : public Screen {
public:
    QRect screenRect = QRect(0, 0, 1024, 768);
    QRect availableRect = QRect(0, 0, 1024, 740);
    QRect geometry() override { return screenRect; }
    QRect availableGeometry() override { return availableRect; }
};

// Plays nothing: records what it is asked ("open <path>", "play", "pause",
// "stop", "close", "seek <ms>") and keeps the state a player would have.
class FakeMediaPlayback : public MediaPlayback {
public:
    QStringList calls;
    bool opens = true;     // what open answers
    qint64 length = 10000; // the duration of every file it opens
    QString path;
    MediaState mode = MediaState::NotReady;
    qint64 at = 0;
    QWidget *videoDisplay = nullptr;
    QRect videoRect;

    bool open(const QString &file) override;
    void close() override;
    bool isOpen() const override { return mode != MediaState::NotReady; }
    void play() override;
    void pause() override;
    void stop() override;
    qint64 position() const override { return at; }
    void setPosition(qint64 ms) override;
    qint64 duration() const override { return isOpen() ? length : 0; }
    MediaState state() const override { return mode; }
    void setVideoOutput(QWidget *display, const QRect &rect) override;
    // The file played to its end: stopped at the end.
    void finish();
    // A later error of the backend.
    void raiseError(const QString &message);
};

// Makes recording playbacks; each is kept here (not owned) so that a test
// reaches the one an object made. `opens` and `length` are handed on.
class FakeMedia : public Media {
public:
    QList<FakeMediaPlayback *> made;
    bool opens = true;
    qint64 length = 10000;
    std::unique_ptr<MediaPlayback> create() override;
};

class FakeSeams {
public:
    FakeSeams();
    ~FakeSeams();
    FakeSeams(const FakeSeams &) = delete;
    FakeSeams &operator=(const FakeSeams &) = delete;

    FakeMessageBoxes boxes;
    FakeDialogRunner dialogs;
    FakeShell shell;
    FakeSound sound;
    FakeProcessList processes;
    FakeClock clock;
    FakeScreen screen;
    FakeMedia media;
    FakeCommonDialogs common;

private:
    MessageBoxes *m_prevBoxes;
    DialogRunner *m_prevDialogs;
    Shell *m_prevShell;
    Sound *m_prevSound;
    ProcessList *m_prevProcesses;
    Clock *m_prevClock;
    Screen *m_prevScreen;
    Media *m_prevMedia;
    CommonDialogs *m_prevCommon;
};

} // namespace seams
