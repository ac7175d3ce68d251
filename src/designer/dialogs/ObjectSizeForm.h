#pragma once
// The "Object Size" dialog: one width or height for the selected objects,
// at least one grid step and at most 1024, starting from the selected
// object's size or, without a single selection, from the grid step.
#include <QDialog>

class QLabel;
class QSpinBox;

class TObjectSizeForm : public QDialog {
    Q_OBJECT
public:
    explicit TObjectSizeForm(QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    bool Accepted = false;
    int SizeValue = 0;

    // Asks for "Width" or "Height"; true when OK was chosen, the value in
    // SizeValue.
    bool AskSize(const QString &what);
    // Fills the dialog for "Width" or "Height" without showing it.
    void prepare(const QString &what);

public slots:
    void Button1Click();
    void Button2Click();
};
