// Opening a project: the one path from a CD root to its project (its
// folder, else its single executable, else the new-project wizard), used
// by the start-up and by Open; "New Project..." and "Add Page".
#include "designer/ProjectCommands.h"

#include "designer/DesignerContext.h"
#include "designer/DesignerDialogs.h"
#include "designer/FolderForms.h"
#include "designer/MainForm.h"
#include "designer/NewProjectForm.h"
#include "designer/SavingForm.h"
#include "designer/SelectPageForm.h"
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
    designer().document.setCdRoot(chosen);
    openCdRoot(chosen);
}

ProjectCommands::Opened ProjectCommands::openCdRoot(const QString &root)
{
    const QString bin = resolveStored(root, QStringLiteral("AutoRunSrc\\autorun.bin"));
    const QString exe = resolveStored(root, QStringLiteral("autorun.exe"));
    const bool fromFolder = !bin.isEmpty() && QFileInfo(bin).isFile();
    const bool fromExecutable = !fromFolder && !exe.isEmpty() && QFileInfo(exe).isFile();
    if (fromFolder || fromExecutable) {
        // The read runs on this thread and may take long: the busy window
        // is on the screen before it starts, and goes when it ends (or
        // when the wizard takes over).
        TSavingForm *busy = m_w.dialogs().saving();
        busy->showLoading();
        m_w.CloseProject();
        busy->repaint();
        const bool read = fromFolder ? (m_w.LoadProjectFolder(bin), true) : m_w.LoadProjectExecutable(exe);
        busy->hide();
        if (read)
            return fromFolder ? Opened::Folder : Opened::Executable;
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
    wizard->askNewProject();
}

bool ProjectCommands::askCdRoot(const QString &start, QString *chosen)
{
    TCopyFileForm *form = m_w.dialogs().copyFile();
    if (!form->SelectFolder(start, QStringLiteral("3")) || form->SelectedFolder.isEmpty())
        return false;
    *chosen = form->SelectedFolder;
    return true;
}

void ProjectCommands::AddPage1Click() { m_w.dialogs().selectPage()->ShowAddPage(); }
