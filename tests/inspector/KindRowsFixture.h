#pragma once
// A shown inspector beside a page of real objects, over the fake workspace:
// objects are selected as the design surface selects them, rows are
// changed and validated either through the grid's own calls or with real
// key events in the value cell.
#include "inspector/Inspector.h"
#include "inspector/MediaRows.h"

#include "FakeSeams.h"
#include "GridDriver.h"
#include "InspectorTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

class KindRowsFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        auto *layout = new QHBoxLayout(&window);
        pageWidget = new QWidget(&window);
        pageWidget->setFixedSize(420, 420);
        layout->addWidget(pageWidget);
        ws.pageWidget = pageWidget;
        ws.edit2 = new QLineEdit(&window);
        layout->addWidget(ws.edit2);
        inspector = std::make_unique<TInspector>(&ws, &state);
        inspector->BuildPickLists();
        inspector->ValueEdit->setMinimumSize(280, 600);
        layout->addWidget(inspector->ValueEdit);
        inspector->ValueEdit->show();
        gridtest::showActive(window, QSize(800, 640));
    }
    void TearDown() override
    {
        inspector.reset();
        qDeleteAll(ws.frames);
    }

    // An object of class T on the page, with its frame.
    template <class T> T *place(const QString &className, const QRect &bounds = QRect(20, 20, 120, 60))
    {
        auto *object = new T(pageWidget);
        object->setGeometry(bounds);
        object->QWidget::show();
        auto *f = new FakeFrame;
        f->control = object;
        f->className = className;
        f->bounds = object->geometry();
        ws.frames << f;
        return object;
    }
    FakeFrame *frameOf(const QWidget *control) const
    {
        for (FakeFrame *f : ws.frames)
            if (f->control == control)
                return f;
        return nullptr;
    }
    // Selects the object and fills the grid for it.
    void select(QWidget *control)
    {
        FakeFrame *f = frameOf(control);
        ASSERT_NE(f, nullptr);
        for (FakeFrame *g : std::as_const(ws.frames))
            g->selected = g == f;
        ws.selectedItem = f;
        state.SelectingObject = true;
        inspector->ShowObjectProperties(f);
        state.SelectingObject = false;
    }
    ValueListEditor *grid() const { return inspector->ValueEdit; }
    int rowOf(const QString &key) const { return gridtest::rowOf(grid(), key); }
    QString valueOf(const QString &key) const { return gridtest::valueOf(grid(), key); }
    // The row's text changes as a whole (a pick, a paste, an editor's
    // write-back): one change event.
    void change(const QString &key, const QString &text) { gridtest::change(grid(), key, text); }
    // The row is validated, as leaving its cell does.
    void validate(const QString &key) { gridtest::validate(*inspector, key); }
    // Clicks the value cell of the row, which opens its editor.
    void clickRow(const QString &key) { gridtest::clickRow(grid(), key); }
    QLineEdit *cell() const { return grid()->cellEditor(); }

    seams::FakeSeams fakes;
    InspectorState state;
    FakeWorkspace ws;
    QWidget window;
    QWidget *pageWidget = nullptr;
    std::unique_ptr<TInspector> inspector;
};

// ---- A table of edited rows ----

using Reader = std::function<QString(QWidget *)>;

struct KindApplyCase {
    const char *name;
    const char *className;
    const char *key;
    const char *text;
    bool validated;
    Reader property;     // the stored value afterwards, as text
    const char *expect;  // what it reads
    const char *cell;    // the cell afterwards
    const char *message; // the box shown, or ""
};

inline void PrintTo(const KindApplyCase &c, std::ostream *os) { *os << c.name; }

template <class T, class F> Reader reader(F f)
{
    return [f](QWidget *w) { return f(static_cast<T *>(w)); };
}

inline QString num(int n) { return QString::number(n); }

// Each case: a new object of the class, selected; the row changed as a
// whole and, when `validated`, validated.
class KindApplyRows : public KindRowsFixture, public ::testing::WithParamInterface<KindApplyCase> {
public:
    QWidget *make(const QString &cls);
};
