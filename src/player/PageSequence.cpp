#include "player/PageSequence.h"

#include "player/PlayerObjects.h"
#include "storage/PageKinds.h"
#include "objects/MyImage.h"
#include "objects/PageObject.h"
#include "platform/Seams.h"
#include "player/AutoRunForm.h"
#include "player/Fades.h"
#include "player/MediaPlayerSteps.h"
#include "player/Navigator.h"
#include "player/Shadow.h"
#include "player/SlideShowSteps.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QHideEvent>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <map>

namespace {

// ---- collaborators and program-wide sequence state ----

SequenceEnvironment &environment()
{
    static SequenceEnvironment env;
    return env;
}

bool g_quitRequested = false;
QPointer<TAutoRunForm> g_mainWindow; // the window named "AutoRunForm" shown last

// ---- object kinds ----

// The steps of the built kinds, by kind code.
std::map<int, PageObjectHooks> builtInHooks()
{
    std::map<int, PageObjectHooks> table;
    PageObjectHooks picture;
    picture.start = [](QWidget &object, TAutoRunForm &) {
        if (auto *image = qobject_cast<TMyImage *>(&object))
            image->StartGif();
    };
    picture.stop = [](QWidget &object, TAutoRunForm &) {
        if (auto *image = qobject_cast<TMyImage *>(&object))
            image->SetPlayGif(false);
    };
    table[okImage] = picture;
    table[okMediaPlayer] = mediaPlayerHooks();
    table[okSlideShow] = slideShowHooks();
    return table;
}

std::map<int, PageObjectHooks> &kindHooks()
{
    static std::map<int, PageObjectHooks> table = builtInHooks();
    return table;
}

// Steps registered for a class of its own (a stand-in of a test), found
// before its kind's.
std::map<QByteArray, PageObjectHooks> &classHooks()
{
    static std::map<QByteArray, PageObjectHooks> table;
    return table;
}

// ---- helpers ----

bool family98()
{
    return appState().WindowsPlatform == QLatin1String("98");
}

bool isMainWindowName(const QString &name)
{
    return name == QLatin1String("AutoRunForm");
}

QString storedFile(const QString &base, const QString &stored)
{
    const auto &resolve = environment().resolveFile;
    return resolve ? resolve(base, stored) : QString();
}

// An agreement page left unaccepted or a security page left unpassed.
bool refusesToPass(const TAutoRunForm &window)
{
    if (!appState().isPlayer())
        return false;
    const QString &tab = window.PageData().TabName;
    return (tab == pagetab::AgreementPage && !window.AgreementAccepted) ||
           (tab == pagetab::SecurityPage && !window.SecurityPassed);
}

// The page's window, built when it has none (or lost it).
TAutoRunForm *build(A_CForm &page)
{
    if (auto *window = qobject_cast<TAutoRunForm *>(page.PageForm.data()))
        return window;
    PlayerPages *pages = environment().pages;
    return pages ? pages->OpenPlayerPage(page.PageName) : nullptr;
}

void showModeless(TAutoRunForm &window)
{
    // A window once run modally keeps its modality until told otherwise.
    if (window.isHidden()) {
        window.setWindowModality(Qt::NonModal);
        window.CentreOnDesktop();
        window.show();
    } else {
        window.raise();
    }
    window.activateWindow();
}

// Sends key presses to the page windows that preview their keys.
class KeyPreviewFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *page = qobject_cast<TAutoRunForm *>(static_cast<QWidget *>(watched)->window());
        if (!page || !page->keyPreview)
            return false;
        return page->FormKeyDown(static_cast<QKeyEvent *>(event)->key());
    }
};

