// Where the image button puts picture and caption, for every layout.
#include "objects/ImageButtonLayout.h"

#include <gtest/gtest.h>

namespace {

using L = TImageButtonLayout;

struct LayoutCase {
    const char *what;
    L layout;
    QSize button, picture, caption;
    int margin, spacing, textX, textY, shift;
    QPoint picturePos, captionPos;
    bool stretched;
};

// A 16 x 16 picture and a 60 x 13 caption on a 100 x 25 button unless a row
// says otherwise.
constexpr QSize kButton(100, 25), kPicture(16, 16), kCaption(60, 13);

const LayoutCase kCases[] = {
    // The six layouts with spacing 2 and 0: spacing counts only left and right.
    {"left, spacing 2 (the worked example)", L::bbsImageLeft, kButton, kPicture, kCaption, 2, 2, 0, 0, 0, {2, 4}, {20, 6}, false},
    {"left, spacing 0", L::bbsImageLeft, kButton, kPicture, kCaption, 2, 0, 0, 0, 0, {2, 4}, {18, 6}, false},
    {"right, spacing 2", L::bbsImageRight, kButton, kPicture, kCaption, 2, 2, 0, 0, 0, {82, 4}, {20, 6}, false},
    {"right, spacing 0", L::bbsImageRight, kButton, kPicture, kCaption, 2, 0, 0, 0, 0, {82, 4}, {22, 6}, false},
    // (25 - 16 - 13) div 2 = -2: picture and caption touch.
    {"top, spacing 2", L::bbsImageTop, kButton, kPicture, kCaption, 2, 2, 0, 0, 0, {42, -2}, {20, 14}, false},
    {"top, spacing 0", L::bbsImageTop, kButton, kPicture, kCaption, 2, 0, 0, 0, 0, {42, -2}, {20, 14}, false},
    {"bottom, spacing 2", L::bbsImageBottom, kButton, kPicture, kCaption, 2, 2, 0, 0, 0, {42, 11}, {20, -2}, false},
    {"bottom, spacing 0", L::bbsImageBottom, kButton, kPicture, kCaption, 2, 0, 0, 0, 0, {42, 11}, {20, -2}, false},
    {"middle, spacing 2", L::bbsImageMiddle, kButton, kPicture, kCaption, 2, 2, 0, 0, 0, {42, 4}, {20, 6}, false},
    {"middle, spacing 0", L::bbsImageMiddle, kButton, kPicture, kCaption, 2, 0, 0, 0, 0, {42, 4}, {20, 6}, false},
    {"stretch, spacing 2", L::bbsImageStretch, kButton, kPicture, kCaption, 2, 2, 0, 0, 0, {0, 0}, {20, 6}, true},
    {"stretch, spacing 0", L::bbsImageStretch, kButton, kPicture, kCaption, 2, 0, 0, 0, 0, {0, 0}, {20, 6}, true},

    // Margin moves the picture from its edge in the left and right layouts only.
    {"left, margin 7", L::bbsImageLeft, kButton, kPicture, kCaption, 7, 2, 0, 0, 0, {7, 4}, {25, 6}, false},
    {"right, margin 7", L::bbsImageRight, kButton, kPicture, kCaption, 7, 2, 0, 0, 0, {77, 4}, {15, 6}, false},
    {"middle, margin 7", L::bbsImageMiddle, kButton, kPicture, kCaption, 7, 2, 0, 0, 0, {42, 4}, {20, 6}, false},

    // An empty caption in the top layout centres the picture alone.
    {"top, empty caption", L::bbsImageTop, kButton, kPicture, QSize(0, 0), 2, 2, 0, 0, 0, {42, 4}, {50, 20}, false},
    // A picture larger than the button: negative positions, divided towards
    // zero ((25 - 40) div 2 is -7, not -8).
    {"middle, picture larger than the button", L::bbsImageMiddle, kButton, QSize(120, 40), kCaption, 2, 2, 0, 0, 0, {-10, -7}, {20, 6}, false},
    {"top, picture larger than the button", L::bbsImageTop, kButton, QSize(120, 40), kCaption, 2, 2, 0, 0, 0, {-10, -14}, {20, 26}, false},
    // TextX and TextY move the caption; in the bottom layout TextY moves the
    // picture with it, in the top layout it does not.
    {"bottom, TextY 3", L::bbsImageBottom, kButton, kPicture, kCaption, 2, 2, 0, 3, 0, {42, 14}, {20, 1}, false},
    {"top, TextY 3", L::bbsImageTop, kButton, kPicture, kCaption, 2, 2, 0, 3, 0, {42, -2}, {20, 17}, false},
    {"left, TextX -4 TextY 5", L::bbsImageLeft, kButton, kPicture, kCaption, 2, 2, -4, 5, 0, {2, 4}, {16, 11}, false},

    // Held with Slide on: everything 2 pixels right and down, but the top
    // layout's caption and the bottom layout's picture 4 pixels down.
    {"left, sliding", L::bbsImageLeft, kButton, kPicture, kCaption, 2, 2, 0, 0, 2, {4, 6}, {22, 8}, false},
    {"top, sliding", L::bbsImageTop, kButton, kPicture, kCaption, 2, 2, 0, 0, 2, {44, 0}, {22, 18}, false},
    {"bottom, sliding", L::bbsImageBottom, kButton, kPicture, kCaption, 2, 2, 0, 0, 2, {44, 15}, {22, 0}, false},
    {"stretch, sliding", L::bbsImageStretch, kButton, kPicture, kCaption, 2, 2, 0, 0, 2, {0, 0}, {22, 8}, true},
};

TEST(ImageButtonLayout, EveryLayoutPlacesPictureAndCaptionByItsTable)
{
    for (const LayoutCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const ImageButtonPlacement p = imageButtonLayout(c.layout, c.button, c.picture, c.caption, c.margin,
                                                         c.spacing, c.textX, c.textY, c.shift);
        EXPECT_EQ(p.stretched, c.stretched);
        if (!c.stretched) {
            EXPECT_EQ(p.picture, c.picturePos);
        }
        EXPECT_EQ(p.caption, c.captionPos);
    }
}

} // namespace
