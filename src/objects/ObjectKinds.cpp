#include "objects/ObjectKinds.h"

#include "objects/MyButton.h"
#include "objects/MyCheckBox.h"
#include "objects/MyEdit.h"
#include "objects/MyImage.h"
#include "objects/MyLabel.h"
#include "objects/MyMemo.h"
#include "objects/MyRadioButton.h"
#include "objects/MyRichTextBox.h"
#include "objects/PageObject.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"
#include "storage/ValueText.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <optional>

const QList<PageObjectKind> &pageObjectKinds()
{
    static const QList<PageObjectKind> kinds = {
        {okLabel, "TMLabel", "TMyLabel", "Label"},
        {okButton, "TMButton", "TMyButton", "Button"},
        {okImageButton, "TMImageButton", "TMyImageButton", "ImageButton"},
        {okImage, "TMImage", "TMyImage", "Image"},
        {okMediaPlayer, "TMMediaPlayer", "TMyMediaPlayer", "MediaPlayer"},
        {okRichText, "TMRichTextBox", "TMyRichTextBox", "RichText"},
        {okBrowser, "TMPHtml", "TMyPHtmlG", "Browser"},
        {okScrollText, "TMScrollText", "TMyAScrollText", "ScrollText"},
        {okAvi, "TMAvi", "TMyAviG", "Avi"},
        {okALabel, "TMALabel", "TMyALabel", "ALabel"},
        {okALinkLabel, "TMALinkLabel", "TMyALinkLabel", "ALinkLabel"},
        {okEdit, "TMEdit", "TMyEdit", "Edit"},
        {okMemo, "TMMemo", "TMyMemo", "Memo"},
        {okText, "TMText", "TMyAText", "Text"},
        {okRadioButton, "TMRadioButton", "TMyRadioButton", "RadioButton"},
        {okCheckBox, "TMCheckBox", "TMyCheckBox", "CheckBox"},
        {okSlideShow, "TMSlideShow", "TMySlideShow", "SlideShow"},
        {okFlash, "TMPFlash", "TMyPFlash", "Flash"},
        {okBevel, "TMBevel", "TMyBevel", "Bevel"},
        {0, "TMHtml", "TMyHtmlG", ""},
        {0, "TMFlash", "TMyShockwaveFlash", ""},
    };
    return kinds;
}

const PageObjectKind *kindOfCode(int code)
{
    if (code <= 0)
        return nullptr;
    for (const PageObjectKind &k : pageObjectKinds())
        if (k.code == code)
            return &k;
    return nullptr;
}

const PageObjectKind *kindOfTag(const QString &tag)
{
    for (const PageObjectKind &k : pageObjectKinds())
        if (k.code > 0 && tag == QLatin1String(k.tag))
            return &k;
    return nullptr;
}

int objectKindOf(const QObject *object)
{
    if (!object)
        return okSelect;
    for (const QMetaObject *m = object->metaObject(); m; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        if (const PageObjectKind *k = kindOfTag(name))
            return k->code;
        if (name == QLatin1String("TImage"))
            return okPlainImage;
    }
    return okSelect;
}

