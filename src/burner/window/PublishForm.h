#pragma once
// "Publish Project": the author chooses how the project is saved into the CD
// root, the dialog saves it that way and opens the writer window on the CD
// root. The CD root is the open project's and comes with each showing; the
// designer's two save commands and the writer window are reached through
// callbacks, so the burner never links the designer.
#include <QDialog>
#include <QString>

#include <functional>

class QGroupBox;
class QPushButton;
class QRadioButton;

class TPublishForm : public QDialog {
    Q_OBJECT
public:
    explicit TPublishForm(QWidget *parent = nullptr);

    // The designer's "Save" in the normal form (project folder) and as a
    // single executable; each is true when the CD root was saved whole.
    std::function<bool()> Save2Click;
    std::function<bool()> SaveExecutable1Click;
    // Opens the writer window on a folder and returns when the author has
    // closed it.
    std::function<void(const QString &folder)> BurnFolder;

    QGroupBox *RadioGroup1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QPushButton *Button1;
    QPushButton *Button2;

    // Centres the dialog on the desktop and runs it modally through the
    // dialog seam, publishing into `cdRoot`. The dialog is made once and
    // kept, so the chosen form of saving stays chosen for the next publish.
    int ShowModal(const QString &cdRoot);

    // "&Ok": saves the project in the chosen form, hides the dialog and,
    // only when the save succeeded, opens the writer window on the CD root;
    // then closes. A save that did not happen has said why in its own box,
    // and nothing is burned from a CD root it left as it was.
    void Button1Click();
    // "&Canel": closes the dialog.
    void Button2Click();

private:
    QString m_cdRoot;
};
