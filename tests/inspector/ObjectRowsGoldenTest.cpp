// Each object kind's rows against a row table written by hand: a fresh
// object from the factory is selected, and every row of the grid must show
// the key, edit style, read-only flag, pick list and value text of its line
// in tests/fixtures/inspector/objects/<class>.rows. The groups' places are
// checked on their own, so a slip in a table file does not hide a moved
// group.
#include "ObjectRowsTestSupport.h"

#include "inspector/ObjectRows.h"

#include <QFile>

namespace {

using Style = ValueListEditor::EditStyle;

std::string s(const QString &text) { return text.toStdString(); }

// One line of a table file, its five fields kept as text and in file order, so they can be
// compared without parsing.
struct GoldenRow {
    QString key, style, readOnly, list, value;
};

// Returns the rows in file order. A failure gives an empty list and sets *error; a file without
// rows also gives an empty list, so the caller has to look at the error and not at the size.
QList<GoldenRow> readGolden(const QString &className, QString *error)
{
    QFile file(QStringLiteral(MENULOOM_FIXTURES "/inspector/objects/") + className + QStringLiteral(".rows"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no table ") + file.fileName();
        return {};
    }
    QList<GoldenRow> rows;
    int lineNo = 0;
    // The file is opened without text mode, so a carriage return would stay at the end of the
    // value field; the tables need plain newlines. The empty piece after the last newline is
    // skipped below.
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Counted before blank and comment lines are skipped, so the number in an error is the
        // line's place in the file.
        ++lineNo;
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Empty fields are kept, so a row with an empty value still has five fields as long as its
        // fourth tab is there.
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 5) {
            *error = QStringLiteral("line %1 has %2 fields").arg(lineNo).arg(f.size());
            return {};
        }
        rows.append({f[0], f[1], f[2], f[3], f[4]});
    }
    return rows;
}

// Gives the word used in the table files. A style other than the two named ones reads as "simple".
QString styleName(Style s)
{
    switch (s) {
    case Style::Ellipsis: return QStringLiteral("ellipsis");
    case Style::PickList: return QStringLiteral("picklist");
    default: return QStringLiteral("simple");
    }
}

// Where the groups stand: the first grid row of each (0: none), and what
// follows the position rows.
struct Placement {
    // Serves three times: as the name of the table file, as the class name the made object must
    // report, and as the test's name.
    const char *className;
    int code;
    // Grid rows count from 1, which leaves 0 free to mean that the kind has no such group.
    int interaction, effect, hot, position;
    bool actions;
};

void PrintTo(const Placement &p, std::ostream *os) { *os << p.className; }

// The groups follow one another closely. For TMALinkLabel the effect rows run from 19 to 44, the
// hot ones from 45 to 73, and the position rows start at 74.
const Placement placements[] = {
    {"TMLabel", 1, 14, 0, 0, 25, true},     {"TMALabel", 11, 9, 20, 0, 46, true},
    {"TMALinkLabel", 12, 8, 19, 45, 74, true}, {"TMText", 15, 9, 20, 0, 46, true},
    {"TMScrollText", 8, 14, 25, 0, 50, true}, {"TMButton", 2, 9, 0, 0, 20, true},
    {"TMImageButton", 3, 17, 0, 0, 28, true},
    {"TMImage", 4, 8, 0, 0, 19, true},       {"TMRichTextBox", 6, 9, 0, 0, 20, true},
    {"TMEdit", 13, 17, 0, 0, 28, true},      {"TMMemo", 14, 9, 0, 0, 20, true},
    {"TMCheckBox", 17, 12, 0, 0, 23, true},  {"TMRadioButton", 16, 12, 0, 0, 23, true},
    {"TMMediaPlayer", 5, 7, 0, 0, 18, true}, {"TMSlideShow", 18, 15, 0, 0, 26, true},
    {"TMBevel", 21, 10, 0, 0, 21, true},
};

class ObjectRowsGolden : public ObjectRowsTest, public ::testing::WithParamInterface<Placement> {};

