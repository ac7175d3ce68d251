#pragma once
// A small published project written by our own writer, for the player's
// loader tests and the process tests: the main page "Main" (caption
// "Sample menu", 400 x 300, border "None") with Label1 and Button1, and the
// sub page "Info" (TabName "Sub1", caption "Info page", 320 x 200) with
// Label2. Tests add pages and objects before writing.
#include "../objects/ProjectTestPage.h"

#include "objects/MyButton.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "objects/ProjectWriter.h"
#include "storage/ProjectModel.h"

#include <QString>

struct SampleProject {
    TestProject project;
    ProjectHeader header;

    SampleProject()
    {
        registerObjectClasses();
        header.Caption = QStringLiteral("Sample title");
        header.Enabled = false;
    }

    static TMLabel *label(const QString &name, const QString &caption)
    {
        auto *l = new TMLabel;
        l->setObjectName(name);
        l->common.CommentName = name;
        l->SetCaption(caption);
        l->common.CaptionBack = caption;
        l->setGeometry(10, 10, 100, 20);
        return l;
    }

    TestPage &addMain()
    {
        TestPage &main = project.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"));
        A_CForm &m = *project.pages.back();
        m.BorderStyle = QStringLiteral("None");
        m.BackImageStyle = QStringLiteral("Normal");
        m.StartAction = QStringLiteral("None");
        m.Closeb = QStringLiteral("False");
        m.CursorHint = QStringLiteral("Main hint");
        m.CursorShowHint = true;
        main.caption = QStringLiteral("Sample menu");
        main.keyWidth = 400;
        main.keyHeight = 300;
        main.color = 0x00336699;
        main.addObject(label(QStringLiteral("Label1"), QStringLiteral("Hello")));
        auto *button = new TMButton;
        button->setObjectName(QStringLiteral("Button1"));
        button->SetCaption(QStringLiteral("Go"));
        button->setGeometry(10, 50, 80, 25);
        main.addObject(button);
        return main;
    }

    TestPage &addSub(const QString &pageName, const QString &tabName)
    {
        TestPage &sub = project.addPage(pageName, tabName);
        A_CForm &s = *project.pages.back();
        s.BorderStyle = QStringLiteral("Single");
        s.StartAction = QStringLiteral("None");
        s.Closeb = QStringLiteral("False");
        sub.caption = QStringLiteral("Info page");
        sub.keyWidth = 320;
        sub.keyHeight = 200;
        sub.addObject(label(QStringLiteral("Label2"), QStringLiteral("More")));
        return sub;
    }

    // The main page, then the sub page "Info".
    void addDefaultPages()
    {
        addMain();
        addSub(QStringLiteral("Info"), QStringLiteral("Sub1"));
    }

    // Writes "AutoRunSrc" into `cdRoot`.
    bool write(const QString &cdRoot, QString *error)
    {
        return SaveProjectFolder(cdRoot, project.pages, header, error);
    }
};