int snapToGrid(int coordinate, int step)
{
    if (step < 2)
        return coordinate;
    const qint64 x = coordinate;
    const qint64 r = x % step; // the sign of x
    qint64 snapped = x - r;
    if (2 * (r < 0 ? -r : r) >= step)
        snapped += r < 0 ? -step : step;
    return int(std::clamp<qint64>(snapped, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QPoint snapToDesignerGrid(QPoint point)
{
    const DesignerSettingsValues &s = appState().DesignerSettings;
    return QPoint(snapToGrid(point.x(), s.GridX), snapToGrid(point.y(), s.GridY));
}

// ------------------------------------------------------------------ factory

namespace {
// One creator per code, null until the kind is built.
constexpr PageObjectCreator kCreators[] = {
    /*  0 selection  */ nullptr,
    /*  1 */ NewMLabel,
    /*  2 */ NewMButton,
    /*  3 */ nullptr, // NewMImageButton
    /*  4 */ NewMImage,
    /*  5 */ nullptr, // NewMMediaPlayer
    /*  6 */ NewMRichTextBox,
    /*  7 */ nullptr, // NewMPHtml
    /*  8 */ nullptr, // NewMScrollText
    /*  9 */ nullptr, // NewMAvi
    /* 10 no kind    */ nullptr,
    /* 11 */ nullptr, // NewMALabel
    /* 12 */ nullptr, // NewMALinkLabel
    /* 13 */ NewMEdit,
    /* 14 */ NewMMemo,
    /* 15 */ nullptr, // NewMText
    /* 16 */ NewMRadioButton,
    /* 17 */ NewMCheckBox,
    /* 18 */ nullptr, // NewMSlideShow
    /* 19 plain image */ nullptr,
    /* 20 */ nullptr, // NewMPFlash
    /* 21 */ nullptr, // NewMBevel
};
} // namespace

PageObjectCreator creatorOf(int code)
{
    if (!kindOfCode(code) || code >= int(std::size(kCreators)))
        return nullptr;
    return kCreators[code];
}

QList<int> creatableKinds()
{
    QList<int> codes;
    for (const PageObjectKind &k : pageObjectKinds())
        if (creatorOf(k.code))
            codes.append(k.code);
    return codes;
}

QWidget *CreatePageObject(int kind, QPoint point, QWidget *page)
{
    const PageObjectCreator create = creatorOf(kind);
    if (!create || !page)
        return nullptr;
    QWidget *object = create(snapToDesignerGrid(point), page);
    if (!object)
        return nullptr;
    const QString name = MakeObjectName(kind);
    object->setObjectName(name);
    if (PageObject *p = asPageObject(object))
        p->common.CommentName = name;
    return object;
}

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

// --------------------------------------------------------- the object list

namespace {
ObjectListHost *g_host = nullptr;

const QString &listGap()
{
    static const QString gap(222, QLatin1Char(' '));
    return gap;
}

// A name that objects of the selected pages already use: exactly by an
// object of the same kind, or by any object without regard to case.
bool nameTaken(const QString &candidate)
{
    for (const auto &page : appState().PageList) {
        if (!page->Selected || !page->PageForm)
            continue;
        for (const QObject *child : page->PageForm->children())
            if (child->objectName().compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}
} // namespace

void setObjectListHost(ObjectListHost *host) { g_host = host; }

ObjectListHost *objectListHost() { return g_host; }

QString objectListEntry(const QString &displayName, const QString &kindWord, const QString &componentName,
                        const QString &className)
{
    return displayName + QLatin1String("[ ") + kindWord + QLatin1String(" ]") + listGap() +
           QLatin1String("::<::") + componentName + QLatin1String("::>::") + className;
}

QString pageListEntry(const QString &pageName)
{
    return objectListEntry(pageName, pageName, pageName, QStringLiteral("TForm"));
}

QString MakeObjectName(int kind)
{
    const PageObjectKind *k = kindOfCode(kind);
    const QString base = k ? QString::fromLatin1(k->baseName) : QString();
    QString candidate;
    for (qint64 n = 1;; ++n) {
        candidate = base + QString::number(n);
        if (!nameTaken(candidate))
            break;
    }
    if (k && appState().isDesigner() && g_host)
        g_host->appendObjectListItem(objectListEntry(candidate, base, candidate, QString::fromLatin1(k->tag)));
    return candidate;
}

void RefillObjectCombo()
{
    if (!g_host)
        return;
    QStringList items;
    if (const A_CForm *page = g_host->currentPage())
        items.append(pageListEntry(page->PageName));
    const QList<FrameInfo> frames = g_host->frames();
    for (int i = 0; i < frames.size(); ++i) {
        const FrameInfo &f = frames[i];
        const PageObjectKind *k = kindOfTag(f.className);
        if (!k)
            continue;
        QString comment = f.listCommentName;
        if (const PageObject *p = asPageObject(f.control)) {
            comment = p->common.CommentName;
            g_host->setListCommentName(i, comment);
        }
        items.append(objectListEntry(comment, QString::fromLatin1(k->baseName), f.componentName, f.className));
    }
    g_host->setObjectListItems(items);
}

bool inputOrderOf(const QObject *object, int *order)
{
    QString text;
    return object && readPropertyText(object, "TOrder", &text) && parseInteger(text.toLatin1(), order);
}

int nextInputOrder()
{
    if (!g_host)
        return 0;
    std::optional<int> largest;
    for (const FrameInfo &f : g_host->frames()) {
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

// ---------------------------------------------------------------- paths

QString ExeFolder()
{
    if (!QCoreApplication::instance())
        return QString();
    const QString exe = QCoreApplication::applicationFilePath();
    const qsizetype slash = exe.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : exe.left(slash);
}

QString FileNameOfPath(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}
