#pragma once
// The design surface of one page: a child of the designer's design area
// with the page's client size, colour, background, shape and pictures, and
// its objects. Around it a drawn frame shows the page's caption bar and
// borders. The background with its grid dots is painted once per size and
// kept; the selection frames of its objects belong to its TResizer.
//
// Mouse work on the empty page draws the rubber band, creates an object
// with the current tool, or drops an object template from the library.
// Every selection change goes to the designer's document, whose signal
// brings the inspector, the object list and the status bar into step.
#include "designer/surface/SelectionGeometry.h"
#include "objects/PageSurface.h"
#include "storage/Types.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

class QComboBox;
class TMover;
class TResizer;
struct A_CForm;

// What the design surface needs of the main window.
class DesignSurfaceHost {
public:
    virtual ~DesignSurfaceHost() = default;
    virtual void restackSelectionFrames() = 0;
    virtual void showPageShadow(bool show) = 0;
    virtual void deleteSelection() = 0;
    virtual void popupPageMenu(const QPoint &globalPos) = 0;
    virtual QWidget *focusArea() = 0;
    // The current page's form changed its size: it takes its place in the
    // design area again (once a drag of its border has ended), and the
    // design area's room and scroll range follow.
    virtual void currentPageResized() = 0;
    // The current page's form moved: the design area's room and scroll
    // range follow.
    virtual void currentPageMoved() = 0;
};
void setDesignSurfaceHost(DesignSurfaceHost *host);
DesignSurfaceHost *designSurfaceHost();

// The drag type of an object template from the library: its data names the
// template by group and item. Drops of any other type are refused.
inline constexpr char kObjectTemplateMimeType[] = "application/x-menuloom-object-template";

// The page's painted background: shows the kept picture and passes the
// mouse and drops to its page.
class TDesignImage : public QWidget {
    Q_OBJECT
public:
    explicit TDesignImage(QWidget *page);
    QImage picture;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TEditForm;

// The drawn frame of a page: caption bar with the caption, and borders.
// The border of a sizeable page is its edge: dragged by a side or a
// corner, it resizes the page as a window border would.
class TPageFrame : public QWidget {
    Q_OBJECT
public:
    TPageFrame(QWidget *parent, TEditForm *page);
    QString caption;
    QMargins margins;
    // The page's border style lets the author size it.
    void setSizeable(bool on);
    bool sizeable() const { return m_sizeable; }

    // The sides of a border drag, as bits.
    enum Edge { NoEdge = 0, LeftEdge = 1, RightEdge = 2, TopEdge = 4, BottomEdge = 8 };
    // The sides that a press at `at` (frame coordinates) drags; none
    // inside the caption bar or off the border, or on a page that is not
    // sizeable.
    int edgesAt(QPoint at) const;
    // A drag of the border is under way.
    bool dragging() const { return m_dragEdges != NoEdge; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<TEditForm> m_page;
    bool m_sizeable = false;
    int m_dragEdges = NoEdge;
    QPoint m_dragStart;   // global position of the press
    QRect m_startClient;  // the page's client rectangle at the press
};

class TEditForm : public QWidget, public PageSurface {
    Q_OBJECT
public:
    explicit TEditForm(QWidget *parent = nullptr);
    ~TEditForm() override;

    // The page's own pictures, in the order the page window keeps them.
    TImage *ShapeImageBmp = nullptr;
    TImage *ShapeImage = nullptr;
    TImage *BackImage = nullptr;
    TImage *PageIconImage = nullptr;
    TDesignImage *ImageDesign = nullptr;
    TResizer *Resizer1 = nullptr;
    QPointer<TPageFrame> Frame; // a sibling in the design area

    int BandStartX = 0;
    int BandStartY = 0;
    bool BandActive = false;
    EdgeRect BandRect;
    bool AllowClose = false;
    int LastWidth = -1;
    int LastHeight = -1;

