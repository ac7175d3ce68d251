#pragma once
// The slide show of a page: a panel that shows the pictures of one folder
// one after the other, each brought in with a transition effect, paced by a
// timer, with a bar of six buttons (play, first, previous, next, last, full
// screen), the file name of the picture shown and a counter ("3/12").
//
// In the designer it is a black box with the red caption "SlideShow" or its
// folder. The player lists the folder when the page is shown and starts the
// show when Play is on; the page's actions drive it through the invokable
// operations below.
#include "objects/PicShow.h"
#include "objects/WinControls.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPoint;
class QToolButton;
struct ClassInfo;

class TMySlideShow : public QWidget, public WinControl {
    Q_OBJECT
public:
    // 180 x 180, black, with a lowered outer bevel; the picture area hidden,
    // the caption "SlideShow", and of the bar's buttons only the full-screen
    // one enabled.
    explicit TMySlideShow(QWidget *parent = nullptr);
    ~TMySlideShow() override;

    // Stored values. The setters pass them on to the parts they govern.
    QString ShowMode() const { return m_showMode; }
    void SetShowMode(const QString &mode) { m_showMode = mode; }
    QString ImageStyle() const { return m_imageStyle; }
    // "Normal", "AutoSize", "Center" or "Stretch", exact case, set the
    // picture's fitting; any other text is only kept.
    void SetImageStyle(const QString &style);
    int Style() const { return m_style; }
    void SetStyle(int style);
    QString StyleName() const { return m_styleName; }
    // Also takes the effect's number into Style (an unknown name keeps the
    // number the view has).
    void SetStyleName(const QString &name);
    int Step() const { return m_step; }
    void SetStep(int step);
    int Delay() const { return m_delay; }
    void SetDelay(int delay);
    TColor BackColor() const { return m_backColor; }
    void SetBackColor(TColor color);
    int Interval() const { return m_interval; }
    void SetInterval(int interval);
    QString PicPath() const { return m_picPath; }
    // The caption shows the folder, or "SlideShow" without one. Nothing is
    // listed here.
    Q_INVOKABLE void SetPicPath(const QString &path);
    bool VisibleM() const { return m_visibleM; }
    void SetVisibleM(bool on);
    bool VisibleL() const { return m_visibleL; }
    Q_INVOKABLE void SetVisibleL(bool on);
    bool VisibleP() const { return m_visibleP; }
    Q_INVOKABLE void SetVisibleP(bool on);
    bool VisibleTV() const { return m_visibleTV; }
    Q_INVOKABLE void SetVisibleTV(bool on) { m_visibleTV = on; }
    bool Play() const { return m_play; }
    void SetPlay(bool on) { m_play = on; }
    bool DesignPlay() const { return m_designPlay; }
    void SetDesignPlay(bool on) { m_designPlay = on; }
    bool Design() const { return m_design; }
    // True disables the bar, the picture panel and the first five buttons.
    void SetDesign(bool on);
    bool Reverse() const { return m_reverse; }
    void SetReverse(bool on);
    bool ExactTiming() const { return m_exactTiming; }
    void SetExactTiming(bool on);
    TPicBackgroundMode BackImageStyle() const { return m_backImageStyle; }
    void SetBackImageStyle(TPicBackgroundMode mode);
    TPictureValue &BackImage() const { return *m_backImage; }
    void SetBackImage(const TPictureValue &picture);
    bool Border() const { return m_border; }
    // A lowered outer bevel, or none.
    void SetBorder(bool on);
    // The panel's outer bevel as stored: bvNone, bvLowered, bvRaised, bvSpace.
    int BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(int bevel);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }
    bool ParentBackground() const { return m_parentBackground; }
    void SetParentBackground(bool on) { m_parentBackground = on; }

    // The show, as buttons and actions drive it.
    // Fills the picture list from a folder (a native path, with or without a
    // trailing separator): the files that the picture decoder reads, sorted
    // by name without regard to case. A missing folder changes nothing; a
    // folder without pictures warns and keeps the list.
    Q_INVOKABLE void LoadFolder(const QString &folder);
    // The bar's enabled state after loading.
    Q_INVOKABLE void UpdateButtons();
    // Starts and stops the show timer.
    Q_INVOKABLE void Open();
    Q_INVOKABLE void Stop();
    Q_INVOKABLE void ShowFirstImage();
    Q_INVOKABLE void ShowPriorImage();
    Q_INVOKABLE void ShowNextImage();
    Q_INVOKABLE void ShowLastImage();
    Q_INVOKABLE void ToggleFullScreen();
    // Full screen: the picture area as a window of its own over the whole
    // screen; back: inside the control again.
    void SetFullScreen(bool enter);
    bool IsFullScreen() const;
    // The picture area takes the control's cursor.
    Q_INVOKABLE void ApplyCursor();
    void PlayButtonClick() { Open(); }
    // Loads picture `index` of the list from PicPath. A picture that does not
    // decode leaves the picture area empty (the background shows).
    void LoadNextImage(int index);
    // Brings the loaded picture in with the next effect.
    void ShowCurrent();

    const QStringList &PictureList() const { return m_pictureList; }
    int CurrentIndex() const { return m_currentIndex; }
    int PreviousIndex() const { return m_previousIndex; }
    QString LoadedName() const { return m_loadedName; }
    QString ShownName() const { return m_shownName; }
    bool IsShowing() const { return m_showTimer.isActive(); }
    // The random effects come from this generator; tests seed it.
    void SeedEffects(quint32 seed) { m_random.seed(seed); }

    // The parts, for the player and tests.
    QWidget *PicturePanel() const { return m_picturePanel; }
    QLabel *CaptionLabel() const { return m_captionLabel; }
    TPicShow *PicShow() const { return m_picShow; }
    QWidget *ControlBar() const { return m_controlBar; }
    QToolButton *PlayButton() const { return m_buttons[0]; }
    QToolButton *FirstButton() const { return m_buttons[1]; }
    QToolButton *PriorButton() const { return m_buttons[2]; }
    QToolButton *NextButton() const { return m_buttons[3]; }
    QToolButton *LastButton() const { return m_buttons[4]; }
    QToolButton *FullScreenButton() const { return m_buttons[5]; }
    QLabel *FileNamePanel() const { return m_fileNamePanel; }
    QLabel *CounterPanel() const { return m_counterPanel; }
    QTimer &ShowTimer() { return m_showTimer; }

    static const PropertyTable &properties();

