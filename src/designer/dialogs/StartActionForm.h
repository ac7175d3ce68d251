#pragma once
// The action editor: the start action of the current page or the click
// action of the selected object, as four values (action name, text
// argument, parameter, Close flag). Only the fields the chosen action uses
// can be edited; sub pages and media objects are offered as lists; "..."
// picks a file or a folder below the CD root and offers to copy a file
// from elsewhere into it.
#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCopyFileForm;

// Which fields an action uses; one row per action name.
struct ActionFieldRule {
    enum class Close { Disabled, Flag, FlagOnSubPage };
    enum class List { None, SubPages, MediaObjects };
    const char *label;   // caption of the argument field
    bool textShown;
    bool textEnabled;
    bool buttonEnabled;  // "..."
    bool parameterEnabled;
    Close close;
    List list;
};
// The rule of an exact action name, or null for a name that is none of the
// 21 (then the fields keep their state).
const ActionFieldRule *actionFieldRule(const QString &action);

// The name under which an object's click action keeps its text argument
// ("Files" or "ClickFiles"); null for a class whose action the editor does
// not write.
const char *clickArgumentProperty(const QObject *object);

class TStartAction : public QDialog {
    Q_OBJECT
public:
    explicit TStartAction(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr; // the action
    QLabel *Label2 = nullptr;       // caption of the argument
    QLineEdit *Edit1 = nullptr;     // the text argument
    QPushButton *Button3 = nullptr; // "..."
    QComboBox *ComboBox2 = nullptr; // sub pages or media objects
    QLabel *Label4 = nullptr;
    QLineEdit *Edit3 = nullptr;     // the parameter
    QCheckBox *CheckBox1 = nullptr; // Close
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *Image1 = nullptr;
    // Gives the "Select Folder" dialog that "..." uses; without it the
    // editor makes one of its own on first use.
    std::function<TCopyFileForm *()> folderDialog;

    // kind 0: the current page's start action; 1: the selected object's
    // click action; any other value only sets the fields for `action`.
    void LoadAction(int kind, const QString &action, const QString &text, const QString &parameter, bool close);
    // Shows the dialog; true when OK wrote the values.
    bool askAction();

    void FormShow();

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // The author chose another action in the list.
    void ComboBox1Change();

private:
    void configure(const QString &action, bool flag);
    void setFieldEnabled(QWidget *field, bool on);
    void fillList(ActionFieldRule::List list);
    QString argumentText() const;
    TCopyFileForm *folderForm();
    bool m_accepted = false;
    QPointer<TCopyFileForm> m_folders;
};
