#pragma once
// A project built in code and written with our own writer: page records,
// each with a window that only holds the page's values for the writer, and
// the objects on them. The sample tool writes the published sample with it
// (buildPublishedSample); tests build smaller projects of their own.
#include "objects/MyButton.h"
#include "objects/MyLabel.h"
#include "objects/PageSurface.h"
#include "storage/ProjectModel.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class SamplePage : public QWidget, public PageSurface {
public:
    QWidget *pageWidget() const override { return const_cast<SamplePage *>(this); }
    QString pageCaption() const override { return caption; }
    void setPageCaption(const QString &c) override { caption = c; }
    int pageWidth() const override { return width; }
    int pageHeight() const override { return height; }
    void setPageWidth(int w) override { width = w; }
    void setPageHeight(int h) override { height = h; }
    TColor pageColor() const override { return color; }
    void setPageColor(TColor c) override { color = c; }
    bool pageTransparentColor() const override { return false; }
    void setPageTransparentColor(bool) override {}
    TColor pageTransparentColorValue() const override { return Colors::clFuchsia; }
    void setPageTransparentColorValue(TColor) override {}
    TImage *specialPicture(SpecialPicture) const override { return nullptr; }

    QString caption;
    int width = 0;
    int height = 0;
    TColor color;
};

struct SampleProject {
    std::vector<std::unique_ptr<A_CForm>> pages;
    std::vector<std::unique_ptr<SamplePage>> windows;
    ProjectHeader header;

    SampleProject();

    // A page with the settings of a plain new page: a light colour of its
    // own, no gradient, no start action, a single border.
    SamplePage &addPage(const QString &pageName, const QString &tabName, const QString &caption, int width,
                        int height);
    A_CForm &lastRecord() { return *pages.back(); }

    // Writes "AutoRunSrc" into `cdRoot`.
    bool write(const QString &cdRoot, QString *error) const;

    // Objects as the factory names them: the name is also the CommentName;
    // a label's caption is also its CaptionBack.
    static TMLabel *label(const QString &name, const QString &caption, const QRect &place);
    static TMButton *button(const QString &name, const QString &caption, const QRect &place);
};

// The published sample: a main page with a gradient, a title, a text, a
// picture and buttons that open a sub page and end the menu; a sub page with
// a button back; a splash page that stays three seconds; an agreement page
// with "I Agree" and "I Disagree" page buttons; an exit page with an OK
// button. Its title is "Menuloom Sample".
void buildPublishedSample(SampleProject &project);
