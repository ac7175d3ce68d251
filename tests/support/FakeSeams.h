#pragma once
// Recording fakes of every seam, for tests. A FakeSeams object installs all
// of them on construction and puts the previous ones back on destruction.
#include "platform/Seams.h"

#include <QList>
#include <functional>

namespace seams {

struct ShownBox {
    QString text, caption;
    Icon icon;
    Buttons buttons;
};

class FakeMessageBoxes : public MessageBoxes {
public:
    QList<ShownBox> shown;
    // Answers in order; when they run out, the first button's answer.
    QList<Answer> answers;
    Answer show(const QString &text, const QString &caption, Icon icon, Buttons buttons,
                QWidget *parent) override;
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
    bool playBuiltIn(const QString &name) override;
    void stop() override;
};

class FakeProcessList : public ProcessList {
public:
    QStringList names;
    QStringList runningNames() override { return names; }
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

private:
    MessageBoxes *m_prevBoxes;
    DialogRunner *m_prevDialogs;
    Shell *m_prevShell;
    Sound *m_prevSound;
    ProcessList *m_prevProcesses;
    Clock *m_prevClock;
    Screen *m_prevScreen;
};

} // namespace seams
