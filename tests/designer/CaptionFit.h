/*
 * Measures the captions of a laid-out window against the room each control has and returns what
 * doesn't fit as lines of text, so an empty list means no misfit was found. problems() walks the
 * window's descendants and hands each to the check for its kind; the checks append to one shared
 * list and leave the widgets as they are. buttonsTooNearTheEdge() is a separate pass over the push
 * buttons. Sizes are read as they stand, so the window must be laid out first. Pages behind other
 * tabs count as hidden, so a caller brings each tab to the front and asks again.
 */
#pragma once
// Whether every caption of a window is whole: each button's, check box's,
// radio button's, label's, group box title's and tab's text fits the
// rectangle the style gives it, and no such control lies partly outside
// the widget that clips it. What does not fit is named, one line each.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include "objects/MyALabel.h"

namespace captionfit {

// The text as it is drawn: without the mnemonic markers.
inline QString shown(QString text)
{
    // A doubled ampersand is parked as character 1 while the single markers go, then comes back as
    // one: "Save && E&xit" becomes "Save & Exit". Without the parking, the ampersand meant to be
    // seen would be removed with the markers.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The lines of a caption stand below each other, so only the widest counts: lines of 40 and 65 px
// need 65. Empty text needs 0.
inline int textWidth(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Names a control by its path from its window down, such as MainForm/Panel1/Button7, with the
// class name standing in for an empty object name. The walk stops at the first window, so the
// owner of a dialog doesn't appear in the path.
inline QString where(const QWidget *w)
{
    QStringList names;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
        if (p->isWindow())
            break;
    }
    return names.join(QLatin1Char('/'));
}

// Whether `w` is shown when its window is: hidden children are skipped.
inline bool showing(const QWidget *w, const QWidget *window)
{
    // Every ancestor below the window has to be asked, because a child of a hidden parent isn't
    // marked hidden itself. This is what drops the controls on tab pages that aren't in front.
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (p->isHidden())
            return false;
    return true;
}

// A control that its parent clips: a part of it outside the parent's rect.
inline void checkInsideParent(const QWidget *w, QStringList &problems)
{
    const QWidget *parent = w->parentWidget();
    if (!parent || w->isWindow())
        return;
    // Both rectangles are in the parent's coordinates. A button at x 180 that is 30 px wide ends
    // at 209, so a parent 200 px wide, whose last column is 199, gets it reported.
    if (!parent->rect().contains(w->geometry()))
        problems << QStringLiteral("%1: lies outside its parent (%2,%3 %4x%5 in %6x%7)")
                        .arg(where(w))
                        .arg(w->x())
                        .arg(w->y())
                        .arg(w->width())
                        .arg(w->height())
                        .arg(parent->width())
                        .arg(parent->height());
}

// Only the width is compared, and a button without text passes. Kinds of button that the chain
// below doesn't name are left unmeasured.
inline void checkButton(const QAbstractButton *b, QStringList &problems)
{
    const QString text = shown(b->text());
    if (text.isEmpty())
        return;
    const QFontMetrics fm(b->font());
    int room = 0;
    int need = textWidth(fm, text);
    if (auto *push = qobject_cast<const QPushButton *>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = push->text();
        opt.icon = push->icon();
        opt.iconSize = push->iconSize();
        // The style takes the button's own rectangle from the option and gives back what its frame
        // and padding leave for the contents, so the room follows the style in use.
        QRect contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
        room = contents.width();
        // The icon and the menu arrow share the contents with the text. A text of 50 px with a 16
        // px icon needs 50 + 16 + 4 = 70 px.
        if (!push->icon().isNull())
            need += push->iconSize().width() + 4;
        if (push->menu())
            need += push->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, push);
    } else if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QStyle::SubElement element = qobject_cast<const QCheckBox *>(b) ? QStyle::SE_CheckBoxContents
                                                                               : QStyle::SE_RadioButtonContents;
        room = b->style()->subElementRect(element, &opt, b).width();
    } else if (auto *tool = qobject_cast<const QToolButton *>(b)) {
        // With the icon alone drawn, the text isn't on the screen and can't be cut. Other tool
        // buttons are judged by their size hint, which already counts icon, text and frame, so
        // they report here and skip the comparison at the end.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return;
        if (tool->sizeHint().width() > tool->width())
            problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(where(b), text).arg(tool->sizeHint().width()).arg(tool->width());
        return;
    } else {
        return;
    }
    if (need > room)
        problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(where(b), text).arg(need).arg(room);
}

