/*
 * Gives access to one replaceable page template provider, which starts as a stand-by that lists
 * nothing and refuses each request, so callers need no null test.
 */
#include "designer/PageTemplates.h"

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
PageTemplates *g_current = &g_none;
} // namespace

PageTemplates &pageTemplates() { return *g_current; }
// Null restores the stand-by. The pointer is not owned, so a provider must outlive its use here.
void setPageTemplates(PageTemplates *templates) { g_current = templates ? templates : &g_none; }
