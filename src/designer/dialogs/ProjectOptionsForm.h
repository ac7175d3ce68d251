#pragma once
// "Project Options": the menu's title and the balloon-hint style of the
// project header. Every hint change is applied at once to the header and to
// the designer's balloon component so the test panel shows it; OK keeps the
// changes and the title, Cancel or the close box puts the hint settings
// back. After every closing the designer's standard hints return.
#include "storage/ProjectModel.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TColorBox;
class TCustomhint;

class TProjectOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TProjectOptionsForm(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr; // the title
    QCheckBox *CheckBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr; // direction
    TColorBox *ColorBox1 = nullptr;
    TColorBox *ColorBox2 = nullptr;
    TColorBox *ColorBox3 = nullptr;
    QLabel *Panel1 = nullptr; // "Font" in the hint font
    QPushButton *Button3 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QLabel *Panel2 = nullptr; // "Test Hint"
    QList<QLabel *> Labels;   // Label2 to Label8
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    // The hint settings as they were when the dialog was filled.
    std::optional<ProjectHeader> SavedOptions;
    bool ClosedByButton = false;
    // Runs after every closing: the designer's standard hints again.
    std::function<void()> restoreStandardHints;

    static QString HintDirectionToText(THintDirection direction);
    static THintDirection TextToHintDirection(const QString &text);

    // Fills the dialog from `header` (the project header), which it then
    // edits together with the designer's balloon component `hint`.
    void LoadOptions(ProjectHeader &header, TCustomhint &hint);
    // Shows the dialog; true after OK.
    bool askOptions();

public slots:
    void CheckBox1Click();
    void ComboBox1Change();
    void ColorBox1Change();
    void ColorBox2Change();
    void ColorBox3Change();
    void SpinEdit1Change();
    void SpinEdit2Change();
    void Button3Click();
    void Button1Click();
    void Button2Click();

protected:
    // Every way of closing (buttons, close box, Escape) ends here.
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreSaved();
    ProjectHeader *m_header = nullptr;
    QPointer<TCustomhint> m_hint;
    QString m_savedCaption;
    bool m_accepted = false;
};
