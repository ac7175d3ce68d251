#pragma once
// A published project whose main page is crowded with labels, written with
// the program's own writer: `count` labels named Label1 ... on the main
// page "Main" (1000 x 800), either spread on a grid of 24 x 12 cells or all
// of them at one point, and the sub page "Other" (TabName "Sub1") with one
// label. Shared by the process tests at the object bound and by the
// benchmark of crowded pages.
#include "sample/SampleProject.h"

#include <QRect>
#include <QString>

struct CrowdedProject : SampleProject {
    CrowdedProject(int count, bool overlapping)
    {
        header.Caption = QStringLiteral("Crowded");
        header.Enabled = false;
        SamplePage &main = addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Main"), 1000, 800);
        constexpr int columns = 1000 / 24;
        QList<QWidget *> labels;
        for (int i = 0; i < count; ++i) {
            const QRect place = overlapping ? QRect(10, 10, 100, 20)
                                            : QRect((i % columns) * 24, (i / columns) * 12, 22, 11);
            const QString name = QStringLiteral("Label%1").arg(i + 1);
            labels << label(name, QStringLiteral("L%1").arg(i + 1), place);
        }
        // All at once: the page is stacked once.
        main.addObjects(labels);
        SamplePage &sub = addPage(QStringLiteral("Other"), QStringLiteral("Sub1"), QStringLiteral("Other"), 320, 200);
        sub.addObject(label(QStringLiteral("LabelOther"), QStringLiteral("Other"), QRect(10, 10, 80, 20)));
    }
};
