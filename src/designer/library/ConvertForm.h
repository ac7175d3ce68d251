#pragma once
// The "Convert Template" dialog: the view of the template converter's
// walk, with its two buttons and two progress bars.
#include "designer/library/TemplateConverter.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TConvertForm : public QDialog {
    Q_OBJECT
public:
    explicit TConvertForm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // the section
    QLabel *Label2 = nullptr; // the group
    QLabel *Label3 = nullptr; // "All:"
    QLabel *Label4 = nullptr; // "Current:"
    QProgressBar *ProgressBar1 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QPushButton *Button2 = nullptr; // "Text To Temp"
    QPushButton *Button1 = nullptr; // "To Text"

    // The whole "Text To Temp" walk; the result names what failed.
    ConvertResult ConvertTemplatesToCompressed();
    // The whole "To Text" walk.
    ConvertResult ConvertTemplatesToText();
    // The buttons: the walk, then one error box when anything failed.
    void Button1Click();
    void Button2Click();

    // Writes converted files; tests put a failing one in.
    ConvertWriter writer;

private:
    void placeControls();
    ConvertResult walk(ConvertDirection direction);
};

// Converter mode: shows the dialog without its buttons, runs "Text To
// Temp", and gives the exit code (0 when every file was rewritten; the
// others are printed on standard error).
int runConverterMode(TConvertForm *form);
