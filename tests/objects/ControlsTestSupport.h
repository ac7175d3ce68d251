#pragma once
// Shared by the tests of the windowed page objects: their classes
// registered, and new objects made as the factory makes them.
#include "objects/MyButton.h"
#include "objects/MyCheckBox.h"
#include "objects/MyEdit.h"
#include "objects/MyMemo.h"
#include "objects/MyRadioButton.h"
#include "objects/MyRichTextBox.h"
#include "storage/PropertyTable.h"

#include <QString>

#include <functional>

inline void registerControlClasses()
{
    for (const ClassInfo *c : {&TMButtonClass(), &TMEditClass(), &TMMemoClass(), &TMCheckBoxClass(),
                               &TMRadioButtonClass(), &TMRichTextBoxClass()})
        registerClass(*c);
}

// What the factory does after the creator: the name and, equal to it, the
// comment name.
inline QWidget *named(QWidget *object, const QString &name)
{
    object->setObjectName(name);
    asPageObject(object)->common.CommentName = name;
    return object;
}

// One kind of control with its creator, as the factory calls it.
struct ControlKind {
    const char *name;
    std::function<QWidget *(const QPoint &, QWidget *)> create;
};

inline const std::vector<ControlKind> &controlKinds()
{
    static const std::vector<ControlKind> kinds = {
        {"Button1", [](const QPoint &p, QWidget *page) { return NewMButton(p, page); }},
        {"Edit1", [](const QPoint &p, QWidget *page) { return NewMEdit(p, page, NextInputOrder(page)); }},
        {"Memo1", [](const QPoint &p, QWidget *page) { return NewMMemo(p, page); }},
        {"CheckBox1", [](const QPoint &p, QWidget *page) { return NewMCheckBox(p, page, NextInputOrder(page)); }},
        {"RadioButton1",
         [](const QPoint &p, QWidget *page) { return NewMRadioButton(p, page, NextInputOrder(page)); }},
        {"RichText1", [](const QPoint &p, QWidget *page) { return NewMRichTextBox(p, page); }},
    };
    return kinds;
}
