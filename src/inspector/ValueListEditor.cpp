#include "inspector/ValueListEditor.h"

#include "platform/Colors.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>

namespace {
// Deep enough for the nested writes of the handlers, low enough to catch a
// handler that writes on every change it sees.
constexpr int MaxChangeDepth = 32;
} // namespace

// The grid draws its cells and its title row itself, so that what onDrawCell
// paints over lies on a known drawing: the text at two pixels from the
// cell's left and top edges, on the cell's background.
class ValueListEditorCells {
public:
    class Delegate : public QStyledItemDelegate {
    public:
        Delegate(const ValueListEditor *grid, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid) {}
        // The current row's value cell is the one selected cell: the table's
        // own selection, which its mouse handling moves, plays no part.
        void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            const int row = index.row() + 1;
            m_grid->drawGridCell(painter, option.rect, index.column(), row, index.column() == 1 && row == m_grid->m_row);
        }

    private:
        const ValueListEditor *m_grid;
    };

    // Shows the current cell as the grid draws it, over the editor.
    class Cover : public QWidget {
    public:
        Cover(const ValueListEditor *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            m_grid->drawGridCell(&painter, rect(), 1, m_grid->m_row, false);
        }

    private:
        const ValueListEditor *m_grid;
    };

    class Header : public QHeaderView {
    public:
        Header(const ValueListEditor *grid, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid) {}

    protected:
        void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
        {
            m_grid->drawGridCell(painter, rect, logicalIndex, 0, false);
        }

    private:
        const ValueListEditor *m_grid;
    };
};

ValueListEditor::ValueListEditor(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("ValueEditTable"));
    m_table->setHorizontalHeader(new ValueListEditorCells::Header(this, m_table));
    m_table->setItemDelegate(new ValueListEditorCells::Delegate(this, m_table));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_table->setColumnWidth(0, 151);
    m_table->setColumnWidth(1, 108);
    // Both columns always in view: the value column takes what the key
    // column leaves, and nothing scrolls sideways.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setMinimumSectionSize(8);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setMinimumSectionSize(8);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight());
    m_table->horizontalHeader()->setFixedHeight(rowHeight());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setFrameShape(QFrame::NoFrame);
    QPalette white = m_table->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_table->setPalette(white);
    layout->addWidget(m_table);
    m_table->viewport()->installEventFilter(this);

    m_editorBox = new QWidget(m_table->viewport());
    m_editorBox->setObjectName(QStringLiteral("ValueEditCell"));
    auto *box = new QHBoxLayout(m_editorBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_edit = new QLineEdit(m_editorBox);
    m_edit->setObjectName(QStringLiteral("ValueEditText"));
    m_edit->setFrame(false);
    // The editor covers its whole cell, so the drawing beneath stays hidden.
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_edit->installEventFilter(this);
    box->addWidget(m_edit, 1);
    m_button = new QToolButton(m_editorBox);
    m_button->setObjectName(QStringLiteral("ValueEditButton"));
    m_button->setFocusPolicy(Qt::NoFocus);
    box->addWidget(m_button);
    m_cover = new ValueListEditorCells::Cover(this, m_editorBox);
    m_cover->setObjectName(QStringLiteral("ValueEditCover"));
    m_cover->hide();
    m_editorBox->hide();
    setFocusProxy(m_edit);

    m_list = new QListWidget(m_editorBox);
    m_list->setObjectName(QStringLiteral("ValueEditDropDown"));
    m_list->setWindowFlags(Qt::Popup);
    m_list->setUniformItemSizes(true);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_list->hide();

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!validRow(m_row))
            return;
        if (!m_modified)
            m_unedited = m_rows[m_row - 1].value;
        m_rows[m_row - 1].value = text;
        m_modified = true;
        refreshRow(m_row);
        placeEditor();
        changed();
    });
    connect(m_button, &QToolButton::clicked, this, [this] { buttonClicked(); });
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditor(); });
}

ValueListEditor::~ValueListEditor()
{
    // No event of the teardown reaches a handler.
    onSelectCell = nullptr;
    onKeyPress = nullptr;
    onKeyUp = nullptr;
    onStringsChange = nullptr;
    onValidate = nullptr;
    onEnter = nullptr;
    onEditButtonClick = nullptr;
    onDrawCell = nullptr;
    m_edit->removeEventFilter(this);
    m_list->removeEventFilter(this);
    m_list->viewport()->removeEventFilter(this);
}

