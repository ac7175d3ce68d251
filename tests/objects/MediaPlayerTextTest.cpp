// The media player as component text: the golden texts of a new player and
// of one with every stored property away from its constructor value, byte
// for byte and back, and the setters' effects taken from text.
#include "GoldenText.h"
#include "objects/MediaButtons.h"
#include "objects/MyMediaPlayer.h"
#include "objects/ObjectClasses.h"
#include "platform/Picture.h"
#include "storage/ComponentText.h"

#include "../platform/PictureSamples.h"
#include "FakeSeams.h"

#include <QFile>
#include <QLabel>
#include <QPoint>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace {

using golden::expectGolden;
using golden::fixture;
using golden::readBack;

// Registration runs before each test because the reading test starts from text alone: the class
// name in its first line has to lead to a TMMediaPlayer.
class MediaPlayerText : public ::testing::Test {
protected:
    void SetUp() override { registerObjectClasses(); }
    seams::FakeSeams fakes;
};

TEST_F(MediaPlayerText, NewPlayerWritesTheGoldenText)
{
    // The page is declared first and passed as the player's parent, so it outlives every use of
    // the player in this test.
    QWidget page;
    auto *player = static_cast<TMMediaPlayer *>(NewMMediaPlayer(QPoint(16, 24), &page));
    // The factory is called directly here, so the test sets the object name and CommentName
    // itself. NewObjectTextTest expects the same golden file from CreatePageObject, which means
    // both ways of making a player must agree, and a change to that file touches both tests.
    player->setObjectName(QStringLiteral("MediaPlayer1"));
    player->common.CommentName = QStringLiteral("MediaPlayer1");
    expectGolden(player, "new-mediaplayer.txt");
}

TEST_F(MediaPlayerText, PlayerWithEveryPropertySetWritesTheGoldenText)
{
    TMMediaPlayer player;
    player.setObjectName(QStringLiteral("MediaPlayer4"));
    player.setGeometry(40, 48, 320, 240);
    player.SetCursor(crHandPoint);
    player.SetHint(QStringLiteral("The film"));
    // The values in kept are assigned as plain fields, while caption, colour, font and others go
    // through setters. A property missing from this list would keep its constructor value, and the
    // golden text would no longer show that it is carried.
    player.kept.Tag = 5;
    player.kept.HelpType = 0;
    player.kept.HelpKeyword = QStringLiteral("intro");
    player.kept.HelpContext = 9;
    player.kept.Align = 5;
    player.kept.Anchors = 12;
    player.kept.BiDiMode = 1;
    player.SetCaption(QStringLiteral("Film"));
    player.SetColor(Colors::clNavy);
    player.kept.MaxHeight = 480;
    player.kept.MaxWidth = 640;
    player.kept.MinHeight = 10;
    player.kept.MinWidth = 20;
    player.kept.Ctl3D = false;
    player.kept.ParentCtl3D = false;
    player.kept.DragCursor = -13;
    player.kept.DragKind = 1;
    player.kept.DragMode = 1;
    player.setEnabled(false);
    // Font() is copied into a local value, so the changes reach the player only through SetFont.
    // Parts of the font not named here stay as the constructor left them.
    TFontValue font = player.Font();
    font.Name = QStringLiteral("Arial");
    font.Height = -13;
    font.Style = 1;
    font.Color = Colors::clYellow;
    player.SetFont(font);
    player.SetShowHint(true);
    player.SetTabOrder(2);
    player.SetTabStop(true);
    player.setVisible(false);
    player.SetFileName(QStringLiteral("C:\\cd\\film.avi"));
    player.SetVisibleM(false);
    player.SetVisibleL(false);
    player.SetVisibleTV(true);
    player.SetTrackBarW(200);
    player.SetVeriDede(true);
    player.SetAutoRewind(true);
    // Files set here is the player's own value and differs from FileName above. The Files of the
    // common block, set further down, is a third, separate value.
    player.SetFiles(QStringLiteral("\\film.avi"));
    // This must stay a reference: with a copy, the assignments through c would never reach the
    // player that is written out.
    CommonBlock &c = player.common;
    c.CursorFile = QStringLiteral("\\hand.cur");
    player.SetNotify(true);
    player.SetMode(TMPModes::mpPaused);
    c.Sound = true;
    c.SoundType = QStringLiteral("Sound1");
    c.SoundOut = true;
    c.SoundOutType = QStringLiteral("Sound2");
    c.SoundDown = true;
    c.SoundDownType = QStringLiteral("Sound3");
    c.SoundUp = true;
    c.SoundUpType = QStringLiteral("Sound4");
    c.CaptionBack = QStringLiteral("Back");
    c.CommentText = QStringLiteral("Our film");
    c.CommentViewer = QStringLiteral("Label1");
    // Storing the picture reports success or failure. The test stops here on failure, as the
    // comparison below would otherwise complain about the text instead of the picture.
    ASSERT_TRUE(player.GraphicComment().setStored(StoredPicture{QStringLiteral("TBitmap"), samples::rle8Bitmap()}));
    c.GraphicCommentViewer = QStringLiteral("Image1");
    c.DSound = true;
    c.DDesign = false;
    c.ClickAction = QStringLiteral("Full Screen");
    c.Files = QStringLiteral("MediaPlayer4");
    c.Parameter = QStringLiteral("-q");
    c.StartDirectory = QStringLiteral("\\films");
    c.Close = true;
    c.CommentName = QStringLiteral("Film");
    player.SetMPlaying(true);
    player.SetBorder(false);
    expectGolden(&player, "full-mediaplayer.txt");
}

// Read from text, the switches have their effects on the parts.
TEST_F(MediaPlayerText, StoredSwitchesTakeEffectWhenRead)
{
    auto back = readBack("object MediaPlayer2: TMMediaPlayer\r\n"
                         "  Width = 200\r\n"
                         "  Height = 100\r\n"
                         "  VisibleM = False\r\n"
                         "  VisibleTV = True\r\n"
                         "  TrackBarW = 80\r\n"
                         "  Files = '\\music\\song.mp3'\r\n"
                         "  Border = False\r\n"
                         "end\r\n");
    // The returned holder owns the player, so this pointer is good only while back lives. The cast
    // gives null if the text produced another class.
    auto *player = qobject_cast<TMMediaPlayer *>(back.get());
    ASSERT_NE(player, nullptr);
    // The player is never shown, so isVisible() would be false for every part. isVisibleTo asks
    // whether the bar would appear if the player did.
    EXPECT_FALSE(player->ControlBar->isVisibleTo(player));
    // With the bar switched off and no border, the display takes the full 200 x 100 of the player.
    EXPECT_EQ(player->DisplayPanel->geometry(), QRect(0, 0, 200, 100));
    EXPECT_FALSE(player->TrackBar->isHidden()); // on the hidden bar
    EXPECT_EQ(player->TrackBar->width(), 80);
    EXPECT_EQ(player->CaptionLabel->text(), QStringLiteral("\\music\\song.mp3"));
    EXPECT_EQ(player->BevelOuter(), TBevelCut::bvNone);
    // The parts are the player's own, never stored objects.
    EXPECT_EQ(ComponentToText(player).count("object "), 1);
}

} // namespace
