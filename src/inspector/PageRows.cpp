/*
 * Builds the property rows of a page, each a RowSpec whose lambdas read the shown text and put a
 * typed or picked one into effect. Small builders make the common kinds of row, and pageRowList
 * then adds what differs. Some settings are fields of the page record, others are held by the page
 * surface, which is looked up at each use and may be absent. An apply lambda answers with an
 * ApplyOutcome: an empty one accepts the value, one from keep() puts the stored text back, with or
 * without a message. Rows with an editor make their change in the editor's callback instead.
 */
#include "inspector/PageRows.h"

#include "inspector/InspectorText.h"
#include "inspector/InspectorWorkspace.h"
#include "objects/ImageBase.h"
#include "objects/PageSurface.h"
#include "platform/Picture.h"
#include "storage/ProjectFile.h"
#include "storage/ProjectModel.h"
#include "storage/TextBytes.h"
#include "storage/ValueText.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>

#include <climits>

namespace {

using Style = ValueListEditor::EditStyle;

QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }
// The comparison is exact: "true", an empty text or anything else but "True" counts as false. It
// is the reverse of boolText for the two texts that function yields.
bool textBool(const QString &text) { return text == QLatin1String("True"); }

// A null page is accepted and counts as one that does not continue.
bool continuingPage(const A_CForm *page)
{
    return page && (page->TabName == QLatin1String("SplashPage") || page->TabName == QLatin1String("ExitPage"));
}

QString invalidNumber(const QString &v) { return QStringLiteral("\" ") + v + QStringLiteral("\" is invalidation!"); }

// Refuses a value: the row gets the stored text back. The message stays unset, so a caller that
// wants the user told must fill it in.
ApplyOutcome keep(const QString &stored)
{
    ApplyOutcome o;
    o.writeBack = stored;
    return o;
}

// The starting point of the other builders. It sets just the key and the reading lambda; style,
// apply, look and the rest keep RowSpec's defaults until the caller assigns them.
RowSpec row(const char *key, std::function<QString(const RowTarget &)> value)
{
    RowSpec r;
    r.key = QString::fromLatin1(key);
    r.value = std::move(value);
    return r;
}

// The field is a pointer to member, so one builder serves every bool of A_CForm and the page is
// supplied by the target at the time of the call.
RowSpec booleanRow(const char *key, bool A_CForm::*field, std::function<void(const RowTarget &)> after = {})
{
    RowSpec r = row(key, [field](const RowTarget &t) { return boolText(t.page->*field); });
    r.style = Style::PickList;
    // This too is a pointer to member: the row names its list without needing a PickLists object,
    // and the words are looked up when the list is wanted.
    r.list = &PickLists::BooleanNames;
    r.readOnly = true;
    r.apply = [field, after](const RowTarget &t, const QString &v) {
        t.page->*field = textBool(v);
        // `after` runs with the field already changed, so it may read the new state from t.page.
        // The shadow and transparency rows depend on this order.
        if (after)
            after(t);
        return ApplyOutcome{};
    };
    return r;
}

// A numeric row applied on validation: a non-number is reported and the
// stored value comes back; `accept` decides a whole number.
RowSpec numberRow(const char *key, std::function<int(const RowTarget &)> stored,
                  std::function<bool(const RowTarget &, int)> accept)
{
    RowSpec r = row(key, [stored](const RowTarget &t) { return QString::number(stored(t)); });
    r.when = ApplyWhen::ValidationOnly;
    r.numeric = true;
    r.apply = [stored, accept](const RowTarget &t, const QString &v) {
        int n = 0;
        // Two kinds of refusal are kept apart here. Text that is no number, such as "abc", brings
        // a message, while a number that `accept` turns down quietly gives way to the stored one.
        // With limits of 1 to 100 and 40 stored, "150" therefore becomes "40" again without a
        // message.
        if (!pageWholeNumber(v, &n)) {
            // The stored number is read at this moment rather than when the row was built, so what
            // comes back is the page's present value.
            ApplyOutcome o = keep(QString::number(stored(t)));
            o.message = invalidNumber(v);
            return o;
        }
        if (!accept(t, n))
            return keep(QString::number(stored(t)));
        return ApplyOutcome{};
    };
    return r;
}