int ValueListEditor::insertRow(const QString &key, const QString &value)
{
    m_rows.append(Row{key, value, {}});
    const int row = propertyCount();
    m_table->setRowCount(row);
    auto *k = new QTableWidgetItem(key);
    k->setFlags(Qt::ItemIsEnabled);
    m_table->setItem(row - 1, 0, k);
    auto *v = new QTableWidgetItem(value);
    v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m_table->setItem(row - 1, 1, v);
    if (m_updateCount == 0) {
        if (!validRow(m_row))
            moveTo(1, 1);
        changed();
    }
    return row;
}

QString ValueListEditor::key(int row) const { return validRow(row) ? m_rows[row - 1].key : QString(); }
QString ValueListEditor::value(int row) const { return validRow(row) ? m_rows[row - 1].value : QString(); }

void ValueListEditor::setKey(int row, const QString &key)
{
    if (!validRow(row))
        return;
    m_rows[row - 1].key = key;
    refreshRow(row);
    changed();
}

void ValueListEditor::setValue(int row, const QString &value)
{
    if (!validRow(row))
        return;
    m_rows[row - 1].value = value;
    refreshRow(row);
    if (row == m_row && m_updateCount == 0 && m_edit->text() != value) {
        m_edit->setText(value);
        placeEditor();
    }
    changed();
}

ValueListEditor::ItemProp ValueListEditor::itemProp(int row) const
{
    return validRow(row) ? m_rows[row - 1].prop : ItemProp{};
}

void ValueListEditor::setItemProp(int row, const ItemProp &prop)
{
    if (!validRow(row))
        return;
    m_rows[row - 1].prop = prop;
    if (row == m_row)
        loadEditor();
    m_table->viewport()->update();
}

void ValueListEditor::setEditStyle(int row, EditStyle style)
{
    ItemProp p = itemProp(row);
    p.Style = style;
    setItemProp(row, p);
}

void ValueListEditor::setPickList(int row, const QStringList &list)
{
    ItemProp p = itemProp(row);
    p.PickList = list;
    setItemProp(row, p);
}

void ValueListEditor::setReadOnly(int row, bool readOnly)
{
    ItemProp p = itemProp(row);
    p.ReadOnly = readOnly;
    setItemProp(row, p);
}

void ValueListEditor::clearRows()
{
    closeDropDown(false);
    m_rows.clear();
    m_table->setRowCount(0);
    m_modified = false;
    if (m_updateCount == 0) {
        m_row = -1;
        loadEditor();
        changed();
    }
}

void ValueListEditor::beginUpdate() { ++m_updateCount; }

void ValueListEditor::endUpdate()
{
    if (m_updateCount == 0 || --m_updateCount > 0)
        return;
    // The current row survives the update when it still exists; beyond the
    // rows the last one becomes current, and an empty grid has none.
    if (propertyCount() == 0) {
        m_row = -1;
    } else if (!validRow(m_row)) {
        const int target = m_row > propertyCount() ? propertyCount() : 1;
        m_row = -1;
        moveTo(1, target);
    }
    loadEditor();
    changed();
}

ValueListEditor::GridRect ValueListEditor::selection() const
{
    if (!validRow(m_row))
        return {};
    return {1, m_row, 1, m_row};
}

void ValueListEditor::setSelection(const GridRect &rect)
{
    if (!validRow(rect.Bottom))
        return;
    moveTo(rect.Right < 1 ? 1 : rect.Right, rect.Bottom);
}

void ValueListEditor::setCurrentRow(int row) { moveTo(1, row); }

ValueListEditor::ModalScope::ModalScope(ValueListEditor *grid) : m_grid(grid)
{
    if (m_grid)
        ++m_grid->m_modalScopes;
}

ValueListEditor::ModalScope::~ModalScope()
{
    if (m_grid)
        --m_grid->m_modalScopes;
}

QListWidget *ValueListEditor::dropDown() const { return m_list->isVisible() ? m_list : nullptr; }

void ValueListEditor::changed()
{
    if (m_updateCount > 0)
        return;
    ++m_changeDepth;
    Q_ASSERT_X(m_changeDepth < MaxChangeDepth, "ValueListEditor", "change handlers write to the grid without end");
    if (onStringsChange)
        onStringsChange();
    --m_changeDepth;
    refreshCover();
}

int ValueListEditor::keyColumnWidth() const { return m_table->columnWidth(0); }

