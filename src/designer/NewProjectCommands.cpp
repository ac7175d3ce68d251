// Opening a project: the one path from a CD root to its project (its
// folder, else its single executable, else the new-project wizard), used
// by the start-up and by Open; "New Project..." and "Add Page".
#include "designer/ProjectCommands.h"

#include "designer/DesignerContext.h"
#include "designer/DesignerDialogs.h"
#include "designer/FolderForms.h"
#include "designer/MainForm.h"
#include "designer/NewProjectForm.h"
#include "designer/SelectPageForm.h"
#include "platform/Seams.h"
#include "storage/CdRootProject.h"
#include "storage/ProjectFile.h"
#include "storage/ProjectModel.h"
#include "storage/StoredPath.h"

#include <QFileInfo>
#include <QLineEdit>

void ProjectCommands::New2Click()
{
    if (!AskSaveChanges(designer().editor.ProjectModified))
        return;
    TNewProjectForm *wizard = m_w.dialogs().newProject();
    wizard->ResetChoices();
    wizard->askNewProject();
    m_w.RefreshDesignerState();
}

void ProjectCommands::OpenProject()
{
    QString chosen;
    if (!selectCdRoot || !selectCdRoot(designer().document.cdRoot(), &chosen))
        return;
    const QString previous = designer().document.cdRoot();
    const bool hadProject = projectOpen();
    designer().document.setCdRoot(chosen);
    // A wizard cancelled on a CD root without a project leaves the open
    // project as it was, with its own CD root, so a save does not carry it
    // into the other folder.
    if (openCdRoot(chosen) == Opened::Wizard && !m_wizardFinished && hadProject)
        designer().document.setCdRoot(previous);
}

ProjectCommands::Opened ProjectCommands::openCdRoot(const QString &root)
{
    // Mends a save cut off between its two renames before it looks.
    const CdRootProject found = locateCdRootProject(root);
    bool read = false;
    bool refused = false;
    if (found.kind == CdRootProject::Kind::Folder) {
        read = m_w.LoadProjectFolder(found.path);
        refused = !read;
    } else if (found.kind == CdRootProject::Kind::Executable && found.leaves) {
        // A player that is a link out of the CD root is read from nowhere.
        seams::messageBoxes().show(
            ProjectError{QFileInfo(found.path).fileName(), 0, leavesFolderReason()}.message(), QStringLiteral("Error"),
            seams::Icon::Error, seams::Buttons::Ok, &m_w);
        refused = true;
    } else if (found.kind == CdRootProject::Kind::Executable) {
        bool carries = false;
        read = m_w.LoadProjectExecutable(found.path, &carries);
        refused = !read && carries;
    }
    if (read)
        return found.kind == CdRootProject::Kind::Folder ? Opened::Folder : Opened::Executable;
    if (refused) {
        // Nothing stays open that a save could write over the project that
        // did not read; the author mends it, or starts anew with New Project.
        m_w.CloseProject();
        designer().document.setModified(false);
        return Opened::Refused;
    }
    OpenWizard(root);
    return Opened::Wizard;
}

void ProjectCommands::Open2Click()
{
    DesignerContext &d = designer();
    if (d.askSaveChanges && !d.askSaveChanges(d.editor.ProjectModified)) {
        m_w.RefreshDesignerState();
        return;
    }
    OpenProject();
    A_CForm *page = d.editor.CurrentPage;
    d.editor.InspectedControl = page ? page->PageForm.data() : nullptr;
    d.editor.PreviousInspectedControl = d.editor.InspectedControl;
    m_w.RefreshDesignerState();
}

void ProjectCommands::OpenWizard(const QString &cdRoot)
{
    TNewProjectForm *wizard = m_w.dialogs().newProject();
    wizard->Edit1->setText(cdRoot);
    m_wizardFinished = wizard->askNewProject();
}

bool ProjectCommands::askCdRoot(const QString &start, QString *chosen)
{
    TCopyFileForm *form = m_w.dialogs().copyFile();
    if (!form->SelectFolder(start, QStringLiteral("3")) || form->SelectedFolder.isEmpty())
        return false;
    *chosen = form->SelectedFolder;
    return true;
}

void ProjectCommands::AddPage1Click()
{
    // A page made without an open project would be saved over the project
    // the CD root holds.
    if (!refuseWithoutProject(QStringLiteral("No project is open: open a project or make a new one first.")))
        m_w.dialogs().selectPage()->ShowAddPage();
}
