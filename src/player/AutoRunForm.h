#pragma once
// The page window: shows one page of a published menu, and in the designer
// the preview of a page. Its background is painted into ImageDesign from
// the page's colours, gradient and background picture.
#include "objects/PageSurface.h"
#include "platform/ShowingStep.h"
#include "storage/ProjectModel.h"
#include "storage/ValueText.h"

#include <QHash>
#include <QRegion>
#include <QWidget>

class PageImage;
class QTimer;
class QUrl;
class TImage;
class TShadow;

// The window flags of a page window with a border style and border icons
// (BorderIconBit set): frameless for bsNone, a tool window for the tool
// styles, else a titled window whose buttons follow the icons; only a
// sizeable border offers maximising.
Qt::WindowFlags pageWindowFlags(TFormBorderStyle style, int icons);

class TAutoRunForm : public QWidget, public PageSurface {
    Q_OBJECT
public:
    explicit TAutoRunForm(QWidget *parent = nullptr);
    ~TAutoRunForm() override;

    // Child components, in this order; the page objects follow them. The
    // page's own pictures are plain TImage controls, as stored text has them.
    TImage *ShapeImageBmp = nullptr;  // bitmap the window's shape is built from
    TImage *ShapeImage = nullptr;     // the page's shape picture
    PageImage *ImageDesign = nullptr; // the painted background, fills the window
    TImage *BackImage = nullptr;      // the page's background picture
    QObject *Auto1 = nullptr;           // sound player of clicks and link orders
    QObject *Auto2 = nullptr;           // sound player of start actions
    QTimer *Timer1 = nullptr;           // fade-in, 10 ms
    QTimer *Timer2 = nullptr;           // fade-out, 1000 ms
    QTimer *Timer3 = nullptr;           // stay time, 1000 ms
    QTimer *Timer4 = nullptr;           // shadow opacity, 100 ms

    // A designer's preview behaves at design time: actions only show the
    // design-time box, any key or background click closes it, and closing
    // it decides nothing. Set by whoever builds the window, before it is
    // shown; a page window of the player leaves it off.
    bool designTime() const { return m_designTime; }
    void setDesignTime(bool on) { m_designTime = on; }

    bool SecurityPassed = false;
    bool AgreementAccepted = false;
    bool ExitConfirmed = false;
    QString NextPageName; // the PageName a "Show SubPage" asked for
    bool CloseMainToo = false;
    bool Terminated = false;
    // The page this window shows: the record of the page list whose
    // PageForm is this window, so that every part of the program reads the
    // same page; a window that belongs to no record keeps one of its own.
    A_CForm &PageData();
    const A_CForm &PageData() const;
    // The window size at the last shape and background repaint.
    int LastWidth = -1;
    int LastHeight = -1;
    TShadow *ShadowForm = nullptr; // owned by this window

    // Window alpha: while AlphaBlend is on the window shows
    // AlphaBlendValue / 255 of its opacity.
    bool AlphaBlend() const { return m_alphaBlend; }
    void setAlphaBlend(bool on);
    int AlphaBlendValue() const { return m_alphaBlendValue; }
    void setAlphaBlendValue(int value);
    TColor Color = Colors::clBtnFace;
    // The colour that the window shows as transparent, while switched on.
    bool TransparentColor = false;
    TColor TransparentColorValue = 0;

    // The page's border word ("Single", "None", "ToolWindow", ...): border
    // style and border icons as window flags. Only a sizeable border
    // ("Sizeable...", "SizeToolWin...") lets the user resize the page; with
    // any other the window keeps the size the program gives it.
    void SetBorderStyle(const QString &word);
    // Lifts the fixed size of a border that is not sizeable, for a page the
    // program itself makes fill the screen (the screen background).
    void AllowAnySize();
    // The page's hint and its switch (the window's CursorHint and
    // CursorShowHint).
    void SetPageHint(const QString &hint, bool show);