public slots:
    // One tick of the show timer: the next picture, wrapping after the last.
    void SlideTimer();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    void setSteppers(bool first, bool prior, bool next, bool last);
    // Stands on picture `index` of the list and opens the steppers that lead
    // somewhere from it: first and previous unless it is the first (reached
    // from another picture), next and last unless it is the last; with one
    // picture none.
    void standAt(int index, bool fromBeforeFirst);
    // One picture on, loaded and shown; after the last the show starts
    // again from the first when `wrap`, else it stays at the last.
    void stepOn(bool wrap);
    void loadAndShow();
    void applyImageStyle();

    QWidget *m_picturePanel;
    QLabel *m_captionLabel;
    TPicShow *m_picShow;
    QWidget *m_controlBar;
    QToolButton *m_buttons[6];
    QLabel *m_fileNamePanel;
    QLabel *m_counterPanel;
    QTimer m_showTimer;
    QRandomGenerator m_random;
    TPictureValue *m_backImage;

    QStringList m_pictureList;
    int m_currentIndex = -1;
    int m_previousIndex = -1;
    QString m_loadedName, m_shownName;

    QString m_showMode = QStringLiteral("Random");
    QString m_imageStyle = QStringLiteral("Normal");
    int m_style = 0;
    QString m_styleName = QStringLiteral("001-Expand from right");
    int m_step = 4;
    int m_delay = 40;
    TColor m_backColor = 0;
    int m_interval = 1000;
    QString m_picPath;
    bool m_visibleM = true;
    bool m_visibleL = true;
    bool m_visibleP = false;
    bool m_visibleTV = false;
    bool m_play = false;
    bool m_designPlay = false;
    bool m_design = false;
    bool m_reverse = false;
    bool m_exactTiming = true;
    TPicBackgroundMode m_backImageStyle = TPicBackgroundMode::bmpTiled;
    bool m_border = true;
    int m_bevelOuter = 1; // bvLowered
    QString m_caption;
    bool m_parentBackground = false;
};

// The slide show as it stands on a page (kind 18).
class TMSlideShow : public TMySlideShow {
    Q_OBJECT
public:
    explicit TMSlideShow(QWidget *parent = nullptr) : TMySlideShow(parent) {}
};

// The text of the warning for a folder without pictures.
QString noPicturesWarning(const QString &folder);
// The file-name suffixes the slide show lists: the picture forms that the
// decoder draws (bitmap, icon, JPEG, GIF, PNG).
const QStringList &slideShowPictureSuffixes();

const ClassInfo &TMySlideShowClass();
const ClassInfo &TMSlideShowClass();

// A new slide show at `point` (already on the grid) on `page`, visible,
// no tab stop, without a hint.
QWidget *NewMSlideShow(const QPoint &point, QWidget *page);

struct CloneRule;
// What a clone copies: its name, hint and cursor and the show's settings;
// its sounds, click action and comments stay a new show's.
const CloneRule &MSlideShowCloneRule();
