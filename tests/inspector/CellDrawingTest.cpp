// What the inspector paints over the grid's cells: the decision as tables
// over row lists built here (with the keys of the real page and action
// rows), the fonts read from real objects, and the painter on a real grid
// rendered offscreen.
#include "inspector/ActionRows.h"
#include "inspector/CellDrawing.h"
#include "inspector/ImageList2.h"
#include "inspector/Inspector.h"
#include "inspector/PageRows.h"
#include "objects/MyAText.h"
#include "objects/MyButton.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "platform/Colors.h"
#include "storage/ProjectModel.h"

#include "GridDriver.h"
#include "InspectorTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kWhite = QStringLiteral("clWhite");

// Puts the title in front as row 0, so an index into the list is the same number as the grid's
// row.
GridRows withTitle(const QList<GridRow> &rows)
{
    GridRows all{{QStringLiteral("Name"), QStringLiteral("Value")}};
    all += rows;
    return all;
}

// Starts behind the title, whose key is "Name" and would otherwise hide an object's own "Name"
// row. The first exact match wins, and -1 means the key is absent.
int rowOf(const GridRows &rows, const QString &key)
{
    for (int r = 1; r < rows.size(); ++r)
        if (rows[r].key == key)
            return r;
    return -1;
}

// An object's rows as a kind lists them: its own rows first, then the four
// action rows with the target key the action gives.
GridRows objectRows(const QString &action, const QString &tabName)
{
    // The shape supplies the key of the target row. An action without a shape falls back to
    // "File", so the list keeps the same length whatever the action is.
    const auto shape = actionRowShape(action, isSubPageTab(tabName));
    // The five leading rows put "Click Action" in row 6 and its target in row 7. That matters
    // because "File", "Website" and "Email" count as action targets only below row five.
    return withTitle({{QStringLiteral("Name"), QStringLiteral("Label1")},
                      {QStringLiteral("Caption"), QStringLiteral("Hello")},
                      {QStringLiteral("Left"), QStringLiteral("10")},
                      {QStringLiteral("Top"), QStringLiteral("20")},
                      {QStringLiteral("Cursor"), QStringLiteral("\\a.cur")},
                      {QStringLiteral("Click Action"), action},
                      {shape ? shape->targetKey : QStringLiteral("File"), QString()},
                      {QStringLiteral("Parameter"), QString()},
                      {QStringLiteral("Close"), QStringLiteral("False")}});
}

// The page's rows as the inspector lists them, with the start action.
GridRows pageRows(const QString &action)
{
    // A local workspace is enough: the specs are used inside this function, and just their keys
    // are copied, with empty values in place of what the specs would read.
    FakeWorkspace ws;
    GridRows rows = withTitle({});
    for (const RowSpec &spec : pageRowList(&ws))
        rows.append({spec.key, QString()});
    // The shape is asked for as on a page that is not a sub page, whatever tab name the caller
    // puts into its context.
    const auto shape = actionRowShape(action, false);
    rows.append({QStringLiteral("Start Action"), action});
    rows.append({shape ? shape->targetKey : QStringLiteral("File"), QString()});
    rows.append({QStringLiteral("Parameter"), QString()});
    rows.append({QStringLiteral("Close"), QStringLiteral("False")});
    return rows;
}

// Asks about the value column, which is where greying is tested; a missing key is reported by
// name.
bool disabled(const GridRows &rows, const QString &key, const CellContext &context)
{
    const int row = rowOf(rows, key);
    EXPECT_GT(row, 0) << key.toStdString();
    return decorate(rows, row, 1, context).disabled;
}

// The three flags belong to the rows that follow the action row, in their order in the grid. The
// tab is part of the case because "Exit/Close" depends on it.
struct ActionCase {
    const char *action;
    const char *tab;
    bool target, parameter, close; // greyed?
};

// "Exit/Close" enables the "Close" row on sub pages alone. The tab counts as one when it begins
// with "sub" in any case: "SUBX" and the bare "sub" qualify, while "Su" is one letter short.
const ActionCase kActionCases[] = {
    {"None", "MainPage", true, true, true},
    {"Open File/Run Program", "MainPage", false, false, false},
    {"Show SubPage", "MainPage", false, true, true},
    {"Exit/Close", "SubPage1", true, true, false},
    {"Exit/Close", "SUBX", true, true, false},
    {"Exit/Close", "sub", true, true, false},
    {"Exit/Close", "MainPage", true, true, true},
    {"Exit/Close", "Su", true, true, true},
    {"Print File", "MainPage", false, true, false},
    {"Visit Website", "MainPage", false, true, false},
    {"Send Email", "MainPage", false, true, false},
    {"Stop Sound", "MainPage", true, true, true},
    {"Minimize", "MainPage", true, true, true},
    {"Next", "MainPage", false, true, true},
    {"Show Message", "MainPage", false, true, false},
    // Older names that stored projects still hold.
    {"PlaySound", "MainPage", false, true, true},
    {"OpenUrl", "MainPage", false, true, false},
    {"SendEmail", "MainPage", false, true, false},
};