    // ---- The page window as readers and writers see it ----
    QWidget *pageWidget() const override { return const_cast<TAutoRunForm *>(this); }
    QString pageCaption() const override;
    void setPageCaption(const QString &caption) override;
    int pageWidth() const override;
    int pageHeight() const override;
    // LastWidth and LastHeight take the new size first, so that sizing a
    // page while it is read repaints nothing.
    void setPageWidth(int width) override;
    void setPageHeight(int height) override;
    TColor pageColor() const override { return Color; }
    void setPageColor(TColor color) override;
    bool pageTransparentColor() const override { return TransparentColor; }
    void setPageTransparentColor(bool on) override { TransparentColor = on; }
    TColor pageTransparentColorValue() const override { return TransparentColorValue; }
    void setPageTransparentColorValue(TColor color) override { TransparentColorValue = color; }
    // BackImage, ShapeImage and ShapeImageBmp; the page icon is the window's
    // icon and has no picture of its own.
    TImage *specialPicture(SpecialPicture which) const override;
    // A stored page icon with a graphic becomes the window's icon; an empty
    // one gives a page other than the main page the main window's icon.
    void takeSpecialPicture(SpecialPicture which, const TImage &stored) override;

    // Repaints shape and background when the size differs from
    // LastWidth x LastHeight; called on every resize.
    void FormResize();
    // Applies the shape word ("Normal", "ShapeImageNormal",
    // "ShapeImageStretch") to the window and its shadow: the window takes
    // the outline of the shape picture without the colour of its top-left
    // pixel. A page without a shape picture keeps its rectangle.
    void ApplyPageShape(const QString &shapeName);
    // The shadow's colour, size and place: the window's frame moved by the
    // page's shadow offsets.
    void PlaceShadow();
    // The last step of a showing: a page with a shadow shows it, all but
    // transparent, and starts Timer4, which gives it its opacity once the
    // page is opaque. Where translucent windows do not show ("98") the
    // shadow is left out.
    void ShowShadow();
    // Paints the background into `target` from the page's background
    // picture and style, or from the two colours and the gradient code.
    void PaintPageBackground(PageImage *target, TColor startColour, TColor endColour, int code);

    // Places the window, frame included, in the middle of the desktop (the
    // whole screen, not only its work area). Every page window is placed so
    // when it is shown.
    void CentreOnDesktop();

    // "NT" where the desktop shows a window's opacity, so that pages fade
    // and cast their shadows; "98" on an X server that no compositing
    // manager serves, where pages appear and go at once without a shadow.
    static QString GetWindowsVer();
    // The folder that stored file values are relative to: the CD root for
    // a designer's preview, the program's folder in the player.
    QString BaseFolder() const;
    // The player's program folder as the start-up found it; empty: the
    // folder of the running executable.
    static void setProgramFolder(const QString &folder);
    // Gives `control` the cursor of a ".ico", ".ani" or ".cur" file (any
    // case) and installs it under `slot`. Any other path, or a file that
    // does not load, changes nothing; the result tells which happened.
    bool LoadCursorFile(const QString &path, QWidget *control, int slot);
    // Waits in steps of 100 ms, handling pending events after each, until
    // `milliseconds` have passed; returns the number of steps.
    int WaitWithMessages(unsigned milliseconds);
    static int GradientStyleCode(const QString &name);

