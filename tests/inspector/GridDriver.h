#pragma once
// The one driver of the property grid for the tests of the inspector and
// of the designer: rows are found by key, their text is changed as a whole
// or typed into the cell, and cells and drop-down entries are clicked with
// real mouse events.
#include "inspector/Inspector.h"
#include "inspector/ValueListEditor.h"

#include "FakeSeams.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace gridtest {

// The grid row whose key is `key`, or -1.
inline int rowOf(const ValueListEditor *grid, const QString &key)
{
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->key(r) == key)
            return r;
    return -1;
}

inline QString valueOf(const ValueListEditor *grid, const QString &key) { return grid->value(rowOf(grid, key)); }

// A click into the value cell of `key`'s row, scrolled into view, which
// makes it current and edits it. With `window` given, that window is made
// active first: the offscreen platform activates every window it shows,
// the drop-down too, and does not hand the activation back when the
// drop-down hides, where a window system keeps the grid's window active.
inline void clickRow(ValueListEditor *grid, const QString &key, QWidget *window = nullptr)
{
    const int row = rowOf(grid, key);
    ASSERT_GT(row, 0) << key.toStdString();
    if (window && QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    const QModelIndex index = grid->table()->model()->index(row - 1, 1);
    grid->table()->scrollTo(index);
    QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {}, grid->table()->visualRect(index).center());
    ASSERT_EQ(grid->row(), row);
}

// Picks an entry of the row's drop-down with the mouse.
inline void pick(ValueListEditor *grid, const QString &key, const QString &entry, QWidget *window = nullptr)
{
    clickRow(grid, key, window);
    if (::testing::Test::HasFatalFailure())
        return;
    grid->openDropDown();
    QListWidget *list = grid->dropDown();
    ASSERT_TRUE(list && list->isVisible());
    const auto items = list->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << entry.toStdString();
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}

// The row's text changes as a whole (a pick, a paste, an editor's
// write-back): one change event. `inspectorRow`, when given, is set to the
// row first, as selecting the cell does.
inline void change(ValueListEditor *grid, const QString &key, const QString &text, int *inspectorRow = nullptr)
{
    const int row = rowOf(grid, key);
    ASSERT_GT(row, 0) << key.toStdString();
    grid->setCurrentRow(row);
    if (inspectorRow)
        *inspectorRow = row;
    grid->setValue(row, text);
}

// The row is validated, as leaving its cell does.
inline void validate(TInspector &inspector, const QString &key, int *inspectorRow = nullptr)
{
    ValueListEditor *grid = inspector.ValueEdit;
    const int row = rowOf(grid, key);
    ASSERT_GT(row, 0) << key.toStdString();
    if (inspectorRow)
        *inspectorRow = row;
    inspector.ValueEditValidate(1, row, key, grid->value(row));
}

// `text` typed over the value of `key`'s row, without leaving the cell.
inline void typeInto(ValueListEditor *grid, const QString &key, const QString &text)
{
    clickRow(grid, key);
    if (::testing::Test::HasFatalFailure())
        return;
    grid->cellEditor()->selectAll();
    QTest::keyClicks(grid->cellEditor(), text);
}

// The window holding the grid, shown at `size` and active.
inline void showActive(QWidget &window, QSize size)
{
    window.resize(size);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The texts of the message boxes shown so far.
inline QStringList messages(const seams::FakeSeams &fakes)
{
    QStringList texts;
    for (const auto &box : fakes.boxes.shown)
        texts << box.text;
    return texts;
}

} // namespace gridtest
