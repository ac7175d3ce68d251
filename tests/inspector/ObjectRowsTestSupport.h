#pragma once
// A real inspector over a fake workspace with one page window, for the
// object rows: make an object of a kind through the factory, select it
// (which fills the grid), and edit its rows by key, either by setting the
// cell's text (each change is applied, as typing does) or by validating.
#include "inspector/Inspector.h"
#include "objects/ObjectFactory.h"
#include "objects/PageObject.h"
#include "storage/ProjectModel.h"

#include "FakeSeams.h"
#include "GridDriver.h"
#include "InspectorTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class ObjectRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        ws.page.TextObjectNames = {QStringLiteral("Text1"), QStringLiteral("Label7")};
        ws.page.ImageObjectNames = {QStringLiteral("Image1")};
        ws.page.MediaObjectNames = {QStringLiteral("MediaPlayer1")};
        auto *layout = new QHBoxLayout(&window);
        pageWidget = new QWidget(&window);
        pageWidget->setFixedSize(560, 420);
        layout->addWidget(pageWidget);
        ws.pageWidget = pageWidget;
        ws.edit2 = new QLineEdit(&window);
        ws.edit2->setFixedWidth(20);
        layout->addWidget(ws.edit2);
        inspector = std::make_unique<TInspector>(&ws, &state);
        inspector->BuildPickLists();
        inspector->ValueEdit->setFixedWidth(300);
        layout->addWidget(inspector->ValueEdit);
        inspector->ValueEdit->show();
    }
    void TearDown() override
    {
        inspector.reset();
        qDeleteAll(ws.frames);
        ws.frames.clear();
        resetAppState();
    }

    // Shows the window, for tests that type with real key events.
    void showWindow()
    {
        gridtest::showActive(window, QSize(920, 480));
    }

    // A new object of the kind `code`, as the factory makes it, with its
    // frame; not yet selected.
    QWidget *make(int code, QPoint at = QPoint(48, 32))
    {
        QWidget *object = CreatePageObject(code, at, pageWidget);
        if (!object)
            return nullptr;
        object->show();
        auto *frame = new FakeFrame;
        frame->control = object;
        frame->className = QString::fromLatin1(object->metaObject()->className());
        frame->name = object->objectName();
        frame->bounds = object->geometry();
        ws.frames << frame;
        return object;
    }
    FakeFrame *frameOf(QWidget *object) const
    {
        for (FakeFrame *f : ws.frames)
            if (f->control == object)
                return f;
        return nullptr;
    }
    // Selects the object alone and fills the grid with its rows.
    void select(QWidget *object)
    {
        for (FakeFrame *f : ws.frames)
            f->selected = f->control == object;
        ws.selectedItem = frameOf(object);
        ws.inspected = object;
        state.SelectingObject = true;
        inspector->ShowObjectProperties(ws.selectedItem);
        state.SelectingObject = false;
    }
    QWidget *makeSelected(int code)
    {
        QWidget *object = make(code);
        select(object);
        return object;
    }

    ValueListEditor *grid() const { return inspector->ValueEdit; }
    int rowOf(const QString &key) const { return gridtest::rowOf(grid(), key); }
    QString cellText(const QString &key) const { return gridtest::valueOf(grid(), key); }
    // Sets the row's text as typing would: the change is applied.
    void change(const QString &key, const QString &text) { gridtest::change(grid(), key, text, &state.InspectorRow); }
    // Leaves the row: the validation is applied.
    void validate(const QString &key) { gridtest::validate(*inspector, key, &state.InspectorRow); }
    void changeAndValidate(const QString &key, const QString &text)
    {
        change(key, text);
        validate(key);
    }
    // Clicks the row's value cell, which makes it current and edits it.
    void clickRow(const QString &key) { gridtest::clickRow(grid(), key); }
    // Picks an entry of the row's drop-down with the mouse.
    void pick(const QString &key, const QString &entry) { gridtest::pick(grid(), key, entry); }
    QLineEdit *cell() const { return grid()->cellEditor(); }
    QStringList messages() const { return gridtest::messages(fakes); }

    seams::FakeSeams fakes;
    InspectorState state;
    FakeWorkspace ws;
    QWidget window;
    QWidget *pageWidget = nullptr;
    std::unique_ptr<TInspector> inspector;
};