void installKeyPreview()
{
    static QPointer<KeyPreviewFilter> filter;
    if (!filter && qApp) {
        filter = new KeyPreviewFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

// Cursor of one object: its cursor file, else the hand cursor when it has
// something to do on a click.
void applyObjectCursor(TAutoRunForm &page, QWidget &control, int position,
                       const PageObjectHooks *hooks, const QString &base)
{
    const PageObject *object = asPageObject(&control);
    const auto rule = hooks ? hooks->cursor : PageObjectHooks::Cursor::ClickAction;
    if (!object || rule == PageObjectHooks::Cursor::None)
        return;
    if (!object->common.CursorFile.isEmpty()) {
        page.LoadCursorFile(storedFile(base, object->common.CursorFile), &control, position + 2);
        return;
    }
    const QString &value =
        rule == PageObjectHooks::Cursor::Files ? object->common.Files : object->common.ClickAction;
    if (value.compare(QLatin1String("None"), Qt::CaseInsensitive) != 0)
        control.setCursor(Qt::PointingHandCursor);
}

void readyObjectsForShowing(TAutoRunForm &page, const QString &base)
{
    if (const auto &wire = environment().actions.wireObjects)
        wire(page);
    const QList<QWidget *> controls = pageControls(page);
    for (int p = 0; p < controls.size(); ++p) {
        QWidget &control = *controls[p];
        const PageObjectHooks *hooks = pageObjectHooksOf(control);
        applyObjectCursor(page, control, p, hooks, base);
        if (hooks && hooks->prepare)
            hooks->prepare(control, page);
    }
}

// Shows the screen background behind everything and waits until it has
// faded in: in steps of the main page's fade delay times 100 ms (at least
// 100 ms each, always handling events), for at most 10 s.
void showScreenPage(TAutoRunForm &screen, const TAutoRunForm &main)
{
    QPointer<TAutoRunForm> guard(&screen);
    screen.setEnabled(false);
    // A plain window without any frame, whatever border the page stores:
    // a title bar's flags beside the frameless one still ask the window
    // manager for a title bar and its buttons. The manager is told too
    // that it takes no input and stays below the other windows, so that
    // neither a click on it nor a request to activate it brings it before
    // the menu.
    screen.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                          Qt::WindowDoesNotAcceptFocus);
    screen.setAttribute(Qt::WA_ShowWithoutActivating);
    screen.AllowAnySize();
    screen.setWindowModality(Qt::NonModal);
    screen.showMaximized();
    screen.lower();

    auto wait = [&](unsigned ms) {
        if (const auto &w = environment().wait)
            w(screen, ms);
        else
            screen.WaitWithMessages(ms);
    };
    if (!screen.PageData().FadeIn) {
        wait(100);
        return;
    }
    constexpr unsigned kLongestWait = 10000;
    const unsigned step =
        unsigned(std::clamp<qint64>(qint64(main.PageData().FadeInDelay) * 100, 100, kLongestWait));
    for (unsigned waited = 0; waited < kLongestWait; waited += step) {
        if (!guard || !guard->AlphaBlend() || guard->AlphaBlendValue() >= 255 || quitRequested())
            return;
        wait(step);
    }
}

// The special pages of the main page's first showing. False when the
// program was ended on the way (an agreement or security page refused).
bool runSpecialPages(TAutoRunForm &main)
{
    const PageRecords &pages = appState().PageList;
    for (const nav::SequenceStep &step : nav::specialPageSequence(pages, main.PageData())) {
        // The main page is being shown already; a chain naming it goes on
        // without it.
        if (step.page->PageName.compare(main.PageData().PageName, Qt::CaseInsensitive) == 0)
            continue;
        TAutoRunForm *window = build(*step.page);
        if (!window)
            continue;
        if (step.kind == nav::SequenceStep::Screen) {
            showScreenPage(*window, main);
        } else if (sequence::runModal(*window) == PageOutcome::Terminated) {
            return false;
        }
        if (quitRequested())
            return false;
    }
    return true;
}

// The main page's close: ask the exit page. True lets the main page close.
bool runExitDecision()
{
    A_CForm *exitPage = nav::firstPageOfKind(appState().PageList, pagetab::ExitPage);
    TAutoRunForm *window = exitPage ? build(*exitPage) : nullptr;
    if (!window)
        return nav::closeAfterExitPage(false, false, 0, false);
    if (window->PageData().FadeIn)
        armFadeIn(*window);
    const PageOutcome outcome = sequence::runModal(*window);
    if (quitRequested() ||
        nav::closeAfterExitPage(true, outcome == PageOutcome::ExitConfirmed, exitPage->Staytime,
                                exitPage->ClickContinue))
        return true;
    sequence::returnToMainPage();
    return false;
}

} // namespace

// ---- registration and environment ----

void setPageObjectHooks(int kindCode, const PageObjectHooks &hooks)
{
    kindHooks()[kindCode] = hooks;
}

void setPageObjectHooks(const QByteArray &className, const PageObjectHooks &hooks)
{
    classHooks()[className] = hooks;
}

const PageObjectHooks *pageObjectHooksOf(const QObject &object)
{
    const auto &classes = classHooks();
    if (!classes.empty())
        for (const QMetaObject *meta = object.metaObject(); meta; meta = meta->superClass()) {
            const auto it = classes.find(QByteArray(meta->className()));
            if (it != classes.end())
                return &it->second;
        }
    const auto &kinds = kindHooks();
    const auto it = kinds.find(playerKindOf(&object));
    return it == kinds.end() ? nullptr : &it->second;
}

