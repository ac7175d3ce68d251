// The image editor as a real X server shows it: the picture's kind and
// size stand inside the frame around the working area, whole, and the
// frame's line runs clear of them.
#include "designer/dialogs/ImageEditorForm.h"
#include "platform/Picture.h"

#include "DesignerFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>

namespace {

class ImageEditorOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(files.isValid());
        QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    }
    // A picture file of that kind and size.
    QString picture(const char *format, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(qRgb(0x30, 0x80, 0xC0));
        const QString path =
            QDir(files.path()).filePath(QStringLiteral("p%1x%2.%3").arg(w).arg(h).arg(QString::fromLatin1(format)));
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    QTemporaryDir files;
};

TEST_F(ImageEditorOnScreen, TheKindAndSizeStandWholeInsideTheFrame)
{
    const struct {
        const char *format;
        int w, h;
        const char *label;
    } cases[] = {
        {"png", 160, 120, "[TPNGObject] 160x120"},
        {"bmp", 32, 32, "[TBitmap] 32x32"},
        {"jpg", 1600, 1200, "[TJPEGImage] 1600x1200"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TPictureValue shown;
        QString error;
        ASSERT_TRUE(shown.loadFromFile(picture(c.format, c.w, c.h), &error)) << error.toStdString();
        TImageEditorForm editor;
        QImage screen;
        fakes.dialogs.script = [&](QWidget *, const QString &) {
            editor.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
            QTest::qWait(50);
            const QPoint at = editor.mapToGlobal(QPoint(0, 0));
            screen = editor.screen()->grabWindow(0, at.x(), at.y(), editor.width(), editor.height()).toImage();
            screen.save(QDir(QStringLiteral(MENULOOM_SHOT_DIR))
                            .filePath(QStringLiteral("image-editor-%1.png").arg(QString::fromLatin1(c.format))));
            editor.hide();
            return 0;
        };
        editor.EditPicture(&shown, 1);
        ASSERT_FALSE(screen.isNull());
        ASSERT_EQ(editor.Label1->text().toStdString(), c.label);
        // The text's pixels (the label's text colour) in the label's rows:
        // some lie inside the frame, none on its line or beyond it.
        const QRgb ink = editor.Label1->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF;
        const QRect frame = editor.Bevel1->geometry();
        const QRect label = editor.Label1->geometry();
        const int inner = frame.right() - editor.Bevel1->frameWidth();
        int inside = 0, outside = 0;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = editor.Button3->geometry().right() + 1; x < screen.width(); ++x)
                if ((screen.pixel(x, y) & 0xFFFFFF) == ink)
                    ++(x <= inner ? inside : outside);
        EXPECT_GT(inside, 10);
        EXPECT_EQ(outside, 0);
        // And the text fits its label: nothing of it is cut.
        const QFontMetrics fm(editor.Label1->font());
        const QRect needed = fm.boundingRect(label.adjusted(0, 0, 0, 1000), Qt::TextWordWrap, editor.Label1->text());
        EXPECT_LE(needed.width(), label.width());
        EXPECT_LE(needed.height(), label.height());
        EXPECT_TRUE(frame.contains(label));
    }
}

} // namespace
