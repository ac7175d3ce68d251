// The inspector's "..." dispatch: (row, target kind) → editor, the writes
// into the object or the page, and the row's text afterwards. Real objects
// and editors; the dialogs are answered by scripts, the workspace is a fake.
#include "designer/dialogs/ColorForm.h"
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/dialogs/FolderTree.h"
#include "designer/dialogs/ImageEditorForm.h"
#include "designer/dialogs/RichTextBoxForm.h"
#include "designer/dialogs/TextForm.h"
#include "designer/dialogs/ValueEditors.h"
#include "inspector/Inspector.h"
#include "inspector/ObjectRows.h"
#include "objects/ImageBase.h"
#include "objects/MyBevel.h"
#include "objects/MyHtml.h"
#include "objects/MyLabel.h"
#include "objects/MyMediaPlayer.h"
#include "objects/MyMemo.h"
#include "objects/MyRichTextBox.h"
#include "objects/ObjectClasses.h"
#include "platform/Picture.h"
#include "platform/Rtf.h"
#include "storage/PropertyTable.h"
#include "storage/TextBytes.h"
#include "storage/ValueText.h"

#include "../inspector/InspectorTestSupport.h"
#include "FakeSeams.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the workspace but hands out a real edit form as the page surface, so editor writes
// to the page land in real widgets. The pointer is borrowed: it is null until SetUp sets it, and
// the fixture's unique_ptr owns the form.
class PageWorkspace : public FakeWorkspace {
public:
    TEditForm *window = nullptr;
    int backgroundRepaints = 0, reshapes = 0;
    PageSurface *pageSurface() override { return window; }
    void repaintPageBackground() override { ++backgroundRepaints; }
    void refreshPageWindow(const QString *) override { ++reshapes; }
};

// Reads a property back as its stored text. A failed read is reported with the property's name but
// does not end the test, so the comparison that follows still runs on whatever the string holds.
QString text(const QObject *o, const char *name)
{
    QString t;
    EXPECT_TRUE(readPropertyText(o, name, &t)) << name;
    return t;
}

// Wires real editors and a real inspector to the fake workspace. A test selects an object, scripts
// the dialog's answer, presses a grid row, then compares the object's property, the row's text and
// what the fakes recorded. The scripts have to be set before the press, because the dialog is
// answered from inside the button handler.
class ValueEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerObjectClasses();
        resetDesigner();
        ASSERT_TRUE(dir.isValid());
        // The project folder is a subfolder of the temporary directory, which leaves room beside
        // it for files outside the project. The media player test needs such a file to get a copy
        // made.
        root = QDir(dir.path()).filePath(QStringLiteral("cd"));
        QDir().mkpath(root);
        // Paths the editors store are relative to this folder: a file at web/a.htm below it comes
        // back as "\web\a.htm".
        designer().settings.DefaultPath = root;
        window = std::make_unique<TEditForm>();
        ws.window = window.get();
        ws.pageWidget = window.get();
        ws.page.TabName = QStringLiteral("MainPage");
        inspector = std::make_unique<TInspector>(&ws, &state);
        editors = std::make_unique<TValueEditors>(&ws, inspector.get());
        // Records the calls as text: the picture's class name, or "none" for a null pointer. An
        // empty list therefore means the CD icon was not touched, which differs from its having
        // been cleared.
        editors->setCdIcon = [this](const TPictureValue *p) { cdIcon << (p ? p->graphicClass() : QStringLiteral("none")); };
    }
    void TearDown() override
    {
        // Taken down in reverse order of construction: the editors were given a pointer to the
        // inspector, and both were given the workspace, which still points at the window. The
        // frames are deleted by hand; the selected objects were created with the window as parent
        // and go with it.
        editors.reset();
        inspector.reset();
        qDeleteAll(ws.frames);
        ws.frames.clear();
        window.reset();
        resetDesigner();
    }
    // The object the grid shows, selected in its frame.
    template <class T> T *select(const char *className, bool locked = false)
    {
        auto *o = new T(window.get());
        auto *f = new FakeFrame;
        f->control = o;
        f->className = QString::fromLatin1(className);
        f->selected = true;
        f->locked = locked;
        // The newest frame is last, so right after a select the tests reach it as
        // ws.frames.last().
        ws.frames << f;
        return o;
    }
    // Fills the grid with `keys` (their values as given) and presses "..."
    // on grid row `row`.
    void press(const QList<std::pair<QString, QString>> &rows, int row)
    {
        ValueListEditor *grid = inspector->ValueEdit;
        grid->clearRows();
        for (const auto &[k, v] : rows)
            grid->insertRow(k, v);
        // The handler takes its row from this shared state, not from the grid's current row, so it
        // has to be set before the call.
        state.InspectorRow = row;
        editors->ValueEditEditButtonClick();
    }
    QString rowText(int row) const { return inspector->ValueEdit->value(row); }
    // The colour editor answers OK with `color`.
    void answerColor(TColor color)
    {
        // The colour is captured by value because the script runs later, after this function has
        // returned. The script stays installed until another replaces it.
        fakes.dialogs.script = [color](QWidget *d, const QString &name) {
            auto *f = qobject_cast<TColorForm *>(d);
            EXPECT_EQ(name, QStringLiteral("ColorForm"));
            // With a different dialog the cast gives null; the script then answers 0 instead of
            // clicking a button that is not there.
            if (!f)
                return 0;
            f->SelectColor(color);
            QTest::mouseClick(f->Button2, Qt::LeftButton);
            return 1;
        };
    }

    // Declared first, so it is built before the workspace, inspector and editors and destroyed
    // after them.
    seams::FakeSeams fakes;
    QTemporaryDir dir;
    QString root;
    PageWorkspace ws;
    InspectorState state;
    std::unique_ptr<TEditForm> window;
    std::unique_ptr<TInspector> inspector;
    std::unique_ptr<TValueEditors> editors;
    QStringList cdIcon;
};

