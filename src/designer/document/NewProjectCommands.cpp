// Opening a project: the one path from a CD root to its project (its
// folder, else its single executable, else the new-project wizard), used
// by the start-up and by Open; "New Project..." and "Add Page".
#include "designer/document/ProjectCommands.h"

#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/document/CommandHosts.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/saving/PlayerRuntime.h"
#include "designer/saving/PublishSteps.h"
#include "designer/saving/SavingForm.h"
#include "designer/dialogs/SelectPageForm.h"
#include "designer/document/StartMarker.h"
#include "platform/Picture.h"
#include "platform/Seams.h"
#include "storage/CdRootProject.h"
#include "storage/ProjectFile.h"
#include "storage/ProjectModel.h"
#include "storage/StoredPath.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include <vector>

namespace {

// The boxes that a project's read raises while the busy window is on the
// screen: the notices wait until the read has ended and the busy window is
// gone, and are shown then, in their order; a question is answered at
// once, the busy window hidden first.
class BoxesAfterTheRead : public seams::MessageBoxes {
public:
    explicit BoxesAfterTheRead(TSavingForm *busy) : m_busy(busy), m_real(seams::messageBoxes())
    {
        if (m_busy)
            seams::setMessageBoxes(this);
    }
    ~BoxesAfterTheRead() override { release(); }

    seams::Answer show(const QString &text, const QString &caption, seams::Icon icon, seams::Buttons buttons,
                       QWidget *parent) override
    {
        if (buttons == seams::Buttons::Ok) {
            m_held.push_back({text, caption, icon, parent});
            return seams::Answer::Ok;
        }
        m_busy->hide();
        return m_real.show(text, caption, icon, buttons, parent);
    }

    // The read has ended: the busy window goes, then the boxes come.
    void release()
    {
        if (!m_busy)
            return;
        seams::setMessageBoxes(&m_real);
        m_busy->hide();
        m_busy = nullptr;
        const std::vector<Held> held = std::move(m_held);
        for (const Held &box : held)
            m_real.show(box.text, box.caption, box.icon, seams::Buttons::Ok, box.parent);
    }

private:
    struct Held {
        QString text, caption;
        seams::Icon icon;
        QPointer<QWidget> parent;
    };
    TSavingForm *m_busy;
    seams::MessageBoxes &m_real;
    std::vector<Held> m_held;
};

} // namespace

void ProjectCommands::New2Click()
{
    if (!AskSaveChanges(designer().editor.ProjectModified))
        return;
    TNewProjectForm *wizard = m_dialogs.newProject();
    wizard->ResetChoices();
    if (wizard->askNewProject())
        showCdRootIcon(m_doc.cdRoot());
    m_doc.contentChanged();
}

void ProjectCommands::OpenProject()
{
    QString chosen;
    if (!selectCdRoot || !selectCdRoot(m_doc.cdRoot(), &chosen))
        return;
    const QString previous = m_doc.cdRoot();
    const bool hadProject = projectOpen();
    m_doc.setCdRoot(chosen);
    // A wizard cancelled on a CD root without a project leaves the open
    // project as it was, with its own CD root, so a save does not carry it
    // into the other folder.
    if (openCdRoot(chosen) == Opened::Wizard && !m_wizardFinished && hadProject)
        m_doc.setCdRoot(previous);
}