TEST(CellDecisionTest, ActionRowsAreGreyedByTheActionForObjectsAndPages)
{
    for (const ActionCase &c : kActionCases) {
        const QString action = QString::fromLatin1(c.action);
        CellContext context;
        context.tabName = QString::fromLatin1(c.tab);
        for (const bool page : {false, true}) {
            // A page is tested with nothing selected and an object with one selected item, so both
            // contexts go through the same table with the same expected flags.
            context.selectionCount = page ? 0 : 1;
            context.hasSelectedItem = !page;
            const GridRows rows = page ? pageRows(action) : objectRows(action, context.tabName);
            const int actionRow = rowOf(rows, page ? QStringLiteral("Start Action") : QStringLiteral("Click Action"));
            // The target keys are recognised only below row five, so an action row higher up would
            // make the greying expected here impossible for some of them.
            ASSERT_GT(actionRow, 5);
            const QString what = action + QStringLiteral(" on ") + context.tabName +
                                 (page ? QStringLiteral(" (page)") : QStringLiteral(" (object)"));
            // The target is addressed by its position under the action, because its key changes
            // with the action; "Parameter" and "Close" have fixed keys and are looked up.
            EXPECT_EQ(decorate(rows, actionRow + 1, 1, context).disabled, c.target)
                << what.toStdString() << " " << rows[actionRow + 1].key.toStdString();
            EXPECT_EQ(disabled(rows, QStringLiteral("Parameter"), context), c.parameter) << what.toStdString();
            EXPECT_EQ(disabled(rows, QStringLiteral("Close"), context), c.close) << what.toStdString();
            // The action row itself stays enabled, even for "None", or the user could not pick
            // another action.
            EXPECT_FALSE(decorate(rows, actionRow, 1, context).disabled) << what.toStdString();
        }
    }
}

TEST(CellDecisionTest, TargetRowsNeedTheirOwnActionAndStandBelowRowFive)
{
    struct Case {
        int row;
        const char *key;
        const char *above;
        bool greyed;
    };
    // A "File" high in the list is an object's own file (the browser's row
    // 3), never an action target.
    const Case cases[] = {
        {3, "File", "None", false},         {5, "File", "Exit/Close", false},
        {6, "File", "None", true},          {6, "File", "Play Sound", false},
        {6, "Website", "Show Message", true}, {4, "Website", "Show Message", false},
        {6, "Email", "Visit Website", true},  {5, "Email", "None", false},
        {2, "SubPage", "None", true},         {2, "SubPage", "Show SubPage", false},
    };
    for (const Case &c : cases) {
        // Pads the list so that the action lands directly above the tested key. For row 6 there
        // are four fillers, the action in row 5 and the key in row 6; for row 2 there are none.
        GridRows rows = withTitle({});
        for (int r = 1; r < c.row - 1; ++r)
            rows.append({QStringLiteral("Row%1").arg(r), QString()});
        rows.append({QStringLiteral("Click Action"), QString::fromLatin1(c.above)});
        rows.append({QString::fromLatin1(c.key), QString()});
        // Checks the padding itself, so a wrong layout stops the test before it can be mistaken
        // for a wrong decision.
        ASSERT_EQ(rowOf(rows, QString::fromLatin1(c.key)), c.row);
        CellContext context;
        context.selectionCount = 1;
        EXPECT_EQ(decorate(rows, c.row, 1, context).disabled, c.greyed)
            << c.key << " at " << c.row << " under " << c.above;
    }
}

TEST(CellDecisionTest, PageKindAndSelectionGreyThePageOnlyRows)
{
    const GridRows rows = pageRows(QStringLiteral("None"));
    for (const char *tab : {"SplashPage", "ExitPage", "MainPage", "SubPage1", "splashpage"}) {
        CellContext context;
        context.tabName = QString::fromLatin1(tab);
        // The two names are compared exactly, so "splashpage" is not taken for the splash page and
        // its two rows stay greyed.
        const bool continues = context.tabName == QLatin1String("SplashPage") ||
                               context.tabName == QLatin1String("ExitPage");
        EXPECT_EQ(disabled(rows, QStringLiteral("Staytime(s)"), context), !continues) << tab;
        EXPECT_EQ(disabled(rows, QStringLiteral("ClickContinue"), context), !continues) << tab;
        // The page's own place is always greyed, an object's never.
        for (const char *key : {"Left", "Top"}) {
            // The same rows are asked twice with a different count, which shows that the selection
            // decides here and not the contents of the list.
            context.selectionCount = 0;
            EXPECT_TRUE(disabled(rows, QString::fromLatin1(key), context)) << key;
            context.selectionCount = 1;
            EXPECT_FALSE(disabled(rows, QString::fromLatin1(key), context)) << key;
        }
    }
}

