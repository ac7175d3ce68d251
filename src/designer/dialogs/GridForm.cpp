/*
 * Lets the user change the two grid steps of the designer's document. Each showing copies the
 * steps from the document into the spin boxes; OK turns the texts of the boxes back into steps and
 * stores them, and Cancel leaves the document as it was. Both ways share the same smallest and
 * largest step.
 */
#include "designer/dialogs/GridForm.h"

#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/surface/Resizer.h"
#include "storage/ProjectModel.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TGridForm::TGridForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GridForm"));
    setWindowTitle(QStringLiteral("Grid Size"));
    setFixedSize(341, 120);
    auto *label1 = new QLabel(QStringLiteral("Grid Size X:"), this);
    label1->setGeometry(24, 20, 80, 16);
    auto *label2 = new QLabel(QStringLiteral("Grid Size Y:"), this);
    label2->setGeometry(24, 52, 80, 16);
    // Both boxes differ only in name and top edge, so one lambda keeps their range and correction
    // the same.
    auto spin = [this](const char *name, int top) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(kMinGridStep, kMaxGridStep);
        s->setGeometry(112, top, 57, 22);
        // Out-of-range entries go to the nearest bound.
        s->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        return s;
    };
    SpinEdit1 = spin("SpinEdit1", 16);
    SpinEdit2 = spin("SpinEdit2", 48);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(200, 16, 75, 25);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setGeometry(200, 48, 75, 25);
    connect(ok, &QPushButton::clicked, this, &TGridForm::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &TGridForm::Button2Click);
}

// Turns typed text into a step that is always in range. Text that is no whole number, including an
// empty field, gives the smallest step; a number outside goes to the nearer bound, so with 2 to 99
// "150" gives 99 and "1" gives 2.
int TGridForm::stepFromText(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return kMinGridStep;
    return std::clamp(v, kMinGridStep, kMaxGridStep);
}

void TGridForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Filling on each showing drops entries left over from a cancelled round.
    FormShow();
}

void TGridForm::FormShow()
{
    const DesignerDocument &document = designer().document;
    SpinEdit1->setValue(document.gridX());
    SpinEdit2->setValue(document.gridY());
}

void TGridForm::Button1Click()
{
    DesignerContext &d = designer();
    // The current page's frames and grid follow the document.
    d.document.setGrid(stepFromText(SpinEdit1->text()), stepFromText(SpinEdit2->text()));
    accept();
}

void TGridForm::Button2Click() { reject(); }
