#pragma once
// The project commands of the main window: opening a CD root's project (one
// path for the start-up and Open), a new project, a new page, the saves,
// test runs and publishing, and the question before unsaved changes are
// lost. The CD root comes from the document.
#include <QString>

#include <functional>

class FolderFileWriter;
class DesignerDialogs;
class DesignerDocument;
class ProjectWindow;

class ProjectCommands {
public:
    ProjectCommands(DesignerDocument &document, ProjectWindow &window, DesignerDialogs &dialogs)
        : m_doc(document), m_w(window), m_dialogs(dialogs)
    {
    }

    // Asks for a CD root and opens the project found there: its project
    // folder, else its single executable, else the new-project wizard.
    void OpenProject();
    // What a CD root opened as; Refused: it holds a project that did not
    // read, which was told in one error box.
    enum class Opened { Folder, Executable, Wizard, Refused };
    // The one way from a CD root to its project, for the start-up and
    // Open: its project folder, else its single executable, else the
    // new-project wizard on it. A save cut off between its two renames is
    // mended first. The open project goes only when the new one has read;
    // when the CD root's project does not read, none stays open, so no
    // save can write over it.
    Opened openCdRoot(const QString &root);
    // The start-up's open: the project of the CD root the settings name,
    // by the same path as Open. A project that ended the last start before
    // it was drawn goes to the wizard instead, and one read from its folder
    // shows the CD root's icon in the CD-icon box. The inspector then shows
    // the current page.
    void openAtStart();
    // Opens the new-project wizard on `cdRoot`.
    void OpenWizard(const QString &cdRoot);
    // Asks for a CD root for Open; true with the chosen folder. Tests
    // replace it.
    std::function<bool(const QString &start, QString *chosen)> selectCdRoot;
    // The "Select Folder" dialog on the whole desktop with `start` selected.
    bool askCdRoot(const QString &start, QString *chosen);
    // Whether a project is open. Without one nothing is saved, published
    // or added: the CD root may hold a project that did not read.
    bool projectOpen() const;
    // With no project open: shows `text` (caption "Information") and is
    // true; the caller then stops.
    bool refuseWithoutProject(const QString &text);
    // Runs one save command step by step; it stops at the first step that
    // fails, with one error box naming the file, and gives false. The
    // modified flag is cleared once the project and the files beside it
    // are written. Without a player program the project is saved (not
    // packed), the old "autorun.exe" stays, one box says so, and the
    // result is false: the disc is not whole. A running player refuses
    // the commands that check for one (false, nothing written).
    enum class SaveKind { Normal, NormalAndRun, SingleExecutable, SingleExecutableAndRun };
    bool SaveProject(SaveKind kind);
    void Save2Click();
    void SaveRunClick();
    void SaveExecutable1Click();
    void SaveSingleExecutableandRun1Click();
    // "Publish CD": the publish dialog saves in the chosen form and, when
    // that save succeeded, opens the writer window on the CD root.
    void Publish1Click();
    // "Executable File Icon": the icon dialog sets the setting.
    void ExeFilesSetting1Click();
    // Deletes "AutoRunSrc" of a CD root (see publish::deleteSourceFolder).
    bool DeleteSourceFolder(const QString &folder);
    // Asks before unsaved changes are lost and saves when asked to; true
    // when the caller may go on (nothing to save, saved, changes dropped).
    bool AskSaveChanges(bool modified);
    // Makes AskSaveChanges the designer's question before changes are
    // lost, and takes it away again when the window goes.
    void installSaveChangesPrompt();
    void removeSaveChangesPrompt();
    // Writes the project files; tests put a failing writer here.
    FolderFileWriter *projectFileWriter = nullptr;
    // The player program that publishing copies; empty: "VeriDede.exe" in
    // the designer's folder.
    QString playerProgram() const;
    void Open2Click();
    // "Add Page": the New Page dialog.
    void AddPage1Click();
    // "New Project...": the save question, then the reset wizard.
    void New2Click();

private:
    // The inspector's next fill shows the current page.
    void inspectCurrentPage();
    // The CD-icon box shows the icon of the CD root whose project is now
    // open, or nothing when it has none.
    void showCdRootIcon(const QString &root);

    DesignerDocument &m_doc;
    ProjectWindow &m_w;
    DesignerDialogs &m_dialogs;
    // Whether the last wizard that OpenWizard showed ended with Finish.
    bool m_wizardFinished = false;
};