    // ---- The page window as readers and writers see it ----
    QWidget *pageWidget() const override { return const_cast<TEditForm *>(this); }
    QString pageCaption() const override { return m_caption; }
    void setPageCaption(const QString &caption) override;
    int pageWidth() const override { return width(); }
    int pageHeight() const override { return height(); }
    void setPageWidth(int width) override;
    void setPageHeight(int height) override;
    void resizePage(int width, int height) override;
    // A drag of the page's border by `delta` from the client rectangle
    // `start`: the dragged sides (TPageFrame::Edge bits) follow the mouse,
    // in grid steps when the page snaps to the grid, the others stay.
    void dragEdges(int edges, const QRect &start, QPoint delta);
    // The border drag ended: the size is the project's, and the page takes
    // its place in the design area.
    void edgeDragFinished();
    // A drag of the page's border is under way.
    bool borderDragged() const { return Frame && Frame->dragging(); }
    TColor pageColor() const override { return m_color; }
    void setPageColor(TColor color) override;
    bool pageTransparentColor() const override { return m_transparent; }
    void setPageTransparentColor(bool on) override { m_transparent = on; }
    TColor pageTransparentColorValue() const override { return m_transparentValue; }
    void setPageTransparentColorValue(TColor color) override { m_transparentValue = color; }
    TImage *specialPicture(SpecialPicture which) const override;
    void restack() override;
    // Whether the page's widgets already stack as restack() leaves them.
    bool stackedWithFrames() const;

    // The page's border word: the drawn frame follows it.
    void setBorderWord(const QString &word);
    // The frame around the client area.
    QMargins frameMargins() const { return m_margins; }
    // The page record that owns this form, or null.
    A_CForm *pageRecord() const;
    // The region of the page's shape, empty for a plain page.
    QRegion shapeRegion() const { return m_shapeRegion; }

    void FormShow();
    void FormResize();
    void ApplyPageShape(const QString &pageShape);
    void PaintBackground(TColor colour, TColor gradualColour, const QString &backImageStyle, int gradientCode);
    // Repaints the background once at the present size.
    void repaintBackground();
    void Resizer1Moved(QObject *sender);
    // Closes the form for the page management: the one close it grants.
    void closePage();

    // Mouse work on the background, in its coordinates.
    void ImageDesignMouseDown(Qt::MouseButton button, QPoint at);
    void ImageDesignMouseMove(QPoint at);
    void ImageDesignMouseUp(Qt::MouseButton button, QPoint at);
    // A drop of an object template's lines at `at`.
    void ImageDesignDragDrop(const QList<QByteArray> &templateLines, QPoint at);

signals:
    // The shape work ran: the region was built again (or cleared).
    void pageShapeApplied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeFrame();
    void drawBand();
    QString m_caption;
    TColor m_color = Colors::clBtnFace;
    bool m_transparent = false;
    TColor m_transparentValue = 0;
    QMargins m_margins;
    bool m_sizeable = false;
    QRegion m_shapeRegion;
};

// Paints the background of `form` (as TEditForm::PaintBackground) with the
// given grid, then has every object and frame of the form repainted.
void PaintPageFormBackground(TEditForm *form, TColor colour, TColor gradualColour, const QString &backImageStyle,
                             int gradientCode, bool displayGrid, int gridX, int gridY, TColor gridColor);

// The background picture: the page's gradient or background picture, then
// one pixel of `gridColor` at every grid point when asked.
QImage designBackground(const QSize &size, TColor colour, TColor gradualColour, int gradientCode,
                        const QImage &backPicture, const QString &backImageStyle, bool displayGrid, int gridX,
                        int gridY, TColor gridColor);

// How an object came onto a page, for its frame's sounds.
enum class FrameOrigin { ToolClick, Other };
// Registers `object` with the page's selection manager by its class: the
// design-sound switch and its own hover sound for the page-object kinds
// (none for a media player or slide show made by a tool click), nothing for
// clips, placeholders and anything else. `addToNameList` also enters its
// comment name into the page record's name list of its kind.
TMover *registerPageObject(TResizer *resizer, QWidget *object, A_CForm *record, FrameOrigin origin,
                           bool addToNameList);