TEST_F(ValueEditors, BevelColoursGoToTheirOwnProperties)
{
    auto *bevel = select<TMBevel>("TMBevel");
    struct Case {
        const char *key;
        const char *property;
        TColor color;
    };
    // The row's key and the property behind it have different names, and the three colours differ,
    // so a value written to the wrong property shows up in the comparison.
    const Case cases[] = {
        {"FillColor", "StartColor", 0x0000FF},
        {"GradualColor", "EndColor", 0x00FF00},
        {"BorderColor", "Pen.Color", 0x123456},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        answerColor(c.color);
        // The colour row stands second, behind "Name", so the key has to be read from the pressed
        // row and not from the first one.
        press({{"Name", "Bevel1"}, {QString::fromLatin1(c.key), "clBlack"}}, 2);
        EXPECT_EQ(text(bevel, c.property), ColorToString(c.color));
        EXPECT_EQ(rowText(2), ColorToString(c.color));
    }
    // After the third round the first two properties still hold their own colours, 0x0000FF and
    // 0x00FF00, so no later write spilled into an earlier one.
    EXPECT_NE(text(bevel, "StartColor"), text(bevel, "EndColor"));
}

TEST_F(ValueEditors, TheRowsColourPresetsTheEditorAndCancelChangesNothing)
{
    auto *label = select<TMLabel>("TMLabel");
    const QString before = text(label, "FontOutColor");
    fakes.dialogs.script = [](QWidget *d, const QString &) {
        auto *f = qobject_cast<TColorForm *>(d);
        // The preset is compared with the text in the row, "clRed", which is what press put there
        // and not something read from the label.
        EXPECT_EQ(f->newColor(), Colors::clRed);
        QTest::mouseClick(f->Button3, Qt::LeftButton);
        return 0;
    };
    press({{"FontBackColor", "clRed"}}, 1);
    EXPECT_EQ(text(label, "FontOutColor"), before);
    EXPECT_EQ(rowText(1), QStringLiteral("clRed"));
    // OK writes FontOutColor and the label's own Color.
    answerColor(0x00FFFF);
    press({{"FontBackColor", "clRed"}}, 1);
    // The low byte is red and the next one green, so 0x00FFFF is full red plus full green and is
    // stored under its name, clYellow.
    EXPECT_EQ(text(label, "FontOutColor"), QStringLiteral("clYellow"));
    EXPECT_EQ(text(label, "Color"), QStringLiteral("clYellow"));
}