TEST(CellDecisionTest, IconsByRowAndKey)
{
    struct Case {
        int row;
        const char *key;
        int icon;
    };
    // Row 1 goes by position: it has icon 0 for "Page name" and 19 for the other keys tried. From
    // row 2 on the key decides, so "BackColor" gives 19 in row 1 and 20 in row 2. The match is
    // case-sensitive, and -1 means no icon.
    const Case cases[] = {
        {0, "Name", -1},           {1, "Page name", 0},          {1, "Name", 19},
        {1, "BackColor", 19},      {2, "Page name", -1},         {2, "BackColor", 20},
        {2, "Hot_BackColor", 20},  {2, "AccurateText", 30},      {2, "NeedCheck", 30},
        {2, "Shadow", 27},         {2, "Shadow Enabled", 27},    {2, "Hot_Shadow Enabled", 27},
        {2, "FadeIn", 21},         {2, "Cursor", 1},             {2, "MouseEnterSoundType", 2},
        {2, "Angle", 25},          {2, "Hot_Angle", 25},         {2, "Gradual Enabled", 26},
        {2, "Hot_Gradual Enabled", 26}, {2, "Texture Enabled", 28}, {2, "Hot_Texture Enabled", 28},
        {2, "Left", 23},           {2, "Top", -1},               {2, "Start Action", 24},
        {2, "Click Action", 24},   {2, "Caption", -1},           {2, "backcolor", -1},
    };
    for (const Case &c : cases) {
        GridRows rows = withTitle({});
        // Fillers push the key down to the wanted row. Row 0 is the title and already exists, so
        // there the key is replaced and nothing is appended.
        for (int r = 1; r < c.row; ++r)
            rows.append({QStringLiteral("Filler"), QString()});
        if (c.row == 0)
            rows[0].key = QString::fromLatin1(c.key);
        else
            rows.append({QString::fromLatin1(c.key), QString()});
        EXPECT_EQ(decorate(rows, c.row, 0, {}).icon, c.icon) << c.key << " in row " << c.row;
        // Icons belong to the key column; the value column of the same row reports none.
        EXPECT_EQ(decorate(rows, c.row, 1, {}).icon, -1) << c.key;
    }
}

TEST(CellDecisionTest, ColourRowsNameTheirSwatchColour)
{
    struct Case {
        const char *key;
        const char *text;
        std::optional<TColor> color;
    };
    // A colour text may be a name in any case, hexadecimal or decimal. Blue is the high byte, so
    // "$00FF0000" is blue, and 255 fills the low byte, which is red.
    const Case cases[] = {
        {"Color", "clRed", Colors::clRed},
        {"FontBackColor", "$00FF0000", Colors::clBlue},
        {"TransparentColorValue", "clbtnface", Colors::clBtnFace},
        {"Hot_FontColor", "255", Colors::clRed},
        // A text that names no colour leaves the box empty.
        {"BorderColor", "abc", std::nullopt},
        {"FillColor", "", std::nullopt},
    };
    for (const Case &c : cases) {
        const GridRows rows = withTitle({{QStringLiteral("Name"), QStringLiteral("x")},
                                         {QString::fromLatin1(c.key), QString::fromLatin1(c.text)}});
        const CellDecoration d = decorate(rows, 2, 1, {});
        // The key alone asks for the swatch. A text without a colour still gets one, with no fill
        // colour, and the painter then draws the bare outline.
        EXPECT_TRUE(d.swatch) << c.key;
        EXPECT_EQ(d.swatchColor, c.color) << c.key << " " << c.text;
        EXPECT_FALSE(d.disabled || d.font || d.defaultCursor);
    }
    // The reverse case: a colour name as the value of an ordinary row is plain text and gets no
    // swatch.
    const GridRows other = withTitle({{QStringLiteral("Caption"), QStringLiteral("clRed")}});
    EXPECT_FALSE(decorate(other, 1, 1, {}).swatch);
}

