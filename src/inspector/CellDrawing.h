#pragma once
// What the inspector paints over the grid's own drawing of a cell: the
// group icons and the indented keys, the colour swatches, the font
// previews, the greyed parameter rows that the action or the page kind does
// not use, and "[Default]" in an empty cursor row. Each row record carries
// its look (RowSpec::look); a cell finds it by its row's key among the
// records of every kind (rowRecordsByKind), so a key looks the same
// wherever it stands. The
// choice is a pure function of the cell texts and a few facts of the
// workspace, so it is tested without pixels; the painter only carries it
// out.
#include "inspector/CellLook.h"
#include "inspector/InspectorRows.h"
#include "inspector/ValueListEditor.h"
#include "storage/Types.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class InspectorWorkspace;
class QObject;

GridRows gridRowsOf(const ValueListEditor &grid);

// The context as the workspace stands now. Reading the selection count
// only refreshes how the frames look; nothing is selected or changed.
CellContext cellContextFor(InspectorWorkspace *workspace);
// The fonts of an object that the previews may use (those it has).
QHash<QString, TFontValue> previewFontsOf(const QObject *control);

struct FontPreview {
    TFontValue box;  // decides the box colour
    TFontValue text; // colour, style and name of the text
};

struct CellDecoration {
    // Key column: the image of the shared image list, or -1. Every key is
    // written 26 pixels in, icon or not.
    int icon = -1;
    // Value column, at most one of these:
    bool swatch = false;              // a colour row
    std::optional<TColor> swatchColor; // what its text names; none: outline only
    bool disabled = false;            // a parameter row not in use
    std::optional<FontPreview> font;  // the font rows of the selected object
    bool defaultCursor = false;       // an empty "Cursor" row
};

// The decoration of cell (column, row); rows holds every row of the grid.
CellDecoration decorate(const GridRows &rows, int row, int column, const CellContext &context);

// The look of the rows called `key`, from their records (none: the plain
// look), and the font preview of that row for one kind.
const CellLook &cellLookOf(const QString &key);
const CellLook &cellLookOf(const QString &className, const QString &key);

// Paints the decoration over a cell that the grid has drawn. `canvas`
// carries the cell's rectangle, background, font colour and font.
void paintCell(const ValueListEditor::DrawCanvas &canvas, int column, const GridRows &rows, int row,
               const CellDecoration &decoration);

// The grid's own gap between a cell's edge and its text, and where the
// keys start behind the icon column.
constexpr int CellTextMargin = 2;
constexpr int KeyTextIndent = 26;
