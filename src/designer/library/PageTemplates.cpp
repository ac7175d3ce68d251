/*
 * Keeps the two registered library pointers and picks one on each call to pageTemplates, so a
 * returned reference should not outlive a change of registration.
 */
#include "designer/library/PageTemplates.h"

#include <QFileInfo>

bool PageTemplates::readable(const QString &templatePath, QString *error)
{
    if (QFileInfo(templatePath).isFile())
        return true;
    if (error)
        *error = QStringLiteral("the file does not exist");
    return false;
}

namespace {
class NoPageTemplates : public PageTemplates {
public:
    QList<PageTemplateEntry> list(const QString &) override { return {}; }
    bool choose(int, int, PageTemplateEntry *) override { return false; }
    bool addPage(const QString &, const QString &, const QString &) override { return false; }
};

NoPageTemplates g_none;
// Neither pointer owns its object. Whoever registers a library must set null before destroying it;
// the lookup then falls to the next one.
PageTemplates *g_current = nullptr;
PageTemplates *g_default = nullptr;
} // namespace

PageTemplates &pageTemplates() { return g_current ? *g_current : g_default ? *g_default : g_none; }
void setPageTemplates(PageTemplates *templates) { g_current = templates; }
void setDefaultPageTemplates(PageTemplates *templates) { g_default = templates; }