TEST(CellDecisionTest, FontPreviewFollowsTheKindsTable)
{
    // The face name serves as a label: one letter per property tells which font the decision
    // picked for the box and for the text.
    auto font = [](const char *name) {
        TFontValue f;
        f.Name = QString::fromLatin1(name);
        return f;
    };
    CellContext context;
    context.hasSelectedItem = true;
    context.selectionCount = 1;
    // All five fonts are offered to each kind, so a missing preview comes from the table of kinds
    // and not from a missing font.
    context.fonts = {{QStringLiteral("Font"), font("F")},
                     {QStringLiteral("FontIn"), font("I")},
                     {QStringLiteral("FontOut"), font("O")},
                     {QStringLiteral("FontDown"), font("D")},
                     {QStringLiteral("Text.Font"), font("T")}};
    struct Case {
        const char *kind;
        const char *key;
        const char *box; // null: no preview
        const char *text;
    };
    // The label is the one kind here whose two parts differ: its "Font" row tests the box on Font
    // and draws the text with FontOut. The scrolling text takes both from "Text.Font". An edit has
    // no "HotFont" preview although a FontIn is on offer.
    const Case cases[] = {
        {"TMLabel", "Font", "F", "O"},           {"TMButton", "Font", "F", "F"},
        {"TMImageButton", "Font", "F", "F"},     {"TMALabel", "Font", "F", "F"},
        {"TMALinkLabel", "Font", "F", "F"},      {"TMText", "Font", "F", "F"},
        {"TMEdit", "Font", "F", "F"},            {"TMMemo", "Font", "F", "F"},
        {"TMCheckBox", "Font", "F", "F"},        {"TMRadioButton", "Font", "F", "F"},
        {"TMScrollText", "Font", "T", "T"},      {"TMLabel", "HotFont", "I", "I"},
        {"TMButton", "HotFont", "I", "I"},       {"TMImageButton", "MouseDownFont", "D", "D"},
        {"TMLabel", "MouseDownFont", "D", "D"},  {"TMEdit", "HotFont", nullptr, nullptr},
        {"TMRichTextBox", "Font", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        context.selectedClass = QString::fromLatin1(c.kind);
        const GridRows rows = withTitle({{QStringLiteral("Name"), QStringLiteral("x")},
                                         {QString::fromLatin1(c.key), QStringLiteral("Arial")}});
        const CellDecoration d = decorate(rows, 2, 1, context);
        // Stops here on a mismatch, because the lines below dereference the optional.
        ASSERT_EQ(d.font.has_value(), c.box != nullptr) << c.kind << " " << c.key;
        if (c.box) {
            EXPECT_EQ(d.font->box.Name, QString::fromLatin1(c.box)) << c.kind << " " << c.key;
            EXPECT_EQ(d.font->text.Name, QString::fromLatin1(c.text)) << c.kind << " " << c.key;
        }
    }
    // Without a selected object the cell keeps the grid's drawing.
    context.hasSelectedItem = false;
    context.selectedClass = QStringLiteral("TMLabel");
    const GridRows rows = withTitle({{QStringLiteral("Font"), QStringLiteral("Arial")}});
    EXPECT_FALSE(decorate(rows, 1, 1, context).font);
}

TEST(CellDecisionTest, BlankCursorShowsDefault)
{
    for (const char *text : {"", "   ", "\t", "\\cursors\\hand.cur"}) {
        const GridRows rows = withTitle({{QStringLiteral("Name"), QStringLiteral("x")},
                                         {QStringLiteral("Cursor"), QString::fromLatin1(text)}});
        // The text is blank if nothing remains after trimming, so spaces and a tab count the same
        // as an empty value, while a path switches the default text off.
        EXPECT_EQ(decorate(rows, 2, 1, {}).defaultCursor, QString::fromLatin1(text).trimmed().isEmpty())
            << '"' << text << '"';
    }
}

TEST(CellDecisionTest, PreviewFontsAreReadFromRealObjects)
{
    registerObjectClasses();
    TMLabel label;
    TFontValue out = label.FontOut();
    out.Color = Colors::clWhite;
    // Colour and style are changed along with the face elsewhere, so the comparison of the whole
    // font below covers more than its name.
    out.Style = fsBold | fsItalic;
    label.SetFontOut(out);
    TFontValue in = label.FontIn();
    in.Name = QStringLiteral("Impact");
    label.SetFontIn(in);
    const auto fonts = previewFontsOf(&label);
    ASSERT_TRUE(fonts.contains(QStringLiteral("FontOut")));
    EXPECT_EQ(fonts.value(QStringLiteral("FontOut")), out);
    EXPECT_EQ(fonts.value(QStringLiteral("FontIn")).Name, QStringLiteral("Impact"));
    EXPECT_TRUE(fonts.contains(QStringLiteral("Font")));
    // A property the object does not have is left out of the map and not entered as an empty font,
    // so a lookup can tell the two apart.
    EXPECT_FALSE(fonts.contains(QStringLiteral("Text.Font")));

    // The scrolling text keeps its font with its text parameters.
    TMScrollText scroll;
    const auto scrollFonts = previewFontsOf(&scroll);
    EXPECT_TRUE(scrollFonts.contains(QStringLiteral("Text.Font")));
}

// ---- The painter on a real grid ----

class CellPaintTest : public ::testing::Test {
public:
    // The grid is shown at a fixed size with a fixed key column, since the tests read single
    // pixels from a grab of it and need their rows laid out in view.
    void SetUp() override
    {
        grid.resize(320, 700);
        grid.table()->setColumnWidth(0, 150);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Rows, decision and context are read afresh for each painted cell. A test may therefore
        // change the context or the rows at any time before it renders, with nothing to refresh.
        grid.onDrawCell = [this](int col, int row, const ValueListEditor::DrawCanvas &canvas) {
            const GridRows rows = gridRowsOf(grid);
            paintCell(canvas, col, rows, row, decorate(rows, row, col, context));
        };
    }
    void fill(const GridRows &rows)
    {
        grid.beginUpdate();
        grid.clearRows();
        // Skips row 0, because the grid brings its own title row and the list's title would
        // otherwise appear as an ordinary row.
        for (int r = 1; r < rows.size(); ++r)
            grid.insertRow(rows[r].key, rows[r].value);
        grid.endUpdate();
    }
    // The rendered grid and a cell's rectangle in it.
    QImage render() { return grid.grab().toImage(); }
    QRect cell(int row, int col) const
    {
        // The table's model does not contain the title, so grid row 1 is model row 0. The
        // rectangle is then moved from the viewport to the grid's own coordinates, which are those
        // of the grabbed image.
        const QRect r = grid.table()->visualRect(grid.table()->model()->index(row - 1, col));
        return r.translated(grid.table()->viewport()->mapTo(&grid, QPoint(0, 0)));
    }
    // The title is drawn by the header, a widget apart from the table's cells, so its rectangle
    // comes from the section's position and is mapped from the header's own viewport.
    QRect titleCell(int col) const
    {
        QHeaderView *header = grid.table()->horizontalHeader();
        const QRect r(header->sectionViewportPosition(col), 0, header->sectionSize(col), header->height());
        return r.translated(header->viewport()->mapTo(&grid, QPoint(0, 0)));
    }
    static QColor at(const QImage &image, int x, int y) { return image.pixelColor(x, y); }
    // The first column, from the left of `r`, that holds a pixel of `ink`
    // (black: any dark pixel, as smoothed glyph edges are not pure black).
    static int firstInkColumn(const QImage &image, const QRect &r, const QColor &ink, int fromX)
    {
        const bool dark = ink == QColor(Qt::black);
        // Scans column by column and leaves out the top and bottom pixel rows, where grid lines
        // could pass for ink. The result counts from the cell's left edge and not from fromX; -1
        // means that no such pixel was found.
        for (int x = r.left() + fromX; x <= r.right(); ++x)
            for (int y = r.top() + 1; y < r.bottom(); ++y)
                if (dark ? at(image, x, y).lightness() < 100 : at(image, x, y) == ink)
                    return x - r.left();
        return -1;
    }

    ValueListEditor grid;
    // Read by the drawing callback while it paints, so it has to be filled in before render is
    // called.
    CellContext context;
};

TEST_F(CellPaintTest, SwatchGreyedRowTitleIndentAndDefaultCursor)
{
    // Nothing selected on the main page is the combination that greys "Staytime(s)", which the
    // fourth row relies on.
    context.selectionCount = 0;
    context.tabName = QStringLiteral("MainPage");
    fill(withTitle({{QStringLiteral("Page name"), QStringLiteral("Main")},
                    {QStringLiteral("BackColor"), QStringLiteral("clRed")},
                    {QStringLiteral("GradualColor"), QStringLiteral("abc")},
                    {QStringLiteral("Staytime(s)"), QStringLiteral("3")},
                    {QStringLiteral("Cursor"), QStringLiteral("  ")}}));
    const QImage image = render();
    // The picture is also saved for viewing. A failed save ends the test here, before any pixel is
    // compared.
    const QString dir = QStringLiteral(MENULOOM_BIN_DIR "/../gallery");
    QDir().mkpath(dir);
    ASSERT_TRUE(image.save(dir + QStringLiteral("/inspector-cells.png")));

    const QRect swatch = cell(2, 1);
    const int midY = swatch.top() + swatch.height() / 2;
    // Column 10 lies well inside the box, whose edges are expected at columns 1 and 20; column 22
    // is already outside it and shows the white of the cell.
    EXPECT_EQ(at(image, swatch.left() + 10, midY), QColor(Qt::red));
    EXPECT_EQ(at(image, swatch.left() + 1, midY), QColor(Qt::black));  // left edge of the box
    EXPECT_EQ(at(image, swatch.left() + 20, midY), QColor(Qt::black)); // right edge
    EXPECT_EQ(at(image, swatch.left() + 10, swatch.top() + 1), QColor(Qt::black));
    EXPECT_EQ(at(image, swatch.left() + 22, midY), QColor(Qt::white)); // beside it
    // "abc": the outline on the cell's own white.
    const QRect empty = cell(3, 1);
    const int emptyY = empty.top() + empty.height() / 2;
    EXPECT_EQ(at(image, empty.left() + 1, emptyY), QColor(Qt::black));
    EXPECT_EQ(at(image, empty.left() + 10, emptyY), QColor(Qt::white));

    const QRect greyed = cell(4, 1);
    const QColor face = toQColor(Colors::clBtnFace);
    // Two opposite corners are sampled, away from the text, to show that the button face fills the
    // whole cell.
    EXPECT_EQ(at(image, greyed.right() - 2, greyed.bottom() - 1), face);
    EXPECT_EQ(at(image, greyed.left() + 1, greyed.top() + 1), face);
    // White text on the face, where the grid would have written "3" in black.
    EXPECT_GT(firstInkColumn(image, greyed, Qt::white, 4), 3);
    // Not a single dark pixel may remain, or the grid's own text would be showing through beneath
    // the white one.
    EXPECT_EQ(firstInkColumn(image, greyed, Qt::black, 0), -1);

    const QRect cursor = cell(5, 1);
    // The cell's value is two spaces, which leave no ink, so the dark pixels found here belong to
    // the default text painted in their place.
    EXPECT_GE(firstInkColumn(image, cursor, Qt::black, 0), 4);

    // Every key starts behind the icon column, the title's too.
    const QRect title = titleCell(0);
    // The rectangle is trimmed and the search starts two pixels in, so that the header's border
    // lines are not taken for the first letter.
    const int titleInk = firstInkColumn(image, title.adjusted(0, 1, -1, -1), Qt::black, 2);
    EXPECT_GE(titleInk, KeyTextIndent);
    // Two pixels of slack allow for the empty space a glyph may have on its left side.
    EXPECT_LE(titleInk, KeyTextIndent + 2);
    const QRect key = cell(4, 0); // "Staytime(s)", no icon
    const int keyInk = firstInkColumn(image, key, Qt::black, 0);
    EXPECT_GE(keyInk, KeyTextIndent);
    EXPECT_LE(keyInk, KeyTextIndent + 2);
    // The page icon stands at two pixels in.
    const QRect first = cell(1, 0);
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::white);
    // The expected picture is composed on white, as the icon appears in the cell. Both sides are
    // compared as RGB32, so an alpha channel cannot make equal pixels differ.
    QPainter(&icon).drawPixmap(0, 0, ImageList2().at(0));
    EXPECT_EQ(image.copy(first.left() + 2, first.top(), 16, 16).convertToFormat(QImage::Format_RGB32), icon);
}

