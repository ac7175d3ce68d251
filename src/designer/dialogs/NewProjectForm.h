#pragma once
// The new-project wizard "New Project Step by Step": the CD root, the
// menu's title and, for each kind of page it offers, whether the project gets that
// page, blank or from a page template. Finish replaces the open project by
// the chosen pages; Cancel (and the close box) leaves an open project
// exactly as it was, and without one leaves one blank main page when the CD
// root holds no project that a save of it would write over. Showing the
// wizard changes nothing of the open project. The wizard is made once and
// keeps its choices between showings; only New Project resets them.
#include "designer/library/PageTemplates.h"

#include <QDialog>
#include <QList>
#include <QPixmap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class NewProjectWindow;

class TNewProjectForm : public QDialog {
    Q_OBJECT
public:
    // `parent` is the designer's main window, whose pages it makes.
    // `window` is what the wizard needs of the designer's main window.
    explicit TNewProjectForm(QWidget *parent = nullptr, NewProjectWindow *window = nullptr);

    // Shows the wizard through the dialog seam; true when Finish made a
    // new project.
    bool askNewProject();
    // New Project's reset: only the main page, blank; no templates, an
    // empty folder box. The title box is left to the showing.
    void ResetChoices();

    // ---- Handlers ----
    void FormShow();
    // The close box: Cancel unless Finish or Cancel has run.
    void FormCloseQuery();
    void WizardPageChange();
    void ListView1DblClick();
    void CheckBox13Click(bool checked);
    void CheckBox2Click(bool checked);
    void CheckBox4Click(bool checked);
    void CheckBox6Click(bool checked);
    void CheckBox8Click(bool checked);
    void CheckBox10Click(bool checked);
    void CheckBox12Click(bool checked);
    void Button9Click();  // "Select Folder..."
    void Button10Click(); // "Create New Folder..."
    void Button1Click();  // "Project Options"
    void Button7Click();  // Finish
    void Button8Click();  // Cancel

    // Moves the template list onto tab `index` when it is the active one
    // and lists the group that the tab's caption names.
    void ShowTemplateTab(QTabWidget *tabs, int index);
    // Fills `list` with the page templates of `group`.
    void FillTemplateList(QListWidget *list, const QString &group);

    // ---- Components ----
    QLabel *Header = nullptr;
    QLineEdit *Edit1 = nullptr; // the CD root
    QPushButton *Button9 = nullptr;
    QPushButton *Button10 = nullptr;
    QLineEdit *Edit2 = nullptr; // the title
    QPushButton *Button1 = nullptr;
    QTabWidget *WizardPage = nullptr;
    QListWidget *ListView1 = nullptr;
    QList<QPixmap> ImageList1; // the 128 x 128 thumbnails of the list
    QCheckBox *CheckBox13 = nullptr; // "All Blank Page Checked"
    QPushButton *Button7 = nullptr;  // "&Finish"
    QPushButton *Button8 = nullptr;  // "&Cancel"
    QPushButton *Button11 = nullptr; // "&Previous"
    QPushButton *Button12 = nullptr; // "&Next"

    // Per kind: the include flag (its box is never shown), the "Blank Page"
    // box and the template field. The main page's include flag is always
    // set.
    bool CheckBox1 = true;
    bool CheckBox3 = true;
    bool CheckBox5 = true;
    bool CheckBox7 = false;
    bool CheckBox9 = false;
    bool CheckBox11 = false;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QCheckBox *CheckBox6 = nullptr;
    QCheckBox *CheckBox8 = nullptr;
    QCheckBox *CheckBox10 = nullptr;
    QCheckBox *CheckBox12 = nullptr;
    QLabel *Panel2 = nullptr;
    QLabel *Panel4 = nullptr;
    QLabel *Panel6 = nullptr;
    QLabel *Panel8 = nullptr;
    QLabel *Panel10 = nullptr;
    QLabel *Panel12 = nullptr;

    // The template chosen for each kind (main, splash, screen background,
    // agreement, security, exit); an empty group and name when none.
    PageTemplateEntry Chosen[6];

    // Cleared when the wizard is shown, set once Finish or Cancel has run.
    bool Done = false;

    // The include flag, "Blank Page" box and template field of kind `i`.
    bool &includeFlag(int i);
    QCheckBox *blankBox(int i) const;
    QLabel *templateField(int i) const;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void blankToggled(int kind, bool checked);
    void setTemplate(int kind, const PageTemplateEntry &entry);
    void clearTemplate(int kind);
    void tell(const QString &text, bool error = false);

    NewProjectWindow *m_window = nullptr;
    // The entries listed on the shown tab, by item row.
    QList<PageTemplateEntry> m_listed;
    // The project's title as it was when the wizard was shown.
    QString m_shownTitle;
};
