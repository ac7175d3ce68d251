// The main window's commands that open the action editor, Project Options,
// Design Color and the CD-root folder dialog.
#include "designer/window/MainForm.h"

#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/dialogs/ProjectOptionsForm.h"
#include "designer/dialogs/SmallDialogs.h"
#include "designer/dialogs/StartActionForm.h"
#include "objects/CustomHint.h"
#include "platform/Seams.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"
#include "storage/ValueText.h"


// Edits the current page's start action and ends quietly when no page is open. The first argument
// of LoadAction is 0 for a page here and 1 for an object in ClickAction1Click. Both commands take
// their form from startAction(), so LoadAction has to run before askAction to put this page's
// values in it.
void TMainForm::StartAction1Click()
{
    A_CForm *page = designer().editor.CurrentPage;
    if (!page)
        return;
    TStartAction *form = m_dialogs->startAction();
    form->LoadAction(0, page->StartAction, page->Files, page->Parameter, TextToBool(page->Closeb));
    form->askAction();
    RefreshDesignerState();
}

void TMainForm::ClickAction1Click()
{
    QObject *frame = designer().editor.SelectedItem.data();
    if (!frame)
        return;
    QObject *object = framedObject(frame);
    if (object && (object->inherits("TMPHtml") || object->inherits("TMPFlash") || object->inherits("TMAvi"))) {
        seams::messageBoxes().show(QStringLiteral("Browser,Flash do not Action!"), QStringLiteral("Information"),
                                   seams::Icon::Information, seams::Buttons::Ok, this);
        return;
    }
    // The property that supplies the third argument of LoadAction depends on the object. A null
    // name ends the command before the form is loaded.
    const char *argument = clickArgumentProperty(object);
    if (!argument)
        return;
    QString action, text, parameter, close;
    readPropertyText(object, "ClickAction", &action);
    readPropertyText(object, argument, &text);
    readPropertyText(object, "Parameter", &parameter);
    readPropertyText(object, "Close", &close);
    TStartAction *form = m_dialogs->startAction();
    form->LoadAction(1, action, text, parameter, TextToBool(close));
    form->askAction();
    RefreshDesignerState();
}

TProjectOptionsForm *TMainForm::loadProjectOptions()
{
    // The hint object is made on the first call only and reused afterwards. It is filled before
    // LoadOptions, which takes it by reference.
    if (!CustomHint) {
        CustomHint = new TCustomhint(this);
        CustomHint->AssignHeader(appState().ProjectOptions);
        RestoreStandardHints();
    }
    TProjectOptionsForm *form = m_dialogs->projectOptions();
    form->restoreStandardHints = [this] { RestoreStandardHints(); };
    form->LoadOptions(appState().ProjectOptions, *CustomHint);
    return form;
}

void TMainForm::Projectoption1Click()
{
    // Loading and asking are separate steps because MainFormHosts::projectOptionsDialog hands out
    // the loaded form without asking.
    loadProjectOptions()->askOptions();
    RefreshDesignerState();
}

void TMainForm::DesignColor1Click()
{
    m_dialogs->designColor()->askColors();
    RefreshDesignerState();
}
