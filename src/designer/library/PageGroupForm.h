#pragma once
// The "Page Template" dialog: the templates of one page group with their
// thumbnails, on seven tabs. Opened to choose a template for a new page
// (mode 1), to replace the current page (mode 2), or to manage the library
// (mode 3: store the current page, delete, rename, preview).
#include "designer/library/PageTemplateLibrary.h"

#include <QDialog>
#include <QImage>
#include <QList>

#include <functional>

class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QWidget;
class PageTemplateList;
class TTemplateListView;

class TPageGroupForm : public QDialog {
    Q_OBJECT
public:
    // `parent` is the designer's main window, whose current page and
    // template records it uses.
    // `templates` is the window's list of the page templates on disk.
    explicit TPageGroupForm(QWidget *parent = nullptr, PageTemplateList *templates = nullptr);

    QTabWidget *PageControl1 = nullptr;
    TTemplateListView *ListView1 = nullptr;
    QWidget *Panel3 = nullptr;      // the button column
    QPushButton *Button1 = nullptr; // "OK"
    QPushButton *Button2 = nullptr; // "Cancel"
    QPushButton *Button3 = nullptr; // "Preview Page"
    QPushButton *Button4 = nullptr; // "Add Current"
    QPushButton *Button5 = nullptr; // "Delete"
    QPushButton *Button6 = nullptr; // "Rename"

    int Mode = 1;
    bool Accepted = false;
    mt_PageBack ChosenTemplate;
    int LastIconIndex = -1;
    // The thumbnails of the listed group, by image index.
    QList<QImage> ImageList;

    // Opens the dialog on the tab of `kind` (7, a sub page, shows tab 0)
    // in `mode`, modally through the dialog seam; true when accepted, with
    // the record in ChosenTemplate.
    bool ChoosePageTemplate(int kind, int mode);
    // The buttons a caller shows before opening.
    void showChooserButtons(bool cancel);
    void showManagerButtons();
    // Names can be edited in place (Rename) or not (mode 2).
    void setNamesEditable(bool editable);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    // "Add Current": stores the current page as a new template of the
    // active tab's group; false (after one error box where something
    // failed) when nothing was stored.
    bool Button4Click();
    void Button5Click();
    void Button6Click();
    // The end of an in-place rename with the text the item shows now;
    // the item keeps the name that results.
    void ListView1Edited(QListWidgetItem *item, const QString &newText);
    void PageControl1Change();

    // Writes the current page as the template `name` of `groupFolder`
    // with its thumbnail; false with the reason.
    bool WritePageTemplate(const QString &groupFolder, const QString &name, QString *error);
    // The first free name of a group; empty when all are in use.
    QString NewPageTemplateName(const QString &group) const;
    // The thumbnail of the current page (128 x 128, without the frame).
    QImage MakePageThumbnail() const;
    // Reads a template into a fresh page window and shows it modally.
    void PreviewPageTemplate(const QString &path);

    // The group of the active tab.
    QString activeGroup() const;
    // Renames files; tests put a failing one in.
    FileRenamer renamer;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void listGroup();
    void placeButtons();
    mt_PageBack *recordOf(const QListWidgetItem *item) const;
    QListWidgetItem *selectedItem() const;
    PageTemplateList *m_templates;
    bool m_renaming = false;
};