TEST_F(ValueEditors, AKindTheRowDoesNotListAndALockedObjectOpenNothing)
{
    select<TMLabel>("TMLabel");
    press({{"FillColor", "clBlack"}}, 1); // a bevel row on a label
    press({{"NoSuchRow", ""}}, 1);
    // A key that does not fit the selected kind and a key that no kind knows are both ignored
    // silently: neither a dialog nor a message box appears. The locked object below does get a
    // message.
    EXPECT_TRUE(fakes.dialogs.ran.isEmpty());
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    ws.frames.last()->locked = true;
    press({{"Font", "Arial"}}, 1);
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("The object is Locked, that can not change any property."));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Information"));
    // The font dialog is one of the common dialogs, which are logged apart from the designer's own
    // forms. An empty log here shows that the lock is tested before the dialog opens.
    EXPECT_TRUE(fakes.common.calls.isEmpty());
    EXPECT_EQ(rowText(1), QStringLiteral("Arial"));
}

TEST_F(ValueEditors, FontRowsCopyTheirFontsAndOnlyFontRewritesTheRow)
{
    auto *label = select<TMLabel>("TMLabel");
    TFontValue own;
    own.Name = QStringLiteral("Arial");
    // Gives the label a known face, because the cancelled press below is expected to bring "Arial"
    // back into the row in place of "typed".
    label->SetFont(own);
    label->SetCaption(QStringLiteral("Some caption"));
    ASSERT_TRUE(writePropertyText(label, "AutoSize", QStringLiteral("True")));
    // Fits the label to its caption in the starting font, so the later width comparison measures
    // growth caused by the font edit alone.
    adjustLabelBounds(label);
    const QRect small = label->geometry();
    // Cancelled: "Font" shows the object's face, "HotFont" keeps its text.
    press({{"Font", "typed"}, {"HotFont", "hot"}}, 1);
    EXPECT_EQ(rowText(1), QStringLiteral("Arial"));
    // Moves to the second row without refilling the grid, since another press would overwrite the
    // text the first edit left in row 1.
    state.InspectorRow = 2;
    editors->ValueEditEditButtonClick();
    EXPECT_EQ(rowText(2), QStringLiteral("hot"));

    TFontValue chosen;
    chosen.Name = QStringLiteral("Impact");
    chosen.Color = Colors::clRed;
    chosen.setSize(20);
    // Two answers are queued, one for the "Font" press and one for the "HotFont" press. The two
    // presses above ran with an empty queue and so counted as cancelled.
    fakes.common.fonts = {chosen, chosen};
    state.InspectorRow = 1;
    editors->ValueEditEditButtonClick();
    EXPECT_EQ(rowText(1), QStringLiteral("Impact"));
    // The auto-sized label grew with its font, and its frame followed.
    EXPECT_EQ(ws.frames.last()->bounds, label->geometry());
    EXPECT_GT(label->width(), small.width());
    EXPECT_EQ(label->Font(), chosen);
    EXPECT_EQ(label->FontOut(), chosen);
    // "Font" writes Font and FontOut but leaves FontIn alone; FontIn takes the chosen font only
    // when "HotFont" is pressed.
    EXPECT_NE(label->FontIn(), chosen);
    state.InspectorRow = 2;
    editors->ValueEditEditButtonClick();
    EXPECT_EQ(label->FontIn(), chosen);
    EXPECT_EQ(rowText(2), QStringLiteral("hot"));
    // The log holds the face each dialog opened with. The fourth entry is still Arial although
    // Font is Impact by then, so "HotFont" starts from its own font and not from the one just
    // chosen.
    EXPECT_EQ(fakes.common.calls, (QStringList{"font Arial", "font Arial", "font Arial", "font Arial"}));
}

