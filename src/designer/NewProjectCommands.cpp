// "New Project...": the save question, then the wizard with its choices
// reset.
#include "designer/DesignerContext.h"
#include "designer/DesignerDialogs.h"
#include "designer/MainForm.h"
#include "designer/NewProjectForm.h"

void TMainForm::New2Click()
{
    if (!AskSaveChanges(designer().editor.ProjectModified))
        return;
    TNewProjectForm *wizard = m_dialogs->newProject();
    wizard->ResetChoices();
    wizard->askNewProject();
    RefreshDesignerState();
}