void ValueListEditor::setKeyColumnWidth(int width)
{
    m_table->setColumnWidth(0, width);
    fitValueColumn();
}

int ValueListEditor::rowHeight() const { return QFontMetrics(m_table->font()).height() + 5; }

void ValueListEditor::fitValueColumn()
{
    const int rest = m_table->viewport()->width() - m_table->columnWidth(0);
    m_table->setColumnWidth(1, std::max(8, rest));
}

int ValueListEditor::valueWidth(const QString &text) const
{
    // Two pixels of the line edit's margin on either side, and one for the
    // cell's edge.
    return QFontMetrics(m_table->font()).horizontalAdvance(text) + 5;
}

int ValueListEditor::buttonWidth() const { return qMin(rowHeight(), 20); }

bool ValueListEditor::cutInCell(const QString &text, const QRect &cell) const
{
    return valueWidth(text) > cell.width();
}

int ValueListEditor::cellWidthFor(const QString &text, bool withButton) const
{
    return valueWidth(text) + (withButton ? buttonWidth() : 0);
}

void ValueListEditor::refreshCover()
{
    const bool cover = validRow(m_row) && m_editorBox->isVisible() && drawnOnly && drawnOnly(m_row);
    if (cover) {
        m_cover->setGeometry(m_editorBox->rect());
        m_cover->raise();
        m_cover->update();
    }
    m_cover->setVisible(cover);
}

void ValueListEditor::validateIfModified()
{
    if (!m_modified || !validRow(m_row))
        return;
    // Cleared first: a box that the handler shows takes the focus, and
    // that must not validate the same edit again.
    m_modified = false;
    const int row = m_row;
    if (onValidate)
        onValidate(1, row, key(row), value(row));
}

void ValueListEditor::revertEdit()
{
    if (!m_modified || !validRow(m_row))
        return;
    // The cell takes back what it held before the typing, and the row is
    // applied with it as after any change and on leaving the cell, so what
    // the typing already reached (each key, or Enter) is undone as well.
    m_modified = false;
    const int row = m_row;
    m_rows[row - 1].value = m_unedited;
    refreshRow(row);
    if (m_edit->text() != m_unedited)
        m_edit->setText(m_unedited);
    changed();
    if (onValidate && validRow(row))
        onValidate(1, row, key(row), value(row));
}

void ValueListEditor::moveTo(int col, int row)
{
    if (!validRow(row) || row == m_row)
        return;
    closeDropDown(false);
    validateIfModified();
    if (!validRow(row))
        return;
    bool canSelect = true;
    if (onSelectCell)
        onSelectCell(col, row, canSelect);
    if (!canSelect || !validRow(row))
        return;
    m_row = row;
    m_modified = false;
    loadEditor();
}

void ValueListEditor::loadEditor()
{
    if (m_updateCount > 0)
        return;
    if (!validRow(m_row)) {
        m_table->setCurrentItem(nullptr);
        m_editorBox->hide();
        return;
    }
    const Row &r = m_rows[m_row - 1];
    if (m_edit->text() != r.value)
        m_edit->setText(r.value);
    m_edit->setReadOnly(r.prop.ReadOnly);
    switch (r.prop.Style) {
    case EditStyle::Simple:
        m_button->hide();
        break;
    case EditStyle::Ellipsis:
        m_button->setArrowType(Qt::NoArrow);
        m_button->setText(QStringLiteral("..."));
        m_button->show();
        break;
    case EditStyle::PickList:
        m_button->setText(QString());
        m_button->setArrowType(Qt::DownArrow);
        m_button->show();
        break;
    }
    m_table->setCurrentCell(m_row - 1, 1);
    m_editorBox->show();
    placeEditor();
}

void ValueListEditor::placeEditor()
{
    if (!validRow(m_row))
        return;
    const QRect cell = m_table->visualRect(m_table->model()->index(m_row - 1, 1));
    // A text longer than its cell is edited whole: while the cell has the
    // keyboard focus the editor reaches over the key column as far as it
    // needs, up to the grid's left edge, and a text longer than the whole
    // grid shows whole in the editor's tip. Once the focus has left, the
    // editor keeps to its cell like the text of any other cell.
    QRect box = cell;
    const int need = valueWidth(m_edit->text()) + (m_button->isHidden() ? 0 : buttonWidth());
    if (need > box.width() && m_focused)
        box.setLeft(std::max(0, cell.right() + 1 - need));
    m_editorBox->setGeometry(box);
    m_button->setFixedWidth(buttonWidth());
    m_edit->setToolTip(need > box.width() ? m_edit->text() : QString());
    refreshCover();
}

