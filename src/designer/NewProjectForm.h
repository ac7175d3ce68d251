#pragma once
// The new-project wizard's window. For now it holds the CD-root folder box
// that the designer's start-up fills; the wizard's steps are built on it.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TNewProjectForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewProjectForm(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr; // the CD root
    QPushButton *CancelButton = nullptr;
};