ProjectCommands::Opened ProjectCommands::openCdRoot(const QString &root)
{
    // Mends a save cut off between its two renames before it looks.
    const CdRootProject found = locateCdRootProject(root);
    // What else a save cut off left beside the disc goes, and the player's
    // runtime it left half made is mended; a whole disc is only read.
    publish::clearCutSaveLeftovers(root);
    publish::mendDiscRuntime(root, QFileInfo(playerProgram()).path());
    bool read = false;
    bool refused = false;
    // The read runs on this thread and may take long: the busy window is
    // on the screen before it starts, and goes when it ends.
    TSavingForm *busy = nullptr;
    if (found.kind == CdRootProject::Kind::Folder ||
        (found.kind == CdRootProject::Kind::Executable && !found.leaves)) {
        busy = m_dialogs.saving();
        busy->showLoading();
        busy->repaint();
    }
    // The busy window is gone before any box of the read shows.
    BoxesAfterTheRead boxes(busy);
    if (found.kind == CdRootProject::Kind::Folder) {
        read = m_w.loadProjectFolder(found.path);
        refused = !read;
    } else if (found.kind == CdRootProject::Kind::Executable && found.leaves) {
        // A player that is a link out of the CD root is read from nowhere.
        seams::messageBoxes().show(
            ProjectError{QFileInfo(found.path).fileName(), 0, leavesFolderReason()}.message(), QStringLiteral("Error"),
            seams::Icon::Error, seams::Buttons::Ok, m_w.window());
        refused = true;
    } else if (found.kind == CdRootProject::Kind::Executable) {
        bool carries = false;
        read = m_w.loadProjectExecutable(found.path, &carries);
        refused = !read && carries;
        // What is left of a single executable that lost its end, or a file
        // that is not the player, is no place for a new project.
        if (const QString why = read || carries ? QString() : damagedExecutableReason(found.path, playerProgram());
            !why.isEmpty()) {
            seams::messageBoxes().show(
                QStringLiteral("%1 is damaged: %2. It is left as it is, and no project is open.")
                    .arg(QDir::toNativeSeparators(found.path), why),
                QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, m_w.window());
            refused = true;
        }
    }
    boxes.release();
    if (read) {
        showCdRootIcon(root);
        return found.kind == CdRootProject::Kind::Folder ? Opened::Folder : Opened::Executable;
    }
    if (refused) {
        // Nothing stays open that a save could write over the project that
        // did not read; the author mends it, or starts anew with New Project.
        m_w.closeProject();
        m_doc.setModified(false);
        // Nor does its title, or the title of the project open before; the
        // window's title says that none is open until one is.
        appState().ProjectOptions.Caption.clear();
        m_w.window()->setWindowTitle(QStringLiteral("Menuloom - No project is open"));
        return Opened::Refused;
    }
    // A project folder that lost its project file is damaged, not empty:
    // the author is told before the wizard offers a new project.
    if (const QString source = resolveStoredByName(root, sourceFolderName()); QFileInfo(source).isDir())
        seams::messageBoxes().show(
            QStringLiteral("The project folder %1 is damaged: it holds no project file \"%2\", so its project "
                           "cannot be opened.")
                .arg(QDir::toNativeSeparators(source), projectFileName()),
            QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, m_w.window());
    OpenWizard(root);
    return Opened::Wizard;
}

void ProjectCommands::openAtStart()
{
    const QString root = m_doc.cdRoot();
    const bool hasProject = locateCdRootProject(root).kind != CdRootProject::Kind::None;
    const QString designerFolder = appState().DesignerFolder;
    if (hasProject && !startMayOpen(designerFolder, root, m_w.window()))
        OpenWizard(root);
    else
        openCdRoot(root);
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

void ProjectCommands::showCdRootIcon(const QString &root)
{
    const QString icon = resolveStored(root, QStringLiteral("AutoRun.ico"));
    TPictureValue kept;
    if (!icon.isEmpty() && QFileInfo(icon).isFile() && kept.loadFromFile(icon))
        m_w.setCdIcon(&kept);
    else
        m_w.setCdIcon(nullptr);
}

void ProjectCommands::inspectCurrentPage()
{
    m_doc.notePageInspected();
    m_doc.contentChanged();
}

void ProjectCommands::OpenWizard(const QString &cdRoot)
{
    TNewProjectForm *wizard = m_dialogs.newProject();
    wizard->Edit1->setText(cdRoot);
    m_wizardFinished = wizard->askNewProject();
    if (m_wizardFinished)
        showCdRootIcon(m_doc.cdRoot());
}

bool ProjectCommands::askCdRoot(const QString &start, QString *chosen)
{
    TCopyFileForm *form = m_dialogs.copyFile();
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
        m_dialogs.selectPage()->ShowAddPage();
}
