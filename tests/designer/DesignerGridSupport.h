#pragma once
// For the tests of the inspector inside the real designer
// (DesignerFixture.h starts it): the property grid driven with real clicks
// and keys.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "inspector/ValueListEditor.h"
#include "storage/ProjectModel.h"

#include "../inspector/GridDriver.h"
#include "../player/LoaderSample.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace designertest {

// The grid row whose key is `key`, or -1.
using gridtest::rowOf;
// A click into the value cell of `key`'s row, scrolled into view.
inline void clickValue(ValueListEditor *grid, const QString &key) { gridtest::clickRow(grid, key); }
// `text` typed over the value of `key`'s row, without leaving the cell.
using gridtest::typeInto;

// A key that types `text`, as an input method gives a character that no
// key of its own has.
inline void typeCharacter(QWidget *w, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Typed key by key into `w`: a plain key for ASCII, a key with its text
// for the rest.
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            typeCharacter(w, QString(c));
    }
}

// The value of `key`'s row selected and typed over key by key.
inline void retype(ValueListEditor *grid, const QString &key, const QString &text)
{
    gridtest::typeInto(grid, key, QString());
    typeText(grid->cellEditor(), text);
}

} // namespace designertest
