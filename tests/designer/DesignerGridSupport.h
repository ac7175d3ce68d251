#pragma once
// For the tests of the inspector inside the real designer
// (DesignerFixture.h starts it): the property grid driven with real clicks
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

// The grid row whose key is `key`, or -1.
using gridtest::rowOf;
// A click into the value cell of `key`'s row, scrolled into view.
inline void clickValue(ValueListEditor *grid, const QString &key) { gridtest::clickRow(grid, key); }
// `text` typed over the value of `key`'s row, without leaving the cell.
using gridtest::typeInto;

} // namespace designertest
