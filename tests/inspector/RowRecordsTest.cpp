// The row records as the one door of a row: every record of a key looks
// the same, every "..." row has an editor, and the grid's button runs the
// editor of the row it stands on with the dialogs of a host of our own.
#include "ObjectRowsTestSupport.h"

#include "inspector/CellDrawing.h"
#include "inspector/ObjectRows.h"
#include "inspector/RowEditors.h"
#include "objects/MyHtml.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "objects/ObjectFactory.h"
#include "objects/ObjectKinds.h"
#include "storage/PropertyTable.h"
#include "storage/ValueText.h"

#include <map>

namespace {

// Dialogs that answer from the test and note what was asked.
class ScriptedHost : public RowEditorHost {
public:
    // The requests in the order they came, one text for each colour, font, picture and file
    // request. A test compares this list to learn which dialog was opened and with which present
    // value.
    QStringList asked;
    // The answer chooseColor will give. A test has to set it before it presses the button, because
    // the dialog call answers at once.
    TColor color = 0;
    ChosenFile file;
    QWidget *dialogParent() const override { return nullptr; }
    QString cdRoot() const override { return QStringLiteral("/cd"); }
    bool chooseColor(TColor current, TColor *chosen) override
    {
        asked << QStringLiteral("color ") + ColorToString(current);
        *chosen = color;
        // True stands for a dialog closed with a choice, so the row goes on and writes the colour.
        // The font and picture dialogs below return false and leave their result untouched, as a
        // cancelled dialog would.
        return true;
    }
    bool chooseFont(const TFontValue &current, TFontValue *) override
    {
        asked << QStringLiteral("font ") + current.Name;
        return false;
    }
    bool choosePicture(const TPictureValue *, int mode, TPictureValue *) override
    {
        asked << QStringLiteral("picture %1").arg(mode);
        return false;
    }
    bool editLines(const QStringList &, int, QStringList *) override { return false; }
    bool editText(const QString &, QString *) override { return false; }
    bool editRichText(TMyRichTextBox *, QByteArray *) override { return false; }
    bool chooseCdFile(const QString &filter, const QString &current, ChosenFile *choice) override
    {
        // The filter stands in brackets so that an empty one can be seen in the note. Both texts
        // go through one arg() call, which fills the two places in a single pass, so a percent
        // sign in the filter is not taken for a place.
        asked << QStringLiteral("file [%1] %2").arg(filter, current);
        *choice = file;
        return true;
    }
    bool chooseCdFolder(QString *) override { return false; }
    void setDiscIcon(const TPictureValue *) override {}
};

TEST(RowRecords, EveryRecordOfAKeyLooksTheSame)
{
    registerObjectClasses();
    struct Seen {
        QString where;
        CellLook look;
        bool numeric;
    };
    // The first record met for each key, with the kind it came from. Later records of the same key
    // are compared with this one, not with each other.
    std::map<QString, Seen> first;
    const QHash<QString, RowList> records = rowRecordsByKind();
    // These three are asserted first because the loop below would pass without a single check if
    // the table were empty.
    ASSERT_TRUE(records.contains(QStringLiteral("page")));
    ASSERT_TRUE(records.contains(QStringLiteral("action")));
    ASSERT_TRUE(records.contains(QStringLiteral("TMLabel")));
    for (auto it = records.begin(); it != records.end(); ++it) {
        for (const RowSpec &spec : it.value()) {
            // try_emplace leaves an existing entry as it is, so fresh is true only for the first
            // record of a key. The order of a QHash is not fixed, so which kind comes first can
            // differ from run to run.
            const auto [at, fresh] = first.try_emplace(spec.key, Seen{it.key(), spec.look, spec.numeric});
            if (fresh)
                continue;
            const CellLook &a = at->second.look;
            const CellLook &b = spec.look;
            // Both kinds are named in the message because either of the two records may be the one
            // that is off.
            const std::string what = spec.key.toStdString() + " of " + it.key().toStdString() + " and " +
                                     at->second.where.toStdString();
            EXPECT_EQ(a.icon, b.icon) << what;
            EXPECT_EQ(a.swatch, b.swatch) << what;
            // Only whether greyed is set is compared, not what it holds. The preview fonts are not
            // compared at all, as they may differ from kind to kind.
            EXPECT_EQ(bool(a.greyed), bool(b.greyed)) << what;
            EXPECT_EQ(a.defaultWhenBlank, b.defaultWhenBlank) << what;
            EXPECT_EQ(at->second.numeric, spec.numeric) << what;
        }
    }
}

TEST(RowRecords, TheNumericRowsAreTheRecordsTypedAsNumbers)
{
    registerObjectClasses();
    QStringList numeric;
    for (const char *key : {"Left", "Top", "Width", "Height", "Margin", "Spacing", "TextX", "TextY", "Step(%)",
                            "Interval(ms)", "Delay", "Shadow OffsetX", "Shadow OffsetY", "Shadow Alpha(%)",
                            "FadeInDelay(ms)", "FadeInStep(%)", "FadeOutDelay(ms)", "FadeOutStep(%)"})
        EXPECT_TRUE(TInspector::isNumericRow(QString::fromLatin1(key))) << key;
    // The whole key decides: "Shadow OffsetX" is numeric while "Hot_Shadow OffsetX" is not.
    // TabOrder holds a number but is not in the numeric group, so a letter reaches it and the row
    // itself puts the old value back.
    for (const char *key : {"Border", "TabOrder", "Hot_Shadow OffsetX", "Shadow Blur(%)", "Staytime(s)", "Caption"})
        EXPECT_FALSE(TInspector::isNumericRow(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(TInspector::isOneCharacterRow(QStringLiteral("PasswordChar")));
    EXPECT_FALSE(TInspector::isOneCharacterRow(QStringLiteral("Caption")));
}

TEST(RowRecords, EveryRowWrittenOnlyByItsEditorHasOne)
{
    registerObjectClasses();
    const QHash<QString, RowList> records = rowRecordsByKind();
    for (auto it = records.begin(); it != records.end(); ++it)
        for (const RowSpec &spec : it.value())
            if (spec.when == ApplyWhen::ByEditor) {
                // A ByEditor row does not take its value from the typed text. Without an editor
                // the author would have no way to change it in the grid.
                EXPECT_TRUE(spec.editor) << spec.key.toStdString() << " of " << it.key().toStdString();
            }
    // And a colour row's look comes with its record.
    EXPECT_TRUE(cellLookOf(QStringLiteral("FontBackColor")).swatch);
    // The form with a class name asks for the look of that kind's own record. It is needed for a
    // preview, since the named font has to exist in the object.
    EXPECT_EQ(cellLookOf(QStringLiteral("TMLabel"), QStringLiteral("Font")).previewText, QStringLiteral("FontOut"));
}

// A font preview is its record's alone: every font a record's preview
// names is read from an object of the record's kind, with no list of font
// properties beside the records.
TEST(RowRecords, EveryFontAPreviewNamesIsReadFromAnObjectOfItsKind)
{
    registerObjectClasses();
    const QHash<QString, RowList> records = rowRecordsByKind();
    // The objects are created as children of this widget and are deleted with it at the end of the
    // test, so the loop frees nothing itself.
    QWidget page;
    int previews = 0;
    for (int kind : creatableKinds()) {
        QWidget *object = CreatePageObject(kind, QPoint(0, 0), &page);
        ASSERT_NE(object, nullptr) << kind;
        // The class name is the key into the records. For a name without records value() gives an
        // empty list, and the kind is passed over.
        const QString className = QString::fromLatin1(object->metaObject()->className());
        const QHash<QString, TFontValue> fonts = previewFontsOf(object);
        for (const RowSpec &spec : records.value(className)) {
            if (!spec.look.hasPreview())
                continue;
            ++previews;
            // A preview names two fonts, one for the box and one for the text, and both have to be
            // found in the object.
            for (const QString &font : {spec.look.previewBox, spec.look.previewText})
                EXPECT_TRUE(fonts.contains(font)) << font.toStdString() << " of " << className.toStdString();
        }
    }
    // The inner checks run only for records with a preview. This lower bound makes the test fail
    // if the previews disappear from the records.
    EXPECT_GE(previews, 5);
}

class RowEditorsThroughAHost : public ObjectRowsTest {};

TEST_F(RowEditorsThroughAHost, TheShownRowsEditorRunsWithTheHostsDialogs)
{
    showWindow();
    auto *label = static_cast<TMLabel *>(makeSelected(okLabel));
    ASSERT_NE(label, nullptr);
    ScriptedHost host;
    // A TColor keeps red in its lowest byte, then green, then blue. 0x00FFFF is therefore red FF,
    // green FF and blue 00, which reads as clYellow; in the usual RGB order it would be cyan.
    host.color = 0x00FFFF;
    const int row = rowOf(QStringLiteral("FontBackColor"));
    ASSERT_GT(row, 0);
    // The text is read before the click because the dialog has to be offered the colour the row
    // showed until then.
    const QString before = cellText(QStringLiteral("FontBackColor"));
    // The button goes by InspectorRow, so the tests set it directly and need no click into the
    // grid.
    state.InspectorRow = row;
    inspector->ValueEditEditButtonClick(host);
    EXPECT_EQ(host.asked, QStringList{QStringLiteral("color ") + before});
    EXPECT_EQ(cellText(QStringLiteral("FontBackColor")), QStringLiteral("clYellow"));
    QString stored;
    ASSERT_TRUE(readPropertyText(label, "FontOutColor", &stored));
    EXPECT_EQ(stored, QStringLiteral("clYellow"));
    // One pick reaches two stored properties, FontOutColor and Color. A change to this row has to
    // keep them in step.
    ASSERT_TRUE(readPropertyText(label, "Color", &stored));
    EXPECT_EQ(stored, QStringLiteral("clYellow"));

    // A row without an editor opens nothing.
    host.asked.clear();
    state.InspectorRow = rowOf(QStringLiteral("Caption"));
    inspector->ValueEditEditButtonClick(host);
    EXPECT_TRUE(host.asked.isEmpty());

    // The action's file row takes any file, without a filter.
    host.file = ChosenFile{QStringLiteral("\\setup.exe"), QStringLiteral("/cd/setup.exe")};
    // The action is picked first and the File row looked up afterwards, because the choice of an
    // action can change which rows there are and where they stand.
    pick(QStringLiteral("Click Action"), QStringLiteral("Open File/Run Program"));
    const int file = rowOf(QStringLiteral("File"));
    ASSERT_GT(file, 5);
    state.InspectorRow = file;
    inspector->ValueEditEditButtonClick(host);
    // Nothing stands between the brackets and nothing after the blank: the filter is empty, and so
    // is the present file.
    EXPECT_EQ(host.asked, QStringList{QStringLiteral("file [] ")});
    // The cell gets the first member of the chosen file, the path from the disc's root, and not
    // the full path on this machine.
    EXPECT_EQ(grid()->value(file), QStringLiteral("\\setup.exe"));
}

TEST_F(RowEditorsThroughAHost, ALockedObjectIsToldAndOpensNothing)
{
    makeSelected(okLabel);
    // The frame of the object made last is the last in the list. It is locked after the selection,
    // so the lock has to be looked at when the button is pressed.
    ws.frames.last()->locked = true;
    ScriptedHost host;
    state.InspectorRow = rowOf(QStringLiteral("Font"));
    inspector->ValueEditEditButtonClick(host);
    // Font has an editor, as its dialog would have left a note. An empty list therefore shows that
    // the lock was checked before the dialog.
    EXPECT_TRUE(host.asked.isEmpty());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("The object is Locked, that can not change any property.")});
}

TEST_F(RowEditorsThroughAHost, RowsOverAStoredPropertyWriteItAndShowItBack)
{
    // The row's key and the stored property are separate fields because they can differ: Cursor is
    // stored as CursorFile, Style as StyleName and ButtonType as ButtomType.
    struct Case {
        int kind;
        const char *key, *property, *text;
    };
    const Case cases[] = {
        {okEdit, "AccurateText", "AccurateText", "open sesame"},
        {okEdit, "FailedInformation", "FailedInformation", "No more tries"},
        {okCheckBox, "ErrorCaption", "ErrorCaption", "Tick it"},
        {okLabel, "Hint", "Hint", "a hint"},
        {okLabel, "Cursor", "CursorFile", "\\hand.cur"},
        {okSlideShow, "ShowMode", "ShowMode", "Turn"},
        {okSlideShow, "Style", "StyleName", "002-Expand from left"},
        {okButton, "ButtonType", "ButtomType", "Submit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QWidget *object = makeSelected(c.kind);
        ASSERT_NE(object, nullptr);
        change(QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        QString stored;
        ASSERT_TRUE(readPropertyText(object, c.property, &stored));
        EXPECT_EQ(stored, QString::fromLatin1(c.text));
        // Selecting the object again fills the cells from it, so the text compared below has made
        // the way through the object and is not simply what was typed.
        select(object);
        EXPECT_EQ(cellText(QString::fromLatin1(c.key)), QString::fromLatin1(c.text));
    }
}

} // namespace