TEST_F(ValueEditors, TextRowsGiveNoneOrTextAndCommentsKeepTheirLineBreaks)
{
    auto *memo = select<TMMemo>("TMMemo");
    struct Case {
        const char *key;
        const char *typed;
        const char *row;
        const char *stored; // TextBack for "Text", CommentText for "CommentText"
    };
    // Stored text ends each line with CR LF, the last one included: typing a, Return, b gives
    // "a\r\nb\r\n". A lone Return is one empty line, "\r\n", and counts as text, so the row says
    // "[Text]" and not "[None]".
    const Case cases[] = {
        {"Text", "", "[None]", ""},
        {"Text", "\n", "[Text]", "\r\n"},
        {"CommentText", "", "[None]", ""},
        {"CommentText", "\n", "[Text]", "\r\n"},
        {"CommentText", "a\nb", "[Text]", "a\r\nb\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        fakes.dialogs.script = [&c](QWidget *d, const QString &) {
            auto *f = qobject_cast<TTextForm *>(d);
            // Empties the memo before typing. The last case needs this, because the comment still
            // holds the line break stored by the case before it.
            QTest::mouseClick(f->Button3, Qt::LeftButton);
            for (char ch : QByteArray(c.typed))
                ch == '\n' ? QTest::keyClick(f->Memo1, Qt::Key_Return) : QTest::keyClicks(f->Memo1, QString(QChar(ch)));
            QTest::mouseClick(f->Button1, Qt::LeftButton);
            return 1;
        };
        // The row starts as "[Text]", so a "[None]" afterwards must have been written by the edit.
        press({{QString::fromLatin1(c.key), "[Text]"}}, 1);
        EXPECT_EQ(rowText(1), QString::fromLatin1(c.row));
        EXPECT_EQ(text(memo, QByteArray(c.key) == "Text" ? "TextBack" : "CommentText"), QString::fromLatin1(c.stored));
    }
    // The memo's lines took the last "Text" edit: one empty line.
    EXPECT_EQ(memo->Lines(), QStringList{QString()});
}