TEST_F(CellPaintTest, GridHandsEveryCellWithItsOwnColours)
{
    fill(withTitle({{QStringLiteral("Caption"), QStringLiteral("a")}, {QStringLiteral("Width"), QStringLiteral("9")}}));
    grid.setCurrentRow(2);
    // Keyed by column and then row. A cell painted more than once simply overwrites its entry, so
    // the number of paint passes does not matter.
    QHash<std::pair<int, int>, QColor> brushes;
    // Replaces the fixture's callback. This test looks at the colours the grid passes in, before
    // any painter has used them.
    grid.onDrawCell = [&](int col, int row, const ValueListEditor::DrawCanvas &canvas) {
        brushes.insert({col, row}, canvas.brush);
        EXPECT_EQ(canvas.valueColumnWidth, grid.table()->columnWidth(1));
    };
    render();
    // The title goes through the same callback as the other cells, as row 0, which is how the
    // painter can indent its text as well.
    EXPECT_EQ(brushes.value({0, 0}), toQColor(Colors::clBtnFace)); // the title row
    EXPECT_EQ(brushes.value({1, 0}), toQColor(Colors::clBtnFace));
    EXPECT_EQ(brushes.value({0, 1}), toQColor(Colors::clWindow));
    EXPECT_EQ(brushes.value({1, 1}), toQColor(Colors::clWindow));
    EXPECT_EQ(brushes.value({0, 2}), toQColor(Colors::clWindow));
    // Selecting a row highlights its value cell alone; the key beside it, checked above, keeps the
    // window colour.
    EXPECT_EQ(brushes.value({1, 2}), toQColor(Colors::clHighlight)); // the current cell
}

