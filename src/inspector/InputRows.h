#pragma once
// The rows of the input controls: the edit (TMEdit), the memo (TMMemo),
// the check box (TMCheckBox) and the radio button (TMRadioButton).
#include "inspector/InspectorRows.h"

class InspectorWorkspace;

RowList editRows(InspectorWorkspace *ws);
RowList memoRows(InspectorWorkspace *ws);
// The check box and the radio button have the same rows.
RowList checkBoxRows(InspectorWorkspace *ws);
RowList radioButtonRows(InspectorWorkspace *ws);

