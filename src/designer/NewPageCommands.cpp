// The "Add Page" commands: the menu item, the tool button and the page
// tabs' menu open the New Page dialog; "New Project..." and its tool
// button open the new-project wizard.
#include "designer/DesignerDialogs.h"
#include "designer/MainForm.h"
#include "designer/SelectPageForm.h"

#include <QAction>

void TMainForm::wireNewPageCommands()
{
    for (const QString &name : {QStringLiteral("AddPage1"), QStringLiteral("AddPage1_PopupMenu5"),
                                QStringLiteral("ToolButtonAddPage")})
        for (QAction *a : findChildren<QAction *>(name)) {
            disconnect(a, &QAction::triggered, this, &TMainForm::Pending);
            connect(a, &QAction::triggered, this, &TMainForm::AddPage1Click);
        }
    for (const QString &name : {QStringLiteral("New2"), QStringLiteral("ToolButtonNew")})
        for (QAction *a : findChildren<QAction *>(name)) {
            disconnect(a, &QAction::triggered, this, &TMainForm::Pending);
            connect(a, &QAction::triggered, this, &TMainForm::New2Click);
        }
}

void TMainForm::AddPage1Click() { m_dialogs->selectPage()->ShowAddPage(); }

