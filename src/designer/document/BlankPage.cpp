/*
 * Makes blank pages from fixed defaults, with the few settings that depend on who asks looked up
 * by creator. Adding a page fills a record, gives it a hidden form on the design area, appends the
 * record to the shared page list and then appends a tab, so list and tabs both grow at their end.
 * The returned pointer is not the caller's to delete: the page list owns the record.
 */
#include "designer/document/BlankPage.h"
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "storage/ProjectModel.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// There is no end marker, so loops over the table must stop at kWizardPageKinds. An entry added
// here needs that count raised too.
const SpecialPageKind kKinds[kWizardPageKinds] = {
    {"Main Page", "Main Page", "MainPage"},
    {"Splash Screen", "Splash Screen Page", "SplashPage"},
    {"Screen Background", "Screen Background Page", "ScreenPage"},
    {"Agreement Page", "Agreement Page", "AgreementPage"},
    {"Security Page", "Security Page", "SecurityPage"},
    {"Exit Page", "Exit Page", "ExitPage"},
};
} // namespace

const SpecialPageKind *wizardPageKinds() { return kKinds; }

BlankPageRole blankPageRole(BlankPageCreator creator)
{
    // Values stand in the order stay time, click to continue, selected, move design area.
    // FinishOther's {10, true, false, false} thus makes an unselected page that leaves the design
    // area where it is. NewPage falls to the return below.
    switch (creator) {
    case BlankPageCreator::FinishMain: return {10, true, true, true};
    case BlankPageCreator::FinishOther: return {10, true, false, false};
    case BlankPageCreator::CancelMain: return {0, false, true, true};
    case BlankPageCreator::NewPage: break;
    }
    return {10, true, true, true};
}

A_CForm *TMainForm::AddBlankPage(const BlankPageNames &names, BlankPageCreator creator)
{
    const BlankPageRole role = blankPageRole(creator);
    auto record = std::make_unique<A_CForm>();
    record->PageName = names.pageName;
    record->TabName = names.tabName;
    record->Staytime = role.staytime;
    record->ClickContinue = role.clickContinue;
    record->Selected = role.selected;
    record->BackImageStyle = QStringLiteral("Normal");
    record->GradualColor = 0xFF0000;
    record->GradualStyle = QStringLiteral("TopBottom");
    record->TransparentColor = false;
    record->TransparentColorValue = 0;
    record->FadeIn = true;
    record->FadeInDelay = 10;
    record->FadeInStep = 10;
    record->FadeOut = true;
    record->FadeOutDelay = 10;
    record->FadeOutStep = 10;
    record->Shadow = true;
    record->ShadowColor = 0;
    record->ShadowXoff = 10;
    record->ShadowYoff = 10;
    record->ShadowAlpha = 40;
    record->StartAction = QStringLiteral("None");
    record->Closeb = QStringLiteral("False");
    record->PageShape = QStringLiteral("Normal");
    record->BorderStyle = QStringLiteral("Sizeable");

    auto *form = new TEditForm(DesignArea);
    form->hide();
    form->setWindowIcon(windowIcon());
    form->setBorderWord(record->BorderStyle);
    form->setPageCaption(names.caption);
    form->setPageColor(0xFFFFFF);
    record->PageForm = form;
    // Taken before the move, which leaves `record` null.
    A_CForm *page = record.get();
    appState().PageList.push_back(std::move(record));

    auto *tab = new QWidget;
    tab->setObjectName(names.tabName);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    // QTabWidget makes the first tab added to an empty widget current and signals it; blocking
    // keeps that from reaching any connected page switch.
    PageControl1->blockSignals(true);
    PageControl1->addTab(tab, names.pageName);
    PageControl1->blockSignals(false);
    // Placed once its tab is there: the tab bar takes its part of the room.
    placeInDesignArea(form);
    // One scroll area serves all tabs. Adding it to this layout takes it out of its former tab,
    // and reparenting can hide it, hence the show().
    if (role.moveDesignArea) {
        layout->addWidget(ScrollBox1);
        ScrollBox1->show();
    }
    return page;
}
