/*
 * Hands out the designer's forms by accessor, making each one on the first call and returning the
 * same one afterwards. Most accessors go through makeOnce, which also fits the captions and notes
 * the class name in m_made; the two spare forms do these steps by hand, without the fitting.
 * create maps a class name to its accessor, so making a form by name and asking for it later give
 * the same object. The slots are QPointers, which turn null when a form is destroyed elsewhere.
 */
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/dialogs/CaptionLayout.h"
#include "designer/library/ConvertForm.h"
#include "designer/library/PageGroupForm.h"

#include "burner/window/CDWriterForm.h"
#include "burner/window/PublishForm.h"
#include "designer/surface/EditForm.h"
#include "designer/saving/ExeFileForm.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/dialogs/ProjectOptionsForm.h"
#include "designer/dialogs/SmallDialogs.h"
#include "designer/dialogs/StartActionForm.h"
#include "designer/dialogs/GridForm.h"
#include "designer/dialogs/InfoForms.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/dialogs/SelectPageForm.h"
#include "designer/saving/SaveChangeForm.h"
#include "designer/saving/SavingForm.h"
#include "designer/dialogs/ObjectSizeForm.h"
#include "designer/dialogs/SplashForm.h"
#include "player/AutoRunForm.h"

DesignerDialogs::DesignerDialogs(QWidget *owner)
    : m_owner(owner)
{
}

// The other forms are made with m_owner as their first argument and are not deleted here. If the
// spare window was never made, or is already gone, its pointer is null and the delete does
// nothing.
DesignerDialogs::~DesignerDialogs()
{
    // Top-level windows without a parent go with the holder.
    delete m_spareAutoRunForm.data();
}

namespace {
// Returns the form in `slot`, making it first when the slot is empty. The extra arguments go to
// the constructor after the owner: selectPage makes `new TSelectPageForm(owner, newPage)`, about
// just `new TAboutForm(owner)`. A form destroyed in the meantime empties its slot, so the next
// call makes a fresh one and logs its name a second time.
template <typename T, typename... Windows>
T *makeOnce(QPointer<T> &slot, QWidget *owner, QStringList &log, const char *name, Windows... windows)
{
    if (!slot) {
        slot = new T(owner, windows...);
        // Laid out in fixed pixels: the captions grow to the desktop's font.
        captionlayout::fitCaptions(slot.data());
        log.append(QString::fromLatin1(name));
    }
    return slot.data();
}
} // namespace

// The window pointer counts only in the call that makes the form. A setPageWindows after that does
// not reach a form already made; the same holds for pageGroup and newProject.
TSelectPageForm *DesignerDialogs::selectPage() { return makeOnce(m_selectPage, m_owner, m_made, "TSelectPageForm", m_windows.newPage); }
TPageGroupForm *DesignerDialogs::pageGroup() { return makeOnce(m_pageGroup, m_owner, m_made, "TPageGroupForm", m_windows.pageTemplates); }
TConvertForm *DesignerDialogs::convert() { return makeOnce(m_convert, m_owner, m_made, "TConvertForm"); }
TSplashForm *DesignerDialogs::splash() { return makeOnce(m_splash, m_owner, m_made, "TSplashForm"); }
TAboutForm *DesignerDialogs::about() { return makeOnce(m_about, m_owner, m_made, "TAboutForm"); }
TInfoNewForm *DesignerDialogs::infoNew() { return makeOnce(m_infoNew, m_owner, m_made, "TInfoNewForm"); }
TNewProjectForm *DesignerDialogs::newProject() { return makeOnce(m_newProject, m_owner, m_made, "TNewProjectForm", m_windows.newProject); }

TGridForm *DesignerDialogs::grid() { return makeOnce(m_grid, m_owner, m_made, "TGridForm"); }
TObjectSizeForm *DesignerDialogs::objectSize()
{
    return makeOnce(m_objectSize, m_owner, m_made, "TObjectSizeForm");
}

TSaveChangeForm *DesignerDialogs::saveChange() { return makeOnce(m_saveChange, m_owner, m_made, "TSaveChangeForm"); }
TExeFileForm *DesignerDialogs::exeFile() { return makeOnce(m_exeFile, m_owner, m_made, "TExeFileForm"); }
TPublishForm *DesignerDialogs::publish() { return makeOnce(m_publish, m_owner, m_made, "TPublishForm"); }
TCDWriterForm *DesignerDialogs::cdWriter() { return makeOnce(m_cdWriter, m_owner, m_made, "TCDWriterForm"); }