inline void checkLabel(const QLabel *l, QStringList &problems)
{
    // A label that may be cut by design (the ticks of a ruler) says so by
    // ignoring its width.
    if (l->text().isEmpty() || l->hasScaledContents() || l->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        return;
    // QLabel keeps its margin inside the frame on all four sides: a frameless label of 100x20 with
    // a margin of 2 leaves 96x16.
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    // Wrapped text adapts to the width it is given, so what it can run out of is height.
    if (l->wordWrap()) {
        const int need = l->heightForWidth(l->width());
        if (need > l->height())
            problems << QStringLiteral("%1: \"%2\" needs %3 px of height, has %4").arg(where(l), l->text()).arg(need).arg(l->height());
        return;
    }
    QSize need;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        // A text document has a margin of its own by default, which would be added to the need and
        // report labels that fit.
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        need = doc.size().toSize();
    } else {
        const QFontMetrics fm(l->font());
        // QLabel treats the ampersand as a mnemonic marker only when it has a buddy; otherwise the
        // character is drawn and has to be measured.
        const QString text = l->buddy() ? shown(l->text()) : l->text();
        // Each line break adds a line: two lines in a font 15 px high need 30 px.
        need = QSize(textWidth(fm, text), fm.height() * int(text.count(QLatin1Char('\n')) + 1));
    }
    if (need.width() > room.width() || need.height() > room.height())
        problems << QStringLiteral("%1: \"%2\" needs %3x%4 px, has %5x%6")
                        .arg(where(l), l->text())
                        .arg(need.width())
                        .arg(need.height())
                        .arg(room.width())
                        .arg(room.height());
}

// A label's text that a sibling stacked above it covers.
inline void checkLabelUncovered(const QLabel *l, QStringList &problems)
{
    const QWidget *parent = l->parentWidget();
    if (!parent || l->text().isEmpty() || l->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        return;
    const QFontMetrics fm(l->font());
    const QSize textSize(textWidth(fm, l->text()), fm.height());
    const QRect room = l->contentsRect();
    // Finds where the text itself stands, then moves it into the parent's coordinates, which the
    // siblings' geometry uses. A left-aligned text of 40 px in a 100 px label at x 10 takes 10 to
    // 49, so a sibling starting at x 60 overlaps the label but covers no text.
    QRect text = QStyle::alignedRect(l->layoutDirection(), l->alignment(), textSize, room);
    text.translate(l->pos());
    const QObjectList &siblings = parent->children();
    // The order of the children is the stacking order, so only those after the label can lie on
    // top of it. Children that aren't widgets, such as layouts, fail the cast and are skipped.
    for (qsizetype i = siblings.indexOf(l) + 1; i < siblings.size(); ++i) {
        auto *w = qobject_cast<const QWidget *>(siblings[i]);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        if (w->geometry().intersects(text))
            problems << QStringLiteral("%1: \"%2\" is covered by %3").arg(where(l), l->text(), where(w));
    }
}

inline void checkTabs(const QTabBar *bar, QStringList &problems)
{
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        const QString text = shown(bar->tabText(i));
        // A tab outside its bar is reported for that alone; whether its text is cut is asked only
        // of tabs that lie wholly inside.
        if (!bar->rect().contains(tab))
            problems << QStringLiteral("%1: tab \"%2\" lies outside its bar (%3..%4 of %5)")
                            .arg(where(bar), text)
                            .arg(tab.left())
                            .arg(tab.right())
                            .arg(bar->width());
        else if (QFontMetrics(bar->font()).horizontalAdvance(text) > tab.width())
            problems << QStringLiteral("%1: tab \"%2\" is cut").arg(where(bar), text);
    }
    // The bar may hold all its tabs and still be wider than the tab widget around it, which would
    // cut the last ones.
    if (auto *tabs = qobject_cast<const QTabWidget *>(bar->parentWidget()))
        if (bar->geometry().right() > tabs->rect().right())
            problems << QStringLiteral("%1: the tab bar runs past its tabs' box").arg(where(bar));
}