SequenceEnvironment &sequenceEnvironment()
{
    return environment();
}

void resetSequenceEnvironment()
{
    environment() = SequenceEnvironment();
    g_quitRequested = false;
    g_mainWindow = nullptr;
}

void requestQuit(int code)
{
    g_quitRequested = true;
    if (const auto &quit = environment().quit) {
        quit(code);
        return;
    }
    QCoreApplication::exit(code);
    // Before the event loop runs there is nothing to leave yet: ask again
    // as soon as it runs.
    if (qApp)
        QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

bool quitRequested()
{
    return g_quitRequested;
}

QList<QWidget *> pageControls(const TAutoRunForm &page)
{
    QList<QWidget *> controls;
    for (QObject *child : page.children())
        if (child->isWidgetType())
            controls << static_cast<QWidget *>(child);
    return controls;
}

// ---- navigation ----

namespace sequence {

TAutoRunForm *mainWindow()
{
    if (A_CForm *main = nav::firstPageOfKind(appState().PageList, pagetab::MainPage))
        if (auto *window = qobject_cast<TAutoRunForm *>(main->PageForm.data()))
            return window;
    return g_mainWindow.data();
}

TAutoRunForm *openByName(const QString &pageName)
{
    A_CForm *page = nav::findPageByName(appState().PageList, pageName);
    TAutoRunForm *window = page ? build(*page) : nullptr;
    if (!window)
        return nullptr;
    if (window->PageData().FadeIn)
        armFadeIn(*window);
    showModeless(*window);
    return window;
}

void returnToMainPage()
{
    TAutoRunForm *main = mainWindow();
    if (!main)
        return;
    main->NextPageName.clear();
    if (main->PageData().FadeIn && !family98()) {
        armFadeIn(*main);
    } else {
        main->setAlphaBlendValue(255);
        if (family98())
            main->setAlphaBlend(false);
    }
    showModeless(*main);
    if (main->PageData().Shadow)
        main->Timer4->start();
}

PageOutcome runModal(TAutoRunForm &window)
{
    window.CentreOnDesktop();
    window.setProperty("modalResult", int(PageOutcome::None));
    const int result = seams::dialogs().run(&window, window.objectName());
    if (result < int(PageOutcome::None) || result > int(PageOutcome::Terminated))
        return PageOutcome::None;
    return PageOutcome(result);
}

} // namespace sequence

// ---- the page window's handlers ----

void TAutoRunForm::showEvent(QShowEvent *event)
{
    // Before the window is mapped: the manager takes its size as fixed.
    lockSize();
    QWidget::showEvent(event);
    // A window coming back from the task bar is not shown anew.
    if (!event->spontaneous())
        FormShow();
}

void TAutoRunForm::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible)
        m_pendingContent.run();
}

void TAutoRunForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden by the program, not minimised: sized freely until it shows
    // again.
    if (!event->spontaneous())
        unlockSize();
}

void TAutoRunForm::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TAutoRunForm::FormShow()
{
    QPointer<TAutoRunForm> self(this);
    const A_CForm &data = PageData();

    LastWidth = -1;
    FormResize();
    NextPageName.clear();
    CloseMainToo = false;
    const QString base = BaseFolder();

    if (!data.CursorFile.isEmpty())
        LoadCursorFile(storedFile(base, data.CursorFile), this, 1);
    else
        unsetCursor();

    const bool isMain = appState().isPlayer() && isMainWindowName(objectName());
    if (isMain)
        g_mainWindow = this;
    if (!appState().PageSequenceStarted) {
        appState().PageSequenceStarted = true;
        if (isMain && (!runSpecialPages(*this) || !self))
            return;
    }
    // The rest comes once the window system has been asked to show the
    // window (see setVisible): the boxes that the page's objects and its
    // start action may raise then stand over the page, which the box seam
    // puts on the screen first. A page that fades in goes there
    // transparent. Should the window be shown some other way, the rest
    // comes from the event loop.
    if (data.FadeIn && appState().WindowsPlatform != QLatin1String("98")) {
        setAlphaBlendValue(0);
        setAlphaBlend(true);
    }
    m_pendingContent.arm(this, [this] { showPageContent(); });
}

