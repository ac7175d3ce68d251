// What the inspector's page rows need of the main window: the current
// page's design window, its tab, its shape and background work and its
// shadow.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/window/MainFormWorkspace.h"
#include "player/BackgroundPainter.h"
#include "storage/ProjectModel.h"

#include <QLabel>
#include <QTabWidget>

PageSurface *MainFormWorkspace::pageSurface() { return m_form->currentPageForm(); }

void MainFormWorkspace::setPageTabCaption(const QString &caption)
{
    if (QTabWidget *tabs = m_form->PageControl1; tabs && tabs->currentIndex() >= 0)
        tabs->setTabText(tabs->currentIndex(), caption);
}

void MainFormWorkspace::refreshPageWindow(const QString *borderStyle)
{
    TEditForm *form = m_form->currentPageForm();
    A_CForm *page = designer().editor.CurrentPage;
    if (!form || !page)
        return;
    // The shadow is drawn again for the new shape by whoever shows it.
    if (m_form->Image5)
        m_form->Image5->hide();
    if (borderStyle)
        form->setBorderWord(*borderStyle);
    // The window's shape and background work, once, at its present size.
    form->ApplyPageShape(page->PageShape);
    repaintPageBackground();
    if (page->Shadow)
        m_form->ShowPageShadow(true);
}

void MainFormWorkspace::repaintPageBackground()
{
    TEditForm *form = m_form->currentPageForm();
    const A_CForm *page = designer().editor.CurrentPage;
    if (!form || !page)
        return;
    const DesignerSettings &s = designer().settings;
    PaintPageFormBackground(form, form->pageColor(), page->GradualColor, page->BackImageStyle,
                            gradientStyleCode(page->GradualStyle), s.DisplayGrid, s.GridX, s.GridY, s.GridColor);
}

void MainFormWorkspace::ShowPageShadow(bool show) { m_form->ShowPageShadow(show); }
