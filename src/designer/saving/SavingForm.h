#pragma once
// The busy window shown while a project is saved or loaded: borderless, on
// top, a little see-through, with one of its two pictures visible. The work
// runs on the same thread, so callers paint it at once after showing it.
#include <QWidget>

class QLabel;

class TSavingForm : public QWidget {
    Q_OBJECT
public:
    explicit TSavingForm(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr; // "Saving project"
    QLabel *Image2 = nullptr; // "Loading project"

    // Shows the window centred on the desktop with the saving (or loading)
    // picture and paints it before returning.
    void showSaving();
    void showLoading();

    // The two pictures, drawn in code.
    static QImage busyPicture(const QString &words, QSize size);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showWith(bool saving);
};