void ValueListEditor::refreshRow(int row)
{
    if (!validRow(row))
        return;
    if (QTableWidgetItem *k = m_table->item(row - 1, 0))
        k->setText(m_rows[row - 1].key);
    if (QTableWidgetItem *v = m_table->item(row - 1, 1))
        v->setText(m_rows[row - 1].value);
    // A cell's look may follow the texts of other rows (a parameter row
    // greyed by its action): every cell is drawn again.
    m_table->viewport()->update();
}

void ValueListEditor::buttonClicked()
{
    if (!validRow(m_row))
        return;
    if (m_rows[m_row - 1].prop.Style == EditStyle::PickList)
        openDropDown();
    else if (m_rows[m_row - 1].prop.Style == EditStyle::Ellipsis && onEditButtonClick)
        onEditButtonClick();
}

void ValueListEditor::openDropDown()
{
    if (!validRow(m_row) || m_rows[m_row - 1].prop.Style != EditStyle::PickList)
        return;
    const Row &r = m_rows[m_row - 1];
    m_list->clear();
    m_list->addItems(r.prop.PickList);
    const QList<QListWidgetItem *> same = m_list->findItems(r.value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!same.isEmpty())
        m_list->setCurrentItem(same.first());
    else
        m_list->setCurrentRow(-1);
    const int itemHeight = r.prop.PickList.isEmpty() ? m_edit->sizeHint().height() : m_list->sizeHintForRow(0);
    const int shown = qBound(1, int(r.prop.PickList.size()), m_dropDownRows);
    const int frame = 2 * m_list->frameWidth();
    // As wide as the longest entry (with the scroll bar when not all fit),
    // at least as wide as the cell.
    int widest = 0;
    const QFontMetrics fm(m_list->font());
    for (const QString &entry : r.prop.PickList)
        widest = std::max(widest, fm.horizontalAdvance(entry));
    int width = widest + frame + 2 * m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 8;
    if (r.prop.PickList.size() > m_dropDownRows)
        width += m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const QSize size(std::max(width, m_editorBox->width()), shown * itemHeight + frame);
    // Below the cell when it fits on the screen, else above it; never past
    // the screen's sides.
    const QPoint below = m_editorBox->mapToGlobal(QPoint(0, m_editorBox->height()));
    const QPoint above = m_editorBox->mapToGlobal(QPoint(0, 0)) - QPoint(0, size.height());
    QPoint at = below;
    if (const QScreen *screen = m_editorBox->screen()) {
        const QRect room = screen->availableGeometry();
        if (below.y() + size.height() > room.bottom() + 1 && above.y() >= room.top())
            at = above;
        else if (below.y() + size.height() > room.bottom() + 1)
            at.setY(std::max(room.top(), room.bottom() + 1 - size.height()));
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    }
    m_list->setGeometry(QRect(at, size));
    m_list->show();
    m_list->setFocus(Qt::PopupFocusReason);
}

void ValueListEditor::pick(const QString &entry)
{
    closeDropDown(true);
    if (!validRow(m_row))
        return;
    m_rows[m_row - 1].value = entry;
    refreshRow(m_row);
    if (m_edit->text() != entry)
        m_edit->setText(entry);
    placeEditor();
    changed();
}

void ValueListEditor::closeDropDown(bool refocus)
{
    if (!m_list->isVisible())
        return;
    m_list->hide();
    if (refocus)
        m_edit->setFocus(Qt::PopupFocusReason);
}

bool ValueListEditor::focusInside(const QWidget *w) const
{
    return w && (w == m_list || m_list->isAncestorOf(w) || isAncestorOf(w));
}

void ValueListEditor::focusLeft()
{
    m_focused = false;
    // Back inside its cell, showing the start of its text as the other
    // cells do, before the edit is applied, since the apply may draw the
    // window at once.
    m_edit->setCursorPosition(0);
    placeEditor();
    validateIfModified();
}

