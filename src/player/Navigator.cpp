/*
 * Answers navigation questions from plain values and page records, without touching a window.
 * decideClose turns the facts of a closing window into what happens next, and closeAfterExitPage
 * settles the main page's case once its exit page has closed. startChain follows start actions
 * from page to page, and specialPageSequence joins such chains into the start-up order. The page
 * pointers returned belong to the caller's PageRecords, which must outlive them.
 */
#include "player/Navigator.h"

#include "storage/PageKinds.h"
#include "storage/ProjectModel.h"

#include <QSet>

namespace nav {

WindowKind windowKindOf(const QString &windowName, bool designer)
{
    // Tested first, so in the designer even a window named AutoRunForm is a Preview, which
    // decideClose simply closes.
    if (designer)
        return WindowKind::Preview;
    if (windowName.compare(QLatin1String("AutoRunForm"), Qt::CaseInsensitive) == 0)
        return WindowKind::Main;
    if (isSubPageTab(windowName))
        return WindowKind::Sub;
    return WindowKind::Other;
}

bool isShowSubPage(const QString &actionName)
{
    return actionName.compare(QLatin1String("Show SubPage"), Qt::CaseInsensitive) == 0;
}

bool isReleasedOnClose(const QString &tabName)
{
    return tabName == pagetab::SplashPage || tabName == pagetab::AgreementPage ||
           tabName == pagetab::SecurityPage;
}

bool isSplashOrExit(const QString &tabName)
{
    return pagetab::sameTabNoCase(tabName, pagetab::SplashPage) ||
           pagetab::sameTabNoCase(tabName, pagetab::ExitPage);
}

CloseDecision decideClose(const CloseFacts &f)
{
    CloseDecision d;
    const bool requested = !f.nextPageName.isEmpty();
    switch (f.kind) {
    case WindowKind::Preview:
        d.close = true;
        break;
    case WindowKind::Main:
        d.close = false;
        // A requested page that does not exist counts as no request here, and the exit decision
        // follows. Sub and Other go by the name alone.
        d.then = requested && f.nextPageExists ? Then::OpenByName : Then::ExitDecision;
        break;
    case WindowKind::Sub:
        d.close = true;
        if (requested)
            d.then = Then::OpenByName;
        else if (!f.closeMainToo)
            d.then = Then::ReturnToMain;
        break;
    case WindowKind::Other: {
        d.close = true;
        d.release = isReleasedOnClose(f.tabName);
        // The exit page is the main page's question; only on the 98 family
        // does closing it bring the main page back by itself.
        const bool exitPageOwnsReturn = f.isExitPageWindow && !f.family98;
        // The order of the tests is their priority: a refused page ends the program even when it
        // has also asked for another page.
        if (f.refused)
            d.then = Then::EndProgram;
        else if (requested)
            d.then = Then::OpenByName;
        else if (!f.exitConfirmed && !exitPageOwnsReturn && !f.closeMainToo)
            d.then = Then::ReturnToMain;
        break;
    }
    }
    return d;
}

bool closeAfterExitPage(bool hasExitPage, bool exitConfirmed, int staytime, bool clickContinue)
{
    if (!hasExitPage)
        return true;
    // An unconfirmed exit page with staytime 0 and no clickContinue leads back to the main page;
    // with a staytime of 5 the program ends.
    return exitConfirmed || staytime != 0 || clickContinue;
}

A_CForm *findPageByName(const PageRecords &pages, const QString &name)
{
    for (const auto &page : pages)
        if (page->PageName.compare(name, Qt::CaseInsensitive) == 0)
            return page.get();
    return nullptr;
}

A_CForm *firstPageOfKind(const PageRecords &pages, QLatin1String tabName)
{
    for (const auto &page : pages)
        if (page->TabName == tabName)
            return page.get();
    return nullptr;
}

std::vector<A_CForm *> startChain(const PageRecords &pages, const A_CForm &page)
{
    std::vector<A_CForm *> shown;
    if (!isShowSubPage(page.StartAction))
        return shown;
    // Kept in lower case because findPageByName ignores case. The page itself is in from the
    // start, so one that names itself gets an empty chain.
    QSet<QString> seen{page.PageName.toLower()};
    // Takes the page named `name` unless it is missing or came already.
    auto next = [&](const QString &name) -> A_CForm * {
        A_CForm *p = findPageByName(pages, name);
        if (!p || seen.contains(p->PageName.toLower()))
            return nullptr;
        seen.insert(p->PageName.toLower());
        return p;
    };
    A_CForm *named = next(page.Files);
    if (!named)
        return shown;
    if (isShowSubPage(named->StartAction)) {
        // If the page names A, A names B and B names C, whose start action is another one, the
        // loop adds B and C and the result is B, C, A. If C led back to A, next would return null
        // and the result would be the same.
        for (A_CForm *p = next(named->Files); p; p = next(p->Files)) {
            shown.push_back(p);
            if (!isShowSubPage(p->StartAction))
                break;
        }
    }
    shown.push_back(named);
    return shown;
}

std::vector<SequenceStep> specialPageSequence(const PageRecords &pages, const A_CForm &mainPage)
{
    std::vector<SequenceStep> steps;
    // Each startChain call has its own seen set, so a page can occur in more than one chain of the
    // sequence.
    auto chainOf = [&](const A_CForm &page) {
        for (A_CForm *p : startChain(pages, page))
            steps.push_back({SequenceStep::Modal, p, false});
    };
    if (A_CForm *splash = firstPageOfKind(pages, pagetab::SplashPage)) {
        chainOf(*splash);
        steps.push_back({SequenceStep::Modal, splash, false});
    }
    if (A_CForm *screen = firstPageOfKind(pages, pagetab::ScreenPage)) {
        steps.push_back({SequenceStep::Screen, screen, false});
        chainOf(*screen);
    }
    for (QLatin1String gate : {pagetab::AgreementPage, pagetab::SecurityPage}) {
        if (A_CForm *page = firstPageOfKind(pages, gate)) {
            chainOf(*page);
            steps.push_back({SequenceStep::Modal, page, true});
        }
    }
    chainOf(mainPage);
    return steps;
}

} // namespace nav
