// The page preview: the current page shown by a fresh page window at design
// time, with copies of its objects, modally.
#include "designer/window/MainForm.h"

#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/surface/Resizer.h"
#include "objects/Cloning.h"
#include "objects/ImageBase.h"
#include "objects/ObjectKinds.h"
#include "platform/Picture.h"
#include "platform/Seams.h"
#include "player/Actions.h"
#include "player/AutoRunForm.h"
#include "player/PageSequence.h"
#include "storage/StoredPath.h"
#include "storage/PropertyTable.h"
#include "storage/ProjectModel.h"

#include <QIcon>

#include <memory>

namespace {

// The page record of the preview: the current page's settings without its
// window, tab, shape region and name lists; the colour is the surface's.
A_CForm previewRecord(const A_CForm &page, TColor surfaceColour, QObject *window)
{
    A_CForm r;
    r.PageForm = window;
    r.PageName = page.PageName;
    r.TabName = page.TabName;
    r.Staytime = page.Staytime;
    r.ClickContinue = page.ClickContinue;
    r.BackColor = surfaceColour;
    r.GradualColor = page.GradualColor;
    r.BackImageStyle = page.BackImageStyle;
    r.GradualStyle = page.GradualStyle;
    r.TransparentColor = page.TransparentColor;
    r.TransparentColorValue = page.TransparentColorValue;
    r.StartAction = page.StartAction;
    r.Files = page.Files;
    r.Parameter = page.Parameter;
    r.Closeb = page.Closeb;
    r.HintC = page.HintC;
    r.HintP = page.HintP;
    r.Selected = page.Selected;
    r.Shadow = page.Shadow;
    r.ShadowColor = page.ShadowColor;
    r.ShadowXoff = page.ShadowXoff;
    r.ShadowYoff = page.ShadowYoff;
    r.ShadowAlpha = page.ShadowAlpha;
    r.FadeIn = page.FadeIn;
    r.FadeInDelay = page.FadeInDelay;
    r.FadeInStep = page.FadeInStep;
    r.FadeOut = page.FadeOut;
    r.FadeOutDelay = page.FadeOutDelay;
    r.FadeOutStep = page.FadeOutStep;
    r.PageShape = page.PageShape;
    r.BorderStyle = page.BorderStyle;
    r.CursorFile = page.CursorFile;
    r.CursorHint = page.CursorHint;
    r.CursorShowHint = page.CursorShowHint;
    return r;
}

QString propertyText(const QObject *object, const char *name)
{
    QString text;
    readPropertyText(object, QByteArrayView(name), &text);
    return text;
}

// Copies one object of the surface into the preview; null for a kind
// without a cloner. Blank captions and lines are emptied on the copy, and
// a button's caption loses its surrounding blanks there (the surface keeps
// its own).
QWidget *cloneForPreview(QWidget *source, int kind, TAutoRunForm *preview)
{
    const CloneRule *rule = cloneRuleOf(kind);
    if (!rule)
        return nullptr;
    const bool scrollText = kind == okScrollText;
    if (scrollText)
        writePropertyText(source, "DDesign", QStringLiteral("True")); // the copy scrolls
    QWidget *copy = CloneByRule(*rule, source->x(), source->y(), source, preview);
    if (scrollText)
        writePropertyText(source, "DDesign", QStringLiteral("False"));
    if (!copy)
        return nullptr;
    copy->setObjectName(source->objectName());
    const StoredControl *stored = storedControlOf(source);
    if (stored && stored->textProperty && stored->text != StoredControl::Text::None) {
        const QString text = propertyText(source, stored->textProperty);
        if (kind == okButton) {
            const QString trimmed = text.trimmed();
            if (trimmed != text)
                writePropertyText(copy, stored->textProperty, trimmed);
        } else if (isBlankText(text)) {
            writePropertyText(copy, stored->textProperty, QString());
        }
    }
    return copy;
}

} // namespace

void TMainForm::PreviewPage()
{
    DesignerContext &d = designer();
    A_CForm *page = d.editor.CurrentPage;
    TEditForm *surface = currentPageForm();
    if (!page || !surface)
        return;

    // The preview runs the player's own showing steps: its object wiring,
    // its start action (which at design time only shows the notice) and
    // stored files below the CD root.
    prepareDesignTimeSequence();

    // A fresh page window with the surface's looks, at design time.
    auto preview = std::make_unique<TAutoRunForm>();
    preview->setObjectName(QStringLiteral("AutoRunForm"));
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    preview->setDesignTime(true);
    preview->setPageCaption(surface->pageCaption());
    preview->setPageColor(surface->pageColor());
    preview->SetBorderStyle(page->BorderStyle);
    preview->setPageTransparentColor(page->TransparentColor);
    preview->setPageTransparentColorValue(page->TransparentColorValue);
    preview->SetPageHint(page->CursorHint, page->CursorShowHint);
    preview->setAlphaBlend(page->FadeIn);
    // The size, without a repaint for each half.
    preview->setPageWidth(surface->pageWidth());
    preview->setPageHeight(surface->pageHeight());
    // The record.
    preview->PageData() = previewRecord(*page, surface->pageColor(), preview.get());

    // The page's pictures, then copies of its objects in their order.
    if (surface->BackImage && !surface->BackImage->Picture().isEmpty()) {
        preview->BackImage->SetPicture(surface->BackImage->Picture());
        if (preview->BackImage->Picture().isGif())
            preview->BackImage->Picture().startAnimation();
    }
    if (surface->PageIconImage && !surface->PageIconImage->Picture().isEmpty())
        preview->setWindowIcon(QIcon(surface->PageIconImage->Picture().pixmap()));
    if (surface->ShapeImage && !surface->ShapeImage->Picture().isEmpty())
        preview->ShapeImage->SetPicture(surface->ShapeImage->Picture());
    QList<QWidget *> copies;
    for (QWidget *object : surface->objects()) {
        if (QWidget *copy = cloneForPreview(object, GetObjectKind(object), preview.get()))
            copies.append(copy);
    }
    preview->addObjects(copies);
    preview->restack();

    // Centred; a screen page fills the screen without a border.
    preview->CentreOnDesktop();
    preview->LastWidth = -1;
    if (page->TabName.compare(QLatin1String("ScreenPage"), Qt::CaseInsensitive) == 0) {
        preview->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        preview->AllowAnySize();
        preview->setGeometry(seams::screen().geometry());
        preview->setWindowState(Qt::WindowMaximized);
    }

    // Modal, then freed with its shadow and its copies.
    seams::dialogs().run(preview.get(), QStringLiteral("PreviewPage"));
    preview.reset();

    // The frames of the surface are drawn again.
    if (TResizer *resizer = currentResizer()) {
        for (TMover *mover : resizer->Movers)
            if (mover)
                mover->update();
        if (resizer->BlackG)
            resizer->BlackG->update();
    }
    surface->update();
}
