/*
 * Builds the small size dialog and hands back one number. AskSize clears the last answer, has
 * prepare set the range and the starting value, and runs the dialog. OK leaves its result in
 * Accepted and SizeValue for the caller; Cancel only closes.
 */
#include "designer/dialogs/ObjectSizeForm.h"

#include "designer/document/DesignerContext.h"
#include "designer/surface/Resizer.h"
#include "platform/Seams.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TObjectSizeForm::TObjectSizeForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ObjectSizeForm"));
    setWindowTitle(QStringLiteral("Object Size"));
    setFixedSize(217, 112);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(16, 12, 185, 16);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // A first range only: prepare puts the grid step in place of the 2 at each use.
    SpinEdit1->setRange(2, 1024);
    SpinEdit1->setGeometry(56, 36, 105, 22);
    // A typed value outside the range is brought into it.
    SpinEdit1->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(24, 72, 75, 25);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setGeometry(118, 72, 75, 25);
    connect(ok, &QPushButton::clicked, this, &TObjectSizeForm::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &TObjectSizeForm::Button2Click);
}

// Any text other than "Width" is taken as the height.
void TObjectSizeForm::prepare(const QString &what)
{
    const DesignerContext &d = designer();
    const bool width = what == QLatin1String("Width");
    const int grid = width ? d.document.gridX() : d.document.gridY();
    int start = grid;
    if (auto *frame = qobject_cast<const QWidget *>(d.editor.SelectedItem.data()))
        start = width ? frame->width() : frame->height();
    Label1->setText(what);
    // Range before value, since setValue clamps to the range in force: with a grid of 8, a width
    // of 5 starts as 8 and one of 1200 as 1024.
    SpinEdit1->setRange(grid, 1024);
    SpinEdit1->setValue(start);
}

bool TObjectSizeForm::AskSize(const QString &what)
{
    // SizeValue is not cleared, so it counts only when this returns true.
    Accepted = false;
    prepare(what);
    seams::dialogs().run(this, QStringLiteral("ObjectSizeForm"));
    return Accepted;
}

void TObjectSizeForm::Button1Click()
{
    // A value still being typed is brought into range first.
    SpinEdit1->interpretText();
    Accepted = true;
    SizeValue = SpinEdit1->value();
    accept();
}

void TObjectSizeForm::Button2Click() { reject(); }
