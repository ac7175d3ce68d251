/*
 * Two modal dialogs around a folder tree: one makes a new folder, the other picks an existing one.
 * Each is run by a single call that clears the last result, shows the dialog through the dialogs
 * seam and returns Accepted; the OK handlers check the input and set the result before they close
 * the dialog. A refused input shows a message and leaves the dialog open. The picking form also
 * takes AUTORUNSRC folders out of its tree and, except in mode "3", accepts only folders inside
 * the given root.
 */
#include "designer/dialogs/FolderForms.h"

#include "designer/dialogs/FolderTree.h"
#include "platform/Seams.h"
#include "storage/StoredPath.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const char *const kInfo = "Information";

void tell(QWidget *parent, const QString &text)
{
    seams::messageBoxes().show(text, QString::fromLatin1(kInfo), seams::Icon::Information, seams::Buttons::Ok,
                               parent);
}
} // namespace

// ---- Create New Folder ----

TCreateFolderForm::TCreateFolderForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CreateFolderForm"));
    setWindowTitle(QStringLiteral("Create New Folder - CD Folder"));
    setFixedSize(541, 400);
    auto *group = new QGroupBox(QStringLiteral("Folder Location"), this);
    group->setGeometry(8, 8, 525, 320);
    ShellTreeView1 = new TMyShellTreeView(group);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setGeometry(8, 20, 509, 292);
    ShellTreeView1->setDesktopRoot();
    auto *label = new QLabel(QStringLiteral("Folder Name: "), this);
    label->setGeometry(12, 342, 80, 16);
    // Only the starting text. AskNewFolder does not reset it, so a form that is kept shows the
    // last typed name again.
    Edit1 = new QLineEdit(QStringLiteral("New Folder"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(96, 338, 257, 22);
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(368, 366, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(456, 366, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TCreateFolderForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCreateFolderForm::Button2Click);
}

bool TCreateFolderForm::AskNewFolder()
{
    Accepted = false;
    // Called by hand before the run, so FolderPath is empty after a cancel and never holds the
    // path of an earlier run.
    FormShow();
    seams::dialogs().run(this, QStringLiteral("CreateFolderForm"));
    return Accepted;
}

void TCreateFolderForm::FormShow() { FolderPath.clear(); }

void TCreateFolderForm::Button1Click()
{
    const QString parentFolder = ShellTreeView1->selectedPath();
    if (parentFolder.isEmpty()) {
        tell(this, QStringLiteral("Please select the folder in which the new folder is made."));
        return;
    }
    const QString name = Edit1->text();
    if (!isPlainName(name)) {
        tell(this, QStringLiteral("Please type a folder name without \"\\\" or \"/\"."));
        return;
    }
    // Joins the two with a single separator: "/cd" and "pics" give "/cd/pics".
    const QString path = QDir(parentFolder).filePath(name);
    // mkpath also succeeds for a folder that exists already, so typing such a name simply returns
    // that folder. The second test makes sure that a folder really stands at the path before it is
    // reported.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        seams::messageBoxes().show(QStringLiteral("The folder \"%1\" could not be made.").arg(QDir::toNativeSeparators(path)),
                                   QStringLiteral("ERROR"), seams::Icon::Error, seams::Buttons::Ok, this);
        return;
    }
    // Result and flag are set before accept, because AskNewFolder returns to its caller as soon as
    // the dialog has ended.
    FolderPath = path;
    Accepted = true;
    accept();
}

void TCreateFolderForm::Button2Click() { reject(); }

// ---- Select Folder ----

