/*
 * Turns links followed in a page's browser into menu actions. HtmlBeforeNavigate writes the target
 * as text, cuts out its last element, splits that into name and value and looks the name up in the
 * keyword table. A target that is no order loads as usual. An order cancels the navigation, and
 * only one given by a page inside the base folder goes on to a queued call, which runs the action
 * and then sends the browser back to its own page.
 */
#include "player/LinkOrders.h"

#include "objects/MyHtml.h"
#include "player/AutoRunForm.h"
#include "storage/StoredPath.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cstdio>

// The list is built once and never changed, so a pointer to an entry, as kept in LinkOrder and in
// the queued call of HtmlBeforeNavigate, stays valid until the program ends.
const QList<LinkOrderKeyword> &linkOrderKeywords()
{
    static const QList<LinkOrderKeyword> keywords = {
        {"ORDER_OPENFILERUNPROGRAM", "Open File/Run Program", true},
        {"ORDER_VISITWEBSITE", "Visit Website", true},
        {"ORDER_BROWSECDFOLDER", "Browse Cd/Folder", true},
        {"ORDER_SENDEMAIL", "Send Email", true},
        {"ORDER_PRINTFILE", "Print File", true},
        {"ORDER_SHOWSUBPAGE", "Show SubPage", true},
        {"ORDER_SHOWMESSAGE", "Show Message", true},
        {"ORDER_PLAYSOUND", "Play Sound", true},
        {"ORDER_STOPSOUND", "Stop Sound", false},
        {"ORDER_STOPALLSOUND", "StopAll Sound", false},
        {"ORDER_PLAY", "Play", true},
        {"ORDER_STOP", "Stop", true},
        {"ORDER_PAUSE", "Pause", true},
        {"ORDER_PREVIOUS", "Previous", true},
        {"ORDER_NEXT", "Next", true},
        {"ORDER_FIRSTBACK", "First/Back", true},
        {"ORDER_NONE", nullptr, false},
        {"ORDER_LASTSTEP", "Last/Step", true},
        {"ORDER_FULLSCREEN", "Full Screen", true},
        {"ORDER_MINIMIZE", "Minimize", false},
        {"ORDER_EXITCLOSE", "Exit/Close", false},
    };
    return keywords;
}

QString navigationTargetText(const QUrl &target)
{
    if (!target.isLocalFile())
        return target.toString();
    QString path = target.toLocalFile();
    // QUrl keeps a "?" and what follows it apart from the path, so a value that holds one would
    // lose its end here.
    if (target.hasQuery())
        path += QLatin1Char('?') + target.query(QUrl::FullyDecoded);
    // The folders of the path take backslashes; an order's value keeps the
    // slashes it was written with.
    const qsizetype eq = path.indexOf(QLatin1Char('='));
    // D:/disc/ORDER_SHOWSUBPAGE=sub/a.html gets the head D:\disc\ORDER_SHOWSUBPAGE, and
    // "=sub/a.html" is added unchanged. With backslashes in the value too, LastPathPart would
    // return only a.html and the order would be lost.
    QString head = eq < 0 ? path : path.left(eq);
    head.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return eq < 0 ? head : head + path.mid(eq);
}

QString LastPathPart(const QString &target)
{
    return target.mid(target.lastIndexOf(QLatin1Char('\\')) + 1);
}

LinkOrder parseLinkOrder(const QString &lastPart)
{
    LinkOrder order;
    const qsizetype eq = lastPart.lastIndexOf(QLatin1Char('='));
    if (eq >= 0) {
        order.name = lastPart.left(eq);
        order.value = lastPart.mid(eq + 1);
        order.value.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    // Independent of the keyword lookup: an element that holds ORDER but names no keyword keeps a
    // null keyword, and HtmlBeforeNavigate still cancels it, without running an action.
    order.isOrder = lastPart.toUpper().contains(QLatin1String("ORDER"));
    if (!order.isOrder)
        return order;
    if (order.name.isEmpty())
        order.name = lastPart;
    const QString upper = order.name.toUpper();
    for (const LinkOrderKeyword &k : linkOrderKeywords())
        if (upper == QLatin1String(k.keyword)) {
            order.keyword = &k;
            break;
        }
    return order;
}

bool isLocalPageInside(const QUrl &origin, const QString &base)
{
    if (!origin.isLocalFile() || base.isEmpty())
        return false;
    // cleanPath folds "..", so D:/disc/../x.html is compared as D:/x.html and fails for the base
    // D:/disc.
    const QString page = QDir::cleanPath(origin.toLocalFile());
    const QString root = QDir::cleanPath(base);
    // The separator belongs to the prefix, so the base D:/disc takes in D:/disc/a.html but not
    // D:/disc2/a.html. A root such as D:/ already ends in one and would match nothing with a
    // second.
    return page == root || page.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

bool TAutoRunForm::HtmlBeforeNavigate(QObject *browser, const QUrl &target, const QUrl &origin)
{
    auto *html = qobject_cast<TMyHtmlG *>(browser);
    if (!html || html->Style().compare(QLatin1String("WebSite"), Qt::CaseInsensitive) == 0)
        return true;
    const LinkOrder order = parseLinkOrder(LastPathPart(navigationTargetText(target)));
    if (!order.isOrder)
        return true;
    const QString base = BaseFolder();
    // Orders from pages elsewhere are refused: nothing loads and nothing
    // runs. A file argument that leaves the base folder is the action's to
    // refuse, with the box of a missing file.
    if (!isLocalPageInside(origin, base)) {
        std::fprintf(stderr,
                     "The link order \"%s\" of the page \"%s\" is not run: only the disc's own pages give orders.\n",
                     LastPathPart(navigationTargetText(target)).toUtf8().constData(),
                     origin.toString().toUtf8().constData());
        std::fflush(stderr);
        return false;
    }
    html->Stop();
    // The action runs once the engine has finished asking: it may show a
    // message box, close this page or end the program.
    QPointer<TAutoRunForm> self(this);
    QPointer<TMyHtmlG> guard(html);
    const LinkOrderKeyword *keyword = order.keyword;
    const QString value = order.value;
    QTimer::singleShot(0, this, [self, guard, keyword, value] {
        if (!self)
            return;
        if (keyword && keyword->action)
            self->RunAction(QString::fromLatin1(keyword->action), keyword->passesValue ? value : QString(),
                            QString(), false, QStringLiteral("Normal"), self->Auto1, false);
        if (keyword && !keyword->action)
            return; // ORDER_NONE leaves the browser where it is
        // Tested again because the action that just ran may have destroyed the form or the
        // browser.
        if (self && guard) {
            const QString page = resolveStored(self->BaseFolder(), guard->Files());
            if (!page.isEmpty())
                guard->Navigate(QUrl::fromLocalFile(page));
        }
    });
    return false;
}
