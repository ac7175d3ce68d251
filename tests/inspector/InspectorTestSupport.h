/*
 * Stands in for the designer around the inspector, so that a test can lay out a selection by hand
 * and read back what the inspector wrote. The frame list is the shared state: the selection
 * queries work from the selected flags in it, and the frame setters write into the same objects.
 * SelectedItem and InspectedControl return separate pointers that the flags do not move, so a test
 * that needs them sets them itself.
 */
#pragma once
// A fake workspace for the inspector: frames are plain objects that carry
// the fields the inspector reads and writes, the page is a record of our
// own, and every call the inspector makes is counted.
#include "inspector/InspectorWorkspace.h"
#include "storage/ProjectModel.h"

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class FakeFrame : public QObject {
public:
    // Turns null by itself when the widget is deleted, which frameFollowControl checks before it
    // reads the geometry.
    QPointer<QWidget> control;
    QString className;
    QString name;
    bool locked = false;
    bool selected = false;
    QRect bounds;
    QString commentName;
    bool sound = false;
    QString soundType = QStringLiteral("None");
    int invalidated = 0;
};

class FakeWorkspace : public InspectorWorkspace {
public:
    // Not deleted by this class: whoever fills the list also frees the frames.
    QList<FakeFrame *> frames;
    QObject *selectedItem = nullptr;
    QObject *inspected = nullptr;
    A_CForm page;
    QWidget *pageWidget = nullptr;
    QStringList subPages;
    QLineEdit *edit2 = nullptr;
    QString status;
    int refreshes = 0;
    int comboIndex = 0;
    int comboRefills = 0;

    // The cast is unchecked, so a pointer handed in as a frame has to be a FakeFrame and not null.
    static FakeFrame *fake(QObject *frame) { return static_cast<FakeFrame *>(frame); }

    int UpdateSelection() override
    {
        int n = 0;
        for (FakeFrame *f : std::as_const(frames))
            n += f->selected ? 1 : 0;
        return n;
    }
    QObject *GetSelectedMover() override
    {
        // Runs from the back: with frames 0 and 2 selected, frame 2 is returned. An empty list
        // falls through to null.
        for (qsizetype i = frames.size(); i-- > 0;)
            if (frames[i]->selected)
                return frames[i];
        return nullptr;
    }
    QObject *SelectedItem() override { return selectedItem; }
    QObject *InspectedControl() override { return inspected; }
    QWidget *frameControl(QObject *frame) override { return fake(frame)->control; }
    QString frameControlClassName(QObject *frame) override { return fake(frame)->className; }
    QString frameControlName(QObject *frame) override { return fake(frame)->name; }
    bool frameLocked(QObject *frame) override { return fake(frame)->locked; }
    void setFrameCommentName(QObject *frame, const QString &name) override { fake(frame)->commentName = name; }
    void setFrameSound(QObject *frame, bool sound, const QString &type) override
    {
        fake(frame)->sound = sound;
        fake(frame)->soundType = type;
    }
    void frameFollowControl(QObject *frame) override
    {
        if (fake(frame)->control)
            fake(frame)->bounds = fake(frame)->control->geometry();
    }
    void invalidateFrame(QObject *frame) override { ++fake(frame)->invalidated; }
    A_CForm *CurrentPage() override { return &page; }
    QWidget *pageWindow() override { return pageWidget; }
    QStringList SubPageNames() override { return subPages; }
    QWidget *Edit2() override { return edit2; }
    void setStatusText(const QString &text) override { status = text; }
    void RefreshDesignerState() override { ++refreshes; }
    int objectListIndex() override { return comboIndex; }
    void setObjectListIndex(int index) override { comboIndex = index; }
    void RefillObjectCombo() override
    {
        // A caller that wants to keep its choice reads the index before this call and sets it
        // again afterwards.
        ++comboRefills;
        comboIndex = -1; // the rebuild loses the index
    }
};
