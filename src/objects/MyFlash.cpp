#include "objects/MyFlash.h"

#include "objects/Cloning.h"
#include "objects/ControlTables.h"
#include "objects/ObjectFactory.h"
#include "storage/PropertyTable.h"

TMyPFlash::TMyPFlash(QWidget *parent) : TPanel(parent)
{
    resize(192, 192);
    SetBevelOuter(TBevelCut::bvNone);
    SetColor(Colors::clWhite);
    common.CommentName = objectName();
}

const PropertyTable &TMyPFlash::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TPanel::properties());
        t.boolean<&TMyPFlash::Loop, &TMyPFlash::SetLoop>("Loop").withDefault(false);
        t.string<&TMyPFlash::Movie, &TMyPFlash::SetMovie>("Movie");
        objtable::add(t, {"CommentName", "CursorFile", "Hint", "ParentShowHint", "ShowHint"});
        return t;
    }();
    return table;
}

TMyShockwaveFlash::TMyShockwaveFlash(QWidget *parent) : QWidget(parent), PageObject(this, ObjectLayer::Windowed)
{
    resize(192, 192);
}

bool TMyShockwaveFlash::CreateControl()
{
    return false;
}

const PropertyTable &TMyShockwaveFlash::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        objtable::add(t, {"CommentName", "CursorFile", "Hint", "ParentShowHint", "ShowHint"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyPFlashClass() { return controlClassInfo<TMyPFlash>("TMyPFlash", &TPanelClass()); }
const ClassInfo &TMPFlashClass() { return controlClassInfo<TMPFlash>("TMPFlash", &TMyPFlashClass()); }
const ClassInfo &TMyShockwaveFlashClass()
{
    return controlClassInfo<TMyShockwaveFlash>("TMyShockwaveFlash", nullptr);
}
const ClassInfo &TMFlashClass() { return controlClassInfo<TMFlash>("TMFlash", &TMyShockwaveFlashClass()); }

QWidget *NewMPFlash(const QPoint &snappedPoint, QWidget *page)
{
    auto *flash = new TMPFlash(page);
    flash->move(snappedPoint);
    flash->SetLoop(false);
    flash->SetMovie(QString());
    finishNewObject(flash, false);
    return flash;
}

const CloneRule &MPFlashCloneRule()
{
    static const CloneRule rule{false, TMPFlashClass, {}, nullptr, {"CommentName", "Movie", "Loop"}};
    return rule;
}

QWidget *CloneMPFlash(int X, int Y, QWidget *Source, QWidget *Target)
{
    return CloneByRule(MPFlashCloneRule(), X, Y, Source, Target);
}