TSavingForm *DesignerDialogs::saving()
{
    // A window of its own on top of the designer, owned by it.
    return makeOnce(m_saving, m_owner, m_made, "TSavingForm");
}

TStartAction *DesignerDialogs::startAction()
{
    TStartAction *form = makeOnce(m_startAction, m_owner, m_made, "TStartAction");
    // Set again on each call, with the same effect. The copy form is looked up only when the
    // function runs, so making the start action form does not make it too. The function holds
    // `this`, so it must not be called after this holder is gone.
    form->folderDialog = [this] { return copyFile(); };
    return form;
}

TProjectOptionsForm *DesignerDialogs::projectOptions()
{
    return makeOnce(m_projectOptions, m_owner, m_made, "TProjectOptionsForm");
}

TCreateFolderForm *DesignerDialogs::createFolder()
{
    return makeOnce(m_createFolder, m_owner, m_made, "TCreateFolderForm");
}

// One form serves the start action form and every other caller, so nobody may rely on what an
// earlier SelectFolder left in it.
TCopyFileForm *DesignerDialogs::copyFile() { return makeOnce(m_copyFile, m_owner, m_made, "TCopyFileForm"); }
TObjectGroupForm *DesignerDialogs::objectGroup() { return makeOnce(m_objectGroup, m_owner, m_made, "TObjectGroupForm"); }
TDesignColorForm *DesignerDialogs::designColor() { return makeOnce(m_designColor, m_owner, m_made, "TDesignColorForm"); }

// Made without makeOnce: its captions are not fitted, and it gets an object name of its own that
// tells it from other edit forms.
TEditForm *DesignerDialogs::spareEditForm()
{
    if (!m_spareEditForm) {
        // A child of the owner that is never shown.
        m_spareEditForm = new TEditForm(m_owner);
        m_spareEditForm->setObjectName(QStringLiteral("SpareEditForm"));
        // An explicit hide matters for a child widget: Qt would otherwise show it along with its
        // parent when the parent is shown later.
        m_spareEditForm->hide();
        m_made.append(QStringLiteral("TEditForm"));
    }
    return m_spareEditForm.data();
}

TAutoRunForm *DesignerDialogs::spareAutoRunForm()
{
    if (!m_spareAutoRunForm) {
        // Has no parent, so no other object deletes it in the end; that is left to the destructor.
        m_spareAutoRunForm = new TAutoRunForm;
        // Set before the pointer is handed out, so that no caller sees the window outside design
        // time.
        m_spareAutoRunForm->setDesignTime(true);
        m_made.append(QStringLiteral("TAutoRunForm"));
    }
    return m_spareAutoRunForm.data();
}

// The returned pointer turns into the result, so a known name gives true, also when its form
// exists already; no second one is made then. Names must match exactly, including case. A new form
// needs its accessor and a branch here, or its name gives false and nothing is made.
bool DesignerDialogs::create(const QString &className)
{
    if (className == QLatin1String("TSplashForm"))
        return splash();
    if (className == QLatin1String("TEditForm"))
        return spareEditForm();
    if (className == QLatin1String("TAutoRunForm"))
        return spareAutoRunForm();
    if (className == QLatin1String("TSelectPageForm"))
        return selectPage();
    if (className == QLatin1String("TPageGroupForm"))
        return pageGroup();
    if (className == QLatin1String("TConvertForm"))
        return convert();
    if (className == QLatin1String("TNewProjectForm"))
        return newProject();
    if (className == QLatin1String("TAboutForm"))
        return about();
    if (className == QLatin1String("TInfoNewForm"))
        return infoNew();
    if (className == QLatin1String("TGridForm"))
        return grid();
    if (className == QLatin1String("TExeFileForm"))
        return exeFile();
    if (className == QLatin1String("TCDWriterForm"))
        return cdWriter();
    if (className == QLatin1String("TPublishForm"))
        return publish();
    if (className == QLatin1String("TSaveChangeForm"))
        return saveChange();
    if (className == QLatin1String("TSavingForm"))
        return saving();
    if (className == QLatin1String("TObjectSizeForm"))
        return objectSize();
    // Goes through the accessor like the others, so the form also gets its folderDialog.
    if (className == QLatin1String("TStartAction"))
        return startAction();
    if (className == QLatin1String("TProjectOptionsForm"))
        return projectOptions();
    if (className == QLatin1String("TCreateFolderForm"))
        return createFolder();
    if (className == QLatin1String("TCopyFileForm"))
        return copyFile();
    if (className == QLatin1String("TObjectGroupForm"))
        return objectGroup();
    if (className == QLatin1String("TDesignColorForm"))
        return designColor();
    return false;
}
