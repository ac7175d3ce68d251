#pragma once
// What the inspector sees of the designer's workspace. The designer's main
// window implements it; tests implement it with fakes. Selection frames are
// passed as opaque objects: the inspector reads and writes the few fields
// it needs through the calls below.
#include <QString>
#include <QStringList>

class QLineEdit;
class QObject;
class PageSurface;
class QWidget;
struct A_CForm;

class InspectorWorkspace {
public:
    virtual ~InspectorWorkspace() = default;

    // ---- The current page's selection ----
    // The number of selected frames; also brings their look up to date.
    virtual int UpdateSelection() = 0;
    // The last selected frame in the manager's order, or null.
    virtual QObject *GetSelectedMover() = 0;
    // The frame of the single selected object, or null.
    virtual QObject *SelectedItem() = 0;
    // What the inspector shows: the page's window or the selected object.
    virtual QObject *InspectedControl() = 0;

    // ---- Fields of a frame ----
    virtual QWidget *frameControl(QObject *frame) = 0;
    virtual QString frameControlClassName(QObject *frame) = 0;
    virtual QString frameControlName(QObject *frame) = 0;
    virtual bool frameLocked(QObject *frame) = 0;
    virtual void setFrameCommentName(QObject *frame, const QString &name) = 0;
    virtual void setFrameSound(QObject *frame, bool sound, const QString &soundType) = 0;
    // The frame takes its object's bounds (and places its grips anew).
    virtual void frameFollowControl(QObject *frame) = 0;
    virtual void invalidateFrame(QObject *frame) = 0;

    // ---- The page and the window ----
    virtual A_CForm *CurrentPage() = 0;
    // The current page's design window, or null.
    virtual QWidget *pageWindow() = 0;
    virtual QStringList SubPageNames() = 0;
    // The off-screen edit box that takes the focus away from the grid.
    virtual QWidget *Edit2() = 0;
    virtual void setStatusText(const QString &text) = 0;
    virtual void RefreshDesignerState() = 0;
    // The object selector: its index and the rebuild of its items.
    virtual int objectListIndex() = 0;
    virtual void setObjectListIndex(int index) = 0;
    virtual void RefillObjectCombo() = 0;

    // ---- The current page's window, for the page rows ----
    // The page window as readers see it (caption, colour, size, pictures),
    // or null.
    virtual PageSurface *pageSurface() { return nullptr; }
    virtual void setPageTabCaption(const QString &caption) { (void)caption; }
    // Runs the window's shape and background work once, with a new border
    // style first when one is given.
    virtual void refreshPageWindow(const QString *borderStyle) { (void)borderStyle; }
    // Repaints the page's background from its record and the grid settings.
    virtual void repaintPageBackground() {}
    // Draws (or hides) the page's shadow behind its window.
    virtual void ShowPageShadow(bool show) { (void)show; }

    // ---- The project ----
    // An edit in the inspector changed a stored value of the page or of an
    // object: the project has changes to save.
    virtual void storedValueChanged() {}
};