// ---- Through the inspector, against a fake workspace ----

class InspectorCellsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        resetAppState();
        registerObjectClasses();
        ws.page.TabName = QStringLiteral("MainPage");
        ws.page.StartAction = QStringLiteral("None");
        // Tall enough for the long row lists used here, so that the rows the tests sample are on
        // screen when the grid is grabbed.
        window.resize(340, 1300);
        // Parent for the objects under test. It stays hidden, so they exist as real widgets
        // without covering the grid that shares the window.
        pageWidget = new QWidget(&window);
        pageWidget->hide();
        ws.edit2 = new QLineEdit(&window);
        // The line edit has to exist for the workspace but is moved out of view, where it cannot
        // cover the cells being compared.
        ws.edit2->move(-100, -100);
        inspector = std::make_unique<TInspector>(&ws, &state);
        inspector->BuildPickLists();
        // The label and the button share one list of rows. It has no action rows; those come from
        // the inspector when it shows an object.
        inspector->rows.objectRows.insert(QStringLiteral("TMLabel"), labelRows());
        inspector->rows.objectRows.insert(QStringLiteral("TMButton"), labelRows());
        // The grid is moved into the test's window, which is a member and therefore still alive
        // when TearDown releases the inspector.
        inspector->ValueEdit->setParent(&window);
        inspector->ValueEdit->setGeometry(0, 0, 340, 1300);
        inspector->ValueEdit->table()->setColumnWidth(0, 160);
        inspector->ValueEdit->show();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // The inspector goes first because it was given the workspace whose frames are deleted
        // next.
        inspector.reset();
        qDeleteAll(ws.frames);
        resetAppState();
    }

    // A label's rows as its kind lists them, values as text.
    static RowList labelRows()
    {
        // Makes a row whose value ignores its target and returns a constant. The text is captured
        // by value, because the row is used long after this function has returned.
        auto fixed = [](const char *key, const char *value) {
            RowSpec r;
            r.key = QString::fromLatin1(key);
            r.value = [v = QString::fromLatin1(value)](const RowTarget &) { return v; };
            return r;
        };
        return {fixed("Name", "Label1"),
                fixed("Caption", "Welcome"),
                fixed("Font", "Arial"),
                fixed("FontBackColor", "clWindow"),
                fixed("HotFont", "Arial"),
                fixed("HotFontBackColor", "clBlue"),
                fixed("MouseDownFont", "Arial"),
                fixed("MouseDownFontBackColor", "clBlue"),
                fixed("Alignment", "taLeftJustify"),
                fixed("Transparent", "True"),
                fixed("Cursor", ""),
                fixed("Hint", ""),
                fixed("MouseEnterSoundType", "None"),
                fixed("Left", "16"),
                fixed("Top", "24"),
                fixed("Height", "33"),
                fixed("Width", "105"),
                fixed("Color", "clYellow")};
    }

    template <class T> FakeFrame *select(T *control, const QString &className)
    {
        auto *frame = new FakeFrame;
        frame->control = control;
        frame->className = className;
        frame->selected = true;
        ws.frames << frame;
        // Both the frame's flag and the workspace's selected item are set, so the inspector finds
        // the same selection whichever of the two it consults.
        ws.selectedItem = frame;
        // The flag is raised just for the call that fills the grid and lowered again before the
        // test goes on.
        state.SelectingObject = true;
        inspector->ShowObjectProperties(frame);
        state.SelectingObject = false;
        return frame;
    }
    ValueListEditor *grid() const { return inspector->ValueEdit; }
    // Hides the free function of the same name: this one searches the live grid, while the other
    // searches a list built by a test.
    int rowOf(const QString &key) const { return gridtest::rowOf(grid(), key); }
    QRect cell(int row, int col) const
    {
        const QRect r = grid()->table()->visualRect(grid()->table()->model()->index(row - 1, col));
        return r.translated(grid()->table()->viewport()->mapTo(grid(), QPoint(0, 0)));
    }
    // Returns nothing because a fatal assertion needs a void function. A failed save therefore
    // leaves this helper, and the calling test continues.
    void shoot(const QString &name)
    {
        const QString dir = QStringLiteral(MENULOOM_BIN_DIR "/../gallery");
        QDir().mkpath(dir);
        ASSERT_TRUE(grid()->grab().save(dir + QStringLiteral("/inspector-") + name + QStringLiteral(".png")));
    }

    FakeWorkspace ws;
    InspectorState state;
    QWidget window;
    QWidget *pageWidget = nullptr;
    std::unique_ptr<TInspector> inspector;
};

