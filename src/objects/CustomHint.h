#pragma once
// The balloon settings component. Making one (or calling Loaded after its
// settings were copied in) installs the balloon as the application's hint
// window; its pause setters also set the application's hint timings.
#include "objects/HintStyle.h"

#include <QObject>
#include <functional>

class QWidget;
struct ProjectHeader;

class TCustomhint : public QObject, public HintSettings {
    Q_OBJECT
public:
    // Sets the default settings, writes 600, 1000 and 100 ms into the
    // application's hint timings and installs the balloon.
    explicit TCustomhint(QObject *owner = nullptr);
    ~TCustomhint() override;

    // Installs the balloon again with the current settings: the balloon
    // becomes the hint window class, the hint window is made anew, and the
    // hint font is applied to it.
    void Loaded();

    // Gives the application's hint window the hint font, so hint texts are
    // measured in it.
    void ApplyHintFont();

    // The font is copied; the hint window is made anew with it.
    void SetHintFont(const TFontValue &value);
    // A changed value is stored and written into the application's timing;
    // an equal value changes nothing.
    void SetHintPauseTime(int value);
    void SetHintHidePauseTime(int value);
    void SetHintShortPauseTime(int value);

    // Copies the header's hint settings in through the setters above.
    void AssignHeader(const ProjectHeader &header);

    // Called before each balloon is placed, with the widget whose hint it is
    // (possibly null); may change the side for that one balloon.
    std::function<void(QWidget *HintControl, THintDirection &HintDirection)> OnSelectHintDirection;

private:
    void install();
};
