// The golden text of a new object of every kind the factory makes, as one
// table of kinds: made on a designer page as the object tool makes it,
// each writes the text of its "new-" file and reads back to the same.
#include "FactoryTestSupport.h"
#include "GoldenText.h"

#include "objects/ObjectKinds.h"

#include <gtest/gtest.h>

namespace {

struct NewText {
    int code;
    const char *file;
};

const NewText kNewTexts[] = {
    {okLabel, "new-label.txt"},           {okButton, "new-button.txt"},
    {okImageButton, "new-imagebutton.txt"}, {okImage, "new-image.txt"},
    {okMediaPlayer, "new-mediaplayer.txt"}, {okScrollText, "new-scrolltext.txt"},
    {okALabel, "new-alabel.txt"},         {okALinkLabel, "new-alinklabel.txt"},
    {okEdit, "new-edit.txt"},             {okText, "new-text.txt"},
    {okSlideShow, "new-slideshow.txt"},   {okBevel, "new-bevel.txt"},
};

class NewObjectText : public DesignerPageTest {};

TEST_F(NewObjectText, EveryKindWritesItsGoldenText)
{
    for (const NewText &k : kNewTexts) {
        SCOPED_TRACE(k.file);
        QWidget *made = CreatePageObject(k.code, QPoint(13, 27), page);
        ASSERT_NE(made, nullptr);
        golden::expectGolden(made, k.file);
        // Each alone on the page: its tab order is the first.
        delete made;
    }
}

} // namespace
