// Opening a project: the one path from a CD root to its project (its
// folder, else its single executable, else the new-project wizard), used
// by the start-up and by Open; "New Project..." and "Add Page".
#include "designer/ProjectCommands.h"

#include "designer/DesignerContext.h"
#include "designer/DesignerDialogs.h"
#include "designer/FolderForms.h"
#include "designer/CommandHosts.h"
#include "designer/NewProjectForm.h"
#include "designer/SelectPageForm.h"
#include "designer/StartMarker.h"
#include "platform/Picture.h"
#include "storage/ProjectModel.h"
#include "storage/StoredPath.h"

#include <QFileInfo>
#include <QLineEdit>

void ProjectCommands::New2Click()
{
    // A false answer stops the command before the wizard is touched. Otherwise its earlier choices
    // are reset before it is shown.
    if (!AskSaveChanges(designer().editor.ProjectModified))
        return;
    TNewProjectForm *wizard = m_dialogs.newProject();
    wizard->ResetChoices();
    wizard->askNewProject();
    m_doc.contentChanged();
}

void ProjectCommands::OpenProject()
{
    QString chosen;
    // The folder chooser is a replaceable callable and may be unset. Without a choice the old CD
    // root stays.
    if (!selectCdRoot || !selectCdRoot(m_doc.cdRoot(), &chosen))
        return;
    m_doc.setCdRoot(chosen);
    openCdRoot(chosen);
}

// Tries the project folder, then the executable, then the wizard, and returns which way was taken.
// The open project is closed only once a file to load has been found; with neither file present,
// the wizard opens without closing it here.
ProjectCommands::Opened ProjectCommands::openCdRoot(const QString &root)
{
    const QString bin = resolveStored(root, QStringLiteral("AutoRunSrc\\autorun.bin"));
    const QString exe = resolveStored(root, QStringLiteral("autorun.exe"));
    if (!bin.isEmpty() && QFileInfo(bin).isFile()) {
        m_w.closeProject();
        m_w.loadProjectFolder(bin);
        return Opened::Folder;
    }
    if (!exe.isEmpty() && QFileInfo(exe).isFile()) {
        m_w.closeProject();
        // An executable that cannot be loaded falls through to the wizard; by then the earlier
        // project is already closed.
        if (m_w.loadProjectExecutable(exe))
            return Opened::Executable;
    }
    OpenWizard(root);
    return Opened::Wizard;
}

void ProjectCommands::openAtStart()
{
    const QString root = m_doc.cdRoot();
    const QString bin = resolveStored(root, QStringLiteral("AutoRunSrc\\autorun.bin"));
    const QString exe = resolveStored(root, QStringLiteral("autorun.exe"));
    const bool hasProject = (!bin.isEmpty() && QFileInfo(bin).isFile()) || (!exe.isEmpty() && QFileInfo(exe).isFile());
    const QString designerFolder = appState().DesignerFolder;
    // startMayOpen is asked only when there is a project to open. If it refuses, the wizard opens
    // for the same root and nothing is loaded.
    if (hasProject && !startMayOpen(designerFolder, root, m_w.window())) {
        OpenWizard(root);
    } else if (openCdRoot(root) == Opened::Folder && appState().pageByTabName(QStringLiteral("MainPage"))) {
        // The start-up also shows the CD root's icon of a project read
        // from its folder.
        const QString icon = resolveStored(root, QStringLiteral("AutoRun.ico"));
        TPictureValue kept;
        // A missing or unreadable icon passes null, so all three tests must hold before `kept` is
        // handed over.
        if (!icon.isEmpty() && QFileInfo(icon).isFile() && kept.loadFromFile(icon))
            m_w.setCdIcon(&kept);
        else
            m_w.setCdIcon(nullptr);
    }
    // Called after each of the ways above, including the wizard, with the folder that startMayOpen
    // was given.
    endStartOncePainted(designerFolder, m_w.window());
    inspectCurrentPage();
}

void ProjectCommands::Open2Click()
{
    DesignerContext &d = designer();
    if (d.askSaveChanges && !d.askSaveChanges(d.editor.ProjectModified)) {
        m_doc.contentChanged();
        return;
    }
    OpenProject();
    inspectCurrentPage();
}

void ProjectCommands::inspectCurrentPage()
{
    EditorState &editor = m_doc.state;
    A_CForm *page = editor.CurrentPage;
    // Both fields get the same object, so the inspector's previous control is not one from the
    // page shown earlier. Without a page both become null.
    editor.InspectedControl = page ? page->PageForm.data() : nullptr;
    editor.PreviousInspectedControl = editor.InspectedControl;
    m_doc.contentChanged();
}

void ProjectCommands::OpenWizard(const QString &cdRoot)
{
    TNewProjectForm *wizard = m_dialogs.newProject();
    wizard->Edit1->setText(cdRoot);
    wizard->askNewProject();
}

bool ProjectCommands::askCdRoot(const QString &start, QString *chosen)
{
    TCopyFileForm *form = m_dialogs.copyFile();
    // An empty folder counts as a cancel, and `chosen` is written only on success.
    if (!form->SelectFolder(start, QStringLiteral("3")) || form->SelectedFolder.isEmpty())
        return false;
    *chosen = form->SelectedFolder;
    return true;
}

void ProjectCommands::AddPage1Click() { m_dialogs.selectPage()->ShowAddPage(); }
