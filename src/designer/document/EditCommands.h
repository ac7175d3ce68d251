#pragma once
// The edit commands on the selected objects of the current page: their
// enabling, the object clipboard (copy, paste, clone), cloning the whole
// page, delete, clear, lock, select all, the design-sound switch and the
// keyboard shortcuts. The menus' enabled states follow the document's
// selection.
#include <QList>
#include <QObject>
#include <QString>

class QKeyEvent;
class DesignerDocument;
class EditWindow;
class GeometryCommands;
class TMover;

class EditCommands : public QObject {
public:
    EditCommands(DesignerDocument &document, EditWindow &window, GeometryCommands &geometry);

    void CloneCurrentPage1Click();
    // Enables and checks the edit commands by the selection and clipboard.
    void UpdateEditCommands();
    void CopySelection();
    // Clones the clipboard's objects onto the current page, one grid step
    // right and down; the copies become the clipboard and the selection.
    void PasteObjects();
    // A new sub page with the current page's settings and copies of its
    // objects in place; false (and nothing made) when no sub-page name is
    // free.
    bool CloneCurrentPage();
    void PasteObjectsToNewPage();
    // Frees the selected objects of the current page with their frames.
    void DeleteSelection();
    // Frees every object of the current page, locked ones too.
    void ClearPage();
    void ToggleLock();
    void SelectAllObjects();
    void SetDesignSound(bool on);
    // The first of "SubPage0" .. "SubPage1000" that no page has as its
    // TabName; empty when all are taken.
    QString NextSubPageName() const;
    // The parts of an object list entry.
    static QString ComboItemName(const QString &text);
    static QString ComboItemClassName(const QString &text);
    static QString ComboItemCommentName(const QString &text);
    static QString ComboItemKindLabel(const QString &text);
    // The main window's key preview: the edit shortcuts. True when the key
    // was used.
    bool FormKeyDown(QKeyEvent *event);
    // Whether the keyboard focus is in the inspector (its grid, its cell
    // editors or anything else inside it).
    bool focusInInspector() const;
    // Whether an inspector cell has the focus for typing into it.
    bool editingInspectorCell() const;
    // Whether the key is the shortcut of one of the window's enabled menu
    // items.
    bool isWindowShortcut(const QKeyEvent *event) const;
    // The menu and tool-bar rows.
    void Copy2Click();
    void Paste2Click();
    void Clone2Click();
    void Delete2Click();
    void Clear2Click();
    void Lock2Click();
    void SelectAll2Click();
    // The key preview: the edit shortcuts are seen before the focused
    // control gets them.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Frees one frame's object and frame, with its object list entry.
    void freeFrame(TMover *frame, bool fromNameList);

private:
    // After objects were removed: the page becomes the selection.
    void showPageAfterRemoval();

    DesignerDocument &m_doc;
    EditWindow &m_w;
    GeometryCommands &m_geometry;
    // While a page is cloned: the source of each copy, in clipboard order.
    QList<QWidget *> m_cloneSources;
};
