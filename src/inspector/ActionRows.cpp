/*
 * Builds the action, target, "Parameter" and "Close" rows of the property grid and reshapes them
 * when the action changes. A static table maps action names to shapes; actionRowShape reads it,
 * and applyShape turns the result into row records. installActionRows stores two callbacks in the
 * inspector: one makes the rows for given values, the other rewrites rows already shown after a
 * new action is picked. Both take their write functions from applier, which ends in setActionValue
 * on the object or the page. The greying rules find the action by counting rows upwards, so the
 * row order must hold.
 */
#include "inspector/ActionRows.h"

#include "inspector/Inspector.h"
#include "inspector/InspectorWorkspace.h"
#include "inspector/PageRows.h"
#include "objects/PageObject.h"
#include "storage/ProjectModel.h"

#include <QHash>
#include <QTimer>

namespace {

using Style = ValueListEditor::EditStyle;

// The entries below fill this by position, so a field added or moved here changes the meaning of
// each of them. Choice gives "Close" a True/False list, Locked gives none, and SubPageOnly gives
// the list only when the page is a sub page.
struct ShapeRecord {
    const char *target;
    Style style;
    bool targetReadOnly;
    ProjectList list;
    bool parameterReadOnly;
    enum Close { Locked, Choice, SubPageOnly } close;
};

const QHash<QString, ShapeRecord> &shapeTable()
{
    // Built on the first call and kept for the rest of the run. The older names at the end copy a
    // finished entry through t.value, so they must come after the name they copy: for a key not
    // yet inserted QHash hands back a default record, whose target is a null pointer.
    static const QHash<QString, ShapeRecord> table = [] {
        QHash<QString, ShapeRecord> t;
        const ShapeRecord fileLocked{"File", Style::Simple, true, ProjectList::None, true, ShapeRecord::Locked};
        t.insert(QStringLiteral("None"), fileLocked);
        t.insert(QStringLiteral("Open File/Run Program"),
                 {"File", Style::Ellipsis, false, ProjectList::None, false, ShapeRecord::Choice});
        t.insert(QStringLiteral("Print File"),
                 {"File", Style::Ellipsis, false, ProjectList::None, true, ShapeRecord::Choice});
        t.insert(QStringLiteral("Browse Cd/Folder"),
                 {"Folder", Style::Ellipsis, false, ProjectList::None, true, ShapeRecord::Choice});
        t.insert(QStringLiteral("Visit Website"),
                 {"Website", Style::Simple, false, ProjectList::None, true, ShapeRecord::Choice});
        t.insert(QStringLiteral("Send Email"),
                 {"Email", Style::Simple, false, ProjectList::None, true, ShapeRecord::Choice});
        t.insert(QStringLiteral("Show SubPage"),
                 {"SubPage", Style::PickList, true, ProjectList::SubPageNames, true, ShapeRecord::Locked});
        t.insert(QStringLiteral("Show Message"),
                 {"Message", Style::Simple, false, ProjectList::None, true, ShapeRecord::Choice});
        t.insert(QStringLiteral("Play Sound"),
                 {"File", Style::Ellipsis, false, ProjectList::None, true, ShapeRecord::Locked});
        t.insert(QStringLiteral("Stop Sound"), fileLocked);
        t.insert(QStringLiteral("StopAll Sound"), fileLocked);
        for (const char *media : {"Play", "Stop", "Pause", "Previous", "Next", "First/Back", "Last/Step", "Full Screen"})
            t.insert(QString::fromLatin1(media), {"ObjectName", Style::PickList, false, ProjectList::MediaObjectNames,
                                                  true, ShapeRecord::Locked});
        t.insert(QStringLiteral("Minimize"), fileLocked);
        t.insert(QStringLiteral("Exit/Close"),
                 {"File", Style::Simple, true, ProjectList::None, true, ShapeRecord::SubPageOnly});
        // Older names that stored projects may still hold.
        t.insert(QStringLiteral("SendEmail"), t.value(QStringLiteral("Send Email")));
        t.insert(QStringLiteral("BrowseCd"), t.value(QStringLiteral("Browse Cd/Folder")));
        t.insert(QStringLiteral("PlaySound"), t.value(QStringLiteral("Play Sound")));
        t.insert(QStringLiteral("PrintFile"), t.value(QStringLiteral("Print File")));
        t.insert(QStringLiteral("OpenUrl"), t.value(QStringLiteral("Visit Website")));
        return t;
    }();
    return table;
}

// The four values on the page or on the object the rows were filled for.
void setActionValue(const RowTarget &t, int which, const QString &text)
{
    // A control wins when the target holds both a control and a page. `which` counts the rows from
    // the action: 0 is the action, 1 its target, 2 the parameter, anything else the close flag. A
    // control that is not a page object is skipped without a write.
    if (t.control) {
        PageObject *object = asPageObject(t.control);
        if (!object)
            return;
        switch (which) {
        case 0: object->common.ClickAction = text; break;
        case 1: object->common.Files = text; break; // ClickFiles on some kinds: the same value
        case 2: object->common.Parameter = text; break;
        // An object keeps the flag as a bool, so any text but exactly "True" turns it off, "true"
        // included; a page keeps the text itself.
        default: object->common.Close = text == QLatin1String("True"); break;
        }
    } else if (t.page) {
        switch (which) {
        case 0: t.page->StartAction = text; break;
        case 1: t.page->Files = text; break;
        case 2: t.page->Parameter = text; break;
        default: t.page->Closeb = text; break;
        }
    }
}

// `key` names the row in a refusal: a page keeps its action's target and
// parameter as lines of code-page text.
std::function<ApplyOutcome(const RowTarget &, const QString &)> applier(int which, const QString &key = {})
{
    // The lambda copies `key`, so the row must have its final name before its applier is made. The
    // refusal check runs first and returns early, which leaves the stored value as it was. Objects
    // skip the check, and so do the action (0) and the close flag (3).
    return [which, key](const RowTarget &t, const QString &text) {
        if (!t.control && t.page && (which == 1 || which == 2)) {
            if (auto refused = refuseBeyondPageFile(key, text, which == 1 ? t.page->Files : t.page->Parameter))
                return *refused;
        }
        setActionValue(t, which, text);
        return ApplyOutcome{};
    };
}

// The match is exact and case-sensitive: "play sound" does not match "Play Sound".
bool isOneOf(const QString &text, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (text == QLatin1String(name))
            return true;
    return false;
}

// Greyed unless its action uses it. The action rows stand in a fixed order
// (action, its target, "Parameter", "Close"), so the action is found a
// fixed number of rows above.
CellLook greyedBy(std::function<bool(const GridRows &, int, const CellContext &)> rule)
{
    // The rule is stored, not run. It gets the rows as they stand when a cell is decorated, so the
    // greying follows the action without the look being replaced.
    CellLook l;
    l.greyed = std::move(rule);
    return l;
}

RowSpec fixedRow(const QString &key, const QString &value)
{
    // The record's value is the given text, whatever target it is asked for. The look follows from
    // the key alone, and apply stays unset, so a caller that wants edits stored has to add an
    // applier.
    RowSpec r;
    r.key = key;
    r.value = [value](const RowTarget &) { return value; };
    if (key == QLatin1String("Parameter")) {
        // With the action in row 7 the target is row 8 and "Parameter" row 9, so row - 2 gives 7.
        r.look = greyedBy([](const GridRows &rows, int row, const CellContext &) {
            return looks::valueAt(rows, row - 2) != QLatin1String("Open File/Run Program");
        });
    } else if (key == QLatin1String("Close")) {
        // An action outside this list, an unknown name too, leaves the cell active, except
        // "Exit/Close" on a page that is not a sub page. The list stands apart from the table, so
        // an action that is Locked there has to be named here as well to be greyed.
        r.look = greyedBy([](const GridRows &rows, int row, const CellContext &context) {
            const QString action = looks::valueAt(rows, row - 3);
            if (isOneOf(action, {"None", "PlaySound", "Play Sound", "Show SubPage", "Play", "Stop", "Stop Sound",
                                 "StopAll Sound", "Next", "Pause", "Previous", "First/Back", "Last/Step",
                                 "Minimize", "Full Screen"}))
                return true;
            // Closing is a sub page's choice only.
            return action == QLatin1String("Exit/Close") && !isSubPageTab(context.tabName);
        });
    } else if (key == QLatin1String("Start Action") || key == QLatin1String("Click Action")) {
        r.look = looks::icon(24);
    }
    return r;
}

void applyShape(RowSpec &target, RowSpec &parameter, RowSpec &close, const ActionRowShape &shape)
{
    // Sets what depends on the action and leaves value and apply alone. The target's applier needs
    // the key set here, so callers make it afterwards. "Close" is read-only in both cases: its
    // text is either picked from the list or fixed.
    target.key = shape.targetKey;
    target.editor = actionTargetEditor(shape.targetKey);
    target.look = actionTargetLook(shape.targetKey);
    target.style = shape.targetStyle;
    target.readOnly = shape.targetReadOnly;
    target.projectList = shape.targetList;
    parameter.readOnly = shape.parameterReadOnly;
    close.style = shape.closeChoice ? Style::PickList : Style::Simple;
    close.readOnly = true;
    close.list = shape.closeChoice ? &PickLists::BooleanNames : nullptr;
}

} // namespace

