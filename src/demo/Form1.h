#pragma once
// The one window of the Demolet sample program: a fixed window with an
// editable text and a "Close" button that does nothing.
#include <QDialog>
#include <QIcon>

class QPlainTextEdit;
class QPushButton;

class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QPushButton *Button1;

    // The 30 lines the memo starts with.
    static QStringList memoLines();

protected:
    // Escape would reject the dialog and end the program; the window only
    // closes through its title bar or system menu.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_placed = false;
};

// The program's main icon, drawn at seven sizes from 16 to 256 pixels.
QIcon demoletIcon();
