#pragma once
// Link orders: links in the HTML pages of a page's browser that drive the
// menu instead of being followed. A navigation whose target's last path
// element reads NAME or NAME=VALUE, with NAME one of the order keywords
// (ORDER_PLAY, ORDER_SHOWSUBPAGE, ...), runs the matching action with VALUE
// and sends the browser back to its own page. Browsers whose Style is
// "WebSite" show the web and never take orders.
//
// The HTML may come from anywhere, so orders are obeyed only from local
// pages inside the base folder; an order from elsewhere does nothing at all
// (and is said on the error output). An order's file argument is the
// action's: one that leaves the base folder gets the missing file's box.
#include <QList>
#include <QString>

class QUrl;

struct LinkOrderKeyword {
    const char *keyword;    // "ORDER_PLAY"
    const char *action;     // the action it runs ("Play"); null for ORDER_NONE
    bool passesValue;       // the action gets VALUE as its file argument (else empty)
};

// The 21 keywords in their order of comparison.
const QList<LinkOrderKeyword> &linkOrderKeywords();

// A navigation target as text: a local file's path with backslashes (the
// part from the first "=" on kept as written), or any other address as it
// stands.
QString navigationTargetText(const QUrl &target);

// The part of a target behind its last backslash (all of it without one).
QString LastPathPart(const QString &target);

struct LinkOrder {
    // The last element holds "ORDER" in any case: the browser stops.
    bool isOrder = false;
    // Split at the last "=": NAME before it (the whole element without
    // one), VALUE after it with every "/" turned into "\".
    QString name;
    QString value;
    // The keyword that the upper-cased NAME is, or null.
    const LinkOrderKeyword *keyword = nullptr;
};
LinkOrder parseLinkOrder(const QString &lastPart);

// True when `origin` is a local file inside `base` (a true prefix test at
// a separator): a page that may give orders.
bool isLocalPageInside(const QUrl &origin, const QString &base);
