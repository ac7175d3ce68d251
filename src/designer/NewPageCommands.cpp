// The "Add Page" commands: the menu item, the tool button and the page
// tabs' menu open the New Page dialog.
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
}

void TMainForm::AddPage1Click() { m_dialogs->selectPage()->ShowAddPage(); }

void TMainForm::New2Click() {}
