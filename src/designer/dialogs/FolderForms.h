#pragma once
// The two folder dialogs on our own folder tree: "Create New Folder - CD
// Folder" makes a new folder anywhere (the wizard's CD root), "Select
// Folder" picks a folder below the CD root, or the CD root itself from the
// whole desktop.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TMyShellTreeView;

class TCreateFolderForm : public QDialog {
    Q_OBJECT
public:
    explicit TCreateFolderForm(QWidget *parent = nullptr);

    TMyShellTreeView *ShellTreeView1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    bool Accepted = false;
    QString FolderPath;

    // Shows the dialog; true when a folder was made, its path in FolderPath.
    bool AskNewFolder();

    void FormShow();

public slots:
    // Makes the typed folder inside the selected one. Without a selected
    // folder or with a name that is not a plain folder name the dialog
    // says so and stays open; a folder that cannot be made is reported.
    void Button1Click();
    void Button2Click();
};

class TCopyFileForm : public QDialog {
    Q_OBJECT
public:
    explicit TCopyFileForm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    TMyShellTreeView *MyShellTreeView1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    bool Accepted = false;
    QString SelectedFolder;

    // Mode "1": a folder below `folder` to copy a file into; "2": a folder
    // below `folder`; "3": any folder of the desktop, `folder` selected.
    // In modes 1 and 2 a `folder` that does not exist shows an empty tree;
    // one that does opens with its own node selected, and OK on a node
    // outside it (or on none) says so and leaves the dialog open.
    bool SelectFolder(const QString &folder, const QString &mode);

    // Removes every node named "AutoRunSrc" in any letter case.
    void hideProjectFolders();

private:
    QString m_root;
    QString m_mode;

public slots:
    void Button1Click();
    void Button2Click();
    void MyShellTreeView1Expanded(QTreeWidgetItem *item);
    void MyShellTreeView1Click() {}
};
