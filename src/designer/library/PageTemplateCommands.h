#pragma once
// The page-template commands of the main window: loading the current page
// from a template, the template groups, the template converter, and the
// page-template library that the wizard and the New Page dialog use while
// the window lives.
#include "designer/library/PageTemplateLibrary.h"

#include <QList>
#include <QString>

#include <memory>

class PageTemplates;
class DesignerDialogs;
class DesignerDocument;
class EditCommands;
class PageTemplateWindow;
struct A_CForm;

class PageTemplateCommands {
public:
    PageTemplateCommands(DesignerDocument &document, PageTemplateWindow &window, EditCommands &edit,
                         DesignerDialogs &dialogs);
    ~PageTemplateCommands();

    // The records of the page group listed last.
    QList<mt_PageBack> PageTemplateEntries;
    void ListPageTemplates(const QString &group, const QStringList &names);
    // Replaces the settings and objects of the current page from a
    // template, keeping the page's names and tab. The template is read and
    // checked first: a missing one or one without a page block changes
    // nothing; a broken one shows one error box and changes nothing. True
    // when the page was replaced.
    bool LoadPageFromTemplate(const QString &path);
    // Appends a page made from a template with this caption and TabName
    // (also its PageName); not made current. Null when the template is
    // missing, has no page block or does not read (then after one error
    // box).
    A_CForm *AddPageFromTemplate(const QString &path, const QString &caption, const QString &tabName);
    // "Load From Template..." and "Page Templates Group...".
    void GetPage1Click();
    void PageGroup1Click();
    // "Template" of the Help menu: the template converter.
    void openConverter();

private:
    DesignerDocument &m_doc;
    PageTemplateWindow &m_w;
    EditCommands &m_edit;
    DesignerDialogs &m_dialogs;
    // The designer's page-template library as the wizard and the New Page
    // dialog use it.
    std::unique_ptr<PageTemplates> m_pageTemplates;
};
