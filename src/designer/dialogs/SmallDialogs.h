#pragma once
// Two small dialogs: "Object Group" asks for the name of a new
// object-template group; "Design Color" edits the colours of the
// selection grips.
#include "storage/Types.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TObjectGroupForm : public QDialog {
    Q_OBJECT
public:
    explicit TObjectGroupForm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    bool Accepted = false;
    QString GroupName; // trimmed

    // Shows the dialog with an empty name; true with the name in GroupName.
    bool AskGroupName();

public slots:
    // The name becomes a folder name: a blank name keeps the dialog open,
    // one that is no plain folder name too, with a word why.
    void Button1Click();
    void Button2Click();
};

class TDesignColorForm : public QDialog {
    Q_OBJECT
public:
    explicit TDesignColorForm(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr; // normal grips
    QFrame *Panel2 = nullptr; // grips of a multiple selection
    QFrame *Panel3 = nullptr; // grips of a locked object
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr; // "Ok"
    QPushButton *Button5 = nullptr; // "Cancel"

    // The colour a swatch shows.
    TColor swatchColor(const QFrame *panel) const;

    // Shows the dialog on the stored colours; true when "Ok" stored the
    // swatches' colours in the settings.
    bool askColors();
    void FormShow();

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick(QFrame *panel);
    void setSwatch(QFrame *panel, TColor color);
    bool m_accepted = false;
};
