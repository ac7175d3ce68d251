#pragma once
// The text that stands in the place of a live browser's page or a Flash
// movie that is not shown: dark on white from the top left, wrapped, over
// the whole place, following its size. The browser, the engine's loader
// and the Flash view all say what became of their page with it, so every
// such place looks the same. Header only: the engine module, which links
// nothing of the program, uses it too.
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

class PlaceNotice : public QLabel {
public:
    // Made hidden over the whole of `place`.
    explicit PlaceNotice(QWidget *place) : QLabel(place)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextFormat(Qt::PlainText);
        setMargin(8);
        setAutoFillBackground(true);
        QPalette look = palette();
        look.setColor(QPalette::Window, Qt::white);
        look.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
        setPalette(look);
        hide();
        setGeometry(place->rect());
        place->installEventFilter(this);
    }

    // Shows `text` above everything else of the place.
    void say(const QString &text)
    {
        setText(text);
        fill();
        show();
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            fill();
        return QLabel::eventFilter(watched, event);
    }

private:
    // Over the whole place, the text in the place's font, or smaller where
    // it would not fit whole: a small place still says all of it.
    void fill()
    {
        setGeometry(parentWidget()->rect());
        QFont font = parentWidget()->font();
        setFont(font);
        for (qreal size = font.pointSizeF(); size > 6 && heightForWidth(width()) > height(); size -= 0.5) {
            font.setPointSizeF(size - 0.5);
            setFont(font);
        }
    }
};
