// The text editor opened by the "..." of a text row, modal under a window
// manager (tests/designer/with-window-manager.sh), with every key and click
// made by the X server: the author types into its text at once, and Enter
// starts a new line there instead of closing the editor.
#include "designer/dialogs/TextForm.h"
#include "objects/PageObject.h"

#include "FramedDesignerFixture.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

// Xlib names its mouse buttons Button1 and so on, as the editor names its
// "OK".
#undef Button1

namespace {

class TextEditorUnderWindowManager : public FramedDesignerFixture {
protected:
    QString comment() const { return asPageObject(object("Label1"))->common.CommentText; }

    // What the author met in the editor.
    struct Seen {
        bool shown = false;
        QString focus;           // the widget with the focus
        bool openAfterReturn = false;
        QString text;            // the memo's text after the typing
        int result = -1;         // how the editor closed
    };

    // Clicks the "..." of Label1's comment and, in the editor, presses
    // `first` (a key symbol, 0 for none), types `typed`, presses Return,
    // types "cd" and clicks "OK" with the mouse.
    Seen editComment(unsigned long first, const QString &typed)
    {
        Seen seen;
        fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
            auto *text = qobject_cast<TTextForm *>(dialog);
            if (!text)
                return 0;
            // Nothing can hang on the editor: it is cancelled if the script
            // cannot close it.
            QTimer watchdog;
            watchdog.setSingleShot(true);
            QObject::connect(&watchdog, &QTimer::timeout, text, &QDialog::reject);
            watchdog.start(60000);
            QTimer::singleShot(0, text, [&, text] {
                if (!QTest::qWaitForWindowActive(text, 10000))
                    return;
                seen.shown = true;
                QTest::qWait(100);
                QWidget *focus = QApplication::focusWidget();
                auto *button = qobject_cast<QPushButton *>(focus);
                seen.focus = button  ? QStringLiteral("the button ") + button->text()
                             : focus ? focus->objectName()
                                     : QStringLiteral("nothing");
                if (first)
                    input.key(first);
                input.type(typed);
                input.key(0xff0d /* Return */);
                seen.openAfterReturn = text->isVisible();
                if (!seen.openAfterReturn)
                    return;
                input.type(QStringLiteral("cd"));
                seen.text = text->Memo1->toPlainText();
                QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
                text->grab().save(QDir(QStringLiteral(MENULOOM_SHOT_DIR))
                                      .filePath(QStringLiteral("text-editor-typed-%1.png").arg(++openings)));
                input.click(text->Button1, text->Button1->rect().center());
            });
            seen.result = text->exec();
            watchdog.stop();
            return seen.result;
        };
        clickCell(QStringLiteral("CommentText"));
        if (HasFatalFailure())
            return seen;
        QToolButton *dots = grid()->cellButton();
        EXPECT_TRUE(dots && dots->isVisible());
        if (dots)
            input.click(dots, dots->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen.result != -1; }, 30000));
        fakes.dialogs.script = nullptr;
        return seen;
    }

    int openings = 0;
};

TEST_F(TextEditorUnderWindowManager, TheAuthorTypesIntoTheTextAtOnceAndEnterStartsANewLine)
{
    input.click(frame("Label1"), QPoint(5, 5));
    ASSERT_EQ(comment(), QString());

    // The first opening, on an empty comment.
    Seen seen = editComment(0, QStringLiteral("ab"));
    ASSERT_TRUE(seen.shown) << "the editor never became the active window";
    EXPECT_EQ(seen.focus.toStdString(), "Memo1");
    EXPECT_TRUE(seen.openAfterReturn) << "Enter closed the editor";
    EXPECT_EQ(seen.text.toStdString(), "ab\ncd");
    EXPECT_EQ(seen.result, int(QDialog::Accepted));
    EXPECT_EQ(comment().toStdString(), "ab\r\ncd\r\n");

    // The editor opened again, after its "OK" was clicked: the focus is in
    // the text once more, at its start, and Enter at once is a new line.
    seen = editComment(0xff0d /* Return */, QStringLiteral("x"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.focus.toStdString(), "Memo1");
    EXPECT_TRUE(seen.openAfterReturn) << "Enter closed the editor";
    EXPECT_EQ(seen.text.toStdString(), "\nx\ncdab\ncd");
    EXPECT_EQ(comment().toStdString(), "\r\nx\r\ncdab\r\ncd\r\n");
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

} // namespace