TEST_F(InspectorCellsTest, WhiteLabelFontGetsASilverPreviewAndTheSelectionStays)
{
    auto *label = new TMLabel(pageWidget);
    TFontValue out = label->FontOut();
    out.Color = Colors::clWhite;
    out.Style = fsBold;
    label->SetFontOut(out);
    TFontValue in = label->FontIn();
    in.Color = Colors::clRed;
    label->SetFontIn(in);
    label->common.ClickAction = QStringLiteral("None");
    // The fonts are set before the selection. The row texts are constants, so what the preview
    // shows of them can only come from the label itself.
    FakeFrame *frame = select(label, QStringLiteral("TMLabel"));
    const QImage image = grid()->grab().toImage();

    // "Font": the box is tested on Font (not white: white box), the text on
    // FontOut (white: silver behind it). "HotFont" in red on white.
    const int width = grid()->table()->columnWidth(1);
    const QRect font = cell(rowOf(QStringLiteral("Font")), 1);
    // Six pixels from the right edge is meant to be clear of the name, so the colour there is that
    // of the box.
    EXPECT_EQ(image.pixelColor(font.left() + width - 6, font.top() + font.height() / 2), QColor(Qt::white));
    const QFontMetrics metrics(grid()->table()->font());
    // A strip as wide as two letters at the start of the name. Keeping it this narrow means the
    // white box to the right of the name cannot add to the counts.
    const QRect name(font.left() + 2, font.top() + 2, metrics.horizontalAdvance(QStringLiteral("MS")),
                     metrics.height());
    int silver = 0, whiteInk = 0;
    for (int x = name.left(); x <= name.right(); ++x)
        for (int y = name.top(); y <= name.bottom(); ++y) {
            silver += image.pixelColor(x, y) == toQColor(Colors::clSilver);
            whiteInk += image.pixelColor(x, y) == QColor(Qt::white);
        }
    // Both colours are needed: silver alone would mean the name is missing, and white alone that
    // it is drawn on the white box and cannot be read.
    EXPECT_GT(silver, 0);   // behind the white name
    EXPECT_GT(whiteInk, 0); // the name itself
    // Swap the label's fonts: a white Font makes the whole box silver.
    TFontValue plain = label->Font();
    plain.Color = Colors::clWhite;
    label->SetFont(plain);
    // The rows are not shown again after the change. A new grab is enough, because the preview
    // reads the object's fonts each time it paints.
    const QImage white = grid()->grab().toImage();
    EXPECT_EQ(white.pixelColor(font.left() + width - 6, font.top() + font.height() / 2),
              toQColor(Colors::clSilver));
    const QRect hot = cell(rowOf(QStringLiteral("HotFont")), 1);
    bool red = false;
    // One pure red pixel proves that the text uses FontIn's colour. The scan stays off the cell's
    // top and bottom edges and stops at the first hit.
    for (int x = hot.left() + 2; x < hot.left() + 40 && !red; ++x)
        for (int y = hot.top() + 2; y < hot.bottom() - 1 && !red; ++y)
            red = white.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
    // Painting read the selection and left it as it was.
    EXPECT_TRUE(frame->selected);
    EXPECT_EQ(ws.selectedItem, frame);
    // The default text is painted over a blank cursor cell but not written into it, so the grid's
    // value is still empty.
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("Cursor"))), QString());
    shoot(QStringLiteral("label"));
}