TEST_F(ValueEditors, RichTextOkStoresTheEditorsRtfAndLeavesTheRow)
{
    auto *box = select<TMRichTextBox>("TMRichTextBox");
    box->SetDataString(QStringLiteral("{\\rtf1\\ansi old\\par}"));
    // Filled inside the script, because the form's result is wanted after press has returned and
    // the dialog has closed.
    QByteArray edited;
    fakes.dialogs.script = [&](QWidget *d, const QString &name) {
        EXPECT_EQ(name, QStringLiteral("RichTextBoxForm"));
        auto *f = qobject_cast<TRichTextBoxForm *>(d);
        EXPECT_EQ(f->Editor->toPlainText(), QStringLiteral("old"));
        // Without moving the cursor the new words would be typed at its starting position and not
        // behind "old".
        f->Editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(f->Editor, QStringLiteral(" and new"));
        QTest::mouseClick(f->Button1, Qt::LeftButton);
        edited = f->EditedLines;
        return 1;
    };
    press({{"Text", "[RichText]"}}, 1);
    EXPECT_EQ(rowText(1), QStringLiteral("[RichText]"));
    // The stored data is a string while the editor's result is bytes; encoding the string as
    // Windows-1252 makes the two comparable byte for byte.
    EXPECT_EQ(encode1252(box->DataString()), edited);
    EXPECT_EQ(rtfToPlainText(edited), QStringLiteral("old and new"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("old and new"));
}

TEST_F(ValueEditors, ClearingThePageIconOfTheMainPageClearsTheCdIcon)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // The picture goes through a real PNG file, because its class name, "TPNGObject", comes from
    // loading it and the file dialog further down needs a path to return.
    const QString file = QDir(dir.path()).filePath(QStringLiteral("icon.png"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    TPictureValue icon;
    ASSERT_TRUE(icon.loadFromFile(file));
    // Button3 clears the picture and Button4 accepts the dialog; in the last part of this test
    // Button1 loads the file that the fake file dialog returns.
    auto clearAndOk = [](QWidget *d, const QString &name) {
        auto *form = qobject_cast<TImageEditorForm *>(d);
        EXPECT_EQ(name, QStringLiteral("ImageEditorForm"));
        EXPECT_EQ(form->OpenFilter, QStringLiteral("All (*.ico)|*.ico"));
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        QTest::mouseClick(form->Button4, Qt::LeftButton);
        return 1;
    };
    // Both pages lose their icon and show "[Default]", but the CD icon follows the main page
    // alone: one "none" call for MainPage and no call for Sub1.
    for (const char *tab : {"MainPage", "Sub1"}) {
        SCOPED_TRACE(tab);
        ws.page.TabName = QString::fromLatin1(tab);
        window->PageIconImage->SetPicture(icon);
        // Starts the record afresh, so that setting up the icon or the previous round cannot add
        // to the calls compared below.
        cdIcon.clear();
        fakes.dialogs.script = clearAndOk;
        press({{"PageIcon", "[TPNGObject]"}}, 1);
        EXPECT_TRUE(window->PageIconImage->Picture().isEmpty());
        EXPECT_EQ(rowText(1), QStringLiteral("[Default]"));
        EXPECT_EQ(cdIcon, ws.page.TabName == QLatin1String("MainPage") ? QStringList{"none"} : QStringList{});
    }
    // Accepted with a picture, the main page's icon becomes the CD icon too.
    ws.page.TabName = QStringLiteral("MainPage");
    fakes.common.files = {file};
    fakes.dialogs.script = [](QWidget *d, const QString &) {
        auto *form = qobject_cast<TImageEditorForm *>(d);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTest::mouseClick(form->Button4, Qt::LeftButton);
        return 1;
    };
    cdIcon.clear();
    press({{"PageIcon", "[Default]"}}, 1);
    EXPECT_EQ(rowText(1), QStringLiteral("[TPNGObject]"));
    EXPECT_EQ(window->PageIconImage->Picture().graphicClass(), QStringLiteral("TPNGObject"));
    EXPECT_EQ(cdIcon, QStringList{"TPNGObject"});
}

TEST_F(ValueEditors, FileRowsByGridRowAndByKind)
{
    const QString inside = QDir(root).filePath(QStringLiteral("web/a.htm"));
    QDir().mkpath(QFileInfo(inside).absolutePath());
    // Opening for writing creates an empty file, and the temporary QFile closes it again at the
    // end of the statement.
    QFile(inside).open(QIODevice::WriteOnly);
    auto *html = select<TMPHtml>("TMPHtml");
    // The browser's "File" is its third row.
    fakes.common.files = {inside};
    press({{"Name", "x"}, {"Browser Style", "File"}, {"File", ""}}, 3);
    // The file already lies below the project folder, so it is stored by its relative path with
    // backslashes, and no folder dialog is scripted for it.
    EXPECT_EQ(rowText(3), QStringLiteral("\\web\\a.htm"));
    EXPECT_EQ(text(html, "Files"), QStringLiteral("\\web\\a.htm"));
    // Just the end of the log entry is compared, which is the filter in brackets; the part before
    // it names the dialog and its starting folder.
    EXPECT_TRUE(fakes.common.calls.last().endsWith(
        QStringLiteral("[All files (*.*)|*.*|Web Html files (*.html)|*.html|Web Htm files (*.htm)|*.Htm|"
                       "Flash files (*.swf)|*.swf]")));
    // Grid row 5 is neither "File" row.
    fakes.common.calls.clear();
    press({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"File", ""}}, 5);
    EXPECT_TRUE(fakes.common.calls.isEmpty());
    // An action row's "File" (row 6 or later) only takes the row's text,
    // on any kind, without a filter.
    fakes.common.files = {inside};
    // The browser object is still selected, yet its Files property plays no part here. The empty
    // brackets in the log below show that no filter was passed.
    press({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}, {"File", ""}}, 6);
    EXPECT_EQ(rowText(6), QStringLiteral("\\web\\a.htm"));
    EXPECT_EQ(fakes.common.calls.last(), QStringLiteral("file %1 []").arg(root));
}