    // ---- Actions, page buttons and mouse feedback (Actions.cpp,
    // MouseFeedback.cpp) ----
    // Runs one action or page button in this window. `ActionPlayer` is
    // Auto1 (clicks and link orders) or Auto2 (start actions); `StartFlag`
    // is set for a page's start action.
    void RunAction(const QString &ActionName, const QString &FileArg, const QString &Parameter,
                   bool CloseAfter, const QString &ButtonType, QObject *ActionPlayer, bool StartFlag);
    // The click of a page object (or of a media player's display): runs its
    // click action.
    void ClickClick(QObject *control);
    // A click on the window's own background pictures: click-continue.
    void ImageClick(QObject *control);
    // Mouse feedback of a page object: looks, sounds, comment viewers and
    // the window drag.
    void MouseEnter(QObject *object);
    void MouseLeave(QObject *object);
    void MouseDown(QObject *object, Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint &pos);
    void MouseUp(QObject *object, Qt::MouseButton button, Qt::MouseButtons buttons, const QPoint &pos);
    // Wrong answers to a "SUBMIT" are counted per edit object for each
    // showing of the page; FormShow starts the count again.
    void ResetRetryCounts() { m_retryCounts.clear(); }

    // ---- Link orders (LinkOrders.cpp) ----
    // Asked by each browser of the page before a navigation that a page
    // starts, with its target and the page it starts from: true lets it
    // proceed. A link order runs its action (soon after, not while the
    // engine waits) and the navigation is cancelled.
    bool HtmlBeforeNavigate(QObject *browser, const QUrl &target, const QUrl &origin);

private:
    void runPageButton(const QString &buttonType);
    bool submitPage();
    void closeAccepted();
    QHash<const QObject *, int> m_retryCounts;
    // ---- end of actions and mouse feedback ----

public slots:
    void Timer1Timer(); // one fade-in step
    void Timer2Timer(); // one fade-out step
    void Timer3Timer(); // the stay time is over: the page closes
    // The shadow's opacity once the page is opaque; the screen page's
    // shadow is hidden instead.
    void Timer4Timer();

    // --- Page sequence and fades (PageSequence.cpp, Fades.cpp) ---
public:
    // Every showing: repaint, cursors, object set-up, keys, stay time,
    // start action, fade-in; the main page's first showing also runs the
    // special pages.
    void FormShow();
    // The close logic: true lets the window close.
    bool FormCloseQuery();
    // The window has closed: agreement and security endings, the modal
    // outcome, the program's end with the main page.
    void FormClose();
    // A key for the window; true when it closed the window.
    bool FormKeyDown(int key);
    // Keys reach FormKeyDown before the focused object.
    bool keyPreview = false;
    // The page's objects start when the running fade-in ends.
    bool pageStartPending = false;

    // Showing the window runs FormShow: its first steps (and the main
    // page's special pages) before the window system is asked to show the
    // window, the rest right after.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // --- end of page sequence and fades ---

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A visible shadow follows every move of its page.
    void moveEvent(QMoveEvent *event) override;
    // Minimised, the page takes its shadow off the screen; restored, in
    // whichever way, it brings the shadow back below it, and the screen
    // background behind it.
    void changeEvent(QEvent *event) override;
    // The page's own map on the screen while Qt still holds it minimised
    // (see isOwnMapEvent) sets Qt right, so that it is restored as above.
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // While the window is shown with a border that is not sizeable, its
    // size is fixed: the window manager then offers neither resizing nor
    // maximising. sizeWindow gives it a new size either way.
    void lockSize();
    void unlockSize();
    void sizeWindow(QSize size);
    bool m_userSizeable = true;
    // The size the page stores when it is drawn smaller (MaxDrawnExtent);
    // -1 when it is drawn at its stored size.
    int m_storedWidth = -1;
    int m_storedHeight = -1;
    void FormCreate();
    void FormDestroy();
    void alignChildren();
    // The window's mask: its shape, without the pixels of its transparent
    // colour while that is switched on.
    void applyWindowMask();

    // What every showing does after its special pages: objects, keys, stay
    // time, start action, fade-in and shadow.
    void showPageContent();
    // FormShow's steps that come once the window is being shown.
    ShowingStep m_pendingContent;

    bool m_designTime = false;
    bool m_shaped = false;  // a shape picture gave the window its outline
    QRegion m_shapeRegion;
    A_CForm m_ownPage;
    bool m_alphaBlend = true;
    int m_alphaBlendValue = 1;
};
