#pragma once
// "Executable File Icon": the author picks the ".ico" file whose images the
// published player takes.
#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TExeFileForm : public QDialog {
    Q_OBJECT
public:
    explicit TExeFileForm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLabel *Image1 = nullptr; // 48 x 48 preview
    QLabel *Label1 = nullptr; // what the icon becomes on this system
    QPushButton *Button1 = nullptr; // "&OK"
    QPushButton *Button2 = nullptr; // "&Cancel"
    bool Accepted = false;
    // The file dialog of "..."; true with the chosen file. Tests replace it.
    std::function<bool(QString *chosen)> OpenDialog1;

    // Shows the dialog preset from the setting; the chosen path is in Edit1.
    bool EditExeIcon();

public slots:
    void Button1Click();
    void Button2Click();
    void SpeedButton1Click();
    void Edit1Exit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPreview(const QString &path);
    void missingFile();
};
