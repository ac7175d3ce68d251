/*
 * Measures captions with the widget's font and style, then enlarges and shifts widgets that are
 * placed by hand. The measuring functions return a size and change nothing, widen() is where
 * neighbours get pushed aside, and fitTree() and neededSize() call each other to walk down the
 * widget tree. Sizes travel back up that recursion: a container's children are fitted first, the
 * extent they then reach becomes the container's own need, and its parent applies it. Sizes are
 * taken from current geometry, so a widget needs its intended rectangle before a pass starts.
 */
#include "designer/dialogs/CaptionLayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace captionlayout {

namespace {

// Gives the caption as drawn, without mnemonic marks. Doubled ampersands are parked on a control
// character first, since the plain removal would swallow them too: "Save && E&xit" becomes "Save &
// Exit".
QString shownText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// A caption may hold line breaks, so the longest line decides the width, not the whole string.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

} // namespace

int neededWidth(const QAbstractButton *button)
{
    const QString text = shownText(button->text());
    // Without a caption there is nothing to measure, so icon-only buttons keep their width.
    if (text.isEmpty())
        return button->width();
    const QFontMetrics fm(button->font());
    int need = widestLine(fm, text);
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.rect = button->rect();
    QStyle::SubElement element;
    if (auto *push = qobject_cast<const QPushButton *>(button)) {
        element = QStyle::SE_PushButtonContents;
        if (!push->icon().isNull())
            need += push->iconSize().width() + 4;
        if (push->menu())
            need += push->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, push);
    } else if (qobject_cast<const QCheckBox *>(button)) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        element = QStyle::SE_RadioButtonContents;
    } else {
        // Other button kinds, such as tool buttons, have no contents element queried here, so
        // their size hint decides.
        return std::max(button->width(), button->sizeHint().width());
    }
    const QRect contents = button->style()->subElementRect(element, &opt, button);
    // The style's contents rectangle shows how much of the present width goes to borders or to the
    // check mark. A button 75 wide with contents of 67 has a frame of 8, so a caption of 80 asks
    // for 80 + 8 + 2 = 90.
    const int frame = button->width() - contents.width();
    return std::max(button->width(), need + frame + 2);
}

int neededLabelWidth(const QLabel *label)
{
    // A wrapped label keeps its width; neededSize() gives it height instead.
    if (label->wordWrap() || label->text().isEmpty())
        return label->width();
    // contentsRect() leaves out the frame and contents margins but not the label's own margin(),
    // which is therefore added for both sides.
    const int margins = label->width() - label->contentsRect().width() + 2 * label->margin();
    return std::max(label->width(), widestLine(QFontMetrics(label->font()), label->text()) + margins + 1);
}

void widen(QWidget *control, int width)
{
    const int growth = width - control->width();
    // A control is never narrowed, and its neighbours stay put when it already fits.
    if (growth <= 0)
        return;
    const QRect before = control->geometry();
    if (QWidget *parent = control->parentWidget()) {
        QList<QWidget *> right;
        int nearest = INT_MAX;
        for (QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (sibling == control || sibling->isWindow())
                continue;
            const QRect g = sibling->geometry();
            // QRect::bottom() is the last row inside the rectangle, so sharing a single pixel row
            // counts as being beside the control.
            const bool sameBand = g.top() <= before.bottom() && g.bottom() >= before.top();
            if (sameBand && g.left() > before.left()) {
                right << sibling;
                nearest = std::min(nearest, g.left());
            }
        }
        // The neighbours move as one; the nearest keeps a gap of 4 pixels
        // at least, also where it overlapped the control before.
        const int newRight = before.left() + width;
        // With the control at x 10 growing from 50 to 80, a nearest neighbour at 64 gives max(30,
        // 90 + 4 - 64) = 30, while one at 55 gives 39 and lands at 94. One shift for all keeps the
        // gaps among the neighbours.
        const int shift = right.isEmpty() ? 0 : std::max(growth, newRight + 4 - nearest);
        for (QWidget *sibling : right)
            sibling->move(sibling->x() + shift, sibling->y());
    }
    control->resize(width, control->height());
}

void fitButton(QAbstractButton *button) { widen(button, neededWidth(button)); }

void fitLabel(QLabel *label) { widen(label, neededLabelWidth(label)); }

void fitRow(const QList<QAbstractButton *> &row)
{
    // Order matters: widening one button moves the later ones, whose positions are read afresh
    // when their turn comes.
    for (QAbstractButton *button : row)
        fitButton(button);
}

