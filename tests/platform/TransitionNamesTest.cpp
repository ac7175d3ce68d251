// The transition effects by number and name, as projects store them, and a
// contact sheet of every effect halfway for a reviewer to look at.
#include "platform/Transitions.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The names as the list has them, one a line, typing slips included.
QList<QByteArray> namesOfTheList()
{
    // A file that cannot be opened gives an empty list, which the size check in the test below
    // turns into a failure.
    QFile f(QStringLiteral(MENULOOM_FIXTURES "/transitions/names.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    // A closing line break makes split() return one empty entry more: "a\nb\n" gives three. Just
    // the empty entries at the end go, so a blank line in between still counts and shifts the
    // names after it.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Styles count from 1 and the list from 0, so style 118 is compared with entry 117. Changing the
// order of either one breaks the match.
TEST(TransitionNames, TheTableIsTheListInOrder)
{
    const QList<QByteArray> list = namesOfTheList();
    ASSERT_EQ(list.size(), transitions::Count);
    for (int style = 1; style <= transitions::Count; ++style) {
        const QByteArray name = transitions::name(style);
        EXPECT_EQ(name, list[style - 1]);
        // The number is part of the name, padded to three digits: style 5 has to start with
        // "005-".
        EXPECT_EQ(name.left(4), QByteArray::number(style).rightJustified(3, '0') + '-');
    }
    // The numbers just outside the table, below and above, give a null pointer and not an empty
    // name.
    EXPECT_EQ(transitions::name(0), nullptr);
    EXPECT_EQ(transitions::name(172), nullptr);
}

TEST(TransitionNames, NameAndNumberLeadToEachOther)
{
    // The round trip also proves the names distinct: if two styles shared one, at least one of
    // them would come back with the wrong number.
    for (int style = 1; style <= transitions::Count; ++style)
        EXPECT_EQ(transitions::styleOfName(QString::fromLatin1(transitions::name(style))), style);
    // The names that read alike are told apart by their numbers; the slips
    // are part of the name.
    const struct {
        const char *name;
        int style;
    } cases[] = {
        {"018-Expand from bottom", 18},  {"033-Expand from bottom", 33}, {"025-Expand in from top", 25},
        {"034-Expand in from top", 34},  {"076-Unven shred from bottom", 76},
        {"134-Push and sqeeze down", 134}, {"145-Rectangles apear from left and disapear to right", 145},
    };
    for (const auto &c : cases)
        EXPECT_EQ(transitions::styleOfName(QString::fromLatin1(c.name)), c.style) << c.name;
    // Exact text only.
    for (const char *other : {"", "Fade", "118-fade", "118-Fade ", "076-Uneven shred from bottom"})
        EXPECT_EQ(transitions::styleOfName(QString::fromLatin1(other)), 0) << other;
}

TEST(TransitionNames, EveryFamilyHasEffects)
{
    QSet<int> families;
    for (int style = 1; style <= transitions::Count; ++style)
        families.insert(int(transitions::familyOf(style)));
    // Takes the families as numbered from 0 without gaps and RandomBars as the last. A family
    // added after it needs this line changed, and a family without an effect makes the count fall
    // short.
    EXPECT_EQ(families.size(), int(transitions::Family::RandomBars) + 1);
    EXPECT_EQ(transitions::familyOf(118), transitions::Family::Fade);
    EXPECT_EQ(transitions::familyOf(169), transitions::Family::Dissolve);
    EXPECT_EQ(transitions::familyOf(128), transitions::Family::Push);
    // A mask effect shows one picture or the other at each pixel. A fade blends the two, so it is
    // not one, while a dissolve is.
    EXPECT_FALSE(transitions::isMask(118));
    EXPECT_TRUE(transitions::isMask(169));
}

// Two pictures that tell apart at a glance: a warm one with a ring, and a
// cool one with a grid.
QImage sheetPicture(QSize size, bool second)
{
    // A new QImage holds undefined pixels; the opaque gradient below covers them all before
    // anything else is drawn.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, second ? QColor(20, 60, 160) : QColor(250, 200, 60));
    g.setColorAt(1, second ? QColor(40, 180, 220) : QColor(200, 60, 30));
    p.fillRect(image.rect(), g);
    if (second) {
        p.setPen(QPen(Qt::white, 1));
        for (int x = 0; x < size.width(); x += 10)
            p.drawLine(x, 0, x, size.height());
        for (int y = 0; y < size.height(); y += 10)
            p.drawLine(0, y, size.width(), y);
    } else {
        p.setPen(QPen(Qt::white, 4));
        p.drawEllipse(QPointF(size.width() / 2.0, size.height() / 2.0), size.height() / 3.0, size.height() / 3.0);
    }
    return image;
}

// The checks cover just the writing of the image. Whether the effects look right is left to the
// person who opens it.
TEST(TransitionNames, ContactSheetOfEveryEffectHalfway)
{
    const QSize thumb(120, 90);
    constexpr int columns = 12, label = 14;
    // Rounds up so that a last, partly filled row gets its space: 25 effects in 12 columns would
    // need (25 + 11) / 12 = 3 rows.
    const int rows = (transitions::Count + columns - 1) / columns;
    const QImage from = sheetPicture(thumb, false), to = sheetPicture(thumb, true);
    QImage sheet(columns * (thumb.width() + 4), rows * (thumb.height() + label + 4), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    for (int style = 1; style <= transitions::Count; ++style) {
        const int i = style - 1;
        // A cell is 124 x 108 pixels: the thumbnail, the caption under it and a gap of 4, half of
        // it before the picture. Style 14 has index 13, so column 1 and row 1, and lands at (126,
        // 110).
        const QPoint at((i % columns) * (thumb.width() + 4) + 2, (i / columns) * (thumb.height() + label + 4) + 2);
        p.drawImage(at, transitions::compose(style, 50, from, to));
        p.setPen(Qt::black);
        const QString caption = QString::fromLatin1(transitions::name(style));
        p.drawText(QRect(at.x(), at.y() + thumb.height(), thumb.width(), label), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(caption, Qt::ElideRight, thumb.width()));
    }
    // The painter has to finish with the sheet before it is saved.
    p.end();
    const QString folder = QStringLiteral(MENULOOM_BIN_DIR "/../gallery");
    // mkpath() also succeeds when the folder is already there, so a repeated run just replaces the
    // picture.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/transitions-50.png");
    ASSERT_TRUE(sheet.save(file)) << file.toStdString();
}

} // namespace