inline void checkGroupTitle(const QGroupBox *g, QStringList &problems)
{
    const QString text = shown(g->title());
    if (text.isEmpty())
        return;
    // The title must leave 16 px of the box's width over: a text of 100 px needs a box of at least
    // 116.
    const int need = QFontMetrics(g->font()).horizontalAdvance(text) + 16;
    if (need > g->width())
        problems << QStringLiteral("%1: title \"%2\" needs %3 px, has %4").arg(where(g), text).arg(need).arg(g->width());
}

// An anti-aliased label: the caption as drawn, with its shadow and every
// effect that widens it, against the label's size.
struct AALabelPeek : TAALabel {
    using TAALabel::autoSizeNow;
};
inline void checkAALabel(const TAALabel *l, QStringList &problems)
{
    if (l->Caption().isEmpty())
        return;
    const QSize need = static_cast<const AALabelPeek *>(l)->autoSizeNow();
    if (need.width() > l->width() || need.height() > l->height())
        problems << QStringLiteral("%1: \"%2\" drawn needs %3x%4 px, has %5x%6")
                        .arg(where(l), l->Caption())
                        .arg(need.width())
                        .arg(need.height())
                        .arg(l->width())
                        .arg(l->height());
}

// Each push button shown in `window` at least `margin` pixels inside the
// window's edges, as the dialogs place their controls.
inline QStringList buttonsTooNearTheEdge(const QWidget *window, int margin)
{
    QStringList out;
    // In a window of 400x300 with a margin of 6, a button may cover x 6 to 393 and y 6 to 293.
    const QRect inside = window->rect().adjusted(margin, margin, -margin, -margin);
    for (const QPushButton *b : window->findChildren<QPushButton *>()) {
        // The search goes down into child dialogs too; their buttons belong to another window and
        // are measured when that one is checked.
        if (b->window() != window || !showing(b, window))
            continue;
        // A button may sit several panels deep, so its position is brought into window coordinates
        // before comparing.
        const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
        if (!inside.contains(r))
            out << QStringLiteral("%1: \"%2\" at %3,%4 %5x%6 is nearer than %7 px to an edge of %8x%9")
                       .arg(where(b), shown(b->text()))
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(margin)
                       .arg(window->width())
                       .arg(window->height());
    }
    return out;
}

// Every caption of `window` that the shown window cuts.
inline QStringList problems(const QWidget *window)
{
    QStringList out;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (const QWidget *w : all) {
        // Passes over controls of windows nested below this one and those that aren't showing at
        // the moment, so the result holds only for the tabs now in front.
        if (w->window() != window || !showing(w, window))
            continue;
        if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
            checkButton(b, out);
            checkInsideParent(w, out);
        } else if (auto *l = qobject_cast<const QLabel *>(w)) {
            // A label that a scroll area or a view holds is scrolled, not cut.
            checkLabel(l, out);
            checkLabelUncovered(l, out);
            // A label without text may reach past its parent, as no caption is lost by it.
            if (!l->text().isEmpty())
                checkInsideParent(w, out);
        } else if (auto *aa = qobject_cast<const TAALabel *>(w)) {
            checkAALabel(aa, out);
            checkInsideParent(w, out);
        } else if (auto *bar = qobject_cast<const QTabBar *>(w)) {
            checkTabs(bar, out);
        } else if (auto *g = qobject_cast<const QGroupBox *>(w)) {
            checkGroupTitle(g, out);
            checkInsideParent(w, out);
        }
    }
    return out;
}

} // namespace captionfit