void growToChildren(QWidget *window, int margin)
{
    int right = 0, bottom = 0;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Children placed at negative coordinates count as parked out of view and do not stretch
        // the window. Hidden children do count here, unlike in childrenExtent().
        if (child->isWindow() || child->geometry().left() < 0 || child->geometry().top() < 0)
            continue;
        right = std::max(right, child->geometry().right() + 1 + margin);
        bottom = std::max(bottom, child->geometry().bottom() + 1 + margin);
    }
    const QSize size(std::max(window->width(), right), std::max(window->height(), bottom));
    if (size == window->size())
        return;
    // Equal minimum and maximum sizes mean a fixed window, where a plain resize() would be clamped
    // back to the old size.
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    else
        window->resize(size);
}

namespace {

// Containers whose children lie where the code put them.
bool isPlainContainer(const QWidget *w)
{
    // The exact class name is compared because a cast to QFrame would also accept labels and other
    // frame subclasses. Group boxes go by cast, so their subclasses count as well.
    const char *name = w->metaObject()->className();
    return qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0 || qobject_cast<const QGroupBox *>(w);
}

QSize childrenExtent(const QWidget *w, int margin)
{
    // Only a child that runs past an edge moves it, `margin` beyond itself.
    int right = w->width(), bottom = w->height();
    for (const QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || child->isHidden() || child->x() < 0 || child->y() < 0)
            continue;
        // With a width of 200 and a margin of 8, a child ending at 200 changes nothing, while one
        // ending at 210 asks for 218.
        if (child->geometry().right() + 1 > w->width())
            right = std::max(right, child->geometry().right() + 1 + margin);
        if (child->geometry().bottom() + 1 > w->height())
            bottom = std::max(bottom, child->geometry().bottom() + 1 + margin);
    }
    return {right, bottom};
}

QSize fitTree(QWidget *w);

// The size `kid` needs for its caption or for what it holds.
QSize neededSize(QWidget *kid)
{
    QSize need = kid->size();
    if (auto *button = qobject_cast<QAbstractButton *>(kid)) {
        need.setWidth(neededWidth(button));
    } else if (auto *label = qobject_cast<QLabel *>(kid)) {
        // Labels showing a picture keep their size, as text metrics say nothing about them.
        if (!label->text().isEmpty() && !label->hasScaledContents() && label->pixmap().isNull()) {
            need.setWidth(neededLabelWidth(label));
            const int margins = label->height() - label->contentsRect().height() + 2 * label->margin();
            // heightForWidth() already includes the margins, so they come off here and are added
            // back once below. Unwrapped text takes one font height per line.
            const int lines = label->wordWrap() ? label->heightForWidth(need.width()) - margins
                                                : QFontMetrics(label->font()).height() *
                                                      int(label->text().count(QLatin1Char('\n')) + 1);
            need.setHeight(std::max(need.height(), lines + margins));
        }
    } else if (auto *tabs = qobject_cast<QTabWidget *>(kid)) {
        // Pages are sized by the tab widget, so what counts is how much more each needs than it
        // has. The largest growth in each direction is added to the whole widget: pages needing 20
        // and 35 more give 35.
        int growW = 0, growH = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *page = tabs->widget(i);
            const QSize pageNeed = fitTree(page);
            growW = std::max(growW, pageNeed.width() - page->width());
            growH = std::max(growH, pageNeed.height() - page->height());
        }
        need = QSize(kid->width() + growW, kid->height() + growH);
        // Every tab in view, without scroll arrows.
        QTabBar *bar = tabs->tabBar();
        need.setWidth(std::max(need.width(), bar->sizeHint().width() + 4));
    } else if (isPlainContainer(kid)) {
        need = fitTree(kid);
    }
    return need;
}

// Fits the children of `w`; returns the size `w` needs to hold them.
QSize fitTree(QWidget *w)
{
    QList<QWidget *> kids;
    for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            kids << child;
    // Working from left to right lets each widening push controls that have yet to be fitted; the
    // stable sort keeps child order where x is equal.
    std::stable_sort(kids.begin(), kids.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    const bool free = !w->layout();
    for (QWidget *kid : kids) {
        // Called even under a layout, because it also fits the contents of nested containers; just
        // the resulting size is dropped then.
        const QSize need = neededSize(kid);
        if (!free)
            continue;
        widen(kid, need.width());
        // Extra height moves nothing below the control, unlike extra width.
        if (need.height() > kid->height())
            kid->resize(kid->width(), need.height());
    }
    if (!free)
        return w->size();
    // The size is returned, not applied: the caller resizes `w`, so that its neighbours can move
    // along.
    return w->size().expandedTo(childrenExtent(w, 8));
}

} // namespace

void fitCaptions(QWidget *window)
{
    const QSize need = fitTree(window);
    if (window->layout() || need == window->size())
        return;
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(need);
    else
        window->resize(need);
}

} // namespace captionlayout
