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

#include "../inspector/GridDriver.h"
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
using gridtest::rowOf;
// A click into the value cell of `key`'s row, scrolled into view.
inline void clickValue(ValueListEditor *grid, const QString &key) { gridtest::clickRow(grid, key); }
// `text` typed over the value of `key`'s row, without leaving the cell.
using gridtest::typeInto;

} // namespace designertest
