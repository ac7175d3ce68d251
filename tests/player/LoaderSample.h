#pragma once
// A small published project for the player's loader tests and the process
// tests, built with the sample tool's own project builder: the main page
// "Main" (caption "Sample menu", 400 x 300, border "None") with Label1 and
// Button1, and the sub page "Info" (TabName "Sub1", caption "Info page",
// 320 x 200) with Label2. Tests add pages and objects before writing.
#include "sample/SampleProject.h"

#include <QString>

struct LoaderSample : SampleProject {
    LoaderSample()
    {
        header.Caption = QStringLiteral("Sample title");
        header.Enabled = false;
    }

    static TMLabel *label(const QString &name, const QString &caption)
    {
        return SampleProject::label(name, caption, QRect(10, 10, 100, 20));
    }

    SamplePage &addMain()
    {
        SamplePage &main = addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                   QStringLiteral("Sample menu"), 400, 300);
        A_CForm &m = lastRecord();
        m.BorderStyle = QStringLiteral("None");
        m.CursorHint = QStringLiteral("Main hint");
        m.CursorShowHint = true;
        main.color = 0x00336699;
        main.addObject(label(QStringLiteral("Label1"), QStringLiteral("Hello")));
        main.addObject(button(QStringLiteral("Button1"), QStringLiteral("Go"), QRect(10, 50, 80, 25)));
        return main;
    }

    SamplePage &addSub(const QString &pageName, const QString &tabName)
    {
        SamplePage &sub = addPage(pageName, tabName, QStringLiteral("Info page"), 320, 200);
        sub.addObject(label(QStringLiteral("Label2"), QStringLiteral("More")));
        return sub;
    }

    // The main page, then the sub page "Info".
    void addDefaultPages()
    {
        addMain();
        addSub(QStringLiteral("Info"), QStringLiteral("Sub1"));
    }
};
