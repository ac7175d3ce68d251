#pragma once
// The "New Page" dialog: which kind of page to add (a special page the
// project lacks, an info page or a sub page) and how to make it (blank,
// from a page template, or as a clone of the current page).
#include <QDialog>

class QPushButton;
class QRadioButton;
class NewPageWindow;

class TSelectPageForm : public QDialog {
    Q_OBJECT
public:
    // `window` is what the dialog needs of the designer's main window,
    // whose pages it adds to.
    explicit TSelectPageForm(QWidget *parent = nullptr, NewPageWindow *window = nullptr);

    // Prepares the dialog, runs it through the dialog seam and refreshes
    // the designer; true when OK added (or tried to add) a page.
    bool ShowAddPage();
    // OK: makes the page in the chosen way.
    void Button1Click();
    // Cancel: closes the dialog, nothing else.
    void Button2Click();

    QRadioButton *RadioButton8 = nullptr;  // "Sub Page"
    QRadioButton *RadioButton3 = nullptr;  // "Splash Screen"
    QRadioButton *RadioButton4 = nullptr;  // "Screen Background"
    QRadioButton *RadioButton5 = nullptr;  // "Agreement Page"
    QRadioButton *RadioButton6 = nullptr;  // "Security Page"
    QRadioButton *RadioButton10 = nullptr; // "Info Page"
    QRadioButton *RadioButton7 = nullptr;  // "Exit Page"
    QRadioButton *RadioButton1 = nullptr;  // "Blank Page"
    QRadioButton *RadioButton2 = nullptr;  // "Select From Template.."
    QRadioButton *RadioButton9 = nullptr;  // "Clone Current Page"
    QPushButton *Button1 = nullptr;        // "OK"
    QPushButton *Button2 = nullptr;        // "Cancel"

private:
    NewPageWindow *m_window;
};
