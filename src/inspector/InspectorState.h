#pragma once
// The inspector's guard flags and its last selected cell. The designer
// keeps them with its editor state; its project readers and selection code
// set them as well as the inspector.
struct InspectorState {
    // Set while the grid's rows are rebuilt: no change or validation of the
    // grid is applied. The project readers set it for each page they make;
    // the next fill clears it.
    bool InspectorFilling = false;
    // Set by the callers around a fill caused by a selection: the change
    // and validate handlers do nothing at all.
    bool SelectingObject = false;
    // The cell last selected: the column is always the key column (0), the
    // row a grid row (the first property is row 1).
    int InspectorCol = 0;
    int InspectorRow = 1;
};
