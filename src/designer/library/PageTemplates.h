#pragma once
// What the wizard and the New Page dialog need of the page-template
// library: one group's templates, the chooser, and adding a page from a
// template file. Until the library is in place a stand-in lists nothing and
// its chooser answers "cancelled".
#include <QImage>
#include <QList>
#include <QString>

struct PageTemplateEntry {
    QString group;
    QString name;
    QImage thumbnail; // 128 x 128, or null
};

class PageTemplates {
public:
    virtual ~PageTemplates() = default;
    // The templates of one group, in list order.
    virtual QList<PageTemplateEntry> list(const QString &group) = 0;
    // The chooser opened on the tab of `kind`; true with the chosen entry.
    virtual bool choose(int kind, int mode, PageTemplateEntry *chosen) = 0;
    // Adds a page from the template file with this caption and TabName;
    // false (and nothing added) when the template does not read.
    virtual bool addPage(const QString &templatePath, const QString &caption, const QString &tabName) = 0;
    // Whether the template file reads as a page template, checked before
    // anything is changed; false with the reason. Without a reader of its
    // own a library only asks that the file be there.
    virtual bool readable(const QString &templatePath, QString *error);
};

// The library in use: the one set with setPageTemplates (tests put theirs
// there), else the designer's own (set by its main window), else the
// stand-in.
PageTemplates &pageTemplates();
void setPageTemplates(PageTemplates *templates);
void setDefaultPageTemplates(PageTemplates *templates);