TCopyFileForm::TCopyFileForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CopyFileForm"));
    setWindowTitle(QStringLiteral("Select Folder"));
    setFixedSize(544, 375);
    Label1 = new QLabel(QStringLiteral("Select Folder"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 528, 16);
    MyShellTreeView1 = new TMyShellTreeView(this);
    MyShellTreeView1->setObjectName(QStringLiteral("MyShellTreeView1"));
    MyShellTreeView1->setGeometry(8, 28, 528, 304);
    MyShellTreeView1->setDesktopRoot();
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(372, 342, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(460, 342, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TCopyFileForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCopyFileForm::Button2Click);
    connect(MyShellTreeView1, &TMyShellTreeView::expanded, this, &TCopyFileForm::MyShellTreeView1Expanded);
    connect(MyShellTreeView1, &QTreeWidget::itemClicked, this, &TCopyFileForm::MyShellTreeView1Click);
}

// Deletes tree nodes only; the folders on disk stay. The name is compared in capitals, so
// "AutorunSrc" matches as well.
void TCopyFileForm::hideProjectFolders()
{
    const QList<QTreeWidgetItem *> nodes = MyShellTreeView1->allNodes();
    // Deleting a node deletes its children with it. Going backwards, a match listed after its
    // parent is handled first; going forwards, the list would still hold pointers to children
    // already gone.
    for (int i = nodes.size() - 1; i >= 0; --i)
        if (nodes[i]->text(0).toUpper() == QLatin1String("AUTORUNSRC"))
            delete nodes[i];
}

// `mode` decides the tree and the check on OK. "3" shows the desktop tree with `folder` merely
// selected in it, and any folder may be taken. The other modes show `folder` as the root and allow
// only what lies inside it; "1" differs from "2" in its caption and in reading the root again.
bool TCopyFileForm::SelectFolder(const QString &folder, const QString &mode)
{
    const bool desktop = mode == QLatin1String("3");
    Label1->setText(mode == QLatin1String("1") ? QStringLiteral("Copy file to CD-ROM base Folder")
                                               : QStringLiteral("Select Folder"));
    Accepted = false;
    SelectedFolder.clear();
    // An empty name is tested by itself, so that a missing CD root is treated like one that does
    // not exist.
    const bool exists = !folder.isEmpty() && QFileInfo(folder).isDir();
    if (desktop) {
        MyShellTreeView1->setDesktopRoot();
        if (exists)
            MyShellTreeView1->selectPath(folder);
    } else if (exists) {
        MyShellTreeView1->setFolderRoot(folder);
    } else {
        // Nothing outside a CD root that is not there may be picked.
        MyShellTreeView1->setEmptyRoot();
    }
    MyShellTreeView1->ReadOnly = true;
    if (mode == QLatin1String("1")) // folders made meanwhile appear
        MyShellTreeView1->refreshNode(MyShellTreeView1->rootNode());
    // Comes after the root is set and refreshed, since both can bring AUTORUNSRC nodes into the
    // tree.
    hideProjectFolders();
    if (QTreeWidgetItem *root = MyShellTreeView1->rootNode()) {
        // For the folder "/cd" the root reads "CD-ROM base Folder [/cd]", and in mode "3" "Current
        // CD-ROM base Folder [/cd]".
        root->setText(0, (desktop ? QStringLiteral("Current CD-ROM base Folder [") : QStringLiteral("CD-ROM base Folder [")) +
                             folder + QStringLiteral("]"));
        // The CD root itself is the first pick: OK at once takes it.
        if (!desktop && exists) {
            MyShellTreeView1->setCurrentItem(root);
            root->setSelected(true);
        }
    }
    // Button1Click checks against these two, so they must be set before the dialog runs.
    m_root = folder;
    m_mode = mode;
    seams::dialogs().run(this, QStringLiteral("CopyFileForm"));
    return Accepted;
}

void TCopyFileForm::Button1Click()
{
    QString path = MyShellTreeView1->selectedPath();
    // The highlighted node stands in only when nothing is selected. A selected node that has no
    // path is not replaced by it.
    if (path.isEmpty() && MyShellTreeView1->selectedItems().isEmpty())
        path = TMyShellTreeView::pathOf(MyShellTreeView1->currentItem()); // the highlighted node
    // A folder outside the CD root is refused here, so that the author can
    // pick again without losing the file being chosen.
    if (m_mode != QLatin1String("3") && (path.isEmpty() || m_root.isEmpty() || toStored(m_root, path).isEmpty())) {
        // With the root "/cd", "/cd/pics" has a stored form and passes, while "/home/a" has none
        // and ends here. An empty root refuses every folder.
        seams::messageBoxes().show(QStringLiteral("Please choose a folder inside the CD-ROM base folder."),
                                   QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok, this);
        return;
    }
    Accepted = true;
    // The path as the tree gives it, not the stored form that the check above worked out; a caller
    // that needs the stored form has to convert it.
    SelectedFolder = path;
    accept();
}

void TCopyFileForm::Button2Click() { reject(); }

// Opening a node can add children that were not there when SelectFolder cleared the tree, so the
// clearing is repeated each time.
void TCopyFileForm::MyShellTreeView1Expanded(QTreeWidgetItem *) { hideProjectFolders(); }