// Such a row has no apply lambda. The caller must give it an editor, and that editor's callback
// has to store the value itself.
RowSpec editorRow(const char *key, std::function<QString(const RowTarget &)> value)
{
    RowSpec r = row(key, std::move(value));
    r.style = Style::Ellipsis;
    r.readOnly = true;
    r.when = ApplyWhen::ByEditor;
    return r;
}

// The page picture `which`'s editor: the picture editor in `mode` on the
// window's picture; `after` runs once the picture is set.
RowEditor pagePictureEditor(SpecialPicture which, int mode, std::function<void(RowEditContext &, const TPictureValue &)> after)
{
    RowEditor e;
    e.run = [which, mode, after](RowEditContext &c) {
        PageSurface *s = c.ws->pageSurface();
        TImage *image = s ? s->specialPicture(which) : nullptr;
        // Without a page surface or the wanted image the editor ends at once. Callbacks passed as
        // `after` rely on this check and dereference both without testing again.
        if (!image)
            return;
        TPictureValue chosen;
        // An empty picture is handed over as null, so the chooser starts with none. A false result
        // leaves the page and the row's text as they were.
        if (!c.host->choosePicture(image->Picture().isEmpty() ? nullptr : &image->Picture(), mode, &chosen))
            return;
        // The choice is still held in the local value here. `after` has to set it on the image and
        // renew the row's text.
        after(c, chosen);
    };
    return e;
}

// Works from the value just chosen, whereas pictureText below reads what the page surface holds. A
// picture whose class is X reads "[X]" in both.
QString chosenPictureText(const TPictureValue &picture)
{
    if (picture.isEmpty())
        return QStringLiteral("[None]");
    return QLatin1Char('[') + picture.graphicClass() + QLatin1Char(']');
}

CellLook continuingOnly()
{
    CellLook l;
    // Staying and clicking on are the splash and exit pages' own.
    l.greyed = [](const GridRows &, int, const CellContext &c) {
        // The same test as continuingPage, turned round. It is repeated because a look is given
        // the tab's name and not the page, so a change to one of the two must be made to the
        // other.
        return c.tabName != QLatin1String("SplashPage") && c.tabName != QLatin1String("ExitPage");
    };
    return l;
}

// The placeholder stands for three cases alike: no surface, no such image, or an image with an
// empty picture.
QString pictureText(PageSurface *surface, SpecialPicture which, const char *placeholder)
{
    TImage *image = surface ? surface->specialPicture(which) : nullptr;
    if (!image || image->Picture().isEmpty())
        return QString::fromLatin1(placeholder);
    return QLatin1Char('[') + image->Picture().graphicClass() + QLatin1Char(']');
}

} // namespace

// An empty optional means the value can be stored. Callers ask before they change anything, so a
// refused value leaves the page untouched.
std::optional<ApplyOutcome> refuseBeyondPageFile(const QString &key, const QString &value, const QString &stored)
{
    const QString stranger = firstCharacterWithout1252Byte(value);
    if (stranger.isEmpty())
        return std::nullopt;
    // A character above U+FFFF takes two UTF-16 units, which must be joined to get its code: D83D
    // and DE00 give 1F600. Any other character is its own single unit.
    const char32_t code = stranger.size() == 2 ? QChar::surrogateToUcs4(stranger[0], stranger[1]) : stranger[0].unicode();
    ApplyOutcome o = keep(stored);
    // All four texts go into one arg() call, which fills the places in a single pass. With chained
    // calls a "%1" typed by the user could be taken for a place to fill. The inner call pads the
    // code to four hexadecimal digits, so 3A9 is shown as U+03A9.
    o.message = QStringLiteral("The character \"%1\" (U+%2) cannot be stored in %3: the page file keeps it as "
                               "Windows-1252 text, which has no such character.\n%3 keeps \"%4\".")
                    .arg(stranger, QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper(), key, stored);
    return o;
}

bool pageWholeNumber(const QString &text, int *value)
{
    // The two encodings give equal bytes just when the text is pure ASCII. Without that comparison
    // a character outside Latin-1 would reach the parser as a substitute and go unnoticed. The
    // number may be used only when the result is true.
    return parseInteger(text.toLatin1(), value) && text.toLatin1() == text.toUtf8();
}

