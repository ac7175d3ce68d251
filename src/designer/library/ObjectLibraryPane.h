#pragma once
// The object-template pane of the main window: one tab per template group,
// the templates of the shown group with their thumbnails, and the Tools
// menu's commands that add, store and delete groups and templates. The
// library on disk is designer/library/ObjectLibrary.h; the pane reaches the window
// for its tabs, list and current page.
#include "designer/library/ObjectLibrary.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

class QListWidget;
class QTabWidget;
class QWidget;
class DesignerDialogs;
class DesignerDocument;
class LibraryWindow;
class TTempForm;

class ObjectLibraryPane : public QObject {
public:
    ObjectLibraryPane(DesignerDocument &document, LibraryWindow &window, DesignerDialogs &dialogs);

    // The records of the group listed last.
    QList<mt_ObjectBack> ObjectTemplateEntries;
    int LastIconIndex = -1;
    TTempForm *TempForm = nullptr; // the off-screen form of the thumbnails
    // The group a library tab stands for (its data, not its caption).
    QString objectGroupOfTab(int index) const;
    // One tab per group folder, the first group listed.
    void buildObjectLibrary();
    void ListObjectTemplates(const QString &group, const QStringList &names);
    void FillObjectLibrary(QListWidget *list, const QString &group);
    void ShowObjectLibraryPage(QTabWidget *tabs, int index);
    void PageControl2Change();
    // The first free name for `object` in `group`; empty when none is left.
    QString NewTemplateName(const QString &group, const QWidget *object) const;
    bool WriteObjectTemplate(const QString &path, const QWidget *object);
    // Stores `object` in the shown group with its thumbnail; false (after
    // one error box where something failed) when nothing was stored.
    bool SaveObjectToLibrary(QWidget *object);
    QImage MakeObjectThumbnail(const QWidget *object);
    // The menu rows.
    void CreateNewLibPage1Click();
    void DeleteLibPage1Click();
    void Add1Click();
    void SaveObjectToLib1Click();
    void DeleteTemplateItem1Click();

private:
    DesignerDocument &m_doc;
    LibraryWindow &m_w;
    DesignerDialogs &m_dialogs;
};