bool ValueListEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The vertical scroll bar comes and goes with the rows: the value
    // column follows the room it leaves.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        fitValueColumn();
        placeEditor();
    }
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!m_focused) {
                m_focused = true;
                placeEditor();
                if (onEnter)
                    onEnter();
            }
            break;
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || m_modalScopes > 0)
                break;
            if (focusInside(QApplication::focusWidget()))
                break;
            focusLeft();
            break;
        }
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Select All is a command of the cell, as in any edit box, not a
            // character for the key handler to judge.
            if (key->matches(QKeySequence::SelectAll)) {
                m_edit->selectAll();
                return true;
            }
            switch (key->key()) {
            case Qt::Key_Up:
                moveTo(1, m_row - 1);
                return true;
            case Qt::Key_Down:
                if (key->modifiers() & Qt::AltModifier)
                    openDropDown();
                else
                    moveTo(1, m_row + 1);
                return true;
            case Qt::Key_Escape:
                revertEdit();
                return true;
            case Qt::Key_Tab:
                moveTo(1, m_row + 1);
                return true;
            case Qt::Key_Backtab:
                moveTo(1, m_row - 1);
                return true;
            case Qt::Key_Delete:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
                return false;
            default:
                break;
            }
            if (key->text().isEmpty())
                return false;
            QChar ch = key->text().at(0);
            if (onKeyPress)
                onKeyPress(ch);
            return ch.isNull();
        }
        case QEvent::KeyRelease:
            if (onKeyUp && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
                onKeyUp(static_cast<QKeyEvent *>(event)->key());
            break;
        default:
            break;
        }
        return false;
    }
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The left button let go over an entry picks it, wherever the press
        // began: the entry under the pointer is the one chosen.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (QListWidgetItem *item = m_list->itemAt(mouse->position().toPoint())) {
                pick(item->text());
                return true;
            }
        }
        return false;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (QListWidgetItem *item = m_list->currentItem())
                pick(item->text());
            else
                closeDropDown(true);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeDropDown(true);
            return true;
        }
        return false;
    }
    if (watched == m_table->viewport() && event->type() == QEvent::ToolTip) {
        // A cell whose text is cut shows it whole on hover.
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex at = m_table->indexAt(help->pos());
        const int row = at.row() + 1;
        if (at.isValid() && validRow(row)) {
            const QString text = at.column() == 0 ? m_rows[row - 1].key : m_rows[row - 1].value;
            const QRect cell = m_table->visualRect(at);
            if (cutInCell(text, cell)) {
                QToolTip::showText(help->globalPos(), text, m_table->viewport(), cell);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    if (watched == m_table->viewport() &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)) {
        // The grid alone moves the current cell, on a press. A drag that
        // began on the cell's button and a release over another row reach
        // the table here, and would make it select the row under the
        // pointer.
        return true;
    }
    if (watched == m_table->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex at = m_table->indexAt(mouse->position().toPoint());
        if (!at.isValid())
            return true;
        if (!m_edit->hasFocus() && m_editorBox->isVisible())
            m_edit->setFocus(Qt::MouseFocusReason);
        // Entering may have sent the focus elsewhere (a locked object).
        if (m_focused || !m_editorBox->isVisible())
            moveTo(at.column(), at.row() + 1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ValueListEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitValueColumn();
    placeEditor();
}

void ValueListEditor::drawGridCell(QPainter *painter, const QRect &rect, int col, int row, bool selected) const
{
    const bool title = row == 0;
    QString text;
    if (title) {
        if (const QTableWidgetItem *item = m_table->horizontalHeaderItem(col))
            text = item->text();
    } else if (validRow(row)) {
        text = col == 0 ? m_rows[row - 1].key : m_rows[row - 1].value;
    }
    DrawCanvas canvas;
    canvas.painter = painter;
    canvas.rect = rect;
    canvas.font = m_table->font();
    canvas.valueColumnWidth = m_table->columnWidth(1);
    if (title) {
        canvas.brush = toQColor(Colors::clBtnFace);
        canvas.fontColor = toQColor(Colors::clBtnText);
    } else if (selected) {
        canvas.brush = toQColor(Colors::clHighlight);
        canvas.fontColor = toQColor(Colors::clHighlightText);
    } else {
        canvas.brush = toQColor(Colors::clWindow);
        canvas.fontColor = toQColor(Colors::clWindowText);
    }

    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, canvas.brush);
    if (title) {
        // A raised fixed cell: light top and left edges, a shadow below and
        // on the right.
        painter->setPen(toQColor(Colors::clBtnHighlight));
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        painter->setPen(toQColor(Colors::clBtnShadow));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomRight());
    }
    painter->setFont(canvas.font);
    painter->setPen(canvas.fontColor);
    painter->drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    if (onDrawCell)
        onDrawCell(col, row, canvas);
    painter->restore();
}
