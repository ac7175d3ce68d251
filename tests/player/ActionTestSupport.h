#pragma once
// A player page for the action and feedback tests: the fakes of every
// seam, a base folder of its own, a main page window and an info page
// window (the one under test) with the page sequence's hooks, a program
// ending and sound-file players that only record, and a small object that
// stands for the media players and slide shows, whose classes are not
// built yet.
#include "objects/ObjectClasses.h"
#include "objects/PageObject.h"
#include "FakeSeams.h"
#include "player/Actions.h"
#include "player/AutoRunForm.h"
#include "player/PageSequence.h"
#include "player/PlayerObjects.h"
#include "player/SoundFilePlayer.h"
#include "storage/PropertyTable.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// ------------------------------------------------------------ stand-ins

// Registers a stand-in class under its own name, counted as `kind`.
template <class T> void registerStandIn(const char *name, int kind)
{
    // One static per T: it lives until the program ends, and each later SetUp passes the same
    // record again. It is filled in on the first call, so a different name given later for the
    // same T would not reach it.
    static const ClassInfo info{name, nullptr, &T::properties(), nullptr, &T::staticMetaObject};
    registerClass(info);
    registerPlayerKind(name, kind);
}

// Expands to two arguments, a getter and a setter, split by the comma between the lambdas. The
// casts are unchecked, so the table may serve only objects that really are of that class.
#define STANDIN_STRING(Class, field) \
    [](const QObject *o) { return static_cast<const Class *>(o)->field; }, \
        [](QObject *o, const QString &v) { static_cast<Class *>(o)->field = v; }
#define STANDIN_BOOL(Class, field) \
    [](const QObject *o) { return static_cast<const Class *>(o)->field; }, \
        [](QObject *o, bool v) { static_cast<Class *>(o)->field = v; }

// A media player or slide show: records the operations run on it.
class StandInMedia : public QWidget, public PageObject {
    Q_OBJECT
public:
    explicit StandInMedia(QWidget *parent) : QWidget(parent), PageObject(this, ObjectLayer::Windowed)
    {
        auto *display = new QWidget(this);
        // No member keeps the panel, so it is found by this name or through the child list; its
        // parent deletes it.
        display->setObjectName(QStringLiteral("DisplayPanel"));
        display->setGeometry(0, 0, 50, 30);
    }
    QString Files;
    QString PicPath;
    // None of the methods below changes this flag, so Play() leaves it false. A test sets it
    // directly or through the property table.
    bool MPlaying = false;
    QStringList ran;
    Q_INVOKABLE void Play() { ran << QStringLiteral("Play"); }
    Q_INVOKABLE void ClosePlay() { ran << QStringLiteral("ClosePlay"); }
    Q_INVOKABLE void Pause() { ran << QStringLiteral("Pause"); }
    Q_INVOKABLE void Previous() { ran << QStringLiteral("Previous"); }
    Q_INVOKABLE void ToggleFullScreen() { ran << QStringLiteral("ToggleFullScreen"); }
    Q_INVOKABLE void Open() { ran << QStringLiteral("Open"); }
    Q_INVOKABLE void Stop() { ran << QStringLiteral("Stop"); }
    Q_INVOKABLE void ShowFirstImage() { ran << QStringLiteral("ShowFirstImage"); }
    Q_INVOKABLE void ShowPriorImage() { ran << QStringLiteral("ShowPriorImage"); }
    Q_INVOKABLE void ShowNextImage() { ran << QStringLiteral("ShowNextImage"); }
    Q_INVOKABLE void ShowLastImage() { ran << QStringLiteral("ShowLastImage"); }
    // Both subclasses inherit this function and so share one table; its casts to StandInMedia hold
    // for either.
    static const PropertyTable &properties()
    {
        static const PropertyTable t = PropertyTable()
                                           .string("Files", STANDIN_STRING(StandInMedia, Files))
                                           .string("PicPath", STANDIN_STRING(StandInMedia, PicPath))
                                           .boolean("MPlaying", STANDIN_BOOL(StandInMedia, MPlaying));
        return t;
    }
};
// Its own Q_OBJECT gives it a meta-object apart from the slide show's, which registerStandIn
// records, although the behaviour is the same.
class StandInMediaPlayer : public StandInMedia {
    Q_OBJECT
public:
    using StandInMedia::StandInMedia;
};
class StandInSlideShow : public StandInMedia {
    Q_OBJECT
public:
    using StandInMedia::StandInMedia;
};

// ------------------------------------------------------------- recorders

class RecordingSoundPlayer : public SoundFilePlayer {
public:
    // The log is borrowed and must outlive the player; the fixture passes its own member.
    explicit RecordingSoundPlayer(QStringList *log) : m_log(log) {}
    bool isPlaying() const override { return m_playing; }
    // Logs "stop" even when nothing is playing, so the log shows each call and not each change of
    // state.
    void stopAndClose() override
    {
        m_playing = false;
        *m_log << QStringLiteral("stop");
    }
    // Reports success without looking at the path, so the sound file need not exist.
    bool openAndPlay(const QString &path) override
    {
        m_playing = true;
        *m_log << QStringLiteral("play ") + path;
        return true;
    }

private:
    QStringList *m_log;
    bool m_playing = false;
};

