#pragma once
// The question before a modified project is dropped: save it in one of the
// two forms, drop the changes, or cancel. The dialog only collects the
// answer; the main window saves.
#include <QDialog>

class TAALabel;
class QPushButton;

class TSaveChangeForm : public QDialog {
    Q_OBJECT
public:
    explicit TSaveChangeForm(QWidget *parent = nullptr);

    TAALabel *AALabel1 = nullptr;
    QPushButton *Button1 = nullptr; // "&Save Normal": 1
    QPushButton *Button2 = nullptr; // "Save Single &Executable": 2
    QPushButton *Button3 = nullptr; // "&No Save": 3
    QPushButton *Button4 = nullptr; // "&Cancel", the default: 4
    // The answer of the last showing; -1 when it was closed without a
    // button.
    int Choice = -1;

    // Starts every showing at -1, shows the dialog modally through the
    // dialog seam and returns the answer.
    int AskSaveChoice();

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

private:
    void answer(int choice);
};
