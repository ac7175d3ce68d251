#pragma once
// The inspector's name/value grid: a title row ("Name", "Value") and one row
// per property, each with a key, a value text, an edit style, a pick list
// and a read-only flag. Grid rows are numbered with the title row as 0, so
// the first property is row 1; column 0 holds the keys and never becomes
// current, column 1 the values.
//
// The value editor of the current row stays open, so typing goes straight
// into it. The grid raises its events synchronously, in this order:
//   - selectCell(col, row) before a cell becomes current, also when the
//     program moves the current cell;
//   - keyPress(ch) for each typed character (Delete and the arrows are not
//     characters); setting ch to QChar() swallows it;
//   - change after each keystroke, pick, "..." write-back and programmatic
//     setKey / setValue; inside a bulk update one change when it ends;
//   - validate(col, row, key, value) once per edit, when a typed-into cell is
//     left for another or the grid loses the focus; focus that goes to the
//     drop-down list, or to a box shown inside a ModalScope, is not leaving;
//   - Escape in a typed-into cell puts back the text it had before the
//     typing and raises one change and one validate with it;
//   - keyUp(key) for each released key;
//   - enter when the focus comes into the grid;
//   - editButton when the "..." button of the current row is pressed.
// Each cell, the title row's too, is drawn by the grid first (its text two
// pixels from the left and top edges, on the cell's background) and then
// handed to onDrawCell, which may paint over it.
// Handlers may write to the grid; the changes they make raise nested
// events at once.
#include <QChar>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QListWidget;
class QPainter;
class QTableWidget;
class QToolButton;

class ValueListEditor : public QWidget {
    Q_OBJECT
public:
    enum class EditStyle { Simple, Ellipsis, PickList };
    struct ItemProp {
        EditStyle Style = EditStyle::Simple;
        QStringList PickList;
        bool ReadOnly = false;
    };
    // A cell as the grid has just drawn it, for onDrawCell to paint over.
    struct DrawCanvas {
        QPainter *painter = nullptr;
        QRect rect;            // the cell, in the painter's coordinates
        QColor brush;          // the background the grid chose (selection included)
        QColor fontColor;      // the text colour the grid chose
        QFont font;            // the grid's font
        int valueColumnWidth = 0;
    };
    struct GridRect {
        int Left = -1, Top = -1, Right = -1, Bottom = -1;
        bool operator==(const GridRect &) const = default;
    };

    explicit ValueListEditor(QWidget *parent = nullptr);
    ~ValueListEditor() override;

    // ---- Rows ----
    int propertyCount() const { return int(m_rows.size()); }
    int rowCount() const { return propertyCount() + 1; } // with the title row
    // Appends a row and returns its grid row.
    int insertRow(const QString &key, const QString &value);
    QString key(int row) const;
    QString value(int row) const;
    // Programmatic writes; each raises a change (one per bulk update).
    void setKey(int row, const QString &key);
    void setValue(int row, const QString &value);
    // The row's style, list and flag; changes show at once.
    ItemProp itemProp(int row) const;
    void setItemProp(int row, const ItemProp &prop);
    void setEditStyle(int row, EditStyle style);
    void setPickList(int row, const QStringList &list);
    void setReadOnly(int row, bool readOnly);
    // Removes every row (raises a change).
    void clearRows();
    // Whether a bulk update is open.
    bool isUpdating() const { return m_updateCount > 0; }
    void beginUpdate();
    void endUpdate();

    // ---- The current cell ----
    int col() const { return m_row > 0 ? 1 : -1; }
    int row() const { return m_row; }
    GridRect selection() const;
    // Makes the bottom-right cell of the rectangle current (column 1 at
    // least), raising selectCell first; nothing when the rectangle names no
    // row of the grid.
    void setSelection(const GridRect &rect);
    void setCurrentRow(int row);

    // Focus that leaves the grid while a scope lives (a message box that
    // an inspector handler shows) is not leaving: nothing is validated.
    class ModalScope {
    public:
        explicit ModalScope(ValueListEditor *grid);
        ~ModalScope();
        ModalScope(const ModalScope &) = delete;
        ModalScope &operator=(const ModalScope &) = delete;

    private:
        ValueListEditor *m_grid;
    };

    // ---- Events ----
    std::function<void(int col, int row, bool &canSelect)> onSelectCell;
    std::function<void(QChar &key)> onKeyPress;
    std::function<void(int key)> onKeyUp;
    std::function<void()> onStringsChange;
    std::function<void(int col, int row, const QString &key, const QString &value)> onValidate;
    std::function<void()> onEnter;
    std::function<void()> onEditButtonClick;
    // Grid row 0 is the title row.
    std::function<void(int col, int row, const DrawCanvas &canvas)> onDrawCell;

    // A value cell that onDrawCell paints as a bar of its own (a greyed
    // parameter) keeps that drawing when it is the current cell: the editor
    // stays under a cover that shows the cell as drawn.
    std::function<bool(int row)> drawnOnly;

    // ---- Columns ----
    // The key column's width; the value column takes the rest of the
    // grid's width, so both are always in view.
    int keyColumnWidth() const;
    void setKeyColumnWidth(int width);
    // The height of every row: the grid font's line with room above and
    // below for the cell editor.
    int rowHeight() const;
    // The value column's width that shows `text` whole, in the cell and
    // in its editor, with the row's button when it has one.
    int cellWidthFor(const QString &text, bool withButton) const;

    // ---- Parts, for placement and tests ----
    QTableWidget *table() const { return m_table; }
    QLineEdit *cellEditor() const { return m_edit; }
    QToolButton *cellButton() const { return m_button; }
    QWidget *cellCover() const { return m_cover; }
    // The open drop-down list, or null.
    QListWidget *dropDown() const;
    int dropDownRows() const { return m_dropDownRows; }
    void setDropDownRows(int rows) { m_dropDownRows = rows; }
    // Opens the current row's drop-down (what its button does).
    void openDropDown();
    // Whether the focus is in the grid or its drop-down.
    bool hasGridFocus() const { return m_focused; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ValueListEditorCells;
    // The grid's own drawing of a cell, then onDrawCell.
    void drawGridCell(QPainter *painter, const QRect &rect, int col, int row, bool selected) const;
    struct Row {
        QString key, value;
        ItemProp prop;
    };
    bool validRow(int row) const { return row >= 1 && row <= propertyCount(); }
    void changed();
    void moveTo(int col, int row);
    void validateIfModified();
    // Escape in the cell: the typing is undone.
    void revertEdit();
    void placeEditor();
    void loadEditor();
    void refreshRow(int row);
    void buttonClicked();
    void pick(const QString &entry);
    void closeDropDown(bool refocus);
    bool focusInside(const QWidget *w) const;
    void focusLeft();
    void fitValueColumn();
    void refreshCover();
    // The room a value takes in a cell: its text with the margins the grid
    // and the cell editor keep.
    int valueWidth(const QString &text) const;
    int buttonWidth() const;
    // A cell's text is cut when it needs more than its cell.
    bool cutInCell(const QString &text, const QRect &cell) const;

    QTableWidget *m_table = nullptr;
    QWidget *m_editorBox = nullptr;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_cover = nullptr;
    QList<Row> m_rows;
    int m_row = -1;
    int m_updateCount = 0;
    int m_changeDepth = 0;
    int m_modalScopes = 0;
    int m_dropDownRows = 16;
    bool m_modified = false;
    QString m_unedited; // the cell's text before the typing began
    bool m_focused = false;
};