TEST_F(ValueEditors, TheMediaPlayerKeepsThePathAsChosenAndThePageItsCursor)
{
    // Inside the temporary directory but beside the project folder, so the file has to be copied
    // in before it can have a relative path.
    const QString outside = QDir(dir.path()).filePath(QStringLiteral("music/song.wav"));
    QDir().mkpath(QFileInfo(outside).absolutePath());
    QFile w(outside);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write("RIFF");
    w.close();
    auto *player = select<TMMediaPlayer>("TMMediaPlayer");
    // The test owns the form and lends it to the editors. It is asked for twice, by the media file
    // and by the "Folder" row, so it must outlive both presses.
    auto folders = std::make_unique<TCopyFileForm>();
    editors->folderDialog = [&folders] { return folders.get(); };
    fakes.common.files = {outside};
    fakes.dialogs.script = [&](QWidget *d, const QString &) {
        auto *form = qobject_cast<TCopyFileForm *>(d);
        EXPECT_TRUE(form && form->MyShellTreeView1->selectPath(root));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        return 1;
    };
    press({{"FileName", ""}}, 1);
    EXPECT_EQ(rowText(1), QStringLiteral("\\song.wav"));
    EXPECT_EQ(text(player, "Files"), QStringLiteral("\\song.wav"));
    // Two properties are written: Files gets the path of the copy, relative to the project, while
    // FileName keeps the full path that was chosen.
    EXPECT_EQ(text(player, "FileName"), outside);
    EXPECT_TRUE(QFile::exists(QDir(root).filePath(QStringLiteral("song.wav"))));

    // The page's "Cursor" row sets the page's cursor file.
    qDeleteAll(ws.frames);
    ws.frames.clear();
    const QString cursor = QDir(root).filePath(QStringLiteral("hand.cur"));
    QFile(cursor).open(QIODevice::WriteOnly);
    fakes.common.files = {cursor};
    press({{"Cursor", ""}}, 1);
    EXPECT_EQ(ws.page.CursorFile, QStringLiteral("\\hand.cur"));
    EXPECT_EQ(rowText(1), QStringLiteral("\\hand.cur"));
    // A folder row on the root is "\".
    fakes.dialogs.script = [&](QWidget *d, const QString &) {
        auto *form = qobject_cast<TCopyFileForm *>(d);
        EXPECT_TRUE(form && form->MyShellTreeView1->selectPath(root));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        return 1;
    };
    // Row 6 belongs to the action rows. The chosen folder is the project folder itself, so nothing
    // remains of the path but the leading backslash, and "\old" is replaced.
    press({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}, {"Folder", "\\old"}}, 6);
    EXPECT_EQ(rowText(6), QStringLiteral("\\"));
}

TEST_F(ValueEditors, TheGridsButtonOnTheBevelsOwnRowsReachesTheEditors)
{
    inspector->rows.objectRows = objectRowTables(&ws);
    auto *bevel = select<TMBevel>("TMBevel");
    // Fills the grid from the real row tables, so the row numbers are looked up by key below and
    // not assumed.
    inspector->ShowObjectProperties(ws.frames.last());
    ValueListEditor *grid = inspector->ValueEdit;
    // Connects the grid's button to the editors by hand; the fixture does not do so, since press
    // calls the handler itself.
    grid->onEditButtonClick = [this] { editors->ValueEditEditButtonClick(); };
    grid->resize(300, 800);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
    auto rowOf = [grid](const QString &key) {
        for (int r = 1; r <= grid->propertyCount(); ++r)
            if (grid->key(r) == key)
                return r;
        return -1;
    };
    for (auto [key, property, color] : {std::tuple{"FillColor", "StartColor", TColor(0x0000FF)},
                                       std::tuple{"GradualColor", "EndColor", TColor(0x00FF00)}}) {
        SCOPED_TRACE(key);
        const int row = rowOf(QString::fromLatin1(key));
        ASSERT_GT(row, 0);
        grid->setCurrentRow(row);
        // Here the inspector itself has to carry the grid's selection into the shared state. The
        // other tests set that field directly.
        EXPECT_EQ(state.InspectorRow, row);
        answerColor(color);
        QTest::mouseClick(grid->cellButton(), Qt::LeftButton);
        EXPECT_EQ(text(bevel, property), ColorToString(color));
        EXPECT_EQ(grid->value(row), ColorToString(color));
    }
    grid->hide();
}

} // namespace
