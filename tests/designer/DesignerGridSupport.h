#pragma once
// For the tests of the inspector inside the real designer: the main window
// started on a sample CD root, and the property grid driven with real clicks
// and keys.
#include "designer/DesignerContext.h"
#include "designer/EditForm.h"
#include "designer/MainForm.h"
#include "designer/Resizer.h"
#include "inspector/ValueListEditor.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace designertest {

// Writes `sample` as the CD root "disc" in `folder`, points the settings at
// it (with `options` as extra lines of the "Option" section) and shows the
// designer's main window, active, of `size`.
inline void startDesigner(const QString &folder, LoaderSample &sample, std::unique_ptr<TMainForm> *form,
                          const QByteArray &options = {}, QSize size = QSize(1000, 700))
{
    appState().Role = AppRole::Designer;
    appState().DesignerFolder = folder;
    const QString cd = QDir(folder).filePath(QStringLiteral("disc"));
    QDir().mkpath(cd);
    QString error;
    ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
    QFile ini(QDir(folder).filePath(QStringLiteral("Menuloom.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Option]\r\n" + options + "[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    ini.close();

    *form = std::make_unique<TMainForm>();
    (*form)->resize(size);
    (*form)->show();
    QApplication::setActiveWindow(form->get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->get()));
    ASSERT_TRUE((*form)->currentPageForm());
    (*form)->currentPageForm()->Resizer1->SnaptoGrid = false;
}

// The grid row whose key is `key`, or -1.
inline int rowOf(const ValueListEditor *grid, const QString &key)
{
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->key(r) == key)
            return r;
    return -1;
}

// A click into the value cell of `key`'s row, scrolled into view.
inline void clickValue(ValueListEditor *grid, const QString &key)
{
    const int row = rowOf(grid, key);
    ASSERT_GT(row, 0) << key.toStdString();
    const QModelIndex index = grid->table()->model()->index(row - 1, 1);
    grid->table()->scrollTo(index);
    QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {}, grid->table()->visualRect(index).center());
    ASSERT_EQ(grid->row(), row);
}

// `text` typed over the value of `key`'s row, without leaving the cell.
inline void typeInto(ValueListEditor *grid, const QString &key, const QString &text)
{
    clickValue(grid, key);
    grid->cellEditor()->selectAll();
    QTest::keyClicks(grid->cellEditor(), text);
}

} // namespace designertest