TEST_F(InspectorCellsTest, ScreenshotsOfPageRowsAndAnActionlessObject)
{
    // The page's rows with the keys of the real page rows and a few
    // values of our own.
    GridRows rows = pageRows(QStringLiteral("Exit/Close"));
    grid()->beginUpdate();
    grid()->clearRows();
    for (int r = 1; r < rows.size(); ++r)
        grid()->insertRow(rows[r].key, rows[r].value);
    grid()->endUpdate();
    const char *values[][2] = {{"Page name", "Main"},    {"Caption", "Welcome"},        {"BackColor", "clBtnFace"},
                               {"GradualColor", "clAqua"}, {"TransparentColorValue", "abc"}, {"Shadow", "True"},
                               {"Shadow Color", "clBlack"}, {"FadeIn", "True"},           {"Staytime(s)", "3"},
                               {"ClickContinue", "True"},  {"Left", "100"},               {"Top", "80"},
                               {"Cursor", ""}};
    for (const auto &v : values)
        if (const int r = rowOf(QString::fromLatin1(v[0])); r > 0)
            grid()->setValue(r, QString::fromLatin1(v[1]));
    // Without a selected item the inspector's cells are judged as the page's, which is what greys
    // "Left" below even though it has a value.
    ws.selectedItem = nullptr;
    shoot(QStringLiteral("page"));
    const QImage pageImage = grid()->grab().toImage();
    const QRect left = cell(rowOf(QStringLiteral("Left")), 1);
    EXPECT_EQ(pageImage.pixelColor(left.right() - 2, left.bottom() - 1), toQColor(Colors::clBtnFace));

    auto *button = new TMButton(pageWidget);
    button->common.ClickAction = QStringLiteral("None");
    select(button, QStringLiteral("TMButton"));
    // The shared row list has no action rows, so finding this one shows that the inspector added
    // them, and the lookups below have something to find.
    ASSERT_GT(rowOf(QStringLiteral("Click Action")), 0);
    shoot(QStringLiteral("action-none"));
    const QImage image = grid()->grab().toImage();
    // With the action "None" the target row falls back to the key "File", and it is greyed
    // together with "Parameter" and "Close", as in the first entry of the action table.
    for (const char *key : {"File", "Parameter", "Close"}) {
        const QRect r = cell(rowOf(QString::fromLatin1(key)), 1);
        // Samples the lower right corner, which the text does not reach, so the colour is that of
        // the cell's background.
        EXPECT_EQ(image.pixelColor(r.right() - 2, r.bottom() - 1), toQColor(Colors::clBtnFace)) << key;
    }
}

} // namespace
