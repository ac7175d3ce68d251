#pragma once
// The property inspector: the name/value grid ValueEdit with the label
// "Multi - Selected" behind it, the shared pick lists, the fills for a page
// and for one object, and the editing cycle that applies each edited row to
// the page or the object at once. One inspector serves one designer; it
// sees the workspace only through InspectorWorkspace.
#include "inspector/InspectorRows.h"
#include "inspector/InspectorState.h"
#include "inspector/PickLists.h"
#include "inspector/StoredState.h"
#include "inspector/ValueListEditor.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class TInspector : public QObject {
    Q_OBJECT
public:
    // The grid and the label are made without a parent; the main window
    // places them in its inspector pane.
    TInspector(InspectorWorkspace *workspace, InspectorState *state, QObject *parent = nullptr);
    ~TInspector() override;

    QPointer<ValueListEditor> ValueEdit;
    QPointer<QLabel> Label1; // "Multi - Selected"

    InspectorState &state() { return *m_state; }
    PickLists &lists() { return m_lists; }
    const PickLists &lists() const { return m_lists; }
    RowTables rows;

    // Builds the shared pick lists; the main window calls it once, last in
    // its creation.
    void BuildPickLists();

    // ---- Fills ----
    void ShowObjectProperties(QObject *frame);
    void ShowPageProperties(A_CForm *page);
    // No rows at all: no project is open. A value being typed goes nowhere.
    void ShowNothing();
    // Adds the action rows for these four texts.
    void ShowActionRows(const QString &action, const QString &target, const QString &parameter,
                        const QString &close);

    // ---- Applying ----
    void ApplyPropertyEdit(bool filling, int col, int row, bool positionFlag);
    void ApplyPageProperty(int col, int row, bool positionFlag);
    void ApplyObjectProperty(int col, int row, bool positionFlag, QWidget *object);

    // ---- The grid's handlers ----
    void ValueEditSelectCell(int col, int row, bool &canSelect);
    void ValueEditKeyPress(QChar &key);
    void ValueEditKeyUp(int key);
    void ValueEditStringsChange();
    void ValueEditValidate(int col, int row, const QString &key, const QString &value);
    void ValueEditEnter();
    // Paints the icons, swatches, font previews, greyed rows and the
    // default cursor over the grid's drawing of a cell; changes nothing.
    void ValueEditDrawCell(int col, int row, const ValueListEditor::DrawCanvas &canvas);
    // The grid's "..." button on the row last selected: the row's editor
    // runs with `host`'s dialogs on the selected object or the page. A
    // locked object is told and opens nothing.
    void ValueEditEditButtonClick(RowEditorHost &host);

    // Rows of the other parts of the inspector, run from the change handler.
    std::function<void()> rebuildActionRows; // "Start Action" / "Click Action" changed
    std::function<void()> browserStyleSwitch; // "Browser Style" changed

    // The key column's width: the widest key of every row list, drawn
    // behind the icon column, and never narrower than 151 pixels.
    int keyColumnWidth() const;
    // The value column's width at the start: at least 108 pixels, and wide
    // enough for every word-list entry with its drop-down button.
    int valueColumnWidth() const;
    // The pane's width that shows both columns whole beside the grid's
    // vertical scroll bar: never narrower than 265 pixels.
    int paneWidth() const;

    // Whether a row key is one of the numeric rows (the key filter and
    // Enter treat them as numbers).
    static bool isNumericRow(const QString &key);
    // Whether a row key is one of the rows that hold one character.
    static bool isOneCharacterRow(const QString &key);
    // The row descriptions the grid was last filled from.
    const RowList &shownRows() const { return m_shown; }
    const RowTarget &shownTarget() const { return m_shownTarget; }
    // Replaces the descriptions of shown rows from grid row `row` on, after
    // the rows were reshaped in place.
    void replaceShownRows(int row, const RowList &specs);

public slots:
    // The tick that shows the apply messages held while a mouse button was
    // down, once none is.
    void showHeldMessages();

protected:
    // The shown object or page window moved or was resized, and the
    // inspector pane's own events.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Follows the size and place of what the rows were filled for, so that
    // the position rows show them as soon as they change (a drag, a nudge,
    // an auto-sized text laid out anew).
    void watchShownBounds();
    void refreshPositionRows();
    QPointer<QWidget> m_watched;

    // What the page or object that an edit goes to stores now; invalid
    // while no edit could be applied.
    StoredState editedState();
    // Tells the workspace when the edit run by `edit` changed what the page
    // or the object stores.
    template <class Edit> void trackingChanges(Edit &&edit);
    void stringsChanged();
    void fill(const RowList &rows, const RowTarget &target);
    void applyRow(const RowList &rows, const RowTarget &target, int row, bool positionFlag);
    void repaintObject();
    void showInformation(const QString &text);
    // An apply's message: shown at once, or once the mouse click in
    // progress is over.
    void tellRefusal(const QString &text);

    // The apply messages that wait for the mouse click in progress to end.
    QStringList m_heldMessages;
    QTimer m_heldMessageTimer;

    InspectorWorkspace *m_ws;
    InspectorState *m_state;
    PickLists m_lists;
    RowList m_shown;
    RowTarget m_shownTarget;
};
