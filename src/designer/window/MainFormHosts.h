/*
 * Declares one adapter that stands for the main window towards several command groups, each of
 * which sees only its own interface. Calls arrive through those interfaces and are passed on to
 * the TMainForm held by reference. The adapter has no other state, so the interfaces all act on
 * the same window.
 */
#pragma once
// The main window as each command group sees it (designer/document/CommandHosts.h).
#include "designer/document/CommandHosts.h"

class TMainForm;

// A function that several bases declare with the same signature is overridden once here and serves
// them all. Changing such a signature therefore affects each of those interfaces.
class MainFormHosts : public EditWindow,
                      public PageTemplateWindow,
                      public LibraryWindow,
                      public ProjectWindow,
                      public NewPageWindow,
                      public NewProjectWindow,
                      public PageTemplateList {
public:
    // Stores a reference and takes no ownership, so the form must outlive this object.
    explicit MainFormHosts(TMainForm &form) : m_form(form) {}

    QWidget *window() override;
    QWidget *designArea() override;
    QSize designAreaViewport() override;
    int addPageTab(const QString &tabName, const QString &caption, bool makeCurrent) override;
    void placeInDesignArea(TEditForm *form) override;

    QList<QAction *> actionsNamed(const QString &name) override;
    QComboBox *objectList() override;
    QWidget *inspectorPane() override;
    ValueListEditor *inspectorGrid() override;

    void hidePageShadow() override;

    QTabWidget *libraryTabs() override;
    QListWidget *libraryList() override;
    QScrollArea *libraryListBox() override;

    void closeProject() override;
    bool loadProjectFolder(const QString &binPath) override;
    // Default arguments follow the static type: this one applies to calls made on MainFormHosts
    // itself, while a call through the base uses the base's declaration.
    bool loadProjectExecutable(const QString &exePath, bool *carriesProject = nullptr) override;
    void showFirstPage() override;
    bool cdIconChosen() override;
    QByteArray cdIconFile() override;
    void setCdIcon(const TPictureValue *picture) override;
    void takeFocus() override;
    void showStatusMessage(const QString &text) override;

    A_CForm *addBlankPage(const BlankPageNames &names, BlankPageCreator creator) override;
    QString nextSubPageName() override;
    bool cloneCurrentPage() override;
    void showLastPage() override;
    void renameCurrentTab(const QString &tabName, const QString &caption) override;

    void hideSavingWindow() override;
    TCreateFolderForm *createFolderDialog() override;
    TProjectOptionsForm *projectOptionsDialog() override;

    void listPageTemplates(const QString &group, const QStringList &files) override;
    QList<mt_PageBack> &pageTemplateEntries() override;

private:
    TMainForm &m_form;
};
