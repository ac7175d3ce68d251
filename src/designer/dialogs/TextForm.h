#pragma once
// The text editor "Text Editor": a memo with OK, Cancel, Clear, Load... and
// Save As..., for an object's lines (with its alignment) and for comment
// texts.
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QTextEdit;

class QKeyEvent;

class TTextForm : public QDialog {
    Q_OBJECT
public:
    explicit TTextForm(QWidget *parent = nullptr);

    QTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr; // "OK"
    QPushButton *Button2 = nullptr; // "Cancel"
    QPushButton *Button3 = nullptr; // "Clear"
    QPushButton *Button4 = nullptr; // "Load..."
    QPushButton *Button5 = nullptr; // "Save As..."

    bool Accepted = false;
    QStringList EditedLines;
    // Every line followed by CR LF: an empty memo gives "", one empty line
    // CR LF.
    QString EditedText;

    // Alignment: 0 left, 1 right, 2 centre. True on OK.
    bool EditLines(const QStringList &lines, int alignment);
    bool EditText(const QString &text);

    // The memo's lines and text as OK reads them.
    QStringList memoLines() const;
    static QString linesText(const QStringList &lines);

    static QString fileFilter() { return QStringLiteral("Text File  (*.txt)|*.txt"); }

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setLines(const QStringList &lines, int alignment);
};