// Counts the close requests a window gets.
class CloseCounter : public QObject {
public:
    explicit CloseCounter(QWidget *window) { window->installEventFilter(this); }
    int closes = 0;
    // The page the window asked for as it was closed (its close logic
    // takes the request).
    QString nextPageAtClose;
    // Runs before the window's own handler, so a close that the window then refuses is counted
    // too.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            ++closes;
            // Null for a window of another class; the close still counts and the page name stays
            // as it was.
            if (auto *page = qobject_cast<TAutoRunForm *>(watched))
                nextPageAtClose = page->NextPageName;
        }
        // False passes the event on, so the window's own close logic still runs.
        return false;
    }
};

// --------------------------------------------------------------- fixture

class PlayerPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerObjectClasses();
        registerStandIn<StandInMediaPlayer>("StandInMediaPlayer", okMediaPlayer);
        registerStandIn<StandInSlideShow>("StandInSlideShow", okSlideShow);
        resetAppState();
        appState().Role = AppRole::Player;
        ASSERT_TRUE(base.isValid());
        TAutoRunForm::setProgramFolder(base.path());
        resetSequenceEnvironment();
        // An empty hook: an action that ends the program leaves the test process running.
        sequenceEnvironment().quit = [](int) {};
        sequenceEnvironment().actions = pageActionHooks();
        // The factory captures this fixture, so TearDown has to clear it before the fixture is
        // gone.
        setSoundFilePlayerFactory([this] { return std::make_unique<RecordingSoundPlayer>(&sounds); });

        mainWindow = std::make_unique<TAutoRunForm>();
        mainWindow->setWindowTitle(QStringLiteral("My Menu"));
        mainWindow->PageData().TabName = QStringLiteral("MainPage");
        addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), mainWindow.get());
        mainCloses = std::make_unique<CloseCounter>(mainWindow.get());

        form = std::make_unique<TAutoRunForm>();
        form->setObjectName(QStringLiteral("InfoPage"));
        form->setWindowTitle(QStringLiteral("Info"));
        form->PageData().TabName = QStringLiteral("InfoPage");
        addPage(QStringLiteral("Info"), QStringLiteral("InfoPage"), form.get());
        closes = std::make_unique<CloseCounter>(form.get());
    }
    // The counters and windows go first, while the test hooks are still in place for whatever
    // their destruction runs. The program folder is static and would otherwise carry over into the
    // next test.
    void TearDown() override
    {
        closes.reset();
        mainCloses.reset();
        form.reset();
        mainWindow.reset();
        resetSequenceEnvironment();
        setSoundFilePlayerFactory(nullptr);
        TAutoRunForm::setProgramFolder(QString());
        resetAppState();
    }

    // The record is allocated on its own, so the returned pointer stays good while the list grows,
    // until the record is removed. The window is not handed over: the fixture's own pointers keep
    // owning it.
    A_CForm *addPage(const QString &pageName, const QString &tabName, QObject *window)
    {
        auto record = std::make_unique<A_CForm>();
        record->PageName = pageName;
        record->TabName = tabName;
        record->PageForm = window;
        appState().PageList.push_back(std::move(record));
        return appState().PageList.back().get();
    }

    // A file (or, ending in "/", a folder) below the base folder.
    QString make(const QString &relative, const QByteArray &content = "x")
    {
        const QString path = base.filePath(relative);
        if (relative.endsWith(QLatin1Char('/'))) {
            // Makes missing parents too. The returned path has no final slash: "a/b/" gives the
            // base folder plus "/a/b".
            QDir().mkpath(path);
            return QDir::cleanPath(path);
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // WriteOnly truncates, so making the same file twice leaves only the newer content.
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // Gives the path without creating anything, unlike make().
    QString at(const QString &relative) const { return base.filePath(relative); }

    // Note the order: closeAfter comes before the parameter here but after it in RunAction.
    void run(const QString &name, const QString &file, bool closeAfter = false,
             const QString &parameter = QString(), const QString &buttonType = QStringLiteral("Normal"))
    {
        form->RunAction(name, file, parameter, closeAfter, buttonType, form->Auto1, false);
    }

    // One entry per box in the order of the list, as "text / caption".
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const seams::ShownBox &b : fakes.boxes.shown)
            texts << b.text + QStringLiteral(" / ") + b.caption;
        return texts;
    }

    // Declared first, so the fakes are built before the other members and destroyed after them.
    seams::FakeSeams fakes;
    QTemporaryDir base;
    QStringList sounds;
    std::unique_ptr<TAutoRunForm> mainWindow;
    std::unique_ptr<CloseCounter> mainCloses;
    std::unique_ptr<TAutoRunForm> form;
    std::unique_ptr<CloseCounter> closes;
};
