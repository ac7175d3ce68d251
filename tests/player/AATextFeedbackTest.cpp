// The anti-aliased objects on a player page: the link label's hot look
// under a real hover, and all four as comment viewers.
#include "ActionTestSupport.h"

#include "objects/MyALabel.h"
#include "objects/MyAText.h"
#include "objects/MyLabel.h"
#include "player/MouseFeedback.h"

#include <QTest>

namespace {

// Counts the pixels that are clearly opaque and strongly red. The thresholds leave room for
// anti-aliased glyph edges: pure red (255, 0, 0) counts, while a pale blend such as (255, 150,
// 150) fails on green and blue.
int reddish(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The whole condition is a bool, so each pixel adds 0 or 1.
            n += c.alpha() > 128 && c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    return n;
}

class AATextFeedback : public PlayerPageTest {};

TEST_F(AATextFeedback, ARealHoverTurnsALinkLabelHotAndLeavingTurnsItBack)
{
    form->resize(300, 200);
    auto *link = new TMALinkLabel(form.get());
    link->setGeometry(10, 10, 160, 30);
    link->SetCaption(QStringLiteral("Visit us"));
    // With the shadow off, its blended pixels cannot disturb the counts below.
    link->Effect()->FontEffect->Shadow->Enabled = false;
    link->HotLink()->Color = Colors::clRed;
    link->common.SoundType = QStringLiteral("Sound2");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    WireObjectEvents(*form);

    // Parks the pointer outside the label, which covers x 10 to 169 and y 10 to 39, so that the
    // next move is a real entry.
    QTest::mouseMove(form.get(), QPoint(250, 150));
    EXPECT_FALSE(link->isHot());
    EXPECT_EQ(reddish(link->grab().toImage()), 0);

    QTest::mouseMove(link, QPoint(20, 15));
    EXPECT_TRUE(link->isHot());
    EXPECT_EQ(link->hotLevel(), 1.0);
    // The bound is loose because the number of red pixels depends on the font the machine has.
    EXPECT_GT(reddish(link->grab().toImage()), 20);
    // The sound was set as "Sound2" but reaches the seam in upper case.
    EXPECT_EQ(fakes.sound.played, QStringList{"SOUND2"}) << "the page's own feedback still runs";

    QTest::mouseMove(form.get(), QPoint(250, 150));
    EXPECT_FALSE(link->isHot());
    EXPECT_EQ(reddish(link->grab().toImage()), 0);
}

TEST_F(AATextFeedback, AllFourShowAHoveredObjectsCommentAndTakeTheirOwnTextBack)
{
    auto *label = new TMLabel(form.get());
    label->common.CommentViewer = QStringLiteral("info");
    label->common.CommentText = QStringLiteral("About this");

    auto *aLabel = new TMALabel(form.get());
    auto *link = new TMALinkLabel(form.get());
    auto *text = new TMText(form.get());
    auto *scroll = new TMScrollText(form.get());
    // The casts give the braced list one element type; both labels share the base TAALabel.
    for (TAALabel *l : {static_cast<TAALabel *>(aLabel), static_cast<TAALabel *>(link)}) {
        l->common.CommentName = QStringLiteral("Info");
        l->SetCaption(QStringLiteral("Own"));
        l->common.CaptionBack = QStringLiteral("Own");
    }
    // The viewers spell the name "Info" and "INFO" while the label asks for "info", so the match
    // has to ignore case.
    text->common.CommentName = QStringLiteral("INFO");
    text->Text()->Lines = {QStringLiteral("Own")};
    // The kept text ends its line with CR LF, yet only one line may come back, without an empty
    // second one.
    text->common.TextBack = QStringLiteral("Own\r\n");
    scroll->common.CommentName = QStringLiteral("Info");
    // The lines of this object are not set here, so the "Own" expected at the end has to come from
    // TextBack.
    scroll->common.TextBack = QStringLiteral("Own\r\n");

    form->MouseEnter(label);
    EXPECT_EQ(aLabel->Caption(), QStringLiteral("About this"));
    EXPECT_EQ(link->Caption(), QStringLiteral("About this"));
    EXPECT_EQ(text->Text()->Lines, QStringList{"About this"});
    EXPECT_EQ(scroll->Text()->Lines, QStringList{"About this"});

    form->MouseLeave(label);
    EXPECT_EQ(aLabel->Caption(), QStringLiteral("Own"));
    EXPECT_EQ(link->Caption(), QStringLiteral("Own"));
    EXPECT_EQ(text->Text()->Lines, QStringList{"Own"});
    EXPECT_EQ(scroll->Text()->Lines, QStringList{"Own"});
}

// The page wires all four like the other objects: a real press and release
// runs the click action.
TEST_F(AATextFeedback, AClickOnEachRunsItsAction)
{
    form->resize(300, 260);
    QList<QWidget *> objects = {new TMALabel(form.get()), new TMALinkLabel(form.get()), new TMText(form.get()),
                                new TMScrollText(form.get())};
    for (int i = 0; i < objects.size(); ++i) {
        // Rows are 60 apart and 50 high, so the objects do not overlap: the last one, i = 3, spans
        // y 190 to 239 inside the 260 high form.
        objects[i]->setGeometry(10, 10 + 60 * i, 100, 50);
        PageObject *o = asPageObject(objects[i]);
        o->common.ClickAction = QStringLiteral("Visit Website");
        o->common.Files = QStringLiteral("example.org/%1").arg(i);
    }
    form->show();
    WireObjectEvents(*form);
    for (int i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(objects[i]->metaObject()->className());
        QTest::mousePress(objects[i], Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(objects[i], Qt::LeftButton, {}, QPoint(5, 5));
        // The calls add up over the loop, so i + 1 means exactly one new call per object. A miss
        // stops the test, as later counts would all be off.
        ASSERT_EQ(fakes.shell.calls.size(), i + 1);
    }
}

} // namespace