// Only the first three characters count, in either case: "SubPage2" gives true, "ScreenPage" and
// an empty name give false.
bool isSubPageTab(const QString &tabName) { return tabName.left(3).toUpper() == QLatin1String("SUB"); }

CellLook actionTargetLook(const QString &key)
{
    // "File", "Website" and "Email" in the first rows are an object's own
    // rows (the browser's file), not action targets.
    if (key == QLatin1String("File"))
        return greyedBy([](const GridRows &rows, int row, const CellContext &) {
            // A "File" in row 3 is not greyed, whatever stands above it; one in row 9 is greyed
            // when row 8 holds one of these actions.
            return row > 5 && isOneOf(looks::valueAt(rows, row - 1),
                                      {"None", "Exit/Close", "Stop Sound", "StopAll Sound", "Minimize"});
        });
    if (key == QLatin1String("Website"))
        return greyedBy([](const GridRows &rows, int row, const CellContext &) {
            // The test is the other way round from "File": the row is greyed unless the action
            // above uses it, under its older or its current name.
            return row > 5 && !isOneOf(looks::valueAt(rows, row - 1), {"OpenUrl", "Visit Website"});
        });
    if (key == QLatin1String("Email"))
        return greyedBy([](const GridRows &rows, int row, const CellContext &) {
            return row > 5 && !isOneOf(looks::valueAt(rows, row - 1), {"SendEmail", "Send Email"});
        });
    if (key == QLatin1String("SubPage"))
        return greyedBy([](const GridRows &rows, int row, const CellContext &) {
            return looks::valueAt(rows, row - 1) != QLatin1String("Show SubPage");
        });
    return {};
}