void TAutoRunForm::showPageContent()
{
    QPointer<TAutoRunForm> self(this);
    const A_CForm &data = PageData();
    const bool designer = m_designTime;
    const QString base = BaseFolder();

    if (data.FadeOut)
        prepareFadeOut(*this);
    readyObjectsForShowing(*this, base);

    const bool continues = nav::isSplashOrExit(data.TabName);
    keyPreview = designer || (continues && data.ClickContinue);
    if (keyPreview)
        installKeyPreview();
    if (continues && data.Staytime != 0) {
        Timer3->setInterval(int(std::clamp<qint64>(qint64(data.Staytime) * 1000, 0, INT_MAX)));
        Timer3->start();
    }

    const PageActionHooks &actions = sequenceEnvironment().actions;
    if (actions.resetRetryCounts)
        actions.resetRetryCounts(*this);
    if (actions.runStartAction)
        actions.runStartAction(*this, data.StartAction, data.Files, data.Parameter,
                               data.Closeb == QLatin1String("True"));
    if (!self)
        return;

    prepareFadeIn(*this);
    ShowShadow();
}

bool TAutoRunForm::FormCloseQuery()
{
    const A_CForm &data = PageData();
    const bool nt = !family98();

    if (ShadowForm && data.Shadow) {
        // The main page's shadow stays, nearly invisible, until the page is
        // shown again; any other page's shadow goes with it.
        if (!isMainWindowName(objectName()))
            ShadowForm->close();
        ShadowForm->setAlphaBlendValue(1);
    }

    bool media = false;
    for (QWidget *control : pageControls(*this)) {
        if (const PageObjectHooks *hooks = pageObjectHooksOf(*control)) {
            media = media || hooks->mediaPlayer;
            if (hooks->stop)
                hooks->stop(*control, *this);
        }
    }
    if (const auto &stopPlayers = sequenceEnvironment().actions.stopPagePlayers)
        stopPlayers(*this);
    // Video cannot fade: a page with a media player goes at once.
    if (media)
        setAlphaBlendValue(0);

    if (nt) {
        if (data.FadeOut && AlphaBlendValue() > 0) {
            // The fade-out asks again when the page is transparent; a
            // fade-in still running would keep it from getting there.
            Timer1->stop();
            Timer2->start();
            return false;
        }
        if (data.FadeIn) {
            setAlphaBlendValue(0);
            setAlphaBlend(true);
        }
    }

    nav::CloseFacts facts;
    facts.kind = nav::windowKindOf(objectName(), m_designTime);
    if (facts.kind == nav::WindowKind::Preview)
        return true;
    const PageRecords &pages = appState().PageList;
    const A_CForm *exitPage = nav::firstPageOfKind(pages, pagetab::ExitPage);
    facts.tabName = data.TabName;
    facts.nextPageName = NextPageName;
    facts.nextPageExists = !NextPageName.isEmpty() && nav::findPageByName(pages, NextPageName);
    facts.closeMainToo = CloseMainToo;
    facts.exitConfirmed = ExitConfirmed;
    facts.isExitPageWindow = exitPage && exitPage->PageForm == this;
    facts.refused = refusesToPass(*this);
    facts.family98 = !nt;
    const nav::CloseDecision decision = nav::decideClose(facts);

    if (decision.release)
        setAttribute(Qt::WA_DeleteOnClose);
    if (!nt && decision.close &&
        (decision.then == nav::Then::OpenByName || decision.then == nav::Then::ReturnToMain))
        hide();
    switch (decision.then) {
    case nav::Then::OpenByName:
        // A page that could not be built has been told in its box: this
        // page stays as it is and the menu goes on from it, and the request
        // is done, so a later close of this window is not taken for it.
        if (!sequence::openByName(NextPageName)) {
            NextPageName.clear();
            if (isHidden())
                show();
            return false;
        }
        break;
    case nav::Then::ReturnToMain: sequence::returnToMainPage(); break;
    case nav::Then::ExitDecision: return runExitDecision();
    case nav::Then::EndProgram:
    case nav::Then::Nothing: break;
    }
    return decision.close;
}

void TAutoRunForm::FormClose()
{
    Timer3->stop();
    PageOutcome outcome = PageOutcome::Closed;
    if (refusesToPass(*this)) {
        Terminated = true;
        outcome = PageOutcome::Terminated;
    } else if (ExitConfirmed) {
        outcome = PageOutcome::ExitConfirmed;
    }
    // Read by a modal run once the window has gone.
    setProperty("modalResult", int(outcome));
    // Closing the main page ends the program, even while the screen
    // background is still up.
    if (Terminated || (appState().isPlayer() && isMainWindowName(objectName())))
        requestQuit(0);
}

bool TAutoRunForm::FormKeyDown(int key)
{
    Q_UNUSED(key);
    const bool anyKeyCloses =
        m_designTime || (nav::isSplashOrExit(PageData().TabName) && PageData().ClickContinue);
    if (!anyKeyCloses)
        return false;
    close();
    return true;
}
