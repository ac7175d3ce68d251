/*
 * Makes a combo box drop down a scrolling list instead of a menu, sized to its content.
 * dropDownAsList gives the box a proxy style that answers the popup hint with 0, then puts an
 * event filter on the window holding the list. That filter measures the entries at each Show
 * event, so entries added later count too.
 */
#include "designer/dialogs/ListPopup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {
// The application's style in every other respect.
class ListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Widens the list's window, as it is about to show, to the widest entry
// (with the scroll bar when not every entry shows), never past the
// screen's right edge.
class ListPopupWidth : public QObject {
public:
    explicit ListPopupWidth(QComboBox *box) : QObject(box), m_box(box) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            fit(static_cast<QWidget *>(watched));
        // False lets the window go on to handle its own Show event.
        return false;
    }

private:
    void fit(QWidget *popup)
    {
        QAbstractItemView *list = m_box->view();
        const QAbstractItemModel *model = m_box->model();
        const QModelIndex root = m_box->rootModelIndex();
        int widest = 0;
        for (int i = 0; i < model->rowCount(root); ++i)
            widest = std::max(widest, list->sizeHintForIndex(model->index(i, m_box->modelColumn(), root)).width());
        // The popup's width less the viewport's is what frame and margins take: widest 300, popup
        // 200 and viewport 180 give 320.
        int width = widest + popup->width() - list->viewport()->width();
        if (m_box->count() > m_box->maxVisibleItems() && list->verticalScrollBar()->isHidden())
            width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        width = std::max(width, popup->width());
        QPoint at = popup->pos();
        if (const QScreen *screen = m_box->screen()) {
            const QRect room = screen->availableGeometry();
            width = std::min(width, room.width());
            // QRect::right() is left + width - 1, hence the + 1. The min above keeps the clamp's
            // bounds in order.
            at.setX(std::clamp(at.x(), room.left(), room.right() + 1 - width));
        }
        if (width != popup->width() || at != popup->pos())
            popup->setGeometry(QRect(at, QSize(width, popup->height())));
    }

    QComboBox *m_box;
};
} // namespace

void dropDownAsList(QComboBox *box, int rows)
{
    auto *style = new ListPopupStyle;
    // setStyle does not take ownership, so the box is made the style's parent and deletes it.
    style->setParent(box);
    box->setStyle(style);
    box->setMaxVisibleItems(rows);
    box->view()->window()->installEventFilter(new ListPopupWidth(box));
}