RowEditor actionTargetEditor(const QString &key)
{
    if (key == QLatin1String("File")) {
        // Any file below the CD root, without a filter; the row's own
        // change handling applies it.
        RowEditor e = rows::fileEditor(QString(), nullptr);
        // Goes with the row > 5 test of the "File" look, so change both together if the first rows
        // of an object grow.
        e.firstRow = 6;
        return e;
    }
    if (key == QLatin1String("Folder"))
        return rows::folderEditor();
    return {};
}

RowList actionRowRecords()
{
    // The action row appears under both names, since a page shows the one and an object the other.
    RowList rows{fixedRow(QStringLiteral("Start Action"), QString()), fixedRow(QStringLiteral("Click Action"), QString())};
    for (const QString &key : actionTargetKeys()) {
        RowSpec target = fixedRow(key, QString());
        target.editor = actionTargetEditor(key);
        target.look = actionTargetLook(key);
        rows << target;
    }
    rows << fixedRow(QStringLiteral("Parameter"), QString()) << fixedRow(QStringLiteral("Close"), QString());
    return rows;
}

const QStringList &actionTargetKeys()
{
    // Must hold each target name used in shapeTable. The rebuild recognises the action rows by
    // this list; if the target row carried a key missing here, it would take the rows as not shown
    // and fill the inspector again instead of reshaping them.
    static const QStringList keys{QStringLiteral("File"),    QStringLiteral("Folder"),  QStringLiteral("Website"),
                                  QStringLiteral("Email"),   QStringLiteral("Message"), QStringLiteral("SubPage"),
                                  QStringLiteral("ObjectName")};
    return keys;
}

