#pragma once
// The "Grid Size" dialog: the two grid steps, each 2 to 99. OK makes them
// the designer's steps and the current page's, and repaints its dots.
#include <QDialog>

class QSpinBox;

class TGridForm : public QDialog {
    Q_OBJECT
public:
    explicit TGridForm(QWidget *parent = nullptr);
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;

    // Fills the fields from the settings.
    void FormShow();
    // The steps the fields hold, each brought into 2..99.
    static int stepFromText(const QString &text);

public slots:
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
};
