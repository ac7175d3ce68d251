// The built page-object classes: which common properties each stores with
// which constructor values, and that every kind the factory makes survives
// its component text unchanged.
#include "FactoryTestSupport.h"

#include "objects/PageObject.h"
#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"

#include <QFile>

#include <memory>

namespace {

// The order counts: rows splice this list into their expected sequence. TMButton is the exception
// that stores the first pair apart from the other six, so it spells them out.
const QStringList kSounds = {"Sound", "SoundType", "SoundOut", "SoundOutType",
                             "SoundDown", "SoundDownType", "SoundUp", "SoundUpType"};
// Every stored name of the common block; a class carries some of them.
const QStringList kCommon = kSounds + QStringList{"ClickAction", "Files", "ClickFiles", "Parameter",
                                                  "StartDirectory", "Close", "CommentName", "CommentText",
                                                  "CommentViewer", "GraphicComment", "GraphicCommentViewer",
                                                  "CaptionBack", "TextBack", "CursorFile", "WindowsMoveHandle",
                                                  "DSound", "DDesign", "DDesignSound", "DColor"};

// Runs of the block that the windowed controls store together.
const QStringList kComments = {"CommentText", "CommentViewer", "GraphicComment", "GraphicCommentViewer"};
// TMImage stores no DColor, so its row names its two flags itself instead of using this run.
const QStringList kDesignFlags = {"DSound", "DDesign", "DColor"};
const QStringList kClick = {"ClickAction", "Files", "Parameter", "StartDirectory", "Close"};

// Expected state of one class straight after its constructor, before any page or factory has
// touched the object.
struct ClassRow {
    const char *tag;
    QStringList carried; // the common properties it stores, in stored order
    // Kept apart from dDesign because the two can differ: TMScrollText starts with DSound on and
    // DDesign off.
    bool dSound;
    bool dDesign;
};

// One row per built class; each object's row lists its block in the order
// the class stores it.
const QList<ClassRow> &classRows()
{
    // Built on the first call, which comes from a test body, so the lists above that it joins are
    // already initialised.
    static const QList<ClassRow> rows = {
        {"TMLabel",
         kSounds + QStringList{"CaptionBack", "CommentText", "CommentViewer", "GraphicComment",
                               "GraphicCommentViewer", "DSound", "DDesign", "DColor", "ClickAction", "Files",
                               "Parameter", "StartDirectory", "Close", "WindowsMoveHandle", "CursorFile",
                               "CommentName"},
         true, true},
        {"TMImage",
         kSounds + QStringList{"CommentText", "CommentViewer", "GraphicComment", "GraphicCommentViewer", "DSound",
                               "DDesign", "ClickAction", "Files", "Parameter", "StartDirectory", "Close",
                               "WindowsMoveHandle", "CursorFile", "CommentName"},
         true, true},
        // The windowed controls carry no WindowsMoveHandle, and only the memo
        // a back text; all leave DSound and DDesign off.
        {"TMButton",
         QStringList{"Sound", "SoundType"} + kDesignFlags + kClick +
             QStringList{"SoundOut", "SoundOutType", "SoundDown", "SoundDownType", "SoundUp", "SoundUpType"} +
             kComments + QStringList{"CursorFile", "CommentName"},
         false, false},
        {"TMEdit", kSounds + kComments + kDesignFlags + kClick + QStringList{"CursorFile", "CommentName"}, false,
         false},
        {"TMMemo",
         kSounds + QStringList{"TextBack"} + kComments + QStringList{"CursorFile"} + kDesignFlags + kClick +
             QStringList{"CommentName"},
         false, false},
        {"TMCheckBox", kSounds + kComments + kDesignFlags + kClick + QStringList{"CursorFile", "CommentName"},
         false, false},
        {"TMRadioButton",
         kSounds + kComments + QStringList{"CursorFile"} + kDesignFlags + kClick + QStringList{"CommentName"}, false,
         false},
        {"TMRichTextBox", kSounds + kComments + kDesignFlags + kClick + QStringList{"CursorFile", "CommentName"},
         false, false},
        // The anti-aliased label stores its block as the label does; the text
        // and the scrolling text keep a back text and no window-move handle.
        {"TMALabel",
         kSounds + QStringList{"CaptionBack", "CommentText", "CommentViewer", "GraphicComment",
                               "GraphicCommentViewer", "DSound", "DDesign", "DColor", "ClickAction", "Files",
                               "Parameter", "StartDirectory", "Close", "WindowsMoveHandle", "CursorFile",
                               "CommentName"},
         true, true},
        {"TMText", kSounds + QStringList{"TextBack"} + kComments + kDesignFlags + kClick +
                       QStringList{"CursorFile", "CommentName"},
         true, true},
        {"TMScrollText", kSounds + QStringList{"TextBack"} + kComments + kDesignFlags + kClick +
                             QStringList{"CursorFile", "CommentName"},
         true, false},
    };
    return rows;
}

// Uses EXPECT because ASSERT needs a function returning void. When reading fails the caller still
// gets a string, possibly the empty one it expects, but the test has been marked as failed here.
QString textOf(const QObject *o, const char *name)
{
    QString text;
    EXPECT_TRUE(readPropertyText(o, name, &text)) << name;
    return text;
}

// The base fixture's SetUp registers the classes, without which findClass would have nothing to
// look up by tag.
class ClassTableTest : public DesignerPageTest {};

TEST_F(ClassTableTest, EachClassCarriesItsCommonBlockWithTheConstructorValues)
{
    for (const ClassRow &row : classRows()) {
        SCOPED_TRACE(row.tag);
        const ClassInfo *info = findClass(row.tag);
        // ASSERT leaves the whole test, so the rows after a missing class are not checked in that
        // run.
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(info->create);
        // Created without a parent, so the unique_ptr is the sole owner.
        std::unique_ptr<QObject> o(info->create());
        EXPECT_EQ(classOf(o.get()), info);

        QStringList stored;
        // Entries are taken in table order and cut down to the common names. Names in kCommon that
        // no row carries, such as ClickFiles and DDesignSound, still matter: a class that began to
        // store one would add it to the list and fail the comparison.
        for (const PropertyDescriptor &d : info->table->entries()) {
            const QString name = QString::fromLatin1(d.name);
            if (kCommon.contains(name)) {
                stored.append(name);
                EXPECT_FALSE(d.hasDefault) << d.name.constData();
            }
        }
        // List equality covers order and length, so a missing, extra, repeated or moved property
        // fails here.
        EXPECT_EQ(stored, row.carried);

        for (const QString &name : row.carried) {
            // Held in a local so that the pointer from constData() stays valid for the read and
            // the messages.
            const QByteArray n = name.toLatin1();
            const QString value = textOf(o.get(), n.constData());
            // This test has to come before the kSounds one, because the type names are in kSounds
            // too. SoundOutType ends in Type and must read None; SoundOut falls through to the
            // later branch and must read False. Names no branch picks out, such as Files or
            // CommentName, must be empty.
            if (name.endsWith(QLatin1String("Type")) || name == QLatin1String("ClickAction"))
                EXPECT_EQ(value, QStringLiteral("None")) << n.constData();
            else if (name == QLatin1String("DSound"))
                EXPECT_EQ(value, row.dSound ? QStringLiteral("True") : QStringLiteral("False"));
            else if (name == QLatin1String("DDesign"))
                EXPECT_EQ(value, row.dDesign ? QStringLiteral("True") : QStringLiteral("False"));
            else if (name == QLatin1String("DColor"))
                EXPECT_EQ(value, QStringLiteral("clBlack"));
            else if (kSounds.contains(name) || name == QLatin1String("Close") ||
                     name == QLatin1String("WindowsMoveHandle"))
                EXPECT_EQ(value, QStringLiteral("False")) << n.constData();
            else
                EXPECT_EQ(value, QString()) << n.constData();
        }
    }
}

// Pins the stored form itself, which the read-back test below cannot do: a change made to both
// writer and reader would pass there and fail here.
TEST_F(ClassTableTest, ANewLabelIsStoredAsTheReferenceText)
{
    QFile golden(QStringLiteral(MENULOOM_FIXTURES "/objects/new-label.txt"));
    // Opened without the Text flag, so line ends are not translated and the comparison is byte for
    // byte.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The label is the first on a fresh page, so its name is Label1; a change in naming alters the
    // text as well.
    QWidget *label = CreatePageObject(okLabel, QPoint(13, 27), page);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(ComponentToText(label).toStdString(), golden.readAll().toStdString());
}

// Writes each kind, reads it back and writes it again. Comparing two texts finds values lost or
// changed in reading, but not a property that is never written at all.
TEST_F(ClassTableTest, EveryBuiltKindReadsBackToTheSameText)
{
    for (int code : creatableKinds()) {
        SCOPED_TRACE(code);
        QWidget *made = CreatePageObject(code, QPoint(13, 27), page);
        ASSERT_NE(made, nullptr);
        const QByteArray text = ComponentToText(made);
        ASSERT_FALSE(text.isEmpty());
        TextError error;
        // Read without a parent, so the unique_ptr owns the result; the null parent checked below
        // confirms that nothing else will delete it.
        std::unique_ptr<QObject> back(TextToComponent(text, nullptr, &error));
        ASSERT_TRUE(back) << error.message.toStdString();
        // Compares the names of the run-time Qt classes, so a reader that fell back to a base
        // class would be caught.
        EXPECT_STREQ(back->metaObject()->className(), made->metaObject()->className());
        EXPECT_EQ(back->objectName(), made->objectName());
        EXPECT_EQ(back->parent(), nullptr);
        EXPECT_EQ(ComponentToText(back.get()).toStdString(), text.toStdString());
    }
}

TEST_F(ClassTableTest, TheBuiltClassesAreListedForStoredText)
{
    QList<QByteArray> listed;
    // The list may hold null entries, which are skipped.
    for (const ClassInfo *c : TAllComponentClass())
        if (c)
            listed.append(c->name);
    for (const ClassRow &row : classRows())
        EXPECT_TRUE(listed.contains(row.tag)) << row.tag;
    // Not one of the rows above, so it is checked by itself.
    EXPECT_TRUE(listed.contains("TCustomHintLabel"));
    // Their ancestors may be named too.
    EXPECT_NE(findClass("TLabel"), nullptr);
    // For these two only the lookup by name is required, not a place in the list.
    EXPECT_NE(findClass("TMyLabel"), nullptr);
}

} // namespace
