/*
 * Declares the inspector's way into the main window, so that the inspector works against an
 * interface and not against TMainForm. Requests go to the window's widgets or to the shared
 * designer context, and the object itself keeps nothing but the form pointer. Selection frames
 * cross this boundary as plain QObject pointers and are cast back in the implementation.
 */
#pragma once
// The workspace as the inspector sees it: the main window's current page,
// its selection frames, the object list, the status bar and the focus sink.
#include "inspector/InspectorWorkspace.h"

class TMainForm;

class MainFormWorkspace : public InspectorWorkspace {
public:
    // The pointer is not owned and is used without a check, so the form has to exist for as long
    // as calls arrive.
    explicit MainFormWorkspace(TMainForm *form) : m_form(form) {}

    int UpdateSelection() override;
    QObject *GetSelectedMover() override;
    QObject *SelectedItem() override;
    QObject *InspectedControl() override;
    QWidget *frameControl(QObject *frame) override;
    QString frameControlClassName(QObject *frame) override;
    QString frameControlName(QObject *frame) override;
    bool frameLocked(QObject *frame) override;
    void setFrameCommentName(QObject *frame, const QString &name) override;
    void setFrameSound(QObject *frame, bool sound, const QString &soundType) override;
    void frameFollowControl(QObject *frame) override;
    void invalidateFrame(QObject *frame) override;
    A_CForm *CurrentPage() override;
    QWidget *pageWindow() override;
    QStringList SubPageNames() override;
    QWidget *Edit2() override;
    void setStatusText(const QString &text) override;
    void RefreshDesignerState() override;
    int objectListIndex() override;
    void setObjectListIndex(int index) override;
    void RefillObjectCombo() override;
    PageSurface *pageSurface() override;
    void setPageTabCaption(const QString &caption) override;
    // A null borderStyle keeps the present border; the shape, background and shadow are still
    // renewed.
    void refreshPageWindow(const QString *borderStyle) override;
    void repaintPageBackground() override;
    void ShowPageShadow(bool show) override;
    void storedValueChanged() override;

private:
    TMainForm *m_form;
};