std::optional<ActionRowShape> actionRowShape(const QString &action, bool subPage)
{
    const auto it = shapeTable().constFind(action);
    // A name that is not in the table gives no shape, and the row builder then shows the action
    // row alone.
    if (it == shapeTable().constEnd())
        return std::nullopt;
    const ShapeRecord &r = *it;
    ActionRowShape s;
    s.targetKey = QString::fromLatin1(r.target);
    s.targetStyle = r.style;
    s.targetReadOnly = r.targetReadOnly;
    s.targetList = r.list;
    s.parameterReadOnly = r.parameterReadOnly;
    // For "Exit/Close" this is true with subPage set and false without it; Choice entries such as
    // "Print File" ignore subPage.
    s.closeChoice = r.close == ShapeRecord::Choice || (r.close == ShapeRecord::SubPageOnly && subPage);
    return s;
}

void installActionRows(TInspector &inspector, InspectorWorkspace *ws)
{
    // Asked anew at each call, so the answer follows the current page; without a page it is false.
    // The workspace is captured as a bare pointer and must outlive the callbacks.
    auto subPage = [ws] {
        const A_CForm *page = ws->CurrentPage();
        return page && isSubPageTab(page->TabName);
    };

    inspector.rows.actionRows = [ws, subPage](const QString &action, const QString &target, const QString &parameter,
                                              const QString &close) {
        RowList rows;
        RowSpec actionRow = fixedRow(ws->SelectedItem() ? QStringLiteral("Click Action") : QStringLiteral("Start Action"),
                                     action);
        actionRow.style = Style::PickList;
        actionRow.list = &PickLists::ActionNames;
        actionRow.readOnly = true;
        actionRow.apply = applier(0);
        rows.append(actionRow);
        const std::optional<ActionRowShape> shape = actionRowShape(action, subPage());
        if (!shape)
            return rows;
        // The key is empty until applyShape names the row, so the target's applier is made after
        // that call; made here, it would report a refusal under an empty name. "Parameter" has a
        // fixed key and need not wait.
        RowSpec targetRow = fixedRow(QString(), target);
        RowSpec parameterRow = fixedRow(QStringLiteral("Parameter"), parameter);
        parameterRow.apply = applier(2, parameterRow.key);
        RowSpec closeRow = fixedRow(QStringLiteral("Close"), close);
        closeRow.apply = applier(3);
        applyShape(targetRow, parameterRow, closeRow, *shape);
        targetRow.apply = applier(1, targetRow.key);
        rows << targetRow << parameterRow << closeRow;
        return rows;
    };

    TInspector *in = &inspector;
    inspector.rebuildActionRows = [in, ws, subPage] {
        ValueListEditor *grid = in->ValueEdit;
        InspectorState &s = in->state();
        // The current row is taken to be the action row, so this must run while that row is still
        // current and the grid already holds the new action.
        const int row = s.InspectorRow;
        const QString key = grid->key(row);
        const QString action = grid->value(row);
        const RowTarget target = in->shownTarget();
        const bool onPage = key == QLatin1String("Start Action");
        const std::optional<ActionRowShape> shape = actionRowShape(action, subPage());
        // The bounds test comes first and keeps the key look-ups from running past the last
        // property: with 10 properties an action in row 7 passes, as 7 + 3 is 10, and one in row 8
        // does not.
        const bool rowsExist = row + 3 <= grid->propertyCount() && actionTargetKeys().contains(grid->key(row + 1)) &&
                               grid->key(row + 2) == QLatin1String("Parameter") &&
                               grid->key(row + 3) == QLatin1String("Close");
        if (shape && !rowsExist) {
            // Only the action row was shown (its stored name was unknown):
            // fill the rows again once the change handler has returned.
            QPointer<QObject> frame = target.frame;
            A_CForm *page = target.page;
            const bool wasObject = target.control != nullptr;
            // By the time this runs the object may be gone or the selection changed. The QPointer
            // turns null when the object dies, the page is compared with the current one before
            // use, and `in` as the context drops the call if the inspector is destroyed first.
            QTimer::singleShot(0, in, [in, ws, frame, page, wasObject] {
                if (wasObject) {
                    if (frame && ws->SelectedItem() == frame)
                        in->ShowObjectProperties(frame);
                } else if (page && ws->CurrentPage() == page && !ws->SelectedItem()) {
                    in->ShowPageProperties(page);
                }
            });
            // Cleared before the timer can fire, so the refilled page rows show the emptied
            // values. An object's stored target and parameter stay as they are.
            if (onPage && target.page) {
                target.page->Files.clear();
                target.page->Parameter.clear();
                target.page->Closeb = QStringLiteral("False");
            }
            return;
        }
        // The row writes below must not be applied under whatever row is
        // current; the stored values are written explicitly instead.
        const bool filling = s.InspectorFilling;
        // The earlier value is put back at the end, not a plain false, so a rebuild that runs
        // inside a fill does not switch the flag off for the rest of that fill.
        s.InspectorFilling = true;
        if (onPage && target.page) {
            // A new start action starts with an empty target and no close.
            target.page->Files.clear();
            target.page->Parameter.clear();
            target.page->Closeb = QStringLiteral("False");
            if (rowsExist) {
                grid->setValue(row + 1, QString());
                grid->setValue(row + 2, QString());
                grid->setValue(row + 3, QStringLiteral("False"));
            }
        }
        if (shape && rowsExist) {
            // These records carry the new looks and appliers. Their empty values are not written
            // to the grid, whose cells keep their text unless the target's key changes.
            RowSpec t = fixedRow(QString(), QString()), p = fixedRow(QStringLiteral("Parameter"), QString()),
                    c = fixedRow(QStringLiteral("Close"), QString());
            p.apply = applier(2, p.key);
            c.apply = applier(3);
            applyShape(t, p, c, *shape);
            t.apply = applier(1, t.key);
            ValueListEditor::ItemProp tp;
            tp.Style = t.style;
            tp.ReadOnly = t.readOnly;
            if (t.projectList == ProjectList::SubPageNames)
                tp.PickList = ws->SubPageNames();
            else if (t.projectList == ProjectList::MediaObjectNames && ws->CurrentPage())
                tp.PickList = ws->CurrentPage()->MediaObjectNames;
            // A target survives while its row keeps its name: an object going from "Open File/Run
            // Program" to "Print File" keeps its file, but going to "Send Email" it loses the text
            // both in the grid and in the object.
            if (grid->key(row + 1) != t.key) {
                grid->setKey(row + 1, t.key);
                grid->setValue(row + 1, QString());
                setActionValue(target, 1, QString());
            }
            grid->setItemProp(row + 1, tp);
            ValueListEditor::ItemProp pp;
            pp.ReadOnly = p.readOnly;
            grid->setItemProp(row + 2, pp);
            ValueListEditor::ItemProp cp;
            cp.Style = c.style;
            cp.ReadOnly = true;
            if (c.list)
                cp.PickList = in->lists().*c.list;
            grid->setItemProp(row + 3, cp);
            // The shown rows get the new records, so the target row carries the applier that was
            // made with its new key.
            in->replaceShownRows(row + 1, {t, p, c});
        }
        s.InspectorFilling = filling;
        // The grid is redrawn because "Parameter" and "Close" may turn grey or active although
        // their own text did not change.
        grid->update();
    };
}
