#pragma once
// The balloon hint window: a frameless, topmost window that never takes
// the focus or the mouse. At each activation it copies the pixels of the
// form under it, places itself beside the cursor and paints the balloon
// over that copy.
#include "storage/Types.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class TCustomhint;
struct BalloonPlacement;

class TNewHint : public QWidget {
    Q_OBJECT
public:
    explicit TNewHint(QWidget *parent = nullptr);

    // The text rectangle a hint needs: the text's extent in this window's
    // font, broken into lines no wider than maxWidth, plus a margin of 6
    // by 2 pixels.
    QRect CalcHintRect(int maxWidth, const QString &text) const;

    // Shows the balloon for `text` with its tail at `cursor`. Only the size
    // of `rect` (from CalcHintRect) is used; `hintControl` is the widget
    // whose hint it is, or null.
    void ActivateHint(const QRect &rect, const QString &text, QPoint cursor, QWidget *hintControl);

    // The settings component the balloon follows: the first one alive, or
    // none (the balloon then uses the default settings).
    TCustomhint *FindCustomhint() const;

    // Window rectangle and side for a text rectangle of w x h, after the
    // settings' direction handler (if any) has had its say for this hint.
    BalloonPlacement PlaceBalloon(int w, int h, QPoint cursor, QWidget *hintControl) const;

    const QString &text() const { return m_text; }
    THintDirection directionInUse() const { return m_direction; }
    const QImage &backgroundCopy() const { return m_background; }
    // The window's picture: the balloon drawn over the background copy.
    QImage composedImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void copyBackground(QPoint cursor, QWidget *hintControl);

    QPointer<TCustomhint> m_settings;
    THintDirection m_direction = THintDirection::hdUpRight;
    QString m_text;
    QImage m_background;
};
