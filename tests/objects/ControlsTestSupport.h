#pragma once
// Shared by the tests of the windowed page objects: the classes registered,
// and new objects made by the factory.
#include "objects/MyButton.h"
#include "objects/MyCheckBox.h"
#include "objects/MyEdit.h"
#include "objects/MyMemo.h"
#include "objects/MyRadioButton.h"
#include "objects/MyRichTextBox.h"
#include "objects/ObjectClasses.h"
#include "objects/ObjectFactory.h"

#include <QPoint>

#include <vector>

struct ControlKind {
    int code;
    const char *name; // of the first object of the kind on a page
};

inline const std::vector<ControlKind> &controlKinds()
{
    static const std::vector<ControlKind> kinds = {
        {okButton, "Button1"},           {okEdit, "Edit1"},          {okMemo, "Memo1"},
        {okCheckBox, "CheckBox1"},       {okRadioButton, "RadioButton1"}, {okRichText, "RichText1"},
    };
    return kinds;
}

// A new object of the kind, as a click of its tool at `point` makes it.
template <class C = QWidget> C *create(int code, QWidget *page, QPoint point = QPoint(0, 0))
{
    return static_cast<C *>(CreatePageObject(code, point, page));
}

// A new input of the kind with the given TOrder.
inline QWidget *input(int code, QWidget *page, int order)
{
    QWidget *w = create(code, page);
    dynamic_cast<TabOrderedInput *>(w)->SetTOrder(order);
    return w;
}
