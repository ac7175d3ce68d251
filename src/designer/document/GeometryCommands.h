#pragma once
// The commands that change the geometry or the stacking of the selected
// objects of the current page: nudges, align, size and order. They work on
// the current page's frames and reach the window only for its current page
// form and its frames, and the size dialog.
#include <QList>
#include <QRect>

class DesignerDialogs;
class DesignerDocument;
class TMover;

class GeometryCommands {
public:
    GeometryCommands(DesignerDocument &document, DesignerDialogs &dialogs) : m_doc(document), m_dialogs(dialogs) {}

    void NudgeSelection(int code);
    void AlignToGrid();
    void AlignLefts();
    void AlignRightEdges();
    void AlignCentres();
    void AlignTops();
    void AlignMiddles();
    void AlignBottoms();
    void WidthToSmallest();
    void WidthToLargest();
    void HeightToSmallest();
    void HeightToLargest();
    void BringObjectToFront();
    void SendObjectToBack();
    void RestackSelectionFrames();
    // The menu and tool-bar rows.
    void CtrlLeftClick();
    void CtrlRightClick();
    void CtrlDownClick();
    void CtrlUpClick();
    void ShiftLeftClick();
    void ShiftRightClick();
    void ShiftDownClick();
    void ShiftUpClick();
    void AligntoGrid2Click();
    void AlignLeft2Click();
    void AlignRight2Click();
    void AlignCenter2Click();
    void AlignTop2Click();
    void AlignMiddle2Click();
    void AlignBottom2Click();
    void WidthSizetoSmallest2Click();
    void WidthSizetoLargest2Click();
    void HeightSizetoSmallest2Click();
    void HeightSizetoLargest2Click();
    void WidthSizetoValue2Click();
    void HeightSizetoValue2Click();
    void BringtoFront2Click();
    void SendtoBack2Click();
    // The selected frames of the current page, in frame order.
    QList<TMover *> selectedFrames() const;
    void applyBoxes(const QList<TMover *> &frames, const QList<QRect> &bounds);
    void sizeToValue(bool width);

private:
    DesignerDocument &m_doc;
    DesignerDialogs &m_dialogs;
};
