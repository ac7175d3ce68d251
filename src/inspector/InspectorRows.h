#pragma once
// Rows as data. Every kind of inspected thing (a page, each object class)
// has one ordered list of row records; a fill adds a grid row for each,
// and an edited row is applied through the first record whose key
// matches the row's key exactly. Keys are the names authors see, not
// property names ("AutoHight" edits an edit's AutoSize), so rows bind the
// typed accessors of the concrete classes, or the stored property of that
// name where the row's text is the property's text (rows::propertyRow).
//
// A record is everything about its row: the key, how the value shows and
// is applied, its pick list, its "..." editor and its cell look.
#include "inspector/CellLook.h"
#include "inspector/PickLists.h"
#include "inspector/RowEditors.h"
#include "inspector/ValueListEditor.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class InspectorWorkspace;
class QWidget;
struct A_CForm;

// What a row reads and writes: the selected object, or the page.
struct RowTarget {
    QWidget *control = nullptr;
    A_CForm *page = nullptr;
    QObject *frame = nullptr; // the object's selection frame
};

// When an edited row is applied.
enum class ApplyWhen {
    EveryChange,    // each change of its text, and again when validated
    ValidationOnly, // only when the cell is left or Enter is pressed
    ByEditor,       // only by its "..." editor
};

// What applying a row leads to; every part is idempotent, so applying the
// same text again changes nothing.
struct ApplyOutcome {
    std::optional<QString> writeBack{}; // the cell's text afterwards
    QString message{};                  // shown under "Information"
    bool frameFollows = false;        // the frame takes the object's new bounds
    bool refillSelector = false;      // the object selector is rebuilt
};

// Where a row's drop-down entries come from.
enum class ProjectList { None, TextObjectNames, ImageObjectNames, MediaObjectNames, SubPageNames };

struct RowSpec {
    QString key;
    std::function<QString(const RowTarget &)> value{};
    ValueListEditor::EditStyle style = ValueListEditor::EditStyle::Simple;
    QStringList PickLists::*list = nullptr;    // a shared list, or
    ProjectList projectList = ProjectList::None; // one of the project's lists
    // Chooses the list by target when set (overrides the two above).
    std::function<QStringList(const RowTarget &, const PickLists &)> listRule{};
    bool readOnly = false;
    std::function<bool(const RowTarget &)> readOnlyRule{}; // overrides readOnly when set
    ApplyWhen when = ApplyWhen::EveryChange;
    std::function<ApplyOutcome(const RowTarget &, const QString &text)> apply{};
    // Whether the row is shown for this target; unset: always.
    std::function<bool(const RowTarget &)> present{};
    // Typed as a number: the key filter passes digits, "-", "." and
    // backspace only, and Enter validates the row.
    bool numeric = false;
    // Holds one character: a longer text is cut to its first, with a beep.
    bool oneCharacter = false;
    // What its "..." button opens; none: nothing.
    RowEditor editor{};
    // How its cells are drawn.
    CellLook look{};
};

using RowList = QList<RowSpec>;

// The row lists the inspector fills from: one per object class and one for
// pages, plus the action rows that follow them.
struct RowTables {
    QHash<QString, RowList> objectRows; // by class name ("TMLabel")
    RowList pageRows;
    // The action rows for an action, its target, parameter and close flag
    // ("True"/"False"); none until they are built.
    std::function<RowList(const QString &action, const QString &target, const QString &parameter,
                          const QString &close)>
        actionRows;
};

// The first record with exactly this key, or null.
const RowSpec *findRow(const RowList &rows, const QString &key);
// The first record with exactly this key whose editor counts in grid row
// `row`, or null.
const RowSpec *findEditorRow(const RowList &rows, const QString &key, int row);
