#include "objects/NewObjects.h"

#include "objects/ObjectKinds.h"
#include "objects/ObjectList.h"
#include "objects/PageObject.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"
#include "storage/ValueText.h"

#include <QSet>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <optional>

void finishNewObject(QWidget *object, bool clearHint)
{
    object->setVisible(true);
    if (!clearHint)
        return;
    if (PageObject *p = asPageObject(object)) {
        p->SetShowHint(false);
        p->SetHint(QString());
    }
}

namespace {
// The numbers that names of `base` followed by a number already use on the
// selected pages: a name is taken exactly by an object of the same kind,
// or by any object without regard to case. Gathered in one pass over the
// pages, so naming an object is linear in the page.
QSet<qint64> takenNumbers(const QString &base)
{
    QSet<qint64> taken;
    for (const auto &page : appState().PageList) {
        if (!page->Selected || !page->PageForm)
            continue;
        for (const QObject *child : page->PageForm->children()) {
            const QString name = child->objectName();
            if (name.size() <= base.size() || !name.startsWith(base, Qt::CaseInsensitive))
                continue;
            // Only the plain decimal form is a name the numbering makes.
            const QStringView digits = QStringView(name).mid(base.size());
            if (digits.front() == QLatin1Char('0') || digits.size() > 18
                || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                continue;
            taken.insert(digits.toLongLong());
        }
    }
    return taken;
}
} // namespace

QString MakeObjectName(int kind)
{
    const PageObjectKind *k = kindOfCode(kind);
    const QString base = k ? QString::fromLatin1(k->baseName) : QString();
    const QSet<qint64> taken = takenNumbers(base);
    qint64 n = 1;
    while (taken.contains(n))
        ++n;
    const QString candidate = base + QString::number(n);
    ObjectListHost *host = objectListHost();
    if (k && appState().isDesigner() && host)
        host->appendObjectListItem(objectListEntry(candidate, base, candidate, QString::fromLatin1(k->tag)));
    return candidate;
}

bool inputOrderOf(const QObject *object, int *order)
{
    QString text;
    return object && readPropertyText(object, "TOrder", &text) && parseInteger(text.toLatin1(), order);
}

int nextInputOrder()
{
    ObjectListHost *host = objectListHost();
    if (!host)
        return 0;
    std::optional<int> largest;
    for (const FrameInfo &f : host->frames()) {
        const PageObjectKind *k = kindOfTag(f.className);
        if (!k || (k->code != okEdit && k->code != okCheckBox && k->code != okRadioButton))
            continue;
        int order = 0;
        if (inputOrderOf(f.control, &order) && (!largest || order > *largest))
            largest = order;
    }
    if (!largest)
        return 0;
    return *largest < std::numeric_limits<int>::max() ? *largest + 1 : *largest;
}

TFontValue arial16()
{
    TFontValue f;
    f.Name = QStringLiteral("Arial");
    f.setSize(16);
    return f;
}
