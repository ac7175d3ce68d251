#pragma once
// A plain panel: a windowed box in its colour with an outer bevel and a
// caption in its middle. The browser and Flash placeholders are panels.
#include "objects/PageObject.h"

#include <QWidget>

struct ClassInfo;
class PropertyTable;

enum class TBevelCut : int { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public QWidget, public PageObject {
    Q_OBJECT
public:
    // 185 x 41, raised, on the button face colour, with an empty caption.
    explicit TPanel(QWidget *parent = nullptr);

    // Each setter repaints.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut cut);

    // Tag .. HelpContext, then Align, Anchors, BevelOuter (default
    // bvRaised), BiDiMode, Caption, Color, Constraints, Ctl3D, DragCursor,
    // DragKind, DragMode, Enabled, Font, ParentBiDiMode, ParentColor,
    // ParentCtl3D, ParentFont, ParentShowHint, ShowHint, Visible.
    static const PropertyTable &properties();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void colorChanged() override { update(); }
    void fontChanged() override { update(); }

private:
    QString m_caption;
    TBevelCut m_bevelOuter = TBevelCut::bvRaised;
};

const ClassInfo &TPanelClass();
