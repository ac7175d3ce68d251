#pragma once
// How a row's cells look beyond the grid's own drawing: the key's icon, a
// colour swatch, a font preview, a greyed parameter row and "[Default]" in
// a blank row. Each row record carries its look (RowSpec::look); the
// painter (CellDrawing.h) carries it out from the cell texts.
#include "storage/Types.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// The texts of one grid row; a list of them is indexed by grid row, the
// title row ("Name", "Value") first.
struct GridRow {
    QString key, value;
};
using GridRows = QList<GridRow>;

// What the look reads besides the cell texts.
struct CellContext {
    QString tabName;        // the current page's TabName
    int selectionCount = 0; // selected objects on the current page
    // The single selected object, when there is one: its class name and
    // the fonts that the rows' previews name, by property name ("Font",
    // "FontOut", "Text.Font").
    bool hasSelectedItem = false;
    QString selectedClass;
    QHash<QString, TFontValue> fonts;
};

struct CellLook {
    // The key column's image of the shared image list from the second row
    // on, or -1 (the first row has the group's icon).
    int icon = -1;
    // A colour row: a swatch of the colour its text names.
    bool swatch = false;
    // A font row of its kind: the fonts, by property name, that decide the
    // preview's box and its text (colour, style and name); none when empty.
    QString previewBox, previewText;
    // Whether the value cell of grid row `row` is a parameter row not in
    // use; unset: never.
    std::function<bool(const GridRows &rows, int row, const CellContext &context)> greyed;
    // A blank value shows "[Default]".
    bool defaultWhenBlank = false;

    bool hasPreview() const { return !previewBox.isEmpty(); }
};

namespace looks {

// The value of grid row `row`, or an empty text outside the rows.
inline QString valueAt(const GridRows &rows, int row)
{
    return row >= 0 && row < rows.size() ? rows[row].value : QString();
}

// A colour row, with the key's icon if it has one.
inline CellLook swatch(int icon = -1)
{
    CellLook l;
    l.icon = icon;
    l.swatch = true;
    return l;
}

inline CellLook icon(int image)
{
    CellLook l;
    l.icon = image;
    return l;
}

// A font row that previews `text` in a box coloured as `box` decides.
inline CellLook fontPreview(const char *box, const char *text)
{
    CellLook l;
    l.previewBox = QString::fromLatin1(box);
    l.previewText = QString::fromLatin1(text);
    return l;
}

// The place rows ("Left", "Top"): a page's place is its window's, not typed
// here, so they are greyed while no object is selected.
inline CellLook place(int image)
{
    CellLook l;
    l.icon = image;
    l.greyed = [](const GridRows &, int, const CellContext &c) { return c.selectionCount == 0; };
    return l;
}

// The cursor rows: the cursor icon, "[Default]" when blank.
inline CellLook cursor()
{
    CellLook l;
    l.icon = 1;
    l.defaultWhenBlank = true;
    return l;
}

} // namespace looks