RowList pageRowList(InspectorWorkspace *ws)
{
    RowList rows;
    // The surface and the window are asked for at each use instead of being captured, so the rows
    // keep working when the workspace changes them. Either can be null, hence the tests in the
    // lambdas below.
    auto surface = [ws] { return ws->pageSurface(); };
    auto window = [ws] { return ws->pageWindow(); };

    RowSpec name = row("Page name", [](const RowTarget &t) { return t.page->PageName; });
    name.apply = [ws](const RowTarget &t, const QString &v) {
        if (auto refused = refuseBeyondPageFile(QStringLiteral("Page name"), v, t.page->PageName))
            return *refused;
        for (const auto &other : appState().PageList) {
            // The page itself is skipped by its address, so entering its present name again is no
            // clash. The comparison is case-sensitive: "Intro" and "intro" can stand side by side.
            if (other.get() != t.page && other->PageName == v) {
                ApplyOutcome o = keep(t.page->PageName);
                o.message = QStringLiteral("The pagename \" ") + v + QStringLiteral("\" already exists!");
                return o;
            }
        }
        // The name is stored before the rest is told of it. rebuildSubPageNames takes no name and
        // so has to find the new one in the page list.
        t.page->PageName = v;
        ws->setPageTabCaption(v);
        ws->setStatusText(v + QStringLiteral(" Properties"));
        // A renamed sub page is offered under its new name.
        appState().rebuildSubPageNames();
        // The object selector's page entry names it anew.
        ApplyOutcome renamed;
        renamed.refillSelector = true;
        return renamed;
    };
    rows << name;

    // The caption is held by the page surface, not read from the page record. Without a surface
    // the row is empty and an entered text goes nowhere.
    RowSpec caption = row("Caption", [surface](const RowTarget &) {
        PageSurface *s = surface();
        return s ? s->pageCaption() : QString();
    });
    caption.apply = [surface](const RowTarget &, const QString &v) {
        PageSurface *s = surface();
        if (auto refused = refuseBeyondPageFile(QStringLiteral("Caption"), v, s ? s->pageCaption() : QString()))
            return *refused;
        if (s)
            s->setPageCaption(v);
        return ApplyOutcome{};
    };
    rows << caption;

    RowSpec icon = editorRow("PageIcon", [surface](const RowTarget &) {
        return pictureText(surface(), SpecialPicture::PageIconImage, "[Defaut]");
    });
    icon.editor = pagePictureEditor(SpecialPicture::PageIconImage, 0, [](RowEditContext &c, const TPictureValue &chosen) {
        PageSurface *s = c.ws->pageSurface();
        TImage *image = s->specialPicture(SpecialPicture::PageIconImage);
        const bool mainPage = c.page->TabName == QLatin1String("MainPage");
        QWidget *window = s->pageWidget();
        // The main page's icon is the disc's: the CD icon follows it, and
        // saving relies on that.
        if (mainPage)
            c.host->setDiscIcon(chosen.isEmpty() ? nullptr : &chosen);
        // With no picture chosen the page window falls back to the application's icon. Otherwise
        // the window's icon is made from the same picture that the page image receives.
        if (chosen.isEmpty()) {
            if (window)
                window->setWindowIcon(qApp->windowIcon());
            image->SetPicture(chosen);
            c.setRowText(QStringLiteral("[Default]"));
            return;
        }
        image->SetPicture(chosen);
        if (window)
            window->setWindowIcon(QIcon(chosen.pixmap()));
        c.setRowText(chosenPictureText(chosen));
    });
    rows << icon;

    RowSpec shape = row("PageShape", [](const RowTarget &t) { return t.page->PageShape; });
    shape.style = Style::PickList;
    shape.list = &PickLists::PageShapeNames;
    shape.readOnly = true;
    shape.apply = [ws](const RowTarget &t, const QString &v) {
        // The field is written first because refreshPageWindow gets no shape passed to it; its
        // null argument says that no new border style comes with this call.
        t.page->PageShape = v;
        ws->refreshPageWindow(nullptr);
        return ApplyOutcome{};
    };
    rows << shape;

    RowSpec shapeImage = editorRow("ShapeImage", [surface](const RowTarget &) {
        return pictureText(surface(), SpecialPicture::ShapeImage, "[Defaut]");
    });
    shapeImage.editor = pagePictureEditor(SpecialPicture::ShapeImage, 1, [](RowEditContext &c, const TPictureValue &chosen) {
        c.ws->pageSurface()->specialPicture(SpecialPicture::ShapeImage)->SetPicture(chosen);
        // The window takes its new shape and is painted anew.
        c.ws->refreshPageWindow(nullptr);
        c.setRowText(chosenPictureText(chosen));
    });
    rows << shapeImage;

    RowSpec border = row("BorderStyle", [](const RowTarget &t) { return t.page->BorderStyle; });
    border.style = Style::PickList;
    border.list = &PickLists::PageBorderStyleNames;
    border.readOnly = true;
    border.apply = [ws](const RowTarget &t, const QString &v) {
        t.page->BorderStyle = v;
        // Here the new border style is passed along, unlike in the shape rows, which pass null.
        ws->refreshPageWindow(&v);
        return ApplyOutcome{};
    };
    rows << border;

    RowSpec stay = row("Staytime(s)", [](const RowTarget &t) { return QString::number(t.page->Staytime); });
    // The row is locked on pages other than the splash and exit page. The rule is asked with the
    // current target, so one row list serves all pages.
    stay.readOnlyRule = [](const RowTarget &t) { return !continuingPage(t.page); };
    stay.apply = [](const RowTarget &t, const QString &v) {
        int n = 0;
        // Negative numbers are turned down together with text that is no number, and neither
        // brings a message. With 5 stored, "-1" and "abc" both become "5" again, while "0" is
        // accepted.
        if (!pageWholeNumber(v, &n) || n < 0)
            return keep(QString::number(t.page->Staytime));
        t.page->Staytime = n;
        return ApplyOutcome{};
    };
    stay.look = continuingOnly();
    rows << stay;

    RowSpec click = booleanRow("ClickContinue", &A_CForm::ClickContinue);
    click.look = continuingOnly();
    // On a page that does not continue by itself the list is empty, which leaves nothing to pick
    // there.
    click.listRule = [](const RowTarget &t, const PickLists &lists) {
        return continuingPage(t.page) ? lists.BooleanNames : QStringList();
    };
    rows << click;

    RowSpec back = editorRow("BackColor", [surface](const RowTarget &t) {
        PageSurface *s = surface();
        // The surface's colour has precedence; the page record's field is the fallback while there
        // is no surface.
        return ColorToString(s ? s->pageColor() : t.page->BackColor);
    });
    back.editor = rows::pageColorEditor([](RowEditContext &c, TColor k) {
        if (PageSurface *s = c.ws->pageSurface())
            s->setPageColor(k);
        c.ws->repaintPageBackground();
    });
    back.look = looks::swatch(20);
    rows << back;
    RowSpec backImage = editorRow("BackImage", [surface](const RowTarget &) {
        return pictureText(surface(), SpecialPicture::BackImage, "[None]");
    });
    backImage.editor = pagePictureEditor(SpecialPicture::BackImage, 1, [](RowEditContext &c, const TPictureValue &chosen) {
        c.ws->pageSurface()->specialPicture(SpecialPicture::BackImage)->SetPicture(chosen);
        c.ws->repaintPageBackground();
        c.setRowText(chosenPictureText(chosen));
    });
    rows << backImage;

    // Serves the background style rows that differ just in the field they write and the list they
    // offer. Each change is stored as the picked word itself and followed by a repaint of the
    // background.
    auto styleRow = [ws](const char *key, QString A_CForm::*field, QStringList PickLists::*list) {
        RowSpec r = row(key, [field](const RowTarget &t) { return t.page->*field; });
        r.style = Style::PickList;
        r.list = list;
        r.readOnly = true;
        r.apply = [ws, field](const RowTarget &t, const QString &v) {
            t.page->*field = v;
            ws->repaintPageBackground();
            return ApplyOutcome{};
        };
        return r;
    };
    rows << styleRow("BackImageStyle", &A_CForm::BackImageStyle, &PickLists::BackImageStyleNames);
    rows << styleRow("GradualStyle", &A_CForm::GradualStyle, &PickLists::PageGradualStyleNames);
    RowSpec gradual = editorRow("GradualColor", [](const RowTarget &t) { return ColorToString(t.page->GradualColor); });
    // The gradual colour is kept in the page record alone, so this editor needs no surface, just
    // the repaint.
    gradual.editor = rows::pageColorEditor([](RowEditContext &c, TColor k) {
        c.page->GradualColor = k;
        c.ws->repaintPageBackground();
    });
    gradual.look = looks::swatch();
    rows << gradual;

    // booleanRow has stored the flag in the page record by the time this runs, and the surface is
    // then given the same value.
    RowSpec transparent = booleanRow("TransparentColor", &A_CForm::TransparentColor, [surface](const RowTarget &t) {
        if (PageSurface *s = surface())
            s->setPageTransparentColor(t.page->TransparentColor);
    });
    // Replaces the reader that booleanRow set, so that the surface's state is shown where there is
    // a surface.
    transparent.value = [surface](const RowTarget &t) {
        PageSurface *s = surface();
        return boolText(s ? s->pageTransparentColor() : t.page->TransparentColor);
    };
    rows << transparent;
    RowSpec transparentValue = editorRow("TransparentColorValue", [surface](const RowTarget &t) {
        PageSurface *s = surface();
        return ColorToString(s ? s->pageTransparentColorValue() : t.page->TransparentColorValue);
    });
    transparentValue.editor = rows::pageColorEditor([](RowEditContext &c, TColor k) {
        if (PageSurface *s = c.ws->pageSurface())
            s->setPageTransparentColorValue(k);
        // The page record gets the colour as well as the surface, so the choice is kept even when
        // no surface is there to take it.
        c.page->TransparentColorValue = k;
    });
    transparentValue.look = looks::swatch();
    rows << transparentValue;

    RowSpec pageShadow =
        booleanRow("Shadow", &A_CForm::Shadow, [ws](const RowTarget &t) { ws->ShowPageShadow(t.page->Shadow); });
    pageShadow.look = looks::icon(27);
    rows << pageShadow;
    RowSpec shadowColor = editorRow("Shadow Color", [](const RowTarget &t) { return ColorToString(t.page->ShadowColor); });
    shadowColor.editor = rows::pageColorEditor([](RowEditContext &c, TColor k) {
        c.page->ShadowColor = k;
        // The flag itself has not changed. It is passed again so that the shadow is brought up to
        // date with the new colour.
        c.ws->ShowPageShadow(c.page->Shadow);
    });
    shadowColor.look = looks::swatch();
    rows << shadowColor;

    auto shadowNumber = [ws](const char *key, int A_CForm::*field, int low, int high) {
        return numberRow(
            key, [field](const RowTarget &t) { return t.page->*field; },
            [ws, field, low, high](const RowTarget &t, int n) {
                // Both limits are included. False makes numberRow bring back the stored number,
                // and nothing has been changed by then.
                if (n < low || n > high)
                    return false;
                // Validating a row without changing its number would otherwise bring up the shadow
                // anew for nothing.
                if (n != t.page->*field) {
                    t.page->*field = n;
                    ws->ShowPageShadow(t.page->Shadow);
                }
                return true;
            });
    };
    // The full int range makes the limit test pass for every number, negative offsets included, so
    // here just text that is no number is turned back.
    rows << shadowNumber("Shadow OffsetX", &A_CForm::ShadowXoff, INT_MIN, INT_MAX);
    rows << shadowNumber("Shadow OffsetY", &A_CForm::ShadowYoff, INT_MIN, INT_MAX);
    // An alpha of 1 or 100 is taken; 0 and 101 give way to the stored value.
    rows << shadowNumber("Shadow Alpha(%)", &A_CForm::ShadowAlpha, 1, 100);

    // Like shadowNumber but without a call to the workspace: a fade setting is stored and changes
    // nothing on screen at that moment.
    auto fadeNumber = [](const char *key, int A_CForm::*field, int low, int high) {
        return numberRow(
            key, [field](const RowTarget &t) { return t.page->*field; },
            [field, low, high](const RowTarget &t, int n) {
                if (n < low || n > high)
                    return false;
                t.page->*field = n;
                return true;
            });
    };
    RowSpec fadeIn = booleanRow("FadeIn", &A_CForm::FadeIn);
    fadeIn.look = looks::icon(21);
    rows << fadeIn;
    rows << fadeNumber("FadeInDelay(ms)", &A_CForm::FadeInDelay, INT_MIN, INT_MAX);
    rows << fadeNumber("FadeInStep(%)", &A_CForm::FadeInStep, 1, 100);
    rows << booleanRow("FadeOut", &A_CForm::FadeOut);
    rows << fadeNumber("FadeOutDelay(ms)", &A_CForm::FadeOutDelay, INT_MIN, INT_MAX);
    rows << fadeNumber("FadeOutStep(%)", &A_CForm::FadeOutStep, 1, 100);

    RowSpec cursor = row("Cursor", [](const RowTarget &t) {
        // A name of nothing but blanks is shown as empty, while the page's field keeps it as it
        // is. Other names are shown untrimmed.
        return t.page->CursorFile.trimmed().isEmpty() ? QString() : t.page->CursorFile;
    });
    cursor.style = Style::Ellipsis;
    cursor.apply = [](const RowTarget &t, const QString &v) {
        if (auto refused = refuseBeyondPageFile(QStringLiteral("Cursor"), v, t.page->CursorFile))
            return *refused;
        t.page->CursorFile = v;
        return ApplyOutcome{};
    };
    // The row's change handling refuses a name the page cannot hold.
    cursor.editor = rows::fileEditor(rows::cursorFileFilter(), [](RowEditContext &c, const ChosenFile &f) {
        // A name that cannot be stored leaves the page's cursor file alone, and this callback
        // gives no message of its own.
        if (firstCharacterWithout1252Byte(f.stored).isEmpty())
            c.page->CursorFile = f.stored;
    });
    cursor.look = looks::cursor();
    rows << cursor;

    RowSpec hint = row("Hint", [](const RowTarget &t) { return t.page->CursorHint; });
    hint.apply = [](const RowTarget &t, const QString &v) {
        if (auto refused = refuseBeyondPageFile(QStringLiteral("Hint"), v, t.page->CursorHint))
            return *refused;
        t.page->CursorHint = v;
        return ApplyOutcome{};
    };
    rows << hint;
    rows << booleanRow("ShowHint", &A_CForm::CursorShowHint);

    // The position is taken from the page window itself and is shown but not edited: the row has
    // no apply lambda. Without a window it reads 0, as does Top below.
    RowSpec left = row("Left", [window](const RowTarget &) {
        QWidget *w = window();
        return QString::number(w ? w->x() : 0);
    });
    left.readOnly = true;
    left.numeric = true;
    left.look = looks::place(23);
    rows << left;
    RowSpec top = row("Top", [window](const RowTarget &) {
        QWidget *w = window();
        return QString::number(w ? w->y() : 0);
    });
    top.readOnly = true;
    top.numeric = true;
    top.look = looks::place(-1);
    rows << top;

    // One builder serves both directions: `height` decides which side is read and changed, and the
    // other is passed on with its present size.
    auto sizeRow = [surface](const char *key, bool height) {
        return numberRow(
            key,
            [surface, height](const RowTarget &) {
                PageSurface *s = surface();
                return s ? (height ? s->pageHeight() : s->pageWidth()) : 0;
            },
            [surface, height](const RowTarget &, int n) {
                PageSurface *s = surface();
                // True without a surface means there is nothing to resize and no reason to refuse
                // the number.
                if (!s)
                    return true;
                // An unchanged size is accepted without calling resizePage.
                if (height && n != s->pageHeight())
                    s->resizePage(s->pageWidth(), n);
                else if (!height && n != s->pageWidth())
                    s->resizePage(n, s->pageHeight());
                return true;
            });
    };
    // A size beyond what a window can have on a desktop is refused with a
    // message; the window and the row keep the size they had.
    auto boundedSizeRow = [surface, sizeRow](const char *key, bool height) {
        RowSpec r = sizeRow(key, height);
        // The capture copies the apply lambda of sizeRow before the assignment replaces it.
        // Capturing the row and calling its apply later would lead back into this same lambda.
        r.apply = [apply = r.apply, surface, height](const RowTarget &t, const QString &v) {
            int n = 0;
            // Just whole numbers above the limit are stopped here. Text such as "abc" fails the
            // first test and goes on to the copied lambda, which reports it as no number.
            if (pageWholeNumber(v, &n) && n > MaxPageExtent) {
                PageSurface *s = surface();
                ApplyOutcome o = keep(QString::number(s ? (height ? s->pageHeight() : s->pageWidth()) : 0));
                o.message = tooLargeMessage(QStringLiteral("a page"), height, n);
                return o;
            }
            return apply(t, v);
        };
        return r;
    };
    rows << boundedSizeRow("Height", true);
    rows << boundedSizeRow("Width", false);
    return rows;
}
