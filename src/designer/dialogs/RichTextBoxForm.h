#pragma once
// The rich-text editor "RichText Editor" of a rich-text box: a rich edit
// control with a tool bar for character and paragraph formats, a ruler, file
// open and save in RTF, clipboard commands and undo, and a status bar with
// the caret position and a modified mark.
#include <QByteArray>
#include <QDialog>
#include <QStringList>
#include <QTextCharFormat>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class TColorBox;
class TMyRichTextBox;

class TRichTextBoxForm : public QDialog {
    Q_OBJECT
public:
    explicit TRichTextBoxForm(QWidget *parent = nullptr);

    QToolBar *StandardToolBar = nullptr;
    QComboBox *FontName = nullptr;
    QSpinBox *FontSize = nullptr;
    TColorBox *ColorBox = nullptr;
    QToolButton *BoldButton = nullptr;
    QToolButton *ItalicButton = nullptr;
    QToolButton *UnderlineButton = nullptr;
    QToolButton *LeftAlign = nullptr;
    QToolButton *CenterAlign = nullptr;
    QToolButton *RightAlign = nullptr;
    QToolButton *BulletsButton = nullptr;
    QPushButton *Button1 = nullptr; // "&OK"
    QPushButton *Button2 = nullptr; // "&Cancel"
    QPushButton *Button3 = nullptr; // "C&lear"
    QPushButton *Button4 = nullptr; // "Op&en..."
    QPushButton *Button5 = nullptr; // "&Saver As..."
    QLabel *Ruler = nullptr;
    QFrame *RulerLine = nullptr;
    QLabel *FirstInd = nullptr;
    QLabel *LeftInd = nullptr;
    QLabel *RightInd = nullptr;
    QTextEdit *Editor = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanels[3] = {};

    QAction *FileNewCmd = nullptr;
    QAction *FileOpenCmd = nullptr;
    QAction *FileSaveCmd = nullptr;
    QAction *FileSaveAsCmd = nullptr;
    QAction *FileExitCmd = nullptr;
    QAction *EditUndoCmd = nullptr;
    QAction *EditCutCmd = nullptr;
    QAction *EditCopyCmd = nullptr;
    QAction *EditPasteCmd = nullptr;

    bool Accepted = false;
    // On OK: the editor's text in RTF, as the caller stores it.
    QByteArray EditedLines;
    const QString DocumentName = QStringLiteral("Untitled");
    bool IndicatorsUpdating = false;

    static QString openFilter()
    {
        return QStringLiteral("All Text Files (*.RTF;*.TXT)|*.RTF;*.TXT|Rich Text Files (*.RTF)|*.RTF|"
                              "Text Files (*.TXT)|*.TXT");
    }
    static QString saveFilter() { return QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT"); }

    // Shows the editor on the box's rich text; true on OK with the edited
    // text in EditedLines.
    bool EditRichText(TMyRichTextBox *box);
    // Loads rich or plain text into the editor, clearing the modified mark.
    // False (after one error box) when the file cannot be read; the text
    // stays.
    bool OpenDocument(const QString &file);
    // Asks to save a modified text first. False when the author cancels,
    // or answers Yes and the save does not happen.
    bool ConfirmSaveChanges();
    // Files dropped from the desktop: the first is opened after the save
    // question.
    void DropFiles(const QStringList &files);
    // True when the text was saved.
    bool FileSaveAsCmdExecute();

    void ShowCaretPosition();
    void ShowModifiedState();
    void SelectionChange();
    // The ruler took a new width: its line and markers follow.
    void RulerResize();

public slots:
    void FileNewCmdExecute();
    void FileOpenCmdExecute();
    void FileSaveCmdExecute();
    void FileExitCmdExecute();
    void FontNameChange();
    void FontSizeChange();
    void ColorBoxChange();
    void BoldButtonClick();
    void ItalicButtonClick();
    void UnderlineButtonClick();
    void AlignClick();
    void BulletsButtonClick();
    void EditorSelectionChange();
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateIndicators(bool fromSelection);
    void mergeFormat(const class QTextCharFormat &format);
    void BuildRuler();
    // The class library's default font at 8 points.
    QTextCharFormat m_defaultFormat;
};