// Checks the object's rows against the file first, then the group places against the numbers
// above, so a wrong row copied into a file can still be caught by the second part.
TEST_P(ObjectRowsGolden, FreshObjectShowsItsTable)
{
    const Placement &p = GetParam();
    QString error;
    const QList<GoldenRow> golden = readGolden(QString::fromLatin1(p.className), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    QWidget *object = makeSelected(p.code);
    ASSERT_TRUE(object);
    ASSERT_EQ(QString::fromLatin1(object->metaObject()->className()), QString::fromLatin1(p.className));

    // Maps the list names used in the files to the lists themselves. It holds pointers, so the
    // page's names are read as they stand when a row is compared.
    const QHash<QString, const QStringList *> lists = [this] {
        QHash<QString, const QStringList *> h;
        for (const auto &[name, list] : inspector->lists().all())
            h.insert(QString::fromLatin1(name), list);
        h.insert(QStringLiteral("TextObjectNames"), &ws.page.TextObjectNames);
        h.insert(QStringLiteral("ImageObjectNames"), &ws.page.ImageObjectNames);
        h.insert(QStringLiteral("MediaObjectNames"), &ws.page.MediaObjectNames);
        return h;
    }();

    // Stops the test if the grid is too short, before the loop asks for rows that do not exist.
    ASSERT_GE(grid()->propertyCount(), golden.size());
    for (int i = 0; i < golden.size(); ++i) {
        const int row = i + 1;
        const GoldenRow &g = golden[i];
        const ValueListEditor::ItemProp prop = grid()->itemProp(row);
        SCOPED_TRACE(QStringLiteral("row %1 %2").arg(row).arg(g.key).toStdString());
        EXPECT_EQ(s(grid()->key(row)), s(g.key));
        EXPECT_EQ(s(styleName(prop.Style)), s(g.style));
        EXPECT_EQ(prop.ReadOnly ? "yes" : "no", s(g.readOnly));
        if (g.list == QLatin1String("-")) {
            EXPECT_TRUE(prop.PickList.isEmpty()) << prop.PickList.join(',').toStdString();
        } else {
            // Must end the test on an unknown name: value() would give a null pointer for it, and
            // the next line dereferences that.
            ASSERT_TRUE(lists.contains(g.list)) << g.list.toStdString();
            EXPECT_EQ(s(prop.PickList.join('|')), s(lists.value(g.list)->join('|')));
        }
        EXPECT_EQ(s(grid()->value(row)), s(g.value));
    }
    // The kind's rows end with the position rows; then come the action
    // rows, or nothing.
    if (p.actions) {
        // More rows than the table must exist before the one after its end is read.
        ASSERT_GT(grid()->propertyCount(), golden.size());
        EXPECT_EQ(s(grid()->key(golden.size() + 1)), "Click Action");
    } else {
        EXPECT_EQ(grid()->propertyCount(), golden.size());
    }

    // The groups in their places.
    EXPECT_EQ(s(grid()->key(1)), "Name");
    EXPECT_EQ(s(grid()->key(p.interaction)), "Cursor");
    EXPECT_EQ(s(grid()->key(p.interaction + 10)), "MouseUpSoundType");
    if (p.effect) {
        EXPECT_EQ(s(grid()->key(p.effect)), "BackColor");
        // The last effect row lies just before the position rows, or before the 29 hot rows if
        // there are any: 74 - 1 - 29 is 44 for the link label, and 46 - 1 is 45 for TMALabel.
        EXPECT_EQ(s(grid()->key(p.position - 1 - (p.hot ? 29 : 0))), "Texture Picture");
    }
    if (p.hot) {
        EXPECT_EQ(s(grid()->key(p.hot)), "Hot_BackColor");
        EXPECT_EQ(s(grid()->key(p.hot + 28)), "Hot_Texture Picture");
    }
    EXPECT_EQ(s(grid()->key(p.position)), "Left");
    EXPECT_EQ(s(grid()->key(p.position + 3)), "Width");
    // Ties the file's length to the placement: Left, Top, Height and Width close the table, so
    // TMLabel with position 25 must have 28 rows.
    EXPECT_EQ(golden.size(), p.position + 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ObjectRowsGolden, ::testing::ValuesIn(placements),
                         [](const ::testing::TestParamInfo<Placement> &info) {
                             return std::string(info.param.className);
                         });

} // namespace
