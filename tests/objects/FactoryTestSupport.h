#pragma once
// A designer page set up for the factory: the classes registered, one or
// more page records with their surfaces, and a recording object list.
#include "objects/ObjectClasses.h"
#include "objects/ObjectFactory.h"
#include "objects/ObjectList.h"
#include "storage/ProjectModel.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class FakeObjectListHost : public ObjectListHost {
public:
    A_CForm *current = nullptr;
    QList<FrameInfo> frameList;
    QStringList items;
    int replaced = 0;

    const A_CForm *currentPage() const override { return current; }
    QList<FrameInfo> frames() const override { return frameList; }
    void setListCommentName(int frame, const QString &name) override { frameList[frame].listCommentName = name; }
    void setObjectListItems(const QStringList &list) override
    {
        items = list;
        ++replaced;
    }
    void appendObjectListItem(const QString &item) override { items.append(item); }
};

class DesignerPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerObjectClasses();
        resetAppState();
        appState().Role = AppRole::Designer;
        setObjectListHost(&host);
        page = addPage(QStringLiteral("Main"), true);
        host.current = appState().PageList.front().get();
    }
    void TearDown() override
    {
        setObjectListHost(nullptr);
        resetAppState();
    }

    // A page record with its own design surface.
    QWidget *addPage(const QString &name, bool selected)
    {
        auto record = std::make_unique<A_CForm>();
        record->PageName = name;
        record->Selected = selected;
        surfaces.push_back(std::make_unique<QWidget>());
        surfaces.back()->resize(640, 480);
        record->PageForm = surfaces.back().get();
        appState().PageList.push_back(std::move(record));
        return surfaces.back().get();
    }

    FakeObjectListHost host;
    std::vector<std::unique_ptr<QWidget>> surfaces;
    QWidget *page = nullptr;
};

// The 222 blanks between an entry's visible part and its names.
inline QString listGap() { return QString(222, QLatin1Char(' ')); }
