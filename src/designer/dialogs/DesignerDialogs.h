#pragma once
// The designer's dialogs and helper windows, each made on first use and
// kept until the designer ends, so that what a dialog holds between its
// showings (a check box, the last folder) stays.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class TAboutForm;
class TEditForm;
class TGridForm;
class TInfoNewForm;
class TObjectSizeForm;
class TSplashForm;
class TAutoRunForm;
class TExeFileForm;
class TPublishForm;
class TCDWriterForm;
class TSaveChangeForm;
class TSavingForm;
class TStartAction;
class TProjectOptionsForm;
class TCreateFolderForm;
class TCopyFileForm;
class TObjectGroupForm;
class TDesignColorForm;
class TSelectPageForm;
class TPageGroupForm;
class TConvertForm;
class NewPageWindow;
class NewProjectWindow;
class PageTemplateList;

// The new-project wizard's window, with the folder box that the start-up
// fills with the CD root. The wizard's pages are built on it.
class TNewProjectForm;

class DesignerDialogs {
public:
    explicit DesignerDialogs(QWidget *owner);
    ~DesignerDialogs();

    // What the page dialogs see of the window; set before the first of
    // them is made.
    struct PageWindows {
        NewPageWindow *newPage = nullptr;
        NewProjectWindow *newProject = nullptr;
        PageTemplateList *pageTemplates = nullptr;
    };
    void setPageWindows(const PageWindows &windows) { m_windows = windows; }

    TSplashForm *splash();
    TAboutForm *about();
    TInfoNewForm *infoNew();
    TNewProjectForm *newProject();
    TGridForm *grid();
    TSaveChangeForm *saveChange();
    TSavingForm *saving();
    TExeFileForm *exeFile();
    TPublishForm *publish();
    // The burner's window, which the publish dialog opens on the CD root.
    TCDWriterForm *cdWriter();
    TObjectSizeForm *objectSize();
    TStartAction *startAction();
    TProjectOptionsForm *projectOptions();
    TCreateFolderForm *createFolder();
    TCopyFileForm *copyFile();
    TObjectGroupForm *objectGroup();
    TDesignColorForm *designColor();
    TSelectPageForm *selectPage();
    TPageGroupForm *pageGroup();
    TConvertForm *convert();
    // The spare page of the start-up, never shown.
    TEditForm *spareEditForm();
    // The spare page window of the start-up, never shown.
    TAutoRunForm *spareAutoRunForm();

    // Makes the form of a class named in the start-up's creation order;
    // false for a form that this program does not have (yet).
    bool create(const QString &className);
    // The forms made so far, in the order they were made.
    const QStringList &made() const { return m_made; }

private:
    QWidget *m_owner;
    PageWindows m_windows;
    QStringList m_made;
    QPointer<TSplashForm> m_splash;
    QPointer<TAboutForm> m_about;
    QPointer<TInfoNewForm> m_infoNew;
    QPointer<TNewProjectForm> m_newProject;
    QPointer<TGridForm> m_grid;
    QPointer<TSaveChangeForm> m_saveChange;
    QPointer<TSavingForm> m_saving;
    QPointer<TExeFileForm> m_exeFile;
    QPointer<TPublishForm> m_publish;
    QPointer<TCDWriterForm> m_cdWriter;
    QPointer<TObjectSizeForm> m_objectSize;
    QPointer<TStartAction> m_startAction;
    QPointer<TProjectOptionsForm> m_projectOptions;
    QPointer<TCreateFolderForm> m_createFolder;
    QPointer<TCopyFileForm> m_copyFile;
    QPointer<TObjectGroupForm> m_objectGroup;
    QPointer<TDesignColorForm> m_designColor;
    QPointer<TSelectPageForm> m_selectPage;
    QPointer<TPageGroupForm> m_pageGroup;
    QPointer<TConvertForm> m_convert;
    QPointer<TEditForm> m_spareEditForm;
    QPointer<TAutoRunForm> m_spareAutoRunForm;
};
